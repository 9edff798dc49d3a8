#pragma once

#include "platform/os/IniFile.h"

#include <QString>
#include <QStringList>

// Where the program reads its settings and keeps its files. Run from its folder with a sistema.ini
// beside the executable (a build folder), everything is there. Otherwise, as installed, the
// settings are the machine's /etc/quindar/sistema.ini under the user's
// ~/.config/quindar/sistema.ini (the user's wins, and is the one written), and the files go to the
// user's data folder, ~/.local/share/quindar/.
struct LocaisPrograma {
    QString pastaPrograma;         // the executable's folder, '/'-ended
    bool instalado = false;        // no sistema.ini beside the executable
    QString arquivoConfiguracao;   // the sistema.ini written
    QStringList configuracaoGeral; // read under it, the machine's
    QString pastaDados;            // the day's log, the first database; '/'-ended
    QString pastaEsquema;          // the schema scripts an installation carries; empty without them

    os::IniFile configuracao() const { return os::IniFile(arquivoConfiguracao, configuracaoGeral); }
    // The scripts of pastaEsquema, in the order they run.
    QStringList scriptsEsquema() const;

    // ~/.local/share/quindar/ (or under XDG_DATA_HOME), '/'-ended.
    static QString pastaDadosUsuario();
    static LocaisPrograma de(const QString& pastaPrograma,
                             const QString& pastaConfiguracaoGeral = QStringLiteral("/etc/quindar/"));
};
