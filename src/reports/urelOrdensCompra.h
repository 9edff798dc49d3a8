#pragma once

// The purchase orders issued in a period, by supplier, purchase type, document type, cost centre,
// situation and product, with their total.

#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

class TrelOrdensCompra : public TrelBase {
    Q_OBJECT

public:
    explicit TrelOrdensCompra(QWidget* AOwner = nullptr);
    ~TrelOrdensCompra() override;

    ds::Query qryOrdensCompra;
    report::DatasetPipeline pplOrdensCompra;
    report::Report repOrdensCompra;

    void FormCreate() override;
    void qryOrdensCompraCalcFields(ds::Dataset& DataSet);
    static report::Layout LayoutPadrao();

protected:
    void Executar() override;

private:
    Par* m_fornecedor = nullptr;
    Par* m_tipoCompra = nullptr;
    Par* m_tipoDocumento = nullptr;
    Par* m_centroCusto = nullptr;
    Par* m_produto = nullptr;
};
