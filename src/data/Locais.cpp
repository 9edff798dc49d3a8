#include "data/Locais.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString comBarra(QString dir) {
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

// An XDG base folder: the variable when it names an absolute path, else the one under the home.
QString pastaXdg(const char* variavel, const QString& padrao) {
    const QString valor = qEnvironmentVariable(variavel);
    return comBarra(QDir::isAbsolutePath(valor) ? valor : QDir::homePath() + '/' + padrao);
}

} // namespace

QString LocaisPrograma::pastaDadosUsuario() {
    return pastaXdg("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("quindar/");
}

QStringList LocaisPrograma::scriptsEsquema() const {
    if (pastaEsquema.isEmpty()) return {};
    QStringList scripts;
    const QDir pasta(pastaEsquema);
    for (const QString& nome : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        scripts << pasta.filePath(nome);
    return scripts;
}

LocaisPrograma LocaisPrograma::de(const QString& pastaPrograma, const QString& pastaConfiguracaoGeral) {
    LocaisPrograma l;
    l.pastaPrograma = comBarra(pastaPrograma);
    const QString aoLado = l.pastaPrograma + QStringLiteral("sistema.ini");
    l.instalado = !QFileInfo::exists(aoLado);
    if (!l.instalado) {
        l.arquivoConfiguracao = aoLado;
        l.pastaDados = l.pastaPrograma;
    } else {
        l.arquivoConfiguracao =
            pastaXdg("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("quindar/sistema.ini");
        l.configuracaoGeral = {comBarra(pastaConfiguracaoGeral) + QStringLiteral("sistema.ini")};
        l.pastaDados = pastaDadosUsuario();
    }
    // Installed, the scripts lie in <prefix>/share beside the executable's <prefix>/bin.
    const QString esquema =
        QDir::cleanPath(l.pastaPrograma + QStringLiteral(QUINDAR_ESQUEMA_INSTALADO)) + QLatin1Char('/');
    if (!QDir(esquema).entryList({QStringLiteral("*.sql")}, QDir::Files).isEmpty()) l.pastaEsquema = esquema;
    return l;
}
