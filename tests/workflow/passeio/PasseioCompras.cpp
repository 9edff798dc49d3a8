/*
 * Runs a seeded random walk through the purchasing screens and stops at the first broken rule. The
 * static action table gives each action a weight, and `andar` draws actions from it. Each action
 * either drives the invoice, order, requisition and quotation windows as a buyer would, or writes
 * straight to the database as a second workstation or the finance module would. Before each step
 * the database is snapshotted. After the step, open edits are cancelled and
 * `regras_compras::Conferir` compares the new state with that snapshot. Shared state between steps
 * includes the generator `m_sorteio`, the per-step notes in `m_detalhe`, the accepted
 * readjustments in `m_reajustes` and the order price-update costs in `m_custosDeOrdens`. `m_antes`
 * points at the current step's snapshot only while that step runs.
 */
#include "PasseioCompras.h"

#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/report/Report.h"
#include "platform/widgets/Guard.h"
#include "support/AoAbrirModal.h"
#include "workflow/compras/CalculoCompras.h"
#include "workflow/compras/umovComprasNFe.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/pagamentos/umovPagamentosCustos.h"
#include "workflow/retorno/umovRetorno.h"

#include <QApplication>
#include <QMenu>
#include <cmath>

namespace passeio_compras {

using namespace compras_teste;
using money::Currency;
using testing_support::AoMostrar;

namespace {

// Product codes that typed items and requisition items are drawn from, one at a time, through
// `um`.
const QStringList kProdutos{QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("P0003"),
                            QStringLiteral("P0004")};

// Another workstation meeting a row the buyer holds is refused at once, as a lock timeout would.
const fb::TransactionOptions kSemEspera{
    .readCommitted = true, .wait = false, .lockTimeout = 0, .readOnly = false};

QString dinheiro(double v) {
    return QString::number(v, 'f', 2).replace('.', ',');
}

// A window the walk does not expect to open is noted and closed, so that a walk never waits on a
// dialog nobody answers.
class JanelasInesperadas : public QObject {
public:
    // The filter is installed on the whole application so every widget's events pass through it,
    // and the destructor removes it. The list is held by reference, so it must outlive this
    // object; in `andar` it is the member `m_detalhe`.
    explicit JanelasInesperadas(QStringList& vistas) : m_vistas(vistas) { qApp->installEventFilter(this); }
    ~JanelasInesperadas() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* dialogo = qobject_cast<QDialog*>(objeto);
        // Only the Show event of a modal `QDialog` is acted on. Returning false here and at the
        // end lets every event continue to its target untouched.
        if (evento->type() != QEvent::Show || !dialogo || !dialogo->isModal()) return false;
        // These two dialogs are the ones actions answer themselves through `AoMostrar`, so they
        // are left open.
        if (qobject_cast<TmovComprasOrdens*>(dialogo) || qobject_cast<TmovPagamentosCustos*>(dialogo))
            return false;
        // The `QPointer` reads null if the dialog is destroyed before the queued call runs, which
        // the check inside the lambda relies on.
        QPointer<QDialog> alvo(dialogo);
        // The close is queued instead of done inside the Show handler. It therefore runs later
        // from the event loop, normally the dialog's own modal loop, and ends that loop with
        // Rejected.
        QMetaObject::invokeMethod(
            this,
            [this, alvo] {
                // The dialog may already have closed itself or been answered by the time the
                // queued call runs; then nothing is noted.
                if (!alvo || !alvo->isVisible()) return;
                m_vistas << QStringLiteral("janela %1 fechada").arg(alvo->objectName());
                // The qualified call goes straight to `QDialog::done` and skips any override a
                // subclass gives `done`.
                alvo->QDialog::done(QDialog::Rejected);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QStringList& m_vistas;
};

} // namespace

// The header repeats the seed and the step count in the form of the two variable settings, so a
// failing walk can be run again as it was. Steps are numbered from 1, and violations follow the
// steps. For example, seed 7 with three steps starts "semente 7 (QUINDAR_PASSEIO_SEMENTE=7
// QUINDAR_PASSEIO_PASSOS=3)".
QString Resultado::relatorio(quint32 semente) const {
    QString r = QStringLiteral("semente %1 (QUINDAR_PASSEIO_SEMENTE=%1 QUINDAR_PASSEIO_PASSOS=%2)\n")
                    .arg(semente)
                    .arg(passos.size());
    for (int i = 0; i < passos.size(); ++i)
        r += QStringLiteral("  %1. %2\n").arg(i + 1).arg(passos[i]);
    for (const regras_compras::Violacao& v : violacoes)
        r += QStringLiteral("  VIOLAÇÃO %1\n").arg(v.texto());
    return r;
}

// ---------------------------------------------------------------------------------------------
// the table of actions

const std::vector<PasseioCompras::Acao>& PasseioCompras::tabela() {
    // Each entry holds a name, a relative weight and the member to run. With nothing excluded the
    // weights add up to 98, so `nota_nova` is drawn with a chance of 6 in 98. The vector is built
    // once and its order is fixed. That order is part of the draw in `andar`, so reordering
    // entries or changing weights changes which action a given seed picks. `andar` keeps pointers
    // into this static vector, which stay valid for the whole run.
    static const std::vector<Acao> acoes{
        {"nota_nova", 6, &PasseioCompras::notaNova},
        {"nota_nova_cancelada", 2, &PasseioCompras::notaNovaCancelada},
        {"nota_faturar_ordem", 5, &PasseioCompras::notaFaturarOrdem},
        {"nota_modificar", 5, &PasseioCompras::notaModificar},
        {"nota_data_corrigida", 2, &PasseioCompras::notaDataCorrigida},
        {"nota_apagar", 2, &PasseioCompras::notaApagar},
        {"nota_parcelas", 3, &PasseioCompras::notaParcelas},
        {"nota_parcelas_quitada", 1, &PasseioCompras::notaParcelasQuitada},
        {"nota_rateio", 3, &PasseioCompras::notaRateio},
        {"nota_rateio_quitada", 1, &PasseioCompras::notaRateioQuitada},
        {"nota_nova_quitada_cancelada", 1, &PasseioCompras::notaNovaQuitadaCancelada},
        {"nota_importar_nfe", 2, &PasseioCompras::notaImportarNFe},
        {"nota_vincular_nfe", 2, &PasseioCompras::notaVincularNFe},
        {"nota_vincular_nfe_cancelada", 1, &PasseioCompras::notaVincularNFeCancelada},
        {"ordem_nova", 6, &PasseioCompras::ordemNova},
        {"ordem_nova_cancelada", 2, &PasseioCompras::ordemNovaCancelada},
        {"ordem_modificar", 4, &PasseioCompras::ordemModificar},
        {"ordem_modificar_cancelar", 2, &PasseioCompras::ordemModificarCancelar},
        {"ordem_apagar", 2, &PasseioCompras::ordemApagar},
        {"ordem_pagamentos", 2, &PasseioCompras::ordemPagamentos},
        {"ordem_atualizar_precos", 1, &PasseioCompras::ordemAtualizarPrecos},
        {"ordem_excluir_nao_recebidos", 2, &PasseioCompras::ordemExcluirNaoRecebidos},
        {"ordem_cancelar_ordem", 1, &PasseioCompras::ordemCancelarOrdem},
        {"ordem_nova_faturada_fora_cancelada", 1, &PasseioCompras::ordemNovaFaturadaForaCancelada},
        {"ordem_da_cotacao", 2, &PasseioCompras::ordemDaCotacao},
        {"requisicao_nova", 2, &PasseioCompras::requisicaoNova},
        {"cotacao_da_requisicao", 3, &PasseioCompras::cotacaoDaRequisicao},
        {"requisicao_modificar", 1, &PasseioCompras::requisicaoModificar},
        {"requisicao_apagar", 1, &PasseioCompras::requisicaoApagar},
        {"cotacao_modificar", 1, &PasseioCompras::cotacaoModificar},
        {"cotacao_apagar", 1, &PasseioCompras::cotacaoApagar},
        {"financeiro_baixa", 4, &PasseioCompras::financeiroBaixa},
        {"estacao_fatura_ordem", 3, &PasseioCompras::estacaoFaturaOrdem},
        {"estacao_confirma_nota", 3, &PasseioCompras::estacaoConfirmaNota},
        {"estacao_ordena_cotacao", 2, &PasseioCompras::estacaoOrdenaCotacao},
        {"retorno_da_nota", 3, &PasseioCompras::retornoDaNota},
        {"retorno_modificar", 2, &PasseioCompras::retornoModificar},
        {"retorno_cancelar", 1, &PasseioCompras::retornoCancelar},
        {"retorno_apagar", 1, &PasseioCompras::retornoApagar},
        {"consulta_nova", 1, &PasseioCompras::consultaNova},
        {"consulta_modificar", 1, &PasseioCompras::consultaModificar},
        {"consulta_apagar", 1, &PasseioCompras::consultaApagar},
        {"consulta_procurar", 2, &PasseioCompras::consultaProcurar},
        {"mapa_aprovar", 2, &PasseioCompras::mapaAprovar},
        {"reajuste", 1, &PasseioCompras::reajuste},
        {"reajuste_recusado", 1, &PasseioCompras::reajusteRecusado},
    };
    return acoes;
}

// Gives the action names in table order; these are the strings `andar` compares against its
// `semAcoes` set.
QStringList PasseioCompras::Acoes() {
    QStringList r;
    for (const Acao& a : tabela())
        r << QString::fromLatin1(a.nome);
    return r;
}

// ---------------------------------------------------------------------------------------------
// set-up and the walk

void PasseioCompras::SetUp() {
    // The base fixture runs first; everything below adjusts its data for the walk.
    ComprasTest::SetUp();
    // Sale table A follows the cost; the screws come in boxes of twelve.
    exec("UPDATE DVO_PRODUTOS SET TP_CALCULO = 'S', PR_MARGEM_A = 30");
    // `custosForaDaNota` reads these purchase factor columns when it feeds `compras::CustoCompra`.
    exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TX_UNIDADE_COMPRA = 'CX' "
         "WHERE ID_PRODUTO = 1");
    // Each numbering row is inserted or overwritten by `TX_TABELA`, so this runs the same whether
    // or not the fixture already holds the row.
    exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
         "VALUES ('DVO_ORDENSCOMPRA', '00000', 'S') MATCHING (TX_TABELA)");
    // The fixture's own quotations hold the first numbers of their series.
    exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
         "VALUES ('DVO_COTACOES', '00003', 'S') MATCHING (TX_TABELA)");
    // Sets `ID_CODIGO` to 500 for each of the three tables, inserting or updating by `TX_TABELA`.
    for (const char* tabela : {"DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS", "KLV_PAGAMENTOS_CUSTOS"})
        exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING (TX_TABELA)",
             {{"T", tabela}});
    // The notes' CFOPs; ids the import draws meet no row of the fixture.
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (61, '6.102', 'VENDA FORA DO ESTADO')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (51, '5.102', 'VENDA NO ESTADO')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (64, '6.403', 'VENDA COM ST')");
    for (const char* tabela : {"DVO_PRODUTOS", "KLV_FORNECEDORES", "DVO_TRANSPORTADORAS", "KLV_PLANOCONTAS"})
        exec(
            "UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 1000) MATCHING (TX_TABELA)",
            {{"T", tabela}});
    // Invoice import and linking are routed through `ImportarNotaCompra`. The file chooser returns
    // `m_arquivoNFe`, so an action must set that member before it triggers the import or link menu
    // entry, as `notaImportarNFe` and `vincularNFe` do.
    TmovCompras::ImportarNotaCompraHook = [](QWidget* o, bool vincular,
                                             const std::function<void()>& abrirEdicao) {
        return ImportarNotaCompra(o, vincular, abrirEdicao);
    };
    EscolherArquivoNFe = [this](QWidget*) { return m_arquivoNFe; };
    // The DANFE an import prints is not looked at here.
    sistema->visualizador = [](report::Report&) {};
    // Messages raised during set-up are dropped so they are not reported as part of the first
    // step.
    mensagens.clear();
}

// Cancels any window still editing before the base tear-down. It then puts both hooks back to
// their defaults so later tests do not inherit them.
void PasseioCompras::TearDown() {
    encerrarEdicao();
    TmovCompras::ImportarNotaCompraHook = nullptr;
    EscolherArquivoNFe = &EscolherArquivoNFePadrao;
    ComprasTest::TearDown();
}

// Draws one of the five XML fixtures, notes its relative name, and returns the path under
// `QUINDAR_FIXTURES`.
QString PasseioCompras::escolherNFe() {
    static const char* notas[] = {"fiscal/nfe-autorizada.xml", "nfe/nfe-ferravento-segunda.xml",
                                  "fiscal/nfe-simples-sem-protocolo.xml", "nfe/nfe-alfanumerica-primeira.xml",
                                  "nfe/nfe-alfanumerica-segunda.xml"};
    const QString nome = QString::fromLatin1(notas[entre(0, int(std::size(notas)) - 1)]);
    anotar(nome);
    return QStringLiteral(QUINDAR_FIXTURES "/") + nome;
}

Resultado PasseioCompras::andar(quint32 semente, int passos, const QSet<QString>& semAcoes,
                                const QSet<QString>& semRegras) {
    // Reseeding here makes a walk depend only on the seed, the exclusions and the state the
    // fixture starts from. The same inputs give the same actions with the same drawn values.
    m_sorteio.seed(semente);
    std::vector<const Acao*> possiveis;
    int pesos = 0;
    // An excluded action leaves both the candidate list and the weight sum. For example, excluding
    // `nota_nova` leaves 92 to draw from.
    for (const Acao& a : tabela())
        if (!semAcoes.contains(QString::fromLatin1(a.nome))) {
            possiveis.push_back(&a);
            pesos += a.peso;
        }
    Resultado r;
    // Lives for the whole walk. Any dialog it closes is noted in `m_detalhe`, so it appears in the
    // text of the step it happened in.
    const JanelasInesperadas inesperadas(m_detalhe);
    // State from an earlier walk on the same fixture is cleared so it cannot affect this walk's
    // checks.
    m_reajustes.clear();
    m_reajustesDoPasso.clear();
    m_violacoesDoPasso.clear();
    m_fotografia.reset();
    m_custosDeOrdens.clear();
    // Checks one step. It combines the readjustments accepted so far with those this step
    // recorded, and passes them to `Conferir` together with the before snapshot and the order
    // costs still standing. Violations the step recorded itself come first, then those `Conferir`
    // finds, and any whose rule is in `semRegras` is dropped. Only readjustments marked valid are
    // kept for later steps.
    const auto conferir = [&](const regras_compras::Retrato& antes) {
        // The readjustment of this step, checked exactly, over what earlier ones left.
        regras_compras::Reajustes reajustes = m_reajustes;
        for (auto it = m_reajustesDoPasso.cbegin(); it != m_reajustesDoPasso.cend(); ++it)
            reajustes.insert(it.key(), it.value());
        // The vector is cleared after the move because a moved-from vector is only guaranteed to
        // be valid, not empty.
        std::vector<regras_compras::Violacao> achadas = std::move(m_violacoesDoPasso);
        m_violacoesDoPasso.clear();
        for (regras_compras::Violacao& v :
             regras_compras::Conferir(conn(), &antes, nullptr, &reajustes, &m_custosDeOrdens))
            achadas.push_back(std::move(v));
        for (regras_compras::Violacao& v : achadas)
            if (!semRegras.contains(v.regra)) r.violacoes.push_back(std::move(v));
        for (auto it = m_reajustesDoPasso.cbegin(); it != m_reajustesDoPasso.cend(); ++it) {
            if (!it->vale) continue;
            m_reajustes.insert(it.key(), {it->custo, it->dataCompra, false, true});
            // A readjusted cost that a price update gave stands as that update's, at its date.
            if (m_custosDeOrdens.contains(it.key())) m_custosDeOrdens[it.key()] << it->custo;
        }
        m_reajustesDoPasso.clear();
        // A cost the price update gave stands for its product only until something else moves it.
        const QMap<int, QPair<double, QDate>> agora = custosAgora();
        // Drops every noted order cost that no longer matches its product's current cost, and
        // removes a product once none of its costs are left. For example, a noted 10.50 against a
        // current 10.5001 stays, while against 11.00 it goes. A product missing from `agora`
        // compares against 0.
        for (auto it = m_custosDeOrdens.begin(); it != m_custosDeOrdens.end();) {
            it->removeIf([&](double c) { return std::abs(c - agora.value(it.key()).first) >= 0.0002; });
            // `erase` returns the next position, so the loop header has no increment of its own.
            it = it->isEmpty() ? m_custosDeOrdens.erase(it) : std::next(it);
        }
    };
    // The starting database is checked with itself as the before snapshot. A violation found there
    // is reported as the single step "(o banco inicial)" and no action runs.
    conferir(regras_compras::Retratar(conn()));
    if (!r.violacoes.empty()) {
        r.passos << QStringLiteral("(o banco inicial)");
        return r;
    }
    // The loop ends after `passos` steps, or at once when every action was excluded.
    for (int passo = 0; passo < passos && !possiveis.empty(); ++passo) {
        // A weighted draw: a number from 1 to the weight sum is reduced by each weight in table
        // order, and the first action that takes it to zero or below is chosen. For example, with
        // the full table a draw of 7 minus 6 (`nota_nova`) leaves 1, and minus 2 gives -1, so
        // `nota_nova_cancelada` runs.
        int sorteado = entre(1, pesos);
        const Acao* acao = possiveis.back();
        for (const Acao* a : possiveis)
            if ((sorteado -= a->peso) <= 0) {
                acao = a;
                break;
            }
        // The snapshot is a local of this iteration. `m_antes` points at it so `baixar` can amend
        // it mid-step, and it is reset to null once the check is done, before the local goes away.
        regras_compras::Retrato antes = regras_compras::Retratar(conn());
        m_antes = &antes;
        m_detalhe.clear();
        mensagens.clear();
        // A database error counts as an ordinary refusal and only ends up in the step's text. Any
        // other `std::exception` is recorded as an `Excecao` violation, which stops the walk after
        // this step's check.
        try {
            (this->*acao->fazer)();
        } catch (const fb::FirebirdError& e) {
            anotar(QStringLiteral("recusado pelo banco: %1").arg(QString::fromUtf8(e.what()).left(120)));
        } catch (const std::exception& e) {
            // What escaped the windows ends the walk with its steps, to be replayed.
            m_violacoesDoPasso.push_back(
                {regras_compras::regra::Excecao, QString(), QString::fromUtf8(e.what())});
        }
        // Cancelling the editing windows must come before the loop below. Otherwise a dataset a
        // refused window left editing would be reported as hanging.
        encerrarEdicao();
        // No window is left in edit now: a document's rows in edit are a change nobody can
        // confirm or cancel, which the next window's step would carry.
        for (const ds::Query* d :
             {&drevo->tblCompras, &drevo->tblComprasProdutos, &drevo->tblComprasPagamentos,
              &drevo->tblOrdensCompra, &drevo->tblOrdensCompraProdutos, &drevo->tblRetorno,
              &drevo->tblRetornoProdutos, &drevo->tblConsultas, &drevo->tblCotacoes,
              &drevo->tblCotacoesProdutos, &drevo->tblRequisicoes, &drevo->tblRequisicoesProdutos})
            if (d->isEditing())
                m_violacoesDoPasso.push_back({regras_compras::regra::EdicaoPendurada, d->name(),
                                              QStringLiteral("em edição sem janela em edição")});
        conferirGravados();
        // The step's text is the action name, then ": " and the notes, then the message boxes
        // inside braces. For example, "nota_apagar: nota 3" when no box appeared.
        QString texto = QString::fromLatin1(acao->nome);
        if (!m_detalhe.isEmpty()) texto += QStringLiteral(": ") + m_detalhe.join(QStringLiteral(", "));
        const QStringList caixas = mensagens.texts();
        if (!caixas.isEmpty()) texto += QStringLiteral(" {") + caixas.join(QStringLiteral(" | ")) + '}';
        r.passos << texto;
        // Only the first step with a violation is run. The walk stops there, so the report ends at
        // the step that broke the rule.
        conferir(antes);
        m_antes = nullptr;
        if (!r.violacoes.empty()) break;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// drawing

int PasseioCompras::entre(int de, int ate) {
    // Both ends are inclusive. Every draw advances `m_sorteio`, so adding, removing or reordering
    // a draw anywhere shifts all later draws for the same seed.
    return std::uniform_int_distribution<int>(de, ate)(m_sorteio);
}
bool PasseioCompras::chance(int porcento) {
    // True for 1 through `porcento` out of 100; for example, `chance(25)` is true on 25 of the 100
    // values.
    return entre(1, 100) <= porcento;
}
QString PasseioCompras::preco() {
    // Draws a value in cents from 100 to 20000, so prices run from 1,00 to 200,00; a draw of 1234
    // gives "12,34".
    return dinheiro(entre(100, 20000) / 100.0);
}
QString PasseioCompras::quantidade() {
    return QString::number(entre(1, 20));
}
// A day of March 2024 mostly; now and then one after today, as a year typed wrong gives.
QDateTime PasseioCompras::data() {
    // This branch is taken on 8 of 100 draws. A date a year after today lets the rules meet a
    // purchase dated in the future.
    if (chance(8)) return QDateTime(QDate::currentDate().addYears(1), QTime(0, 0));
    return dia(entre(1, 28));
}
// Returns the first column of every row as an int, in the query's order, and an empty vector when
// there are no rows. Callers return early on an empty result before calling `um`.
std::vector<int> PasseioCompras::ids(const QString& sql) {
    conn().autoCommit();
    fb::Statement s(conn());
    s.prepare(sql);
    s.execute();
    std::vector<int> r;
    while (s.fetch())
        r.push_back(s.value(0).toInt());
    return r;
}

// ---------------------------------------------------------------------------------------------
// the windows

// The buyer works in one window at a time, as the program shows its documents: the window acted in
// is the active one, so that leaving a field runs what leaving it runs.
void PasseioCompras::ativar(QWidget* w) {
    // Both the application's active window and the widget's own activation are set, so focus-out
    // handlers of the previous window do not run in this one.
    QApplication::setActiveWindow(w);
    w->activateWindow();
}
// The invoice window is opened on first use and reused by every later step.
TmovCompras* PasseioCompras::notas() {
    if (!m_notas) m_notas = abrirCompras();
    ativar(m_notas);
    return m_notas;
}
TmovOrdensCompra* PasseioCompras::ordens() {
    if (!m_ordens) m_ordens = abrir<TmovOrdensCompra>();
    ativar(m_ordens);
    return m_ordens;
}
// `btnSelecionar` is clicked on `TabSheet2`, where it lives. The window then returns to
// `TabSheet1`, and `tblCompras` holds the list that `naNota` searches.
void PasseioCompras::listarNotas() {
    TmovCompras* w = notas();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    clicar(w, "btnSelecionar");
    w->pcClientes->setCurrentWidget(w->TabSheet1);
}
void PasseioCompras::listarOrdens() {
    ordens()->btnSelecionarClick();
}
// `locate` also makes the found invoice the current record, which is what `btnModificar` and
// `btnApagar` then act on. It returns false when the listing does not include the id.
bool PasseioCompras::naNota(int id) {
    listarNotas();
    return drevo->tblCompras.locate("ID_COMPRA", id);
}
bool PasseioCompras::naOrdem(int id) {
    listarOrdens();
    return drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", id);
}

// An item typed as a buyer types it; an order's items take no IPI of their own.
template <class Janela> void PasseioCompras::lancarItem(Janela* w, bool comIpi) {
    const QString codigo = um(std::vector<QString>(kProdutos.cbegin(), kProdutos.cend()));
    const QString q = quantidade(), p = preco();
    anotar(QStringLiteral("item %1 %2 x %3").arg(codigo, q, p));
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
    digitar(w->edtQuantidade, q, w->edtValorUnitario);
    digitar(w->edtValorUnitario, p, w->edtDescontoItem);
    if (chance(25)) {
        const QString desconto = QString::number(entre(1, 15));
        anotar(QStringLiteral("desconto %1 %").arg(desconto));
        digitar(w->edtDescontoItem, desconto, w->edtIpiItem);
    }
    if (comIpi && chance(20)) {
        const QString ipi = QString::number(entre(1, 10));
        anotar(QStringLiteral("IPI %1 %").arg(ipi));
        digitar(w->edtIpiItem, ipi, w->edtQuantidade);
    }
    clicar(w, "btnProdConfirmar");
}

void PasseioCompras::lancarItemNota(TmovCompras* w) {
    lancarItem(w, true);
}

void PasseioCompras::lancarItemOrdem(TmovOrdensCompra* w) {
    lancarItem(w, false);
}

// A window left editing by a refusal is taken out of it as a person would: Cancelar, "Sim".
void PasseioCompras::encerrarEdicao() {
    for (TmovDocumento* w :
         {static_cast<TmovDocumento*>(m_notas.data()), static_cast<TmovDocumento*>(m_ordens.data()),
          static_cast<TmovDocumento*>(m_retornos.data()), static_cast<TmovDocumento*>(m_consultas.data()),
          static_cast<TmovDocumento*>(m_cotacoes.data()), static_cast<TmovDocumento*>(m_requisicoes.data())})
        if (w && w->EmEdicao()) {
            ativar(w);
            anotar(QStringLiteral("ficou em edição: Cancelar"));
            clicar(w, "btnCancelar");
        }
}

// The payment form is set to `BOLETO`, and the term is three instalments or cash on a 50/50 draw,
// written straight into the dataset fields. The tab is switched to `TabSheet3` because
// `btnLancarPagamentos` sits there, and the first tab is shown again afterwards.
void PasseioCompras::lancarParcelasNota(TmovCompras* w) {
    ds::Query& compra = drevo->tblCompras;
    const int prazo = chance(50) ? int(TRES_VEZES) : int(A_VISTA);
    anotar(QStringLiteral("prazo %1").arg(prazo));
    compra.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(BOLETO);
    compra.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(prazo);
    w->pcProdutos->setCurrentWidget(w->TabSheet3);
    clicar(w, "btnLancarPagamentos");
    w->pcProdutos->setCurrentIndex(0);
}

// Leaves the new invoice in edit with one to three items. The caller then confirms or cancels it.
// The document number comes from `m_documento`, which `andar` never resets, so numbers keep rising
// across walks on the same fixture. A header discount of 1 to 10 percent is typed on 20 of 100
// draws.
void PasseioCompras::novaNota(bool comParcelas) {
    TmovCompras* w = notas();
    clicar(w, "btnNovo");
    ds::Query& compra = drevo->tblCompras;
    const int fornecedor = chance(50) ? int(SILVA) : int(QUIMICA);
    const QString documento = QString::number(++m_documento);
    const QDateTime quando = data();
    anotar(QStringLiteral("fornecedor %1 doc %2 de %3")
               .arg(fornecedor)
               .arg(documento, quando.date().toString("dd/MM/yyyy")));
    compra.fieldByName("ID_FORNECEDOR").setAsInteger(fornecedor);
    compra.fieldByName("CD_DOCUMENTO").setAsString(documento);
    compra.fieldByName("DT_COMPRA").setAsDateTime(quando);
    for (int i = entre(1, 3); i > 0; --i)
        lancarItemNota(w);
    if (chance(20)) {
        const QString desconto = QString::number(entre(1, 10));
        anotar(QStringLiteral("desconto da nota %1 %").arg(desconto));
        digitar(w->edtPercentualDesconto, desconto, w->edtValorFrete);
    }
    if (comParcelas) lancarParcelasNota(w);
}

// The supplier is chosen by typing its name into `edtFornecedor` rather than by setting its id, so
// the window's own lookup fills the order. The payment fields are set directly, as in
// `lancarParcelasNota`.
void PasseioCompras::novaOrdem() {
    TmovOrdensCompra* w = ordens();
    clicar(w, "btnNovo");
    const bool silva = chance(50);
    anotar(silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"));
    escolher(w->edtFornecedor, silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"),
             w->wwDBLookupCombo1);
    ds::Query& o = drevo->tblOrdensCompra;
    o.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(BOLETO);
    o.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(chance(50) ? int(TRES_VEZES) : int(A_VISTA));
    for (int i = entre(1, 3); i > 0; --i)
        lancarItemOrdem(w);
}

// ---------------------------------------------------------------------------------------------
// the buyer's invoices

void PasseioCompras::notaNova() {
    // Instalments are raised on 60 of 100 new invoices before they are confirmed.
    novaNota(chance(60));
    clicar(notas(), "btnConfirmar");
}

void PasseioCompras::notaNovaCancelada() {
    novaNota(chance(50));
    clicar(notas(), "btnCancelar");
}

// Finds orders in state A or P that still have an item without an invoice. The new invoice takes
// the order's supplier. Pressing `RxSpeedButton2` opens the order-selection dialog, and the
// handler bills the chosen order only if the dialog's list includes it.
void PasseioCompras::notaFaturarOrdem() {
    const std::vector<int> abertas =
        ids(QStringLiteral("SELECT O.ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA O WHERE O.TP_SITUACAO IN ('A', "
                           "'P') AND EXISTS (SELECT 1 "
                           "FROM DVO_ORDENSCOMPRA_PRODUTOS I WHERE I.ID_ORDEMCOMPRA = O.ID_ORDEMCOMPRA AND "
                           "(I.ID_COMPRA IS NULL OR "
                           "I.ID_COMPRA = 0)) ORDER BY O.ID_ORDEMCOMPRA"));
    if (abertas.empty()) return anotar(QStringLiteral("nenhuma ordem aberta"));
    const int ordem = um(abertas);
    const int fornecedor =
        valor("SELECT ID_FORNECEDOR FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", ordem}}).toInt();
    TmovCompras* w = notas();
    clicar(w, "btnNovo");
    ds::Query& compra = drevo->tblCompras;
    const QString documento = QString::number(++m_documento);
    const QDateTime quando = data();
    anotar(QStringLiteral("ordem %1 doc %2 de %3")
               .arg(ordem)
               .arg(documento, quando.date().toString("dd/MM/yyyy")));
    compra.fieldByName("ID_FORNECEDOR").setAsInteger(fornecedor);
    compra.fieldByName("CD_DOCUMENTO").setAsString(documento);
    compra.fieldByName("DT_COMPRA").setAsDateTime(quando);
    bool faturou = false;
    {
        // The braces limit the handler to this one click, so dialogs opened afterwards, such as by
        // Confirmar, are not answered by it.
        AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
            faturou = drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", ordem);
            if (faturou) d->btnFaturarOrdem->click();
        });
        clicar(w, "RxSpeedButton2");
    }
    if (!faturou) anotar(QStringLiteral("ordem não listada"));
    if (chance(50)) lancarParcelasNota(w);
    clicar(w, "btnConfirmar");
}

// An edit chosen on a 0 to 4 draw. Draws 0 and 1 change a random item's quantity, 2 changes its
// price, 3 types a header discount of 0 to 10, and 4 adds an item. On an invoice without items,
// the quantity and price cases change nothing before Confirmar.
void PasseioCompras::notaModificar() {
    const std::vector<int> todas =
        ids(QStringLiteral("SELECT ID_COMPRA FROM DVO_COMPRAS ORDER BY ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int id = um(todas);
    anotar(QStringLiteral("nota %1").arg(id));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    clicar(w, "btnModificar");
    // `btnModificar` can be refused; then the window is not editing and the step ends without
    // further clicks.
    if (!w->EmEdicao()) return;
    ds::Query& itens = drevo->tblComprasProdutos;
    switch (entre(0, 4)) {
    case 0:
    case 1:
        if (!itens.isEmpty()) {
            itens.setRecNo(entre(1, itens.recordCount()));
            const QString q = quantidade();
            anotar(
                QStringLiteral("item %1 quantidade %2").arg(itens.fieldByName("ID_ITEM").asInteger()).arg(q));
            digitar(w->edtQuantidade, q, w->edtValorUnitario);
            clicar(w, "btnProdConfirmar");
        }
        break;
    case 2:
        if (!itens.isEmpty()) {
            itens.setRecNo(entre(1, itens.recordCount()));
            const QString p = preco();
            anotar(QStringLiteral("item %1 preço %2").arg(itens.fieldByName("ID_ITEM").asInteger()).arg(p));
            digitar(w->edtValorUnitario, p, w->edtDescontoItem);
            clicar(w, "btnProdConfirmar");
        }
        break;
    case 3: {
        const QString desconto = QString::number(entre(0, 10));
        anotar(QStringLiteral("desconto da nota %1 %").arg(desconto));
        digitar(w->edtPercentualDesconto, desconto, w->edtValorFrete);
        break;
    }
    default:
        lancarItemNota(w);
        break;
    }
    // Instalments are raised again on 30 of 100 edits, and only when none of the invoice's
    // instalments is settled.
    if (chance(30) && !temQuitada(id)) lancarParcelasNota(w);
    clicar(w, "btnConfirmar");
}

// True when any of the invoice's instalments (`TP_LANCAMENTO` 'SCP') has state 'B'.
bool PasseioCompras::temQuitada(int compra) {
    return !ids(QStringLiteral("SELECT ID_PAGAMENTO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                               "ID_LANCAMENTO = %1 AND TP_SITUACAO = 'B'")
                    .arg(compra))
                .empty();
}

// An invoice with a settled instalment changed, and its instalments raised again.
void PasseioCompras::notaParcelasQuitada() {
    // Only invoices that still exist are drawn, so a deleted invoice's leftover payables are not
    // picked.
    const std::vector<int> todas = ids(QStringLiteral(
        "SELECT DISTINCT ID_LANCAMENTO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND TP_SITUACAO = 'B' "
        "AND ID_LANCAMENTO IN (SELECT ID_COMPRA FROM DVO_COMPRAS) ORDER BY ID_LANCAMENTO"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota com parcela baixada"));
    const int id = um(todas);
    anotar(QStringLiteral("nota %1").arg(id));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    const QString desconto = QString::number(entre(0, 10));
    anotar(QStringLiteral("desconto da nota %1 %").arg(desconto));
    digitar(w->edtPercentualDesconto, desconto, w->edtValorFrete);
    lancarParcelasNota(w);
    clicar(w, "btnConfirmar");
}

// Changes only the invoice date, which may be a year ahead, and confirms. The cost and
// readjustment rules then judge the new date.
void PasseioCompras::notaDataCorrigida() {
    const std::vector<int> todas =
        ids(QStringLiteral("SELECT ID_COMPRA FROM DVO_COMPRAS ORDER BY ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int id = um(todas);
    const QDateTime quando = data();
    anotar(QStringLiteral("nota %1 para %2").arg(id).arg(quando.date().toString("dd/MM/yyyy")));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(quando);
    clicar(w, "btnConfirmar");
}

void PasseioCompras::notaApagar() {
    const std::vector<int> todas =
        ids(QStringLiteral("SELECT ID_COMPRA FROM DVO_COMPRAS ORDER BY ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int id = um(todas);
    anotar(QStringLiteral("nota %1").arg(id));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    clicar(notas(), "btnApagar");
}

// On an invoice with a settled instalment the instalments are not raised. The invoice is still
// confirmed unchanged.
void PasseioCompras::notaParcelas() {
    const std::vector<int> todas =
        ids(QStringLiteral("SELECT ID_COMPRA FROM DVO_COMPRAS ORDER BY ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int id = um(todas);
    anotar(QStringLiteral("nota %1").arg(id));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    if (temQuitada(id))
        anotar(QStringLiteral("com parcela baixada"));
    else
        lancarParcelasNota(w);
    clicar(w, "btnConfirmar");
}

void PasseioCompras::notaRateio() {
    ratear(false);
}

void PasseioCompras::notaRateioQuitada() {
    ratear(true);
}

// The `quitada` flag picks '=' or '<>' against 'B'. `COALESCE` makes an instalment with no state
// count as open. Only rows with `TP_PAGAMENTO` 'R' are drawn, and the invoice is found through the
// instalment's `ID_LANCAMENTO`.
void PasseioCompras::ratear(bool quitada) {
    const std::vector<int> parcelas =
        ids(QStringLiteral("SELECT ID_PAGAMENTO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                           "TP_PAGAMENTO = 'R' AND COALESCE(TP_SITUACAO, 'A') %1 'B' ORDER BY ID_PAGAMENTO")
                .arg(quitada ? "=" : "<>"));
    if (parcelas.empty()) return anotar(QStringLiteral("nenhuma parcela"));
    const int parcela = um(parcelas);
    const int id =
        valor("SELECT ID_LANCAMENTO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P", {{"P", parcela}}).toInt();
    anotar(QStringLiteral("nota %1 parcela %2").arg(id).arg(parcela));
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    w->pcProdutos->setCurrentWidget(w->TabSheet3);
    if (!drevo->tblComprasPagamentos.locate("ID_PAGAMENTO", parcela)) {
        anotar(QStringLiteral("parcela não listada"));
    } else {
        // The split uses one to three parts. The first part's value is drawn as 1 to 100 tenths;
        // for example, 37 gives "3,70".
        const int partes = entre(1, 3);
        const QString primeira = dinheiro(entre(1, 100) / 10.0);
        anotar(QStringLiteral("%1 partes, a primeira %2").arg(partes).arg(primeira));
        AoMostrar<TmovPagamentosCustos> rateio([&](TmovPagamentosCustos* d) {
            d->edtLancamentos->setText(QString::number(partes));
            d->btnCancelar->click();
            // Fills the first cost row with `LIMPEZA` and `MATERIAL`. It types the first part's
            // value only when there is more than one part.
            ds::Query& custos = kalvorin->tblPagamentosCustos;
            if (custos.isEmpty()) return;
            // Typed in the dialog's grid, whose refusals the program shows as it shows any; an
            // exception must never leave the dialog's own event loop.
            wdg::runGuarded([&] {
                custos.first();
                custos.edit();
                custos.fieldByName("ID_CENTROCUSTO").setAsInteger(LIMPEZA);
                custos.fieldByName("ID_CONTA_DESPESA").setAsInteger(MATERIAL);
                if (partes > 1) custos.fieldByName("VL_PAGAMENTO").setAsFloat(primeira.toDouble());
                custos.post();
            });
            // A refused `post` leaves the row editing, so it is cancelled here and the dialog can
            // close.
            if (custos.isEditing()) custos.cancel();
        });
        clicar(w, "SpeedButton5");
    }
    w->pcProdutos->setCurrentIndex(0);
    clicar(w, "btnConfirmar");
}

// Finance settles an instalment of the invoice being typed, and the buyer takes it back.
void PasseioCompras::notaNovaQuitadaCancelada() {
    // The invoice is still being typed when its first instalment is settled, and `baixar` records
    // that settlement in the step's before snapshot. The cancel that follows must then cope with a
    // settled instalment belonging to an unconfirmed invoice.
    novaNota(true);
    const std::vector<int> suas =
        ids(QStringLiteral("SELECT ID_PAGAMENTO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                           "ID_LANCAMENTO = %1 ORDER BY ID_PAGAMENTO")
                .arg(drevo->tblCompras.fieldByName("ID_COMPRA").asInteger()));
    if (!suas.empty()) {
        anotar(QStringLiteral("o financeiro baixa %1").arg(suas.front()));
        baixar(suas.front());
    }
    clicar(notas(), "btnCancelar");
}

// The import opens the invoice in edit. If it did not, the step ends. Instalments are raised on 60
// of 100 imports, and 20 of 100 are cancelled rather than confirmed.
void PasseioCompras::notaImportarNFe() {
    m_arquivoNFe = escolherNFe();
    TmovCompras* w = notas();
    acao(w, "ImportarNotadeCompra1")->trigger();
    if (!w->EmEdicao()) return;
    if (chance(60)) lancarParcelasNota(w);
    if (chance(20)) {
        anotar(QStringLiteral("Cancelar"));
        clicar(w, "btnCancelar");
    } else {
        clicar(w, "btnConfirmar");
    }
}

void PasseioCompras::notaVincularNFe() {
    vincularNFe(false);
}

void PasseioCompras::notaVincularNFeCancelada() {
    vincularNFe(true);
}

// Only invoices typed by hand, with an empty or null NFe key, can be linked. The file is drawn
// before the lookup, so it is drawn even when the invoice is not listed.
void PasseioCompras::vincularNFe(bool cancelar) {
    const std::vector<int> todas = ids(QStringLiteral("SELECT ID_COMPRA FROM DVO_COMPRAS WHERE CD_NFE_CHAVE "
                                                      "IS NULL OR CD_NFE_CHAVE = '' ORDER BY ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota digitada"));
    const int id = um(todas);
    anotar(QStringLiteral("nota %1").arg(id));
    m_arquivoNFe = escolherNFe();
    if (!naNota(id)) return anotar(QStringLiteral("não listada"));
    TmovCompras* w = notas();
    acao(w, "VincularNotadeCompra1")->trigger();
    if (w->EmEdicao()) clicar(w, cancelar ? "btnCancelar" : "btnConfirmar");
}

// ---------------------------------------------------------------------------------------------
// the buyer's orders

void PasseioCompras::ordemNova() {
    // The order's payments are raised on 30 of 100 new orders before they are confirmed.
    novaOrdem();
    if (chance(30)) {
        anotar(QStringLiteral("Lançar Pagamentos"));
        clicar(ordens(), "btnPagamento");
    }
    clicar(ordens(), "btnConfirmar");
}

void PasseioCompras::ordemNovaCancelada() {
    novaOrdem();
    clicar(ordens(), "btnCancelar");
}

namespace {
// Every order except those in state 'X'.
const QString kOrdensVivas = QStringLiteral(
    "SELECT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE TP_SITUACAO <> 'X' ORDER BY ID_ORDEMCOMPRA");
}

// One of the orders still alive, drawn and found in the orders window; false, with why, when none.
bool PasseioCompras::escolherOrdem() {
    const std::vector<int> todas = ids(kOrdensVivas);
    if (todas.empty()) {
        anotar(QStringLiteral("nenhuma ordem"));
        return false;
    }
    const int id = um(todas);
    anotar(QStringLiteral("ordem %1").arg(id));
    if (naOrdem(id)) return true;
    anotar(QStringLiteral("não listada"));
    return false;
}

// On 70 of 100 draws, when the order has items, a random item's quantity changes. Otherwise,
// including every empty order, a new item is added.
void PasseioCompras::ordemModificar() {
    if (!escolherOrdem()) return;
    TmovOrdensCompra* w = ordens();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    ds::Query& itens = drevo->tblOrdensCompraProdutos;
    if (chance(70) && !itens.isEmpty()) {
        itens.setRecNo(entre(1, itens.recordCount()));
        const QString q = quantidade();
        anotar(QStringLiteral("item %1 quantidade %2").arg(itens.fieldByName("ID_ITEM").asInteger()).arg(q));
        digitar(w->edtQuantidade, q, w->edtValorUnitario);
        clicar(w, "btnProdConfirmar");
    } else {
        lancarItemOrdem(w);
    }
    clicar(w, "btnConfirmar");
}

// The quantity change is typed and the item confirmed, then the whole order is cancelled. The
// rules then see whether the cancel really discards the item change.
void PasseioCompras::ordemModificarCancelar() {
    if (!escolherOrdem()) return;
    TmovOrdensCompra* w = ordens();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    ds::Query& itens = drevo->tblOrdensCompraProdutos;
    if (!itens.isEmpty()) {
        itens.setRecNo(entre(1, itens.recordCount()));
        const QString q = quantidade();
        anotar(QStringLiteral("item %1 quantidade %2").arg(itens.fieldByName("ID_ITEM").asInteger()).arg(q));
        digitar(w->edtQuantidade, q, w->edtValorUnitario);
        clicar(w, "btnProdConfirmar");
    }
    clicar(w, "btnCancelar");
}

void PasseioCompras::ordemApagar() {
    if (!escolherOrdem()) return;
    clicar(ordens(), "btnApagar");
}

void PasseioCompras::ordemPagamentos() {
    if (!escolherOrdem()) return;
    clicar(ordens(), "btnPagamento");
}

// Maps each product to its cost and the date part of its cost date, read outside any step
// transaction.
QMap<int, QPair<double, QDate>> PasseioCompras::custosAgora() {
    conn().autoCommit();
    fb::Statement s(conn());
    s.prepare("SELECT ID_PRODUTO, VL_CUSTO, DT_CUSTO FROM DVO_PRODUTOS");
    s.execute();
    QMap<int, QPair<double, QDate>> r;
    while (s.fetch())
        r.insert(s.value(0).toInt(), {s.value(1).toDouble(), s.value(2).toDateTime().date()});
    return r;
}

// The costs the update gives are noted: the cost rule takes them for the products' own while no
// newer invoice came.
void PasseioCompras::ordemAtualizarPrecos() {
    // The orders are listed first so the price update runs on the listed order. Any product whose
    // cost or cost date differs afterwards has its new cost noted, including a product whose cost
    // stayed the same but whose date moved.
    listarOrdens();
    const QMap<int, QPair<double, QDate>> antes = custosAgora();
    acao(ordens(), "AtualizarPreos1")->trigger();
    const QMap<int, QPair<double, QDate>> depois = custosAgora();
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (it.value() != antes.value(it.key())) m_custosDeOrdens[it.key()] << it.value().first;
}

void PasseioCompras::ordemExcluirNaoRecebidos() {
    if (!escolherOrdem()) return;
    acao(ordens(), "CancelarProdutosNOEntregues1")->trigger();
}

void PasseioCompras::ordemCancelarOrdem() {
    if (!escolherOrdem()) return;
    acao(ordens(), "Cancelada1")->trigger();
}

// Another workstation bills the order the buyer is still typing; the buyer then takes it back.
void PasseioCompras::ordemNovaFaturadaForaCancelada() {
    // If the new order has no items, the step ends with the window still in edit, and
    // `encerrarEdicao` in `andar` cancels it. Otherwise the other workstation bills the order
    // under its current id, and a false return (no pending rows found) leaves only the cancel.
    novaOrdem();
    TmovOrdensCompra* w = ordens();
    if (drevo->tblOrdensCompraProdutos.isEmpty()) return;
    const int id = drevo->tblOrdensCompra.fieldByName("ID_ORDEMCOMPRA").asInteger();
    if (faturarForaOrdem(id)) anotar(QStringLiteral("outra estação fatura a ordem %1").arg(id));
    clicar(w, "btnCancelar");
}

// ---------------------------------------------------------------------------------------------
// requisitions and quotations

void PasseioCompras::requisicaoNova() {
    // The item is typed through `DocumentosTest::lancarItem`, the base fixture's helper. This
    // class's own template takes a window and an IPI flag instead.
    if (!m_requisicoes) m_requisicoes = abrirRequisicoes();
    TmovRequisicoes* w = m_requisicoes;
    ativar(w);
    clicar(w, "btnNovo");
    for (int i = entre(1, 3); i > 0; --i) {
        const QString codigo = um(std::vector<QString>(kProdutos.cbegin(), kProdutos.cend()));
        const QString q = quantidade();
        anotar(QStringLiteral("item %1 %2").arg(codigo, q));
        DocumentosTest::lancarItem(w, codigo, q);
    }
    clicar(w, "btnConfirmar");
}

// A supplier's quotation of a waiting requisition, priced item by item; the buyer approves some.
void PasseioCompras::cotacaoDaRequisicao() {
    // Only requisitions in state 'A' with at least one item are drawn. Choosing the requisition
    // number in the window fills `tblCotacoesProdutos`. Each row is then given a price, and 60 of
    // 100 rows are marked approved.
    const std::vector<int> requisicoes = ids(QStringLiteral(
        "SELECT R.ID_REQUISICAO FROM DVO_REQUISICOES R WHERE R.TP_SITUACAO = 'A' AND EXISTS (SELECT 1 FROM "
        "DVO_REQUISICOES_PRODUTOS I WHERE I.ID_REQUISICAO = R.ID_REQUISICAO) ORDER BY R.ID_REQUISICAO"));
    if (requisicoes.empty()) return anotar(QStringLiteral("nenhuma requisição"));
    const int requisicao = um(requisicoes);
    const QString numero =
        valor("SELECT CD_REQUISICAO FROM DVO_REQUISICOES WHERE ID_REQUISICAO = :R", {{"R", requisicao}})
            .toString();
    const bool silva = chance(50);
    anotar(QStringLiteral("requisição %1 de %2").arg(numero, silva ? "FERRAGENS" : "QUÍMICA"));
    if (!m_cotacoes) m_cotacoes = abrir<TmovCotacoes>();
    TmovCotacoes* w = m_cotacoes;
    ativar(w);
    clicar(w, "btnNovo");
    escolher(w->lcbFornecedor, silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"),
             w->edtRequisicao);
    escolher(w->edtRequisicao, numero, w->wwDBLookupCombo1);
    ds::Query& itens = drevo->tblCotacoesProdutos;
    for (int i = 0; i < itens.recordCount(); ++i) {
        itens.setRecNo(i + 1);
        const QString p = preco();
        digitar(w->edtValorUnitario, p, w->edtItemDesconto);
        const bool aprovado = chance(60);
        anotar(QStringLiteral("%1 a %2%3")
                   .arg(itens.fieldByName("ID_PRODUTO").asString(), p,
                        aprovado ? QStringLiteral(" aprovado") : QString()));
        if (aprovado) itens.fieldByName("TP_APROVADO").setAsString("S");
        // Setting the approval flag can leave the row editing, so it is posted before the next row
        // is selected.
        if (itens.isEditing()) itens.post();
    }
    clicar(w, "btnConfirmar");
}

// Draws a quotation of supplier 1 or 2 that is not in state 'X' (null counts as 'A') and has an
// approved item. `condicao` is appended as an extra SQL clause. Any supplier id other than `SILVA`
// is named QUÍMICA.
std::optional<PasseioCompras::CotacaoAprovada>
PasseioCompras::escolherCotacaoAprovada(const QString& condicao) {
    const std::vector<int> cotacoes = ids(
        QStringLiteral(
            "SELECT C.ID_COTACAO FROM DVO_COTACOES C WHERE C.ID_FORNECEDOR IN (1, 2) AND "
            "COALESCE(C.TP_SITUACAO, "
            "'A') "
            "<> 'X' AND EXISTS (SELECT 1 FROM DVO_COTACOES_PRODUTOS I WHERE I.ID_COTACAO = C.ID_COTACAO AND "
            "I.TP_APROVADO = 'S') %1 ORDER BY C.ID_COTACAO")
            .arg(condicao));
    if (cotacoes.empty()) {
        anotar(QStringLiteral("nenhuma cotação aprovada"));
        return std::nullopt;
    }
    CotacaoAprovada c;
    c.id = um(cotacoes);
    c.numero = valor("SELECT CD_COTACAO FROM DVO_COTACOES WHERE ID_COTACAO = :C", {{"C", c.id}}).toString();
    const bool silva =
        valor("SELECT ID_FORNECEDOR FROM DVO_COTACOES WHERE ID_COTACAO = :C", {{"C", c.id}}).toInt() == SILVA;
    c.fornecedor = silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA");
    anotar(QStringLiteral("cotação %1").arg(c.numero));
    return c;
}

// An order copied from a quotation the buyer approved items of.
void PasseioCompras::ordemDe(const CotacaoAprovada& cotacao) {
    TmovOrdensCompra* w = ordens();
    clicar(w, "btnNovo");
    escolher(w->edtFornecedor, cotacao.fornecedor, w->wwDBLookupCombo1);
    escolher(w->edtCotacao, cotacao.numero, w->wwDBLookupCombo6);
    clicar(w, "btnConfirmar");
}

void PasseioCompras::ordemDaCotacao() {
    if (const auto cotacao = escolherCotacaoAprovada()) ordemDe(*cotacao);
}

// ---------------------------------------------------------------------------------------------
// the others

// As the finance module settles a payable: paid in full today.
void PasseioCompras::baixar(int pagamento) {
    // Sets the instalment's state to 'B', pays its full document value, and dates the payment
    // today.
    executar("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = VL_DOCUMENTO, DT_PAGAMENTO = :D "
             "WHERE ID_PAGAMENTO = :P",
             {{"D", QDateTime(QDate::currentDate(), QTime(0, 0))}, {"P", pagamento}});
    // Settled in the middle of a step, it must be there as settled at the step's end.
    if (m_antes)
        m_antes->quitadas.insert(pagamento, regras_compras::Retratar(conn()).quitadas.value(pagamento));
}

// Draws an open instalment of either launch type 'SCP' or 'SOC'; a null state counts as open.
void PasseioCompras::financeiroBaixa() {
    const std::vector<int> abertas = ids(
        QStringLiteral("SELECT ID_PAGAMENTO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO IN ('SCP', 'SOC') AND "
                       "(TP_SITUACAO IS NULL OR TP_SITUACAO NOT IN ('B', 'X')) ORDER BY ID_PAGAMENTO"));
    if (abertas.empty()) return anotar(QStringLiteral("nenhuma parcela aberta"));
    const int id = um(abertas);
    anotar(QStringLiteral("parcela %1").arg(id));
    baixar(id);
}

// Uses the same open-order query as `notaFaturarOrdem`, but the billing is written directly
// instead of through the window.
void PasseioCompras::estacaoFaturaOrdem() {
    const std::vector<int> abertas =
        ids(QStringLiteral("SELECT O.ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA O WHERE O.TP_SITUACAO IN ('A', "
                           "'P') AND EXISTS (SELECT 1 "
                           "FROM DVO_ORDENSCOMPRA_PRODUTOS I WHERE I.ID_ORDEMCOMPRA = O.ID_ORDEMCOMPRA AND "
                           "(I.ID_COMPRA IS NULL OR "
                           "I.ID_COMPRA = 0)) ORDER BY O.ID_ORDEMCOMPRA"));
    if (abertas.empty()) return anotar(QStringLiteral("nenhuma ordem aberta"));
    const int ordem = um(abertas);
    anotar(QStringLiteral("ordem %1").arg(ordem));
    faturarForaOrdem(ordem);
}

// What a second workstation's "Faturar Ordem" and Confirmar write, in one transaction of its
// own connection: an invoice of the order's pending items confirmed now, the items received, the
// order's delivery state and the products' costs.
bool PasseioCompras::faturarForaOrdem(int ordem) {
    fb::Connection& c = conn();
    c.autoCommit();
    fb::Transaction t(c, kSemEspera);
    const QVariant fornecedor = fb::selectValue(
        c, "SELECT ID_FORNECEDOR FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", ordem}}, &t);
    const int compra = ++m_idFora;
    const QDateTime quando = dia(entre(1, 28));
    fb::execute(
        c,
        "INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR, DT_COMPRA, DT_LANCAMENTO, "
        "TP_SITUACAO, ID_ESTOQUE, ID_ORDEMCOMPRA, PR_DESCONTO, VL_DESCONTO, DT_CONFIRMACAO) VALUES (:I, :D, "
        ":F, :DT, :DT, 'A', 1, :O, 0, 0, CURRENT_TIMESTAMP)",
        {{"I", compra},
         {"D", QStringLiteral("E%1").arg(compra)},
         {"F", fornecedor},
         {"DT", quando},
         {"O", ordem}},
        &t);
    fb::Statement s(c, &t);
    s.prepare("SELECT ID_ITEM, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, PR_DESCONTO, PR_IPI FROM "
              "DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O AND (ID_COMPRA IS NULL OR ID_COMPRA = 0) "
              "ORDER BY ID_ITEM");
    s.setParam("O", ordem);
    s.execute();
    std::vector<std::vector<QVariant>> pendentes;
    while (s.fetch())
        pendentes.push_back(s.row());
    // The cursor is closed before the same transaction runs the inserts and updates below.
    s.closeCursor();
    // No pending item means nothing to bill. The transaction is rolled back and the counter taken
    // back, so the invoice id is reused next time.
    if (pendentes.empty()) {
        t.rollback();
        --m_idFora;
        return false;
    }
    std::vector<compras::ItemNota> itens;
    for (const std::vector<QVariant>& p : pendentes) {
        const Currency total =
            compras::TotalItem(p[3].toDouble(), Currency(p[4].toDouble()), p[5].toDouble());
        fb::execute(
            c,
            "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
            "VL_UNITARIO, PR_DESCONTO, PR_IPI, VL_TOTAL, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) VALUES (:I, "
            ":C, :P, :U, :Q, :V, :D, :IPI, :T, :O, :OI)",
            {{"I", ++m_idFora},
             {"C", compra},
             {"P", p[1]},
             {"U", p[2]},
             {"Q", p[3]},
             {"V", p[4]},
             {"D", p[5]},
             {"IPI", p[6]},
             {"T", total.toDouble()},
             {"O", ordem},
             {"OI", p[0]}},
            &t);
        fb::execute(c, "UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = :C WHERE ID_ITEM = :I",
                    {{"C", compra}, {"I", p[0]}}, &t);
        // The fields follow the order `estacaoConfirmaNota` fills from quantity, total, weight,
        // ICMS and IPI. Weight and ICMS are zero here.
        itens.push_back({p[3].toDouble(), total, 0, 0, p[6].toDouble()});
    }
    // The header is empty, so no freight, insurance or discount enters these totals.
    const compras::TotaisNota totais = compras::TotalizarNota(itens, {}, compras::DescontoInformado::Valor);
    fb::execute(
        c,
        "UPDATE DVO_COMPRAS SET VL_SUBTOTAL = :S, VL_IPI = :IPI, VL_BASE_CALCULO = :B, VL_ICMS = :ICMS, "
        "VL_TOTAL = :T WHERE ID_COMPRA = :C",
        {{"S", totais.subtotal.toDouble()},
         {"IPI", totais.ipi.toDouble()},
         {"B", totais.baseCalculo.toDouble()},
         {"ICMS", totais.icms.toDouble()},
         {"T", totais.total.toDouble()},
         {"C", compra}},
        &t);
    // The order's state comes from `ordem_compra::SituacaoEntrega`, given all item rows and those
    // now linked to an invoice; for example, 3 items with 2 linked.
    const int todos =
        fb::selectValue(c, "SELECT COUNT(*) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O",
                        {{"O", ordem}}, &t)
            .toInt();
    const int entregues =
        fb::selectValue(c,
                        "SELECT COUNT(*) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O "
                        "AND ID_COMPRA IS NOT NULL AND ID_COMPRA <> 0",
                        {{"O", ordem}}, &t)
            .toInt();
    fb::execute(c, "UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = :S WHERE ID_ORDEMCOMPRA = :O",
                {{"S", ordem_compra::SituacaoEntrega(todos, entregues)}, {"O", ordem}}, &t);
    // The commit must come before `custosForaDaNota`. Its read-committed transaction compares
    // confirmation times, so it needs to see this invoice and its `DT_CONFIRMACAO`.
    t.commit();
    custosForaDaNota(compra);
    anotar(QStringLiteral("nota %1 de %2").arg(compra).arg(quando.date().toString("dd/MM/yyyy")));
    return true;
}

// The costs a confirmed invoice gives its products, written as Confirmar writes them: a product
// bought on a later day, or on the same day by an invoice first confirmed later, keeps its cost.
void PasseioCompras::custosForaDaNota(int compra) {
    // Column 16 counts other confirmed invoices of the same product that are dated later, or dated
    // the same day and confirmed later. Columns 12, 14 and 17 are the product's last purchase
    // date, this invoice's date and the product's cost date. The rounding mode is read once for
    // every line.
    fb::Connection& c = conn();
    c.autoCommit();
    fb::Transaction t(c, kSemEspera);
    fb::Statement s(c, &t);
    s.prepare(
        "SELECT I.ID_PRODUTO, I.NR_QUANTIDADE, I.VL_UNITARIO, I.PR_DESCONTO, I.PR_IPI, I.TX_UNIDADE, "
        "I.VL_OUTROS, P.NR_FATOR_COMPRA, P.TP_FATOR_COMPRA, P.TX_UNIDADE_COMPRA, P.NR_QUANTIDADE_EMBALAGEM, "
        "P.TX_UNIDADE_EMBALAGEM, P.DT_COMPRA, P.PR_MARGEM_A, N.DT_COMPRA, N.PR_DESCONTO, (SELECT COUNT(*) "
        "FROM DVO_COMPRAS_PRODUTOS I2 JOIN DVO_COMPRAS N2 ON N2.ID_COMPRA = I2.ID_COMPRA WHERE I2.ID_PRODUTO "
        "= "
        "I.ID_PRODUTO AND N2.ID_COMPRA <> N.ID_COMPRA AND N2.DT_CONFIRMACAO IS NOT NULL AND (N2.DT_COMPRA > "
        "N.DT_COMPRA OR (N2.DT_COMPRA = N.DT_COMPRA AND N2.DT_CONFIRMACAO > N.DT_CONFIRMACAO))), P.DT_CUSTO "
        "FROM "
        "DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO JOIN DVO_COMPRAS N ON "
        "N.ID_COMPRA = I.ID_COMPRA WHERE I.ID_COMPRA = :C ORDER BY I.ID_ITEM");
    s.setParam("C", compra);
    s.execute();
    std::vector<std::vector<QVariant>> linhas;
    while (s.fetch())
        linhas.push_back(s.row());
    s.closeCursor();
    const QString modo =
        fb::selectValue(c, "SELECT TP_ARREDONDAMENTO FROM DVO_CONFIGURACAO", {}, &t).toString();
    for (const std::vector<QVariant>& l : linhas) {
        // A later invoice, or one of the same day confirmed later for the first time, gives the cost.
        if (l[16].toInt() > 0) continue;
        const QDate ultima = l[12].toDateTime().date(), desta = l[14].toDateTime().date();
        // A newer order's price update keeps the cost; the purchase date is this invoice's.
        const QDate custoDe = l[17].toDateTime().date();
        // A cost dated after this invoice, and after the last purchase if there was one, only has
        // its purchase date moved to this invoice's date. For example, with cost day 10, invoice
        // day 5 and last purchase day 8, the cost stays and `DT_COMPRA` becomes day 5.
        if (custoDe.isValid() && custoDe > desta && (!ultima.isValid() || custoDe > ultima)) {
            fb::execute(c, "UPDATE DVO_PRODUTOS SET DT_COMPRA = :D WHERE ID_PRODUTO = :P",
                        {{"D", l[14]}, {"P", l[0]}}, &t);
            continue;
        }
        compras::ItemCusto item;
        item.quantidade = l[1].toDouble();
        item.unitario = Currency(l[2].toDouble());
        item.desconto = l[3].toDouble();
        item.ipi = l[4].toDouble();
        item.unidade = l[5].toString();
        item.outros = Currency(l[6].toDouble());
        compras::ProdutoCusto produto;
        produto.fatorCompra = l[7].toDouble();
        produto.tipoFator = l[8].toString();
        produto.unidadeCompra = l[9].toString();
        produto.quantidadeEmbalagem = l[10].toDouble();
        produto.unidadeEmbalagem = l[11].toString();
        // The invoice's header discount (column 15) is passed along with the item and product
        // data.
        const Currency custo = compras::CustoCompra(item, produto, l[15].toDouble());
        // The purchase date and cost date both take the invoice date. Sale price A comes from the
        // new cost, the margin in column 13 and the rounding mode.
        fb::execute(
            c,
            "UPDATE DVO_PRODUTOS SET VL_CUSTO = :V, DT_COMPRA = :D, DT_CUSTO = :D, VL_VENDA_A = :A WHERE "
            "ID_PRODUTO = :P",
            {{"V", custo.toDouble()},
             {"D", l[14]},
             {"A", drevo::precoVenda(custo.toDouble(), l[13].toDouble(), modo).toDouble()},
             {"P", l[0]}},
            &t);
    }
    t.commit();
}

// A second workstation changes an item's quantity of an invoice and confirms it: the item, the
// header and the last open instalment (with its apportionment) follow, and so do the costs.
void PasseioCompras::estacaoConfirmaNota() {
    // Only invoices typed by hand that have items are drawn, so the item list below is never empty
    // when `um` draws from it.
    const std::vector<int> todas = ids(QStringLiteral(
        "SELECT N.ID_COMPRA FROM DVO_COMPRAS N WHERE EXISTS (SELECT 1 FROM DVO_COMPRAS_PRODUTOS I WHERE "
        "I.ID_COMPRA = N.ID_COMPRA) AND (N.CD_NFE_CHAVE IS NULL OR N.CD_NFE_CHAVE = '') ORDER BY "
        "N.ID_COMPRA"));
    if (todas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int compra = um(todas);
    const std::vector<int> itensDela =
        ids(QStringLiteral("SELECT ID_ITEM FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = %1 ORDER BY ID_ITEM")
                .arg(compra));
    const int item = um(itensDela);
    const int q = entre(1, 20);
    anotar(QStringLiteral("nota %1 item %2 quantidade %3").arg(compra).arg(item).arg(q));
    fb::Connection& c = conn();
    c.autoCommit();
    fb::Transaction t(c, kSemEspera);
    // An open instalment must take the difference; an invoice without one is left as it is.
    const std::vector<int> abertas = [&] {
        fb::Statement s(c, &t);
        s.prepare("SELECT ID_PAGAMENTO, TP_SITUACAO FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                  "ID_LANCAMENTO = :C ORDER BY DT_VENCIMENTO, ID_PAGAMENTO");
        s.setParam("C", compra);
        s.execute();
        std::vector<int> r;
        bool todasAbertas = true;
        while (s.fetch()) {
            if (s.value(1).toString() == QLatin1String("B"))
                todasAbertas = false;
            else
                r.push_back(s.value(0).toInt());
        }
        if (!todasAbertas) r.clear();
        return r;
    }();
    const bool temParcelas =
        fb::selectValue(
            c, "SELECT COUNT(*) FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND ID_LANCAMENTO = :C",
            {{"C", compra}}, &t)
            .toInt() > 0;
    // A settled instalment refuses the change. The rollback leaves the item, the totals and the
    // costs untouched.
    if (temParcelas && abertas.empty()) {
        t.rollback();
        return anotar(QStringLiteral("recusada: parcela baixada"));
    }
    fb::execute(c, "UPDATE DVO_COMPRAS_PRODUTOS SET NR_QUANTIDADE = :Q WHERE ID_ITEM = :I",
                {{"Q", q}, {"I", item}}, &t);
    // The item's total by the program's own arithmetic.
    {
        fb::Statement s(c, &t);
        s.prepare(
            "SELECT NR_QUANTIDADE, VL_UNITARIO, PR_DESCONTO FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = :I");
        s.setParam("I", item);
        s.execute();
        // The item was chosen from this invoice's rows, so `fetch` finds it. Its new total uses
        // the stored unit price and discount with the new quantity.
        s.fetch();
        const Currency total =
            compras::TotalItem(s.value(0).toDouble(), Currency(s.value(1).toDouble()), s.value(2).toDouble());
        s.closeCursor();
        fb::execute(c, "UPDATE DVO_COMPRAS_PRODUTOS SET VL_TOTAL = :T WHERE ID_ITEM = :I",
                    {{"T", total.toDouble()}, {"I", item}}, &t);
    }
    std::vector<compras::ItemNota> itens;
    {
        fb::Statement s(c, &t);
        s.prepare("SELECT NR_QUANTIDADE, VL_TOTAL, NR_PESO, PR_ICMS, PR_IPI FROM DVO_COMPRAS_PRODUTOS WHERE "
                  "ID_COMPRA = :C ORDER BY ID_ITEM");
        s.setParam("C", compra);
        s.execute();
        while (s.fetch())
            itens.push_back({s.value(0).toDouble(), Currency(s.value(1).toDouble()), s.value(2).toDouble(),
                             s.value(3).toDouble(), s.value(4).toDouble()});
    }
    // `totalAntes` keeps the stored total from before this change, which gives the amount the
    // instalments must move by.
    compras::CabecalhoNota cabecalho;
    Currency totalAntes;
    {
        fb::Statement s(c, &t);
        s.prepare(
            "SELECT TP_RATEIO, TP_IPI, TP_FRETE, VL_FRETE, VL_SEGURO, PR_DESCONTO, VL_DESCONTO, VL_OUTROS, "
            "VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = :C");
        s.setParam("C", compra);
        s.execute();
        s.fetch();
        cabecalho.rateio = s.value(0).toString().trimmed();
        cabecalho.baseIpi = s.value(1).toString().trimmed();
        cabecalho.frete = s.value(2).toString().trimmed();
        cabecalho.valorFrete = Currency(s.value(3).toDouble());
        cabecalho.valorSeguro = Currency(s.value(4).toDouble());
        cabecalho.percentualDesconto = s.value(5).toDouble();
        cabecalho.valorDesconto = Currency(s.value(6).toDouble());
        cabecalho.outros = Currency(s.value(7).toDouble());
        totalAntes = Currency(s.value(8).toDouble());
    }
    // A typed percentage keeps its share of the new subtotal.
    const compras::TotaisNota totais =
        compras::TotalizarNota(itens, cabecalho, compras::DescontoInformado::Percentual);
    // The `COALESCE` keeps the first confirmation time, which is what the later-confirmed
    // comparison in `custosForaDaNota` orders same-day invoices by.
    fb::execute(
        c,
        "UPDATE DVO_COMPRAS SET VL_SUBTOTAL = :S, VL_IPI = :IPI, VL_BASE_CALCULO = :B, VL_ICMS = :ICMS, "
        "VL_DESCONTO = :D, VL_TOTAL = :T, DT_CONFIRMACAO = COALESCE(DT_CONFIRMACAO, CURRENT_TIMESTAMP) "
        "WHERE ID_COMPRA = :C",
        {{"S", totais.subtotal.toDouble()},
         {"IPI", totais.ipi.toDouble()},
         {"B", totais.baseCalculo.toDouble()},
         {"ICMS", totais.icms.toDouble()},
         {"D", totais.valorDesconto.toDouble()},
         {"T", totais.total.toDouble()},
         {"C", compra}},
        &t);
    // The instalments add up to the total in cents, as the invoice window keeps them.
    const Currency diferenca = ArredondarValor(totais.total) - ArredondarValor(totalAntes);
    if (!abertas.empty() && !diferenca.isZero()) {
        // The last open instalment in due-date order takes the whole difference.
        const int ultima = abertas.back();
        // An instalment, or its apportionment, is never taken below zero: that workstation's buyer
        // would raise the instalments again.
        const double parcela =
            fb::selectValue(c, "SELECT VL_DOCUMENTO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P",
                            {{"P", ultima}}, &t)
                .toDouble();
        const QVariant parte = fb::selectValue(
            c,
            "SELECT VL_PAGAMENTO FROM KLV_PAGAMENTOS_CUSTOS WHERE ID_CUSTO = (SELECT MAX(ID_CUSTO) FROM "
            "KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = :P)",
            {{"P", ultima}}, &t);
        // The instalment may not end at zero or below, while its last apportionment may end at
        // exactly zero. For example, an instalment of 30 with a difference of -30 is refused, but
        // an apportionment of 5 with -5 passes.
        if (Currency(parcela) + diferenca <= Currency() ||
            (!parte.isNull() && Currency(parte.toDouble()) + diferenca < Currency())) {
            t.rollback();
            return anotar(QStringLiteral("recusada: a parcela %1 não cobre a diferença").arg(ultima));
        }
        // The instalment and its highest-numbered apportionment move by the same amount. An
        // instalment with no apportionment row has only its own value changed.
        fb::execute(c, "UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = VL_DOCUMENTO + :D WHERE ID_PAGAMENTO = :P",
                    {{"D", diferenca.toDouble()}, {"P", ultima}}, &t);
        fb::execute(
            c,
            "UPDATE KLV_PAGAMENTOS_CUSTOS SET VL_PAGAMENTO = VL_PAGAMENTO + :D WHERE ID_CUSTO = (SELECT "
            "MAX(ID_CUSTO) FROM KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = :P)",
            {{"D", diferenca.toDouble()}, {"P", ultima}}, &t);
    }
    // The commit comes before the costs are written, for the same reason as in `faturarForaOrdem`:
    // that transaction must see the confirmation time set here.
    t.commit();
    custosForaDaNota(compra);
}

} // namespace passeio_compras
