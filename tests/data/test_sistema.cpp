/*
 * Tests of the system module's start-up, error handling, counters, series, rights and seeding
 * turn. The start-up tests build TdtmSistema directly from a temporary folder and read the outcome
 * from its path fields or from the HaltException that replaces a halt. The installed-layout tests
 * redirect the user's folders through environment variables. The remaining tests share an already
 * started module, a connection and a ScriptedMessages recorder. Results are checked through the
 * recorded message boxes, the day's log file and direct queries, so each case clears the recorder
 * first when it needs only its own boxes.
 */
#include "data/Contadores.h"
#include "data/Senhas.h"
#include "data/uFuncoes.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "support/SistemaTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using testing_support::HaltException;
using testing_support::ScriptedMessages;
using testing_support::SistemaTest;
using testing_support::TestDatabase;

namespace {

// Runs `trabalho` on `n` connections of their own at once; false when any of them failed.
template <typename Db, typename F> bool emConexoesSimultaneas(const Db& db, int n, F trabalho) {
    // Each thread opens its own fb::Connection from db.params(), so the work competes like
    // separate workstations rather than sharing one transaction.
    std::vector<std::thread> threads;
    // Atomic because every thread may increment it at once; only the count matters, and the text
    // goes to ADD_FAILURE.
    std::atomic<int> falhas{0};
    for (int t = 0; t < n; ++t) {
        // `t` is captured by value so each thread keeps its own index while the loop moves on;
        // everything else, including the caller's result vectors, is shared by reference.
        threads.emplace_back([&, t] {
            try {
                fb::Connection c;
                c.open(db.params());
                trabalho(c, t);
            } catch (const std::exception& e) {
                // The exception is caught inside the thread, because one escaping a std::thread
                // would terminate the whole test process.
                ++falhas;
                ADD_FAILURE() << e.what();
            }
        });
    }
    // Every thread is joined before the count is read, which also makes their writes to the
    // caller's vectors visible afterwards.
    for (auto& th : threads)
        th.join();
    return falhas.load() == 0;
}

// Start-up before any connection: configuration from sistema.ini and the command line.
class InicioTest : public ::testing::Test {
protected:
    // Stands in for the executable's folder: sistema.ini is written here and, with the ini beside
    // the executable, the log folder is made here too.
    QTemporaryDir pasta;
    ScriptedMessages mensagens;
    // A real database file, for the cases that must get as far as connecting.
    TestDatabase db;

    // Overwrites sistema.ini each call; an ASSERT failing inside this void helper only leaves the
    // helper, not the test.
    void escrever(const QString& texto) {
        QFile f(pasta.filePath("sistema.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    // Creates the module; true when it halted.
    bool iniciar(const QStringList& argumentos = {}) {
        TdtmSistemaOptions o;
        o.diretorioSistema = pasta.path();
        o.argumentos = argumentos;
        try {
            // The module lives only inside this block; its path and code are copied out before it
            // is destroyed.
            TdtmSistema s(o);
            caminho = s.CaminhoBanco;
            codigo = s.CodigoBanco;
            return false;
        } catch (const HaltException&) {
            return true;
        }
    }
    QString caminho, codigo;
    // The expected text whenever no usable database path is found; "\r\r" separates its
    // paragraphs.
    const QString semIni =
        QStringLiteral("Não foi encontrado o arquivo de configuração SISTEMA.INI.\r\rPor favor "
                       "verifique o diretório do executável ou as propriedades do atalho.");
};

TEST_F(InicioTest, WithoutDatabasePathItStops) {
    // First with no sistema.ini at all, then with one that lacks [Dados] Dir: both halt with the
    // same error box.
    EXPECT_TRUE(iniciar());
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
    EXPECT_EQ(mensagens.boxes[0].text, semIni);
    // Cleared so the second check sees only the boxes of the second start.
    mensagens.clear();
    escrever("[Sistema]\nAjustarDataHora=0\n");
    EXPECT_TRUE(iniciar());
    EXPECT_EQ(mensagens.texts(), QStringList{semIni});
}

TEST_F(InicioTest, UpdateInProgressStopsBeforeConnecting) {
    // Dir names a file that does not exist, yet only the warning box appears, which shows the
    // update flag is read before any connection is tried.
    escrever("[Atualização]\nSituação=S\n[Dados]\nDir=/nao/existe.fdb\n");
    EXPECT_TRUE(iniciar());
    ASSERT_EQ(mensagens.boxes.size(), 1u) << "no connection was tried";
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_EQ(mensagens.boxes[0].text,
              QStringLiteral("O Tarvilon está sendo atualizado no momento.\r\rPor favor, "
                             "aguarde alguns instantes para tentar novamente."));
    // A file written on an older workstation (Windows-1252) and a lower-case flag.
    mensagens.clear();
    QFile f(pasta.filePath("sistema.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Raw bytes instead of escrever(), because escrever() would re-encode the text as UTF-8; this
    // file also carries a working Dir.
    f.write("[Atualiza\xe7\xe3o]\nSitua\xe7\xe3o=s\n[Dados]\nDir=" + db.path().toUtf8() +
            "\n[Sistema]\nAjustarDataHora=0\n");
    f.close();
    // Unlike the UTF-8 file with "S" above, this one starts normally and shows nothing.
    EXPECT_FALSE(iniciar());
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(InicioTest, CommandLineChoosesTheDatabase) {
    // [Bancos] maps a code to a path through keys named "Dir" plus the code; [Dados] Dir is the
    // fallback.
    escrever("[Dados]\nDir=" + db.path() + "\n[Bancos]\nDirABC=" + db.path() +
             "\nDirXYZ=/outro.fdb\n[Sistema]\nAjustarDataHora=0\n");
    // BD=ABC selects DirABC and records "ABC" as the database code.
    EXPECT_FALSE(iniciar({"BD=ABC"}));
    EXPECT_EQ(codigo, QStringLiteral("ABC"));
    EXPECT_EQ(caminho, db.path());
    // The lower-case switch is not recognised, so the start falls back to [Dados] Dir with an
    // empty code, even though DirXYZ exists.
    EXPECT_FALSE(iniciar({"bd=XYZ"})) << "lower case is not the switch";
    EXPECT_TRUE(codigo.isEmpty());
    EXPECT_EQ(caminho, db.path());
    // A code with no Dir entry halts with the missing-configuration text, even though [Dados] Dir
    // is valid.
    EXPECT_TRUE(iniciar({"BD=QQQ"}));
    EXPECT_EQ(mensagens.texts().last(), semIni);
}

// A database that cannot be opened: its own message naming the file, the details in the log,
// and the program ends.
TEST_F(InicioTest, StartUpFailuresNameTheirCauseAndTheDatabase) {
    // 64 KiB of 'x' under a .fdb name: a file that exists but is not a database.
    QFile texto(pasta.filePath("notas.fdb"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(QByteArray(64 * 1024, 'x'));
    texto.close();
    // The OS assigns a free port to the listener, which closes when its scope ends, so connecting
    // to that port should be refused.
    quint16 porta = 0;
    {
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
        porta = livre.serverPort();
    }
    const QString semArquivo = pasta.filePath("nao-existe.fdb");
    const QString semPasta = pasta.filePath("sem/pasta/banco.fdb");
    // Host, then port, then the path on the server, in the form the Firebird client accepts for a
    // remote database.
    const QString servidor = QStringLiteral("127.0.0.1/%1:/dados/banco.fdb").arg(porta);
    // A missing file and a missing folder share the "not found" text; a non-database file and an
    // unreachable server each get their own.
    const struct {
        QString banco;
        QString mensagem;
    } casos[] = {
        {semArquivo, "O banco de dados " + semArquivo +
                         " não foi encontrado.\r\rVerifique o caminho informado em [Dados] Dir no arquivo "
                         "SISTEMA.INI."},
        {semPasta, "O banco de dados " + semPasta +
                       " não foi encontrado.\r\rVerifique o caminho informado em [Dados] Dir no arquivo "
                       "SISTEMA.INI."},
        {texto.fileName(),
         "O arquivo " + texto.fileName() +
             " não é um banco de dados do sistema.\r\rVerifique o caminho informado em [Dados] "
             "Dir no arquivo SISTEMA.INI."},
        {servidor, "Não foi possível conectar ao banco:" + servidor +
                       "\r\rPor favor, contacte o administrador da rede."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.banco.toStdString());
        mensagens.clear();
        escrever("[Dados]\nDir=" + caso.banco + "\n[Sistema]\nAjustarDataHora=0\n");
        EXPECT_TRUE(iniciar());
        // Every case halts with code 1, not only with a box.
        EXPECT_EQ(mensagens.haltCode, 1);
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
        EXPECT_EQ(mensagens.boxes[0].text, caso.mensagem);
    }
    // With sistema.ini beside the executable, the day's log is written under its folder as
    // log/log_yyyyMMdd.txt.
    QFile log(pasta.filePath("log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString registrado = QString::fromUtf8(log.readAll());
    // Only the missing file and the non-database file are checked for their "Banco de dados:" line
    // in the log.
    EXPECT_TRUE(registrado.contains("Banco de dados: " + semArquivo));
    EXPECT_TRUE(registrado.contains("Banco de dados: " + texto.fileName()));
}

// The causes a test running as root cannot bring about on a real file, by the engine's status:
// each its own message naming the database, never the generic one.
TEST_F(InicioTest, EachCauseOfAFailedOpenHasItsMessage) {
    // A start that succeeds; CausaFalhaBanco is then fed hand-made FirebirdError values, because
    // these causes cannot be produced on a real file.
    escrever("[Dados]\nDir=" + db.path() + "\n[Sistema]\nAjustarDataHora=0\n");
    TdtmSistemaOptions o;
    o.diretorioSistema = pasta.path();
    TdtmSistema s(o);
    const QString banco = db.path();
    // The last constructor argument is the OS errno. With the same io_error status, EROFS maps to
    // the read-only text, EACCES to the permission text and ENOSPC to the disk-full text, so the
    // errno decides between them.
    const struct {
        const char* causa;
        fb::FirebirdError erro;
        QString mensagem;
    } casos[] = {
        {"somente leitura (arquivo)",
         fb::FirebirdError({fb::isc::no_priv}, {"no permission for read-write access to database " + banco}),
         "O banco de dados " + banco +
             " está somente para leitura (o arquivo ou a sua pasta).\r\rO sistema precisa gravar nele: peça "
             "ao "
             "administrador permissão de gravação."},
        {"somente leitura (pasta)",
         fb::FirebirdError({fb::isc::io_error, 335544734}, {"I/O error during \"open\" operation"}, {}, 0,
                           EROFS),
         "O banco de dados " + banco +
             " está somente para leitura (o arquivo ou a sua pasta).\r\rO sistema precisa gravar nele: peça "
             "ao "
             "administrador permissão de gravação."},
        {"sem permissão",
         fb::FirebirdError({fb::isc::io_error, 335544734}, {"I/O error during \"open\" operation"}, {}, 0,
                           EACCES),
         "Sem permissão para abrir o banco de dados " + banco +
             ".\r\rPeça ao administrador permissão de leitura e gravação no arquivo e na sua pasta."},
        {"pasta de bloqueio",
         fb::FirebirdError({fb::isc::lock_dir_access}, {"Can't access lock files' directory"}),
         "Sem permissão para abrir o banco de dados " + banco +
             ".\r\rPeça ao administrador permissão de leitura e gravação no arquivo e na sua pasta."},
        {"disco cheio",
         fb::FirebirdError({fb::isc::io_error, 335544737}, {"I/O error during \"write\" operation"}, {}, 0,
                           ENOSPC),
         "Não há espaço livre no disco do banco de dados " + banco +
             ".\r\rLibere espaço no disco e inicie o sistema novamente."},
        {"senha do servidor",
         fb::FirebirdError({fb::isc::login}, {"Your user name and password are not defined"}),
         "O servidor do banco de dados " + banco +
             " recusou o usuário ou a senha.\r\rVerifique [Dados] Usuario no arquivo SISTEMA.INI e a senha "
             "(ISC_PASSWORD ou o arquivo de [Dados] ArquivoSenha)."},
        {"outro erro", fb::FirebirdError({335544999}, {"?"}), QString()},
    };
    // SCOPED_TRACE labels each failure with its case, because the loop reuses the same assertions.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.causa);
        EXPECT_EQ(s.CausaFalhaBanco(caso.erro), caso.mensagem);
    }
    // While the program runs, a full disk refuses the action and the program goes on, as it says.
    mensagens.clear();
    // casos[4] is the disk-full error. Raised while running rather than at start-up, it gives a
    // different text and no halt.
    ds::Database::ErrorEvent evento{casos[4].erro};
    EXPECT_NO_THROW(s.IBODatabaseError(evento));
    EXPECT_FALSE(mensagens.halted);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Não há espaço livre no disco do banco de dados " + banco +
                          ": a gravação foi recusada e nada foi gravado.\r\rLibere espaço no disco e tente "
                          "novamente; o sistema continua aberto."});
}

// Installed: no sistema.ini beside the executable (<raiz>/usr/bin), the machine's settings under
// the user's, the user's data folder, and the schema scripts in <raiz>/usr/share/quindar/schema.
class InstaladoTest : public ::testing::Test {
protected:
    // The fake filesystem root under which bin, etc, the user's config, the user's data and the
    // schema folders are laid out.
    QTemporaryDir raiz;
    ScriptedMessages mensagens;
    TestDatabase db;
    QString bin, etc, usuario, dados, esquema;

    // XDG_CONFIG_HOME and XDG_DATA_HOME point the user's settings and data into `raiz`, so the
    // test never touches the real home folder. `dados` ends in '/' because the module's folder
    // fields are compared with a trailing slash.
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        bin = raiz.filePath("usr/bin");
        etc = raiz.filePath("etc/quindar");
        esquema = raiz.filePath("usr/share/quindar/schema");
        ASSERT_TRUE(QDir().mkpath(bin));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(raiz.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(raiz.filePath("dados")));
        usuario = raiz.filePath("config/quindar/sistema.ini");
        dados = raiz.filePath("dados/quindar/");
    }
    // The variables are process-wide, so they are removed here to keep them from reaching later
    // tests.
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    // Creates the parent folders first, since the user and schema paths do not exist in a fresh
    // `raiz`.
    static void escrever(const QString& caminho, const QByteArray& texto) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The scripts the package carries, with `primeiro` run before them when given.
    void carregarEsquema(const QByteArray& primeiro = {}) {
        const QDir fonte(QStringLiteral(QUINDAR_FIXTURES "/../../schema"));
        QStringList nomes = fonte.entryList({"*.sql"}, QDir::Files, QDir::Name);
        // Guards against a fixture path that finds no scripts, which would otherwise look like a
        // missing schema.
        ASSERT_FALSE(nomes.isEmpty());
        ASSERT_TRUE(QDir().mkpath(esquema));
        for (const QString& nome : nomes)
            ASSERT_TRUE(QFile::copy(fonte.filePath(nome), esquema + '/' + nome));
        if (!primeiro.isEmpty()) escrever(esquema + "/000.sql", primeiro);
    }
    // The module as the installed program starts it; null when it halted.
    std::unique_ptr<TdtmSistema> iniciar() {
        TdtmSistemaOptions o;
        o.diretorioSistema = bin;
        o.pastaConfiguracaoGeral = etc;
        try {
            return std::make_unique<TdtmSistema>(o);
        } catch (const HaltException&) {
            return nullptr;
        }
    }
    // Reads the day's log from the user's data folder; it returns an empty string when the file
    // does not exist, so contains() checks simply fail.
    QString log() const {
        QFile f(dados + "log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The machine's file has a bad Dir and EsperaBloqueio=7, and the user's file sets only Dir. The
// user's Dir wins, and the lock timeout still comes from the machine.
TEST_F(InstaladoTest, TheUsersSettingsWinOverTheMachinesAndAreTheOnesWritten) {
    escrever(etc + "/sistema.ini",
             "[Dados]\nDir=/nao/existe.fdb\nEsperaBloqueio=7\n[Sistema]\nAjustarDataHora=0\n");
    escrever(usuario, "[Dados]\nDir=" + db.path().toUtf8() + "\n");
    auto s = iniciar();
    ASSERT_TRUE(s) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(s->CaminhoBanco, db.path());
    EXPECT_TRUE(s->IBODatabase.connected());
    EXPECT_EQ(s->IBODatabase.params.lockTimeout, 7) << "what the user's file does not set is the machine's";
    // Configuracao() hands back the user's file, so the value written lands there and the
    // machine's file stays as it was.
    os::IniFile ini = s->Configuracao();
    EXPECT_EQ(ini.path(), usuario);
    ASSERT_TRUE(ini.writeString("Remoto", "Cliente", "0042"));
    EXPECT_EQ(os::IniFile(usuario).readString("Remoto", "Cliente"), "0042");
    EXPECT_FALSE(os::IniFile(etc + "/sistema.ini").valueExists("Remoto", "Cliente"));
    // Destroyed before the files are rewritten, so the next start reads them afresh.
    s.reset();

    // A sistema.ini beside the executable is the only one read, as in a build folder.
    escrever(bin + "/sistema.ini", "[Dados]\nDir=" + db.path().toUtf8() + "\n[Sistema]\nAjustarDataHora=0\n");
    escrever(usuario, "[Dados]\nDir=/nao/existe.fdb\n");
    s = iniciar();
    ASSERT_TRUE(s) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(s->CaminhoBanco, db.path());
    EXPECT_EQ(s->IBODatabase.params.lockTimeout, 15);
    EXPECT_EQ(s->DiretorioDados, bin + '/');
    EXPECT_EQ(s->Configuracao().path(), bin + "/sistema.ini");
}

// In the installed layout the log goes to the user's data folder, and nothing is created beside
// the executable.
TEST_F(InstaladoTest, LogNotesAndPicturesGoToTheUsersDataFolderOrTheNamedArchive) {
    escrever(usuario, "[Dados]\nDir=" + db.path().toUtf8() + "\n[Sistema]\nAjustarDataHora=0\n");
    auto s = iniciar();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DiretorioSistema, bin + '/');
    EXPECT_EQ(s->DiretorioDados, dados);
    EXPECT_EQ(s->DiretorioArquivos, dados);
    EXPECT_EQ(s->DiretorioProdutos, dados + "produtos/");
    // RegistrarErro writes immediately, so the log can be read while the module is still alive.
    s->RegistrarErro({"linha de teste"});
    EXPECT_TRUE(log().contains("linha de teste"));
    EXPECT_FALSE(QFileInfo::exists(bin + "/log"));
    s.reset();

    // A shared archive named by the settings holds the notes and the pictures, not the log.
    const QString arquivo = raiz.filePath("rede/compras");
    // PastaArquivos in the machine's file moves only the archive and pictures folders; ArquivoLog
    // still resolves into the user's data folder.
    escrever(etc + "/sistema.ini", "[Sistema]\nPastaArquivos=" + arquivo.toUtf8() + "\n");
    s = iniciar();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DiretorioArquivos, arquivo + '/');
    EXPECT_EQ(s->DiretorioProdutos, arquivo + "/produtos/");
    // For a fixed date the name is log_ followed by yyyyMMdd, inside the data folder's log
    // subfolder.
    EXPECT_EQ(s->ArquivoLog(QDate(2026, 1, 2)), dados + "log/log_20260102.txt");
}

// No Dir anywhere and the schema present: the start creates the database in the user's data folder
// and seeds one user.
TEST_F(InstaladoTest, AFirstStartMakesTheUsersDatabaseFromTheSchemaItCarries) {
    carregarEsquema();
    escrever(usuario, "[Sistema]\nAjustarDataHora=0\n");
    const QString banco = dados + "quindar.fdb";
    auto s = iniciar();
    ASSERT_TRUE(s) << mensagens.texts().join('\n').toStdString();
    EXPECT_TRUE(mensagens.boxes.empty());
    EXPECT_EQ(s->CaminhoBanco, banco);
    EXPECT_TRUE(s->IBODatabase.connected());
    EXPECT_EQ(fb::selectValue(s->IBODatabase.connection(), "SELECT COUNT(*) FROM SIS_USUARIOS").toInt(), 1);
    // The data folder must have no group-read, other-read or other-execute bits, since it holds
    // the database with the users' password hashes.
    EXPECT_EQ(QFile::permissions(dados) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0)
        << "the users' password hashes stay private";
    // No leftover file with the .novo suffix remains beside the new database.
    EXPECT_FALSE(QFileInfo::exists(banco + ".novo"));
    EXPECT_EQ(log().count("Banco de dados criado: " + banco), 1);
    // A marker value, so the second start can prove it opened the same file rather than making a
    // new one.
    fb::execute(s->IBODatabase.connection(), "UPDATE SIS_EMPRESA SET TX_NOME = 'ACME'");
    s->IBODatabase.commit();
    s.reset();

    // The next start opens the same database.
    s = iniciar();
    ASSERT_TRUE(s);
    EXPECT_EQ(fb::selectValue(s->IBODatabase.connection(), "SELECT TX_NOME FROM SIS_EMPRESA").toString(),
              "ACME");
    // Still one creation line: the second start found the file and did not create it again.
    EXPECT_EQ(log().count("Banco de dados criado"), 1);
}

// 000.sql holds a broken statement, so creation fails at its first line.
TEST_F(InstaladoTest, AFirstDatabaseThatCannotBeMadeSaysWhichSettingNamesAServer) {
    carregarEsquema("CREATE TABLE QUEBRADA (;\n");
    escrever(usuario, "[Sistema]\nAjustarDataHora=0\n");
    EXPECT_FALSE(iniciar());
    EXPECT_TRUE(mensagens.halted);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
    const QString texto = mensagens.boxes[0].text;
    // The message names the database it tried to make, the failing script and line, the user's
    // [Dados] Dir and the machine's sistema.ini as the places to name a server instead.
    EXPECT_TRUE(texto.startsWith("Não foi possível criar o banco de dados " + dados + "quindar.fdb"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("000.sql:1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("[Dados] Dir no arquivo " + usuario)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(etc + "/sistema.ini")) << texto.toStdString();
    // Neither the final file nor a .novo one may remain, or the next start would open it as a
    // finished database.
    EXPECT_FALSE(QFileInfo::exists(dados + "quindar.fdb")) << "a half-made database would pass for one";
    EXPECT_FALSE(QFileInfo::exists(dados + "quindar.fdb.novo"));

    // A program without the scripts (a build folder) and no settings: the message of old.
    mensagens.clear();
    // Without the schema folder there is nothing to create from, so the missing-configuration text
    // returns.
    ASSERT_TRUE(QDir(raiz.filePath("usr/share")).removeRecursively());
    EXPECT_FALSE(iniciar());
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Não foi encontrado o arquivo de configuração SISTEMA.INI.\r\rPor favor verifique o "
                    "diretório do executável ou as propriedades do atalho."});
}

// Gives the shared started-module fixture a name for these tests; criarSistema() starts the module
// again on the same database.
class SistemaModuloTest : public SistemaTest {};

// Each of the six system tables holds exactly one row after the first start, and again after a
// second start.
TEST_F(SistemaModuloTest, SeedsEverySystemRowOnceWithAHashedFirstUser) {
    fb::Connection& c = conn();
    for (const char* t :
         {"SIS_GRUPOS", "SIS_USUARIOS", "SIS_EMPRESA", "SIS_INTERNET", "SIS_BACKUP", "SIS_VERSAO"})
        EXPECT_EQ(contar(t), 1) << t;
    EXPECT_EQ(fb::selectValue(c, "SELECT TX_DESCRICAO FROM SIS_GRUPOS").toString(),
              QStringLiteral("ADMINISTRADOR DO SISTEMA"));
    EXPECT_EQ(fb::selectValue(c, "SELECT TX_NOME FROM SIS_EMPRESA WHERE ID_EMPRESA = 1").toString(),
              QStringLiteral("NOME DA EMPRESA"));
    fb::Statement s(c);
    // The subquery fetches the only group's id, so the seeded user can be checked against it.
    s.prepare("SELECT U.*, (SELECT ID_GRUPO FROM SIS_GRUPOS) AS GRUPO FROM SIS_USUARIOS U");
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value("TX_USUARIO").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(s.value("TP_ALTERAR_LOGON").toString(), QStringLiteral("S"));
    EXPECT_EQ(s.value("ID_GRUPO").toInt(), s.value("GRUPO").toInt());
    // The stored password is a hash; confereLogin accepts the default "trocar" and rejects another
    // password.
    const QString senha = s.value("TX_SENHA").toString();
    EXPECT_FALSE(senha.contains("TROCAR")) << "never kept in the clear";
    EXPECT_TRUE(senhas::confereLogin("trocar", senha));
    EXPECT_FALSE(senhas::confereLogin("outra", senha));
    // The cursor is closed before the module starts again on the same connection.
    s.closeCursor();

    criarSistema(); // a second start
    for (const char* t :
         {"SIS_GRUPOS", "SIS_USUARIOS", "SIS_EMPRESA", "SIS_INTERNET", "SIS_BACKUP", "SIS_VERSAO"})
        EXPECT_EQ(contar(t), 1) << t;
}

TEST_F(SistemaModuloTest, FirstUserComesFromTheSettings) {
    // The module is dropped before the users are deleted, so the restart finds none and seeds the
    // first user from the settings.
    sistema.reset();
    fb::execute(conn(), "DELETE FROM SIS_USUARIOS");
    conn().autoCommit();
    os::IniFile ini(programDir.filePath("sistema.ini"));
    ini.writeString("Sistema", "UsuarioInicial", "GERENTE");
    ini.writeString("Sistema", "SenhaInicial", "COMPRA");
    criarSistema();
    EXPECT_EQ(fb::selectValue(conn(), "SELECT TX_USUARIO FROM SIS_USUARIOS").toString(),
              QStringLiteral("GERENTE"));
    // "Compra" is accepted against the configured "COMPRA", so the login check ignores case.
    EXPECT_TRUE(senhas::confereLogin(
        "Compra", fb::selectValue(conn(), "SELECT TX_SENHA FROM SIS_USUARIOS").toString()));
}

// The program version is 2.80.229.1. "2.8" matches as a text prefix and starts; "2.81" and "3" are
// not prefixes and halt.
TEST_F(SistemaModuloTest, VersionCheckIsAPrefixCompare) {
    struct Caso {
        const char* versao;
        bool para;
    };
    const Caso casos[] = {{"2.8", false}, {"2.80.229.1", false}, {"", false}, {"2.81", true}, {"3", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.versao);
        // Each case restarts the module after changing SIS_VERSAO, since the version is checked at
        // start.
        sistema.reset();
        fb::execute(conn(), "UPDATE SIS_VERSAO SET CD_VERSAO = :V",
                    {{"V", QString::fromLatin1(caso.versao)}});
        conn().autoCommit();
        mensagens.clear();
        bool parou = false;
        try {
            criarSistema();
        } catch (const HaltException&) {
            parou = true;
        }
        EXPECT_EQ(parou, caso.para);
        if (caso.para) {
            ASSERT_EQ(mensagens.boxes.size(), 1u);
            EXPECT_EQ(mensagens.boxes[0].text,
                      QStringLiteral(
                          "A versão do banco de dados (%1) é diferente da versão do programa (2.80.229.1). "
                          "Por favor atualize o seu sistema.")
                          .arg(caso.versao));
        }
    }
}

// A block is a blank line, a header (timestamp, module, form, version, computer, user), a blank
// line, one line per message, a blank line and 82 '='. The second block therefore starts with the
// blank line after the separator, and its text "segundo" lands at index 10.
TEST_F(SistemaModuloTest, ErrorLogBlockAndDailyFiles) {
    sistema->FormularioAtual = "movCompras";
    sistema->UsuarioNome = "MARIA";
    sistema->RegistrarErro({"violation of PRIMARY or UNIQUE KEY", "Problematic key value is (\"ID\" = 1)"});
    sistema->RegistrarErro({"segundo"});
    QFile f(sistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const QStringList linhas = texto.split('\n');
    ASSERT_GE(linhas.size(), 14);
    EXPECT_EQ(linhas[0], QString());
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - Módulo: Quindar - Formulário: movCompras - )"
                           R"(Versão: 2\.80\.229\.1 - Computador: .* - Usuário: MARIA$)")
            .match(linhas[1])
            .hasMatch())
        << linhas[1].toStdString();
    EXPECT_EQ(linhas[2], QString());
    EXPECT_EQ(linhas[3], QStringLiteral("violation of PRIMARY or UNIQUE KEY"));
    EXPECT_EQ(linhas[4], QStringLiteral("Problematic key value is (\"ID\" = 1)"));
    EXPECT_EQ(linhas[5], QString());
    EXPECT_EQ(linhas[6], QString(82, '='));
    EXPECT_EQ(linhas[7], QString()) << "the second block follows in the same file";
    EXPECT_EQ(linhas[10], QStringLiteral("segundo"));
    // One file per day, named from the date given, so two days give two paths.
    EXPECT_TRUE(sistema->ArquivoLog(QDate(2026, 12, 13)).endsWith("log/log_20261213.txt"));
    EXPECT_NE(sistema->ArquivoLog(QDate(2026, 12, 13)), sistema->ArquivoLog(QDate(2026, 12, 12)));
}

// Each status gives exactly one box of the listed kind and either halts or returns. The handler
// always clears `raise`, so the caller does not raise the error again.
TEST_F(SistemaModuloTest, EveryStatusCodeHasItsBoxAndOutcome) {
    struct Caso {
        std::int64_t codigo;
        os::MessageKind tipo;
        const char* inicio;
        bool para;
    };
    const Caso casos[] = {
        {335544333, os::MessageKind::Error, "O banco de dados parece estar inconsistente.", true},
        {335544335, os::MessageKind::Error, "O banco de dados parece estar corrompido.", true},
        {335544336, os::MessageKind::Warning,
         "Este registro está em uso por outro usuário. Clique OK para continuar", false},
        {335544345, os::MessageKind::Warning, "Ocorreu uma atualização simultânea de registro.", false},
        {335544375, os::MessageKind::Error, "Servidor de banco de dados Firebird não disponível.", true},
        {335544404, os::MessageKind::Error, "O banco de dados está corrompido.", true},
        {335544466, os::MessageKind::Warning, "Houve uma violação de integridade no sistema.", false},
        {335544665, os::MessageKind::Warning,
         "Não é possível confirmar um registro duplicado. Clique OK para continuar", false},
        {335544704, os::MessageKind::Error,
         "O endereço IP do servidor especificado no arquivo INI não foi encontrado.", true},
        // While the program runs, the network failing under a working connection is a lost one.
        {335544721, os::MessageKind::Confirmation,
         "A conexão com o banco de dados foi perdida. Deseja reconectar?", false},
        {335544999, os::MessageKind::Error, "Ocorreu uma inconsistência ao realizar esta operação.", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        mensagens.clear();
        // Only the status code varies; the text is a placeholder, so the outcome is chosen by the
        // code alone.
        const fb::FirebirdError erro({caso.codigo}, {QStringLiteral("erro %1").arg(caso.codigo)});
        ds::Database::ErrorEvent evento{erro};
        bool parou = false;
        try {
            sistema->IBODatabaseError(evento);
        } catch (const HaltException&) {
            parou = true;
        }
        EXPECT_FALSE(evento.raise);
        EXPECT_EQ(parou, caso.para);
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, caso.tipo);
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith(QString::fromUtf8(caso.inicio)))
            << mensagens.boxes[0].text.toStdString();
    }
    // The last case is the fallback status, and its full text tells the user the program stops.
    EXPECT_EQ(mensagens.boxes.back().text,
              QStringLiteral(
                  "Ocorreu uma inconsistência ao realizar esta operação.\r\rA execução do sistema será "
                  "interrompida neste momento.\r\rPor favor, comunique esta ocorrência ao administrador do "
                  "sistema."));
    // Every error was logged first.
    QFile f(sistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Eleven separators for eleven cases: every error is logged, warnings included, before its box
    // is shown.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(QString(82, '=')), 11);
}

// The same handling with errors the engine really raises through a ds::Query rather than built by
// hand.
TEST_F(SistemaModuloTest, RealErrorsReachTheTable) {
    fb::ScriptRunner(conn()).run(
        "CREATE TABLE T_PAI (ID INTEGER NOT NULL PRIMARY KEY);"
        "CREATE TABLE T_FILHO (ID INTEGER NOT NULL PRIMARY KEY, ID_PAI INTEGER REFERENCES T_PAI(ID));"
        "INSERT INTO T_PAI VALUES (1); INSERT INTO T_FILHO VALUES (1, 1);");
    {
        // The query goes before the module whose database it uses is made again.
        ds::Query q(sistema->IBODatabase, "q");
        q.setSQL("SELECT * FROM T_PAI");
        q.open();
        // Deleting a row others depend on: integrity violation, a warning, and the program goes on.
        EXPECT_THROW(q.remove(), ds::AbortException);
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith("Houve uma violação de integridade"));
        EXPECT_EQ(q.recordCount(), 1);
        // A duplicate key.
        q.append();
        q.fieldByName("ID").setAsInteger(1);
        // The duplicate key aborts the post but leaves the query in Insert state, so the row can
        // be corrected or cancelled.
        EXPECT_THROW(q.post(), ds::AbortException);
        EXPECT_TRUE(mensagens.boxes.back().text.startsWith("Não é possível confirmar um registro duplicado"));
        EXPECT_EQ(q.state(), ds::DataSetState::Insert);
        // The query is cancelled and closed before criarSistema() replaces the module whose
        // database it uses.
        q.cancel();
        q.close();
    }
    // A row locked by another workstation, with a short wait configured.
    os::IniFile(programDir.filePath("sistema.ini")).writeInteger("Dados", "EsperaBloqueio", 1);
    criarSistema();
    fb::Connection outra;
    outra.open(db.params());
    // The other connection's uncommitted update holds the row's lock, so the module's update
    // conflicts with it and ends in a warning after the wait.
    fb::execute(outra, "UPDATE T_PAI SET ID = ID WHERE ID = 1");
    EXPECT_THROW(executeSql(sistema->IBODatabase, "UPDATE T_PAI SET ID = 2 WHERE ID = 1"),
                 ds::AbortException);
    EXPECT_EQ(mensagens.boxes.back().kind, os::MessageKind::Warning);
}

// Text the database cannot store that reaches it anyway: a warning, the action refused, no halt.
TEST_F(SistemaModuloTest, TextTheDatabaseRefusesIsAWarningNotAHalt) {
    // The emoji, the CJK text and "≥" are characters the column cannot store; 61 'A's is longer
    // than the column allows.
    const QString caracteres =
        QStringLiteral("O texto informado contém caracteres que o banco de dados não aceita");
    const QString longo = QStringLiteral("O texto informado é maior do que o campo aceita.");
    const struct {
        QString texto;
        QString mensagem;
    } casos[] = {{QStringLiteral("COMPRAS \U0001F4E6"), caracteres},
                 {QStringLiteral("採購"), caracteres},
                 {QStringLiteral("≥ 10"), caracteres},
                 {QString(61, QChar('A')), longo}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        mensagens.clear();
        // run() sends the statement's error through the module's handler, which shows a warning
        // and aborts instead of halting.
        EXPECT_THROW(sistema->IBODatabase.run([&] {
            return fb::execute(sistema->IBODatabase.connection(), "UPDATE SIS_GRUPOS SET TX_DESCRICAO = :T",
                               {{"T", caso.texto}});
        }),
                     ds::AbortException);
        EXPECT_FALSE(mensagens.halted);
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith(caso.mensagem))
            << mensagens.boxes[0].text.toStdString();
    }
    // Every refused write left the seeded description unchanged.
    EXPECT_EQ(fb::selectValue(conn(), "SELECT TX_DESCRICAO FROM SIS_GRUPOS").toString(),
              "ADMINISTRADOR DO SISTEMA");
    // A counter draw afterwards shows the connection is still usable.
    EXPECT_EQ(sistema->ProximoCodigo("X"), 1) << "the connection goes on";
}

TEST_F(SistemaModuloTest, LostConnectionOffersToReconnect) {
    const fb::FirebirdError perdida({335544741}, {"connection lost"});
    // Yes: connects again; the version is checked again, nothing is seeded again.
    fb::execute(conn(), "DELETE FROM SIS_BACKUP");
    conn().autoCommit();
    // The recorder answers the next confirmation with Yes, so the handler reconnects.
    mensagens.answer(os::MessageButton::Yes);
    ds::Database::ErrorEvent evento{perdida};
    sistema->IBODatabaseError(evento);
    EXPECT_TRUE(sistema->IBODatabase.connected());
    EXPECT_EQ(contar("SIS_BACKUP"), 0);
    EXPECT_EQ(mensagens.boxes.back().kind, os::MessageKind::Confirmation);
    EXPECT_EQ(mensagens.boxes.back().text,
              QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?"));
    EXPECT_EQ(sistema->ProximoCodigo("X"), 1) << "the connection works";
    // No: the program ends.
    mensagens.answer(os::MessageButton::No);
    ds::Database::ErrorEvent outro{perdida};
    EXPECT_THROW(sistema->IBODatabaseError(outro), HaltException);
}

// run() returns true although the first statement fails: the failure goes only to the log, and the
// next statement still runs.
TEST_F(SistemaModuloTest, ScriptErrorsAreLoggedNotShown) {
    EXPECT_TRUE(
        sistema->IB_Script.run("INSERT INTO NAO_EXISTE VALUES (1); UPDATE SIS_EMPRESA SET TX_NOME = 'X';"));
    EXPECT_TRUE(mensagens.boxes.empty());
    EXPECT_EQ(fb::selectValue(conn(), "SELECT TX_NOME FROM SIS_EMPRESA").toString(), QStringLiteral("X"));
    QFile f(sistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("INSERT INTO NAO_EXISTE"));
}

TEST_F(SistemaModuloTest, CountersStartAtOneAndMove) {
    // An unknown table's counter starts at 1.
    EXPECT_EQ(sistema->ProximoCodigo("DVO_TESTE"), 1);
    const QDateTime primeiro =
        fb::selectValue(conn(), "SELECT DT_ATUALIZACAO FROM SIS_CODIGOS WHERE TX_TABELA = 'DVO_TESTE'")
            .toDateTime();
    // The pause lets DT_ATUALIZACAO change between draws, so the second stamp is strictly later.
    QThread::msleep(20);
    EXPECT_EQ(sistema->ProximoCodigo("DVO_TESTE"), 2);
    EXPECT_GT(fb::selectValue(conn(), "SELECT DT_ATUALIZACAO FROM SIS_CODIGOS WHERE TX_TABELA = 'DVO_TESTE'")
                  .toDateTime(),
              primeiro);
    // "dvo_teste" is a separate counter from "DVO_TESTE" and starts at 1.
    EXPECT_EQ(sistema->ProximoCodigo("dvo_teste"), 1) << "names are matched exactly";
}

TEST_F(SistemaModuloTest, SeriesNumbers) {
    fb::Connection& c = conn();
    // The first draw for an unknown table creates its series as automatic ('S') with a null
    // description, and returns "00001".
    EXPECT_EQ(sistema->GerarNumeracao("DVO_REQUISICOES"), QStringLiteral("00001"));
    fb::Statement s(c);
    s.prepare("SELECT TP_AUTOMATICO, TX_DESCRICAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_REQUISICOES'");
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("S"));
    EXPECT_TRUE(s.value(1).isNull());
    s.closeCursor();
    fb::ScriptRunner(c).run(
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('A', '00041', 'S');"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('M', '00007', 'N');"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('G', '99999', 'S');");
    // An automatic series moves from 00041 to 00042; a manual ('N') one returns an empty string
    // and keeps its number.
    EXPECT_EQ(sistema->GerarNumeracao("A"), QStringLiteral("00042"));
    EXPECT_EQ(sistema->GerarNumeracao("M"), QString());
    EXPECT_EQ(fb::selectValue(c, "SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'M'").toString(),
              "00007");
    // Past 99999 the number simply grows to six digits rather than wrapping.
    EXPECT_EQ(sistema->GerarNumeracao("G"), QStringLiteral("100000"));

    // True only when the text equals the series' current value; "42" is not "00042". A manual
    // series accepts anything, and an unknown series accepts nothing.
    EXPECT_FALSE(sistema->ConferirNumeracao("A", "00041"));
    EXPECT_TRUE(sistema->ConferirNumeracao("A", "00042"));
    EXPECT_FALSE(sistema->ConferirNumeracao("A", "42")) << "compared as text";
    EXPECT_TRUE(sistema->ConferirNumeracao("M", "qualquer"));
    EXPECT_FALSE(sistema->ConferirNumeracao("NENHUMA", "00001"));

    // Only the last number handed out can be given back: 00040 is refused, while 00042 moves the
    // series back to 00041.
    EXPECT_FALSE(sistema->EstornarNumeracao("A", "00040"));
    EXPECT_EQ(fb::selectValue(c, "SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'A'").toString(),
              "00042");
    EXPECT_TRUE(sistema->EstornarNumeracao("A", "00042"));
    EXPECT_EQ(fb::selectValue(c, "SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'A'").toString(),
              "00041");
    EXPECT_TRUE(sistema->EstornarNumeracao("M", "00007"));
    EXPECT_FALSE(sistema->EstornarNumeracao("NENHUMA", "00001"));

    EXPECT_TRUE(sistema->NumeracaoAutomatica("A"));
    EXPECT_FALSE(sistema->NumeracaoAutomatica("M"));
    EXPECT_FALSE(sistema->NumeracaoAutomatica("NENHUMA"));
}

// Ids and numbers drawn ahead for a write of many rows: the counters move at once, the values are
// handed out in order before any new draw, and those left when the reserve is dropped are never
// handed out.
TEST_F(SistemaModuloTest, ReservedIdsAndNumbersComeFirstAndWhatIsLeftIsNeverUsed) {
    fb::Connection& c = conn();
    // Read the stored counter and series value directly, bypassing the module's reserves.
    const auto contador = [&](const char* t) {
        return fb::selectValue(c, "SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = :T", {{"T", t}})
            .toInt();
    };
    const auto serie = [&](const char* t) {
        return fb::selectValue(c, "SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = :T", {{"T", t}})
            .toString();
    };
    fb::ScriptRunner(c).run(
        "INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('EXISTE', 10);"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('A', '00041', 'S');"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('M', '00007', 'N');"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('G', '99998', 'S');");

    sistema->ReservarCodigos("NOVO", 2);
    sistema->ReservarCodigos("EXISTE", 3);
    sistema->ReservarNumeracao("NOVA", 2);
    sistema->ReservarNumeracao("A", 3);
    sistema->ReservarNumeracao("M", 3);
    sistema->ReservarNumeracao("G", 2);
    EXPECT_EQ(contador("NOVO"), 2);
    EXPECT_EQ(contador("EXISTE"), 13);
    EXPECT_EQ(serie("NOVA"), "00002");
    EXPECT_EQ(serie("A"), "00044");
    EXPECT_EQ(serie("M"), "00007") << "a manual series has nothing to reserve";
    EXPECT_EQ(serie("G"), "100000");

    EXPECT_EQ((QList<int>{sistema->ProximoCodigo("NOVO"), sistema->ProximoCodigo("NOVO"),
                          sistema->ProximoCodigo("NOVO")}),
              (QList<int>{1, 2, 3}))
        << "then drawn as ever";
    EXPECT_EQ(sistema->ProximoCodigo("EXISTE"), 11);
    EXPECT_EQ((QStringList{sistema->GerarNumeracao("NOVA"), sistema->GerarNumeracao("NOVA"),
                           sistema->GerarNumeracao("NOVA")}),
              (QStringList{"00001", "00002", "00003"}));
    EXPECT_EQ(sistema->GerarNumeracao("A"), "00042");
    EXPECT_EQ(sistema->GerarNumeracao("M"), QString());
    EXPECT_EQ((QStringList{sistema->GerarNumeracao("G"), sistema->GerarNumeracao("G")}),
              (QStringList{"99999", "100000"}));

    // The reserves are dropped: EXISTE's 12 and 13 and A's 00043 and 00044 are skipped, so the
    // next values are 14 and 00045.
    sistema->DescartarReservas();
    EXPECT_EQ(sistema->ProximoCodigo("EXISTE"), 14);
    EXPECT_EQ(sistema->GerarNumeracao("A"), "00045");
}

// A block's reserve of ids drops only what it reserved: another table's reserve, and one an
// enclosing write made of the same table, go on being handed out after it.
TEST_F(SistemaModuloTest, ABlocksReserveOfIdsDropsOnlyItsOwn) {
    // The ReservaCodigos objects below are given no module, so the check confirms dtmSistema is
    // this fixture's module.
    ASSERT_EQ(dtmSistema, sistema.get());
    sistema->ReservarCodigos("FORA", 3); // 1..3, of an enclosing write
    EXPECT_EQ(sistema->ProximoCodigo("FORA"), 1);
    {
        // A scoped reserve: it draws ITENS 1..4 when made and drops whatever is unused when the
        // block ends.
        const ReservaCodigos itens("ITENS", 4); // 1..4
        // FORA already has an outer reserve, so this one draws nothing and does not drop the outer
        // one on leaving.
        const ReservaCodigos mesma("FORA", 5);  // FORA is already reserved for: nothing drawn
        EXPECT_EQ(sistema->ProximoCodigo("ITENS"), 1);
        EXPECT_EQ(sistema->ProximoCodigo("FORA"), 2);
    }
    // FORA goes on with 3 from the outer reserve, then 4 drawn anew once 1..3 are used up.
    EXPECT_EQ(sistema->ProximoCodigo("FORA"), 3) << "the enclosing reserve stays";
    EXPECT_EQ(sistema->ProximoCodigo("FORA"), 4);
    // The block used only ITENS 1, so 2..4 are skipped and the next draw is 5.
    EXPECT_EQ(sistema->ProximoCodigo("ITENS"), 5) << "what the block left is never handed out";
    {
        // A reserve of one gains nothing over a single draw, so the counter is left alone and UM's
        // first draw is 1.
        const ReservaCodigos um("UM", 1); // one id is one draw either way: nothing reserved
    }
    EXPECT_EQ(sistema->ProximoCodigo("UM"), 1);
}

// Posting a series row left-pads CD_NUMERACAO with zeros to five digits: "7" becomes "00007", and
// a cleared value becomes "00000".
TEST_F(SistemaModuloTest, SeriesRowPostKeepsFiveDigits) {
    ds::Query& t = sistema->tblNumeracao;
    t.open();
    t.append();
    t.fieldByName("TX_TABELA").setAsString("NOVA");
    t.fieldByName("CD_NUMERACAO").setAsString("7");
    t.post();
    EXPECT_EQ(t.fieldByName("CD_NUMERACAO").asString(), QStringLiteral("00007"));
    t.edit();
    t.fieldByName("CD_NUMERACAO").clear();
    t.post();
    EXPECT_EQ(t.fieldByName("CD_NUMERACAO").asString(), QStringLiteral("00000"));
}

TEST_F(SistemaModuloTest, AccessRights) {
    fb::ScriptRunner(conn()).run(
        "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO) VALUES (10, 'QDR');"
        "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO) VALUES (11, 'QDR.01.02');"
        "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO) VALUES (12, '01.01.50');"
        "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO) VALUES (13, '05.02.14.99');"
        "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO) VALUES (14, 'QDR.09');"
        "INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (50, 'COMPRAS', 0);"
        "INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (50, 10, 'S', 0);"
        "INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (50, 11, 'N', 0);"
        "INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (50, 12, 'C', 0);"
        "INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (50, 13, NULL, "
        "0);");
    // Rights are read into memory here; VerificarAcesso answers from that copy.
    sistema->CarregarAcessos();
    sistema->GrupoId = 50;
    struct Caso {
        const char* codigo;
        bool pode;
    };
    const Caso casos[] = {{"QDR", true},          {"QDR.01.02", false}, {"01.01.50", false},
                          {"05.02.14.99", false}, {"QDR.09", true},     {"NAO.CADASTRADO", true}};
    for (const Caso& c : casos)
        EXPECT_EQ(sistema->VerificarAcesso(c.codigo), c.pode) << c.codigo;
    // A group that does not exist gets no registered code, whatever group row is current.
    sistema->GrupoId = 999;
    EXPECT_FALSE(sistema->VerificarAcesso("QDR"));
    EXPECT_TRUE(sistema->VerificarAcesso("NAO.CADASTRADO"));
    // Rights changed elsewhere count from the next load (each login).
    sistema->GrupoId = 50;
    fb::execute(conn(), "UPDATE SIS_GRUPOS_ACESSOS SET TP_ACESSO = 'S' WHERE ID_ACESSO = 11");
    conn().autoCommit();
    // The committed change is not seen until CarregarAcessos() reloads the copy.
    EXPECT_FALSE(sistema->VerificarAcesso("QDR.01.02"));
    sistema->CarregarAcessos();
    EXPECT_TRUE(sistema->VerificarAcesso("QDR.01.02"));
    // The picture index of the rights tree.
    sistema->tblGrupos.locate("ID_GRUPO", 50);
    QList<QVariant> imagens;
    for (sistema->tblGruposAcessos.first(); !sistema->tblGruposAcessos.eof();
         sistema->tblGruposAcessos.next())
        imagens << sistema->tblGruposAcessos.fieldByName("NR_IMAGEM").value();
    EXPECT_EQ(imagens, (QList<QVariant>{3, QVariant(), 2, 2})) << "ordered by code: C, empty, S, S";
}

TEST_F(SistemaModuloTest, ServerTimeAndPipelineTexts) {
    const QDateTime agora = QDateTime::currentDateTime();
    // The server's time must lie within five seconds of the local clock.
    EXPECT_LE(qAbs(sistema->DataHoraServidor().secsTo(agora)), 5);
    EXPECT_EQ(sistema->pplSistemaGetFieldValue("CD_VERSAO").toString(), QStringLiteral("2.80.229.1"));
    EXPECT_EQ(sistema->pplSistemaGetFieldValue("TX_MODULO").toString(), QStringLiteral("Quindar"));
    EXPECT_EQ(sistema->pplSistemaGetFieldValue("TX_SISTEMA").toString(), QStringLiteral("Tarvilon"));
    // Pipeline field names are matched exactly; a lower-case name gives a null value.
    EXPECT_TRUE(sistema->pplSistemaGetFieldValue("tx_sistema").isNull());
}

TEST_F(SistemaModuloTest, ReleaseNotesFlagIsCreatedHidden) {
    // The flag reads false before anything is written, and then round-trips both ways.
    EXPECT_FALSE(sistema->LerOcultarNotas());
    sistema->GravarOcultarNotas(true);
    EXPECT_TRUE(sistema->LerOcultarNotas());
    sistema->GravarOcultarNotas(false);
    EXPECT_FALSE(sistema->LerOcultarNotas());
}

TEST_F(SistemaModuloTest, RowsStampedWithTheUserAndTheirCounters) {
    // Posting stamps ID_USUARIO with this id, takes ID_RELATORIO from the table's counter and sets
    // DT_ATUALIZACAO.
    sistema->UsuarioId = 7;
    ds::Query& r = sistema->tblRelatorios;
    r.open();
    r.append();
    r.fieldByName("TX_RELATORIO").setAsString("Formulário de Teste");
    r.post();
    EXPECT_EQ(r.fieldByName("ID_RELATORIO").asInteger(), 1);
    EXPECT_EQ(r.fieldByName("ID_USUARIO").asInteger(), 7);
    EXPECT_TRUE(r.fieldByName("DT_ATUALIZACAO").asDateTime().isValid());
    ds::Query& i = sistema->tblIdentificacaoISO;
    i.open();
    i.append();
    i.post();
    // The ISO table draws its id from the counter named SIS_IDENTIFICACAO.
    EXPECT_EQ(
        fb::selectValue(conn(), "SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'SIS_IDENTIFICACAO'")
            .toInt(),
        1);
}

// The first start's turn refused for a cause other than another workstation holding it: the
// database's message and the day's log say so, and the start does not go on as though it had
// its turn.
TEST_F(SistemaModuloTest, ATurnRefusedForAnotherCauseIsSaidNotSkipped) {
    // With the module gone, a committed '#SEMEADURA' row makes the start's turn insert a duplicate
    // key rather than a wait on a lock.
    sistema.reset();
    fb::execute(conn(), "INSERT INTO SIS_CODIGOS (TX_TABELA) VALUES ('#SEMEADURA')");
    conn().autoCommit();
    // The start aborts with the duplicate-key warning and logs the row's name, instead of going on
    // as though it held the turn.
    EXPECT_THROW(criarSistema(), ds::AbortException);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar"});
    QFile f(programDir.filePath("log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("#SEMEADURA"));
    // The row gone, the start takes its turn again.
    fb::execute(conn(), "DELETE FROM SIS_CODIGOS WHERE TX_TABELA = '#SEMEADURA'");
    conn().autoCommit();
    mensagens.clear();
    criarSistema();
    EXPECT_TRUE(mensagens.boxes.empty());
}

// A database where every default row of a start is written: the system module's own (written by
// SetUp's start) and the other modules' series, types and settings rows.
class VezSemeaduraTest : public SistemaModuloTest {
protected:
    // Adds the other modules' default rows after the base start, so right after SetUp no default
    // row is missing.
    void SetUp() override {
        SistemaModuloTest::SetUp();
        for (const char* sql :
             {"INSERT INTO DVO_SERIES (ID_SERIE, CD_SERIE) VALUES (1, 'A-1')",
              "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO) VALUES (1, 'Revenda')",
              "INSERT INTO GMB_CONFIGURACAO (ID_CONFIGURACAO) VALUES (1)",
              "INSERT INTO LNT_CONFIGURACAO (ID_CONFIGURACAO) VALUES (1)",
              "INSERT INTO ZRV_CONFIGURACAO (ID_CONFIGURACAO) VALUES (1)",
              "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO) VALUES ('LNT_ORCAMENTOS', '00000')",
              "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO) VALUES ('LNT_ORDENS', '00000')",
              "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO) VALUES ('LNT_NOTAS', '00000')"})
            executar(QString::fromLatin1(sql));
    }

    // Another workstation holds the turn until `depois` has run on its connection, a moment after
    // this one starts waiting for it; then it lets the turn go.
    void comVezDeOutra(const std::function<void(fb::Connection&)>& depois,
                       const std::function<void()>& enquanto) {
        fb::Connection outra;
        outra.open(db.params());
        fb::Transaction vez(outra);
        fb::execute(outra, "INSERT INTO SIS_CODIGOS (TX_TABELA) VALUES ('#SEMEADURA')", {}, &vez);
        std::thread solta([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // `depois` runs outside the `vez` transaction and is committed before the rollback, so
            // the waiter sees its rows when the turn comes free.
            if (depois) {
                depois(outra);
                outra.autoCommit();
            }
            vez.rollback();
        });
        enquanto();
        // Joined before `outra` and `vez` leave scope, since the thread uses both by reference.
        solta.join();
    }

    // The tests below expect the day's log never to contain "sem a vez".
    bool semVez() {
        QFile f(sistema->ArquivoLog(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains("sem a vez");
    }
};

// Each default row missing is seen, and only a start that has one to write takes the turn.
TEST_F(VezSemeaduraTest, OnlyAStartWithADefaultRowToWriteTakesTheTurn) {
    // FaltaSemear reads committed data: an uncommitted delete is not seen, and the same delete
    // after commit is.
    EXPECT_FALSE(sistema->FaltaSemear());
    struct Caso {
        const char* apagar;
        const char* repor;
    };
    const Caso casos[] = {
        {"DELETE FROM SIS_BACKUP", "INSERT INTO SIS_BACKUP (ID_BACKUP) VALUES (1)"},
        {"DELETE FROM SIS_EMPRESA", "INSERT INTO SIS_EMPRESA (ID_EMPRESA) VALUES (1)"},
        {"DELETE FROM DVO_SERIES", "INSERT INTO DVO_SERIES (ID_SERIE, CD_SERIE) VALUES (1, 'A-1')"},
        {"DELETE FROM DVO_TIPOS", "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO) VALUES (1, 'Revenda')"},
        {"DELETE FROM ZRV_CONFIGURACAO", "INSERT INTO ZRV_CONFIGURACAO (ID_CONFIGURACAO) VALUES (1)"},
        {"DELETE FROM SIS_NUMERACAO WHERE TX_TABELA = 'LNT_NOTAS'",
         "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO) VALUES ('LNT_NOTAS', '00000')"},
    };
    for (const Caso& c : casos) {
        fb::Transaction tr(conn());
        fb::execute(conn(), QString::fromLatin1(c.apagar), {}, &tr);
        EXPECT_FALSE(sistema->FaltaSemear()) << c.apagar << ": not committed yet";
        tr.commit();
        EXPECT_TRUE(sistema->FaltaSemear()) << c.apagar;
        // With a row missing, TomarVezSemeadura holds the turn; it is let go before the row is put
        // back for the next case.
        sistema->TomarVezSemeadura();
        EXPECT_TRUE(sistema->TemVezSemeadura()) << c.apagar;
        sistema->LiberarVezSemeadura();
        executar(QString::fromLatin1(c.repor));
        EXPECT_FALSE(sistema->FaltaSemear()) << c.repor;
    }

    // Held by another workstation: a start with nothing to write goes on without waiting for it.
    comVezDeOutra({}, [&] {
        sistema->TomarVezSemeadura();
        EXPECT_FALSE(sistema->TemVezSemeadura());
    });
    EXPECT_FALSE(semVez());
}

// The one that held the turn wrote the missing row while this start waited: looked at again under
// the turn, nothing is left, and the turn is let go at once for the next one.
TEST_F(VezSemeaduraTest, TheTurnWaitedForIsLetGoWhenTheOtherWroteEverything) {
    // SIS_BACKUP is missing, so this start waits. The other connection writes the row and then
    // lets go, and the check made again under the turn finds nothing to write, so the turn is let
    // go at once.
    executar("DELETE FROM SIS_BACKUP");
    comVezDeOutra(
        [](fb::Connection& outra) { fb::execute(outra, "INSERT INTO SIS_BACKUP (ID_BACKUP) VALUES (1)"); },
        [&] {
            sistema->TomarVezSemeadura();
            EXPECT_FALSE(sistema->TemVezSemeadura());
        });
    EXPECT_FALSE(semVez());
    // Left missing, the start that waited takes the turn and writes it.
    executar("DELETE FROM SIS_BACKUP");
    // This time the other connection writes nothing, so after its rollback this start holds the
    // turn and must let it go itself.
    comVezDeOutra({}, [&] {
        sistema->TomarVezSemeadura();
        EXPECT_TRUE(sistema->TemVezSemeadura());
    });
    sistema->LiberarVezSemeadura();
}

// Blocks of ids drawn from several connections at once: consecutive, never met by another's.
TEST_F(SistemaModuloTest, BlocksOfIdsDrawnAtOnceNeverRepeat) {
    constexpr int kConexoes = 4, kPorConexao = 60;
    std::vector<std::vector<int>> ids(kConexoes);
    ASSERT_TRUE(emConexoesSimultaneas(db, kConexoes, [&](fb::Connection& c, int t) {
        for (int i = 0; i < kPorConexao; ++i) {
            // `quantos` cycles 1, 2, 3, 4, offset by thread. Sixty draws make fifteen cycles of 10
            // ids, so each connection takes 150 and the four take 600.
            const int quantos = 1 + (i + t) % 4;
            const int primeiro = contadores::reservarCodigos(c, "BLOCOS", quantos);
            for (int k = 0; k < quantos; ++k)
                ids[static_cast<size_t>(t)].push_back(primeiro + k);
        }
    }));
    QSet<int> todos;
    size_t total = 0;
    for (const std::vector<int>& v : ids) {
        total += v.size();
        for (int id : v)
            todos.insert(id);
    }
    // As many distinct ids as drawn, the smallest 1 and the largest equal to the total: the blocks
    // fill 1..600 with no overlap and no gap.
    EXPECT_EQ(static_cast<size_t>(todos.size()), total);
    EXPECT_EQ(*std::min_element(todos.begin(), todos.end()), 1);
    EXPECT_EQ(static_cast<size_t>(*std::max_element(todos.begin(), todos.end())), total) << "consecutive";
}

// Eight workstations drawing from one counter and one series at once never get the same value.
TEST_F(SistemaModuloTest, ConcurrentDrawsNeverRepeat) {
    // 8 connections × 500 draws = 4000 ids and 4000 series numbers.
    constexpr int kConexoes = 8, kPorConexao = 500;
    std::vector<std::vector<int>> ids(kConexoes);
    std::vector<QStringList> numeros(kConexoes);
    ASSERT_TRUE(emConexoesSimultaneas(db, kConexoes, [&](fb::Connection& c, int t) {
        for (int i = 0; i < kPorConexao; ++i) {
            ids[static_cast<size_t>(t)].push_back(contadores::proximoCodigo(c, "CONCORRENTE"));
            numeros[static_cast<size_t>(t)] << contadores::gerarNumeracao(c, "SERIE_CONCORRENTE", t);
        }
    }));
    QSet<int> todosIds;
    QSet<QString> todosNumeros;
    for (int t = 0; t < kConexoes; ++t) {
        for (int id : ids[static_cast<size_t>(t)])
            todosIds.insert(id);
        for (const QString& n : numeros[static_cast<size_t>(t)])
            todosNumeros.insert(n);
    }
    EXPECT_EQ(todosIds.size(), kConexoes * kPorConexao);
    EXPECT_EQ(todosNumeros.size(), kConexoes * kPorConexao);
    // The largest id equals the number of draws, so together with uniqueness the ids are exactly
    // 1..4000.
    EXPECT_EQ(*std::max_element(todosIds.begin(), todosIds.end()), kConexoes * kPorConexao) << "consecutive";
    // Both "00001" and "04000" are among 4000 distinct numbers, so the series was drawn from its
    // start with no number handed out twice.
    EXPECT_TRUE(todosNumeros.contains(QStringLiteral("04000")));
    EXPECT_TRUE(todosNumeros.contains(QStringLiteral("00001")));
}

} // namespace
