/*
 * A register of transport companies. The constructor builds a heading and the "Cadastro" tab of
 * fields bound to dtsDB, plus a contacts grid and navigator; FormCreate opens the tables, builds
 * the contacts data source and binds dtsDB last. AjustarEdicao enables the fields only while
 * editing, following the data source's signals. Each data change switches the document fields
 * between person and company by TP_TRANSPORTADORA, and confirming or cancelling also settles a
 * pending contact.
 */
#include "masterdata/fornecedores/ucadTransportadoras.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A document number typed through a picture ("AA.AAA.AAA/AAAA-DD"): the picture's separators
// alone are no number, and leave the column empty.
class EdtDocumento : public wdg::DbEdit {
public:
    using wdg::DbEdit::DbEdit;

protected:
    // Stores NULL when the text has no letter or digit, e.g. the bare mask "  .   .   /    -  ";
    // otherwise stores the text as shown, separators included. Without a bound field nothing is
    // written.
    void write() override {
        ds::Field* f = m_link->field();
        if (!f) return;
        const QString t = text();
        const bool preenchido = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
        f->setValue(preenchido ? QVariant(t) : QVariant());
    }
};

} // namespace

TcadTransportadoras::TcadTransportadoras(QWidget* AOwner) : TmstCadastro(AOwner) {
    setWindowTitle(QStringLiteral("Transportadoras"));
    TabularComoVisto();
    resize(860, 620);

    // Helpers that create a widget bound to a dtsDB column.
    const auto edit = [this](QWidget* pai, const char* nome, const char* campo) {
        auto* e = wdg::bound<wdg::DbEdit>(pai, nome, dtsDB, campo);
        return e;
    };
    const auto combo = [this](QWidget* pai, const char* nome, const char* campo) {
        auto* c = wdg::bound<wdg::DbComboBox>(pai, nome, dtsDB, campo);
        return c;
    };
    const auto rotulo = [](QWidget* pai, const QString& texto, QWidget* controle) {
        auto* l = new QLabel(texto, pai);
        l->setBuddy(controle);
        return l;
    };

    // ---- heading
    grpCabecalho = new QGroupBox(this);
    grpCabecalho->setObjectName(QStringLiteral("grpCabecalho"));
    edtNome = edit(grpCabecalho, "edtNome", "TX_NOME");
    cmbSituacao = combo(grpCabecalho, "cmbSituacao", "TP_SITUACAO");
    cmbSituacao->setPairs(cadastros::ParesSituacao());
    edtFantasia = edit(grpCabecalho, "edtFantasia", "TX_FANTASIA");
    auto* cabecalho = new QGridLayout(grpCabecalho);
    cabecalho->addWidget(rotulo(grpCabecalho, QStringLiteral("Razão Social / Nome"), edtNome), 0, 0);
    cabecalho->addWidget(rotulo(grpCabecalho, QStringLiteral("Situação"), cmbSituacao), 0, 1);
    cabecalho->addWidget(edtNome, 1, 0);
    cabecalho->addWidget(cmbSituacao, 1, 1);
    cabecalho->addWidget(rotulo(grpCabecalho, QStringLiteral("Nome Fantasia"), edtFantasia), 2, 0);
    cabecalho->addWidget(edtFantasia, 3, 0);
    cabecalho->setColumnStretch(0, 1);
    // The heading goes above everything else in the window's layout.
    Layout->insertWidget(0, grpCabecalho);

    // ---- "&Cadastro"
    QWidget* aba = TabSheet1;
    edtEndereco = edit(aba, "edtEndereco", "TX_ENDERECO");
    edtBairro = edit(aba, "edtBairro", "TX_BAIRRO");
    edtCidade = edit(aba, "edtCidade", "TX_CIDADE");
    cmbEstado = combo(aba, "cmbEstado", "TX_ESTADO");
    cadastros::ListaEstados(cmbEstado);
    edtCep = edit(aba, "edtCep", "TX_CEP");
    edtCep->setMaxLength(10);
    cmbTipo = combo(aba, "cmbTipo", "TP_TRANSPORTADORA");
    cmbTipo->setPairs(
        {{QStringLiteral("Física"), QStringLiteral("F")}, {QStringLiteral("Jurídica"), QStringLiteral("J")}});
    // Built by hand because its column changes at run time. The CNPJ or CPF column is set by
    // MostrarDocumentos, which needs both labels and edtIeci to exist, so it runs only after they
    // are made.
    edtCnpjcpf = new EdtDocumento(aba);
    edtCnpjcpf->setObjectName(QStringLiteral("edtCnpjcpf"));
    edtCnpjcpf->setDataSource(dtsDB);
    lblCnpjcpf = rotulo(aba, QString(), edtCnpjcpf);
    lblCnpjcpf->setObjectName(QStringLiteral("lblCnpjcpf"));
    edtIeci = edit(aba, "edtIeci", "TX_IE");
    lblIeci = rotulo(aba, QString(), edtIeci);
    lblIeci->setObjectName(QStringLiteral("lblIeci"));
    MostrarDocumentos(false);
    edtEmail = edit(aba, "edtEmail", "TX_EMAIL");
    edtEmail->setCharCase(wdg::DbEdit::CharCase::Lower);
    edtSite = edit(aba, "edtSite", "TX_SITE");
    edtSite->setCharCase(wdg::DbEdit::CharCase::Lower);
    edtTelefones = edit(aba, "edtTelefones", "TX_TELEFONES");
    edtPlaca = edit(aba, "edtPlaca", "TX_PLACA");
    cmbPlacaEstado = combo(aba, "cmbPlacaEstado", "TX_PLACA_ESTADO");
    cadastros::ListaEstados(cmbPlacaEstado);

    auto* campos = new QGridLayout;
    int linha = 0;
    // Puts the label on row linha and the control on the row below, across largura of the four
    // columns; linha += 2 then moves to the next pair of rows.
    const auto par = [&](int coluna, const QString& texto, QWidget* controle, int largura = 1) {
        campos->addWidget(rotulo(aba, texto, controle), linha, coluna, 1, largura);
        campos->addWidget(controle, linha + 1, coluna, 1, largura);
    };
    par(0, QStringLiteral("Endereço"), edtEndereco, 3);
    par(3, QStringLiteral("Bairro"), edtBairro);
    linha += 2;
    par(0, QStringLiteral("Cidade"), edtCidade, 2);
    par(2, QStringLiteral("Estado"), cmbEstado);
    par(3, QStringLiteral("Cep"), edtCep);
    linha += 2;
    par(0, QStringLiteral("Tipo de Transportadora"), cmbTipo);
    campos->addWidget(lblCnpjcpf, linha, 1);
    campos->addWidget(edtCnpjcpf, linha + 1, 1);
    campos->addWidget(lblIeci, linha, 2, 1, 2);
    campos->addWidget(edtIeci, linha + 1, 2, 1, 2);
    linha += 2;
    par(0, QStringLiteral("E-Mail"), edtEmail, 2);
    par(2, QStringLiteral("Web Site"), edtSite, 2);
    linha += 2;
    par(0, QStringLiteral("Telefones"), edtTelefones, 2);
    par(2, QStringLiteral("Placa"), edtPlaca);
    par(3, QStringLiteral("Estado Placa"), cmbPlacaEstado);
    // Columns 0 and 3 stretch 3, columns 1 and 2 stretch 2.
    for (int c = 0; c < 4; ++c)
        campos->setColumnStretch(c, c == 0 || c == 3 ? 3 : 2);

    grpContatos = new QGroupBox(QStringLiteral(" Contatos "), aba);
    grpContatos->setObjectName(QStringLiteral("grpContatos"));
    grdContatos = new wdg::DbGrid(grpContatos);
    grdContatos->setObjectName(QStringLiteral("grdContatos"));
    grdContatos->setAlternatingRowColors(true);
    grdContatos->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 26),
         wdg::GridColumn::of(QStringLiteral("TX_SETOR"), QStringLiteral("Setor / Cargo"), 16),
         wdg::GridColumn::of(QStringLiteral("TX_COMERCIAL"), QStringLiteral("Telefone / Ramal"), 14),
         wdg::GridColumn::of(QStringLiteral("TX_CELULAR"), QStringLiteral("Celular"), 13),
         wdg::GridColumn::of(QStringLiteral("TX_EMAIL"), QStringLiteral("E-Mail"), 22),
         wdg::GridColumn::of(QStringLiteral("DT_NASCIMENTO"), QStringLiteral("Nascimento"), 11)});
    navContatos = new wdg::Navigator(grpContatos);
    navContatos->setObjectName(QStringLiteral("navContatos"));
    navContatos->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    // New contacts are appended at the end rather than inserted at the current row.
    navContatos->setInsertAppends(true);
    btnEnviarEmail = new QPushButton(QStringLiteral("Enviar e-mail"), grpContatos);
    btnEnviarEmail->setObjectName(QStringLiteral("btnEnviarEmail"));
    auto* contatos = new QVBoxLayout(grpContatos);
    contatos->addWidget(grdContatos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navContatos, 1);
    rodape->addWidget(btnEnviarEmail);
    contatos->addLayout(rodape);

    auto* pagina = new QVBoxLayout(aba);
    pagina->addLayout(campos);
    pagina->addWidget(grpContatos, 1);

    wdg::connectGuarded(btnEnviarEmail, &QPushButton::clicked, this,
                        &TcadTransportadoras::btnEnviarEmailClick);
    // Both signals are followed, so enabling keeps up with edit state and with a change of
    // dataset.
    connect(dtsDB, &ds::DataSource::stateChanged, this, &TcadTransportadoras::AjustarEdicao);
    connect(dtsDB, &ds::DataSource::dataSetChanged, this, &TcadTransportadoras::AjustarEdicao);
    AjustarEdicao();
}

void TcadTransportadoras::FormCreate() {
    TmstCadastro::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmDrevo->tblTransportadoras.open();
    dtmDrevo->tblTransportadorasContatos.open();
    // The contacts data source only exists from here on, which is why the e-mail, confirm and
    // cancel handlers check it for null.
    dtsContatos = new ds::DataSource(&dtmDrevo->tblTransportadorasContatos, this);
    dtsContatos->setObjectName(QStringLiteral("dtsContatos"));
    grdContatos->setDataSource(dtsContatos);
    navContatos->setDataSource(dtsContatos);
    dtsDB->setDataset(&dtmDrevo->tblTransportadoras);
    // Run again now that dtsDB has its dataset.
    AjustarEdicao();
}

// The heading and the "Cadastro" tab can only be typed into while EmEdicao() is true.
void TcadTransportadoras::AjustarEdicao() {
    const bool editando = EmEdicao();
    grpCabecalho->setEnabled(editando);
    TabSheet1->setEnabled(editando);
}

// After the base action the "Cadastro" tab is shown, where the fields are.
void TcadTransportadoras::btnNovoClick() {
    TmstCadastro::btnNovoClick();
    pcClientes->setCurrentWidget(TabSheet1);
}

void TcadTransportadoras::btnModificarClick() {
    TmstCadastro::btnModificarClick();
    pcClientes->setCurrentWidget(TabSheet1);
}

// After the base handling, "F" shows the person documents; any other value, empty or "J", shows
// the company ones.
void TcadTransportadoras::dtsDBDataChange(ds::Field* Field) {
    TmstCadastro::dtsDBDataChange(Field);
    const ds::Dataset* d = dtsDB->dataset();
    if (!d || !d->active()) return;
    MostrarDocumentos(d->fieldByName(QStringLiteral("TP_TRANSPORTADORA")).asString() == QLatin1String("F"));
}

// Returns early when the field is already bound, so repeated data changes do not reset the mask
// while the user types. E.g. with true: label "CPF", mask "999.999.999-99", column TX_CPF, and the
// second field on TX_CI under "Carteira Identidade".
void TcadTransportadoras::MostrarDocumentos(bool pessoa) {
    const QString documento = pessoa ? QStringLiteral("TX_CPF") : QStringLiteral("TX_CNPJ");
    if (edtCnpjcpf->dataField() == documento) return;
    lblCnpjcpf->setText(pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    lblIeci->setText(pessoa ? QStringLiteral("Carteira Identidade") : QStringLiteral("Inscrição Estadual"));
    edtCnpjcpf->setEditMask(pessoa ? QStringLiteral("999.999.999-99") : cadastros::kMascaraCnpj);
    edtCnpjcpf->setDataField(documento);
    edtIeci->setDataField(pessoa ? QStringLiteral("TX_CI") : QStringLiteral("TX_IE"));
}

// Takes the current contact's e-mail, trimmed. With no contacts or a blank e-mail it shows a
// message; otherwise the system's mail handler gets a mailto link.
void TcadTransportadoras::btnEnviarEmailClick() {
    const ds::Dataset* contatos = dtsContatos ? dtsContatos->dataset() : nullptr;
    const QString email = contatos && !contatos->isEmpty()
                              ? contatos->fieldByName(QStringLiteral("TX_EMAIL")).asString().trimmed()
                              : QString();
    if (email.isEmpty()) {
        wdg::Dialogs::showMessage(QStringLiteral("Informe o e-mail do contato."));
        return;
    }
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + email));
}

// The contatos typed on the tab are confirmed or cancelled with the record they belong to; a new
// one nobody typed in is dropped.
void TcadTransportadoras::btnConfirmarClick() {
    // The record is confirmed by the base first; the contacts are settled afterwards.
    TmstCadastro::btnConfirmarClick();
    if (ds::Dataset* d = dtsContatos ? dtsContatos->dataset() : nullptr) d->checkBrowseMode();
}

void TcadTransportadoras::btnCancelarClick() {
    TmstCadastro::btnCancelarClick();
    // The contact is only cancelled while it is being edited, after the record itself has been
    // cancelled.
    if (ds::Dataset* d = dtsContatos ? dtsContatos->dataset() : nullptr; d && d->isEditing()) d->cancel();
}
