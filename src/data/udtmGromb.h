#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"

#include <QString>

// The contracts and budgets module's data. Here the requisition and purchase-order windows read
// the contracts and their products; the rest is kept complete for the family's other programs.
class TdtmGromb {
public:
    TdtmGromb();
    ~TdtmGromb();
    TdtmGromb(const TdtmGromb&) = delete;
    TdtmGromb& operator=(const TdtmGromb&) = delete;

    // The finance module's client list (names of contracts and budgets) and the purchasing
    // module's products (code and description of contract products); the constructor binds those
    // of the modules that exist. Either may be null.
    void LigarModulos(ds::Dataset* tblClientes, ds::Dataset* tblProdutos);

private:
    ds::Database& m_db;

public:
    ds::Query tblConfiguracao{m_db}, tblContratosProdutos{m_db}, tblContratos{m_db},
        tblContratosRecebimentos{m_db}, tblOrcamentos{m_db}, tblOrcamentosFuncionarios{m_db},
        tblOrcamentosMaquinas{m_db}, tblOrcamentosMateriais{m_db}, tblOrcamentosTratamentoImplantacao{m_db},
        tblOrcamentosUniformes{m_db}, tblOrcamentosOutros{m_db}, tblOrcamentosTratamentoManutencao{m_db},
        tblContratosInsumos{m_db}, tblContratosServicos{m_db}, tblOrcamentosImpostos{m_db};

    ds::DataSource dtsConfiguracao, dtsContratosProdutos, dtsContratos, dtsContratosRecebimentos,
        dtsOrcamentos, dtsOrcamentosFuncionarios, dtsOrcamentosMaquinas, dtsOrcamentosMateriais,
        dtsOrcamentosTratamentoImplantacao, dtsOrcamentosUniformes, dtsOrcamentosOutros,
        dtsOrcamentosTratamentoManutencao, dtsContratosInsumos, dtsContratosServicos, dtsOrcamentosImpostos;

    // The last budget number drawn from its series.
    const QString& codigoGerado() const { return CodigoGerado; }

    void DataModuleCreate();
    void tblContratosProdutosAfterInsert(ds::Dataset& DataSet);
    void tblContratosProdutosAfterPost(ds::Dataset& DataSet);
    void tblContratosRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblContratosRecebimentosBeforePost(ds::Dataset& DataSet);

private:
    QString CodigoGerado;
};

extern TdtmGromb* dtmGromb;
