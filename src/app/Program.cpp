#include "app/Program.h"

#include "platform/firebird/Connection.h"
#include "platform/os/IniFile.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int quindarMain(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quindar"));
    os::IniFile ini(QCoreApplication::applicationDirPath() + QStringLiteral("/sistema.ini"));
    fb::ConnectionParams params;
    params.database = ini.readString(QStringLiteral("Dados"), QStringLiteral("Dir"));
    fb::Connection connection;
    try {
        connection.open(params);
    } catch (const fb::FirebirdError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Quindar"), QString::fromUtf8(e.what()));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quindar"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
