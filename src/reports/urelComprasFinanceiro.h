#pragma once

// The purchase invoices of a period with their amounts and payment, listed by date or grouped by
// fiscal operation, each naming the purchase orders it received.

#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

#include <QHash>

class TrelComprasFinanceiro : public TrelBase {
    Q_OBJECT

public:
    explicit TrelComprasFinanceiro(QWidget* AOwner = nullptr);
    ~TrelComprasFinanceiro() override;

    ds::Query qryComprasFinanceiro;
    // The orders whose items the invoice of ID_COMPRA received.
    ds::Query qryComprasOrdens;
    report::DatasetPipeline pplComprasFinanceiro;
    report::Report repComprasFinanceiroData;
    report::Report repComprasFinanceiroCFOP;

    void FormCreate() override;
    void FormDestroy();
    // Adds TX_ORDENSCOMPRA: the orders of the invoice being printed, joined with " | ".
    QVariant pplConfiguracaoGetFieldValue(const QString& campo) override;
    static report::Layout LayoutData();
    static report::Layout LayoutCFOP();

protected:
    void Executar() override;

private:
    QString OrdensDaCompra(const QVariant& idCompra);

    QGroupBox* rgpReferencia = nullptr;
    QGroupBox* rgpFormato = nullptr;
    Par* m_fornecedor = nullptr;
    Par* m_tipoCompra = nullptr;
    Par* m_tipoDocumento = nullptr;
    Par* m_centroCusto = nullptr;
    QHash<int, QString> m_ordens; // by invoice, for the run shown
};
