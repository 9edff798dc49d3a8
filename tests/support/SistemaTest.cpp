#include "support/SistemaTest.h"

#include "platform/os/IniFile.h"

namespace testing_support {

void SistemaTest::SetUp() {
    os::IniFile ini(programDir.filePath(QStringLiteral("sistema.ini")));
    if (!ini.valueExists(QStringLiteral("Dados"), QStringLiteral("Dir")))
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("Dir"), db.path());
    ini.writeString(QStringLiteral("Sistema"), QStringLiteral("AjustarDataHora"), QStringLiteral("0"));
    criarSistema();
}

void SistemaTest::criarSistema(const QStringList& argumentos) {
    sistema.reset();
    TdtmSistemaOptions options;
    options.diretorioSistema = programDir.path();
    options.argumentos = argumentos;
    sistema = std::make_unique<TdtmSistema>(options);
}

void SistemaTest::TearDown() {
    sistema.reset();
}

} // namespace testing_support
