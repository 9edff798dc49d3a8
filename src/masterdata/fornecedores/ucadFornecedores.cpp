/*
 * Maintains suppliers in the shared tblFornecedores, together with detail datasets for contacts,
 * commercial references, bank accounts and products. The detail datasets are confirmed or
 * cancelled together with the supplier and removed with it in one transaction. The constructor
 * builds the screen, FormCreate opens every dataset the screen reads and binds the lookup and
 * filter combos, and FormClose undoes any pending detail row and restores the original SQL. Edit
 * controls are enabled only while the record is being edited; that state follows the navigator and
 * the new, modify, confirm, cancel and delete buttons. The supplier's type, F or J, decides which
 * fields the document, identity and date edits are bound to. The CNPJ, CPF and state registration
 * are checked as they are typed, and a postal code lookup runs asynchronously and fills the
 * address.
 */
#include "masterdata/fornecedores/ucadFornecedores.h"

#include "data/uFuncoes.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "masterdata/fornecedores/ucadPerfisFornecedores.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "masterdata/tabelas/ucadAtividades.h"
#include "masterdata/tabelas/ucadSegmentos.h"
#include "platform/firebird/Connection.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace {

// The supplier type code for a person. Any other value, empty included, is treated as a company
// ("J").
const QString F = QStringLiteral("F");

} // namespace

// ---------------------------------------------------------------------------------------------
// creation

TcadFornecedores::TcadFornecedores(QWidget* AOwner)
    : TmstCadastro(AOwner),
      qryVerificarFornecedor(dtmSistema->IBODatabase, QStringLiteral("qryVerificarFornecedor")),
      tblEtiquetas(QStringLiteral("tblEtiquetas")), dtsEtiquetas(&tblEtiquetas),
      pplFornecedores(dtmKalvorin->dtsFornecedores), pplEtiquetas(dtsEtiquetas) {
    setWindowTitle(QStringLiteral("Fornecedores"));
    TabularComoVisto();
    ListaPelaGrade();
    resize(1010, 690);

    // Mask punctuation is skipped during validation, so "12.345.678/0001-90" is checked on its
    // digits.
    ACBrValidador.setIgnoredChars(QStringLiteral("./-"));
    ACBrCEP = new fiscal::PostalCodeLookup(this);
    ACBrCEP->setObjectName(QStringLiteral("ACBrCEP"));
    // The postal code search reports back through this signal, so the address is filled later, in
    // ACBrCEPBuscaEfetuada.
    wdg::connectGuarded(ACBrCEP, &fiscal::PostalCodeLookup::searchFinished, this,
                        &TcadFornecedores::ACBrCEPBuscaEfetuada);

    montarCabecalho();
    montarCadastro();
    montarInformacoes();
    montarAbasLeitura();
    montarSelecionar();
    montarProcurar();
    montarLetras();
    montarMenu();
    montarRelatorios();

    stbStatus->setPanels({200, 200, 100, 100, 0, 110});
    // The record starts read-only until a new or modify action opens it.
    HabilitarEdicao(false);
    dtsDB->setDataset(&dtmKalvorin->tblFornecedores);

    // The record's tabs follow what the navigator did: a refused post leaves them open.
    connect(navPrincipal, &wdg::Navigator::actionDone, this, [this] {
        // Edit state comes from the dataset itself. A missing dataset counts as not editing.
        const ds::Dataset* d = dtsDB->dataset();
        HabilitarEdicao(d && d->isEditing());
    });
}

TcadFornecedores::~TcadFornecedores() = default;

// ---------------------------------------------------------------------------------------------
// opening and closing

void TcadFornecedores::AbrirDataset(ds::Dataset& d) {
    // Only opens datasets that are closed, so a dataset another window already opened keeps its
    // position and filter.
    if (!d.active()) d.open();
}

void TcadFornecedores::FormCreate() {
    TmstCadastro::FormCreate();
    using Lista = std::initializer_list<ds::Dataset*>;
    for (ds::Dataset* d :
         Lista{&dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios, &dtmSistema->tblUsuarios})
        AbrirDataset(*d);
    TdtmKalvorin& k = *dtmKalvorin;
    for (ds::Dataset* d :
         Lista{&k.tblFornecedores, &k.tblFornecedoresContatos, &k.tblFornecedoresComerciais,
               &k.tblFornecedoresBancos, &k.tblFornecedoresPagamentos, &k.tblFornecedoresProdutos,
               &k.tblConfiguracao, &k.tblPlanoContas, &k.tblContasDebito, &k.tblContasCredito,
               &k.tblContasCorrente, &k.tblContasDespesas, &k.tblContasReceitas})
        AbrirDataset(*d);
    TdtmBrenmolt& b = *dtmBrenmolt;
    for (ds::Dataset* d :
         Lista{&b.tblConfiguracao, &b.tblAtendentes, &b.tblFornecedoresHistorico, &b.tblPerfisFornecedores,
               &b.tblAcoes, &b.tblAtendentes, &b.tblSegmentos, &b.tblAtividades, &b.tblRegioes, &b.tblPaises,
               &b.tblEstados, &b.tblCidades, &b.tblBairros})
        AbrirDataset(*d);
    AbrirDataset(k.tblCentrosCusto);
    // Saves the supplier statement before any selection replaces it. RestaurarSQL runs at close.
    m_sqlOriginal = k.tblFornecedores.sql();
    // Binding comes after the loops above, once the lists the combos read are open.
    ligarDados();
}

void TcadFornecedores::ligarDados() {
    TdtmBrenmolt& b = *dtmBrenmolt;
    const std::pair<TComboLugar*, ds::Query*> lugares[] = {{cbxBairro, &b.tblBairros},
                                                           {cbxCidade, &b.tblCidades},
                                                           {cbxEstado, &b.tblEstados},
                                                           {cbxPais, &b.tblPaises}};
    for (const auto& [combo, lista] : lugares) {
        combo->setLista(lista);
        // A copy is needed because C++17 lambdas cannot capture structured bindings.
        ds::Query* l = lista;
        // A place typed that is not in the list is added to the list, not rejected (see
        // LugarNaoEncontrado).
        combo->aoNaoEncontrar = [this, l](const QString& texto) { return LugarNaoEncontrado(*l, texto); };
    }
    // Supplier combos store the list's ID column into the supplier and show TX_DESCRICAO.
    const std::tuple<wdg::DbLookupCombo*, ds::Query*, const char*> listas[] = {
        {cbxPerfil, &b.tblPerfisFornecedores, "ID_PERFIL"},
        {cbxSegmento, &b.tblSegmentos, "ID_SEGMENTO"},
        {cbxAtividade, &b.tblAtividades, "ID_ATIVIDADE"}};
    for (const auto& [combo, lista, chave] : listas) {
        combo->setListDataset(lista);
        combo->setKeyFields(QLatin1String(chave));
        combo->setDisplayFields(QStringLiteral("TX_DESCRICAO"));
    }

    const std::pair<TComboFiltro*, ds::Query*> filtros[] = {
        {cbxSelBairro, &b.tblBairros}, {cbxSelCidade, &b.tblCidades}, {cbxSelEstado, &b.tblEstados}};
    for (const auto& [combo, lista] : filtros) {
        combo->setLista(lista);
        ds::Query* l = lista;
        combo->aoNaoEncontrar = [this, l](const QString& texto) { return LugarNaoEncontrado(*l, texto); };
    }
    // These filter boxes read the same lists. The cost centre list shows TX_TITULO instead of a
    // description.
    const std::tuple<wdg::LookupBox*, ds::Query*, const char*, const char*> selListas[] = {
        {cbxSelCentroCusto, &dtmKalvorin->tblCentrosCusto, "ID_CENTROCUSTO", "TX_TITULO"},
        {cbxSelSegmento, &b.tblSegmentos, "ID_SEGMENTO", "TX_DESCRICAO"},
        {cbxSelAtividade, &b.tblAtividades, "ID_ATIVIDADE", "TX_DESCRICAO"}};
    for (const auto& [combo, lista, chave, mostrado] : selListas) {
        combo->setListDataset(lista);
        combo->setKeyFields(QLatin1String(chave));
        combo->setDisplayFields(QLatin1String(mostrado));
    }
}

void TcadFornecedores::FormShow() {
    TmstCadastro::FormShow();
    // With automatic numbering, the code cannot be typed: it is read-only, Tab skips it, and it
    // takes the button colour so it looks inactive.
    const bool automatica = dtmSistema->NumeracaoAutomatica(QStringLiteral("KLV_FORNECEDORES"));
    edtCodigo->setReadOnly(automatica);
    edtCodigo->setFocusPolicy(automatica ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette cores = edtCodigo->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        cores.setColor(g, QPalette::Base, palette().color(g, automatica ? QPalette::Button : QPalette::Base));
    edtCodigo->setPalette(cores);
    // Each showing starts from the selection the "Ativos" item applies.
    mnuAtivosClick();
    // The history tab stays hidden on this screen.
    pcClientes->setTabVisible(pcClientes->indexOf(tabHistorico), false);
    pcClientes->setCurrentIndex(0);
}

void TcadFornecedores::FormActivate() {
    TmstCadastro::FormActivate();
    // Set on every activation, so the shared origin flag names whichever screen is in front.
    // FormClose clears it.
    dtmKalvorin->TelaOrigem = QStringLiteral("C");
}

void TcadFornecedores::FormClose() {
    // A row typed into a detail grid and never confirmed goes the way of the record's own edit.
    TdtmKalvorin& k = *dtmKalvorin;
    // These detail rows are cancelled before the base close, because the detail grids have no
    // other way to confirm them.
    for (ds::Dataset* d :
         std::initializer_list<ds::Dataset*>{&k.tblFornecedoresContatos, &k.tblFornecedoresComerciais,
                                             &k.tblFornecedoresBancos, &k.tblFornecedoresProdutos})
        if (d->isEditing()) d->cancel();
    TmstCadastro::FormClose();
    dtmKalvorin->TelaOrigem.clear();
    // A lookup still running is stopped, so its answer never arrives at a closed screen.
    if (ACBrCEP->isRunning()) ACBrCEP->abort();
    RestaurarSQL();
}

void TcadFornecedores::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    // Enter in the search box opens the record found.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && focusWidget() == edtProcurar) {
        pcClientes->setCurrentWidget(TabSheet1);
        // Zeroing the key stops the base handler from also acting on this Enter.
        Key = 0;
        return;
    }
    TmstCadastro::FormKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// the record's lifecycle

void TcadFornecedores::HabilitarEdicao(bool sim) {
    // The header and every record tab are switched together, the history tab included.
    for (QWidget* w : std::initializer_list<QWidget*>{pnlCabecalho, TabSheet1, tabInformacoes, tabFinanceiro,
                                                      tabHistorico})
        w->setEnabled(sim);
}

void TcadFornecedores::btnNovoClick() {
    // Adding while another record has changes would save them unchecked.
    RecusarPendencias();
    HabilitarEdicao(true);
    edtNome->setFocus();
}

void TcadFornecedores::btnModificarClick() {
    TmstCadastro::btnModificarClick();
    HabilitarEdicao(true);
}

void TcadFornecedores::btnConfirmarClick() {
    // The flag is cleared on each confirmation, so only an exit made during this confirmation can
    // count as having already shown the message.
    m_documentoAvisado = false;
    TmstCadastro::btnConfirmarClick();
    ds::Dataset* d = dtsDB->dataset();
    // Text typed where the focus no longer is (a box came up meanwhile) is part of the record too.
    if (d && d->isEditing()) d->notify(ds::DataEvent::UpdateRecord);
    // A name made only of spaces counts as no name.
    if (d && d->isEditing() && d->fieldByName(QStringLiteral("TX_NOME")).asString().trimmed().isEmpty()) {
        wdg::Dialogs::showMessage(QStringLiteral("Não é possível cadastrar um fornecedor sem o NOME"));
        edtNome->setFocus();
        // ds::Abort stops the confirmation here, with the record still in edit.
        ds::Abort();
    }
    // A wrong CNPJ or CPF is not saved: its message names it, and the focus goes back to it.
    if (const std::optional<fiscal::DocumentKind> tipo = DocumentoDigitado(); d && d->isEditing() && tipo) {
        ACBrValidador.setKind(*tipo);
        // The field read is the one the edit is bound to now, TX_CPF or TX_CNPJ, following the
        // type shown.
        ACBrValidador.setDocument(d->fieldByName(edtCnpjcpf->dataField()).asString());
        ACBrValidador.setComplement({});
        if (!ACBrValidador.validate()) {
            // Said once: leaving the edit on the way here may have said it already.
            if (!m_documentoAvisado) wdg::Dialogs::showMessage(ACBrValidador.message());
            pcClientes->setCurrentWidget(TabSheet1);
            edtCnpjcpf->setFocus();
            ds::Abort();
        }
    }
    // A row being typed into a detail grid is part of what is confirmed: once the tabs close
    // nothing could confirm it. A new row nobody typed in is dropped.
    for (ds::Dataset* detalhe : Detalhes())
        detalhe->checkBrowseMode();
}

void TcadFornecedores::btnCancelarClick() {
    TmstCadastro::btnCancelarClick();
    for (ds::Dataset* detalhe : Detalhes())
        if (detalhe->isEditing()) detalhe->cancel();
}

// The three detail datasets that are confirmed and cancelled with the supplier.
std::vector<ds::Dataset*> TcadFornecedores::Detalhes() const {
    TdtmKalvorin& k = *dtmKalvorin;
    return {&k.tblFornecedoresContatos, &k.tblFornecedoresComerciais, &k.tblFornecedoresBancos};
}

void TcadFornecedores::btnApagarClick() {
    // Both a refusal and a missing dataset end the click here.
    ds::Dataset* fornecedor = dtsDB->dataset();
    if (!fornecedor || !wdg::Dialogs::askDestructive(
                           QStringLiteral("Todos dados desse FORNECEDOR serão apagados. Confirma?")))
        ds::Abort();
    TdtmKalvorin& k = *dtmKalvorin;
    ds::Dataset* detalhes[] = {&k.tblFornecedoresContatos, &k.tblFornecedoresComerciais,
                               &k.tblFornecedoresBancos, &dtmBrenmolt->tblFornecedoresHistorico,
                               &k.tblFornecedoresProdutos};
    try {
        // The supplier and everything it owns go together or not at all.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        // Each detail dataset is emptied by removing its current row until none is left. Details
        // are removed before the supplier row that owns them.
        for (ds::Dataset* d : detalhes) {
            if (d->isEditing()) d->cancel();
            while (d->active() && !d->isEmpty())
                d->remove();
        }
        // commit is reached only if every removal succeeded. An exception leaves the guard without
        // commit, so the deletion is not committed.
        fornecedor->remove();
        transacao.commit();
    } catch (...) {
        // What the memory lost with the rows taken back must be read again.
        for (ds::Dataset* d : detalhes)
            if (d->active()) d->refresh();
        // The chart of accounts is read again as well.
        if (k.tblPlanoContas.active()) k.tblPlanoContas.refresh();
        // The tabs stay open if the supplier is still in edit after the failure. The exception is
        // then passed on.
        HabilitarEdicao(fornecedor->isEditing());
        throw;
    }
    HabilitarEdicao(false);
    // A finished deletion also ends through ds::Abort.
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// person or company

void TcadFornecedores::dtsDBDataChange(ds::Field* Field) {
    TmstCadastro::dtsDBDataChange(Field);
    // A null field is taken as a whole-record change, such as moving to another row, so the type
    // is applied again.
    if (!Field || Field->fieldName() == QLatin1String("TP_FORNECEDOR")) AjustarTipoFornecedor();
    const ds::Dataset* d = dtsDB->dataset();
    const ds::Field* email = d && d->active() ? d->findField(QStringLiteral("TX_EMAIL")) : nullptr;
    // The e-mail button works only while the current row has a non-blank address.
    btnEmail->setEnabled(email && !email->asString().trimmed().isEmpty());
}

void TcadFornecedores::AjustarTipoFornecedor() {
    const ds::Dataset* d = dtsDB->dataset();
    const ds::Field* tipo = d && d->active() ? d->findField(QStringLiteral("TP_FORNECEDOR")) : nullptr;
    // Example: TP_FORNECEDOR "F" shows the person layout; "J", empty or any other value shows the
    // company layout.
    const QString atual = tipo && tipo->asString() == F ? F : QStringLiteral("J");
    // Controls are rebound only when the type shown actually changes, not on every data change.
    if (atual == m_tipoMostrado) return;
    m_tipoMostrado = atual;
    const bool pessoa = atual == F;
    lblCnpjcpf->setText(pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    // The same edit is rebound to another column, so a CPF and a CNPJ are kept in separate fields.
    edtCnpjcpf->setDataField(pessoa ? QStringLiteral("TX_CPF") : QStringLiteral("TX_CNPJ"));
    edtCnpjcpf->setEditMask(pessoa ? QStringLiteral("999.999.999-99;_") : cadastros::kMascaraCnpj + ";_");
    lblCiIe->setText(pessoa ? QStringLiteral("Carteira Identidade") : QStringLiteral("Inscrição Estadual"));
    edtCiIe->setDataField(pessoa ? QStringLiteral("TX_CI") : QStringLiteral("TX_IE"));
    lblDtNascDtFund->setText(pessoa ? QStringLiteral("Data de Nascimento")
                                    : QStringLiteral("Data de Fundação"));
    edtDtNascDtFund->setDataField(pessoa ? QStringLiteral("DT_NASCIMENTO") : QStringLiteral("DT_FUNDACAO"));
}

void TcadFornecedores::btnEmailClick() {
    const QString endereco = dtsDB->dataset()->fieldByName(QStringLiteral("TX_EMAIL")).asString().trimmed();
    if (endereco.isEmpty()) return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + endereco));
}

// ---------------------------------------------------------------------------------------------
// duplicates and documents

void TcadFornecedores::VerificarDuplicidade(const QString& coluna, const QString& texto,
                                            const QString& aviso) {
    const ds::Dataset* d = dtsDB->dataset();
    // Only a new supplier is checked, and only when something was typed. Editing an existing
    // record never warns.
    if (!d || d->state() != ds::DataSetState::Insert || texto.trimmed().isEmpty()) return;
    QVariantMap parametros;
    // The database upper-cases accented letters too: "ação" finds "AÇÃO LTDA".
    const ds::Condition prefixo = ds::Condition::startsWith(coluna, texto, true);
    // Closed and cleared first, so the statement and its parameters can be replaced.
    qryVerificarFornecedor.close();
    qryVerificarFornecedor.clearParams();
    // toSql writes the parameters it uses into the map, and the map is then bound below.
    qryVerificarFornecedor.setSQL(QStringLiteral("SELECT CD_FORNECEDOR, %1 FROM KLV_FORNECEDORES WHERE %2")
                                      .arg(coluna, prefixo.toSql(parametros)));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        qryVerificarFornecedor.setParam(it.key(), it.value());
    qryVerificarFornecedor.open();
    const bool existe = !qryVerificarFornecedor.isEmpty();
    // Only the first match is named. For example, typing "Acme" can give "Nome em DUPLICIDADE:
    // ACME LTDA".
    const QString primeiro = existe ? qryVerificarFornecedor.fieldByName(coluna).asString() : QString();
    qryVerificarFornecedor.close();
    // The warning does not stop the entry; the name can still be kept.
    if (existe) wdg::Dialogs::showMessage(aviso + primeiro);
}

void TcadFornecedores::edtNomeExit() {
    VerificarDuplicidade(QStringLiteral("TX_NOME"), edtNome->text(), QStringLiteral("Nome em DUPLICIDADE: "));
}

void TcadFornecedores::edtFantasiaExit() {
    VerificarDuplicidade(QStringLiteral("TX_FANTASIA"), edtFantasia->text(),
                         QStringLiteral("Nome Fantasia em DUPLICIDADE: "));
}

// For a state registration, estado is passed to the validator as the complement. For CNPJ and CPF
// the complement is empty.
void TcadFornecedores::ValidarDocumento(fiscal::DocumentKind tipo, const QString& documento,
                                        const QString& estado, QWidget* edit) {
    ACBrValidador.setKind(tipo);
    ACBrValidador.setDocument(documento);
    ACBrValidador.setComplement(estado);
    if (ACBrValidador.validate()) return;
    wdg::Dialogs::showMessage(ACBrValidador.message());
    // Back to the edit once the focus has settled where the user sent it.
    QMetaObject::invokeMethod(
        edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// What is typed decides the check, whatever the type says: 14 characters are a CNPJ, 11 a CPF; any
// other count is a wrong number of the kind the type shows. Empty: nothing typed.
std::optional<fiscal::DocumentKind> TcadFornecedores::DocumentoDigitado() const {
    const ds::Dataset* d = dtsDB->dataset();
    if (!d || !d->active() || edtCnpjcpf->dataField().isEmpty()) return std::nullopt;
    const QString documento = d->fieldByName(edtCnpjcpf->dataField()).asString();
    // Only letters and digits count, so the mask's punctuation and its "_" placeholders are left
    // out. For example, "123.456.789-09" counts 11 and is checked as a CPF.
    const auto caracteres =
        std::count_if(documento.begin(), documento.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (caracteres == 0) return std::nullopt;
    if (caracteres == 14) return fiscal::DocumentKind::docCNPJ;
    if (caracteres == 11) return fiscal::DocumentKind::docCPF;
    return m_tipoMostrado == F ? fiscal::DocumentKind::docCPF : fiscal::DocumentKind::docCNPJ;
}

void TcadFornecedores::edtCnpjcpfExit() {
    ds::Dataset* d = dtsDB->dataset();
    const std::optional<fiscal::DocumentKind> tipo = DocumentoDigitado();
    // With nothing typed there is nothing to check. A kind was found, so the dataset exists and is
    // active.
    if (!tipo) return;
    // A new supplier whose type nobody chose is a company once a CNPJ is typed.
    ds::Field& campoTipo = d->fieldByName(QStringLiteral("TP_FORNECEDOR"));
    if (*tipo == fiscal::DocumentKind::docCNPJ && d->state() == ds::DataSetState::Insert &&
        campoTipo.asString().trimmed().isEmpty())
        campoTipo.setAsString(QStringLiteral("J"));
    // The complement is empty because a CNPJ or CPF needs no state.
    ValidarDocumento(*tipo, d->fieldByName(edtCnpjcpf->dataField()).asString(), {}, edtCnpjcpf);
    // The result is kept so that btnConfirmarClick does not show the same message a second time.
    m_documentoAvisado = !ACBrValidador.validate();
}

void TcadFornecedores::edtCiIeExit() {
    const ds::Dataset* d = dtsDB->dataset();
    // Only companies have a state registration to check. A person's identity card is not
    // validated.
    if (!d || !d->active() ||
        d->fieldByName(QStringLiteral("TP_FORNECEDOR")).asString() != QLatin1String("J"))
        return;
    const QString ie = d->fieldByName(QStringLiteral("TX_IE")).asString();
    if (ie.isEmpty()) return;
    const QString estado = d->fieldByName(QStringLiteral("TX_ESTADO")).asString().trimmed();
    // Every registration is "invalid" for no state at all: say what is missing instead.
    if (estado.isEmpty()) {
        wdg::Dialogs::showMessage(QStringLiteral("Informe o ESTADO para conferir a Inscrição Estadual."));
        return;
    }
    ValidarDocumento(fiscal::DocumentKind::docInscEst, ie, estado, edtCiIe);
}

// ---------------------------------------------------------------------------------------------
// postal-code lookup

void TcadFornecedores::mnuBuscarCepClick() {
    const QString cep = SomenteNumeros(CaixaEntrada(this, QStringLiteral("Busca de CEP"),
                                                    QStringLiteral("Informe o CEP (somente números)"), {}));
    if (!fiscal::PostalCodeLookup::isValidCode(cep)) {
        wdg::Dialogs::messageBox(wdg::BoxKind::Error, QStringLiteral("CEP inválido"), wdg::Button::Ok);
        return;
    }
    const ds::Dataset* d = dtsDB->dataset();
    // The supplier the lookup was asked for is remembered; with no active dataset, a null value is
    // kept.
    m_cepFornecedor = d && d->active() ? d->fieldByName(QStringLiteral("ID_FORNECEDOR")).value() : QVariant();
    ACBrCEP->search(cep);
}

void TcadFornecedores::ACBrCEPBuscaEfetuada(const QList<fiscal::PostalAddress>& enderecos,
                                            const QString& erro) {
    if (!erro.isEmpty()) {
        wdg::Dialogs::messageBox(wdg::BoxKind::Error,
                                 QStringLiteral("Não foi possível buscar o CEP.\r") + erro, wdg::Button::Ok);
        return;
    }
    if (enderecos.isEmpty()) {
        wdg::Dialogs::messageBox(wdg::BoxKind::Error, QStringLiteral("CEP não encontrado"), wdg::Button::Ok);
        return;
    }
    ds::Dataset* d = dtsDB->dataset();
    if (!d || !d->active()) return;
    // The answer belongs to the supplier it was asked for, not to one the user moved to since.
    if (d->fieldByName(QStringLiteral("ID_FORNECEDOR")).value() != m_cepFornecedor) {
        wdg::Dialogs::warning(
            QStringLiteral("O fornecedor mudou enquanto o CEP era buscado: nada foi alterado."));
        return;
    }
    // A record that is only being browsed is opened for change the same way the modify button
    // opens it, so the tabs open too.
    if (!d->isEditing()) {
        btnModificarClick();
        d->edit();
    }
    // When several addresses match, the first one is used.
    const fiscal::PostalAddress& e = enderecos.front();
    const std::pair<const char*, QString> campos[] = {{"TX_CEP", e.cep},
                                                      {"TX_ENDERECO", e.logradouro},
                                                      {"TX_BAIRRO", e.bairro},
                                                      {"TX_CIDADE", e.localidade},
                                                      {"TX_ESTADO", e.uf}};
    for (const auto& [nome, valor] : campos) {
        ds::Field& campo = d->fieldByName(QLatin1String(nome));
        // Values are cut to the field's size when it has one. For example, a 50-character street
        // name going into a 40-character field keeps its first 40 characters.
        campo.setAsString(campo.size() > 0 ? valor.left(campo.size()) : valor);
    }
}

// ---------------------------------------------------------------------------------------------
// lists

bool TcadFornecedores::LugarNaoEncontrado(ds::Dataset& lista, const QString& texto) {
    // Blank text adds nothing and returns false.
    if (texto.trimmed().isEmpty()) return false;
    lista.append();
    lista.fieldByName(QStringLiteral("TX_NOME")).setAsString(texto.trimmed());
    try {
        lista.post();
    } catch (...) {
        // A failed post leaves no new row pending in the list before the error is passed on.
        if (lista.isEditing()) lista.cancel();
        throw;
    }
    // Read again so that the combo lists the new place. Returning true reports that it was added.
    lista.refresh();
    return true;
}

void TcadFornecedores::btnPerfilClick() {
    TJanela::Nova<TcadPerfisFornecedores>(this)->exec();
}

void TcadFornecedores::btnSegmentoClick() {
    TJanela::Nova<TcadSegmentos>(this)->exec();
}

void TcadFornecedores::btnAtividadeClick() {
    TJanela::Nova<TcadAtividades>(this)->exec();
}
