#pragma once

// What the benchmarks that open the program's windows share: the memory the process holds, and
// closing every window so the next round starts from none.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace bench {

// Resident memory, in MB.
inline double memoriaMb() {
    long paginas = 0, residentes = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
        std::fclose(f);
    }
    return static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most resident memory since the last reiniciarPicoMemoria (or the start), in MB.
inline double picoMemoriaMb() {
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char linha[256];
        while (std::fgets(linha, sizeof linha, f))
            if (std::strncmp(linha, "VmHWM:", 6) == 0) kb = std::atof(linha + 6);
        std::fclose(f);
    }
    return kb / 1024.0;
}

// Gives the heap's free memory back and starts the peak again from what the process holds now.
inline void reiniciarPicoMemoria() {
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Closes every window and lets the deferred deletes run (a closing window may post more).
inline void fecharTudo() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The program of a benchmark at a size, made again only when the size asked changes (one size after
// the other, each database copied and started once).
template <class Ambiente> Ambiente& doTamanho(std::unique_ptr<Ambiente>& atual, int produtos) {
    if (!atual || atual->produtos != produtos) {
        atual.reset();
        atual = std::make_unique<Ambiente>(produtos);
    }
    return *atual;
}

} // namespace bench
