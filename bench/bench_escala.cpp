// Five years of a busy company (BaseGrande.h): what a buyer does daily must not wait on the size of
// the whole database. Each measure runs at 1,000 and at 100,000 products (50,000 suppliers,
// 20,000 orders, a million stock-movement rows in both); the figures to read are the ratios.
//   windows:  time to make and show each window; rss_MB is the process once it is shown
//   search:   a key, the beginning of a text, a bookmark, on a list read whole
//   loop:     the product list moved in code row by row, its detail lists open
#include "BaseGrande.h"
#include "BenchJanelas.h"
#include "core/umstMaster.h"
#include "data/ModulosDados.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmGromb.h"
#include "data/udtmKalvorin.h"
#include "data/udtmLintaro.h"
#include "data/udtmSistema.h"
#include "data/udtmUlvan.h"
#include "data/udtmZorvane.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "masterdata/produtos/ufrmReajustePrecoCompra.h"
#include "platform/os/UserSettings.h"
#include "platform/widgets/LookupBox.h"
#include "reports/urelComprasProdutos.h"
#include "reports/urelOrdensCompra.h"
#include "reports/urelProdutos.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/ordens/umovOrdensCompraDados.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using bench::fecharTudo;
using bench::memoriaMb;

// The two product counts that every size-dependent measure runs at; a measure's figures at the two
// sizes, set side by side, show how its cost grows with the database.
constexpr int kPequena = 1000;
constexpr int kGrande = 100000;

// The program as it stands after start-up, on a fresh copy of the generated database.
struct Ambiente : ModulosDados {
    // The generated database for this product count is copied into pasta, and the data modules are
    // started on a program folder built from that copy and from registro. Members are initialised
    // before the body runs, so both folders exist by then.
    explicit Ambiente(int produtos) : produtos(produtos) {
        bench::Tamanho t;
        t.produtos = produtos;
        const QString banco = bench::copiaBaseGrande(pasta, t);
        criar(bench::pastaDoPrograma(pasta, banco, registro));
    }
    // Releases the data modules in the body, which runs before the member destructors remove pasta
    // and registro, then sets the settings root folder back to empty.
    ~Ambiente() {
        liberar();
        os::UserSettings::setRootFolder({});
    }
    // The sistema module's database: every query and raw connection in these measures goes through
    // it.
    ds::Database& banco() { return sistema->IBODatabase; }

    // Product count this environment was built for; BM_AtualizarPrecos uses it as the bound for
    // product ids and BM_ReajustePrecoCompra as its items per iteration.
    int produtos;
    QTemporaryDir pasta, registro;
};

// The one environment behind every measure; benchmarks reach it only through ambiente(), by size.
std::unique_ptr<Ambiente> g_ambiente;

Ambiente& ambiente(int produtos) {
    return bench::doTamanho(g_ambiente, produtos);
}

// ---------------------------------------------------------------------------------------------
// windows

template <class T> void BM_AbrirJanela(benchmark::State& state) {
    // Called for its effect alone, so the environment of this size is ready before timing starts;
    // the returned reference is not kept.
    ambiente(static_cast<int>(state.range(0)));
    double memoria = 0;
    // Each iteration times creating, sizing and showing the window plus one pass of the event
    // loop; the memory reading, the closing and the deleting run with the timer paused.
    for (auto _ : state) {
        QPointer<T> w = TJanela::Nova<T>(nullptr);
        w->resize(1100, 720);
        w->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Keeps the highest reading over all iterations, so rss_MB is the peak seen while a window
        // is shown.
        memoria = std::max(memoria, memoriaMb());
        fecharTudo();
        // A QPointer turns null once its object is destroyed, so delete runs only if closing left
        // the window alive.
        if (w) delete w.data();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = memoria;
}

// ---------------------------------------------------------------------------------------------
// searching a list read whole

struct Lista {
    std::unique_ptr<ds::Query> q;
    std::vector<int> chaves;
    QStringList inicios;
};

Lista lista(int produtos) {
    Ambiente& a = ambiente(produtos);
    Lista l;
    l.q = std::make_unique<ds::Query>(a.banco(), "lista");
    l.q->setSQL("SELECT ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO FROM DVO_PRODUTOS ORDER BY TX_DESCRICAO");
    l.q->open();
    // Every row is read here, before any timing, so the timed searches run on a list already read
    // whole.
    l.q->fetchAll();
    // Fixed seed, so the targets are the same sequence from run to run at a given size.
    std::mt19937 gerador(42);
    std::uniform_int_distribution<int> qual(1, produtos);
    for (int i = 0; i < 4096; ++i) {
        const int id = qual(gerador);
        l.chaves.push_back(id);
        // Zero-padded to six digits: id 42 gives "produto de linha 000042", the beginning
        // BM_BuscaIncremental searches the description column for.
        l.inicios << QStringLiteral("produto de linha %1").arg(id, 6, 10, QLatin1Char('0'));
    }
    return l;
}

void BM_LocalizarChave(benchmark::State& state) {
    // The list is built before the loop, so its reading is not timed; each iteration is one
    // locate, cycling through the 4096 keys with i modulo their count.
    Lista l = lista(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.q->locate("ID_PRODUTO", l.chaves[i++ % l.chaves.size()]));
}

void BM_BuscaIncremental(benchmark::State& state) {
    // The same cycle as BM_LocalizarChave, but over the description beginnings, with the locate
    // options given below.
    Lista l = lista(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.q->locate("TX_DESCRICAO", l.inicios[static_cast<qsizetype>(i++ % 4096)],
                                             ds::LocateOptions{true, true}));
}

void BM_Marcador(benchmark::State& state) {
    Lista l = lista(static_cast<int>(state.range(0)));
    std::vector<ds::Bookmark> marcas;
    // One locate per stored id before timing, keeping the bookmark of the row found; the loop then
    // times only jumps to those bookmarks.
    for (int id : l.chaves) {
        l.q->locate("ID_PRODUTO", id);
        marcas.push_back(l.q->bookmark());
    }
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.q->gotoBookmark(marcas[i++ % marcas.size()]));
}

// ---------------------------------------------------------------------------------------------
// the shared product list moved in code

void BM_LacoProdutos(benchmark::State& state) {
    // Always the large database; here the argument is how many rows to walk, not the size.
    Ambiente& a = ambiente(kGrande);
    TdtmDrevo& d = *a.drevo;
    // Opens the product list and its detail lists, leaving any already active as they are, so the
    // walk moves with them open.
    for (ds::Query* q :
         {&d.tblProdutos, &d.tblProdutosEstoques, &d.tblProdutosFornecedores, &d.tblProdutosFotos,
          &d.tblProdutosLotes, &d.tblProdutosSeries, &d.tblProdutosComponentes, &d.tblProdutosPrecos,
          &d.tblProdutosFormatos, &d.tblProdutosAplicacoes, &d.tblProdutosEan})
        if (!q->active()) q->open();
    const int linhas = static_cast<int>(state.range(0));
    // The field is looked up by name once, outside the loop, so the walk reads it without a name
    // lookup per row.
    ds::Field& custo = d.tblProdutos.fieldByName("VL_CUSTO");
    for (auto _ : state) {
        double soma = 0;
        d.tblProdutos.first();
        // Stops after linhas rows or at the end of the list, whichever comes first.
        for (int i = 0; i < linhas && !d.tblProdutos.eof(); ++i, d.tblProdutos.next())
            soma += custo.asFloat();
        benchmark::DoNotOptimize(soma);
    }
    // Counts linhas rows per iteration even if the list ended sooner.
    state.SetItemsProcessed(state.iterations() * linhas);
}

// ---------------------------------------------------------------------------------------------
// the price map of a requisition quoted by six suppliers

constexpr int kCotacoes = 6;

// Requisition "9<itens>" with `itens` products, quoted whole by six suppliers.
void requisicaoCotada(Ambiente& a, int itens) {
    fb::Connection& c = a.banco().connection();
    // The id follows from the item count: 300 items give requisition 900300 with code '9300', the
    // text BM_MapaPrecos types.
    const int r = 900000 + itens;
    fb::Transaction tr(c);
    c.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K INTEGER = 1; BEGIN\n"
            "INSERT INTO DVO_REQUISICOES (ID_REQUISICAO, CD_REQUISICAO, DT_REQUISICAO, TP_SITUACAO, "
            "ID_ESTOQUE) "
            "VALUES (%1, '9%2', CAST('2026-06-01' AS DATE), 'A', 1);\n"
            "WHILE (I <= %2) DO BEGIN\n"
            "  INSERT INTO DVO_REQUISICOES_PRODUTOS (ID_ITEM, ID_REQUISICAO, ID_PRODUTO, TX_UNIDADE, "
            "NR_QUANTIDADE) VALUES (300000000 + %2 * 10000 + :I, %1, :I * 7, 'UN', 10);\n"
            "  I = I + 1; END\n"
            "WHILE (K <= %3) DO BEGIN\n"
            "  INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, DT_COTACAO, TP_SITUACAO, "
            "ID_FORNECEDOR, VL_SUBTOTAL, VL_TOTAL) VALUES (%1 * 10 + :K, '%1' || :K, %1, CAST('2026-06-01' "
            "AS DATE), 'A', "
            ":K, "
            "1000, 1000);\n"
            "  I = 1;\n"
            "  WHILE (I <= %2) DO BEGIN\n"
            "    INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, "
            "NR_QUANTIDADE, "
            "VL_UNITARIO, VL_TOTAL, TP_APROVADO) VALUES (100000000 + %2 * 10000 + :K * 4000 + :I, %1 * 10 + "
            ":K, :I * 7, "
            "'UN', 10, 1 + MOD(:I * :K, 17), 10 * (1 + MOD(:I * :K, 17)), IIF(:K = 1, 'S', 'N'));\n"
            "    I = I + 1; END\n"
            "  K = K + 1; END\n"
            "END")
            .arg(r)
            .arg(itens)
            .arg(kCotacoes),
        &tr);
    tr.commit();
}

void BM_MapaPrecos(benchmark::State& state) {
    const int itens = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(kGrande);
    // The requisition is written once, before timing; each iteration then only types its code and
    // builds the map.
    requisicaoCotada(a, itens);
    a.banco().commitAndRefresh();
    QPointer<TmovMapaPrecos> w = TJanela::Nova<TmovMapaPrecos>(nullptr);
    w->resize(1280, 760);
    w->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Selecting first makes the typed code replace the previous one instead of being appended
        // to it.
        w->edtRequisicao->lineEdit()->selectAll();
        QTest::keyClicks(w->edtRequisicao->lineEdit(), QStringLiteral("9%1").arg(itens));
        // Focus leaves the lookup box for the button before the click, as it would when a user
        // moves there.
        w->btnMapaPrecos->setFocus();
        w->btnMapaPrecos->click();
        QCoreApplication::processEvents();
        // The map must hold one row per requisition item; otherwise the run is reported as an
        // error rather than a time.
        if (w->tblMapaPrecos.recordCount() != itens) state.SkipWithError("o mapa não tem os itens");
    }
    // Prices quoted: six suppliers times the items, 1,800 at 300 items.
    state.counters["itens"] = kCotacoes * itens;
    fecharTudo();
    if (w) delete w.data();
}

// ---------------------------------------------------------------------------------------------
// prices written from an order, and the readjustment of every purchase price

void BM_AtualizarPrecos(benchmark::State& state) {
    // range(0) is the database size, range(1) the number of order lines.
    const int itens = static_cast<int>(state.range(1));
    Ambiente& a = ambiente(static_cast<int>(state.range(0)));
    // 500 lines give order 990500, so the 500 and 100 cases at kGrande write different orders into
    // the same environment.
    const int ordem = 990000 + itens;
    {
        fb::Connection& c = a.banco().connection();
        fb::Transaction tr(c);
        c.executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                "INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, DT_ORDEMCOMPRA, "
                "TP_SITUACAO, ID_ESTOQUE, ID_FORNECEDOR) VALUES (%1, '%1', CAST('2026-06-01' AS DATE), 'A', "
                "1, 1);\n"
                "WHILE (I <= %2) DO BEGIN\n"
                "  INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL) VALUES (%1 * 1000 + :I, %1, "
                "MOD(:I * 389, %3) + 1, 'UN', 1, 5 + MOD(:I, 50), 5 + MOD(:I, 50));\n"
                "  I = I + 1; END\n"
                "END")
                .arg(ordem)
                .arg(itens)
                .arg(a.produtos),
            &tr);
        tr.commit();
    }
    TdtmDrevo& d = *a.drevo;
    // As the order window leaves them: the product list open, the order listed.
    if (!d.tblProdutos.active()) d.tblProdutos.open();
    // Closed, given SQL restricted to just this order, then reopened.
    d.tblOrdensCompra.close();
    d.tblOrdensCompra.setSQL(
        QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(ordem));
    d.tblOrdensCompra.open();
    for (auto _ : state)
        ordem_compra::AtualizarPrecos();
    // Items processed are the order lines per iteration.
    state.SetItemsProcessed(state.iterations() * itens);
    state.counters["rss_MB"] = memoriaMb();
}

void BM_ReajustePrecoCompra(benchmark::State& state) {
    Ambiente& a = ambiente(static_cast<int>(state.range(0)));
    TdtmDrevo& d = *a.drevo;
    if (!d.tblProdutos.active()) d.tblProdutos.open();
    for (auto _ : state) {
        // Each iteration times opening the readjustment window, typing 1 in the percentage and
        // confirming.
        QPointer<TfrmReajustePrecoCompra> frm = TJanela::Nova<TfrmReajustePrecoCompra>(nullptr);
        frm->show();
        QCoreApplication::processEvents();
        frm->edtPercentual->setText(QStringLiteral("1"));
        frm->btnConfirmar->click();
        state.PauseTiming();
        fecharTudo();
        if (frm) delete frm.data();
        state.ResumeTiming();
    }
    // Items processed are every product of the environment per iteration.
    state.SetItemsProcessed(state.iterations() * a.produtos);
    state.counters["rss_MB"] = memoriaMb();
}

} // namespace

// Expands after each "->" below, running a window at both sizes with times in milliseconds.
#define TAMANHOS Arg(kPequena)->Arg(kGrande)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AbrirJanela<TcadProdutos>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TmovOrdensCompra>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TcadFornecedores>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TmovMapaPrecos>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TrelProdutos>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TrelOrdensCompra>)->TAMANHOS->Iterations(3);
BENCHMARK(BM_AbrirJanela<TrelComprasProdutos>)->TAMANHOS->Iterations(3);
#undef TAMANHOS
BENCHMARK(BM_LocalizarChave)->Arg(kPequena)->Arg(kGrande)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuscaIncremental)->Arg(kPequena)->Arg(kGrande)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Marcador)->Arg(kPequena)->Arg(kGrande)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtualizarPrecos)
    ->Args({kPequena, 500})
    ->Args({kGrande, 500})
    ->Args({kGrande, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ReajustePrecoCompra)->Arg(kPequena)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(1);
// Here the argument is items per requisition, always on the large database.
BENCHMARK(BM_MapaPrecos)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Rows walked in the product list, on the large database.
BENCHMARK(BM_LacoProdutos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // Offscreen unless a platform is already set, so the windows show without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both databases are made (or found) before the first measure.
    for (int produtos : {kPequena, kGrande}) {
        bench::Tamanho t;
        t.produtos = produtos;
        bench::baseGrande(t);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fecharTudo();
    // Releases the shared environment while app still exists; left to the global's own destructor,
    // it would run after main returns and app is gone.
    g_ambiente.reset();
    return 0;
}
