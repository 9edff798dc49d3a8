// A workstation's login on a server: the program's role and nothing more, the schema's repairs
// left to the administrator, and the warnings of an unsafe set-up.
#include "data/Reparos.h"
#include "data/Senhas.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "platform/os/UserSettings.h"
#include "support/ServidorFirebird.h"
#include "support/SistemaTest.h"

#include <BuildInfo.h>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using testing_support::ServidorFirebird;

// Each test runs against a real Firebird server on quindar.fdb and a programDir of its own. Setup
// is skipped when the server is not installed.
class PapelServidorTest : public testing_support::SistemaTest {
protected:
    // Its endereco gives the address that both the schema tool and the program's sistema.ini use.
    // Its senha is the SYSDBA password handed to the tool and to comoAdministrador.
    ServidorFirebird servidor;
    const QString banco = QStringLiteral("quindar.fdb");
    // Set in SetUp. qdschema writes the COMPRAS login's password here, and estacao and
    // iniciarPrograma read it back.
    QString arquivoSenha;

    // segurancaPropria is called before iniciar. The settings root is moved into programDir so
    // anything the program stores there stays inside the test's folder.
    void SetUp() override {
        if (!ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        servidor.segurancaPropria(banco);
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, db.path(), erro)) << erro.toStdString();
        arquivoSenha = programDir.filePath(QStringLiteral("senha"));
        os::UserSettings::setRootFolder(programDir.filePath(QStringLiteral("registro")));
    }
    // The base teardown runs first; clearing the root afterwards keeps the next test from writing
    // into this test's folder.
    void TearDown() override {
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }

    // codigo stays -1 when the tool timed out or did not exit normally, so an ASSERT_EQ against 0
    // fails in both cases.
    struct Saida {
        int codigo = -1;
        QString texto;
    };
    // The administrator's schema tool, logged in as SYSDBA.
    Saida qdschema(const QStringList& argumentos) {
        // SYSDBA's password goes in ISC_PASSWORD and any inherited ISC_USER is dropped, so the
        // login cannot come from a user name left in the client environment.
        QProcessEnvironment ambiente = ServidorFirebird::ambienteCliente();
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), servidor.senha());
        ambiente.remove(QStringLiteral("ISC_USER"));
        QProcess p;
        p.setProcessEnvironment(ambiente);
        // Merged channels put errors and normal output in one text, so tests can search for a
        // message without knowing which stream carries it.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QUINDAR_BINARY_DIR "/qdschema"), argumentos);
        // On a two-minute timeout the default Saida {-1, ""} is returned.
        if (!p.waitForFinished(120000)) return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }
    // A nonzero exit fails the test. Because this helper returns void, the ASSERT only leaves the
    // helper and the caller keeps running.
    void criarUsuario(const QString& nome = QStringLiteral("COMPRAS")) {
        const Saida s = qdschema({QStringLiteral("--usuario"), nome, QStringLiteral("--arquivo-senha"),
                                  arquivoSenha, servidor.endereco(banco)});
        ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    }
    // Returns the file's first line, trimmed. If the file cannot be opened the result is empty,
    // and a later login then fails at the server instead of in this helper.
    QString senhaDoArquivo() {
        QFile f(arquivoSenha);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
    }
    // Builds the parameters a workstation would use: user COMPRAS, the password from the file and
    // the system role. Passing outroBanco points the same login at another database on this
    // server.
    fb::ConnectionParams estacao(const QString& outroBanco = {}) {
        fb::ConnectionParams p;
        p.database = servidor.endereco(outroBanco.isEmpty() ? banco : outroBanco);
        p.user = QStringLiteral("COMPRAS");
        p.password = senhaDoArquivo();
        p.role = QLatin1String(reparos::kPapelSistema);
        return p;
    }
    // The program started on the server with the given login ("" for SYSDBA).
    void iniciarPrograma(const QString& usuario) {
        os::IniFile ini(programDir.filePath(QStringLiteral("sistema.ini")));
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("Dir"), servidor.endereco(banco));
        QString arquivo = arquivoSenha;
        if (usuario.isEmpty()) {
            arquivo = programDir.filePath(QStringLiteral("senha-administrador"));
            QFile f(arquivo);
            // A failed open only leaves this helper; criarSistema is then never reached.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(servidor.senha().toUtf8() + '\n');
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("Usuario"),
                        usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario);
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("Papel"),
                        usuario.isEmpty() ? QString() : QLatin1String(reparos::kPapelSistema));
        ini.writeString(QStringLiteral("Dados"), QStringLiteral("ArquivoSenha"), arquivo);
        ini.writeString(QStringLiteral("Sistema"), QStringLiteral("AjustarDataHora"), QStringLiteral("0"));
        // criarSistema starts the program from the ini written above. A refusal at start surfaces
        // as testing_support::HaltException, which callers catch with EXPECT_THROW or
        // ASSERT_NO_THROW.
        criarSistema();
    }
    // Returns an empty text when today's log does not exist yet, which counts as zero occurrences
    // in the fifth test.
    QString registroDoDia() {
        QFile log(sistema->ArquivoLog(QDate::currentDate()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Opens a separate SYSDBA connection, so the catalog is checked without the program's own
    // login and role. The commit closes the read transaction.
    QVariant comoAdministrador(const QString& sql) {
        fb::Connection c;
        c.open(servidor.parametros(banco));
        const QVariant v = fb::selectValue(c, sql);
        c.transaction().commit();
        return v;
    }
};

// The password file grants nothing to group or others and holds at least 20 characters.
TEST_F(PapelServidorTest, AWorkstationLoginReadsAndWritesRowsAndNothingMore) {
    criarUsuario();
    const QFileInfo arquivo(arquivoSenha);
    EXPECT_EQ(arquivo.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_GE(senhaDoArquivo().size(), 20);

    // Inserting, updating, reading back and deleting row 900 all succeed under the role. Because
    // the row is deleted before the commit, the table is left as it was.
    fb::Connection c;
    ASSERT_NO_THROW(c.open(estacao()));
    fb::execute(c,
                QStringLiteral("INSERT INTO DVO_UNIDADES (ID_UNIDADE, TX_UNIDADE, TX_DESCRICAO) VALUES (900, "
                               "'CX9', 'CAIXA')"));
    fb::execute(c, QStringLiteral("UPDATE DVO_UNIDADES SET TX_DESCRICAO = 'CAIXA 9' WHERE ID_UNIDADE = 900"));
    EXPECT_EQ(
        fb::selectValue(c, QStringLiteral("SELECT TX_DESCRICAO FROM DVO_UNIDADES WHERE ID_UNIDADE = 900"))
            .toString(),
        "CAIXA 9");
    fb::execute(c, QStringLiteral("DELETE FROM DVO_UNIDADES WHERE ID_UNIDADE = 900"));
    c.transaction().commit();

    // Each statement gets its own transaction so that one refusal does not poison the next.
    // Firebird applies DDL at commit, which is why the commit sits inside EXPECT_THROW too.
    const char* recusados[] = {
        "DROP TABLE DVO_UNIDADES",
        "ALTER TABLE DVO_UNIDADES ADD TX_INVASOR VARCHAR(10)",
        "CREATE TABLE INVASORA (ID INTEGER)",
        "CREATE INDEX IX_INVASOR ON DVO_UNIDADES (TX_DESCRICAO)",
        "CREATE USER INVASOR PASSWORD 'invasor'",
        "GRANT RDB$ADMIN TO USER COMPRAS",
        "ALTER USER SYSDBA PASSWORD 'invasor'",
    };
    for (const char* sql : recusados) {
        fb::Transaction tr(c);
        EXPECT_THROW(
            {
                c.executeImmediate(QLatin1String(sql), &tr);
                tr.commit();
            },
            fb::FirebirdError)
            << sql;
    }
    // The server's users: only its own login is seen.
    EXPECT_EQ(
        fb::selectValue(c, QStringLiteral("SELECT LIST(TRIM(SEC$USER_NAME)) FROM SEC$USERS")).toString(),
        "COMPRAS");
    c.transaction().commit();
    c.close();

    // Another database of the same server does not know the login.
    fb::Connection::createDatabase(servidor.parametros(QStringLiteral("outro.fdb")));
    fb::Connection outro;
    try {
        outro.open(estacao(QStringLiteral("outro.fdb")));
        ADD_FAILURE() << "the workstation's login opened another database of the server";
    } catch (const fb::FirebirdError& e) {
        EXPECT_TRUE(e.hasCode(fb::isc::login)) << e.what();
    }
}

TEST_F(PapelServidorTest, TheLoginsPasswordFileIsKeptOrRefusedWhenOthersMayReadIt) {
    criarUsuario();
    const QString senha = senhaDoArquivo();
    // Made again from the same file: the same password.
    criarUsuario();
    EXPECT_EQ(senhaDoArquivo(), senha);
    {
        fb::Connection c;
        EXPECT_NO_THROW(c.open(estacao()));
    }

    // Once group and others may read the file, the tool exits nonzero and prints the chmod 600
    // command with the file's absolute path.
    QFile::setPermissions(arquivoSenha,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const Saida s = qdschema({QStringLiteral("--usuario"), QStringLiteral("COMPRAS"),
                              QStringLiteral("--arquivo-senha"), arquivoSenha, servidor.endereco(banco)});
    EXPECT_NE(s.codigo, 0);
    EXPECT_TRUE(s.texto.contains(QStringLiteral("chmod 600 ") + QFileInfo(arquivoSenha).absoluteFilePath()))
        << s.texto.toStdString();

    // A name that is not a plain identifier never reaches the statement.
    const Saida nome = qdschema({QStringLiteral("--usuario"), QStringLiteral("X PASSWORD 'a'; DROP"),
                                 QStringLiteral("--arquivo-senha"),
                                 programDir.filePath(QStringLiteral("outra")), servidor.endereco(banco)});
    EXPECT_EQ(nome.codigo, 2) << nome.texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath(QStringLiteral("outra"))));
}

TEST_F(PapelServidorTest, TheProgramRefusesAPasswordFileOthersMayReadAndTakesItsOwnersAlone) {
    criarUsuario();
    QFile::setPermissions(arquivoSenha,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Exactly one box appears. Its \r characters are the message's line breaks, and %1 is the
    // absolute path of the file, used twice.
    EXPECT_THROW(iniciarPrograma(QStringLiteral("COMPRAS")), testing_support::HaltException);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(
        mensagens.boxes[0].text,
        QStringLiteral("O arquivo de senha %1 ([Dados] ArquivoSenha) pode ser lido ou alterado por outros "
                       "usuários deste computador, e por isso não é usado.\r\rDeixe-o só para o seu "
                       "usuário:\rchmod 600 %1")
            .arg(QFileInfo(arquivoSenha).absoluteFilePath()));

    mensagens.clear();
    // Once the owner-only bits are restored, the same start connects and shows no box.
    QFile::setPermissions(arquivoSenha, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_NO_THROW(iniciarPrograma(QStringLiteral("COMPRAS")));
    EXPECT_TRUE(sistema->IBODatabase.connected());
    EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
}

TEST_F(PapelServidorTest, AStartWithoutTheRightToRepairSaysWhatIsMissingAndTheToolMakesIt) {
    criarUsuario();
    {
        fb::Connection c;
        c.open(servidor.parametros(banco));
        fb::Transaction tr(c);
        // SYSDBA drops the index so that the start below, as COMPRAS, finds something missing that
        // it is not allowed to create.
        c.executeImmediate(QStringLiteral("DROP INDEX IX_DVO_PRODUTOS_DESCRICAO_D"), &tr);
        tr.commit();
    }
    ASSERT_NO_THROW(iniciarPrograma(QStringLiteral("COMPRAS")));
    // The start still succeeds, with a single Warning box. The box names the index and gives the
    // exact qdschema --reparar command for this server, and the index also appears in today's log.
    ASSERT_EQ(mensagens.boxes.size(), 1u) << mensagens.texts().join(" | ").toStdString();
    const QString aviso = mensagens.boxes[0].text;
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_TRUE(aviso.contains(QStringLiteral("o índice IX_DVO_PRODUTOS_DESCRICAO_D")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("qdschema --reparar ") + servidor.endereco(banco)))
        << aviso.toStdString();
    EXPECT_TRUE(registroDoDia().contains(QStringLiteral("IX_DVO_PRODUTOS_DESCRICAO_D")));
    // The program works on without it.
    EXPECT_TRUE(sistema->IBODatabase.connected());
    // Destroying the system releases the program's connection before the tool repairs the schema.
    sistema.reset();

    const Saida s = qdschema({QStringLiteral("--reparar"), servidor.endereco(banco)});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QStringLiteral("índice IX_DVO_PRODUTOS_DESCRICAO_D criado")))
        << s.texto.toStdString();
    // The catalog confirms that the tool created the index.
    EXPECT_EQ(comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                               "'IX_DVO_PRODUTOS_DESCRICAO_D'"))
                  .toInt(),
              1);

    mensagens.clear();
    // After the repair a fresh start shows no box.
    ASSERT_NO_THROW(iniciarPrograma(QStringLiteral("COMPRAS")));
    EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
}

TEST_F(PapelServidorTest, LoggingInAsTheServersAdministratorIsWarnedOfOnceADay) {
    // An empty usuario means SYSDBA, which is expected to be flagged; COMPRAS is not.
    const struct {
        const char* usuario;
        bool avisado;
    } casos[] = {{"", true}, {"COMPRAS", false}};
    criarUsuario();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.usuario);
        mensagens.clear();
        // Before the first start sistema is still null, so the count starts at 0. After that, the
        // log of the previous start is counted so that only this start's lines are compared.
        const qsizetype antes = sistema ? registroDoDia().count(QStringLiteral("como SYSDBA")) : 0;
        ASSERT_NO_THROW(iniciarPrograma(QLatin1String(caso.usuario)));
        // Neither start shows a box. The SYSDBA start adds exactly one "como SYSDBA" line to the
        // log, and COMPRAS adds none.
        EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
        const ds::Database& b = sistema->IBODatabase;
        EXPECT_EQ(senhas::conectadoComoAdministrador(b.params.database, b.params.user), caso.avisado);
        EXPECT_EQ(registroDoDia().count(QStringLiteral("como SYSDBA")) - antes, caso.avisado ? 1 : 0);
    }
    // Shown once a day: the second start of the day says it in the log only.
    const QString chave = QStringLiteral("Software\\Tarvilon\\Quindar");
    // For the same key, the first call of the day returns true and a second call returns false.
    EXPECT_TRUE(senhas::avisoAdministradorDoDia(chave));
    EXPECT_FALSE(senhas::avisoAdministradorDoDia(chave));
    // On an embedded database there is no server to fear for.
    EXPECT_FALSE(senhas::conectadoComoAdministrador(db.path(), QStringLiteral("SYSDBA")));
}

} // namespace
