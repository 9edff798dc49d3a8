#include "data/Senhas.h"

#include "platform/firebird/Connection.h"
#include "platform/os/UserSettings.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <sodium.h>
#include <stdexcept>

namespace senhas {

namespace {

void iniciar() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium não pôde ser iniciada");
}

QString maiusculas(const QString& s) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(s);
}

} // namespace

QString gerarHash(const QString& texto) {
    iniciar();
    const QByteArray bytes = texto.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("memória insuficiente para proteger a senha");
    return QString::fromLatin1(out);
}

bool ehHash(const QString& armazenado) {
    return armazenado.startsWith(QLatin1String("$argon2"));
}

bool confere(const QString& texto, const QString& armazenado) {
    if (!ehHash(armazenado)) return maiusculas(texto) == maiusculas(armazenado);
    iniciar();
    const QByteArray hash = armazenado.toLatin1();
    const QByteArray bytes = texto.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

QString hashLogin(const QString& senha) {
    return gerarHash(maiusculas(senha));
}

QString hashExato(const QString& senha) {
    return gerarHash(senha);
}

bool confereLogin(const QString& digitada, const QString& txSenha) {
    return ehHash(txSenha) ? confere(maiusculas(digitada), txSenha) : confere(digitada, txSenha);
}

QString recusaArquivoSenha(const QString& arquivo) {
    const QFileInfo info(arquivo);
    if (!info.exists()) return {};
    const QFile::Permissions alheias =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (!(info.permissions() & alheias)) return {};
    return QStringLiteral("O arquivo de senha %1 ([Dados] ArquivoSenha) pode ser lido ou alterado por outros "
                          "usuários deste computador, e por isso não é usado.\r\rDeixe-o só para o seu "
                          "usuário:\rchmod 600 %1")
        .arg(info.absoluteFilePath());
}

bool conectadoComoAdministrador(const QString& banco, const QString& usuario) {
    return fb::isRemote(banco) && usuario.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
}

QString avisoAdministrador(const QString& banco) {
    return QStringLiteral(
               "Este computador entra no servidor do banco de dados %1 como SYSDBA, o administrador "
               "do servidor: quem ler a senha guardada aqui pode apagar ou alterar qualquer dado "
               "do servidor.\r\rPeça ao administrador que crie um usuário do sistema "
               "(qdschema --usuario) e o informe em [Dados] Usuario e [Dados] Papel no arquivo "
               "SISTEMA.INI.")
        .arg(banco);
}

bool avisoAdministradorDoDia(const QString& chave) {
    os::UserSettings reg(os::SettingsScope::User, chave);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    if (reg.value(QStringLiteral("AvisoAdministrador")).toString() == hoje) return false;
    reg.setValue(QStringLiteral("AvisoAdministrador"), hoje);
    return true;
}

} // namespace senhas
