#include "app/Program.h"

#include "platform/os/TerminationSignals.h"
#include "reports/ufrmVisualizarRelatorio.h"

#include "app/ufrmQuindar.h"
#include "core/ufrmSplash.h"
#include "data/ModulosDados.h"
#include "data/udtmRemoto.h"
#include "platform/os/SingleInstance.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Tela.h"
#include "platform/widgets/WaitCursor.h"

#include <QApplication>
#include <memory>

bool VerificarInstanciaUnica(os::SingleInstance& instancia) {
    if (instancia.otherRunning()) {
        if (!wdg::Dialogs::ask(QStringLiteral("O QUINDAR já está aberto, deseja abrir novamente?"))) {
            instancia.askToShow();
            return false;
        }
    }
    instancia.listen();
    return true;
}

int quindarMain(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quindar"));
    wdg::installMessageBoxes();
    wdg::applyLook(app);
    wdg::installQtTranslations(app);
    wdg::Dialogs::setApplicationTitle(QStringLiteral("Quindar"));
    wdg::showWaitCursorDuringDatabaseCalls();

    // From the first box on: a session's end or a kill while a start-up box is open ends in order.
    os::quitOnTerminationSignals();

    os::SingleInstance instancia(QStringLiteral("TfrmQuindar"));
    try {
        if (!VerificarInstanciaUnica(instancia)) return 0;
    } catch (const os::HaltRequested& h) {
        return h.code;
    }

    TdtmSistemaOptions opcoes;
    opcoes.argumentos = QApplication::arguments().mid(1);
    return executarQuindar(opcoes, instancia);
}

int executarQuindar(TdtmSistemaOptions opcoes, os::SingleInstance& instancia,
                    const std::function<void(TfrmQuindar&)>& preparar) {
    RegistrarJanelas();
    opcoes.manterVezSemeadura = true;

    // The order matters: each data module's creation may use those made before it.
    std::unique_ptr<TdtmRemoto> remoto;
    ModulosDados modulos;
    std::unique_ptr<TfrmQuindar> principal;
    const bool criado = wdg::runGuarded([&] {
        remoto = std::make_unique<TdtmRemoto>();
        modulos.criarSistema(opcoes);
        instalarVisualizador();
        principal = std::make_unique<TfrmQuindar>();
        if (preparar) preparar(*principal);
        QObject::connect(&instancia, &os::SingleInstance::showRequested, principal.get(),
                         &TfrmQuindar::Mostrar);
        {
            TfrmSplash splash;
            splash.show();
            splash.repaint();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            modulos.criarDemais();
        }
        modulos.sistema->LiberarVezSemeadura();
    });
    if (!criado) return os::terminationRequested() ? 0 : 1;
    // Taken back from the engine, which took them when it loaded.
    os::quitOnTerminationSignals();
    if (os::terminationRequested()) return 0;

    // Its size when the user restores it from maximised, too, fits the screen.
    wdg::caberNaTela(principal.get());
    principal->showMaximized();
    const int resultado = QApplication::exec();
    // The window goes first: nothing of it may outlive the data it shows.
    principal.reset();
    return resultado;
}
