#pragma once

// The quotations issued in a period, by supplier, cost centre, situation and product.

#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

class TrelCotacoes : public TrelBase {
    Q_OBJECT

public:
    explicit TrelCotacoes(QWidget* AOwner = nullptr);
    ~TrelCotacoes() override;

    // Over the purchasing module's quotations, whose statement a run replaces and puts back.
    report::DatasetPipeline pplCotacoes;
    report::Report repCotacoes;

    void FormCreate() override;
    static report::Layout LayoutPadrao();

protected:
    void Executar() override;

private:
    Par* m_fornecedor = nullptr;
    Par* m_centroCusto = nullptr;
    Par* m_produto = nullptr;
};
