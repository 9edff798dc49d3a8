#include "support/EstacaoServidor.h"

#include <QDir>
#include <QFile>

namespace testing_support {

bool prepararEstacao(const ServidorFirebird& servidor, const QString& banco, const QString& pasta,
                     bool senhaEmArquivo, QProcessEnvironment& ambiente, QString& erro) {
    QString ini = QStringLiteral("[Dados]\nDir=%1\n").arg(servidor.endereco(banco));
    ambiente = ServidorFirebird::ambienteCliente();
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    if (senhaEmArquivo) {
        const QString senha = QDir(pasta).filePath(QStringLiteral("senha"));
        QFile f(senha);
        if (!f.open(QIODevice::WriteOnly)) {
            erro = f.errorString();
            return false;
        }
        f.write(servidor.senha().toUtf8() + '\n');
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ini += QStringLiteral("ArquivoSenha=%1\n").arg(senha);
    } else {
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), servidor.senha());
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
