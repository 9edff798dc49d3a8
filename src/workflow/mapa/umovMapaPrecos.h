#pragma once

// The price map: up to six quotations of one purchase requisition side by side, one row per
// product, where the buyer approves per product the supplier (or suppliers) to buy from. The
// approvals go back to the quotation items; a quotation with an approved item becomes 'P', which
// the purchase-order window offers.

#include "core/umstMaster.h"
#include "platform/dataset/MemTable.h"
#include "platform/money/Currency.h"
#include "platform/widgets/DbGrid.h"

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace ds {
class DataSource;
}
namespace report {
class CallbackPipeline;
class DatasetPipeline;
class Report;
} // namespace report
namespace wdg {
class LookupBox;
}

// What the map works out, without datasets or widgets.
namespace mapa_precos {

inline constexpr int MaximoCotacoes = 6;

// A supplier's name as a column caption: a name longer than 16 characters (trimmed) becomes its
// first 16, trimmed again, followed by "..".
QString RotuloFornecedor(const QString& nome);
// A requisition product's description: its first 40 characters.
QString DescricaoRequisicao(const QString& descricao);
// A product only a quotation has: its first 30 characters followed by "..", whatever its length.
QString DescricaoAcrescentada(const QString& descricao);
// The quotation (1 to 6) of a column of the price grid (description, quantity and unit first,
// then a unit price and a total per quotation); 0 for the product columns.
int CotacaoDaColuna(int coluna);
// A double click on a cell: approved becomes not approved, anything else approved.
QString AlternarAprovacao(const QString& atual);
// A money value as the map shows it: two decimals with thousands separators, never cut to fewer
// significant digits.
QString TextoValor(double valor);

} // namespace mapa_precos

// A header of two rows: captions of groups of columns over the columns' own titles.
class TCabecalhoAgrupado : public QHeaderView {
    Q_OBJECT
public:
    explicit TCabecalhoAgrupado(QWidget* parent = nullptr);

    struct Grupo {
        int primeira = 0;
        int ultima = 0;
        QString titulo;
    };
    void setGrupos(const QVector<Grupo>& grupos);
    const QVector<Grupo>& grupos() const { return m_grupos; }
    void setTituloGrupo(int grupo, const QString& titulo);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QVector<Grupo> m_grupos;
};

// The first columns of a grid kept in place while the others scroll sideways: a view of the same
// rows and selection laid over the grid's left edge, following its rows, widths and scrolling. A
// click on it is a click on the grid, which keeps the focus and the keyboard.
class TColunasFixas : public QTableView {
    Q_OBJECT
public:
    // `cabecalho` (taken over) replaces the view's own header; `colunas` are the grid's first ones.
    TColunasFixas(wdg::DbGrid* grade, int colunas, QHeaderView* cabecalho = nullptr);

    int colunas() const { return m_colunas; }
    // The width the fixed columns cover of the grid's viewport.
    int largura() const;
    // Lays itself over the grid again: its columns, their widths, its place and its rows.
    void acompanhar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void updateGeometries() override;

private:
    wdg::DbGrid* m_grade;
    int m_colunas;
};

// The price grid: grouped captions, a footer line under the columns, and each cell's background
// as the window paints it.
class TGradeMapa : public wdg::DbGrid {
    Q_OBJECT
public:
    explicit TGradeMapa(QWidget* parent = nullptr);

    TCabecalhoAgrupado* cabecalho() const { return m_cabecalho; }
    // The products' columns, which stay at the left while the quotations scroll.
    TColunasFixas* produtos() const { return m_produtos; }
    TCabecalhoAgrupado* cabecalhoProdutos() const;
    // Keeps a cell of the quotations clear of the products' columns.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The footer line, laid out by the window under the grid.
    QWidget* rodape() const { return m_rodape; }
    void setTextoRodape(int coluna, const QString& texto);
    QString textoRodape(int coluna) const { return m_textosRodape.value(coluna); }
    void limparRodape();
    // The background of a cell (invalid: the grid's own).
    std::function<QColor(int linha, int coluna)> corCelula;

signals:
    // Space or Enter on the current cell: what a double click on it does.
    void celulaEscolhida();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TRodapeMapa;
    TCabecalhoAgrupado* m_cabecalho;
    TColunasFixas* m_produtos = nullptr;
    QWidget* m_rodape;
    QHash<int, QString> m_textosRodape;
};

class TmovMapaPrecos : public TmstMaster {
    Q_OBJECT

public:
    explicit TmovMapaPrecos(QWidget* AOwner = nullptr);
    ~TmovMapaPrecos() override;

    // ---- components
    wdg::LookupBox* edtRequisicao = nullptr; // "Nº da Requisição"
    QPushButton* btnMapaPrecos = nullptr;    // "&Visualizar Mapa de Preços"
    QPushButton* btnConfirmar = nullptr;     // "Confirmar Aprovações"
    QToolButton* btnImprimir = nullptr;      // "&Imprimir"
    QLabel* lblTitulo = nullptr;
    TGradeMapa* grdMapaPrecos = nullptr;
    wdg::DbGrid* grdCondicoes = nullptr;
    TColunasFixas* grdRotulosCondicoes = nullptr; // the conditions' captions, fixed like the products

    // ---- the map in memory
    ds::MemTable tblMapaPrecos{QStringLiteral("tblMapaPrecos")};
    ds::MemTable tblCondicoes{QStringLiteral("tblCondicoes")};
    ds::DataSource* dtsMapaPrecos = nullptr;
    ds::DataSource* dtsCondicoes = nullptr;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    virtual void btnMapaPrecosClick();
    virtual void grdMapaPrecosDblClick();
    virtual QColor grdMapaPrecosCalcCellColors(int linha, int coluna);
    virtual void btnConfirmarClick();
    virtual void MapadePreos1Click();
    virtual QVariant pplConfiguracaoGetFieldValue(const QString& campo);

    // ---- what the map holds
    QString Titulo() const { return m_titulo; }
    QString Fornecedor(int cotacao) const { return m_fornecedores.at(static_cast<size_t>(cotacao - 1)); }
    int CotacoesMostradas() const { return static_cast<int>(m_cotacoes.size()); }
    // The approved sum of a quotation's totals, as its footer shows it.
    money::Currency TotalAprovado(int cotacao) const;
    // The printed map, its pipelines bound to this window's tables.
    std::unique_ptr<report::Report> CriarRelatorio();

private:
    void montarJanela();
    void montarTabelas();
    void mostrarCotacoes();
    void aplicarColunas();
    // The description as wide as its longest text in the grid's font needs.
    void medirProdutos();
    void somarAprovados();
    // The map row of a product (the first one), or 0.
    int linhaDoProduto(const QVariant& produto);
    QString nomeFornecedor(const QVariant& fornecedor);
    // Writes the approvals of every quotation shown; all of them or none.
    bool gravarAprovacoes();

    QString m_titulo;
    QString m_requisicao;
    std::array<QString, mapa_precos::MaximoCotacoes> m_fornecedores;
    std::array<money::Currency, mapa_precos::MaximoCotacoes> m_aprovados;
    std::vector<QVariant> m_cotacoes; // ids of the quotations shown, in column order
    std::unique_ptr<report::DatasetPipeline> m_pplMapaPrecos, m_pplCondicoes;
    std::unique_ptr<report::CallbackPipeline> m_pplConfiguracao;
};
