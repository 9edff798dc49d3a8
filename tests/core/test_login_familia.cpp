#include "core/test_login_apoio.h"
#include "data/Reparos.h"
#include "platform/firebird/ScriptRunner.h"

#include <QFile>

using teste_login::LoginTest;

namespace {

// A database left by the family's other modules (narrow password columns kept in the clear,
// repeated id counters), started on by this program.
class FamiliaTest : public LoginTest {
protected:
    void SetUp() override {
        QFile script(testing_support::fixturePath(QStringLiteral("familia/banco_familia.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        fb::ScriptRunner(conn()).run(QString::fromUtf8(script.readAll()));
        ASSERT_EQ(reparos::larguraColuna(conn(), "SIS_USUARIOS", "TX_SENHA"), 20);
        ASSERT_EQ(reparos::larguraColuna(conn(), "DVO_COMPRAS", "VL_OUTROS"), 0);
        ASSERT_EQ(reparos::larguraColuna(conn(), "DVO_COMPRAS", "DT_CONFIRMACAO"), 0);
        ASSERT_EQ(reparos::larguraColuna(conn(), "DVO_PRODUTOS", "CD_PRODUTO_FABRICANTE"), 20);
        if (semUsuarios) fb::execute(conn(), QStringLiteral("DELETE FROM SIS_USUARIOS"));
        conn().autoCommit();
        LoginTest::SetUp();
    }
    QString log() {
        QFile f(sistema->ArquivoLog(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int linhasContador(const QString& nome) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM SIS_CODIGOS WHERE TX_TABELA = '%1'").arg(nome))
            .toInt();
    }
    bool semUsuarios = false;
};

TEST_F(FamiliaTest, StartWidensThePasswordColumnsAndMergesRepeatedCountersLoggingBoth) {
    for (const char* coluna : {"TX_SENHA", "TX_SENHA2"})
        EXPECT_EQ(reparos::larguraColuna(conn(), "SIS_USUARIOS", coluna), reparos::kLarguraSenha) << coluna;
    EXPECT_EQ(linhasContador("DVO_FABRICANTES"), 1);
    EXPECT_EQ(valor("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'DVO_FABRICANTES'").toInt(), 57)
        << "the larger value stays";
    const QString texto = log();
    EXPECT_TRUE(texto.contains("SIS_USUARIOS.TX_SENHA alargada de 20 para 128")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("SIS_USUARIOS.TX_SENHA2 alargada de 20 para 128"));
    EXPECT_TRUE(texto.contains("DVO_FABRICANTES"));
    // The invoices' other charges and the index the NF-e import finds its supplier by.
    for (const char* tabela : {"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS"}) {
        EXPECT_GT(reparos::larguraColuna(conn(), tabela, "VL_OUTROS"), 0) << tabela;
        EXPECT_TRUE(texto.contains(QStringLiteral("coluna %1.VL_OUTROS criada").arg(tabela))) << tabela;
    }
    for (const char* indice :
         {"IX_KLV_FORNECEDORES_CNPJ_PURO", "IX_DVO_PRODUTOS_DESCRICAO_U", "IX_KLV_FORNECEDORES_NOME_U"}) {
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(indice))
                .toInt(),
            1)
            << indice;
        EXPECT_TRUE(texto.contains(QStringLiteral("%1 criado").arg(indice))) << indice;
    }
    // The supplier's whole product code of an NF-e fits, the code already kept stays and is found.
    EXPECT_EQ(reparos::larguraColuna(conn(), "DVO_PRODUTOS", "CD_PRODUTO_FABRICANTE"), 60);
    EXPECT_TRUE(texto.contains("DVO_PRODUTOS.CD_PRODUTO_FABRICANTE alargada de 20 para 60"))
        << texto.toStdString();
    EXPECT_EQ(
        valor("SELECT ID_PRODUTO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = 'PRF-20-CARACTERES-XY'")
            .toInt(),
        1);
    const QString longo = QString(60, QLatin1Char('C'));
    fb::execute(conn(), QStringLiteral("UPDATE DVO_PRODUTOS SET CD_PRODUTO_FABRICANTE = :C"), {{"C", longo}});
    conn().autoCommit();
    EXPECT_EQ(valor("SELECT CD_PRODUTO_FABRICANTE FROM DVO_PRODUTOS").toString(), longo);
    // Invoices saved with a total were confirmed, at their entry (or their date); one left without
    // a total by a crash was not.
    EXPECT_TRUE(texto.contains("coluna DVO_COMPRAS.DT_CONFIRMACAO criada; 2 nota(s)")) << texto.toStdString();
    EXPECT_EQ(valor("SELECT DT_CONFIRMACAO FROM DVO_COMPRAS WHERE ID_COMPRA = 1").toDateTime().date(),
              QDate(2024, 3, 2));
    EXPECT_EQ(valor("SELECT DT_CONFIRMACAO FROM DVO_COMPRAS WHERE ID_COMPRA = 2").toDateTime().date(),
              QDate(2024, 3, 5));
    EXPECT_TRUE(valor("SELECT DT_CONFIRMACAO FROM DVO_COMPRAS WHERE ID_COMPRA = 3").isNull());
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_FALSE(mensagens.halted);

    // A second start finds nothing more to repair.
    QFile::remove(sistema->ArquivoLog(QDate::currentDate()));
    fabricantes.reset(); // a query of the module made again would outlive its database
    criarSistema();
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(FamiliaTest, UsersWithPasswordsInTheClearLogInAndCodesAreDrawn) {
    TfrmLogin* frm = abrir();
    tentar(frm, QStringLiteral("marta"), QStringLiteral("compras"));
    ASSERT_TRUE(frm->LoginEfetuado);
    EXPECT_TRUE(senhas::ehHash(coluna(1, "TX_SENHA"))) << "stored hashed in the widened column";
    EXPECT_TRUE(senhas::ehHash(coluna(1, "TX_SENHA2")));
    teste_base::liberarPendentes();

    EXPECT_EQ(sistema->ProximoCodigo("DVO_FABRICANTES"), 58);
    EXPECT_EQ(sistema->ProximoCodigo("SIS_USUARIOS"), 3);
    // Another module's workstation repeats a counter while the program runs: the draw goes on.
    executar("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('DVO_FABRICANTES', 70)");
    executar("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('DVO_FABRICANTES', 3)");
    EXPECT_EQ(sistema->ProximoCodigo("DVO_FABRICANTES"), 71);
    EXPECT_EQ(sistema->ProximoCodigo("DVO_FABRICANTES"), 72);
    EXPECT_EQ(linhasContador("DVO_FABRICANTES"), 1);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_FALSE(mensagens.halted);
}

class FamiliaSemUsuariosTest : public FamiliaTest {
protected:
    FamiliaSemUsuariosTest() { semUsuarios = true; }
};

TEST_F(FamiliaSemUsuariosTest, TheFirstUserIsSeededHashedIntoTheWidenedColumns) {
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SIS_USUARIOS").toInt(), 1);
    EXPECT_EQ(coluna(sistema->tblUsuarios.fieldByName("ID_USUARIO").asInteger(), "TP_ALTERAR_LOGON"), "S");
    const QString senha = valor("SELECT TX_SENHA FROM SIS_USUARIOS WHERE TX_USUARIO = 'ADMIN'").toString();
    EXPECT_TRUE(senhas::confereLogin(QStringLiteral("trocar"), senha));
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_FALSE(mensagens.halted);
}

} // namespace
