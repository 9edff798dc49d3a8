#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"

#include <QString>

// The manufacturing module's data: product composition and production process (edited in the
// product window), operations and machines, and the production orders with their sub-records.
class TdtmZorvane {
public:
    TdtmZorvane();
    ~TdtmZorvane();
    TdtmZorvane(const TdtmZorvane&) = delete;
    TdtmZorvane& operator=(const TdtmZorvane&) = delete;

    // The purchasing module's product (whose composition and process these are) and its light
    // product list (component code, description and purchase price), bound once that module
    // exists (the constructor binds it when it does). Either may be null.
    void LigarProdutos(ds::DataSource* dtsProdutos, ds::Dataset* tblListagemProdutos);

private:
    ds::Database& m_db;

public:
    ds::Query tblConfiguracao{m_db}, tblProdutosComposicao{m_db}, tblOrdens{m_db}, tblOrdensComposicao{m_db},
        tblProdutosProcessos{m_db}, tblMaquinas{m_db}, tblOperacoes{m_db}, tblOperadores{m_db},
        tblOrdensProcessos{m_db}, tblTiposOrdens{m_db}, tblEntradas{m_db}, tblEntradasProdutos{m_db},
        tblRetornos{m_db}, tblRetornosProdutos{m_db}, tblOrdensParciais{m_db}, tblEmbalagens{m_db},
        tblParadas{m_db}, tblOrdensPartes{m_db}, IBOQuery1{m_db};

    ds::DataSource dtsConfiguracao, dtsProdutosComposicao, dtsOrdens, dtsOrdensComposicao,
        dtsProdutosProcessos, dtsMaquinas, dtsOperacoes, dtsOperadores, dtsOrdensProcessos, dtsTiposOrdens,
        dtsEntradas, dtsEntradasProdutos, dtsRetornos, dtsRetornosProdutos, dtsOrdensParciais, dtsEmbalagens,
        dtsParadas, dtsOrdensPartes, wwDataSource1;

    void DataModuleCreate();
    void tblProdutosComposicaoBeforeInsert(ds::Dataset& DataSet);
    void tblProdutosComposicaoAfterInsert(ds::Dataset& DataSet);
    void tblProdutosProcessosAfterInsert(ds::Dataset& DataSet);
    void tblOperadoresAfterInsert(ds::Dataset& DataSet);
    void tblTiposOrdensAfterInsert(ds::Dataset& DataSet);
    void tblOrdensAfterInsert(ds::Dataset& DataSet);
    void tblOrdensBeforePost(ds::Dataset& DataSet);
    void tblOrdensComposicaoAfterPost(ds::Dataset& DataSet);
    void tblRetornosProdutosCalcFields(ds::Dataset& DataSet);

private:
    ds::DataSource* m_dtsProdutos = nullptr;
};

extern TdtmZorvane* dtmZorvane;
