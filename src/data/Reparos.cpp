#include "data/Reparos.h"

#include "data/Contadores.h"
#include "platform/firebird/Statement.h"

namespace reparos {

int larguraColuna(fb::Connection& c, const QString& tabela, const QString& coluna) {
    return fb::selectValue(c,
                           QStringLiteral("SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                          "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                                          "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                          "WHERE R.RDB$RELATION_NAME = :T AND R.RDB$FIELD_NAME = :C"),
                           {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}})
        .toInt();
}

QStringList repararBanco(fb::Connection& c) {
    QStringList feitos;
    for (const char* coluna : {"TX_SENHA", "TX_SENHA2"}) {
        const QString nome = QLatin1String(coluna);
        const int largura = larguraColuna(c, QStringLiteral("SIS_USUARIOS"), nome);
        if (largura == 0 || largura >= kLarguraSenha) continue;
        fb::Transaction tr(c);
        try {
            c.executeImmediate(QStringLiteral("ALTER TABLE SIS_USUARIOS ALTER COLUMN %1 TYPE VARCHAR(%2)")
                                   .arg(nome)
                                   .arg(kLarguraSenha),
                               &tr);
            tr.commit();
            feitos << QStringLiteral(
                          "Reparo do banco: coluna SIS_USUARIOS.%1 alargada de %2 para %3 caracteres.")
                          .arg(nome)
                          .arg(largura)
                          .arg(kLarguraSenha);
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral("Reparo do banco: a coluna SIS_USUARIOS.%1 (%2 caracteres) não pôde ser "
                                     "alargada:")
                          .arg(nome)
                          .arg(largura)
                   << e.lines();
        }
    }
    try {
        for (const QString& nome : contadores::unirContadoresDuplicados(c))
            feitos << QStringLiteral(
                          "Reparo do banco: contadores repetidos de %1 em SIS_CODIGOS unidos (fica "
                          "o maior valor).")
                          .arg(nome);
    } catch (const fb::FirebirdError& e) {
        feitos << QStringLiteral(
                      "Reparo do banco: os contadores repetidos de SIS_CODIGOS não puderam ser unidos:")
               << e.lines();
    }
    return feitos;
}

} // namespace reparos
