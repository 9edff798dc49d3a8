#include "platform/widgets/Look.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Sanitizer builds: leaks are not looked for (the embedded engine and Qt keep memory to the end).
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows are tested in the look the program shows them in.
    wdg::applyLook(app);
    wdg::installQtTranslations(app);
    // User settings (the registry values) go to a test location, never the real ones.
    QStandardPaths::setTestModeEnabled(true);
    // ...and to one of this process's own: the test programs run at once and would otherwise
    // read each other's half-written preferences.
    QTemporaryDir configuracoes;
    for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(f, QSettings::UserScope, configuracoes.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
