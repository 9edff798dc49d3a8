#pragma once

// Small helpers the purchase-order window is built from: captioned data controls, the
// situations offered by the search, and the statements of its printed form.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace ds {
class DataSource;
}
namespace wdg {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
} // namespace wdg

namespace ordem_compra_janela {

// The search's situations: what an order's receipt has reached.
inline const QList<QPair<QString, QString>> kSituacoesProcura = {
    {QStringLiteral("Aguardando"), QStringLiteral("A")},
    {QStringLiteral("Cancelada"), QStringLiteral("X")},
    {QStringLiteral("Recebida Parcial"), QStringLiteral("P")},
    {QStringLiteral("Recebida Total"), QStringLiteral("T")},
};

// The column takes the width the grid has left, however the grid is resized or refilled.
void esticarColuna(wdg::DbGrid* grade, int coluna);
wdg::DbEdit* editTexto(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo);
wdg::DbDateEdit* editData(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo);
wdg::DbNumberEdit* numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          int decimais, const char* formato);
wdg::DbComboBox* combo(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                       const QList<QPair<QString, QString>>& pares);
// A lookup bound to a field; a lookup field brings its own list, a data field needs one given.
wdg::DbLookupCombo* pesquisa(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                             const char* exibir);

// The orders to print, with their supplier, contact, cost centre, payment, carrier and
// situation texts; their ids become parameters.
QString SqlImprimirOrdens(const QVariantList& ordens, QVariantMap& parametros);
// The products of the order the form is printing (:ID_ORDEMCOMPRA), by description.
QString SqlImprimirItens();

} // namespace ordem_compra_janela
