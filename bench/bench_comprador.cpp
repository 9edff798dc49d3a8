// A buyer's first actions on the database of a busy company (BaseGrande.h, everything in
// proportion to the products), at 1,000 products and at the size QUINDAR_BENCH_TAMANHO asks for
// (100k, 300k; 1k alone when unset): "Último" in the products and the suppliers lists, a search
// typed key by key to the row 80 % down each, the products report preview (to its first page on
// screen, then to its last), the same report written as a PDF, an NF-e import and a start of the
// data modules.
// rss_MB is the process right after the action; db_ms and execucoes the time spent in the database
// and the statements run, per action. The table printed last gives, per action, the median time
// and the memory at the size asked over those at 1k: what must stay flat.
#include "BaseGrande.h"
#include "BenchJanelas.h"
#include "core/umstMaster.h"
#include "data/ModulosDados.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "platform/firebird/TempoBanco.h"
#include "platform/report/PreviewWidget.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"
#include "reports/ufrmVisualizarRelatorio.h"
#include "reports/urelProdutos.h"
#include "support/NFeGerada.h"
#include "workflow/compras/umovComprasNFe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::fecharTudo;
using bench::memoriaMb;

constexpr int kPequena = 1000;

// The program after a start on a copy of the generated database. That first start is not
// measured: what a start does once to a database made before it is not a daily start.
struct Ambiente : ModulosDados {
    explicit Ambiente(int produtos) : produtos(produtos) {
        banco = bench::copiaBaseGrande(pasta, bench::Tamanho::proporcional(produtos));
        iniciar();
    }
    ~Ambiente() {
        liberar();
        os::UserSettings::setRootFolder({});
    }
    void iniciar() {
        criar(bench::pastaDoPrograma(pasta, banco, registro));
        // The viewer as the program has it, made and left without a modal loop: it lays the rest
        // of the pages out from the event loop once the first is on screen.
        sistema->visualizador = [this](report::Report& r) {
            if (comRelatorio) {
                comRelatorio(r);
                return;
            }
            QPointer<TfrmVisualizarRelatorio> v = new TfrmVisualizarRelatorio(nullptr);
            v->setRelatorio(&r);
            v->show();
            auto* viewer = v->findChild<report::PreviewWidget*>(QStringLiteral("ppViewer"));
            QElapsedTimer limite;
            limite.start();
            while (v && viewer->currentPage() < 1 && limite.elapsed() < 600000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Shown: painted on the screen.
            if (v) v->repaint();
            paginas = v && v->documento() ? v->documento()->readyPages() : -1;
            if (primeiraPagina) primeiraPagina();
            // Then "Última": every page laid out, for the memory they hold.
            if (v && completar) {
                v->findChild<QToolButton*>(QStringLiteral("spbPreviewLast"))->click();
                paginasTotal = v->documento() && v->documento()->complete ? v->documento()->pageCount() : -1;
                rssCompleto = memoriaMb();
            }
            delete v.data();
        };
    }
    ds::Database& db() { return sistema->IBODatabase; }

    int produtos;
    int paginas = 0;
    // Runs once the viewer shows its first page.
    std::function<void()> primeiraPagina;
    bool completar = false;
    // In place of the viewer, when set: what is done with the report.
    std::function<void(report::Report&)> comRelatorio;
    int paginasTotal = 0;
    double rssCompleto = 0;
    QString banco;
    QTemporaryDir pasta, registro;
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente& ambiente(int produtos) {
    return bench::doTamanho(g_ambiente, produtos);
}

// Time (seconds per action) and memory after it, per action and size, for the closing table.
struct Medida {
    double segundos = 0;
    double rss = 0;
};
std::map<std::string, std::map<int, Medida>> g_medidas;

// Times the actions of one benchmark by its own clock as well, for the table, with the share spent
// in the database and the statements run: what tells a slow action's cause. The table takes the
// median turn: an action of a few milliseconds otherwise gets the ratio from one slow turn of the
// machine.
class Cronometro {
public:
    void iniciar() {
        m_banco0 = fb::tempoNoBanco();
        m_execucoes0 = fb::execucoesNoBanco();
        m_relogio.start();
    }
    void parar() {
        m_vezes.push_back(static_cast<double>(m_relogio.nsecsElapsed()) / 1e9);
        m_banco += static_cast<double>(fb::tempoNoBanco() - m_banco0) / 1e9;
        m_execucoes += static_cast<double>(fb::execucoesNoBanco() - m_execucoes0);
    }
    double ultimo() const { return m_vezes.empty() ? 0.0 : m_vezes.back(); }
    void registrar(benchmark::State& state, const char* acao, int produtos, double rss) {
        state.counters["rss_MB"] = rss;
        if (m_vezes.empty()) return;
        const double n = static_cast<double>(m_vezes.size());
        state.counters["db_ms"] = m_banco * 1000 / n;
        state.counters["execucoes"] = m_execucoes / n;
        std::vector<double> vezes = m_vezes;
        std::sort(vezes.begin(), vezes.end());
        const size_t meio = vezes.size() / 2;
        const double mediana = vezes.size() % 2 ? vezes[meio] : (vezes[meio - 1] + vezes[meio]) / 2;
        state.counters["mediana_ms"] = mediana * 1000;
        g_medidas[acao][produtos] = {mediana, rss};
    }

private:
    QElapsedTimer m_relogio;
    std::vector<double> m_vezes;
    double m_banco = 0, m_execucoes = 0;
    qint64 m_banco0 = 0, m_execucoes0 = 0;
};

QString umTexto(Ambiente& a, const QString& sql) {
    fb::Statement s(a.db().connection());
    s.prepare(sql);
    s.execute();
    return s.fetch() ? s.value(0).toString() : QString();
}

// A long list as a buyer opens it from the menu: its data module's table, its SQL (the products
// after the buyer chose the resale type), the column it is ordered and searched by, and what a
// buyer types to tell a row apart (the text up to its code).
struct Lista {
    const char* nome;
    ds::Query& (*tabela)(Ambiente&);
    QPointer<TmstCadastro> (*janela)();
    const char* tabelaSql;
    const char* filtro;
    const char* coluna;
    int digitos;
};

const Lista kProdutos{"Produtos",
                      [](Ambiente& a) -> ds::Query& { return a.drevo->tblProdutos; },
                      [] { return QPointer<TmstCadastro>(TJanela::Nova<TcadProdutos>(nullptr)); },
                      "DVO_PRODUTOS",
                      "ID_TIPO=1 AND TP_SITUACAO='A'",
                      "TX_DESCRICAO",
                      static_cast<int>(sizeof("PRODUTO DE LINHA 000000") - 1)};
const Lista kFornecedores{"Fornecedores",
                          [](Ambiente& a) -> ds::Query& { return a.kalvorin->tblFornecedores; },
                          [] { return QPointer<TmstCadastro>(TJanela::Nova<TcadFornecedores>(nullptr)); },
                          "KLV_FORNECEDORES",
                          "1=1",
                          "TX_NOME",
                          static_cast<int>(sizeof("FORNECEDOR 000000") - 1)};

QPointer<TmstCadastro> abrirLista(Ambiente& a, const Lista& l) {
    ds::Query& t = l.tabela(a);
    t.close();
    t.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2\nORDER BY %3").arg(l.tabelaSql, l.filtro, l.coluna));
    QPointer<TmstCadastro> w = l.janela();
    w->resize(1100, 720);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    return w;
}

void fecharJanela(QPointer<TmstCadastro>& w) {
    fecharTudo();
    if (w) delete w.data();
}

// ---------------------------------------------------------------------------------------------

void ultimo(benchmark::State& state, const Lista& l) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    const QString ultimo = umTexto(a, QStringLiteral("SELECT FIRST 1 %3 FROM %1 WHERE %2 ORDER BY %3 DESC")
                                          .arg(l.tabelaSql, l.filtro, l.coluna));
    Cronometro cronometro;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<TmstCadastro> w = abrirLista(a, l);
        state.ResumeTiming();
        cronometro.iniciar();
        w->navPrincipal->click(wdg::NavButton::Last);
        QCoreApplication::processEvents();
        cronometro.parar();
        state.PauseTiming();
        rss = std::max(rss, memoriaMb());
        if (l.tabela(a).fieldByName(QLatin1String(l.coluna)).asString() != ultimo)
            state.SkipWithError("Último não parou no último registro");
        fecharJanela(w);
        state.ResumeTiming();
    }
    cronometro.registrar(state, qPrintable(QStringLiteral("Ultimo%1").arg(l.nome)), produtos, rss);
}

void procurar80(benchmark::State& state, const Lista& l) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    const QString posicao = QStringLiteral("(SELECT CAST(COUNT(*) * 0.8 AS INTEGER) FROM %1 WHERE %2)")
                                .arg(l.tabelaSql, l.filtro);
    const QString alvo = umTexto(a, QStringLiteral("SELECT %3 FROM %1 WHERE %2 ORDER BY %3 ROWS %4 TO %4")
                                        .arg(l.tabelaSql, l.filtro, l.coluna, posicao));
    const QString digitado = alvo.left(l.digitos);
    Cronometro cronometro;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<TmstCadastro> w = abrirLista(a, l);
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        w->edtProcurar->setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        cronometro.iniciar();
        QTest::keyClicks(w->edtProcurar, digitado);
        QCoreApplication::processEvents();
        cronometro.parar();
        state.PauseTiming();
        rss = std::max(rss, memoriaMb());
        if (!l.tabela(a).fieldByName(QLatin1String(l.coluna)).asString().startsWith(digitado))
            state.SkipWithError("a busca não chegou ao registro");
        fecharJanela(w);
        state.ResumeTiming();
    }
    cronometro.registrar(state, qPrintable(QStringLiteral("Procurar80%1").arg(l.nome)), produtos, rss);
}

void BM_Ultimo(benchmark::State& state) {
    ultimo(state, kProdutos);
}
void BM_Procurar80(benchmark::State& state) {
    procurar80(state, kProdutos);
}
void BM_UltimoFornecedores(benchmark::State& state) {
    ultimo(state, kFornecedores);
}
void BM_Procurar80Fornecedores(benchmark::State& state) {
    procurar80(state, kFornecedores);
}

void BM_RelatorioProdutos(benchmark::State& state) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    Cronometro cronometro;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<TrelProdutos> w = TJanela::Nova<TrelProdutos>(nullptr);
        w->resize(1024, 700);
        w->show();
        QCoreApplication::processEvents();
        a.paginas = 0;
        bool mostrada = false;
        // From the click to the first page on screen; the rest is laid out after, untimed.
        a.primeiraPagina = [&] {
            cronometro.parar();
            state.PauseTiming();
            rss = std::max(rss, memoriaMb());
            mostrada = true;
        };
        a.completar = true;
        state.ResumeTiming();
        cronometro.iniciar();
        w->btnVisualizar->click();
        if (!mostrada) {
            cronometro.parar();
            state.PauseTiming();
        }
        a.primeiraPagina = nullptr;
        a.completar = false;
        QCoreApplication::processEvents();
        if (a.paginas <= 0) state.SkipWithError("a visualização não fez páginas");
        fecharTudo();
        if (w) delete w.data();
        state.ResumeTiming();
    }
    state.counters["paginas"] = a.paginas;
    state.counters["paginas_total"] = a.paginasTotal;
    state.counters["rss_completo_MB"] = a.rssCompleto;
    cronometro.registrar(state, "RelatorioProdutos", produtos, rss);
}

// Processor time of the whole process (the database's threads too), in seconds.
double cpuSegundos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The products report of the whole catalogue written as a PDF file, from the click on the report
// window to the file on disk; the memory is the most the process held meanwhile.
void BM_PdfProdutos(benchmark::State& state) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    Cronometro cronometro;
    double rss = 0, paginasPorSegundo = 0, paginasPorSegundoCpu = 0;
    int paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<TrelProdutos> w = TJanela::Nova<TrelProdutos>(nullptr);
        w->resize(1024, 700);
        w->show();
        QCoreApplication::processEvents();
        const QString arquivo = a.pasta.filePath(QStringLiteral("produtos.pdf"));
        QFile::remove(arquivo);
        QString erro;
        bool gravado = false;
        a.comRelatorio = [&](report::Report& r) { gravado = r.exportPdf(arquivo, &erro); };
        bench::reiniciarPicoMemoria();
        state.ResumeTiming();
        const double cpu0 = cpuSegundos();
        cronometro.iniciar();
        w->btnVisualizar->click();
        cronometro.parar();
        const double cpu = cpuSegundos() - cpu0;
        state.PauseTiming();
        rss = std::max(rss, bench::picoMemoriaMb());
        a.comRelatorio = nullptr;
        if (!gravado) state.SkipWithError(qPrintable(QStringLiteral("o PDF não foi gravado: ") + erro));
        // The pages the file holds, counted as a reader finds them.
        QFile pdf(arquivo);
        if (pdf.open(QIODevice::ReadOnly)) paginas = static_cast<int>(pdf.readAll().count("/Type /Page\n"));
        paginasPorSegundo = paginas / cronometro.ultimo();
        paginasPorSegundoCpu = paginas / cpu;
        fecharTudo();
        if (w) delete w.data();
        state.ResumeTiming();
    }
    state.counters["paginas"] = paginas;
    state.counters["paginas_por_s"] = paginasPorSegundo;
    // By the processor time the process spent: what a busy machine does not change.
    state.counters["paginas_por_s_cpu"] = paginasPorSegundoCpu;
    cronometro.registrar(state, "PdfProdutos", produtos, rss);
}

void BM_ImportarNFe(benchmark::State& state) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    QString arquivo;
    EscolherArquivoNFe = [&arquivo](QWidget*) { return arquivo; };
    static int numero = 0;
    int importadas = 0;
    Cronometro cronometro;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arquivo = nfe_gerada::gravar(a.pasta.path(), 10, ++numero);
        ds::Query& compras = a.drevo->tblCompras;
        compras.close();
        compras.setSQL(QStringLiteral("SELECT * FROM DVO_COMPRAS WHERE 1=2"));
        compras.open();
        state.ResumeTiming();
        cronometro.iniciar();
        if (ImportarNotaCompra(nullptr, false)) ++importadas;
        cronometro.parar();
        state.PauseTiming();
        rss = std::max(rss, memoriaMb());
        state.ResumeTiming();
    }
    EscolherArquivoNFe = &EscolherArquivoNFePadrao;
    if (importadas != state.iterations()) state.SkipWithError("uma nota não foi importada");
    cronometro.registrar(state, "ImportarNFe", produtos, rss);
}

void BM_Iniciar(benchmark::State& state) {
    const int produtos = static_cast<int>(state.range(0));
    Ambiente& a = ambiente(produtos);
    Cronometro cronometro;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fecharTudo();
        a.liberar();
        state.ResumeTiming();
        cronometro.iniciar();
        a.iniciar();
        cronometro.parar();
        state.PauseTiming();
        rss = std::max(rss, memoriaMb());
        state.ResumeTiming();
    }
    cronometro.registrar(state, "Iniciar", produtos, rss);
}

// The sizes of this run: 1k, and the one asked for when larger.
std::vector<int> tamanhos() {
    std::vector<int> t{kPequena};
    if (const int pedido = bench::produtosPedidos(); pedido != kPequena) t.push_back(pedido);
    return t;
}

void tabela() {
    const std::vector<int> t = tamanhos();
    if (t.size() < 2) return;
    std::printf("\n%-20s %12s %12s %8s %10s %10s\n", "acao", "1k_ms", "grande_ms", "razao", "rss_1k",
                "rss_grande");
    for (const auto& [acao, porTamanho] : g_medidas) {
        const auto p = porTamanho.find(t[0]), g = porTamanho.find(t[1]);
        if (p == porTamanho.end() || g == porTamanho.end()) continue;
        std::printf("%-20s %12.1f %12.1f %7.2fx %9.0fM %9.0fM\n", acao.c_str(), p->second.segundos * 1000,
                    g->second.segundos * 1000, g->second.segundos / p->second.segundos, p->second.rss,
                    g->second.rss);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One size after the other, so each database is copied and started once.
    for (int produtos : tamanhos()) {
        // The report last: the pages it lays out stay in the heap, and would count in the others' RSS.
        const struct {
            const char* nome;
            void (*medir)(benchmark::State&);
            int vezes;
        } acoes[] = {{"BM_Iniciar", BM_Iniciar, 3},
                     {"BM_Ultimo", BM_Ultimo, 3},
                     {"BM_Procurar80", BM_Procurar80, 30},
                     {"BM_UltimoFornecedores", BM_UltimoFornecedores, 3},
                     {"BM_Procurar80Fornecedores", BM_Procurar80Fornecedores, 30},
                     {"BM_ImportarNFe", BM_ImportarNFe, 5},
                     {"BM_RelatorioProdutos", BM_RelatorioProdutos, 1},
                     {"BM_PdfProdutos", BM_PdfProdutos, 1}};
        for (const auto& acao : acoes)
            benchmark::RegisterBenchmark(acao.nome, acao.medir)
                ->Arg(produtos)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(acao.vezes);
    }
    benchmark::Initialize(&argc, argv);
    // The databases are made (or found) before the first measure.
    for (int produtos : tamanhos())
        bench::baseGrande(bench::Tamanho::proporcional(produtos));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fecharTudo();
    g_ambiente.reset();
    tabela();
    return 0;
}
