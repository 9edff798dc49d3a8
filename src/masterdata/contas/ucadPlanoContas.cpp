/*
 * Lists the chart of accounts held in the shared tblPlanoContas dataset and hosts its tools: menu
 * selections that swap the dataset's SQL, a modal editor for insert and edit, a printed listing,
 * and batch jobs that verify, import, export, delete or re-post accounts. The verify, import,
 * delete and re-post jobs each put the dataset in browse mode, run their writes inside
 * cadastros::EmTransacao, and, when it returns a failure reason, reread every account-related
 * dataset through Reler before warning through AvisarDesfeito. CamposArquivo fixes the text-file
 * columns for both the import buffer txtPlanoContas and the export.
 */
#include "masterdata/contas/ucadPlanoContas.h"

#include "core/ufrmGauge.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/contas/ucadPlanoContasEditar.h"
#include "masterdata/tabelas/ArquivoTexto.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/Condition.h"
#include "platform/dataset/DataSource.h"
#include "platform/firebird/Statement.h"
#include "platform/os/FileIO.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>

namespace {

// Shown by btnApagarClick when the current row's TP_ACESSO is "S"; the deletion then stops through
// ds::Abort.
const QString kContaSistema = QStringLiteral("Esta conta é de uso do sistema e não pode ser apagada.");

// Builds a full statement for tblPlanoContas from a raw WHERE condition, with TX_TITULO as a
// second sort key when porTitulo is set. Example: selecao("TP_SITUACAO='A'", false) gives "SELECT
// * FROM KLV_PLANOCONTAS WHERE TP_SITUACAO='A' ORDER BY CD_CLASSIFICACAO". The two-argument
// QString::arg fills %1 and %2 in one pass, so a % sequence inside the condition is not
// substituted again.
QString selecao(const QString& condicao, bool porTitulo) {
    return QStringLiteral("SELECT * FROM KLV_PLANOCONTAS WHERE %1 ORDER BY CD_CLASSIFICACAO%2")
        .arg(condicao, porTitulo ? QStringLiteral(", TX_TITULO") : QString());
}

// Whether a register row owns the account, whatever the register datasets select now.
bool contaEmUso(int idConta) {
    // Tables that point at an account through ID_PLANOCONTA; a row in any one of them keeps the
    // account.
    static const char* const cadastros[] = {"KLV_FORNECEDORES", "KLV_CLIENTES", "KLV_CONTASBANCARIAS",
                                            "KLV_CONTASCAIXA"};
    ds::Database& banco = dtmSistema->IBODatabase;
    for (const char* tabela : cadastros) {
        // Only the table name, taken from the fixed list above, is spliced into the text; the id
        // goes in as the bound :ID parameter.
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_PLANOCONTA = :ID").arg(QLatin1String(tabela));
        // Each count runs through the database's run wrapper on its connection; a null result
        // converts to 0 and counts as unused.
        const int usos =
            banco.run([&] {
                     return fb::selectValue(banco.connection(), sql, {{"ID", idConta}});
                 })
                .toInt();
        // Returns at the first table that uses the id, so the later tables are not queried.
        if (usos > 0) return true;
    }
    return false;
}

// The keys of the rows the dataset shows now, in order.
QVariantList chavesVisiveis(const ds::Dataset& d) {
    // The keys are copied up front so callers can locate, remove or post rows while walking the
    // list without row indices shifting under them.
    QVariantList chaves;
    const ds::Field& id = d.fieldByName(QStringLiteral("ID_PLANOCONTA"));
    for (int i = 0; i < d.recordCount(); ++i)
        chaves << d.valueAt(i, id);
    return chaves;
}

} // namespace

// Fixes the column order of the text file for both import and export; the constructor pairs each
// entry by index with a width in tamanhos, so both lists must keep the same length and order.
const QStringList& TcadPlanoContas::CamposArquivo() {
    static const QStringList campos{QStringLiteral("CD_CLASSIFICACAO"), QStringLiteral("TP_CONTA"),
                                    QStringLiteral("TX_TITULO"), QStringLiteral("CD_PLANOCONTA"),
                                    QStringLiteral("TP_SITUACAO")};
    return campos;
}

TcadPlanoContas::TcadPlanoContas(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Plano de Contas"));
    resize(860, 600);
    // Widths in CamposArquivo order: CD_CLASSIFICACAO 20, TP_CONTA 1, TX_TITULO 60, CD_PLANOCONTA
    // 20, TP_SITUACAO 1. A field added to that list needs its width added here.
    const int tamanhos[] = {20, 1, 60, 20, 1};
    for (int i = 0; i < CamposArquivo().size(); ++i)
        txtPlanoContas.addField(CamposArquivo()[i], ds::FieldType::String, tamanhos[i]);

    // The grid only browses; new rows and edits go through the editor opened by btnNovoClick and
    // btnModificarClick.
    grdLista->setReadOnly(true);
    grdLista->setRowSelect(true);
    grdLista->setAllowInsert(false);
    grdLista->setItemDelegate(new cadastros::TNegritoSinteticas(grdLista));
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("CD_CLASSIFICACAO"), QStringLiteral("Classificação"), 18),
         wdg::GridColumn::of(QStringLiteral("TX_TITULO"), QStringLiteral("Título"), 46),
         wdg::GridColumn::of(QStringLiteral("CD_PLANOCONTA"), QStringLiteral("Código Reduzido"), 14),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 9)
             .setPairs(cadastros::ParesSituacao())});

    // ---- searches
    QList<wdg::IncrementalSearch*> buscas;
    // The three index reads below take the searches in the order of these specs.
    grpProcurar = cadastros::GrupoProcurar(
        this, dtsDB,
        {{"edtProcurarCodigo", QStringLiteral("Código Reduzido"), "CD_PLANOCONTA"},
         {"edtProcurarClassificacao", QStringLiteral("Classificação"), "CD_CLASSIFICACAO"},
         {"edtProcurarTitulo", QStringLiteral("Título"), "TX_TITULO", 3}},
        buscas);
    edtProcurarCodigo = buscas[0];
    edtProcurarClassificacao = buscas[1];
    edtProcurarTitulo = buscas[2];
    Layout->insertWidget(0, grpProcurar);

    // ---- menu
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    // Exclusive, so checking one selection item unchecks the previous one; mnuTodos stays outside
    // the group and is not checkable.
    grpSelecionar = new QActionGroup(this);
    grpSelecionar->setExclusive(true);
    const auto item = [this](QMenu* m, const char* nome, const QString& texto) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    // Each selection item is checkable, joins the exclusive group and, when triggered, reruns the
    // dataset with its own captured SQL through Selecionar.
    const auto selecionar = [&](QMenu* m, const char* nome, const QString& texto, const QString& sql) {
        QAction* a = item(m, nome, texto);
        a->setCheckable(true);
        grpSelecionar->addAction(a);
        wdg::connectGuarded(a, &QAction::triggered, this, [this, a, sql] { Selecionar(a, sql); });
        return a;
    };
    QMenu* mSelecionar = menu->addMenu(QStringLiteral("Selecionar"));
    mSelecionar->setObjectName(QStringLiteral("mnuSelecionar"));
    mnuAtivos =
        selecionar(mSelecionar, "mnuAtivos", QStringLiteral("Ativos"), selecao("TP_SITUACAO='A'", false));
    mnuInativos =
        selecionar(mSelecionar, "mnuInativos", QStringLiteral("Inativos"), selecao("TP_SITUACAO='I'", false));
    mnuContabeis = selecionar(mSelecionar, "mnuContabeis", QStringLiteral("Contábeis"),
                              selecao("TP_CONTABILIZAR='S'", true));
    mnuNaoContabeis = selecionar(mSelecionar, "mnuNaoContabeis", QStringLiteral("Não Contábeis"),
                                 selecao("TP_CONTABILIZAR='N'", true));
    mnuSemCodigo = selecionar(mSelecionar, "mnuSemCodigo", QStringLiteral("Sem Código Reduzido"),
                              selecao("CD_PLANOCONTA = '' OR CD_PLANOCONTA IS NULL", true));
    QMenu* mGrupos = menu->addMenu(QStringLiteral("Selecionar Grupos"));
    mGrupos->setObjectName(QStringLiteral("mnuSelecionarGrupos"));
    // Builds the statement for the active accounts of one TP_GRUPO letter, sorted by
    // classification, then title; grupo("P") selects TP_SITUACAO='A' AND TP_GRUPO = 'P'.
    const auto grupo = [](const char* letra) {
        return selecao(QStringLiteral("TP_SITUACAO='A' AND TP_GRUPO = '%1'").arg(QLatin1String(letra)), true);
    };
    mnuGrupoAtivo = selecionar(mGrupos, "mnuGrupoAtivo", QStringLiteral("Ativo"), grupo("A"));
    mnuGrupoPassivo = selecionar(mGrupos, "mnuGrupoPassivo", QStringLiteral("Passivo"), grupo("P"));
    mnuGrupoReceitas = selecionar(mGrupos, "mnuGrupoReceitas", QStringLiteral("Receitas"), grupo("R"));
    mnuGrupoDespesas = selecionar(mGrupos, "mnuGrupoDespesas", QStringLiteral("Despesas"), grupo("D"));
    mGrupos->addSeparator();
    // Not a selection: it only drops a filter left by a verification and keeps the current SQL.
    mnuTodos = item(mGrupos, "mnuTodos", QStringLiteral("Todos"));
    wdg::connectGuarded(mnuTodos, &QAction::triggered, this, &TcadPlanoContas::mnuTodosClick);
    // Only marks the item; no query runs here, so the list shows whatever statement FormCreate
    // finds or opens.
    mnuAtivos->setChecked(true);

    QMenu* mImpressao = menu->addMenu(QStringLiteral("Impressão"));
    mImpressao->setObjectName(QStringLiteral("mnuImpressao"));
    mnuRelacaoPlanoContas =
        item(mImpressao, "mnuRelacaoPlanoContas", QStringLiteral("Relação de Plano de Contas"));
    wdg::connectGuarded(mnuRelacaoPlanoContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuRelacaoPlanoContasClick);

    QMenu* mFerramentas = menu->addMenu(QStringLiteral("Ferramentas"));
    mFerramentas->setObjectName(QStringLiteral("mnuFerramentas"));
    mnuVerificarContas =
        item(mFerramentas, "mnuVerificarContas", QStringLiteral("Verificar Contas de Cadastros"));
    mnuImportarPlanoContas =
        item(mFerramentas, "mnuImportarPlanoContas", QStringLiteral("Importar Plano de Contas"));
    mnuExportarPlanoContas =
        item(mFerramentas, "mnuExportarPlanoContas", QStringLiteral("Exportar Plano de Contas"));
    mnuApagarPlanoContas =
        item(mFerramentas, "mnuApagarPlanoContas", QStringLiteral("Apagar Plano de Contas"));
    mnuReeditarPlanoContas =
        item(mFerramentas, "mnuReeditarPlanoContas", QStringLiteral("Reeditar Plano de Contas"));
    wdg::connectGuarded(mnuVerificarContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuVerificarContasClick);
    wdg::connectGuarded(mnuImportarPlanoContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuImportarPlanoContasClick);
    wdg::connectGuarded(mnuExportarPlanoContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuExportarPlanoContasClick);
    wdg::connectGuarded(mnuApagarPlanoContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuApagarPlanoContasClick);
    wdg::connectGuarded(mnuReeditarPlanoContas, &QAction::triggered, this,
                        &TcadPlanoContas::mnuReeditarPlanoContasClick);
    DefinirMenu(menu);

    // Insert and edit from the navigator go to this class's handlers, which open the editor.
    navPrincipal->setHandler(wdg::NavButton::Insert, [this] { btnNovoClick(); });
    navPrincipal->setHandler(wdg::NavButton::Edit, [this] { btnModificarClick(); });
    // btnModificarClick ends by calling ds::Abort, so the double-click runs it inside runGuarded,
    // like the connected menu handlers, and then brings the navigator's buttons up to date.
    connect(grdLista, &wdg::DbGrid::rowDoubleClicked, this, [this] {
        wdg::runGuarded([this] { btnModificarClick(); });
        navPrincipal->updateButtons();
    });
}

TcadPlanoContas::~TcadPlanoContas() = default;

void TcadPlanoContas::FormCreate() {
    TmstLista::FormCreate();
    dtmKalvorin->TelaOrigem = QStringLiteral("P");
    dtmSistema->tblEmpresa.open();
    dtmSistema->tblRelatorios.open();
    dtmSistema->tblUsuarios.open();
    for (ds::Query* d : {static_cast<ds::Query*>(&dtmKalvorin->tblConfiguracao),
                         static_cast<ds::Query*>(&dtmKalvorin->tblContasBancarias),
                         static_cast<ds::Query*>(&dtmKalvorin->tblContasCaixa)})
        d->open();
    // Shown as the calling window left it; opened with its statement when nobody opened it.
    if (!dtmKalvorin->tblPlanoContas.active()) dtmKalvorin->tblPlanoContas.open();
    // The grid, the searches and btnApagarClick all read through dtsDB, so from here on they
    // follow tblPlanoContas.
    dtsDB->setDataset(&dtmKalvorin->tblPlanoContas);

    pplPlanoContas = std::make_unique<report::DatasetPipeline>(dtmKalvorin->dtsPlanoContas);
    repPlanoContas = std::make_unique<report::Report>(
        QStringLiteral("Relação de Plano de Contas"),
        cadastros::LayoutRelacao(
            QStringLiteral("Relação de Plano de Contas"), QStringLiteral("pplPlanoContas"),
            {{QStringLiteral("Classificação"), QStringLiteral("CD_CLASSIFICACAO"), 0, 45},
             {QStringLiteral("Título"), QStringLiteral("TX_TITULO"), 45, 150}},
            6));
    // The layout above names pplPlanoContas, so the pipeline is registered under that same name;
    // company and system data come from the shared data module's pipelines.
    repPlanoContas->setPipeline(QStringLiteral("pplPlanoContas"), pplPlanoContas.get());
    repPlanoContas->setPipeline(QStringLiteral("pplEmpresa"), &dtmSistema->pplEmpresa);
    repPlanoContas->setPipeline(QStringLiteral("pplSistema"), &dtmSistema->pplSistema);
}

// Accounts are edited in the editor only, which never leaves one pending.
void TcadPlanoContas::FormCloseQuery(bool& CanClose) {
    TJanela::FormCloseQuery(CanClose);
}

void TcadPlanoContas::FormClose() {
    TmstLista::FormClose();
    // mnuVerificarContasClick leaves a classification filter on the shared dataset; clearing it
    // here lets the next user of tblPlanoContas see every row of its statement again.
    dtmKalvorin->tblPlanoContas.setFiltered(false);
}

void TcadPlanoContas::MostrarEditor() {
    // exec blocks until the editor closes, by which time the editor has settled the row that was
    // put in insert or edit.
    TJanela::Nova<TcadPlanoContasEditar>(this)->exec();
}

void TcadPlanoContas::btnNovoClick() {
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    // A new account starts where the cursor stands: its classification, type and origin.
    QVariant classificacao, tipo, origem;
    // These values are read before insert, which moves to the new blank row; on an empty chart the
    // three stay null QVariants and the new row starts blank.
    if (!contas.isEmpty()) {
        classificacao = contas.fieldByName(QStringLiteral("CD_CLASSIFICACAO")).value();
        tipo = contas.fieldByName(QStringLiteral("TP_CONTA")).value();
        origem = contas.fieldByName(QStringLiteral("TP_ORIGEM")).value();
    }
    contas.insert();
    contas.fieldByName(QStringLiteral("CD_PLANOCONTA")).setValue(QString());
    contas.fieldByName(QStringLiteral("CD_CLASSIFICACAO")).setValue(classificacao);
    contas.fieldByName(QStringLiteral("TP_CONTA")).setValue(tipo);
    contas.fieldByName(QStringLiteral("TP_ORIGEM")).setValue(origem);
    MostrarEditor();
    // Ends the handler through ds::Abort whatever the editor did, as btnModificarClick does.
    ds::Abort();
}

void TcadPlanoContas::btnModificarClick() {
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    // With no row to edit, nothing is put in edit mode and the editor is not shown.
    if (contas.isEmpty()) ds::Abort();
    contas.edit();
    MostrarEditor();
    ds::Abort();
}

void TcadPlanoContas::btnApagarClick() {
    const ds::Dataset* contas = dtsDB->dataset();
    // Checked on the grid's current row before the base deletion; an empty or unbound dataset
    // skips the check and goes straight to the base handler.
    if (contas && !contas->isEmpty() &&
        contas->fieldByName(QStringLiteral("TP_ACESSO")).asString() == QLatin1String("S")) {
        wdg::Dialogs::showMessage(kContaSistema);
        ds::Abort();
    }
    TmstLista::btnApagarClick();
}

void TcadPlanoContas::Selecionar(QAction* item, const QString& sql) {
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    // Replaces the statement and reopens the dataset, leaving any filter set earlier in place; the
    // item is checked only after the open returns.
    contas.setSQL(sql);
    contas.open();
    item->setChecked(true);
}

void TcadPlanoContas::mnuTodosClick() {
    // Drops only the filter: the SQL of the last selection stays, so this shows every row of that
    // selection.
    dtmKalvorin->tblPlanoContas.setFiltered(false);
}

void TcadPlanoContas::mnuRelacaoPlanoContasClick() {
    dtmSistema->VisualizarRelatorio(*repPlanoContas);
}

void TcadPlanoContas::Reler() {
    ds::Dataset* conjuntos[] = {&dtmKalvorin->tblPlanoContas,    &dtmKalvorin->tblFornecedores,
                                &dtmKalvorin->tblClientes,       &dtmKalvorin->tblContasBancarias,
                                &dtmKalvorin->tblContasCaixa,    &dtmKalvorin->tblContasDebito,
                                &dtmKalvorin->tblContasCredito,  &dtmKalvorin->tblContasCorrente,
                                &dtmKalvorin->tblContasDespesas, &dtmKalvorin->tblContasReceitas};
    for (ds::Dataset* d : conjuntos) {
        // A pending edit is cancelled before the refresh, so no half-made row from the undone job
        // remains; inactive datasets stay closed.
        if (d->isEditing()) d->cancel();
        if (d->active()) d->refresh();
    }
}

void TcadPlanoContas::AvisarDesfeito(const QString& oQue, const std::optional<QString>& motivo) {
    QString texto = oQue;
    // A missing or empty reason leaves the text as is; otherwise the reason follows on a new line
    // after "\r".
    if (motivo && !motivo->isEmpty()) texto += QStringLiteral("\r") + *motivo;
    wdg::Dialogs::warning(texto);
}

// ---------------------------------------------------------------------------------------------
// tools

void TcadPlanoContas::mnuVerificarContasClick() {
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    if (!contas.active()) contas.open();
    // The dataset is opened if closed and put in browse mode before the transaction begins, as the
    // import, delete and re-edit jobs also do.
    contas.checkBrowseMode();
    // An account is kept while any register row owns it; an empty root (no finance
    // configuration) would otherwise sweep every account with an empty classification.
    const QString raizes[] = {dtmKalvorin->RaizConta(QStringLiteral("CD_CONTA_FORNECEDORES")),
                              dtmKalvorin->RaizConta(QStringLiteral("CD_CONTA_CLIENTES"))};
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        for (const QString& raiz : raizes) {
            if (raiz.isEmpty()) continue;
            // Shows only accounts whose classification equals the root exactly. The filter stays
            // on afterwards, so on success the grid shows the last non-empty root's accounts until
            // mnuTodos or FormClose clears it.
            contas.setFilter(ds::Condition::eq(QStringLiteral("CD_CLASSIFICACAO"), raiz));
            contas.setFiltered(true);
            // Each account is found again by key because a removal shifts the positions of the
            // rows after it.
            for (const QVariant& id : chavesVisiveis(contas))
                if (!contaEmUso(id.toInt()) && contas.locate(QStringLiteral("ID_PLANOCONTA"), id))
                    contas.remove();
        }
    });
    // No failure reason means the deletions stand; the cursor goes to the first remaining row.
    if (!falha) {
        contas.first();
        return;
    }
    // On failure the transaction's work is undone, so the cached rows are reread before the
    // warning.
    Reler();
    AvisarDesfeito(QStringLiteral("A verificação foi desfeita: nenhuma conta foi apagada."), falha);
}

void TcadPlanoContas::mnuImportarPlanoContasClick() {
    const QString arquivo = cadastros::AbrirArquivoTexto(this, QStringLiteral("Importar Plano de Contas"));
    if (!arquivo.isEmpty()) ImportarPlanoContas(arquivo);
}

bool TcadPlanoContas::ImportarPlanoContas(const QString& arquivo) {
    // QPointer becomes null if the gauge window is destroyed, so each use checks it first.
    QPointer<TfrmGauge> gauge = new TfrmGauge(this);
    gauge->setWindowTitle(QStringLiteral("Importação do Plano de Contas"));
    gauge->start();
    const auto fecharGauge = [&gauge] {
        if (gauge) gauge->close();
    };

    // Loads the file into txtPlanoContas; leitura carries the ok state, an error text, and linhas,
    // the file line for each loaded record index.
    arquivo_texto::Leitura leitura =
        arquivo_texto::Carregar(txtPlanoContas, arquivo, QStringLiteral("CD_CLASSIFICACAO"));
    // Codes the chart does not know are refused before anything is written.
    const ds::Field& tipo = txtPlanoContas.fieldByName(QStringLiteral("TP_CONTA"));
    const ds::Field& situacao = txtPlanoContas.fieldByName(QStringLiteral("TP_SITUACAO"));
    for (int i = 0; leitura.ok() && i < txtPlanoContas.recordCount(); ++i) {
        const QString t = txtPlanoContas.valueAt(i, tipo).toString();
        const QString s = txtPlanoContas.valueAt(i, situacao).toString();
        if (!t.isEmpty() && t != QLatin1String("S") && t != QLatin1String("A"))
            leitura.erro =
                QStringLiteral("Linha %1: o tipo da conta (TP_CONTA) é \"%2\"; use S para sintética ou A "
                               "para analítica.")
                    .arg(leitura.linhas.value(i))
                    .arg(t);
        else if (!s.isEmpty() && s != QLatin1String("A") && s != QLatin1String("I"))
            leitura.erro =
                QStringLiteral("Linha %1: a situação (TP_SITUACAO) é \"%2\"; use A para ativa ou I para "
                               "inativa.")
                    .arg(leitura.linhas.value(i))
                    .arg(s);
    }
    // Any load or code error ends here, before the chart is opened or written.
    if (!leitura.ok()) {
        fecharGauge();
        wdg::Dialogs::warning(leitura.erro + QStringLiteral("\rNenhuma conta foi importada."));
        return false;
    }
    // The gauge takes one step per record, including records skipped for lacking a classification,
    // so progress ends at this maximum.
    if (gauge) gauge->setMaximum(txtPlanoContas.recordCount());

    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    if (!contas.active()) contas.open();
    contas.checkBrowseMode();
    // Index of the record in progress. It advances only after a record completes, so on failure it
    // names the record whose append or post failed: a failure on the third record leaves it at 2,
    // and the message quotes linhas[2].
    int linha = 0;
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        const auto valor = [this](const char* campo) {
            return txtPlanoContas.fieldByName(QLatin1String(campo)).asString();
        };
        for (txtPlanoContas.first(); !txtPlanoContas.eof(); txtPlanoContas.next(), ++linha) {
            const QString classificacao = valor("CD_CLASSIFICACAO");
            // A record with no classification writes no row but still counts toward progress.
            if (!classificacao.isEmpty()) {
                contas.append();
                contas.fieldByName(QStringLiteral("CD_PLANOCONTA")).setValue(valor("CD_PLANOCONTA"));
                contas.fieldByName(QStringLiteral("CD_CLASSIFICACAO")).setValue(classificacao);
                contas.fieldByName(QStringLiteral("TX_TITULO")).setValue(valor("TX_TITULO"));
                // Without a situation the account stays active: an empty one would leave it out
                // of every selection and picker.
                if (!valor("TP_SITUACAO").isEmpty())
                    contas.fieldByName(QStringLiteral("TP_SITUACAO")).setValue(valor("TP_SITUACAO"));
                // Unlike the situation, the type is written even when it is empty.
                contas.fieldByName(QStringLiteral("TP_CONTA")).setValue(valor("TP_CONTA"));
                contas.post();
            }
            if (gauge) {
                gauge->setProgress(gauge->progress() + 1);
                gauge->setMessage(classificacao + QStringLiteral(" - ") + valor("TX_TITULO"));
            }
        }
    });
    fecharGauge();
    if (!falha) {
        // Rereads the chart after the commit so the grid shows the new rows as the database holds
        // them.
        contas.refresh();
        return true;
    }
    Reler();
    // leitura.linhas.value returns 0 when linha lies past the end of the list.
    AvisarDesfeito(
        QStringLiteral("A importação parou na linha %1 do arquivo e foi desfeita: nenhuma conta foi "
                       "importada.")
            .arg(leitura.linhas.value(linha)),
        falha);
    return false;
}

void TcadPlanoContas::mnuExportarPlanoContasClick() {
    const QString arquivo = cadastros::SalvarArquivoTexto(this, QStringLiteral("Exportar Plano de Contas"),
                                                          QStringLiteral("planocontas.txt"));
    if (!arquivo.isEmpty()) ExportarPlanoContas(arquivo);
}

void TcadPlanoContas::ExportarPlanoContas(const QString& arquivo) {
    const ds::Dataset& contas = dtmKalvorin->tblPlanoContas;
    try {
        // Writes the five CamposArquivo fields from tblPlanoContas as it stands now, in the column
        // order the import reads. Only os::FileError is caught and shown; any other exception
        // passes to the caller.
        arquivo_texto::Gravar(arquivo, arquivo_texto::Escrever(contas, CamposArquivo()));
    } catch (const os::FileError& e) {
        wdg::Dialogs::warning(e.message());
    }
}

void TcadPlanoContas::mnuApagarPlanoContasClick() {
    if (!wdg::Dialogs::askDestructive(
            QStringLiteral("Todas as contas selecionadas serão apagadas. Confirma?")))
        return;
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    // A closed chart has nothing selected, so the job returns without opening a transaction.
    if (!contas.active()) return;
    contas.checkBrowseMode();
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        // Always removes the first row until none is left, which works through the whole current
        // selection without tracking positions.
        while (!contas.isEmpty()) {
            contas.first();
            contas.remove();
        }
    });
    if (!falha) return;
    Reler();
    AvisarDesfeito(QStringLiteral("A exclusão foi desfeita: nenhuma conta foi apagada."), falha);
}

void TcadPlanoContas::mnuReeditarPlanoContasClick() {
    ds::Query& contas = dtmKalvorin->tblPlanoContas;
    if (!contas.active()) return;
    contas.checkBrowseMode();
    // By key: a post may move an account out of the selection (its group derived again).
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        for (const QVariant& id : chavesVisiveis(contas)) {
            if (!contas.locate(QStringLiteral("ID_PLANOCONTA"), id)) continue;
            // Edit followed by post with no field changed, so the only effect is whatever posting
            // itself recomputes.
            contas.edit();
            contas.post();
        }
    });
    if (!falha) return;
    Reler();
    AvisarDesfeito(QStringLiteral("A reedição foi desfeita: nenhuma conta foi alterada."), falha);
}
