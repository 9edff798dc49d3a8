#include "data/udtmBrenmolt.h"

#include "data/DatasetRules.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/os/Messages.h"

#include <QDateTime>

TdtmBrenmolt* dtmBrenmolt = nullptr;

namespace {

void definir(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& sql) {
    q.setName(QLatin1String(nome));
    q.setSQL(sql);
    dts.setDataset(&q);
}

ds::Field& campoRegiao(ds::Query& q, ds::Query& tblRegioes) {
    return q.addLookupField(QStringLiteral("TX_REGIAO"), ds::FieldType::String, 60,
                            QStringLiteral("ID_REGIAO"), tblRegioes, QStringLiteral("ID_REGIAO"),
                            QStringLiteral("TX_NOME"));
}

// A history entry carries the date alone and the time apart as "hh:mm".
void datarHistorico(ds::Dataset& d, const QDateTime& agora) {
    d.fieldByName(QStringLiteral("DT_HISTORICO")).setAsDateTime(QDateTime(agora.date(), QTime(0, 0)));
    d.fieldByName(QStringLiteral("HR_HISTORICO")).setAsString(agora.time().toString(QStringLiteral("HH:mm")));
}

void copiarDoMestre(ds::Dataset& d, ds::DataSource* mestre, const QString& coluna) {
    ds::Dataset* m = mestre ? mestre->dataset() : nullptr;
    if (m && m->active()) d.fieldByName(coluna).setValue(m->fieldByName(coluna).value());
}

// The supplier window appends what was typed in the address: the columns hold two letters, so
// anything else is turned away here with a word to the user rather than by the database.
void conferirSigla(ds::Field& campo) {
    QString sigla = campo.asString();
    if (!TdtmBrenmolt::NormalizarSiglaEstado(sigla)) {
        os::warning(
            QStringLiteral("\"%1\" não é uma sigla de estado.\rInforme o estado com as duas letras da "
                           "sigla, por exemplo: SP.")
                .arg(campo.asString()));
        ds::Abort();
    }
    if (sigla != campo.asString()) campo.setAsString(sigla);
}

const QString OrdemHistorico = QStringLiteral("ORDER BY DT_HISTORICO, HR_HISTORICO, ID_HISTORICO");

} // namespace

TdtmBrenmolt::TdtmBrenmolt() : m_db(dtmSistema->IBODatabase) {
    dtmBrenmolt = this;
    using rules::aoGravarCarimbo;
    using rules::aoInserirId;
    const auto situacaoA = [](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString("A");
    };

    definir(tblConfiguracao, "tblConfiguracao", dtsConfiguracao,
            QStringLiteral("SELECT * FROM BRN_CONFIGURACAO"));
    aoInserirId(tblConfiguracao, QStringLiteral("ID_CONFIGURACAO"), QStringLiteral("BRN_CONFIGURACAO"));
    aoGravarCarimbo(tblConfiguracao);

    definir(
        tblAtendentes, "tblAtendentes", dtsAtendentes,
        QStringLiteral("SELECT ID_FUNCIONARIO, ID_FUNCAO, TX_NOME, TP_SITUACAO, ID_USUARIO, DT_ATUALIZACAO\n"
                       "FROM ULV_FUNCIONARIOS\nWHERE ID_FUNCAO = :ID_FUNCAO_ATENDENTE\nORDER BY TX_NOME"));
    tblAtendentes.setMasterSource(&dtsConfiguracao);
    tblAtendentes.afterInsert = [this](ds::Dataset& d) { tblAtendentesAfterInsert(d); };
    aoGravarCarimbo(tblAtendentes);

    definir(tblAcoes, "tblAcoes", dtsAcoes, QStringLiteral("SELECT * FROM BRN_ACOES\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblAcoes, QStringLiteral("ID_ACAO"), QStringLiteral("BRN_ACAO"));
    aoGravarCarimbo(tblAcoes);

    definir(tblSituacoes, "tblSituacoes", dtsSituacoes,
            QStringLiteral("SELECT * FROM BRN_SITUACOES\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblSituacoes, QStringLiteral("ID_SITUACAO"), QStringLiteral("BRN_SITUACOES"));
    aoGravarCarimbo(tblSituacoes);

    definir(
        tblFornecedoresHistorico, "tblFornecedoresHistorico", dtsFornecedoresHistorico,
        QStringLiteral("SELECT * FROM BRN_FORNECEDORES_HISTORICO\nWHERE ID_FORNECEDOR = :ID_FORNECEDOR\n") +
            OrdemHistorico);
    tblFornecedoresHistorico.addLookupField(QStringLiteral("TX_ACAO"), ds::FieldType::String, 60,
                                            QStringLiteral("ID_ACAO"), tblAcoes, QStringLiteral("ID_ACAO"),
                                            QStringLiteral("TX_DESCRICAO"));
    tblFornecedoresHistorico.addLookupField(QStringLiteral("TX_ATENDENTE"), ds::FieldType::String, 60,
                                            QStringLiteral("ID_FUNCIONARIO"), tblAtendentes,
                                            QStringLiteral("ID_FUNCIONARIO"), QStringLiteral("TX_NOME"));
    tblFornecedoresHistorico.addLookupField(QStringLiteral("TX_SITUACAO"), ds::FieldType::String, 40,
                                            QStringLiteral("ID_SITUACAO"), tblSituacoes,
                                            QStringLiteral("ID_SITUACAO"), QStringLiteral("TX_DESCRICAO"));
    // The finance module comes to life after this one: the history finds it when first opened.
    tblFornecedoresHistorico.beforeOpen = [this](ds::Dataset&) { ligarFinanceiroSeFaltar(); };
    tblFornecedoresHistorico.beforeInsert = [this](ds::Dataset&) {
        if (m_dtsFornecedores) rules::postarMestre(*m_dtsFornecedores);
    };
    tblFornecedoresHistorico.afterInsert = [this](ds::Dataset& d) { tblFornecedoresHistoricoAfterInsert(d); };
    aoGravarCarimbo(tblFornecedoresHistorico);

    definir(tblPerfisFornecedores, "tblPerfisFornecedores", dtsPerfisFornecedores,
            QStringLiteral("SELECT * FROM BRN_PERFISFORNECEDORES\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblPerfisFornecedores, QStringLiteral("ID_PERFIL"), QStringLiteral("BRN_PERFISFORNECEDORES"),
                situacaoA);
    aoGravarCarimbo(tblPerfisFornecedores);

    definir(tblSegmentos, "tblSegmentos", dtsSegmentos,
            QStringLiteral("SELECT * FROM BRN_SEGMENTOS\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblSegmentos, QStringLiteral("ID_SEGMENTO"), QStringLiteral("BRN_SEGMENTOS"));
    aoGravarCarimbo(tblSegmentos);

    definir(tblAtividades, "tblAtividades", dtsAtividades,
            QStringLiteral("SELECT * FROM BRN_ATIVIDADES\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblAtividades, QStringLiteral("ID_ATIVIDADE"), QStringLiteral("BRN_ATIVIDADES"));
    aoGravarCarimbo(tblAtividades);

    // Places.
    definir(tblRegioes, "tblRegioes", dtsRegioes,
            QStringLiteral("SELECT * FROM BRN_REGIOES\nORDER BY TX_NOME"));
    aoInserirId(tblRegioes, QStringLiteral("ID_REGIAO"), QStringLiteral("BRN_REGIOES"));
    aoGravarCarimbo(tblRegioes);

    definir(tblPaises, "tblPaises", dtsPaises, QStringLiteral("SELECT * FROM BRN_PAISES\nORDER BY TX_NOME"));
    campoRegiao(tblPaises, tblRegioes);
    aoInserirId(tblPaises, QStringLiteral("ID_PAIS"), QStringLiteral("BRN_PAISES"));
    aoGravarCarimbo(tblPaises);

    definir(tblEstados, "tblEstados", dtsEstados,
            QStringLiteral("SELECT * FROM BRN_ESTADOS\nORDER BY TX_NOME"));
    campoRegiao(tblEstados, tblRegioes);
    aoInserirId(tblEstados, QStringLiteral("ID_ESTADO"), QStringLiteral("BRN_ESTADOS"));
    tblEstados.beforePost = [this](ds::Dataset& d) { tblEstadosBeforePost(d); };

    definir(tblCidades, "tblCidades", dtsCidades,
            QStringLiteral("SELECT * FROM BRN_CIDADES\nORDER BY TX_NOME"));
    campoRegiao(tblCidades, tblRegioes);
    aoInserirId(tblCidades, QStringLiteral("ID_CIDADE"), QStringLiteral("BRN_CIDADES"));
    tblCidades.beforePost = [this](ds::Dataset& d) { tblCidadesBeforePost(d); };

    definir(tblBairros, "tblBairros", dtsBairros,
            QStringLiteral("SELECT * FROM BRN_BAIRROS\nORDER BY TX_NOME"));
    campoRegiao(tblBairros, tblRegioes);
    aoInserirId(tblBairros, QStringLiteral("ID_BAIRRO"), QStringLiteral("BRN_BAIRROS"));
    aoGravarCarimbo(tblBairros);

    // Prospects and client history.
    definir(tblPotenciais, "tblPotenciais", dtsPotenciais,
            QStringLiteral("SELECT * FROM BRN_POTENCIAIS\nORDER BY TX_NOME"));
    aoInserirId(tblPotenciais, QStringLiteral("ID_POTENCIAL"), QStringLiteral("BRN_POTENCIAIS"),
                [situacaoA](ds::Dataset& d) {
                    situacaoA(d);
                    d.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDateTime(QDateTime::currentDateTime());
                });
    aoGravarCarimbo(tblPotenciais);

    definir(tblPotenciaisContatos, "tblPotenciaisContatos", dtsPotenciaisContatos,
            QStringLiteral("SELECT * FROM BRN_POTENCIAIS_CONTATOS\nWHERE ID_POTENCIAL = :ID_POTENCIAL"));
    tblPotenciaisContatos.setMasterSource(&dtsPotenciais);
    rules::antesDeInserirPostarMestre(tblPotenciaisContatos, dtsPotenciais);
    aoInserirId(
        tblPotenciaisContatos, QStringLiteral("ID_CONTATO"), QStringLiteral("BRN_POTENCIAIS_CONTATOS"),
        [this](ds::Dataset& d) { copiarDoMestre(d, &dtsPotenciais, QStringLiteral("ID_POTENCIAL")); });
    aoGravarCarimbo(tblPotenciaisContatos);

    definir(tblPotenciaisHistorico, "tblPotenciaisHistorico", dtsPotenciaisHistorico,
            QStringLiteral("SELECT * FROM BRN_POTENCIAIS_HISTORICO\nWHERE ID_POTENCIAL = :ID_POTENCIAL\n") +
                OrdemHistorico);
    tblPotenciaisHistorico.setMasterSource(&dtsPotenciais);
    rules::antesDeInserirPostarMestre(tblPotenciaisHistorico, dtsPotenciais);
    tblPotenciaisHistorico.afterInsert = [this](ds::Dataset& d) { tblPotenciaisHistoricoAfterInsert(d); };
    aoGravarCarimbo(tblPotenciaisHistorico);

    definir(tblClientesHistorico, "tblClientesHistorico", dtsClientesHistorico,
            QStringLiteral("SELECT * FROM BRN_CLIENTES_HISTORICO\nWHERE ID_CLIENTE = :ID_CLIENTE\n") +
                OrdemHistorico);
    tblClientesHistorico.beforeOpen = [this](ds::Dataset&) { ligarFinanceiroSeFaltar(); };
    tblClientesHistorico.beforeInsert = [this](ds::Dataset&) {
        if (m_dtsClientes) rules::postarMestre(*m_dtsClientes);
    };
    tblClientesHistorico.afterInsert = [this](ds::Dataset& d) { tblClientesHistoricoAfterInsert(d); };
    aoGravarCarimbo(tblClientesHistorico);

    definir(tblPerfisClientes, "tblPerfisClientes", dtsPerfisClientes,
            QStringLiteral("SELECT * FROM BRN_PERFISCLIENTES\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblPerfisClientes, QStringLiteral("ID_PERFIL"), QStringLiteral("BRN_PERFISCLIENTES"),
                situacaoA);
    aoGravarCarimbo(tblPerfisClientes);

    definir(tblPerfisPotenciais, "tblPerfisPotenciais", dtsPerfisPotenciais,
            QStringLiteral("SELECT * FROM BRN_PERFISPOTENCIAIS\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblPerfisPotenciais, QStringLiteral("ID_PERFIL"), QStringLiteral("BRN_PERFISPOTENCIAIS"),
                situacaoA);
    aoGravarCarimbo(tblPerfisPotenciais);

    definir(tblOrigens, "tblOrigens", dtsOrigens,
            QStringLiteral("SELECT * FROM BRN_ORIGENS\nORDER BY TX_DESCRICAO"));
    aoInserirId(tblOrigens, QStringLiteral("ID_ORIGEM"), QStringLiteral("BRN_ORIGENS"));
    aoGravarCarimbo(tblOrigens);
}

TdtmBrenmolt::~TdtmBrenmolt() {
    if (dtmBrenmolt == this) dtmBrenmolt = nullptr;
}

void TdtmBrenmolt::LigarFinanceiro(ds::DataSource* dtsFornecedores, ds::DataSource* dtsClientes) {
    m_dtsFornecedores = dtsFornecedores;
    m_dtsClientes = dtsClientes;
    tblFornecedoresHistorico.setMasterSource(dtsFornecedores);
    tblClientesHistorico.setMasterSource(dtsClientes);
}

void TdtmBrenmolt::ligarFinanceiroSeFaltar() {
    if (!m_dtsFornecedores && !m_dtsClientes && dtmKalvorin)
        LigarFinanceiro(&dtmKalvorin->dtsFornecedores, &dtmKalvorin->dtsClientes);
}

bool TdtmBrenmolt::NormalizarSiglaEstado(QString& sigla) {
    const QString s = sigla.trimmed().toUpper();
    if (s.size() != 2) return false;
    for (QChar c : s)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return false;
    sigla = s;
    return true;
}

void TdtmBrenmolt::tblFornecedoresHistoricoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_HISTORICO"), QStringLiteral("BRN_FORNECEDORES_HISTORICO"));
    datarHistorico(DataSet, Relogio ? Relogio() : QDateTime::currentDateTime());
    copiarDoMestre(DataSet, m_dtsFornecedores, QStringLiteral("ID_FORNECEDOR"));
}

void TdtmBrenmolt::tblClientesHistoricoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_HISTORICO"), QStringLiteral("BRN_CLIENTES_HISTORICO"));
    datarHistorico(DataSet, Relogio ? Relogio() : QDateTime::currentDateTime());
    copiarDoMestre(DataSet, m_dtsClientes, QStringLiteral("ID_CLIENTE"));
}

void TdtmBrenmolt::tblPotenciaisHistoricoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_HISTORICO"), QStringLiteral("BRN_POTENCIAIS_HISTORICO"));
    datarHistorico(DataSet, Relogio ? Relogio() : QDateTime::currentDateTime());
    copiarDoMestre(DataSet, &dtsPotenciais, QStringLiteral("ID_POTENCIAL"));
}

void TdtmBrenmolt::tblAtendentesAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_FUNCIONARIO"), QStringLiteral("ULV_FUNCIONARIOS"));
    // Without a configuration row the attendant gets function 0.
    const bool temConfiguracao = tblConfiguracao.active() && !tblConfiguracao.isEmpty();
    DataSet.fieldByName(QStringLiteral("ID_FUNCAO"))
        .setAsInteger(temConfiguracao
                          ? tblConfiguracao.fieldByName(QStringLiteral("ID_FUNCAO_ATENDENTE")).asInteger()
                          : 0);
    DataSet.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
}

void TdtmBrenmolt::tblEstadosBeforePost(ds::Dataset& DataSet) {
    conferirSigla(DataSet.fieldByName(QStringLiteral("TX_NOME")));
    rules::carimbar(DataSet);
}

void TdtmBrenmolt::tblCidadesBeforePost(ds::Dataset& DataSet) {
    ds::Field& estado = DataSet.fieldByName(QStringLiteral("TX_ESTADO"));
    if (!estado.asString().trimmed().isEmpty()) conferirSigla(estado);
    rules::carimbar(DataSet);
}
