/*
 * Builds the program's system data module. The constructor reads sistema.ini to find the folders
 * and the database and fills the connection's parameters. Through tmrConexaoTimer it then
 * connects, repairs the schema and writes the default rows under a database-wide turn, so that
 * starts at several workstations take turns. Database errors reach IBODatabaseError through the
 * hook set in criarDatasets; each is written to the day's log by RegistrarErro and answered by a
 * message, a reconnection question or the end of the program. Ids and document numbers come from
 * contadores, or from blocks reserved per table in memory, and rights are checked against the
 * group's rows.
 */
#include "data/udtmSistema.h"

#include "data/Contadores.h"
#include "data/DatasetRules.h"
#include "data/Reparos.h"
#include "data/Senhas.h"
#include "data/uFuncoes.h"
#include "platform/firebird/Esquema.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Formats.h"
#include "platform/os/IniFile.h"
#include "platform/os/Mail.h"
#include "platform/os/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTextStream>
#include <cerrno>

// The one live instance. The constructor sets it before anything else and the destructor clears it
// only while it still points at that object; ReservaCodigos dereferences it without a check in its
// constructor.
TdtmSistema* dtmSistema = nullptr;

namespace {

// The sistema.ini section of the connection settings: Dir, Usuario, Papel, EsperaBloqueio,
// EsperaResposta and ArquivoSenha.
const QString kSecaoDados = QStringLiteral("Dados");

// Folder paths are kept with '/' separators and exactly one trailing '/', so file names can be
// appended directly. For example, "dados" becomes "dados/" and "dados/" stays as it is.
QString comBarra(QString dir) {
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

// The numeric value of a counter kept as text, with blanks ignored. Anything that is not a whole
// number, including empty text, counts as 0: " 42 " gives 42 and "A1" gives 0.
qint64 valorNumeracao(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

TdtmSistema::TdtmSistema(const TdtmSistemaOptions& options)
    : IB_Script(IBODatabase.connection()), qryConsulta(IBODatabase, QStringLiteral("qryConsulta")),
      tblEmpresa(IBODatabase, QStringLiteral("tblEmpresa")),
      tblUsuarios(IBODatabase, QStringLiteral("tblUsuarios")),
      tblGruposUsuarios(IBODatabase, QStringLiteral("tblGruposUsuarios")),
      tblVersao(IBODatabase, QStringLiteral("tblVersao")),
      tblServerDateTime(IBODatabase, QStringLiteral("tblServerDateTime")),
      tblRelatorios(IBODatabase, QStringLiteral("tblRelatorios")),
      tblImpressoras(IBODatabase, QStringLiteral("tblImpressoras")),
      tblIdentificacaoISO(IBODatabase, QStringLiteral("tblIdentificacaoISO")),
      tblMigracoes(IBODatabase, QStringLiteral("tblMigracoes")),
      tblInternet(IBODatabase, QStringLiteral("tblInternet")),
      tblBackup(IBODatabase, QStringLiteral("tblBackup")),
      tblUsuariosAcessos(IBODatabase, QStringLiteral("tblUsuariosAcessos")),
      tblUsuariosCentrosCusto(IBODatabase, QStringLiteral("tblUsuariosCentrosCusto")),
      tblCodigos(IBODatabase, QStringLiteral("tblCodigos")),
      tblNumeracao(IBODatabase, QStringLiteral("tblNumeracao")),
      tblAcessos(IBODatabase, QStringLiteral("tblAcessos")),
      tblGrupos(IBODatabase, QStringLiteral("tblGrupos")),
      tblGruposAcessos(IBODatabase, QStringLiteral("tblGruposAcessos")) {
    // Set before the datasets and the connection exist, so code reached during the start through
    // the global already finds this module.
    dtmSistema = this;
    // The hooks, SQL and rules must be in place before tmrConexaoTimer opens anything below.
    criarDatasets();

    // 2. The program's number and date formats are Brazilian whatever the workstation says.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // 3. sistema.ini beside the executable, or, installed, the machine's under the user's.
    DiretorioSistema = comBarra(options.diretorioSistema.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                   : options.diretorioSistema);
    // Locais decides the configuration file and the data and schema folders from the system folder
    // and the general settings folder; the ini read here comes from it.
    Locais = LocaisPrograma::de(DiretorioSistema, options.pastaConfiguracaoGeral);
    const os::IniFile ini = Locais.configuracao();
    DiretorioDados = Locais.pastaDados;

    // 4. An update being installed stops the start.
    if (ini.readString(QStringLiteral("Atualização"), QStringLiteral("Situação"), QStringLiteral("N")) ==
        "S") {
        // Only the exact value "S" stops the start. The default "N", or any other value, lets it
        // go on.
        os::warning(QStringLiteral(
            "O Tarvilon está sendo atualizado no momento.\r\rPor favor, aguarde alguns instantes "
            "para tentar novamente."));
        os::halt(0);
    }

    // 5. A folder the settings name holds an archive the workstations share.
    const QString arquivos = ini.readString(QStringLiteral("Sistema"), QStringLiteral("PastaArquivos"));
    // A relative PastaArquivos is taken against the data folder and an absolute one as given. An
    // empty setting keeps the data folder itself. For example, "arquivos" under data folder "/d/"
    // gives "/d/arquivos/".
    DiretorioArquivos =
        arquivos.isEmpty() ? DiretorioDados : comBarra(QDir(DiretorioDados).absoluteFilePath(arquivos));
    // The products folder always sits inside the archive folder, whichever of the two cases above
    // chose it.
    DiretorioProdutos = QStringLiteral("%1produtos/").arg(DiretorioArquivos);

    // 6. "BD=" chooses one of several databases.
    const QString primeiro = options.argumentos.value(0);
    // Only the first argument is looked at. mid(3, 3) keeps at most three characters after "BD=":
    // "BD=002" reads key Dir002 of [Bancos], and "BD=12345" reads Dir123.
    if (primeiro.startsWith(QLatin1String("BD="))) {
        CodigoBanco = primeiro.mid(3, 3);
        CaminhoBanco = ini.readString(QStringLiteral("Bancos"), QStringLiteral("Dir") + CodigoBanco);
    } else {
        // Without a code, the single database of [Dados] Dir is used.
        CaminhoBanco = ini.readString(kSecaoDados, QStringLiteral("Dir"));
    }

    // 7. Installed and given no database: the user's own, made at the first start.
    if (CaminhoBanco.isEmpty() && CodigoBanco.isEmpty() && Locais.instalado && !Locais.pastaEsquema.isEmpty())
        CaminhoBanco = primeiroBanco();
    // Reached when the settings give no path and no user database was made for this start; for
    // example, a BD= code whose Dir entry is absent.
    if (CaminhoBanco.isEmpty()) {
        os::error(QStringLiteral(
            "Não foi encontrado o arquivo de configuração SISTEMA.INI.\r\rPor favor verifique o "
            "diretório do executável ou as propriedades do atalho."));
        os::halt(0);
    }

    // 8.
    m_ajustarDataHora = ini.readBool(QStringLiteral("Sistema"), QStringLiteral("AjustarDataHora"), true);
    // These two are used only when the users table is empty at the start (SemearPrimeiroUsuario);
    // the built-in defaults apply when the keys are absent.
    m_usuarioInicial = ini.readString(QStringLiteral("Sistema"), QStringLiteral("UsuarioInicial"),
                                      QString::fromLatin1(UsuarioInicialPadrao));
    m_senhaInicial = ini.readString(QStringLiteral("Sistema"), QStringLiteral("SenhaInicial"),
                                    QString::fromLatin1(SenhaInicialPadrao));

    // The desktop's mail client, or another command that takes the same arguments.
    const QString comandoEmail = ini.readString(QStringLiteral("Sistema"), QStringLiteral("ComandoEmail"));
    // An empty setting leaves the mail command as the platform layer already has it.
    if (!comandoEmail.isEmpty()) os::setMailCommand(comandoEmail);

    // The connection's login is an installation setting; an embedded database needs none. The
    // password is never kept in sistema.ini: it comes from ISC_PASSWORD or a file of the user's.
    IBODatabase.params.database = CaminhoBanco;
    // The login defaults to SYSDBA when [Dados] Usuario is absent.
    IBODatabase.params.user =
        ini.readString(kSecaoDados, QStringLiteral("Usuario"), QStringLiteral("SYSDBA"));
    IBODatabase.params.role = ini.readString(kSecaoDados, QStringLiteral("Papel"));
    // The lock wait defaults to 15. A negative response wait in the settings is raised to 0.
    IBODatabase.params.lockTimeout = ini.readInteger(kSecaoDados, QStringLiteral("EsperaBloqueio"), 15);
    IBODatabase.params.responseTimeout =
        std::max(0, ini.readInteger(kSecaoDados, QStringLiteral("EsperaResposta"), 30));
    const QString arquivoSenha = ini.readString(kSecaoDados, QStringLiteral("ArquivoSenha"));
    // ArquivoSenha takes precedence over ISC_PASSWORD. Once a file is named, the environment is
    // never read, even if the file then fails to open.
    if (!arquivoSenha.isEmpty()) {
        // A password others can read is everyone's: refused, as ssh refuses such a private key.
        if (const QString recusa = senhas::recusaArquivoSenha(arquivoSenha); !recusa.isEmpty()) {
            // A non-empty reason from recusaArquivoSenha ends the start before any connection is
            // attempted.
            os::error(recusa);
            os::halt(0);
        }
        // Only the file's first line counts, with its blanks and line end trimmed. A file that
        // cannot be opened leaves the password unset.
        QFile f(arquivoSenha);
        if (f.open(QIODevice::ReadOnly))
            IBODatabase.params.password = QString::fromUtf8(f.readLine()).trimmed();
    } else if (qEnvironmentVariableIsSet("ISC_PASSWORD")) {
        IBODatabase.params.password = qEnvironmentVariable("ISC_PASSWORD");
    }

    IBODatabase.setPrincipal(true);
    IBODatabase.setIdleCommit(std::chrono::minutes(1));

    // 9.
    m_manterVezSemeadura = options.manterVezSemeadura;
    // Connecting and seeding happen here, inside the constructor. The seeding turn taken there is
    // kept only when options.manterVezSemeadura asks for it; otherwise it is handed back at once,
    // so other workstations' starts are not held up.
    tmrConexaoTimer();
    if (!m_manterVezSemeadura) LiberarVezSemeadura();

    // 10.
    NotasVersao.clear();
    // The path is built from the version information, so each company and executable keeps its own
    // OcultarNotas value. The value's name and type were set in criarDatasets.
    regOcultarNotas.setPath(
        QStringLiteral("Software\\%1\\%2").arg(AppVerInfo.CompanyName(), AppVerInfo.OriginalFilename()));
}

// The seeding turn is rolled back first. The connection is then closed with any exception
// swallowed, because a destructor must not throw.
TdtmSistema::~TdtmSistema() {
    LiberarVezSemeadura();
    try {
        IBODatabase.close();
    } catch (...) {
    }
    if (dtmSistema == this) dtmSistema = nullptr;
}

// Wires the connection's events and sets each dataset's SQL, keys, masters and insert and post
// rules; no dataset is opened here.
void TdtmSistema::criarDatasets() {
    // The handlers capture this, so the connection and the script must not outlive the module. The
    // value IB_ScriptError returns is passed back to the script's onError.
    IBODatabase.afterConnect = [this](ds::Database&) { IBODatabaseAfterConnect(); };
    IBODatabase.onError = [this](ds::Database&, ds::Database::ErrorEvent& e) { IBODatabaseError(e); };
    IB_Script.onError = [this](const fb::ScriptError& e) { return IB_ScriptError(e); };

    tblEmpresa.setSQL(QStringLiteral("SELECT * FROM SIS_EMPRESA"));
    rules::aoGravarCarimbo(tblEmpresa);

    tblUsuarios.setSQL(QStringLiteral("SELECT * FROM SIS_USUARIOS\nORDER BY TX_NOME"));
    tblUsuarios.setKeyFields(QStringLiteral("ID_USUARIO"));
    tblUsuarios.addLookupField(QStringLiteral("TX_GRUPO"), ds::FieldType::String, 60,
                               QStringLiteral("ID_GRUPO"), tblGrupos, QStringLiteral("ID_GRUPO"),
                               QStringLiteral("TX_DESCRICAO"));
    // Shared by both user datasets. A new user gets the next SIS_USUARIOS id and the group on
    // which tblGrupos currently stands, so a user inserted under a selected group is filed there.
    const auto usuarioInserido = [this](ds::Dataset& d) {
        rules::atribuirId(d, QStringLiteral("ID_USUARIO"), QStringLiteral("SIS_USUARIOS"));
        d.fieldByName(QStringLiteral("ID_GRUPO"))
            .setValue(tblGrupos.fieldByName(QStringLiteral("ID_GRUPO")).value());
    };
    tblUsuarios.afterInsert = usuarioInserido;
    tblUsuarios.beforePost = [](ds::Dataset& d) { rules::carimbarData(d); };

    // The :ID_GRUPO parameter is filled from dtsGrupos, so this dataset holds the users of the
    // current group.
    tblGruposUsuarios.setSQL(
        QStringLiteral("SELECT * FROM SIS_USUARIOS\nWHERE ID_GRUPO = :ID_GRUPO\nORDER BY TX_NOME"));
    tblGruposUsuarios.setMasterSource(&dtsGrupos);
    tblGruposUsuarios.afterInsert = usuarioInserido;
    tblGruposUsuarios.beforePost = [](ds::Dataset& d) { rules::carimbarData(d); };

    tblVersao.setSQL(QStringLiteral("SELECT * FROM SIS_VERSAO"));
    // Reads the server's clock rather than the workstation's, as one read-only row;
    // DataHoraServidor opens and closes it for each reading.
    tblServerDateTime.setSQL(QStringLiteral("SELECT CURRENT_TIMESTAMP AS DT_SERVIDOR FROM RDB$DATABASE"));
    tblServerDateTime.setReadOnly(true);

    tblRelatorios.setSQL(QStringLiteral("SELECT * FROM SIS_RELATORIOS\nORDER BY TX_RELATORIO"));
    tblRelatorios.setKeyFields(QStringLiteral("ID_RELATORIO"));
    rules::aoInserirId(tblRelatorios, QStringLiteral("ID_RELATORIO"), QStringLiteral("SIS_RELATORIOS"));
    rules::aoGravarCarimbo(tblRelatorios);

    tblImpressoras.setSQL(QStringLiteral("SELECT * FROM SIS_IMPRESSORAS"));
    rules::aoInserirId(tblImpressoras, QStringLiteral("ID_IMPRESSORA"), QStringLiteral("SIS_IMPRESSORAS"));
    rules::aoGravarCarimbo(tblImpressoras);

    tblIdentificacaoISO.setSQL(QStringLiteral("SELECT * FROM SMV_IDENTIFICACOES"));
    rules::aoInserirId(tblIdentificacaoISO, QStringLiteral("ID_IDENTIFICACAO"),
                       QStringLiteral("SIS_IDENTIFICACAO"));
    rules::aoGravarCarimbo(tblIdentificacaoISO);

    tblMigracoes.setSQL(QStringLiteral("SELECT * FROM SIS_MIGRACOES"));
    // Each migration row is stamped with the workstation's time when it is posted.
    tblMigracoes.beforePost = [](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("DT_MIGRACAO")).setAsDateTime(QDateTime::currentDateTime());
    };

    tblInternet.setSQL(QStringLiteral("SELECT * FROM SIS_INTERNET"));
    tblBackup.setSQL(QStringLiteral("SELECT * FROM SIS_BACKUP"));
    // WHERE 1=2 makes the dataset open with no rows, whatever the table holds.
    tblUsuariosAcessos.setSQL(QStringLiteral("SELECT * FROM SIS_USUARIOS_ACESSOS\nWHERE 1=2"));
    tblUsuariosCentrosCusto.setSQL(QStringLiteral(
        "SELECT SIS_USUARIOS_CENTROSCUSTO.*, KLV_CENTROSCUSTO.TX_TITULO, KLV_CENTROSCUSTO.CD_CLASSIFICACAO\n"
        "FROM SIS_USUARIOS_CENTROSCUSTO, KLV_CENTROSCUSTO\n"
        "WHERE SIS_USUARIOS_CENTROSCUSTO.ID_USUARIO = :ID_USUARIO\n"
        "AND SIS_USUARIOS_CENTROSCUSTO.ID_CENTROCUSTO = KLV_CENTROSCUSTO.ID_CENTROCUSTO\n"
        "ORDER BY KLV_CENTROSCUSTO.TX_TITULO"));
    // The :ID_USUARIO parameter follows dtsUsuarios, so only the current user's cost centres, with
    // their titles, are listed.
    tblUsuariosCentrosCusto.setMasterSource(&dtsUsuarios);

    // Ids, numbering and rights.
    tblCodigos.setSQL(QStringLiteral("SELECT * FROM SIS_CODIGOS"));
    tblNumeracao.setSQL(QStringLiteral("SELECT * FROM SIS_NUMERACAO\nORDER BY TX_DESCRICAO"));
    // Before each post, the counter's text is rebuilt by contadores::cincoDigitos from its numeric
    // value; a non-numeric entry becomes 0 first. The row is also stamped with the logged user and
    // the workstation time.
    tblNumeracao.beforePost = [this](ds::Dataset& d) {
        ds::Field& numero = d.fieldByName(QStringLiteral("CD_NUMERACAO"));
        numero.setAsString(contadores::cincoDigitos(valorNumeracao(numero.asString())));
        d.fieldByName(QStringLiteral("ID_USUARIO")).setAsInteger(UsuarioId);
        d.fieldByName(QStringLiteral("DT_ATUALIZACAO")).setAsDateTime(QDateTime::currentDateTime());
    };
    tblAcessos.setSQL(QStringLiteral("SELECT * FROM SIS_ACESSOS"));
    rules::aoInserirId(tblAcessos, QStringLiteral("ID_ACESSO"), QStringLiteral("SIS_ACESSOS"));
    tblGrupos.setSQL(QStringLiteral("SELECT * FROM SIS_GRUPOS\nORDER BY TX_DESCRICAO"));
    rules::aoInserirId(tblGrupos, QStringLiteral("ID_GRUPO"), QStringLiteral("SIS_GRUPOS"));
    rules::aoGravarCarimbo(tblGrupos);
    tblGruposAcessos.setSQL(
        QStringLiteral("SELECT\nSIS_GRUPOS_ACESSOS.*,\nSIS_ACESSOS.CD_ACESSO,\nSIS_ACESSOS.TX_DESCRICAO,"
                       "\nSIS_ACESSOS.ID_PARENT\nFROM\nSIS_GRUPOS_ACESSOS,\nSIS_ACESSOS\nWHERE\n"
                       "ID_GRUPO = :ID_GRUPO\nAND\nSIS_GRUPOS_ACESSOS.ID_ACESSO = "
                       "SIS_ACESSOS.ID_ACESSO\nORDER BY SIS_ACESSOS.CD_ACESSO"));
    // The rights rows are keyed by the pair of group and access.
    tblGruposAcessos.setKeyFields(QStringLiteral("ID_GRUPO;ID_ACESSO"));
    tblGruposAcessos.setMasterSource(&dtsGrupos);
    tblGruposAcessos.addCalculatedField(QStringLiteral("NR_IMAGEM"), ds::FieldType::Integer);
    // TP_ACESSO values N, S and C pick images 1, 2 and 3. Any other value leaves NR_IMAGEM as the
    // dataset gives it.
    tblGruposAcessos.onCalcFields = [](ds::Dataset& d) {
        const QString tp = d.fieldByName(QStringLiteral("TP_ACESSO")).asString();
        ds::Field& img = d.fieldByName(QStringLiteral("NR_IMAGEM"));
        if (tp == QLatin1String("N"))
            img.setAsInteger(1);
        else if (tp == QLatin1String("S"))
            img.setAsInteger(2);
        else if (tp == QLatin1String("C"))
            img.setAsInteger(3);
    };
    rules::aoGravarCarimbo(tblGruposAcessos);

    // These links must exist before the details open. tblGruposUsuarios and tblGruposAcessos
    // follow dtsGrupos, and tblUsuariosCentrosCusto follows dtsUsuarios.
    dtsEmpresa.setDataset(&tblEmpresa);
    dtsUsuarios.setDataset(&tblUsuarios);
    dtsGrupos.setDataset(&tblGrupos);
    dtsRelatorios.setDataset(&tblRelatorios);
    dtsGruposAcessos.setDataset(&tblGruposAcessos);

    // OcultarNotas is stored as an integer; GravarOcultarNotas and LerOcultarNotas use it.
    regOcultarNotas.setValueName(QStringLiteral("OcultarNotas"));
    regOcultarNotas.setValueType(vtInteger);
}

// ---------------------------------------------------------------------------------------------
// connection

void TdtmSistema::conectar() {
    // m_conectando is true exactly while open() runs. The destructor resets it even when open()
    // throws, so IBODatabaseError can tell a failure while connecting from a later one.
    struct Conectando {
        bool& flag;
        explicit Conectando(bool& f) : flag(f) { flag = true; }
        ~Conectando() { flag = false; }
    } conectando(m_conectando);
    IBODatabase.open();
}

// Turns a failure to open or write the database into a message for the user. The checks run in a
// fixed order, so the most specific cause wins: login refused, not a database file, full disk,
// read-only, no permission, not found. An empty result means no known cause, and the caller then
// goes by the error code.
QString TdtmSistema::CausaFalhaBanco(const fb::FirebirdError& erro) const {
    const QString banco = IBODatabase.databaseName();
    const int so = erro.osError();
    const QString texto = erro.message();
    // A path counts as local when it has no ':' or its ':' is the second character, as in a drive
    // letter. "C:/d/x.fdb" and "/srv/x.fdb" are local; "servidor:/srv/x.fdb" is not. Only local
    // paths are checked against this computer's file system.
    const bool local = !banco.contains(':') || (banco.size() > 1 && banco.at(1) == ':');
    const QFileInfo arquivo(banco);
    if (erro.hasCode(fb::isc::login))
        return QStringLiteral(
                   "O servidor do banco de dados %1 recusou o usuário ou a senha.\r\rVerifique [Dados] "
                   "Usuario no arquivo SISTEMA.INI e a senha (ISC_PASSWORD ou o arquivo de [Dados] "
                   "ArquivoSenha).")
            .arg(banco);
    if (erro.hasCode(fb::isc::bad_db_format))
        return QStringLiteral(
                   "O arquivo %1 não é um banco de dados do sistema.\r\rVerifique o caminho informado "
                   "em [Dados] Dir no arquivo SISTEMA.INI.")
            .arg(banco);
    if (DiscoCheio(erro))
        return QStringLiteral(
                   "Não há espaço livre no disco do banco de dados %1.\r\rLibere espaço no disco e "
                   "inicie o sistema novamente.")
            .arg(banco);
    // This test must stay before the broader permission test below, which would otherwise take the
    // EACCES and EPERM cases of a file that is readable but not writable.
    const bool somenteLeitura =
        so == EROFS || erro.hasCode(fb::isc::read_only_database) ||
        (erro.hasCode(fb::isc::no_priv) && texto.contains(QLatin1String("read-write"))) ||
        (local && (so == EACCES || so == EPERM) && arquivo.isReadable() && !arquivo.isWritable());
    if (somenteLeitura)
        return QStringLiteral(
                   "O banco de dados %1 está somente para leitura (o arquivo ou a sua pasta).\r\rO "
                   "sistema precisa gravar nele: peça ao administrador permissão de gravação.")
            .arg(banco);
    // Any other refusal by the operating system or the server, including a lock folder it cannot
    // reach, is reported as missing permission.
    if (so == EACCES || so == EPERM || erro.hasCode(fb::isc::no_priv) ||
        erro.hasCode(fb::isc::lock_dir_access))
        return QStringLiteral(
                   "Sem permissão para abrir o banco de dados %1.\r\rPeça ao administrador permissão de "
                   "leitura e gravação no arquivo e na sua pasta.")
            .arg(banco);
    // Not found means the operating system said so, or a local path gave an I/O error and the file
    // is not there.
    if (so == ENOENT || so == ENOTDIR || (local && erro.hasCode(fb::isc::io_error) && !arquivo.exists()))
        return QStringLiteral(
                   "O banco de dados %1 não foi encontrado.\r\rVerifique o caminho informado em [Dados] "
                   "Dir no arquivo SISTEMA.INI.")
            .arg(banco);
    return {};
}

// The message text is checked as well as the errno, because some failures carry no
// operating-system code.
bool TdtmSistema::DiscoCheio(const fb::FirebirdError& erro) {
    return erro.osError() == ENOSPC ||
           erro.message().contains(QLatin1String("No space left"), Qt::CaseInsensitive);
}

// The start's work, in order: connect (the version check runs in IBODatabaseAfterConnect), adjust
// the clock if the settings allow it, log the repairs, warn about an administrator login, take the
// seeding turn, and finally write each settings table's default row.
void TdtmSistema::tmrConexaoTimer() {
    // 1.
    conectar();
    // 2.
    if (m_ajustarDataHora) AjustarDataHora(DataHoraServidor());
    // Databases made by the family's other modules are brought to what this program writes.
    const reparos::Resultado esquema = reparos::repararEsquema(IBODatabase.connection());
    // Schema and data repairs go into a single log entry, and only when something was done.
    // Missing parts are logged and shown, and the start still goes on.
    const QStringList feitos = esquema.feitos + reparos::repararDados(IBODatabase.connection());
    if (!feitos.isEmpty()) RegistrarErro(feitos);
    if (senhas::conectadoComoAdministrador(IBODatabase.params.database, IBODatabase.params.user))
        RegistrarErro({senhas::avisoAdministrador(IBODatabase.databaseName())});
    if (!esquema.faltam.isEmpty()) {
        const QString aviso = reparos::mensagemFaltam(IBODatabase.databaseName(), esquema.faltam);
        RegistrarErro({aviso});
        os::warning(aviso);
    }
    // Taken after the repairs and before the first default row is written. Until the turn is held,
    // a table read as empty may be filled by another start that holds it.
    TomarVezSemeadura();
    // 3. and 4.
    tblAcessos.open();
    // SemearPrimeiroUsuario opens tblGrupos and tblUsuarios itself when they are closed.
    SemearPrimeiroUsuario();
    // 5.
    tblGruposAcessos.open();
    // 6.
    tblEmpresa.open();
    // An empty company table gets one row with id 1 and a placeholder name.
    if (tblEmpresa.isEmpty()) {
        tblEmpresa.append();
        tblEmpresa.fieldByName(QStringLiteral("ID_EMPRESA")).setAsInteger(1);
        tblEmpresa.fieldByName(QStringLiteral("TX_NOME")).setAsString(QStringLiteral("NOME DA EMPRESA"));
        tblEmpresa.post();
    }
    tblEmpresa.close();
    // 7.
    tblVersao.open();
    // The version row is posted with no fields set, so its CD_VERSAO starts empty.
    if (tblVersao.isEmpty()) {
        tblVersao.append();
        tblVersao.post();
    }
    tblVersao.close();
    // 8.
    tblInternet.open();
    // The Internet row copies the five mail fields from the company row. tblEmpresa was closed
    // above, so it is opened again for the copy and closed afterwards.
    if (tblInternet.isEmpty()) {
        tblEmpresa.open();
        tblInternet.append();
        tblInternet.fieldByName(QStringLiteral("ID_INTERNET")).setAsInteger(1);
        for (const char* campo :
             {"TX_EMAIL_CONTA", "TX_EMAIL_USUARIO", "TX_EMAIL_SENHA", "TX_EMAIL_SMTP", "TX_EMAIL_POP"})
            tblInternet.fieldByName(QLatin1String(campo))
                .setValue(tblEmpresa.fieldByName(QLatin1String(campo)).value());
        tblInternet.post();
        tblEmpresa.close();
    }
    tblInternet.close();
    // 9.
    tblBackup.open();
    // An empty backup table gets one row with id 1.
    if (tblBackup.isEmpty()) {
        tblBackup.append();
        tblBackup.fieldByName(QStringLiteral("ID_BACKUP")).setAsInteger(1);
        tblBackup.post();
    }
    tblBackup.close();
}

// A single query decides whether any seeding is left to do. Each check becomes a NOT EXISTS term,
// the terms are joined with OR, and the server answers 1 if any listed table is empty or any
// service series is absent: "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM SIS_GRUPOS) OR ... THEN 1
// ELSE 0 END FROM RDB$DATABASE".
bool TdtmSistema::FaltaSemear() {
    // Each table a start fills when it is empty (this module's, the documents' series and types,
    // the other modules' settings rows), and the service series the start numbers.
    static const char* const kVazias[] = {
        "SIS_GRUPOS", "SIS_USUARIOS", "SIS_EMPRESA",      "SIS_VERSAO",       "SIS_INTERNET",    "SIS_BACKUP",
        "DVO_SERIES", "DVO_TIPOS",    "GMB_CONFIGURACAO", "LNT_CONFIGURACAO", "ZRV_CONFIGURACAO"};
    // Each series is looked up in SIS_NUMERACAO by its TX_TABELA value.
    static const char* const kSeries[] = {"LNT_ORCAMENTOS", "LNT_ORDENS", "LNT_NOTAS"};
    QStringList falta;
    for (const char* tabela : kVazias)
        falta << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1)").arg(QLatin1String(tabela));
    for (const char* serie : kSeries)
        falta << QStringLiteral("NOT EXISTS (SELECT 1 FROM SIS_NUMERACAO WHERE TX_TABELA = '%1')")
                     .arg(QLatin1String(serie));
    // An error in the query answers true, so the start then takes the turn and seeds.
    try {
        return fb::selectValue(IBODatabase.connection(),
                               QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM RDB$DATABASE")
                                   .arg(falta.join(QStringLiteral(" OR "))))
                   .toInt() != 0;
    } catch (const fb::FirebirdError&) {
        // A database that cannot answer (a table an older one lacks) is seeded in turn, as before.
        return true;
    }
}

// Holding the turn means keeping open a transaction that has inserted '#SEMEADURA' into
// SIS_CODIGOS. LiberarVezSemeadura only ever rolls it back, so the row never stays in the table. A
// second start blocks on the same insert until the first ends or its lock wait runs out.
void TdtmSistema::TomarVezSemeadura() {
    // A turn already held is kept; no second transaction is opened.
    if (m_vezSemeadura) return;
    // A start that finds every default row written takes no turn: a day's starts at many
    // workstations would otherwise queue behind one another for nothing.
    if (!FaltaSemear()) return;
    fb::TransactionOptions opcoes;
    // A long lock wait, 120 against the connection's default of 15, so a start waits for one that
    // is seeding rather than giving up at once.
    opcoes.lockTimeout = 120;
    auto vez = std::make_unique<fb::Transaction>(IBODatabase.connection(), opcoes);
    try {
        // The counters' name is unique: a second insert of it waits for this transaction's end.
        fb::execute(IBODatabase.connection(),
                    QStringLiteral("INSERT INTO SIS_CODIGOS (TX_TABELA) VALUES ('#SEMEADURA')"), {},
                    vez.get());
        // The transaction becomes the held turn only after its insert has succeeded.
        m_vezSemeadura = std::move(vez);
        // The one that held the turn may have written everything while this one waited.
        if (!FaltaSemear()) LiberarVezSemeadura();
    } catch (const fb::FirebirdError& e) {
        // These three codes mean another start held the turn for too long. This start goes on
        // without the turn and notes it in the log.
        if (e.hasCode(fb::isc::lock_conflict) || e.hasCode(fb::isc::lock_timeout) ||
            e.hasCode(fb::isc::deadlock)) {
            RegistrarErro({QStringLiteral("Início sem a vez de gravar os dados iniciais: ") + e.message()});
            return;
        }
        // Any other refusal is the database's trouble, said as any other: the start does not go
        // on as though it had its turn.
        IBODatabase.handleError(e);
    }
}

// Rollback errors are ignored and the transaction is dropped in any case, so no turn is held
// afterwards.
void TdtmSistema::LiberarVezSemeadura() {
    if (!m_vezSemeadura) return;
    try {
        m_vezSemeadura->rollback();
    } catch (const fb::FirebirdError&) {
    }
    m_vezSemeadura.reset();
}

// Returns true only when it wrote the first user. The group is written first, so the user takes
// ID_GRUPO from whichever row tblGrupos stands on: the new group, or the current row when groups
// already existed.
bool TdtmSistema::SemearPrimeiroUsuario() {
    // A database without groups gets the administrators' group.
    if (!tblGrupos.active()) tblGrupos.open();
    if (tblGrupos.isEmpty()) {
        tblGrupos.append();
        tblGrupos.fieldByName(QStringLiteral("TX_DESCRICAO"))
            .setAsString(QStringLiteral("ADMINISTRADOR DO SISTEMA"));
        tblGrupos.post();
    }
    // ... and its first user, who must choose a password at the first login.
    if (!tblUsuarios.active()) tblUsuarios.open();
    if (!tblUsuarios.isEmpty()) return false;
    tblUsuarios.append();
    tblUsuarios.fieldByName(QStringLiteral("TX_NOME")).setAsString(m_usuarioInicial);
    tblUsuarios.fieldByName(QStringLiteral("TX_USUARIO")).setAsString(m_usuarioInicial);
    // The same initial password is stored in two forms, made by two different functions of senhas.
    tblUsuarios.fieldByName(QStringLiteral("TX_SENHA")).setAsString(senhas::hashLogin(m_senhaInicial));
    tblUsuarios.fieldByName(QStringLiteral("TX_SENHA2")).setAsString(senhas::hashExato(m_senhaInicial));
    tblUsuarios.fieldByName(QStringLiteral("TX_DESCRICAO"))
        .setAsString(QStringLiteral("ADMINISTRADOR DO SISTEMA"));
    tblUsuarios.fieldByName(QStringLiteral("TP_ALTERAR_LOGON")).setAsString(QStringLiteral("S"));
    tblUsuarios.fieldByName(QStringLiteral("ID_GRUPO"))
        .setValue(tblGrupos.fieldByName(QStringLiteral("ID_GRUPO")).value());
    tblUsuarios.post();
    return true;
}

void TdtmSistema::IBODatabaseAfterConnect() {
    tblVersao.open();
    VersaoPrograma = AppVerInfo.FileVersion();
    if (!VersaoPrograma.isEmpty()) {
        const QString versaoBanco = tblVersao.fieldByName(QStringLiteral("CD_VERSAO")).asString();
        if (versaoBanco != VersaoPrograma.left(versaoBanco.size())) {
            tblVersao.close();
            os::error(QStringLiteral(
                          "A versão do banco de dados (%1) é diferente da versão do programa (%2). Por favor "
                          "atualize o seu sistema.")
                          .arg(versaoBanco, VersaoPrograma));
            os::halt(0);
        }
    }
    tblVersao.close();
}

// ---------------------------------------------------------------------------------------------
// database errors

QString TdtmSistema::primeiroBanco() {
    // Returns the user's own database, quindar.fdb in the data folder, and creates it from the
    // schema scripts when it is absent. A failure is logged and shown with how to name a server
    // database instead, and the program ends with status 1.
    const QString banco = DiretorioDados + QStringLiteral("quindar.fdb");
    if (QFileInfo::exists(banco)) return banco;
    // A newly made folder is restricted to its owner; the permissions of an existing folder are
    // left alone.
    if (!QDir(DiretorioDados).exists()) {
        QDir().mkpath(DiretorioDados);
        // The database holds the users' password hashes.
        QFile::setPermissions(DiretorioDados, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Made under another name and renamed when whole: a half-made file would pass for a database.
    const QString novo = banco + QStringLiteral(".novo");
    // Any leftover temporary file is removed first, so creation starts from nothing.
    QFile::remove(novo);
    fb::ConnectionParams params;
    params.database = novo;
    const QString falha = fb::criarBancoEsquema(params, Locais.scriptsEsquema());
    // The rename happens only when creation reported no failure. A failed rename also leads to the
    // cleanup path below, in which case the logged reason is empty.
    if (falha.isEmpty() && QFile::rename(novo, banco)) {
        RegistrarErro(
            {QStringLiteral("Banco de dados criado: %1 (a partir de %2).").arg(banco, Locais.pastaEsquema)});
        return banco;
    }
    QFile::remove(novo);
    RegistrarErro({QStringLiteral("Não foi possível criar o banco de dados %1.").arg(banco), falha});
    os::error(QStringLiteral(
                  "Não foi possível criar o banco de dados %1 a partir de %2.\r\r%3\r\rPara usar um "
                  "banco de dados num servidor, indique-o em [Dados] Dir no arquivo %4 (ou em %5 para "
                  "todos os usuários), por exemplo:\rDir=servidor:/var/lib/firebird/3.0/data/quindar.fdb")
                  .arg(banco, Locais.pastaEsquema, falha, Locais.arquivoConfiguracao,
                       Locais.configuracaoGeral.value(0)));
    os::halt(1);
    return {};
}

// One file per day under log/ in the data folder, named log_ followed by the date as yyyyMMdd and
// ".txt".
QString TdtmSistema::ArquivoLog(const QDate& dia) const {
    return DiretorioDados + QStringLiteral("log/log_") + dia.toString(QStringLiteral("yyyyMMdd")) + ".txt";
}

// Appends one entry: a blank line, a header with the time, module, form, version, computer and
// user, a blank line, the given lines, another blank line and a rule of 82 '='. If neither file
// opens, the entry is dropped without a word, so logging never stops the caller.
void TdtmSistema::RegistrarErro(const QStringList& linhas) {
    QString caminho = ArquivoLog(QDate::currentDate());
    // The folder is made first, because opening for append can create the file but not its folder.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        // The program's folder may be read-only on this workstation: the user's data folder then.
        const QString alternativa =
            LocaisPrograma::pastaDadosUsuario() + QStringLiteral("log/") + QFileInfo(caminho).fileName();
        QDir().mkpath(QFileInfo(alternativa).path());
        f.setFileName(alternativa);
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    }
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << '\n';
    out << money::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime::currentDateTime())
        << " - Módulo: " << AppVerInfo.OriginalFilename() << " - Formulário: " << FormularioAtual
        << " - Versão: " << AppVerInfo.FileVersion() << " - Computador: " << NomeComputador()
        << " - Usuário: " << UsuarioNome << '\n';
    out << '\n';
    for (const QString& l : linhas)
        out << l << '\n';
    out << '\n';
    out << QString(82, '=') << '\n';
}

// For each database error, chooses between raising it, asking to reconnect, a warning that refuses
// only the action, and a message that ends the program. The error is always logged first, with the
// database's name when it came while connecting. Every path that returns without setting
// event.raise swallows the error.
void TdtmSistema::IBODatabaseError(ds::Database::ErrorEvent& event) {
    // 1.
    event.raise = false;
    // 2.
    QStringList linhas = event.error.lines();
    if (m_conectando) linhas.prepend(QStringLiteral("Banco de dados: ") + IBODatabase.databaseName());
    RegistrarErro(linhas);
    // 3.
    const QString suporte = QStringLiteral("\r\rPor favor, contacte o administrador do sistema.");
    // A connection that was working and is gone: the question, whatever code says it.
    const bool perdida = IBODatabase.connectionLost(event.error);
    // During a reconnection the error is raised instead of asked about, so the catch in
    // PerguntarReconexao receives it and asks again.
    if (perdida && m_reconectando) {
        event.raise = true; // the attempt to connect again asks once more
        return;
    }
    // A loss during the first connection is not asked about; it goes on to the cause and code
    // checks below.
    if (perdida && !m_conectando) {
        PerguntarReconexao();
        return;
    }
    // A full disk refuses what was being saved; the program and the windows go on.
    if (!m_conectando && DiscoCheio(event.error)) {
        os::error(QStringLiteral("Não há espaço livre no disco do banco de dados %1: a gravação foi recusada "
                                 "e nada foi gravado.\r\rLibere espaço no disco e tente novamente; o sistema "
                                 "continua aberto.")
                      .arg(IBODatabase.databaseName()));
        return;
    }
    // A database that cannot be opened or written, by its cause: at the start the program then
    // ends; later the action is refused and the work in the windows stays.
    const QString causa = CausaFalhaBanco(event.error);
    if (!causa.isEmpty()) {
        os::error(causa);
        // At the start, or with the connection gone, a known cause ends the program; otherwise
        // only the action fails.
        if (m_conectando || !IBODatabase.connected()) os::halt(1);
        return;
    }
    // At the start, a lost-connection error takes the network-error case of the switch. The
    // unavailable-server and unknown-host codes keep their own cases.
    std::int64_t codigo = event.error.code();
    if (m_conectando && perdida && codigo != fb::isc::unavailable && codigo != fb::isc::net_lookup_err)
        codigo = fb::isc::network_error; // a server that is not reached at the start
    // Any other failure while connecting ends the program with a generic message; the details are
    // in the log.
    if (m_conectando && !perdida && !event.error.hasCode(fb::isc::unavailable) &&
        !event.error.hasCode(fb::isc::net_lookup_err)) {
        os::error(
            QStringLiteral("Não foi possível abrir o banco de dados %1.\r\rOs detalhes foram gravados no "
                           "registro de erros do dia.")
                .arg(IBODatabase.databaseName()) +
            suporte);
        os::halt(1);
    }
    // What the user typed that the database cannot store: the action is refused, nothing more.
    if (event.error.hasCode(fb::isc::transliteration_failed)) {
        os::warning(
            QStringLiteral("O texto informado contém caracteres que o banco de dados não aceita "
                           "(por exemplo, emojis ou ideogramas).\r\rCorrija o texto e tente novamente."));
        return;
    }
    if (event.error.hasCode(fb::isc::string_truncation)) {
        os::warning(
            QStringLiteral("O texto informado é maior do que o campo aceita.\r\rCorrija o texto e tente "
                           "novamente."));
        return;
    }
    // The remaining cases match the main code only. Warnings return and the program goes on;
    // errors end it, and the last listed code asks to reconnect.
    switch (codigo) {
    case 335544333:
        os::error(QStringLiteral("O banco de dados parece estar inconsistente.") + suporte);
        os::halt(1);
    case 335544335:
        os::error(QStringLiteral("O banco de dados parece estar corrompido.") + suporte);
        os::halt(1);
    case 335544336:
        os::warning(QStringLiteral("Este registro está em uso por outro usuário. Clique OK para continuar"));
        return;
    case 335544345:
        os::warning(QStringLiteral("Ocorreu uma atualização simultânea de registro."));
        return;
    case 335544375:
        os::error(QStringLiteral("Servidor de banco de dados Firebird não disponível.\rPor favor, contacte o "
                                 "administrador do sistema."));
        os::halt(1);
    case 335544404:
        os::error(QStringLiteral("O banco de dados está corrompido.") + suporte);
        os::halt(1);
    case 335544466:
        os::warning(QStringLiteral(
            "Houve uma violação de integridade no sistema. Não é possível realizar esta operação."));
        return;
    case 335544665:
        os::warning(
            QStringLiteral("Não é possível confirmar um registro duplicado. Clique OK para continuar"));
        return;
    case 335544704:
        os::error(QStringLiteral(
            "O endereço IP do servidor especificado no arquivo INI não foi encontrado.\r\rPor favor, "
            "contacte o administrador da rede."));
        os::halt(1);
    case 335544721:
        os::error(QStringLiteral("Não foi possível conectar ao banco:") + IBODatabase.databaseName() +
                  QStringLiteral("\r\rPor favor, contacte o administrador da rede."));
        os::halt(1);
    case 335544741:
        PerguntarReconexao();
        return;
    default:
        if (event.onlyReport) {
            // The action that met it has failed already; what the windows hold stays.
            os::error(QStringLiteral("O banco de dados recusou esta operação e nada foi gravado.\r\rOs "
                                     "detalhes foram gravados no registro de erros do dia."));
            return;
        }
        // An unknown error that is not report-only ends the program.
        os::error(QStringLiteral(
            "Ocorreu uma inconsistência ao realizar esta operação.\r\rA execução do sistema será "
            "interrompida neste momento.\r\rPor favor, comunique esta ocorrência ao administrador "
            "do sistema."));
        os::halt(1);
    }
}

// Loops until a reconnection succeeds or the user declines, which ends the program with status 0.
// A failed attempt is logged; if CausaFalhaBanco names a cause the program ends, otherwise the
// question comes again. The flag is static, so it is shared by the whole process, and the scope
// guard clears it on every exit, exceptions included.
void TdtmSistema::PerguntarReconexao() {
    // A timer or a repaint meeting the same loss while the question is up does not ask again:
    // its action ends silently, and the answer given decides for both.
    static bool perguntando = false;
    if (perguntando) return;
    perguntando = true;
    const auto fim = qScopeGuard([] { perguntando = false; });
    for (;;) {
        if (!os::confirm(QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?")))
            os::halt(0);
        // Connect again: the version check runs again, the seeding does not.
        struct Reconectando {
            // Both flags are set while reconnect() runs, so IBODatabaseError raises a lost
            // connection to the catch below instead of asking again from inside this question. The
            // destructor clears them at the end of each pass.
            bool &conectando, &reconectando;
            Reconectando(bool& c, bool& r) : conectando(c), reconectando(r) {
                conectando = reconectando = true;
            }
            ~Reconectando() { conectando = reconectando = false; }
        } reconectando(m_conectando, m_reconectando);
        try {
            IBODatabase.reconnect();
            return;
        } catch (const fb::FirebirdError& e) {
            QStringList linhas = e.lines();
            linhas.prepend(QStringLiteral("Banco de dados: ") + IBODatabase.databaseName());
            RegistrarErro(linhas);
            // A server that is back but refuses us says why; one still away is asked about again.
            const QString causa = CausaFalhaBanco(e);
            if (!causa.isEmpty()) {
                os::error(causa);
                os::halt(1);
            }
        }
    }
}

bool TdtmSistema::IB_ScriptError(const fb::ScriptError& error) {
    // Not shown; the day's log keeps a trace of the statement that failed.
    QStringList linhas = error.error.lines();
    // An empty line separates the error text from the SQL that failed.
    linhas << QString() << error.statement.sql;
    RegistrarErro(linhas);
    return true;
}

// ---------------------------------------------------------------------------------------------
// ids and numbering

int TdtmSistema::ProximoCodigo(const QString& tabela) {
    // A reserved block is used first. The pair holds the next id and the last one, and the entry
    // is dropped once its last id is handed out: a block {10, 12} gives 10, 11 and 12, after which
    // the table draws from contadores::proximoCodigo again.
    if (const auto r = m_codigosReservados.find(tabela); r != m_codigosReservados.end()) {
        const int id = r->first++;
        if (r->first > r->second) m_codigosReservados.erase(r);
        return id;
    }
    return IBODatabase.run([&] { return contadores::proximoCodigo(IBODatabase.connection(), tabela); });
}

QString TdtmSistema::GerarNumeracao(const QString& tabela) {
    // Reserved numbers are handed out front to back, and the table's entry is removed once its
    // list is empty.
    if (const auto r = m_numerosReservados.find(tabela); r != m_numerosReservados.end()) {
        const QString numero = r->takeFirst();
        if (r->isEmpty()) m_numerosReservados.erase(r);
        return numero;
    }
    return IBODatabase.run(
        [&] { return contadores::gerarNumeracao(IBODatabase.connection(), tabela, UsuarioId); });
}

// A count below 1 does nothing, and a table that already has a block keeps it. The returned first
// id begins a consecutive range: a first id of 100 with quantidade 5 stores {100, 104}.
void TdtmSistema::ReservarCodigos(const QString& tabela, int quantidade) {
    if (quantidade < 1 || m_codigosReservados.contains(tabela)) return;
    const int primeiro = IBODatabase.run(
        [&] { return contadores::reservarCodigos(IBODatabase.connection(), tabela, quantidade); });
    m_codigosReservados.insert(tabela, {primeiro, primeiro + quantidade - 1});
}

void TdtmSistema::ReservarNumeracao(const QString& tabela, int quantidade) {
    // An empty list from reservarNumeracao stores nothing, so GerarNumeracao then asks the
    // database for each number.
    if (quantidade < 1 || m_numerosReservados.contains(tabela)) return;
    const QStringList numeros = IBODatabase.run([&] {
        return contadores::reservarNumeracao(IBODatabase.connection(), tabela, quantidade, UsuarioId);
    });
    if (!numeros.isEmpty()) m_numerosReservados.insert(tabela, numeros);
}

// Reserved ids and numbers are only forgotten in memory; nothing is given back to the database
// here.
void TdtmSistema::DescartarReservas() {
    m_codigosReservados.clear();
    m_numerosReservados.clear();
}

void TdtmSistema::DescartarCodigos(const QString& tabela) {
    m_codigosReservados.remove(tabela);
}

// Reserves only when two or more ids are wanted and ReservaAberta reports nothing open for the
// table. The destructor discards only a reservation this object made, so a nested ReservaCodigos
// leaves the outer block alone.
ReservaCodigos::ReservaCodigos(const QString& tabela, int quantidade) : m_tabela(tabela) {
    // One id is one draw either way.
    if (quantidade < 2 || dtmSistema->ReservaAberta(tabela)) return;
    dtmSistema->ReservarCodigos(tabela, quantidade);
    m_reservou = true;
}

ReservaCodigos::~ReservaCodigos() {
    if (m_reservou && dtmSistema) dtmSistema->DescartarCodigos(m_tabela);
}

bool TdtmSistema::ConferirNumeracao(const QString& tabela, const QString& numero) {
    return IBODatabase.run(
        [&] { return contadores::conferirNumeracao(IBODatabase.connection(), tabela, numero); });
}

bool TdtmSistema::EstornarNumeracao(const QString& tabela, const QString& numero) {
    return IBODatabase.run(
        [&] { return contadores::estornarNumeracao(IBODatabase.connection(), tabela, numero, UsuarioId); });
}

bool TdtmSistema::NumeracaoAutomatica(const QString& tabela) {
    return IBODatabase.run([&] { return contadores::numeracaoAutomatica(IBODatabase.connection(), tabela); });
}

// ---------------------------------------------------------------------------------------------
// rights

void TdtmSistema::CarregarAcessos() {
    // Rereads the rights: open datasets are refreshed and closed ones are opened.
    for (ds::Query* q : {&tblAcessos, &tblGrupos, &tblGruposAcessos}) {
        if (q->active())
            q->refresh();
        else
            q->open();
    }
}

// A code not registered in SIS_ACESSOS is allowed. A registered one is refused when the user's
// group is missing, allowed when the group has no row for it, and otherwise allowed only when
// TP_ACESSO is "S". Locating the group also moves tblGruposAcessos, which follows dtsGrupos, onto
// that group's rows.
bool TdtmSistema::VerificarAcesso(const QString& codigo) {
    if (!tblGrupos.active()) tblGrupos.open();
    if (!tblAcessos.active()) tblAcessos.open();
    if (!tblGruposAcessos.active()) tblGruposAcessos.open();
    if (!tblAcessos.locate(QStringLiteral("CD_ACESSO"), codigo)) return true;
    // A user whose group is gone has no rights to registered codes.
    if (!tblGrupos.locate(QStringLiteral("ID_GRUPO"), GrupoId)) return false;
    if (!tblGruposAcessos.locate(QStringLiteral("ID_ACESSO"),
                                 tblAcessos.fieldByName(QStringLiteral("ID_ACESSO")).value()))
        return true;
    return tblGruposAcessos.fieldByName(QStringLiteral("TP_ACESSO")).asString() == QLatin1String("S");
}

// Copies from the row tblUsuarios currently stands on, so it must be positioned on the logged user
// first. GrupoId feeds VerificarAcesso, UsuarioId the numbering stamps, and UsuarioNome the log
// header.
void TdtmSistema::DefinirUsuario() {
    GrupoId = tblUsuarios.fieldByName(QStringLiteral("ID_GRUPO")).asInteger();
    UsuarioId = tblUsuarios.fieldByName(QStringLiteral("ID_USUARIO")).asInteger();
    UsuarioCentrosCusto = tblUsuarios.fieldByName(QStringLiteral("TP_CENTROSCUSTO")).asString();
    UsuarioNome = tblUsuarios.fieldByName(QStringLiteral("TX_NOME")).asString();
    AvisoBackup = tblUsuarios.fieldByName(QStringLiteral("TP_AVISO_BACKUP")).asString();
    FuncionarioId = tblUsuarios.fieldByName(QStringLiteral("ID_FUNCIONARIO")).value();
}

// ---------------------------------------------------------------------------------------------
// the rest

QDateTime TdtmSistema::DataHoraServidor() {
    // An invalid reading, or one equal to 30/12/1899 00:00, is treated as no answer, and the
    // workstation's clock is used instead.
    tblServerDateTime.open();
    const QDateTime servidor = tblServerDateTime.fieldByName(QStringLiteral("DT_SERVIDOR")).asDateTime();
    tblServerDateTime.close();
    if (!servidor.isValid() || servidor == QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
        return QDateTime::currentDateTime();
    return servidor;
}

// Nothing happens when no viewer has been installed.
void TdtmSistema::VisualizarRelatorio(report::Report& report) {
    if (visualizador) visualizador(report);
}

// The registry value is opened for each write and closed again afterwards.
void TdtmSistema::GravarOcultarNotas(bool ocultar) {
    regOcultarNotas.setActive(true);
    regOcultarNotas.setAsInteger(ocultar ? 1 : 0);
    regOcultarNotas.setActive(false);
}

bool TdtmSistema::LerOcultarNotas() {
    regOcultarNotas.setActive(true);
    // Only the value 1 hides the notes; any other value reads as false.
    const bool ocultar = regOcultarNotas.AsInteger() == 1;
    regOcultarNotas.setActive(false);
    return ocultar;
}

// Three report field names are answered from the version information; any other name gives an
// empty QVariant.
QVariant TdtmSistema::pplSistemaGetFieldValue(const QString& fieldName) const {
    if (fieldName == QLatin1String("CD_VERSAO")) return AppVerInfo.FileVersion();
    if (fieldName == QLatin1String("TX_MODULO")) return AppVerInfo.OriginalFilename();
    if (fieldName == QLatin1String("TX_SISTEMA")) return AppVerInfo.CompanyName();
    return {};
}
