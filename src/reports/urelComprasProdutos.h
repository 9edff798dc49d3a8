#pragma once

// What was bought, from the items of the purchase invoices: per product and date, every line,
// per consignee, and per application with or without the products.

#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

class TrelComprasProdutos : public TrelBase {
    Q_OBJECT

public:
    enum Tipo { Sintetico, Analitico, PorConsignatario, AplicacaoSintetico, AplicacaoAnalitico };

    explicit TrelComprasProdutos(QWidget* AOwner = nullptr);
    ~TrelComprasProdutos() override;

    ds::Query qryComprasSintetico, qryComprasAnalitico, qryAplicacaoSintetico, qryAplicacaoAnalitico;
    report::DatasetPipeline pplComprasSintetico, pplComprasAnalitico, pplAplicacaoSintetico,
        pplAplicacaoAnalitico;
    report::Report repComprasSintetico, repComprasAnalitico, repComprasConsignatario, repAplicacaoSintetico,
        repAplicacaoAnalitico;

    void FormCreate() override;
    void FormDestroy();
    // The average price of the product on the date: total over quantity, to four decimals; none
    // for a quantity of zero.
    void qryComprasSinteticoCalcFields(ds::Dataset& DataSet);

    static report::Layout LayoutSintetico();
    static report::Layout LayoutAnalitico();
    static report::Layout LayoutConsignatario();
    static report::Layout LayoutAplicacaoSintetico();
    static report::Layout LayoutAplicacaoAnalitico();

protected:
    void Executar() override;

private:
    QGroupBox* rgpTipo = nullptr;
    QGroupBox* rgpOrdem = nullptr;
    Par* m_fornecedor = nullptr;
    Par* m_consignatario = nullptr;
    Par* m_centroCusto = nullptr;
    Par* m_estoque = nullptr;
    Par* m_classe = nullptr;
    Par* m_grupo = nullptr;
    Par* m_fabricante = nullptr;
    Par* m_produto = nullptr;
    Par* m_aplicacao = nullptr;
    Multi* m_aplicacoes = nullptr;
};
