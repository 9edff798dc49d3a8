/*
 * Edits the current row of the finance module's shared chart dataset (dtmKalvorin->tblPlanoContas,
 * through dtsPlanoContas), with every control bound straight to its fields. The editor's own
 * read-only query tblPlanoContas only feeds the two account pickers: FormShow opens it and
 * FormClose closes it. AjustarOpcoes runs whenever the type or the apportionment field changes,
 * the dataset changes or the row moves, and it decides which apportionment controls can be used.
 * Confirmar first moves typed text into the fields and checks the calculation account, then posts.
 * Cancelar cancels, and so does FormClose for any edit still open.
 */
#include "masterdata/contas/ucadPlanoContasEditar.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using cadastros::TGrupoOpcoes;

TcadPlanoContasEditar::TcadPlanoContasEditar(QWidget* AOwner)
    : TmstMaster(AOwner), tblPlanoContas(dtmSistema->IBODatabase, QStringLiteral("tblPlanoContas")) {
    setWindowTitle(QStringLiteral("Plano de Contas"));
    // The pickers may only offer analytic accounts ('A'), ordered by title. The query stays
    // read-only because nothing is written through it.
    tblPlanoContas.setSQL(QStringLiteral("SELECT ID_PLANOCONTA, TX_TITULO FROM KLV_PLANOCONTAS\n"
                                         "WHERE TP_CONTA = 'A'\nORDER BY TX_TITULO"));
    tblPlanoContas.setReadOnly(true);
    // Every bound control below writes into this shared data source, not into the editor's own
    // query.
    ds::DataSource* fonte = &dtmKalvorin->dtsPlanoContas;

    const auto edit = [fonte](QWidget* pai, const char* nome, const char* campo) {
        auto* e = wdg::bound<wdg::DbEdit>(pai, nome, fonte, campo);
        return e;
    };
    // Builds an option group whose choices map a shown label to the one-letter code stored in the
    // field. For example, "Analítica" stores "A".
    const auto opcoes = [this, fonte](const char* nome, const QString& titulo, const cadastros::Pares& pares,
                                      const char* campo, int colunas) {
        auto* g = new TGrupoOpcoes(titulo, pares, colunas, this);
        g->setObjectName(QLatin1String(nome));
        g->setDataSource(fonte);
        g->setDataField(QLatin1String(campo));
        return g;
    };
    // Builds an account picker that lists the editor's analytic accounts and stores the chosen
    // ID_PLANOCONTA into the given field, while it shows TX_TITULO.
    const auto conta = [this, fonte](QWidget* pai, const char* nome, const char* campo) {
        auto* c = new wdg::DbLookupCombo(pai);
        c->setObjectName(QLatin1String(nome));
        c->setListDataset(&tblPlanoContas);
        c->setKeyFields(QStringLiteral("ID_PLANOCONTA"));
        c->setDisplayFields(QStringLiteral("TX_TITULO"));
        c->setDataSource(fonte);
        c->setDataField(QLatin1String(campo));
        return c;
    };
    // The buddy lets the label's mnemonic move focus to its control. Labels without an explicit
    // parent go on the editor itself.
    const auto rotulo = [this](const QString& texto, QWidget* controle, QWidget* pai = nullptr) {
        auto* l = new QLabel(texto, pai ? pai : this);
        l->setBuddy(controle);
        return l;
    };

    edtCodigo = edit(this, "edtCodigo", "CD_PLANOCONTA");
    edtClassificacao = edit(this, "edtClassificacao", "CD_CLASSIFICACAO");
    edtTitulo = edit(this, "edtTitulo", "TX_TITULO");
    rgpTipo = opcoes("rgpTipo", QStringLiteral(" Tipo "),
                     {{QStringLiteral("Sintética"), QStringLiteral("S")},
                      {QStringLiteral("Analítica"), QStringLiteral("A")}},
                     "TP_CONTA", 1);
    rgpOrigem = opcoes("rgpOrigem", QStringLiteral(" Origem "),
                       {{QStringLiteral("Débito"), QStringLiteral("D")},
                        {QStringLiteral("Crédito"), QStringLiteral("C")},
                        {QStringLiteral("Indefinida"), QStringLiteral("I")}},
                       "TP_ORIGEM", 1);
    rgpApropriacao = opcoes("rgpApropriacao", QStringLiteral(" Apropriação "),
                            {{QStringLiteral("Conta Direta"), QStringLiteral("D")},
                             {QStringLiteral("Conta Rateio"), QStringLiteral("R")},
                             {QStringLiteral("Conta Calculada"), QStringLiteral("C")}},
                            "TP_APROPRIACAO", 1);
    chkContabilizar = new wdg::DbCheckBox(QStringLiteral("Contabilizar"), this);
    chkContabilizar->setObjectName(QStringLiteral("chkContabilizar"));
    chkContabilizar->setDataSource(fonte);
    chkContabilizar->setDataField(QStringLiteral("TP_CONTABILIZAR"));
    chkCusto = new wdg::DbCheckBox(QStringLiteral("Custo"), this);
    chkCusto->setObjectName(QStringLiteral("chkCusto"));
    chkCusto->setDataSource(fonte);
    chkCusto->setDataField(QStringLiteral("TP_CUSTO"));
    cmbExportacao = new wdg::DbComboBox(this);
    cmbExportacao->setObjectName(QStringLiteral("cmbExportacao"));
    cmbExportacao->setPairs({{QStringLiteral("Aceite"), QStringLiteral("A")},
                             {QStringLiteral("Baixa"), QStringLiteral("B")},
                             {QStringLiteral("Normal"), QStringLiteral("N")}});
    cmbExportacao->setDataSource(fonte);
    cmbExportacao->setDataField(QStringLiteral("TP_EXPORTACAO"));
    cmbSituacao = new wdg::DbComboBox(this);
    cmbSituacao->setObjectName(QStringLiteral("cmbSituacao"));
    cmbSituacao->setPairs(cadastros::ParesSituacao());
    cmbSituacao->setDataSource(fonte);
    cmbSituacao->setDataField(QStringLiteral("TP_SITUACAO"));

    grpRateio = new QGroupBox(QStringLiteral(" Conta para Rateio "), this);
    grpRateio->setObjectName(QStringLiteral("grpRateio"));
    // The result of the apportionment is posted to the account whose ID goes into ID_CONTA_RATEIO.
    edtContaRateio = conta(grpRateio, "edtContaRateio", "ID_CONTA_RATEIO");
    auto* rateio = new QVBoxLayout(grpRateio);
    rateio->addWidget(
        rotulo(QStringLiteral("Lançar o Resultado do Rateio na Conta"), edtContaRateio, grpRateio));
    rateio->addWidget(edtContaRateio);

    grpCalculo = new QGroupBox(QStringLiteral(" Conta para Cálculo "), this);
    grpCalculo->setObjectName(QStringLiteral("grpCalculo"));
    edtContaCalculo = conta(grpCalculo, "edtContaCalculo", "ID_CONTA_CALCULO");
    // PR_CALCULO is shown with thousands grouping and two decimals. For example, 1234.5 is shown
    // as 1,234.50.
    edtPercentual = wdg::bound<wdg::DbNumberEdit>(grpCalculo, "edtPercentual", fonte, "PR_CALCULO");
    edtPercentual->setDisplayFormat(QStringLiteral("#,##0.00"));
    auto* calculo = new QGridLayout(grpCalculo);
    calculo->addWidget(rotulo(QStringLiteral("Calcular Baseado na Conta"), edtContaCalculo, grpCalculo), 0,
                       0);
    calculo->addWidget(rotulo(QStringLiteral("Percentual"), edtPercentual, grpCalculo), 0, 1);
    calculo->addWidget(edtContaCalculo, 1, 0);
    calculo->addWidget(edtPercentual, 1, 1);
    calculo->setColumnStretch(0, 4);
    calculo->setColumnStretch(1, 1);

    auto* campos = new QGridLayout;
    campos->addWidget(rotulo(QStringLiteral("Código"), edtCodigo), 0, 0);
    campos->addWidget(rotulo(QStringLiteral("Classificação"), edtClassificacao), 0, 1);
    campos->addWidget(edtCodigo, 1, 0);
    campos->addWidget(edtClassificacao, 1, 1);
    campos->addWidget(rotulo(QStringLiteral("Título da Conta"), edtTitulo), 2, 0, 1, 2);
    campos->addWidget(edtTitulo, 3, 0, 1, 2);
    campos->setColumnStretch(1, 1);

    auto* escolhas = new QHBoxLayout;
    escolhas->addWidget(rgpTipo);
    escolhas->addWidget(rgpOrigem);
    escolhas->addWidget(rgpApropriacao);
    auto* outras = new QGridLayout;
    outras->addWidget(rotulo(QStringLiteral("Exportação"), cmbExportacao), 0, 0);
    outras->addWidget(rotulo(QStringLiteral("Situação"), cmbSituacao), 0, 1);
    outras->addWidget(cmbExportacao, 1, 0);
    outras->addWidget(cmbSituacao, 1, 1);
    outras->addWidget(chkContabilizar, 1, 2);
    outras->addWidget(chkCusto, 1, 3);
    outras->setColumnStretch(4, 1);
    escolhas->addLayout(outras, 1);

    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        botoes->addWidget(b);
    }

    Layout->addLayout(campos);
    Layout->addLayout(escolhas);
    Layout->addWidget(grpRateio);
    Layout->addWidget(grpCalculo);
    Layout->addStretch(1);
    Layout->addLayout(botoes);
    resize(700, 440);

    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TcadPlanoContasEditar::btnConfirmarClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TcadPlanoContasEditar::btnCancelarClick);
    // A null field is taken as a whole-record change. Any other field only matters when it is the
    // type or the apportionment, because those two values drive AjustarOpcoes.
    connect(fonte, &ds::DataSource::fieldChanged, this, [this](ds::Field* f) {
        if (!f || f->fieldName() == QLatin1String("TP_CONTA") ||
            f->fieldName() == QLatin1String("TP_APROPRIACAO"))
            AjustarOpcoes();
    });
    connect(fonte, &ds::DataSource::dataSetChanged, this, &TcadPlanoContasEditar::AjustarOpcoes);
    connect(fonte, &ds::DataSource::scrolled, this, &TcadPlanoContasEditar::AjustarOpcoes);
    // Sets a first state before any row is shown. With the dataset inactive, every field reads
    // empty.
    AjustarOpcoes();
}

void TcadPlanoContasEditar::FormShow() {
    TmstMaster::FormShow();
    // The picker list is read each time the editor is shown, so accounts added since the last
    // showing appear.
    tblPlanoContas.open();
    // Runs again once the base show has run, so the controls match the row the editor is showing.
    AjustarOpcoes();
    edtClassificacao->setFocus();
}

void TcadPlanoContasEditar::FormClose() {
    TmstMaster::FormClose();
    ds::Dataset& contas = dtmKalvorin->tblPlanoContas;
    // Covers a close that went neither through Confirmar nor through Cancelar. The check keeps
    // cancel from running when the row is no longer in edit.
    if (contas.isEditing()) contas.cancel();
    tblPlanoContas.close();
}

// Trace of the cases. A synthetic account leaves the apportionment empty, so both groups stay
// visible but their pickers are disabled and the apportionment choice is locked. For an analytic
// account with "R", the calculation group is hidden and the apportionment picker is enabled. With
// "C", the apportionment group is hidden and the calculation picker and percentage are enabled.
// With "D" or an empty value, both groups are shown and disabled.
void TcadPlanoContasEditar::AjustarOpcoes() {
    const ds::Dataset& contas = dtmKalvorin->tblPlanoContas;
    const auto valor = [&contas](const char* campo) {
        const ds::Field* f = contas.active() ? contas.findField(QLatin1String(campo)) : nullptr;
        return f ? f->asString() : QString();
    };
    const bool sintetica = valor("TP_CONTA") == QLatin1String("S");
    // The apportionment of a synthetic account is ignored even when the field still holds a value.
    const QString apropriacao = sintetica ? QString() : valor("TP_APROPRIACAO");
    const bool rateio = apropriacao == QLatin1String("R");
    const bool calculo = apropriacao == QLatin1String("C");
    rgpApropriacao->setEnabled(!sintetica);
    grpRateio->setVisible(!calculo);
    grpCalculo->setVisible(!rateio);
    grpRateio->setEnabled(rateio);
    edtContaRateio->setEnabled(rateio);
    edtContaCalculo->setEnabled(calculo);
    edtPercentual->setEnabled(calculo);
}

// accept comes after post, so the dialog only closes once post has returned.
void TcadPlanoContasEditar::btnConfirmarClick() {
    ds::Dataset& contas = dtmKalvorin->tblPlanoContas;
    // Typed text goes into the fields first.
    contas.notify(ds::DataEvent::UpdateRecord);
    // Only a calculated account ("C") must name its base account. The other apportionments are
    // posted whatever their account pickers hold.
    if (contas.fieldByName(QStringLiteral("TP_APROPRIACAO")).asString() == QLatin1String("C") &&
        contas.fieldByName(QStringLiteral("ID_CONTA_CALCULO")).isNull()) {
        wdg::Dialogs::showMessage(QStringLiteral("Selecione a Conta para Cálculo."));
        return;
    }
    contas.post();
    accept();
}

void TcadPlanoContasEditar::btnCancelarClick() {
    // The shared row goes back to what it was before the chart window started the insert or edit.
    dtmKalvorin->tblPlanoContas.cancel();
    reject();
}
