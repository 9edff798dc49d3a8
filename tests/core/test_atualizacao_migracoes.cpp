#include "core/test_atualizacao_apoio.h"

#include <QLabel>
#include <QStatusBar>

using teste_atualizacao::AtualizacaoTest;

namespace {

const QString criarMigracoes = QStringLiteral("CREATE TABLE SIS_MIGRACOES (\n"
                                              "    ID_MIGRACAO  INTEGER NOT NULL,\n"
                                              "    TX_DESCRICAO VARCHAR(40),\n"
                                              "    DT_MIGRACAO  DATE,\n"
                                              "    CONSTRAINT PK_SIS_MIGRACOES PRIMARY KEY (ID_MIGRACAO)\n"
                                              ");\n");

class MigracoesTest : public AtualizacaoTest {};

TEST_F(MigracoesTest, ADatabaseWithoutTheTableGetsEveryMigrationInOrder) {
    sql("DROP TABLE SIS_MIGRACOES");
    versao(3, "2.80.229.1", "M", "Primeira linha\r\nSegunda linha\n");
    migracao(1, "Tabela de migrações", criarMigracoes + "CREATE TABLE T_ORDEM (N INTEGER, VISTOS INTEGER);");
    migracao(2, "Segunda", "INSERT INTO T_ORDEM (N, VISTOS) SELECT 2, COUNT(*) FROM T_ORDEM;");
    migracao(3, "Terceira", "INSERT INTO T_ORDEM (N, VISTOS) SELECT 3, COUNT(*) FROM T_ORDEM;");

    TfrmAtualizacao frm;
    EXPECT_EQ(frm.UltimaMigracao(), 0);
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(servidor.caminhos(), (QStringList{caminhoVersao, caminhoMigracao(1), caminhoMigracao(2),
                                                caminhoMigracao(3), caminhoConfiguracao}));
    EXPECT_EQ(migracoesGravadas(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(coluna("SELECT TX_DESCRICAO FROM SIS_MIGRACOES ORDER BY ID_MIGRACAO"),
              (QVariantList{"Tabela de migrações", "Segunda", "Terceira"}));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM SIS_MIGRACOES WHERE DT_MIGRACAO IS NULL"), QVariantList{0});
    EXPECT_EQ(coluna("SELECT N || '/' || VISTOS FROM T_ORDEM ORDER BY N"), (QVariantList{"2/0", "3/1"}));
    EXPECT_EQ(sistema->NotasVersao, (QStringList{"Primeira linha", "Segunda linha"}));
    EXPECT_EQ(frm.UltimaMigracao(), 3);
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(MigracoesTest, EveryRequestCarriesTheFixedHeaders) {
    versao(1);
    migracao(1, "Primeira", "");
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    const std::pair<const char*, const char*> fixos[] = {
        {"Connection", "keep-alive"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"Accept-Charset", "UTF-8,UTF-16,ISO-8859-1"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Accept-Language", "pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/56.0.2924.87 Safari/537.36"},
    };
    ASSERT_EQ(servidor.pedidos.size(), 3);
    for (const teste_remoto::PedidoHttp& p : servidor.pedidos) {
        EXPECT_EQ(p.metodo, "GET");
        for (const auto& [nome, valor] : fixos)
            EXPECT_EQ(p.cabecalho(nome), valor) << p.caminho.toStdString() << " " << nome;
        EXPECT_FALSE(p.tem("AuthToken")) << "the update window sends no token";
    }
}

TEST_F(MigracoesTest, OnlyTheNumbersAfterTheNewestRecordedOneAreFetched) {
    const struct {
        const char* nome;
        QList<int> gravadas; // in the order they were inserted
        int disponivel;
        QList<int> buscadas;
    } casos[] = {
        {"up to date", {1, 2, 3, 4, 5}, 5, {}},
        {"two behind", {1, 2, 3, 4, 5}, 7, {6, 7}},
        {"newest not inserted last", {5, 3}, 5, {}},
        {"server behind the database", {1, 2, 3}, 2, {}},
        {"empty table", {}, 2, {1, 2}},
    };
    for (const auto& c : casos) {
        sistema->tblMigracoes.close();
        sql("DELETE FROM SIS_MIGRACOES");
        gravarMigracoes(c.gravadas);
        servidor.pedidos.clear();
        versao(c.disponivel);
        for (int n = 1; n <= 7; ++n)
            migracao(n, QStringLiteral("Migração %1").arg(n), QString());
        TfrmAtualizacao frm;
        EXPECT_EQ(executar(frm), QDialog::Accepted) << c.nome;
        QStringList esperadas{caminhoVersao};
        for (int n : c.buscadas)
            esperadas << caminhoMigracao(n);
        esperadas << caminhoConfiguracao;
        EXPECT_EQ(servidor.caminhos(), esperadas) << c.nome;
        QList<int> todas = c.gravadas + c.buscadas;
        std::sort(todas.begin(), todas.end());
        EXPECT_EQ(migracoesGravadas(), todas) << c.nome;
    }
}

TEST_F(MigracoesTest, TheStatusShowsTheFirstTwoCharactersOfTheId) {
    gravarMigracoes({122});
    versao(123);
    migracao(123, "Cento e vinte e três", "");
    TfrmAtualizacao frm;
    QStringList status;
    QObject::connect(frm.stbStatus, &QStatusBar::messageChanged, [&](const QString& m) { status << m; });
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(status, QStringList{"Aplicando migração 12 - Cento e vinte e três"});
    EXPECT_EQ(frm.txtMensagem->text(), "Atualizando banco de dados");
    EXPECT_EQ(migracoesGravadas(), (QList<int>{122, 123}));
}

TEST_F(MigracoesTest, AFailingStatementIsLoggedAndTheMigrationStillCounts) {
    versao(2);
    migracao(1, "Com erro",
             "INSERT INTO TABELA_QUE_NAO_EXISTE (N) VALUES (1);\nCREATE TABLE T_DEPOIS (N INTEGER);");
    migracao(2, QString(45, 'D'), "INSERT INTO T_DEPOIS (N) VALUES (2);");
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(migracoesGravadas(), (QList<int>{1, 2}));
    EXPECT_EQ(coluna("SELECT N FROM T_DEPOIS"), QVariantList{2}) << "the statement after the failed one ran";
    EXPECT_TRUE(logDeHoje().contains("TABELA_QUE_NAO_EXISTE")) << logDeHoje().toStdString();
    // A description longer than the column is cut rather than leaving the migration unrecorded.
    EXPECT_EQ(coluna("SELECT TX_DESCRICAO FROM SIS_MIGRACOES WHERE ID_MIGRACAO = 2"),
              QVariantList{QString(40, 'D')});
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(MigracoesTest, AMigrationThatCouldNotBeRecordedRunsAgainAndTheOthersGoOn) {
    sql("DROP TABLE SIS_MIGRACOES");
    versao(2);
    migracao(1, "Sem a tabela", "CREATE TABLE T_UM (N INTEGER);");
    migracao(2, "Cria a tabela", criarMigracoes);
    {
        TfrmAtualizacao frm;
        EXPECT_EQ(executar(frm), QDialog::Accepted);
    }
    EXPECT_EQ(migracoesGravadas(), QList<int>{2});
    EXPECT_TRUE(logDeHoje().contains("a migração 1 não foi registrada")) << logDeHoje().toStdString();
    EXPECT_TRUE(mensagens.boxes.empty()) << "database errors of the step show no box";
    // The next start asks nothing more: 2 is the newest recorded.
    servidor.pedidos.clear();
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(servidor.caminhos(), (QStringList{caminhoVersao, caminhoConfiguracao}));
}

TEST_F(MigracoesTest, AnAnswerForAnotherNumberEndsTheStep) {
    versao(3);
    migracao(1, "Primeira", "");
    servidor.responderJson(caminhoMigracao(2),
                           QJsonObject{{"id", 9}, {"descricao", "Outra"}, {"script", ""}});
    migracao(3, "Terceira", "");
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Rejected);
    EXPECT_EQ(migracoesGravadas(), QList<int>{1});
    EXPECT_EQ(servidor.caminhos(), (QStringList{caminhoVersao, caminhoMigracao(1), caminhoMigracao(2)}));
    EXPECT_TRUE(logDeHoje().contains("a migração 2 veio incompleta")) << logDeHoje().toStdString();
}

} // namespace
