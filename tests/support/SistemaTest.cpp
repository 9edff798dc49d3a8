#include "support/SistemaTest.h"

#include "platform/firebird/Statement.h"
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

void SistemaTest::executar(const QString& sql, const QVariantMap& parametros) {
    fb::execute(conn(), sql, parametros);
    conn().autoCommit();
}

QVariant SistemaTest::valor(const QString& sql, const QVariantMap& parametros) {
    conn().autoCommit();
    return fb::selectValue(conn(), sql, parametros);
}

int SistemaTest::contar(const QString& tabela, const QString& condicao, const QVariantMap& parametros) {
    return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao), parametros)
        .toInt();
}

} // namespace testing_support
