#pragma once

#include "core/umstMaster.h"
#include "platform/money/Currency.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wdg {
class LookupBox;
}

// The cost raised (or lowered, for a negative percentage) by a percentage: cost x percentage /
// 100 + cost, each step in four-decimal currency (12,3456 raised by 10 is 13,5802).
money::Currency CustoReajustado(money::Currency custo, money::Currency percentual);

// "Reajuste do Preço de Compra": raises or lowers the cost of the products the product window's
// dataset selects, optionally of one group and one manufacturer, and lets the sale prices of the
// products priced automatically follow. All the products change, or none.
class TfrmReajustePrecoCompra : public TmstMaster {
    Q_OBJECT

public:
    explicit TfrmReajustePrecoCompra(QWidget* AOwner = nullptr);

    QGroupBox* grpFabricante = nullptr;
    wdg::LookupBox* edtFabricante = nullptr;
    QCheckBox* chkFabricanteTodos = nullptr;
    QGroupBox* grpGrupo = nullptr;
    wdg::LookupBox* edtGrupo = nullptr;
    QCheckBox* chkGrupoTodos = nullptr;
    QGroupBox* grpPercentual = nullptr;
    QLineEdit* edtPercentual = nullptr;
    QPlainTextEdit* mmoResultado = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnFechar = nullptr;

    void FormCreate() override;
    void btnConfirmarClick();
    void btnFecharClick();
    void chkFabricanteTodosClick();
    void chkGrupoTodosClick();
};
