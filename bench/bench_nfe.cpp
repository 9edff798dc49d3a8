// The NF-e reader over hostile files of 32 MB (the reader's size limit): time and peak memory per
// MB of input, for each shape the reader's tests feed it. Peak memory is the growth of resident
// memory of a child process that reads the file once, over one that only holds it.
#include "platform/fiscal/NFeReader.h"
#include "support/HostileNfe.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
    for (const hostile::Shape& shape : hostile::shapes())
        benchmark::RegisterBenchmark((std::string("BM_ReadHostileNfe/") + shape.name).c_str(),
                                     BM_ReadHostileNfe, &shape)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
