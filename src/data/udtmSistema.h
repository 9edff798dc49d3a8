#pragma once

#include "data/AppVerInfo.h"
#include "data/Locais.h"
#include "data/RegistrySetting.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/report/DatasetPipeline.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace report {
class Report;
}

// How the system data module starts: the executable's folder and command line, and whether it
// connects (tests build it against a database of their own).
struct TdtmSistemaOptions {
    QString diretorioSistema; // empty: the executable's folder
    // The machine's settings folder of an installed program.
    QString pastaConfiguracaoGeral = QStringLiteral("/etc/quindar/");
    QStringList argumentos; // the command line after the program name
    // Keeps the seeding turn after the constructor, for the data modules made next; released by
    // LiberarVezSemeadura().
    bool manterVezSemeadura = false;
};

// The spine of the data layer: configuration, the one connection, database errors and their log,
// id counters, document numbering, access rights, the user context and the system datasets.
// The ids of a write of many rows of one table, drawn in one go (each draw is a commit the server
// writes to disk) for the life of a block; what is left unused is dropped at its end. A table
// already reserved for by an enclosing write keeps that reservation.
class ReservaCodigos {
public:
    ReservaCodigos(const QString& tabela, int quantidade);
    ~ReservaCodigos();
    ReservaCodigos(const ReservaCodigos&) = delete;
    ReservaCodigos& operator=(const ReservaCodigos&) = delete;

private:
    QString m_tabela;
    bool m_reservou = false;
};

class TdtmSistema {
public:
    explicit TdtmSistema(const TdtmSistemaOptions& options = {});
    ~TdtmSistema();
    TdtmSistema(const TdtmSistema&) = delete;
    TdtmSistema& operator=(const TdtmSistema&) = delete;

    // ---- user context
    int UsuarioId = 0;
    QString UsuarioNome;
    QString UsuarioCentrosCusto;
    QVariant FuncionarioId;
    int GrupoId = 0;
    QString AvisoBackup;
    QString Modulo;
    QString FormularioAtual;
    QString DiretorioSistema;  // with a trailing '/'
    QString DiretorioDados;    // the day's log: DiretorioSistema, or the user's data folder installed
    QString DiretorioArquivos; // imported notes and pictures: DiretorioDados or [Sistema] PastaArquivos
    QString DiretorioProdutos; // DiretorioArquivos + "produtos/"
    LocaisPrograma Locais;
    QString CaminhoBanco;
    QString CodigoBanco;
    QString VersaoPrograma;
    QStringList NotasVersao;

    // ---- components
    ds::Database IBODatabase;
    fb::ScriptRunner IB_Script;
    ds::Query qryConsulta;
    ds::Query tblEmpresa, tblUsuarios, tblGruposUsuarios, tblVersao, tblServerDateTime, tblRelatorios,
        tblImpressoras, tblIdentificacaoISO, tblMigracoes, tblInternet, tblBackup, tblUsuariosAcessos,
        tblUsuariosCentrosCusto;
    ds::Query tblCodigos, tblNumeracao, tblAcessos, tblGrupos, tblGruposAcessos;
    ds::DataSource dtsEmpresa, dtsUsuarios, dtsGrupos, dtsRelatorios, dtsGruposAcessos;
    TAppVerInfo AppVerInfo;
    TRegistrySetting regOcultarNotas;

    // ---- report pipelines (udtmSistemaRelatorios.cpp): the company row, the program texts and
    // the template table, for the report windows to add to their reports.
    report::DatasetPipeline pplEmpresa{dtsEmpresa, report::DatasetPipeline::Range::CurrentRow};
    report::CallbackPipeline pplSistema{
        pplSistemaCampos(), [this](const QString& campo) { return pplSistemaGetFieldValue(campo); }};
    report::DatasetPipeline pplRelatorios{dtsRelatorios};
    static QVector<report::CallbackPipeline::Field> pplSistemaCampos();

    // ---- ids and numbering
    int ProximoCodigo(const QString& tabela);
    // The next number of a series, or empty for a manual series.
    QString GerarNumeracao(const QString& tabela);
    bool ConferirNumeracao(const QString& tabela, const QString& numero);
    bool EstornarNumeracao(const QString& tabela, const QString& numero);
    bool NumeracaoAutomatica(const QString& tabela);
    // Ids and numbers drawn ahead in one draw each, for a write of many rows: ProximoCodigo and
    // GerarNumeracao hand them out first while they last. DescartarReservas drops what is left
    // unused (a gap in the counter, as a rolled-back draw leaves).
    void ReservarCodigos(const QString& tabela, int quantidade);
    void ReservarNumeracao(const QString& tabela, int quantidade);
    void DescartarReservas();
    // Drops what is left of one table's ids only (another write's reservation stays).
    void DescartarCodigos(const QString& tabela);
    bool ReservaAberta(const QString& tabela) const { return m_codigosReservados.contains(tabela); }

    // ---- rights
    bool VerificarAcesso(const QString& codigo);
    // Reads the rights again (each login does, so a change made elsewhere counts from then on).
    void CarregarAcessos();

    // ---- the rest
    // The settings as read at the start (beside the executable, or the machine's and the user's).
    os::IniFile Configuracao() const { return Locais.configuracao(); }
    QDateTime DataHoraServidor();
    void VisualizarRelatorio(report::Report& report);
    std::function<void(report::Report&)> visualizador; // bound by the report viewer window
    void GravarOcultarNotas(bool ocultar);
    bool LerOcultarNotas();
    void RegistrarEntrada() {}
    void RegistrarSaida() {}
    QVariant pplSistemaGetFieldValue(const QString& fieldName) const;

    // Seeds the administrators' group and the first user into a database without users (as on a
    // new database); true when it did.
    bool SemearPrimeiroUsuario();

    // Workstations starting together on a new database take turns at writing its default rows:
    // the turn is one row inserted, never committed, by a transaction of its own that waits for
    // the one holding it. The next in turn then finds the rows and writes none. When the wait runs
    // out the start goes on without the turn; any other error goes to the database's error event.
    // Only a start with default rows left to write takes the turn, and it looks again once it has
    // it.
    void TomarVezSemeadura();
    void LiberarVezSemeadura();
    bool TemVezSemeadura() const { return m_vezSemeadura != nullptr; }
    // Whether a default row of a start is missing (true too when the database cannot tell).
    bool FaltaSemear();

    // Fills the user context from the current row of tblUsuarios (after a successful login).
    void DefinirUsuario();

    // Handlers bound in the constructor.
    void tmrConexaoTimer();
    void IBODatabaseAfterConnect();
    void IBODatabaseError(ds::Database::ErrorEvent& event);
    bool IB_ScriptError(const fb::ScriptError& error);
    // The connection is gone: asks whether to connect again until it is done or refused (the
    // program then ends).
    void PerguntarReconexao();

    // The message for a database that cannot be opened or written, by its cause (missing file, not
    // a database, read-only, no permission, full disk, refused login); empty for other errors.
    QString CausaFalhaBanco(const fb::FirebirdError& erro) const;
    static bool DiscoCheio(const fb::FirebirdError& erro);

    // Appends one block to the day's error log.
    void RegistrarErro(const QStringList& linhas);
    QString ArquivoLog(const QDate& dia) const;

    // The settings of the first user seeded into an empty database.
    static constexpr const char* UsuarioInicialPadrao = "ADMIN";
    static constexpr const char* SenhaInicialPadrao = "TROCAR";

private:
    // The database of an installed program without one configured: the user's, made from the
    // schema scripts at the first start.
    QString primeiroBanco();
    void criarDatasets();
    void conectar();
    bool m_ajustarDataHora = true;
    bool m_conectando = false;
    bool m_reconectando = false;
    QString m_usuarioInicial;
    QString m_senhaInicial;
    bool m_manterVezSemeadura = false;
    QHash<QString, QPair<int, int>> m_codigosReservados; // the next id and the last one
    QHash<QString, QStringList> m_numerosReservados;
    // Last, so it is rolled back before the connection closes.
    std::unique_ptr<fb::Transaction> m_vezSemeadura;
};

extern TdtmSistema* dtmSistema;
