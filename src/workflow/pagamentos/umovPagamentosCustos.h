#pragma once

// The apportionment of one payable over cost centres and expense accounts: a number of equal
// shares launched at once, then a centre, an account and an amount for each; the last share
// always takes what makes them add up to the payable's amount.

#include "core/umstMaster.h"
#include "platform/money/Currency.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ds {
class DataSource;
class Dataset;
} // namespace ds
namespace wdg {
class DbGrid;
class Navigator;
} // namespace wdg

class TmovPagamentosCustos : public TmstMaster {
    Q_OBJECT

public:
    // Works on the finance module's current payable (tblPagamentos) and its apportionment rows.
    explicit TmovPagamentosCustos(QWidget* AOwner = nullptr);
    ~TmovPagamentosCustos() override;

    QLineEdit* edtLancamentos = nullptr; // "Nº de Lançamentos:"
    QPushButton* btnCancelar = nullptr;  // "Lançar"
    wdg::DbGrid* grdProcurar = nullptr;
    wdg::Navigator* navCustos = nullptr;
    ds::DataSource* dtsPagamentos = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;
    virtual void btnCancelarClick();
    // After a row is saved, and on leaving a column: the last row takes the difference.
    virtual void dtsPagamentosUpdateData();
    virtual void grdProcurarColExit();
    virtual void edtCentroCustoEnter();
    virtual void edtCentroCustoExit();

private:
    void Balancear();
    // A row about to be saved: refused when it would leave the last row negative, otherwise
    // written in one transaction with the balance and the payable's own centre and account.
    void GravarLinha(ds::Dataset& custos);
    // What the last row must become with the current row at `editado`; nothing when they add up.
    std::optional<money::Currency> UltimoComLinha(const ds::Dataset& custos, money::Currency editado) const;
    void EsvaziarPagamento();

    bool m_lancando = false;
    bool m_balanceando = false;
    bool m_gravando = false;
    std::function<void(ds::Dataset&)> m_antesGravarAnterior;
    std::function<void(ds::Dataset&)> m_aposGravarAnterior;
};
