#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The relationship module's data: supplier contact history, supplier profiles, the actions and
// situations of the history, segments, activities and the place tables of an address.
class TdtmBrenmolt {
public:
    TdtmBrenmolt();
    ~TdtmBrenmolt();
    TdtmBrenmolt(const TdtmBrenmolt&) = delete;
    TdtmBrenmolt& operator=(const TdtmBrenmolt&) = delete;

    // The finance module is created after this one: its supplier and client data sources are
    // bound here (the history follows them and posts a new supplier or client before its first
    // entry). Unbound, the history binds the finance module's own when first opened.
    void LigarFinanceiro(ds::DataSource* dtsFornecedores, ds::DataSource* dtsClientes);

    // A state's two-letter code in capitals: blanks at the ends go and lower case is raised;
    // false for anything that is not two letters.
    static bool NormalizarSiglaEstado(QString& sigla);

    // The clock of new history entries; unset, the workstation's.
    std::function<QDateTime()> Relogio;

private:
    ds::Database& m_db;

public:
    ds::Query tblConfiguracao{m_db}, tblAtendentes{m_db}, tblFornecedoresHistorico{m_db},
        tblPerfisFornecedores{m_db}, tblAcoes{m_db}, tblSituacoes{m_db}, tblSegmentos{m_db},
        tblAtividades{m_db}, tblRegioes{m_db}, tblPaises{m_db}, tblEstados{m_db}, tblCidades{m_db},
        tblBairros{m_db};
    // Opened by the relationship module's own windows only.
    ds::Query tblPotenciais{m_db}, tblPotenciaisContatos{m_db}, tblPotenciaisHistorico{m_db},
        tblClientesHistorico{m_db}, tblPerfisClientes{m_db}, tblPerfisPotenciais{m_db}, tblOrigens{m_db};

    ds::DataSource dtsConfiguracao, dtsAtendentes, dtsFornecedoresHistorico, dtsPerfisFornecedores, dtsAcoes,
        dtsSituacoes, dtsSegmentos, dtsAtividades, dtsRegioes, dtsPaises, dtsEstados, dtsCidades, dtsBairros,
        dtsPotenciais, dtsPotenciaisContatos, dtsPotenciaisHistorico, dtsClientesHistorico, dtsPerfisClientes,
        dtsPerfisPotenciais, dtsOrigens;

    // Handlers with more than the shared rules.
    void tblFornecedoresHistoricoAfterInsert(ds::Dataset& DataSet);
    void tblClientesHistoricoAfterInsert(ds::Dataset& DataSet);
    void tblPotenciaisHistoricoAfterInsert(ds::Dataset& DataSet);
    void tblAtendentesAfterInsert(ds::Dataset& DataSet);
    void tblEstadosBeforePost(ds::Dataset& DataSet);
    void tblCidadesBeforePost(ds::Dataset& DataSet);

private:
    void ligarFinanceiroSeFaltar();
    ds::DataSource* m_dtsFornecedores = nullptr;
    ds::DataSource* m_dtsClientes = nullptr;
};

extern TdtmBrenmolt* dtmBrenmolt;
