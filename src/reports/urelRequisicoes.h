#pragma once

// The requisitions issued in a period, by cost centre, situation and product.

#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

class TrelRequisicoes : public TrelBase {
    Q_OBJECT

public:
    explicit TrelRequisicoes(QWidget* AOwner = nullptr);
    ~TrelRequisicoes() override;

    // Over the purchasing module's requisitions, whose statement a run replaces and puts back.
    report::DatasetPipeline pplRequisicoes;
    report::Report repRequisicoes;

    void FormCreate() override;
    static report::Layout LayoutPadrao();

protected:
    void Executar() override;

private:
    Par* m_centroCusto = nullptr;
    Par* m_produto = nullptr;
};
