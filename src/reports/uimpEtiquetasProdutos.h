#pragma once

// Product labels: the user marks products of the shared product list, gives each a number of
// labels, picks a price table and where on the sheet to start; one in-memory row per label goes
// to the report "Etiquetas de Produtos", three 35 mm labels across a 105 x 60 mm sheet, each with
// the product code as a Code 39 bar code printed bottom to top.

#include "core/umstMaster.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;

namespace wdg {
class DbGrid;
class IncrementalSearch;
} // namespace wdg

// The texts a label row holds, from a product, its marked lot and the chosen price table.
namespace etiquetas {

// A price in cents, cut (not rounded) to whole cents: 12,349 gives "1234".
QString Centavos(const QVariant& preco);
// The product code, a dash and the price of table A to two decimals without the separator
// (12,50 gives "00123-1250").
QString CodigoComPreco(const QString& codigo, const QVariant& precoA);

} // namespace etiquetas

class TimpEtiquetasProdutos : public TmstMaster {
    Q_OBJECT

public:
    explicit TimpEtiquetasProdutos(QWidget* AOwner = nullptr);
    ~TimpEtiquetasProdutos() override;

    // One row per label; blank rows stand for positions skipped on the first sheet.
    ds::MemTable tblEtiquetas;
    report::DatasetPipeline pplProdutos;
    report::Report repEtiquetas;

    QToolButton* btnDesmarcarTodos = nullptr;
    QToolButton* btnVerSelecionadas = nullptr;
    QToolButton* btnVerTodos = nullptr;
    wdg::IncrementalSearch* edtProcurar = nullptr;
    QGroupBox* rgpProcurar = nullptr;
    wdg::DbGrid* grdProdutos = nullptr;
    QComboBox* cboTabela = nullptr;
    QCheckBox* chkSemPreco = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QAction* mnuLegendas = nullptr;

    void FormCreate() override;
    void rgpProcurarClick();
    void grdProdutosDblClick();
    void btnDesmarcarTodosClick();
    void btnVerSelecionadasClick();
    void btnVerTodosClick();
    void chkSemPrecoClick();
    void btnVisualizarClick();
    void mnuLegendasClick();

    // Builds the label rows of the marked active products from sheet position `posicao`; false,
    // with the warning shown, when no product is marked (the list then shows the marked ones).
    bool MontarEtiquetas(int posicao);
    // The text of "Legendas".
    static QString TextoLegendas();
    static report::Layout LayoutPadrao();

private:
    // Asks for the start position; false when the user gives up.
    bool LerPosicao(int& posicao);
    void filtrarAtivos();
    void filtrarMarcados();
    void criarCampos();
    void gravarEtiquetas(int quantidade, const QStringList& series, const QVariantMap& lote);
};
