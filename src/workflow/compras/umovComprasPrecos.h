#pragma once

// The sale prices of an invoice's products, reviewed after a purchase: cost, margin and price of
// table A, one product a row. A margin typed gives the price, a price typed gives the margins.

#include <QDialog>

namespace ds {
class DataSource;
class Field;
} // namespace ds
namespace wdg {
class DbGrid;
}
class QPushButton;

class TmovComprasPrecos : public QDialog {
    Q_OBJECT

public:
    explicit TmovComprasPrecos(QWidget* parent = nullptr);

    wdg::DbGrid* grdPrecos = nullptr;
    QPushButton* btnFechar = nullptr;

    virtual void edtMArgemExit();
    virtual void edtValorExit();

    void done(int r) override;

private:
    void aoMudarCampo(ds::Field* campo);

    ds::DataSource* m_dtsProdutos = nullptr;
    bool m_calculando = false;
};
