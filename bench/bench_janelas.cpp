// A buyer leaves the program open all week: the heap a round of the ten daily windows leaves
// behind once each has been opened and closed (suppliers, products, requisitions, quotations,
// orders, invoices, returns, the price map, a report and its viewer), in the program's own look.
//   bytes_per_round:   heap growth per round after the first rounds; flat is near zero
//   bytes_per_opening: the same for one window opened and closed again and again
#include "BaseGrande.h"
#include "BenchDatabase.h"
#include "BenchJanelas.h"
#include "core/umstMaster.h"
#include "data/ModulosDados.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "platform/widgets/Look.h"
#include "reports/ufrmVisualizarRelatorio.h"
#include "reports/urelOrdensCompra.h"
#include "support/AoAbrirModal.h"
#include "support/NomesPixmap.h"
#include "support/ScriptedMessages.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"
#include "workflow/retorno/umovRetorno.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

using bench::fecharTudo;

// The program after start-up on a fresh copy of the schema.
struct Ambiente : ModulosDados {
    Ambiente() {
        const QString banco = bench::copyTemplate(pasta);
        criar(bench::pastaDoPrograma(pasta, banco, registro));
        instalarVisualizador();
    }
    ~Ambiente() {
        liberar();
        os::UserSettings::setRootFolder({});
    }
    QTemporaryDir pasta, registro;
};

std::unique_ptr<Ambiente> g_ambiente;

double heap() {
    return static_cast<double>(mallinfo2().uordblks);
}

template <class T> void abrir() {
    QPointer<T> w = TJanela::Nova<T>(nullptr);
    w->resize(1024, 700);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    w->grab();
    fecharTudo();
    if (w) delete w.data();
}

// The report window, and its viewer opened from "Visualizar" and closed again.
void abrirRelatorio() {
    testing_support::AoAbrirModal fechar([](QDialog* d) {
        QCoreApplication::processEvents();
        d->grab();
        d->close();
    });
    QPointer<TrelOrdensCompra> w = TJanela::Nova<TrelOrdensCompra>(nullptr);
    w->resize(1024, 700);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    w->grab();
    w->btnVisualizar->click();
    fecharTudo();
    if (w) delete w.data();
}

using Abrir = void (*)();
const Abrir kJanelas[] = {abrir<TcadFornecedores>, abrir<TcadProdutos>,     abrir<TmovRequisicoes>,
                          abrir<TmovCotacoes>,     abrir<TmovOrdensCompra>, abrir<TmovCompras>,
                          abrir<TmovRetorno>,      abrir<TmovMapaPrecos>,   abrirRelatorio};

void rodada() {
    for (Abrir a : kJanelas)
        a();
}

// Rounds before the measure: what the first openings keep for good (prepared statements, fonts,
// the caches' first names) is not growth.
constexpr int kAquecimento = 5;

void BM_RodadaDezJanelas(benchmark::State& state) {
    if (!g_ambiente) g_ambiente = std::make_unique<Ambiente>();
    testing_support::ScriptedMessages caixas;
    for (int i = 0; i < kAquecimento; ++i)
        rodada();
    const double antes = heap();
    const qsizetype nomes = testing_support::nomesNoCachePixmap();
    for (auto _ : state)
        rodada();
    const double depois = heap();
    const auto rodadas = static_cast<double>(state.iterations());
    state.counters["bytes_per_round"] = (depois - antes) / rodadas;
    state.counters["pixmap_names_per_round"] =
        static_cast<double>(testing_support::nomesNoCachePixmap() - nomes) / rodadas;
    if (qEnvironmentVariableIsSet("QUINDAR_NOMES_PIXMAP"))
        for (const QString& n : testing_support::nomesNoCachePixmapDesde(nomes).mid(0, 40))
            std::fprintf(stderr, "%s\n", qPrintable(n));
}

template <Abrir A> void BM_Abertura(benchmark::State& state) {
    if (!g_ambiente) g_ambiente = std::make_unique<Ambiente>();
    testing_support::ScriptedMessages caixas;
    for (int i = 0; i < kAquecimento; ++i)
        A();
    const double antes = heap();
    for (auto _ : state)
        A();
    const double depois = heap();
    state.counters["bytes_per_opening"] = (depois - antes) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_RodadaDezJanelas)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TcadFornecedores>>)
    ->Name("BM_Abertura/fornecedores")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TcadProdutos>>)
    ->Name("BM_Abertura/produtos")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovRequisicoes>>)
    ->Name("BM_Abertura/requisicoes")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovCotacoes>>)
    ->Name("BM_Abertura/cotacoes")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovOrdensCompra>>)
    ->Name("BM_Abertura/ordens")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovCompras>>)
    ->Name("BM_Abertura/notas")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovRetorno>>)
    ->Name("BM_Abertura/retorno")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TmovMapaPrecos>>)
    ->Name("BM_Abertura/mapa")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrir<TrelOrdensCompra>>)
    ->Name("BM_Abertura/relatorio")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abertura<abrirRelatorio>)
    ->Name("BM_Abertura/relatorio_e_visualizador")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program starts: the look first.
    wdg::applyLook(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fecharTudo();
    g_ambiente.reset();
    return 0;
}
