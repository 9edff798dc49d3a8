#pragma once

// Invoicing purchase orders into a purchase invoice, and the link between the two kept both
// ways: an invoice item names the order item it delivers, the order item names the invoice.
// Every change of the link recomputes the order's delivery state and rebuilds its forecast.

#include "core/umstMaster.h"
#include "platform/dataset/Condition.h"
#include "platform/money/Currency.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ds {
class DataSource;
class Dataset;
class Query;
} // namespace ds
namespace wdg {
class DbGrid;
}

namespace compras {

// Runs `escrever` as one unit of work: on any failure nothing of it stays in the database, the
// datasets of `reler` drop what they were writing and read their rows again, and the failure
// goes on to the caller.
void EmTransacao(std::initializer_list<ds::Dataset*> reler, const std::function<void()>& escrever);

// The delivery state ('A', 'P', 'T') of the order and its forecast instalments: the delivered
// part in rows 'X', the rest in rows 'A', by the order's payment term. The order is looked up
// whatever the order list's filter shows; a cancelled order is left as it is.
void AtualizarSituacaoOrdem(const QVariant& ordemId);
// The order item is open again (no invoice); then the order's state. False when the order or
// its item is not there.
bool LiberarItemOrdem(const QVariant& ordemId, const QVariant& itemId);
// The order item the current invoice item delivers is open again (the order's state is left to
// the caller). False when the item delivers none, or the order or its item is not there.
bool LiberarItemDaCompra(const ds::Dataset& itemCompra);
// Lowering a delivered quantity: the order item keeps what this invoice delivers and a new open
// item, a copy of it, holds the rest. Returns the order item's quantity as it stands afterwards;
// nothing when the order or its item is not there.
std::optional<double> DividirItemOrdem(const QVariant& ordemId, const QVariant& itemId, double entregue);

// The orders the invoice dialog offers: those still open (waiting or partly delivered) of the
// supplier, and those the invoice already serves, so that they can be removed from it.
ds::Condition FiltroOrdens(const QVariant& fornecedor, const QVariant& compraId);

// While it lives, the order list holds only the orders the dialog offers, read from the server as
// it begins (what another workstation ordered a moment ago is there; other suppliers' orders are
// not read), whatever statement a window left in it. Afterwards the list takes its own statement
// back, read again at once where a window shows it and otherwise when it is next opened.
class OrdensParaFaturar {
public:
    OrdensParaFaturar(const QVariant& fornecedor, const QVariant& compraId);
    ~OrdensParaFaturar();
    OrdensParaFaturar(const OrdensParaFaturar&) = delete;
    OrdensParaFaturar& operator=(const OrdensParaFaturar&) = delete;

private:
    void restaurar(bool reabrir);
    ds::Query& m_ordens;
    QString m_sql;
    QVariantMap m_parametros;
    ds::Condition m_filtro;
    bool m_filtrada;
    bool m_ativa;
};

} // namespace compras

class TmovComprasOrdens : public TmstMaster {
    Q_OBJECT

public:
    explicit TmovComprasOrdens(QWidget* AOwner = nullptr);
    ~TmovComprasOrdens() override;

    QPushButton* btnFaturarOrdem = nullptr;
    QPushButton* RxSpeedButton1 = nullptr; // "Remover Ordem"
    QLineEdit* edtOrdemCompra = nullptr;
    wdg::DbGrid* grdOrdensCompra = nullptr;

    void FormShow() override;
    virtual void btnFaturarOrdemClick();
    virtual void RxSpeedButton1Click();
    virtual void edtOrdemCompraExit();

private:
    // The order list filtered again after the invoice's orders changed.
    void filtrar();

    ds::DataSource* m_dtsOrdens = nullptr;
    bool m_saindo = false;
    QMetaObject::Connection m_focoMudou;
};
