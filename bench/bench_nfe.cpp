// The NF-e reader over hostile files of 32 MB (the reader's size limit): time and peak memory per
// MB of input, for each shape the reader's tests feed it. Peak memory is the growth of resident
// memory of a child process that reads the file once, over one that only holds it.
// Then a note of 990 items, read alone (BM_ParseNfe) and imported into a new invoice of a fresh
// database, its products registered (BM_ImportNfe): the figure to read is the ratio of the two.
// BM_ImportNfeBaseGrande imports it into the generated database of a busy company (BaseGrande.h)
// at 1,000 and 100,000 products: the import must not grow with the database.
// BM_ImportNfeFornecedores imports a note of two items of a supplier not yet registered among
// 1,000 or 150,000 suppliers, with the index the issuer is found by and (third argument 0)
// without it: the figure to read is the ratio of the two sizes.
#include "BaseGrande.h"
#include "data/ModulosDados.h"
#include "platform/fiscal/NFeReader.h"
#include "platform/os/UserSettings.h"
#include "support/HostileNfe.h"
#include "support/NFeGerada.h"
#include "workflow/compras/umovComprasNFe.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr qsizetype kSize = fiscal::NFeList::MaxFileSize - 4096;

// Peak resident memory (bytes) of a child that holds `xml` and reads it when `read`.
double childPeak(const QByteArray& xml, bool read) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (read) {
            QList<fiscal::NFe> notes;
            QString error;
            fiscal::readNFe(xml, notes, error);
        }
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 0;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void BM_ReadHostileNfe(benchmark::State& state, const hostile::Shape* shape) {
    const QByteArray xml = shape->make(kSize);
    bool read = false;
    for (auto _ : state) {
        QList<fiscal::NFe> notes;
        QString error;
        read = fiscal::readNFe(xml, notes, error);
        benchmark::DoNotOptimize(notes);
    }
    const double mb = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
    const double grown = childPeak(xml, true) - childPeak(xml, false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * xml.size());
    state.counters["input_MB"] = mb;
    state.counters["s_per_MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * mb,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MB_per_MB"] = std::max(0.0, grown) / (1024.0 * 1024.0) / mb;
    state.counters["read"] = read ? 1 : 0;
}

void BM_ParseNfe(benchmark::State& state) {
    const QByteArray xml = nfe_gerada::nota(static_cast<int>(state.range(0)));
    qsizetype itens = 0;
    for (auto _ : state) {
        fiscal::NFeList lista;
        lista.loadFromData(xml);
        itens = lista.count() > 0 ? lista.at(0).items.size() : 0;
        if (itens == 0) {
            state.SkipWithError(qPrintable(lista.errorString()));
            break;
        }
        benchmark::DoNotOptimize(lista);
    }
    state.counters["items"] = static_cast<double>(itens);
}

// The program as it stands after start-up on a fresh copy of the tests' database, the invoice list
// open as the invoice window leaves it and the DANFE going nowhere.
// With `produtos`, on a copy of the generated database of that many products instead.
struct Programa : ModulosDados {
    explicit Programa(int produtos = 0) {
        bench::Tamanho t;
        t.produtos = produtos;
        abrir(produtos > 0 ? &t : nullptr);
    }
    explicit Programa(const bench::Tamanho& t) { abrir(&t); }
    void abrir(const bench::Tamanho* t) {
        QString banco = pasta.filePath(QStringLiteral("quindar.fdb"));
        if (t)
            banco = bench::copiaBaseGrande(pasta, *t);
        else
            QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), banco);
        criar(bench::pastaDoPrograma(pasta, banco, registro));
        sistema->visualizador = [](report::Report&) {};
    }
    ~Programa() {
        EscolherArquivoNFe = &EscolherArquivoNFePadrao;
        liberar();
        os::UserSettings::setRootFolder({});
    }
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    QTemporaryDir pasta, registro;
};

// Each pass imports a note of its own (its own key and product codes) into a new invoice.
void importarNotas(benchmark::State& state, Programa& programa) {
    const int itens = static_cast<int>(state.range(0));
    QString arquivo;
    EscolherArquivoNFe = [&arquivo](QWidget*) { return arquivo; };
    int numero = 0;
    int importadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arquivo = nfe_gerada::gravar(programa.pasta.path(), itens, ++numero);
        ds::Query& compras = programa.drevo->tblCompras;
        compras.close();
        compras.setSQL(QStringLiteral("SELECT * FROM DVO_COMPRAS WHERE 1=2"));
        compras.open();
        state.ResumeTiming();
        if (ImportarNotaCompra(nullptr, false)) ++importadas;
    }
    state.counters["imported"] = static_cast<double>(importadas) / static_cast<double>(state.iterations());
}

void BM_ImportNfe(benchmark::State& state) {
    Programa programa;
    importarNotas(state, programa);
}

void BM_ImportNfeBaseGrande(benchmark::State& state) {
    Programa programa(static_cast<int>(state.range(1)));
    importarNotas(state, programa);
}

void BM_ImportNfeFornecedores(benchmark::State& state) {
    bench::Tamanho t;
    t.produtos = 1000;
    t.fornecedores = static_cast<int>(state.range(1));
    t.ordens = 100;
    t.vendas = 100;
    Programa programa(t);
    if (state.range(2) == 0) {
        fb::Connection& c = programa.sistema->IBODatabase.connection();
        fb::Transaction tr(c);
        c.executeImmediate(QStringLiteral("DROP INDEX IX_KLV_FORNECEDORES_CNPJ_PURO"), &tr);
        tr.commit();
    }
    importarNotas(state, programa);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const hostile::Shape& shape : hostile::shapes())
        benchmark::RegisterBenchmark((std::string("BM_ReadHostileNfe/") + shape.name).c_str(),
                                     BM_ReadHostileNfe, &shape)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseNfe", BM_ParseNfe)->Arg(990)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ImportNfe", BM_ImportNfe)
        ->Arg(990)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_ImportNfeBaseGrande", BM_ImportNfeBaseGrande)
        ->Args({990, 1000})
        ->Args({990, 100000})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_ImportNfeFornecedores", BM_ImportNfeFornecedores)
        ->Args({2, 1000, 1})
        ->Args({2, 150000, 1})
        ->Args({2, 1000, 0})
        ->Args({2, 150000, 0})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
