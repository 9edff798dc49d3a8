#include "data/udtmBrenmolt.h"

#include "data/DatasetRules.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/os/Messages.h"

#include <QDateTime>

TdtmBrenmolt* dtmBrenmolt = nullptr;

namespace {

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

const QString OrdemHistorico = QStringLiteral("DT_HISTORICO, HR_HISTORICO, ID_HISTORICO");

} // namespace

TdtmBrenmolt::TdtmBrenmolt() : m_db(dtmSistema->IBODatabase) {
    dtmBrenmolt = this;
    using rules::aoGravarCarimbo;
    using rules::cadastro;
    using rules::definir;
    using rules::selecionar;
    const auto situacaoA = [](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString("A");
    };

    cadastro(tblConfiguracao, "tblConfiguracao", dtsConfiguracao, QStringLiteral("BRN_CONFIGURACAO"), {},
             QStringLiteral("ID_CONFIGURACAO"), QStringLiteral("BRN_CONFIGURACAO"));

    definir(
        tblAtendentes, "tblAtendentes", dtsAtendentes,
        QStringLiteral("SELECT ID_FUNCIONARIO, ID_FUNCAO, TX_NOME, TP_SITUACAO, ID_USUARIO, DT_ATUALIZACAO\n"
                       "FROM ULV_FUNCIONARIOS\nWHERE ID_FUNCAO = :ID_FUNCAO_ATENDENTE\nORDER BY TX_NOME"));
    tblAtendentes.setMasterSource(&dtsConfiguracao);
    tblAtendentes.afterInsert = [this](ds::Dataset& d) { tblAtendentesAfterInsert(d); };
    aoGravarCarimbo(tblAtendentes);

    cadastro(tblAcoes, "tblAcoes", dtsAcoes, QStringLiteral("BRN_ACOES"), QStringLiteral("TX_DESCRICAO"),
             QStringLiteral("ID_ACAO"), QStringLiteral("BRN_ACAO"));
    cadastro(tblSituacoes, "tblSituacoes", dtsSituacoes, QStringLiteral("BRN_SITUACOES"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_SITUACAO"), QStringLiteral("BRN_SITUACOES"));

    definir(tblFornecedoresHistorico, "tblFornecedoresHistorico", dtsFornecedoresHistorico,
            selecionar(QStringLiteral("BRN_FORNECEDORES_HISTORICO"), OrdemHistorico,
                       QStringLiteral("ID_FORNECEDOR = :ID_FORNECEDOR")));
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

    cadastro(tblPerfisFornecedores, "tblPerfisFornecedores", dtsPerfisFornecedores,
             QStringLiteral("BRN_PERFISFORNECEDORES"), QStringLiteral("TX_DESCRICAO"),
             QStringLiteral("ID_PERFIL"), QStringLiteral("BRN_PERFISFORNECEDORES"), situacaoA);
    cadastro(tblSegmentos, "tblSegmentos", dtsSegmentos, QStringLiteral("BRN_SEGMENTOS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_SEGMENTO"), QStringLiteral("BRN_SEGMENTOS"));
    cadastro(tblAtividades, "tblAtividades", dtsAtividades, QStringLiteral("BRN_ATIVIDADES"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_ATIVIDADE"),
             QStringLiteral("BRN_ATIVIDADES"));

    // Places.
    cadastro(tblRegioes, "tblRegioes", dtsRegioes, QStringLiteral("BRN_REGIOES"), QStringLiteral("TX_NOME"),
             QStringLiteral("ID_REGIAO"), QStringLiteral("BRN_REGIOES"));
    cadastro(tblPaises, "tblPaises", dtsPaises, QStringLiteral("BRN_PAISES"), QStringLiteral("TX_NOME"),
             QStringLiteral("ID_PAIS"), QStringLiteral("BRN_PAISES"));
    campoRegiao(tblPaises, tblRegioes);
    // States and cities post through handlers of their own: the state's two letters, then the stamp.
    cadastro(tblEstados, "tblEstados", dtsEstados, QStringLiteral("BRN_ESTADOS"), QStringLiteral("TX_NOME"),
             QStringLiteral("ID_ESTADO"), QStringLiteral("BRN_ESTADOS"));
    campoRegiao(tblEstados, tblRegioes);
    tblEstados.beforePost = [this](ds::Dataset& d) { tblEstadosBeforePost(d); };
    cadastro(tblCidades, "tblCidades", dtsCidades, QStringLiteral("BRN_CIDADES"), QStringLiteral("TX_NOME"),
             QStringLiteral("ID_CIDADE"), QStringLiteral("BRN_CIDADES"));
    campoRegiao(tblCidades, tblRegioes);
    tblCidades.beforePost = [this](ds::Dataset& d) { tblCidadesBeforePost(d); };
    cadastro(tblBairros, "tblBairros", dtsBairros, QStringLiteral("BRN_BAIRROS"), QStringLiteral("TX_NOME"),
             QStringLiteral("ID_BAIRRO"), QStringLiteral("BRN_BAIRROS"));
    campoRegiao(tblBairros, tblRegioes);

    // Prospects and client history.
    cadastro(tblPotenciais, "tblPotenciais", dtsPotenciais, QStringLiteral("BRN_POTENCIAIS"),
             QStringLiteral("TX_NOME"), QStringLiteral("ID_POTENCIAL"), QStringLiteral("BRN_POTENCIAIS"),
             [situacaoA](ds::Dataset& d) {
                 situacaoA(d);
                 d.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDateTime(QDateTime::currentDateTime());
             });

    const QString ID_POTENCIAL = QStringLiteral("ID_POTENCIAL");
    rules::definirDetalhe(tblPotenciaisContatos, "tblPotenciaisContatos", dtsPotenciaisContatos,
                          QStringLiteral("BRN_POTENCIAIS_CONTATOS"), dtsPotenciais, ID_POTENCIAL);
    rules::antesDeInserirPostarMestre(tblPotenciaisContatos, dtsPotenciais);
    rules::aoInserirId(tblPotenciaisContatos, QStringLiteral("ID_CONTATO"),
                       QStringLiteral("BRN_POTENCIAIS_CONTATOS"),
                       rules::doMestre(dtsPotenciais, ID_POTENCIAL));
    aoGravarCarimbo(tblPotenciaisContatos);

    rules::definirDetalhe(tblPotenciaisHistorico, "tblPotenciaisHistorico", dtsPotenciaisHistorico,
                          QStringLiteral("BRN_POTENCIAIS_HISTORICO"), dtsPotenciais, ID_POTENCIAL,
                          OrdemHistorico);
    rules::antesDeInserirPostarMestre(tblPotenciaisHistorico, dtsPotenciais);
    tblPotenciaisHistorico.afterInsert = [this](ds::Dataset& d) { tblPotenciaisHistoricoAfterInsert(d); };
    aoGravarCarimbo(tblPotenciaisHistorico);

    definir(tblClientesHistorico, "tblClientesHistorico", dtsClientesHistorico,
            selecionar(QStringLiteral("BRN_CLIENTES_HISTORICO"), OrdemHistorico,
                       QStringLiteral("ID_CLIENTE = :ID_CLIENTE")));
    tblClientesHistorico.beforeOpen = [this](ds::Dataset&) { ligarFinanceiroSeFaltar(); };
    tblClientesHistorico.beforeInsert = [this](ds::Dataset&) {
        if (m_dtsClientes) rules::postarMestre(*m_dtsClientes);
    };
    tblClientesHistorico.afterInsert = [this](ds::Dataset& d) { tblClientesHistoricoAfterInsert(d); };
    aoGravarCarimbo(tblClientesHistorico);

    cadastro(tblPerfisClientes, "tblPerfisClientes", dtsPerfisClientes, QStringLiteral("BRN_PERFISCLIENTES"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_PERFIL"),
             QStringLiteral("BRN_PERFISCLIENTES"), situacaoA);
    cadastro(tblPerfisPotenciais, "tblPerfisPotenciais", dtsPerfisPotenciais,
             QStringLiteral("BRN_PERFISPOTENCIAIS"), QStringLiteral("TX_DESCRICAO"),
             QStringLiteral("ID_PERFIL"), QStringLiteral("BRN_PERFISPOTENCIAIS"), situacaoA);
    cadastro(tblOrigens, "tblOrigens", dtsOrigens, QStringLiteral("BRN_ORIGENS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_ORIGEM"), QStringLiteral("BRN_ORIGENS"));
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
    rules::copiarDoMestre(DataSet, m_dtsFornecedores, QStringLiteral("ID_FORNECEDOR"));
}

void TdtmBrenmolt::tblClientesHistoricoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_HISTORICO"), QStringLiteral("BRN_CLIENTES_HISTORICO"));
    datarHistorico(DataSet, Relogio ? Relogio() : QDateTime::currentDateTime());
    rules::copiarDoMestre(DataSet, m_dtsClientes, QStringLiteral("ID_CLIENTE"));
}

void TdtmBrenmolt::tblPotenciaisHistoricoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_HISTORICO"), QStringLiteral("BRN_POTENCIAIS_HISTORICO"));
    datarHistorico(DataSet, Relogio ? Relogio() : QDateTime::currentDateTime());
    rules::copiarDoMestre(DataSet, &dtsPotenciais, QStringLiteral("ID_POTENCIAL"));
}

void TdtmBrenmolt::tblAtendentesAfterInsert(ds::Dataset& DataSet) {
    rules::funcionarioDaFuncao(DataSet, tblConfiguracao, QStringLiteral("ID_FUNCAO_ATENDENTE"));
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
