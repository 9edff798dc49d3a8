#include "masterdata/contas/ucadCentrosCustoEditar.h"

#include "data/udtmKalvorin.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using cadastros::TGrupoOpcoes;

TcadCentrosCustoEditar::TcadCentrosCustoEditar(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Centros de Custo"));
    ds::DataSource* fonte = &dtmKalvorin->dtsCentrosCusto;

    const auto edit = [fonte](QWidget* pai, const char* nome, const char* campo) {
        auto* e = wdg::bound<wdg::DbEdit>(pai, nome, fonte, campo);
        return e;
    };
    const auto numero = [fonte](QWidget* pai, const char* nome, const char* campo, const QString& formato) {
        auto* e = wdg::bound<wdg::DbNumberEdit>(pai, nome, fonte, campo);
        e->setDisplayFormat(formato);
        return e;
    };
    const auto conta = [fonte](QWidget* pai, const char* nome, const char* campo, ds::Dataset* lista,
                               const char* mostrado) {
        auto* c = new wdg::DbLookupCombo(pai);
        c->setObjectName(QLatin1String(nome));
        c->setListDataset(lista);
        c->setKeyFields(QStringLiteral("ID_PLANOCONTA"));
        c->setDisplayFields(QLatin1String(mostrado));
        c->setDataSource(fonte);
        c->setDataField(QLatin1String(campo));
        return c;
    };
    const auto marca = [this, fonte](const char* nome, const QString& texto, const char* campo) {
        auto* c = new wdg::DbCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        c->setDataSource(fonte);
        c->setDataField(QLatin1String(campo));
        return c;
    };
    const auto rotulo = [](QWidget* pai, const QString& texto, QWidget* controle) {
        auto* l = new QLabel(texto, pai);
        l->setBuddy(controle);
        return l;
    };

    edtCodigo = edit(this, "edtCodigo", "CD_CENTROCUSTO");
    edtClassificacao = edit(this, "edtClassificacao", "CD_CLASSIFICACAO");
    edtTitulo = edit(this, "edtTitulo", "TX_TITULO");
    cmbSituacao = new wdg::DbComboBox(this);
    cmbSituacao->setObjectName(QStringLiteral("cmbSituacao"));
    cmbSituacao->setPairs(cadastros::ParesSituacao());
    cmbSituacao->setDataSource(fonte);
    cmbSituacao->setDataField(QStringLiteral("TP_SITUACAO"));
    rgpTipo = new TGrupoOpcoes(QStringLiteral(" Tipo "),
                               {{QStringLiteral("Sintética"), QStringLiteral("S")},
                                {QStringLiteral("Analítica"), QStringLiteral("A")}},
                               2, this);
    rgpTipo->setObjectName(QStringLiteral("rgpTipo"));
    rgpTipo->setDataSource(fonte);
    rgpTipo->setDataField(QStringLiteral("TP_CONTA"));
    rgpApropriacao = new TGrupoOpcoes(
        QStringLiteral(" Apropriação "),
        {{QStringLiteral("Direta"), QStringLiteral("D")}, {QStringLiteral("Rateio"), QStringLiteral("R")}}, 2,
        this);
    rgpApropriacao->setObjectName(QStringLiteral("rgpApropriacao"));
    rgpApropriacao->setDataSource(fonte);
    rgpApropriacao->setDataField(QStringLiteral("TP_APROPRIACAO"));

    grpCalculo = new QGroupBox(QStringLiteral(" Conta para Cálculo "), this);
    grpCalculo->setObjectName(QStringLiteral("grpCalculo"));
    edtContaRateio =
        conta(grpCalculo, "edtContaRateio", "ID_CONTA_RATEIO", &dtmKalvorin->tblContasReceitas, "TX_TITULO");
    auto* calculo = new QVBoxLayout(grpCalculo);
    calculo->addWidget(rotulo(grpCalculo, QStringLiteral("Calcular Baseado na Conta"), edtContaRateio));
    calculo->addWidget(edtContaRateio);
    grpResultado = new QGroupBox(QStringLiteral(" Conta de Resultado do Rateio "), this);
    grpResultado->setObjectName(QStringLiteral("grpResultado"));
    edtContaDespesa = conta(grpResultado, "edtContaDespesa", "ID_CONTA_DESPESA",
                            &dtmKalvorin->tblContasDespesas, "TX_TITULO");
    auto* resultado = new QVBoxLayout(grpResultado);
    resultado->addWidget(rotulo(grpResultado, QStringLiteral("Título da Conta"), edtContaDespesa));
    resultado->addWidget(edtContaDespesa);

    grpInformacoes = new QGroupBox(QStringLiteral(" Informações do Centro de Custo "), this);
    grpInformacoes->setObjectName(QStringLiteral("grpInformacoes"));
    QWidget* info = grpInformacoes;
    edtEndereco = edit(info, "edtEndereco", "TX_ENDERECO");
    edtNumero = numero(info, "edtNumero", "NR_NUMERO", QStringLiteral("0"));
    edtNumero->setDecimals(0);
    edtComplemento = edit(info, "edtComplemento", "TX_COMPLEMENTO");
    edtBairro = edit(info, "edtBairro", "TX_BAIRRO");
    edtCidade = edit(info, "edtCidade", "TX_CIDADE");
    edtEstado = edit(info, "edtEstado", "TX_ESTADO");
    edtEstado->setCharCase(wdg::DbEdit::CharCase::Upper);
    edtCep = edit(info, "edtCep", "TX_CEP");
    edtMunicipio = edit(info, "edtMunicipio", "CD_MUNICIPIO");
    edtCnpj = edit(info, "edtCnpj", "TX_CNPJ");
    edtCnpj->setCharCase(wdg::DbEdit::CharCase::Upper); // a CNPJ's letters are capitals
    edtIe = edit(info, "edtIe", "TX_IE");
    edtTelefone = edit(info, "edtTelefone", "TX_TELEFONE");
    edtNome = edit(info, "edtNome", "TX_NOME");
    edtEmail = edit(info, "edtEmail", "TX_EMAIL");
    edtEmail->setCharCase(wdg::DbEdit::CharCase::Lower);
    edtEncargos = numero(info, "edtEncargos", "PR_ENCARGOS", QStringLiteral("#,##0.00"));
    chkCusto = marca("chkCusto", QStringLiteral("Custo"), "TP_CUSTO");
    chkContabilizar = marca("chkContabilizar", QStringLiteral("Contabilizar"), "TP_CONTABILIZAR");
    auto* grade = new QGridLayout(info);
    const struct {
        QWidget* controle;
        const char* texto;
        int linha, coluna, largura;
    } campos[] = {
        {edtNome, "Nome", 0, 0, 3},
        {edtEmail, "E-Mail", 0, 3, 2},
        {edtEndereco, "Endereço", 2, 0, 3},
        {edtNumero, "Numero", 2, 3, 1},
        {edtComplemento, "Complemento", 2, 4, 1},
        {edtBairro, "Bairro", 4, 0, 2},
        {edtCidade, "Cidade", 4, 2, 1},
        {edtEstado, "Estado", 4, 3, 1},
        {edtCep, "CEP", 4, 4, 1},
        {edtCnpj, "CNPJ", 6, 0, 1},
        {edtIe, "Incrição Estadual/Municipal", 6, 1, 2},
        {edtTelefone, "Telefone", 6, 3, 1},
        {edtMunicipio, "Código do Município", 6, 4, 1},
        {edtEncargos, "Percentual Encargos", 8, 0, 1},
    };
    for (const auto& c : campos) {
        grade->addWidget(rotulo(info, QString::fromUtf8(c.texto), c.controle), c.linha, c.coluna, 1,
                         c.largura);
        grade->addWidget(c.controle, c.linha + 1, c.coluna, 1, c.largura);
    }
    grade->addWidget(chkCusto, 9, 1);
    grade->addWidget(chkContabilizar, 9, 2);

    // The parent centre is not edited here.
    edtParent = conta(this, "edtParent", "ID_PARENT", &dtmKalvorin->tblCentrosCustoPai, "TX_TITULO");
    edtParent->setKeyFields(QStringLiteral("ID_CENTROCUSTO"));
    lblParent = rotulo(this, QStringLiteral("Centro de Custo Pai"), edtParent);
    lblParent->setObjectName(QStringLiteral("lblParent"));
    edtParent->hide();
    lblParent->hide();

    auto* topo = new QGridLayout;
    topo->addWidget(rotulo(this, QStringLiteral("Código Reduzido"), edtCodigo), 0, 0);
    topo->addWidget(rotulo(this, QStringLiteral("Classificação Contábil"), edtClassificacao), 0, 1);
    topo->addWidget(rotulo(this, QStringLiteral("Situação"), cmbSituacao), 0, 2);
    topo->addWidget(edtCodigo, 1, 0);
    topo->addWidget(edtClassificacao, 1, 1);
    topo->addWidget(cmbSituacao, 1, 2);
    topo->addWidget(rotulo(this, QStringLiteral("Título da Conta"), edtTitulo), 2, 0, 1, 3);
    topo->addWidget(edtTitulo, 3, 0, 1, 3);
    topo->setColumnStretch(1, 1);
    auto* escolhas = new QHBoxLayout;
    escolhas->addWidget(rgpTipo);
    escolhas->addWidget(rgpApropriacao);
    escolhas->addStretch(1);
    auto* contas = new QHBoxLayout;
    contas->addWidget(grpCalculo, 1);
    contas->addWidget(grpResultado, 1);

    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        botoes->addWidget(b);
    }

    Layout->addLayout(topo);
    Layout->addLayout(escolhas);
    Layout->addLayout(contas);
    Layout->addWidget(grpInformacoes);
    Layout->addLayout(botoes);
    resize(760, 600);

    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this,
                        &TcadCentrosCustoEditar::btnConfirmarClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TcadCentrosCustoEditar::btnCancelarClick);
    connect(fonte, &ds::DataSource::fieldChanged, this, [this](ds::Field* f) {
        if (!f || f->fieldName() == QLatin1String("TP_APROPRIACAO") ||
            f->fieldName() == QLatin1String("TP_ACESSO"))
            AjustarOpcoes();
    });
    connect(fonte, &ds::DataSource::dataSetChanged, this, &TcadCentrosCustoEditar::AjustarOpcoes);
    connect(fonte, &ds::DataSource::scrolled, this, &TcadCentrosCustoEditar::AjustarOpcoes);
    AjustarOpcoes();
}

void TcadCentrosCustoEditar::FormShow() {
    TmstMaster::FormShow();
    AjustarOpcoes();
    // Tab goes through the form as it is read, the choices of each group among them.
    OrdenarTabulacao(this);
    edtCodigo->setFocus();
}

void TcadCentrosCustoEditar::AjustarOpcoes() {
    const ds::Dataset& centros = dtmKalvorin->tblCentrosCusto;
    const auto valor = [&centros](const char* campo) {
        const ds::Field* f = centros.active() ? centros.findField(QLatin1String(campo)) : nullptr;
        return f ? f->asString() : QString();
    };
    const bool rateio = valor("TP_APROPRIACAO") == QLatin1String("R");
    edtContaRateio->setEnabled(rateio);
    edtContaDespesa->setEnabled(rateio);
    // The system's own centres keep their title.
    edtTitulo->setReadOnly(valor("TP_ACESSO") == QLatin1String("S"));
    edtTitulo->setEnabled(valor("TP_ACESSO") != QLatin1String("S"));
}

void TcadCentrosCustoEditar::btnConfirmarClick() {
    dtmKalvorin->tblCentrosCusto.post();
    accept();
}

void TcadCentrosCustoEditar::btnCancelarClick() {
    dtmKalvorin->tblCentrosCusto.cancel();
    reject();
}

void TcadCentrosCustoEditar::FormClose() {
    TmstMaster::FormClose();
    ds::Dataset& centros = dtmKalvorin->tblCentrosCusto;
    if (centros.isEditing()) centros.cancel();
}
