#include "support/EstacaoServidor.h"

#include "data/Reparos.h"

#include <QDir>
#include <QFile>

namespace testing_support {

bool prepararEstacao(const ServidorFirebird& servidor, const QString& banco, const QString& pasta,
                     bool senhaEmArquivo, QProcessEnvironment& ambiente, QString& erro,
                     const LoginEstacao& login) {
    QString ini = QStringLiteral("[Dados]\nDir=%1\n").arg(servidor.endereco(banco));
    if (!login.usuario.isEmpty())
        ini += QStringLiteral("Usuario=%1\nPapel=%2\n")
                   .arg(login.usuario, QLatin1String(reparos::kPapelSistema));
    const QString senhaLogin = login.usuario.isEmpty() ? servidor.senha() : login.senha;
    ambiente = ServidorFirebird::ambienteCliente();
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    if (senhaEmArquivo) {
        const QString senha = QDir(pasta).filePath(QStringLiteral("senha"));
        QFile f(senha);
        if (!f.open(QIODevice::WriteOnly)) {
            erro = f.errorString();
            return false;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(senhaLogin.toUtf8() + '\n');
        ini += QStringLiteral("ArquivoSenha=%1\n").arg(senha);
    } else {
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), senhaLogin);
    }
    ini += QStringLiteral("[Sistema]\nAjustarDataHora=0\n");
    QFile f(QDir(pasta).filePath(QStringLiteral("sistema.ini")));
    if (!f.open(QIODevice::WriteOnly) || f.write(ini.toUtf8()) < 0) {
        erro = f.errorString();
        return false;
    }
    return true;
}

} // namespace testing_support
