#include "support/CommitRecusado.h"

#include "platform/firebird/Statement.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

void ddl(fb::Connection& c, const QString& sql) {
    fb::Transaction tr(c);
    c.executeImmediate(sql, &tr);
    tr.commit();
}

bool existe(fb::Connection& c, const QString& sql, const QString& nome) {
    fb::Transaction tr(c);
    return fb::selectValue(c, sql, {{QStringLiteral("N"), nome}}, &tr).toInt() > 0;
}

} // namespace

QString CommitRecusado::mensagem() {
    return QStringLiteral("Gravação recusada pelo banco");
}

void CommitRecusado::vigiar(fb::Connection& c, const QStringList& tabelas) {
    if (!existe(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"),
                QStringLiteral("QD_RECUSA"))) {
        ddl(c, QStringLiteral("CREATE EXCEPTION QD_COMMIT_RECUSADO '%1'").arg(mensagem()));
        ddl(c, QStringLiteral("CREATE TABLE QD_RECUSA (ID INTEGER)"));
        ddl(c, QStringLiteral("CREATE TABLE QD_OUTRA (ID INTEGER)"));
        ddl(c, QStringLiteral("CREATE TRIGGER QD_RECUSA_COMMIT ON TRANSACTION COMMIT AS\n"
                              "BEGIN\n"
                              "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'QD_ESCREVEU') IS NOT NULL AND\n"
                              "      EXISTS (SELECT 1 FROM QD_RECUSA)) THEN\n"
                              "    EXCEPTION QD_COMMIT_RECUSADO;\n"
                              "END"));
    }
    for (const QString& tabela : tabelas) {
        const QString nome = QStringLiteral("QD_ESCREVEU_%1").arg(qHash(tabela.toUpper()) % 100000000u);
        if (existe(c, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"), nome))
            continue;
        ddl(c,
            QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 32000 "
                           "AS\n"
                           "DECLARE X INTEGER;\n"
                           "BEGIN\n"
                           "  X = RDB$SET_CONTEXT('USER_TRANSACTION', 'QD_ESCREVEU', '1');\n"
                           "END")
                .arg(nome, tabela));
    }
}

void CommitRecusado::armar(fb::Connection& c, bool armado) {
    fb::Transaction tr(c);
    fb::execute(c,
                armado ? QStringLiteral("INSERT INTO QD_RECUSA (ID) VALUES (1)")
                       : QStringLiteral("DELETE FROM QD_RECUSA"),
                {}, &tr);
    tr.commit();
}

void CommitRecusado::conferir(fb::Connection& programa, const QStringList& tabelas, const QString& pasta,
                              const std::function<void()>& acao) {
    vigiar(programa, tabelas);
    programa.autoCommit();
    fb::Connection outra;
    outra.open(programa.params());
    const QString antes = conteudoDasTabelas(outra, tabelas);
    const QStringList arquivosAntes = arquivosDaPasta(pasta);
    const int outrasAntes = fb::selectValue(outra, QStringLiteral("SELECT COUNT(*) FROM QD_OUTRA")).toInt();

    armar(programa, true);
    try {
        acao();
    } catch (...) {
        armar(programa, false);
        throw;
    }
    armar(programa, false);
    EXPECT_FALSE(programa.inGuard());
    EXPECT_EQ(conteudoDasTabelas(outra, tabelas), antes) << "right after the refusal";

    // A later, unrelated save through the program's own transaction.
    fb::execute(programa, QStringLiteral("INSERT INTO QD_OUTRA (ID) VALUES (1)"));
    programa.autoCommit();
    EXPECT_EQ(fb::selectValue(outra, QStringLiteral("SELECT COUNT(*) FROM QD_OUTRA")).toInt(),
              outrasAntes + 1);
    EXPECT_EQ(conteudoDasTabelas(outra, tabelas), antes) << "after a later save";
    EXPECT_EQ(arquivosDaPasta(pasta), arquivosAntes) << "no file left behind";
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

QStringList arquivosDaPasta(const QString& pasta) {
    QStringList r;
    if (pasta.isEmpty()) return r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relativo = QDir(pasta).relativeFilePath(it.filePath());
        if (relativo.startsWith(QLatin1String("log/"))) continue; // errors are logged, rightly
        r << QDir(pasta).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                 QString::number(it.fileInfo().size());
    }
    r.sort();
    return r;
}

} // namespace testing_support
