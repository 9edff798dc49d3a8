#include "support/CommitRecusado.h"

#include "platform/firebird/Statement.h"

namespace testing_support {

namespace {

void ddl(fb::Connection& c, const QString& sql) {
    fb::Transaction tr(c);
    c.executeImmediate(sql, &tr);
    tr.commit();
}

} // namespace

QString CommitRecusado::mensagem() {
    return QStringLiteral("Gravação recusada pelo banco");
}

void CommitRecusado::instalar(fb::Connection& c, const QStringList& tabelas) {
    ddl(c, QStringLiteral("CREATE EXCEPTION QD_COMMIT_RECUSADO '%1'").arg(mensagem()));
    ddl(c, QStringLiteral("CREATE TABLE QD_RECUSA (ID INTEGER)"));
    ddl(c, QStringLiteral("CREATE TRIGGER QD_RECUSA_COMMIT ON TRANSACTION COMMIT AS\n"
                          "BEGIN\n"
                          "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'QD_ESCREVEU') IS NOT NULL AND\n"
                          "      EXISTS (SELECT 1 FROM QD_RECUSA)) THEN\n"
                          "    EXCEPTION QD_COMMIT_RECUSADO;\n"
                          "END"));
    int n = 0;
    for (const QString& tabela : tabelas)
        ddl(c, QStringLiteral("CREATE TRIGGER QD_ESCREVEU_%1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                              "POSITION 32000 AS\n"
                              "DECLARE X INTEGER;\n"
                              "BEGIN\n"
                              "  X = RDB$SET_CONTEXT('USER_TRANSACTION', 'QD_ESCREVEU', '1');\n"
                              "END")
                   .arg(++n)
                   .arg(tabela));
}

void CommitRecusado::armar(fb::Connection& c, bool armado) {
    fb::Transaction tr(c);
    fb::execute(c,
                armado ? QStringLiteral("INSERT INTO QD_RECUSA (ID) VALUES (1)")
                       : QStringLiteral("DELETE FROM QD_RECUSA"),
                {}, &tr);
    tr.commit();
}

QString conteudoDasTabelas(fb::Connection& c, const QStringList& tabelas) {
    QString texto;
    fb::Transaction tr(c, fb::TransactionOptions{true, true, 0, true});
    for (const QString& tabela : tabelas) {
        fb::Statement s(c, &tr);
        s.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
        s.execute();
        texto += tabela + QLatin1Char('\n');
        while (s.fetch()) {
            QStringList linha;
            for (const QVariant& v : s.takeRow())
                linha << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            texto += linha.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        s.closeCursor();
    }
    return texto;
}

} // namespace testing_support
