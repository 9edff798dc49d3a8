#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"

#include <QString>

// The work-order module's data. In this program only its creation runs: it keeps the shared
// database as the work-order module expects it (configuration row, receivables' origin code,
// numbering series). The datasets are complete for the family's other programs.
class TdtmLintaro {
public:
    TdtmLintaro();
    ~TdtmLintaro();
    TdtmLintaro(const TdtmLintaro&) = delete;
    TdtmLintaro& operator=(const TdtmLintaro&) = delete;

    // The finance module's client data source (equipment of the current client); the constructor
    // binds it when that module exists. May be null.
    void LigarFinanceiro(ds::DataSource* dtsClientes);

    // The three numbering series of the module, in the order they are checked at creation.
    struct Serie {
        const char* tabela;
        const char* descricao;
        const char* tabelaDocumento;
        const char* colunaNumero;
    };
    static const Serie Series[3];

    // The highest whole number among the texts (0 when none reads as one), compared by value so
    // that "100000" is above "99999".
    static qint64 MaiorNumero(const QStringList& numeros);

private:
    ds::Database& m_db;

public:
    ds::Query tblConfiguracao{m_db}, tblOrdens{m_db}, tblOrdensProdutos{m_db}, tblOrdensServicos{m_db},
        tblOrdensRecebimentos{m_db}, tblOrcamentos{m_db}, tblOrcamentosProdutos{m_db},
        tblOrcamentosServicos{m_db}, tblNotas{m_db}, tblNotasServicos{m_db}, tblNotasProdutos{m_db},
        tblNotasRecebimentos{m_db}, tblSeries{m_db}, tblServicos{m_db}, tblTecnicos{m_db},
        tblAtendentes{m_db}, tblEquipamentos{m_db}, tblClientesEquipamentos{m_db}, tblTiposOrdens{m_db},
        tblNatureza{m_db}, tblVeiculos{m_db}, tblVendedores{m_db}, tblContratos{m_db},
        tblContratosServicos{m_db}, tblContratosRecebimentos{m_db};

    ds::DataSource dtsConfiguracao, dtsOrdens, dtsOrdensProdutos, dtsOrdensServicos, dtsOrdensRecebimentos,
        dtsOrcamentos, dtsOrcamentosProdutos, dtsOrcamentosServicos, dtsNotas, dtsNotasServicos,
        dtsNotasProdutos, dtsNotasRecebimentos, dtsSeries, dtsServicos, dtsTecnicos, dtsAtendentes,
        dtsEquipamentos, dtsClientesEquipamentos, dtsTiposOrdens, dtsNatureza, dtsVeiculos, dtsVendedores,
        dtsContratos, dtsContratosServicos, dtsContratosRecebimentos;

    // The last number drawn from a series by a document handler.
    const QString& codigoGerado() const { return CodigoGerado; }

    void DataModuleCreate();
    void tblOrdensAfterInsert(ds::Dataset& DataSet);
    void tblOrdensCalcFields(ds::Dataset& DataSet);
    void tblOrdensRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblOrdensRecebimentosBeforePost(ds::Dataset& DataSet);
    void tblNotasAfterInsert(ds::Dataset& DataSet);
    void tblNotasBeforePost(ds::Dataset& DataSet);
    void tblNotasRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblContratosRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblAtendentesAfterInsert(ds::Dataset& DataSet);
    void tblVeiculosCalcFields(ds::Dataset& DataSet);

private:
    QString CodigoGerado;
};

extern TdtmLintaro* dtmLintaro;
