/*
 * Runs the price-map window. The user picks a waiting requisition, and the window builds one
 * in-memory row per product with a unit price, a total and an approval flag for each quotation,
 * plus a table of commercial conditions. It shows them in a grid whose three product columns stay
 * pinned by an overlay view while the quotation columns scroll sideways under a grouped header and
 * a painted footer of approved sums. Choosing a quotation cell toggles that product's approval.
 * Confirm writes every approval and quotation situation in one transaction, and Print feeds the
 * same tables to the built-in layout.
 */
#include "workflow/mapa/umovMapaPrecos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "workflow/documento/umovDocumento.h"
#include "workflow/mapa/RelatorioMapaPrecos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace mapa_precos {

// Trims a supplier's name and caps it at 16 characters for a caption. A 20-character name keeps
// its first 16 characters, trimmed again so no space comes before the two trailing dots.
QString RotuloFornecedor(const QString& nome) {
    const QString limpo = nome.trimmed();
    if (limpo.size() <= 16) return limpo;
    return limpo.left(16).trimmed() + QStringLiteral("..");
}

// Cuts the description to 40 characters, the size of the map's TX_PRODUTO field.
QString DescricaoRequisicao(const QString& descricao) {
    return descricao.left(40);
}

// A product that comes only from a quotation is cut to 30 characters and always gets two trailing
// dots, even when its description is shorter.
QString DescricaoAcrescentada(const QString& descricao) {
    return descricao.left(30) + QStringLiteral("..");
}

// Maps a grid column to its quotation number. It returns 0 for the three product columns and for
// any column past the last pair. Columns 3 and 4 give 1; column 5 gives (5 − 3) / 2 + 1 = 2.
int CotacaoDaColuna(int coluna) {
    if (coluna < 3 || coluna >= 3 + 2 * MaximoCotacoes) return 0;
    return (coluna - 3) / 2 + 1;
}

// Only S turns into N. Anything else, including an empty flag, turns into S.
QString AlternarAprovacao(const QString& atual) {
    return atual == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
}

// Formats a value as currency with two decimals, converting it through money::Currency first.
QString TextoValor(double valor) {
    return money::CurrToStrF(money::Currency(valor), money::FloatFormat::Currency, 2);
}

} // namespace mapa_precos

namespace {

using mapa_precos::MaximoCotacoes;

QString campoN(const char* prefixo, int n) {
    return QLatin1String(prefixo) + QString::number(n);
}

// The products take the first three columns; each quotation its two.
int colunaUnitario(int n) {
    // Column of quotation n's unit price; its total is the next column. For n = 1 this is column
    // 3, for n = 2 column 5.
    return 3 + 2 * (n - 1);
}

// The condition rows in display order. btnMapaPrecosClick fills each quotation's values by the
// same index, and the number of entries sets the conditions grid's height.
const char* const kRotulosCondicoes[] = {
    "Nº Cotação",
    "Subtotal",
    "IPI",
    "Frete",
    "Descontos",
    "Valor Total",
    "Prazo de Pagamento",
    "Forma de Pagamento",
    "Prazo de Entrega",
    "Transportadora",
    "Pagamento do Frete",
};

const QString kValorTotal = QStringLiteral("Valor Total");
const QString kSelecioneRequisicao = QStringLiteral("Selecione o Nº da Requisição");
const QString kFalhaAprovacoes = QStringLiteral("Não foi possível gravar as aprovações deste mapa de preços. "
                                                "Nenhuma aprovação foi gravada; o mapa continua "
                                                "aberto para uma nova tentativa.");
// Background of a quotation cell whose product is approved for that quotation.
const QColor kAprovado(0, 255, 255);

// The price grid's cells, each on the background the window gives it.
class TDelegadoMapa : public wdg::GridDelegate {
public:
    // Used on both the price grid and its pinned product view. It asks the grid's corCelula
    // callback for each cell's colour.
    explicit TDelegadoMapa(TGradeMapa* grade) : GridDelegate(grade->gridModel(), grade), m_grade(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GridDelegate::initStyleOption(option, index);
        // Without a callback, or when it returns an invalid colour, the cell keeps its default
        // look.
        if (!m_grade->corCelula) return;
        const QColor cor = m_grade->corCelula(index.row(), index.column());
        if (!cor.isValid()) return;
        option->backgroundBrush = cor;
        // The colour says more than the selection: the current cell keeps it, with its focus frame.
        option->state &= ~QStyle::State_Selected;
        // Black text keeps the cell readable on the coloured background once the selected state is
        // removed.
        option->palette.setColor(QPalette::Text, Qt::black);
    }

    // The products' columns are drawn by a view that never takes the focus: their current cell
    // shows the grid's focus.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the pinned view's copy of the current cell, and only while the grid itself has
        // focus, gets the focus flag added. Every other cell paints as given.
        if (option.widget == m_grade || !m_grade->hasFocus() || index != m_grade->currentIndex()) {
            GridDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem focada = option;
        focada.state |= QStyle::State_HasFocus;
        GridDelegate::paint(painter, focada, index);
    }

private:
    TGradeMapa* m_grade;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// the fixed columns

TColunasFixas::TColunasFixas(wdg::DbGrid* grade, int colunas, QHeaderView* cabecalho)
    : QTableView(grade), m_grade(grade), m_colunas(colunas) {
    // A header can be supplied, as the price grid supplies its grouped one; otherwise the view
    // keeps its default header.
    if (cabecalho) setHorizontalHeader(cabecalho);
    setModel(grade->model());
    // Sharing the model and the selection model keeps the current cell and the selection identical
    // in both views.
    setSelectionModel(grade->selectionModel());
    // The overlay never takes the focus, so keys always reach the grid underneath.
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its rows follow the grid's, never the other way round.
    setAutoScroll(false);
    setSelectionMode(grade->selectionMode());
    setSelectionBehavior(grade->selectionBehavior());
    setAlternatingRowColors(grade->alternatingRowColors());
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(grade->horizontalHeader()->defaultAlignment());

    // The same rows as the grid, scrolled either way.
    connect(grade->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Scrolling the overlay also moves the grid. The link is safe to make two-way because
    // QAbstractSlider only emits valueChanged when the value actually changes, so the echo stops.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grade->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The same widths: the grid's, or the buyer's dragged on these captions.
    connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { acompanhar(); });
    // Dragging a caption on the overlay resizes the grid's column. That change comes back through
    // the grid's sectionResized signal to acompanhar; the width check keeps it from bouncing back.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (coluna < m_colunas && m_grade->columnWidth(coluna) != largura)
            m_grade->setColumnWidth(coluna, largura);
    });
    connect(grade->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { acompanhar(); });
    connect(grade->model(), &QAbstractItemModel::modelReset, this, [this] { acompanhar(); });
    // Double-clicks on the pinned cells reach whatever listens to the grid's doubleClicked signal,
    // just as clicks on the grid itself do.
    connect(this, &QAbstractItemView::doubleClicked, grade, &QAbstractItemView::doubleClicked);
    grade->viewport()->installEventFilter(this);
    // The grid's viewport is filtered for size and position changes, and the grid itself for focus
    // changes.
    grade->installEventFilter(this);
    // Stacked above the grid so it covers the left part of the scrolling area.
    raise();
    acompanhar();
}

// The overlay's width is the sum of the visible pinned columns, clamped to the grid's viewport
// width.
int TColunasFixas::largura() const {
    int largura = 0;
    for (int c = 0; c < m_colunas && c < m_grade->model()->columnCount(); ++c)
        if (!m_grade->isColumnHidden(c)) largura += m_grade->columnWidth(c);
    return std::min(largura, m_grade->viewport()->width());
}

void TColunasFixas::acompanhar() {
    // Shows only the pinned columns that the grid also shows, and copies their widths. Each setter
    // runs only on a real difference, to avoid resize signals that would call back here.
    for (int c = 0; c < model()->columnCount(); ++c) {
        const bool fixa = c < m_colunas && !m_grade->isColumnHidden(c);
        if (isColumnHidden(c) == fixa) setColumnHidden(c, !fixa);
        if (fixa && columnWidth(c) != m_grade->columnWidth(c)) setColumnWidth(c, m_grade->columnWidth(c));
    }
    const int linha = m_grade->verticalHeader()->defaultSectionSize();
    if (verticalHeader()->defaultSectionSize() != linha) verticalHeader()->setDefaultSectionSize(linha);
    // Over the grid's own captions and rows, right of its row indicator.
    const QRect vista = m_grade->viewport()->geometry();
    const int topo = m_grade->frameWidth();
    // The header takes the height of the grid's caption strip (viewport top minus frame), so the
    // overlay's rows line up with the grid's rows.
    horizontalHeader()->setFixedHeight(std::max(0, vista.top() - topo));
    // Placed at the viewport's left edge, right of the grid's row indicator, from just inside the
    // frame down to the viewport's bottom.
    setGeometry(vista.left(), topo, largura(), vista.bottom() + 1 - topo);
    // Resyncs the vertical position after the geometry change.
    verticalScrollBar()->setValue(m_grade->verticalScrollBar()->value());
}

void TColunasFixas::updateGeometries() {
    QTableView::updateGeometries();
    // The base class recomputes the scroll range here and may clamp the value. Resyncing
    // afterwards keeps the rows aligned with the grid's.
    verticalScrollBar()->setValue(m_grade->verticalScrollBar()->value());
}

bool TColunasFixas::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        if (objeto == m_grade->viewport()) acompanhar();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The current cell's focus frame comes and goes with the grid's focus.
        if (objeto == m_grade) viewport()->update();
        break;
    default:
        break;
    }
    // Never consumes the event; the grid still receives it.
    return QTableView::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------
// the grouped header

TCabecalhoAgrupado::TCabecalhoAgrupado(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setHighlightSections(false);
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Each group covers an inclusive range of columns and carries a caption. The groups are drawn on
// the next repaint.
void TCabecalhoAgrupado::setGrupos(const QVector<Grupo>& grupos) {
    m_grupos = grupos;
    viewport()->update();
}

void TCabecalhoAgrupado::setTituloGrupo(int grupo, const QString& titulo) {
    // Indices outside the groups are ignored. In the price grid group 0 is the products, so
    // quotation n is group n.
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    m_grupos[grupo].titulo = titulo;
    viewport()->update();
}

QSize TCabecalhoAgrupado::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Twice the normal height: the upper half holds the group captions and the lower half the
    // column titles.
    s.setHeight(s.height() * 2);
    return s;
}

void TCabecalhoAgrupado::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The column's own title in the lower half; the group's caption goes above it.
    QRect baixo = rect;
    baixo.setTop(rect.top() + rect.height() / 2);
    QHeaderView::paintSection(painter, baixo, logicalIndex);
}

void TCabecalhoAgrupado::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    const int metade = viewport()->height() / 2;
    for (const Grupo& g : m_grupos) {
        // Finds the viewport span of the group's visible sections. A group whose sections are all
        // hidden or past the count leaves inicio ≥ fim and is skipped.
        int inicio = INT_MAX, fim = INT_MIN;
        for (int c = g.primeira; c <= g.ultima && c < count(); ++c) {
            if (isSectionHidden(c)) continue;
            const int x = sectionViewportPosition(c);
            inicio = std::min(inicio, x);
            fim = std::max(fim, x + sectionSize(c));
        }
        if (inicio >= fim) continue;
        QStyleOptionHeader opcao;
        initStyleOption(&opcao);
        opcao.rect = QRect(inicio, 0, fim - inicio, metade);
        opcao.text = g.titulo;
        opcao.textAlignment = Qt::AlignCenter;
        // Drawn as one header section across the merged width, after the base paint so it sits on
        // top.
        opcao.position = QStyleOptionHeader::Middle;
        opcao.section = g.primeira;
        style()->drawControl(QStyle::CE_Header, &opcao, &p, this);
    }
}

// ---------------------------------------------------------------------------------------------
// the price grid and its footer

// The footer line: texts under the grid's columns, following their widths and the scrolling.
class TRodapeMapa : public QWidget {
public:
    // The footer's parent is the grid's parent, so a layout can place it under the grid.
    TRodapeMapa(TGradeMapa* grade, QWidget* parent) : QWidget(parent), m_grade(grade) {
        setObjectName(QStringLiteral("pnlRodapeMapa"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // One bold text line plus 10 px of padding.
    QSize sizeHint() const override { return {200, fontMetrics().height() + 10}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont negrito = font();
        negrito.setBold(true);
        p.setFont(negrito);
        p.setPen(palette().color(QPalette::ButtonText));
        const QHeaderView* cabecalho = m_grade->horizontalHeader();
        // Left offset of the grid's columns: the frame plus the row indicator when it is shown.
        const int esquerda =
            m_grade->frameWidth() +
            (m_grade->verticalHeader()->isVisible() ? m_grade->verticalHeader()->width() : 0);
        const int largura = width() - esquerda - m_grade->frameWidth();
        // The products' texts stay with their columns; the quotations' scroll beside them.
        const TColunasFixas* fixas = m_grade->produtos();
        const int fixa = fixas ? fixas->largura() : 0;
        for (auto it = m_grade->m_textosRodape.cbegin(); it != m_grade->m_textosRodape.cend(); ++it) {
            const int c = it.key();
            if (c < 0 || c >= cabecalho->count() || m_grade->isColumnHidden(c)) continue;
            const bool parada = fixas && c < fixas->colunas();
            // Pinned columns use absolute section positions because they never scroll. The others
            // use viewport positions, which move with the horizontal scroll.
            const int x = parada ? cabecalho->sectionPosition(c) : cabecalho->sectionViewportPosition(c);
            const QRect celula(esquerda + x, 0, cabecalho->sectionSize(c), height());
            // Clipping keeps scrolling texts from being drawn under the pinned area and keeps
            // pinned texts from spilling past it.
            p.setClipRect(parada ? QRect(esquerda, 0, fixa, height())
                                 : QRect(esquerda + fixa, 0, largura - fixa, height()));
            // Product columns get left-aligned texts; quotation sums are right-aligned.
            const int alinhamento = (c < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            p.drawText(celula.adjusted(5, 0, -5, 0), alinhamento, it.value());
        }
    }

private:
    TGradeMapa* m_grade;
};

TGradeMapa::TGradeMapa(QWidget* parent) : wdg::DbGrid(parent), m_cabecalho(new TCabecalhoAgrupado(this)) {
    setHorizontalHeader(m_cabecalho);
    setItemDelegate(new TDelegadoMapa(this));
    setReadOnly(true);
    setAllowInsert(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The footer belongs to the grid's parent, and montarJanela adds it to the layout right below
    // the grid.
    m_rodape = new TRodapeMapa(this, parent);
    connect(m_cabecalho, &QHeaderView::sectionResized, m_rodape, qOverload<>(&QWidget::update));
    connect(m_cabecalho, &QHeaderView::geometriesChanged, m_rodape, qOverload<>(&QWidget::update));
    // The footer repaints whenever column widths, header geometry or the horizontal scroll change.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_rodape, qOverload<>(&QWidget::update));
    // The quotations scroll sideways by the pixel, under the products' columns.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFillWidth(false);
    // The overlay pins the first three columns and gets its own grouped header for the Produtos
    // caption.
    m_produtos = new TColunasFixas(this, 3, new TCabecalhoAgrupado);
    // The same delegate type, bound to this grid, gives the pinned cells the same colours and the
    // forwarded focus frame.
    m_produtos->setItemDelegate(new TDelegadoMapa(this));
    connect(m_produtos->horizontalHeader(), &QHeaderView::sectionResized, m_rodape,
            qOverload<>(&QWidget::update));
}

TCabecalhoAgrupado* TGradeMapa::cabecalhoProdutos() const {
    // The overlay was given a TCabecalhoAgrupado in the constructor, which is what this cast
    // relies on.
    return static_cast<TCabecalhoAgrupado*>(m_produtos->horizontalHeader());
}

void TGradeMapa::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* barra = horizontalScrollBar();
    const int antes = barra->value();
    wdg::DbGrid::scrollTo(index, hint);
    // The base class may have moved the quotation columns. For a product cell the old scroll
    // position is restored.
    if (!index.isValid() || !m_produtos) return;
    // A product's cell is always in sight: the quotations stay where they were.
    if (index.column() < m_produtos->colunas()) {
        barra->setValue(antes);
        return;
    }
    const int x = columnViewportPosition(index.column());
    const int fixa = m_produtos->largura();
    // A quotation cell that lands under the overlay is scrolled back into view by the amount
    // hidden. With a 300 px overlay and the cell at x = 250, the scroll value drops by 50.
    if (x < fixa) barra->setValue(barra->value() - (fixa - x));
}

void TGradeMapa::keyPressEvent(QKeyEvent* event) {
    const int tecla = event->key();
    // Space, Return or Enter with no modifier (keypad allowed) chooses the cell instead of getting
    // the default handling.
    if ((tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        emit celulaEscolhida();
        event->accept();
        return;
    }
    wdg::DbGrid::keyPressEvent(event);
}

void TGradeMapa::setTextoRodape(int coluna, const QString& texto) {
    // Empty text removes the column's entry, so the footer never keeps empty strings.
    if (texto.isEmpty())
        m_textosRodape.remove(coluna);
    else
        m_textosRodape.insert(coluna, texto);
    m_rodape->update();
}

void TGradeMapa::limparRodape() {
    m_textosRodape.clear();
    m_rodape->update();
}

// ---------------------------------------------------------------------------------------------
// the window

TmovMapaPrecos::TmovMapaPrecos(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Mapa de Preços"));
    resize(1024, 700);
    dtsMapaPrecos = new ds::DataSource(&tblMapaPrecos, this);
    dtsMapaPrecos->setObjectName(QStringLiteral("dtsMapaPrecos"));
    dtsCondicoes = new ds::DataSource(&tblCondicoes, this);
    dtsCondicoes->setObjectName(QStringLiteral("dtsCondicoes"));
    // The tables get their fields before the grids built in montarJanela bind to them.
    montarTabelas();
    montarJanela();
    m_pplMapaPrecos = std::make_unique<report::DatasetPipeline>(tblMapaPrecos);
    m_pplCondicoes = std::make_unique<report::DatasetPipeline>(tblCondicoes);
    // The configuration pipeline declares its fields with their lengths; their values come from
    // pplConfiguracaoGetFieldValue when the report reads them.
    QVector<report::CallbackPipeline::Field> campos{{QStringLiteral("CD_REQUISICAO"), 10},
                                                    {QStringLiteral("TX_TITULO"), 100}};
    for (int n = 1; n <= MaximoCotacoes; ++n)
        campos.push_back({campoN("TX_FORNECEDOR_", n), 20});
    for (const char* prefixo : {"TX_TOTAL_", "TX_TITULO_UNITARIO_", "TX_TITULO_TOTAL_"})
        for (int n = 1; n <= MaximoCotacoes; ++n)
            campos.push_back({campoN(prefixo, n), 20});
    m_pplConfiguracao = std::make_unique<report::CallbackPipeline>(
        campos, [this](const QString& campo) { return pplConfiguracaoGetFieldValue(campo); });
}

TmovMapaPrecos::~TmovMapaPrecos() {
    // What the grids say while the base class takes them down must not reach this window's part.
    for (wdg::DbGrid* grade : std::initializer_list<wdg::DbGrid*>{grdMapaPrecos, grdCondicoes})
        if (grade) disconnect(grade->model(), nullptr, this, nullptr);
    if (grdMapaPrecos) disconnect(grdMapaPrecos->horizontalHeader(), nullptr, this, nullptr);
    // The grids go after the tables they show: let them see none meanwhile.
    dtsMapaPrecos->setDataset(nullptr);
    dtsCondicoes->setDataset(nullptr);
}

void TmovMapaPrecos::montarTabelas() {
    // One row per product: identifiers, description, unit and quantity, then for each quotation an
    // approval flag, a unit price and a total.
    ds::MemTable& m = tblMapaPrecos;
    m.addField(QStringLiteral("ID_PRODUTO"), ds::FieldType::Integer);
    m.addField(QStringLiteral("TX_PRODUTO"), ds::FieldType::String, 40);
    m.addField(QStringLiteral("ID_INSUMO"), ds::FieldType::Integer);
    m.addField(QStringLiteral("TX_INSUMO"), ds::FieldType::String, 40);
    m.addField(QStringLiteral("TX_UNIDADE"), ds::FieldType::String, 3);
    m.addField(QStringLiteral("NR_QUANTIDADE"), ds::FieldType::Float).displayFormat =
        QStringLiteral("#,##0.###");
    for (int n = 1; n <= MaximoCotacoes; ++n) {
        m.addField(campoN("TP_APROVADO_", n), ds::FieldType::String, 1);
        m.addField(campoN("VL_UNITARIO_", n), ds::FieldType::Float).displayFormat =
            QStringLiteral("#,##0.00");
        m.addField(campoN("VL_TOTAL_", n), ds::FieldType::Float).displayFormat = QStringLiteral("#,##0.00");
    }
    // The mark the printed map puts beside an approved price.
    for (int n = 1; n <= MaximoCotacoes; ++n)
        m.addCalculatedField(campoN("TX_APROVADO_", n), ds::FieldType::String, 1);
    // Recalculated for each record: TX_APROVADO_n holds a check mark when TP_APROVADO_n is S and
    // is empty otherwise.
    m.onCalcFields = [](ds::Dataset& d) {
        for (int n = 1; n <= MaximoCotacoes; ++n)
            d.fieldByName(campoN("TX_APROVADO_", n))
                .setAsString(d.fieldByName(campoN("TP_APROVADO_", n)).asString() == QLatin1String("S")
                                 ? QStringLiteral("✔")
                                 : QString());
    };

    // One row per caption in kRotulosCondicoes and one text column per quotation.
    ds::MemTable& c = tblCondicoes;
    c.addField(QStringLiteral("TX_DESCRICAO"), ds::FieldType::String, 60);
    for (int n = 1; n <= MaximoCotacoes; ++n)
        c.addField(campoN("TX_CONDICAO_", n), ds::FieldType::String, 40);
}

void TmovMapaPrecos::montarJanela() {
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnlBarra"));
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);
    // A lookup over the shared requisitions list, keyed by ID_REQUISICAO. FormShow filters that
    // list to waiting requisitions.
    edtRequisicao =
        TmovDocumento::CaixaProcura(barra, "edtRequisicao", &dtmDrevo->tblRequisicoes, "ID_REQUISICAO",
                                    "CD_REQUISICAO;TX_CENTROCUSTO;TX_SOLICITANTE");
    edtRequisicao->setMinimumContentsLength(10);
    auto* rotulo = new QLabel(QStringLiteral("Nº da Requisição"), barra);
    rotulo->setBuddy(edtRequisicao);
    btnMapaPrecos = new QPushButton(QStringLiteral("&Visualizar Mapa de Preços"), barra);
    btnMapaPrecos->setObjectName(QStringLiteral("btnMapaPrecos"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar Aprovações"), barra);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnImprimir = new QToolButton(barra);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("&Imprimir"));
    btnImprimir->setToolTip(QStringLiteral("Imprimir"));
    btnImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    linha->addWidget(rotulo);
    linha->addWidget(edtRequisicao);
    linha->addWidget(btnMapaPrecos);
    linha->addStretch(1);
    linha->addWidget(btnConfirmar);
    linha->addWidget(btnImprimir);
    InserirConteudo(barra);

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    InserirConteudo(lblTitulo);

    // The prices and their footer as one piece.
    auto* mapa = new QWidget(this);
    auto* coluna = new QVBoxLayout(mapa);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    grdMapaPrecos = new TGradeMapa(mapa);
    grdMapaPrecos->setObjectName(QStringLiteral("grdMapaPrecos"));
    // The window supplies the cell colours because it holds the approval flags.
    grdMapaPrecos->corCelula = [this](int l, int c) { return grdMapaPrecosCalcCellColors(l, c); };
    grdMapaPrecos->setDataSource(dtsMapaPrecos);
    std::vector<wdg::GridColumn> colunas{
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 30),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 7)
            .setFormat(QStringLiteral("#,##0.###"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Un."), 3),
    };
    // Group 0 covers the three product columns. Each quotation n then adds group n over its pair,
    // with an empty caption until a map is loaded.
    QVector<TCabecalhoAgrupado::Grupo> grupos{{0, 2, QStringLiteral("Produtos")}};
    for (int n = 1; n <= MaximoCotacoes; ++n) {
        for (const char* prefixo : {"VL_UNITARIO_", "VL_TOTAL_"})
            colunas.push_back(wdg::GridColumn::of(campoN(prefixo, n),
                                                  QLatin1String(prefixo) == QLatin1String("VL_TOTAL_")
                                                      ? QStringLiteral("Vl.Total")
                                                      : QStringLiteral("Vl.Unitário"),
                                                  10)
                                  .setFormat(QStringLiteral("#,##0.00"))
                                  .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        grupos.push_back({colunaUnitario(n), colunaUnitario(n) + 1, QString()});
    }
    grdMapaPrecos->setColumns(colunas);
    grdMapaPrecos->cabecalho()->setGrupos(grupos);
    grdMapaPrecos->produtos()->setObjectName(QStringLiteral("grdMapaPrecosProdutos"));
    // The overlay's header shows only the products group.
    grdMapaPrecos->cabecalhoProdutos()->setGrupos({grupos.front()});
    coluna->addWidget(grdMapaPrecos, 1);
    coluna->addWidget(grdMapaPrecos->rodape());
    InserirConteudo(mapa, 1);

    grdCondicoes = new wdg::DbGrid(this);
    grdCondicoes->setObjectName(QStringLiteral("grdCondicoes"));
    grdCondicoes->setReadOnly(true);
    grdCondicoes->setAllowInsert(false);
    grdCondicoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCondicoes->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing to choose among the conditions: no current row stands out.
    grdCondicoes->setFocusPolicy(Qt::NoFocus);
    QPalette semDestaque = grdCondicoes->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
        // The highlight colours are set to the normal ones, so the current row looks like any
        // other.
        semDestaque.setColor(grupo, QPalette::Highlight, semDestaque.color(grupo, QPalette::Base));
        semDestaque.setColor(grupo, QPalette::HighlightedText, semDestaque.color(grupo, QPalette::Text));
    }
    grdCondicoes->setPalette(semDestaque);
    grdCondicoes->setDataSource(dtsCondicoes);
    std::vector<wdg::GridColumn> condicoes{
        wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Condições"), 30)};
    for (int n = 1; n <= MaximoCotacoes; ++n)
        condicoes.push_back(wdg::GridColumn::of(campoN("TX_CONDICAO_", n), QString(), 20)
                                .setFixedTitle(QString())
                                .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
    grdCondicoes->setColumns(condicoes);
    const int linhas = static_cast<int>(std::size(kRotulosCondicoes));
    // Tall enough for exactly the caption rows plus the header and frames, so every condition is
    // visible without scrolling.
    grdCondicoes->setFixedHeight(grdCondicoes->verticalHeader()->defaultSectionSize() * linhas +
                                 grdCondicoes->horizontalHeader()->sizeHint().height() +
                                 2 * grdCondicoes->frameWidth() + 2);
    grdCondicoes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCondicoes->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdCondicoes->setFillWidth(false);
    // Pins the captions column of the conditions the same way the products are pinned.
    grdRotulosCondicoes = new TColunasFixas(grdCondicoes, 1);
    grdRotulosCondicoes->setObjectName(QStringLiteral("grdCondicoesRotulos"));
    grdRotulosCondicoes->setItemDelegate(
        new wdg::GridDelegate(grdCondicoes->gridModel(), grdRotulosCondicoes));
    // Scrolled as far as the prices: as wide a view, a scroll bar beside it when they have one.
    connect(grdMapaPrecos->verticalScrollBar(), &QScrollBar::rangeChanged, grdCondicoes,
            [this](int de, int ate) {
                // The conditions grid gets a scroll bar only when the price grid has one, which
                // keeps both viewports equally wide and their columns aligned.
                grdCondicoes->setVerticalScrollBarPolicy(ate > de ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
            });
    InserirConteudo(grdCondicoes);
    // The conditions follow the prices they stand under.
    connect(grdMapaPrecos->horizontalScrollBar(), &QScrollBar::valueChanged,
            grdCondicoes->horizontalScrollBar(), &QScrollBar::setValue);
    // Resizing any price column recomputes the conditions' widths.
    connect(grdMapaPrecos->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { aplicarColunas(); });
    // A grid read again lays its columns out anew: the quotations' room and alignment come back.
    for (wdg::DbGrid* grade : std::initializer_list<wdg::DbGrid*>{grdMapaPrecos, grdCondicoes})
        connect(grade->model(), &QAbstractItemModel::modelReset, this, [this] {
            medirProdutos();
            aplicarColunas();
        });

    wdg::connectGuarded(btnMapaPrecos, &QPushButton::clicked, this, &TmovMapaPrecos::btnMapaPrecosClick);
    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TmovMapaPrecos::btnConfirmarClick);
    wdg::connectGuarded(btnImprimir, &QToolButton::clicked, this, &TmovMapaPrecos::MapadePreos1Click);
    // A double-click and the grid's keyboard choice both lead to the same approval toggle.
    connect(grdMapaPrecos, &QAbstractItemView::doubleClicked, this,
            [this] { wdg::runGuarded([this] { grdMapaPrecosDblClick(); }); });
    connect(grdMapaPrecos, &TGradeMapa::celulaEscolhida, this,
            [this] { wdg::runGuarded([this] { grdMapaPrecosDblClick(); }); });
    // Initial state: empty captions, with the columns laid out as if no quotation were loaded.
    mostrarCotacoes();
}

// ---------------------------------------------------------------------------------------------
// creation, showing, closing

void TmovMapaPrecos::FormCreate() {
    // Recorded as the current window like any other (the error log names it).
    TmstMaster::FormCreate();
    // Opens a list only when it is closed, so lists already open are not reopened here.
    const auto abrir = [](ds::Dataset& d) {
        if (!d.active()) d.open();
    };
    abrir(dtmSistema->tblEmpresa);
    abrir(dtmSistema->tblRelatorios);
    TdtmKalvorin& k = *dtmKalvorin;
    // Every supplier, by name, whatever selection another window left on the list.
    const QString fornecedores = QStringLiteral("SELECT * FROM KLV_FORNECEDORES\nORDER BY TX_NOME");
    // The statement of the shared supplier list is replaced only when it differs.
    if (k.tblFornecedores.sql() != fornecedores) k.tblFornecedores.setSQL(fornecedores);
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
             &k.tblCentrosCusto, &k.tblClientes, &k.tblFornecedores, &k.tblPrazosPagamento,
             &k.tblFormasPagamento, &k.tblContasDespesas, &dtmDrevo->tblProdutos, &dtmDrevo->tblConfiguracao,
             &dtmDrevo->tblTransportadoras, &dtmDrevo->tblRequisicoes, &dtmDrevo->tblRequisicoesProdutos})
        abrir(*d);
    // Every quotation of the requisition is compared, whatever statement another window left on the
    // shared list: by number, as the columns then stand.
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    const QString todas = QStringLiteral("SELECT * FROM DVO_COTACOES\nORDER BY CD_COTACAO");
    if (cotacoes.sql() != todas) {
        cotacoes.setSQL(todas);
        // The old statement's parameters are dropped along with it.
        cotacoes.clearParams();
    }
    abrir(cotacoes);
    abrir(dtmDrevo->tblCotacoesProdutos);
    tblMapaPrecos.open();
    // The map and conditions tables open empty; btnMapaPrecosClick fills them.
    tblCondicoes.open();
}

void TmovMapaPrecos::FormShow() {
    TmstMaster::FormShow();
    // Only waiting requisitions are compared.
    ds::Query& requisicoes = dtmDrevo->tblRequisicoes;
    requisicoes.setFiltered(false);
    requisicoes.setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    requisicoes.setFiltered(true);
    edtRequisicao->setFocus(Qt::OtherFocusReason);
}

void TmovMapaPrecos::FormClose() {
    TmstMaster::FormClose();
    if (!dtmDrevo) return;
    // Lifts the filters this window placed on the shared requisition and quotation lists.
    dtmDrevo->tblRequisicoes.setFiltered(false);
    dtmDrevo->tblCotacoes.setFiltered(false);
    tblMapaPrecos.close();
}

// ---------------------------------------------------------------------------------------------
// building the map

QString TmovMapaPrecos::nomeFornecedor(const QVariant& fornecedor) {
    if (fornecedor.isNull()) return {};
    const QVariant nome = dtmKalvorin->tblFornecedores.lookup(QStringLiteral("ID_FORNECEDOR"), fornecedor,
                                                              QStringLiteral("TX_NOME"));
    // When the list lookup finds nothing, a direct query by id is tried. No matching row gives an
    // empty name.
    if (!nome.isNull()) return nome.toString();
    // The list may be filtered by another window.
    ds::Query& consulta = dtmSistema->qryConsulta;
    consulta.setSQL(QStringLiteral("SELECT TX_NOME FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = :ID"));
    consulta.clearParams();
    consulta.setParam(QStringLiteral("ID"), fornecedor);
    consulta.open();
    const QString achado =
        consulta.isEmpty() ? QString() : consulta.fieldByName(QStringLiteral("TX_NOME")).asString();
    consulta.close();
    return achado;
}

int TmovMapaPrecos::linhaDoProduto(const QVariant& produto) {
    // Returns the product's record number in the map, or 0 when the product is null or has no row.
    // A successful locate leaves the map's cursor on that row, and the callers edit it there.
    if (produto.isNull() || !tblMapaPrecos.locate(QStringLiteral("ID_PRODUTO"), produto)) return 0;
    return tblMapaPrecos.recNo();
}

void TmovMapaPrecos::btnMapaPrecosClick() {
    ds::Query& requisicoes = dtmDrevo->tblRequisicoes;
    // Commits any typed text before the key is read.
    edtRequisicao->commitText();
    const QVariant requisicao = edtRequisicao->currentText().isEmpty() ? QVariant() : edtRequisicao->key();
    // With no requisition chosen, or one missing from the filtered list, a message is shown and
    // the click stops through ds::Abort.
    if (requisicao.isNull() || !requisicoes.locate(QStringLiteral("ID_REQUISICAO"), requisicao)) {
        wdg::Dialogs::information(kSelecioneRequisicao);
        ds::Abort();
    }

    // Everything from the previous map is cleared before rebuilding.
    m_fornecedores.fill(QString());
    m_aprovados.fill(money::Currency());
    m_cotacoes.clear();
    grdMapaPrecos->limparRodape();
    TPausaControles pausaMapa(tblMapaPrecos);
    TPausaControles pausaCondicoes(tblCondicoes);
    // Closing and reopening empties the in-memory tables.
    tblMapaPrecos.close();
    tblMapaPrecos.open();
    tblCondicoes.close();
    tblCondicoes.open();
    m_requisicao = requisicoes.fieldByName(QStringLiteral("CD_REQUISICAO")).asString();
    m_titulo = QStringLiteral("Requisição: ") + m_requisicao + QStringLiteral(" - Centro de Custo: ") +
               requisicoes.fieldByName(QStringLiteral("TX_CENTROCUSTO")).asString();

    // The requisition's products, in its item list's order (one row per item).
    ds::Query& itensRequisicao = dtmDrevo->tblRequisicoesProdutos;
    for (itensRequisicao.first(); !itensRequisicao.eof(); itensRequisicao.next()) {
        const QVariant produto = itensRequisicao.fieldByName(QStringLiteral("ID_PRODUTO")).value();
        if (produto.isNull()) continue;
        tblMapaPrecos.append();
        tblMapaPrecos.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
        tblMapaPrecos.fieldByName(QStringLiteral("TX_PRODUTO"))
            .setAsString(mapa_precos::DescricaoRequisicao(
                itensRequisicao.fieldByName(QStringLiteral("TX_DESCRICAO")).asString()));
        tblMapaPrecos.fieldByName(QStringLiteral("NR_QUANTIDADE"))
            .setValue(itensRequisicao.fieldByName(QStringLiteral("NR_QUANTIDADE")).value());
        tblMapaPrecos.fieldByName(QStringLiteral("TX_UNIDADE"))
            .setAsString(itensRequisicao.fieldByName(QStringLiteral("TX_UNIDADE")).asString().left(3));
        tblMapaPrecos.post();
    }

    // The requisition's quotations; a cancelled one is no offer to approve.
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    if (!cotacoes.active()) cotacoes.open();
    cotacoes.setFiltered(false);
    // Keeps this requisition's quotations, except cancelled ones (situation X).
    cotacoes.setFilter(ds::Condition::eq(QStringLiteral("ID_REQUISICAO"), requisicao) &&
                       !ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("X")));
    cotacoes.setFiltered(true);
    cotacoes.first();

    // The condition rows are created first, so each quotation can then edit its own column by row
    // number.
    for (const char* rotulo : kRotulosCondicoes) {
        tblCondicoes.append();
        tblCondicoes.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(QString::fromUtf8(rotulo));
        tblCondicoes.post();
    }
    const auto condicao = [this](int linha, int n, const QString& valor) {
        // Caption row l, counted from 0, is record l + 1.
        tblCondicoes.setRecNo(linha + 1);
        tblCondicoes.edit();
        tblCondicoes.fieldByName(campoN("TX_CONDICAO_", n)).setAsString(valor);
        tblCondicoes.post();
    };

    // Quotation n is the nth filtered quotation in CD_COTACAO order. Quotations past
    // MaximoCotacoes are left out.
    for (int n = 1; n <= MaximoCotacoes && !cotacoes.eof(); ++n, cotacoes.next()) {
        const auto campo = [&cotacoes](const char* nome) -> const ds::Field& {
            return cotacoes.fieldByName(QLatin1String(nome));
        };
        // The quotation ids are kept by position; gravarAprovacoes finds each quotation again
        // through them.
        m_cotacoes.push_back(campo("ID_COTACAO").value());
        m_fornecedores[static_cast<size_t>(n - 1)] =
            mapa_precos::RotuloFornecedor(nomeFornecedor(campo("ID_FORNECEDOR").value()));

        const QString frete = campo("TP_FRETE").asString();
        const QStringList valores{
            campo("CD_COTACAO").asString(),
            mapa_precos::TextoValor(campo("VL_SUBTOTAL").asFloat()),
            mapa_precos::TextoValor(campo("VL_IPI").asFloat()),
            mapa_precos::TextoValor(campo("VL_FRETE").asFloat()),
            mapa_precos::TextoValor(campo("VL_DESCONTO").asFloat()),
            mapa_precos::TextoValor(campo("VL_TOTAL").asFloat()),
            campo("TX_PRAZOPAGAMENTO").asString(),
            campo("TX_FORMAPAGAMENTO").asString(),
            campo("NR_PRAZO").isNull() ? QString() : campo("NR_PRAZO").asString() + QStringLiteral(" dias"),
            campo("TX_TRANSPORTADORA").asString(),
            frete == QLatin1String("E")   ? QStringLiteral("Emitente")
            : frete == QLatin1String("D") ? QStringLiteral("Destinatário")
                                          : QString(),
        };
        for (int l = 0; l < valores.size(); ++l)
            condicao(l, n, valores[l]);

        for (itens.first(); !itens.eof(); itens.next()) {
            const QVariant produto = itens.fieldByName(QStringLiteral("ID_PRODUTO")).value();
            if (produto.isNull()) continue;
            // A product that is quoted but not in the requisition gets its own row, with the
            // quotation's quantity and unit.
            if (linhaDoProduto(produto) == 0) {
                tblMapaPrecos.append();
                tblMapaPrecos.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
                tblMapaPrecos.fieldByName(QStringLiteral("NR_QUANTIDADE"))
                    .setValue(itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).value());
                tblMapaPrecos.fieldByName(QStringLiteral("TX_UNIDADE"))
                    .setAsString(itens.fieldByName(QStringLiteral("TX_UNIDADE")).asString().left(3));
                tblMapaPrecos.fieldByName(QStringLiteral("TX_PRODUTO"))
                    .setAsString(mapa_precos::DescricaoAcrescentada(
                        itens.fieldByName(QStringLiteral("TX_DESCRICAO")).asString()));
            } else {
                tblMapaPrecos.edit();
            }
            // Prices to four decimals; a quoted product without a price yet shows zero.
            tblMapaPrecos.fieldByName(campoN("VL_UNITARIO_", n))
                .setAsFloat(
                    money::Currency(itens.fieldByName(QStringLiteral("VL_UNITARIO")).asFloat()).toDouble());
            tblMapaPrecos.fieldByName(campoN("VL_TOTAL_", n))
                .setAsFloat(
                    money::Currency(itens.fieldByName(QStringLiteral("VL_TOTAL")).asFloat()).toDouble());
            // The stored flag is trimmed before it goes into the map.
            tblMapaPrecos.fieldByName(campoN("TP_APROVADO_", n))
                .setAsString(itens.fieldByName(QStringLiteral("TP_APROVADO")).asString().trimmed());
            tblMapaPrecos.post();
        }
    }
    tblMapaPrecos.first();
    tblCondicoes.first();
    // The captions and column room are refreshed, then the footer is summed.
    mostrarCotacoes();
    somarAprovados();
}

void TmovMapaPrecos::mostrarCotacoes() {
    lblTitulo->setText(m_titulo);
    TCabecalhoAgrupado* cabecalho = grdMapaPrecos->cabecalho();
    std::vector<wdg::GridColumn> colunas = grdCondicoes->gridModel()->columns();
    for (int n = 1; n <= MaximoCotacoes; ++n) {
        const QString& rotulo = m_fornecedores[static_cast<size_t>(n - 1)];
        // Group n's caption and condition column n's title both take supplier n's label, which
        // stays empty for an unused quotation.
        cabecalho->setTituloGrupo(n, rotulo);
        colunas[static_cast<size_t>(n)].setFixedTitle(rotulo);
    }
    grdCondicoes->setColumns(colunas);
    medirProdutos();
    aplicarColunas();
}

void TmovMapaPrecos::medirProdutos() {
    // The room a text takes in a cell besides its letters: the style's margins and the focus frame.
    const int margem =
        2 * (grdMapaPrecos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdMapaPrecos) + 1) +
        6;
    const QFontMetrics letras(grdMapaPrecos->font());
    // Column 0 is at least as wide as its Descrição title plus 14 px.
    int largura = grdMapaPrecos->horizontalHeader()->fontMetrics().horizontalAdvance(
                      grdMapaPrecos->model()->headerData(0, Qt::Horizontal).toString()) +
                  14;
    QFont negrito = grdMapaPrecos->rodape()->font();
    negrito.setBold(true);
    // It also leaves room for the bold Valor Total caption that the footer draws under column 0.
    largura = std::max(largura, QFontMetrics(negrito).horizontalAdvance(kValorTotal) + 10);
    if (tblMapaPrecos.active()) {
        const ds::Field& produto = tblMapaPrecos.fieldByName(QStringLiteral("TX_PRODUTO"));
        // Then it widens to fit the longest product description currently in the map.
        for (int l = 0; l < tblMapaPrecos.recordCount(); ++l)
            largura = std::max(
                largura, letras.horizontalAdvance(tblMapaPrecos.valueAt(l, produto).toString()) + margem);
    }
    // The conditions' captions stand under the three product columns.
    const QFontMetrics rotulos(grdCondicoes->font());
    int rotulo = 0;
    for (const char* texto : kRotulosCondicoes)
        rotulo = std::max(rotulo, rotulos.horizontalAdvance(QString::fromUtf8(texto)) + margem);
    // The conditions' caption column spans the three product columns, so column 0 grows until the
    // three cover the longest caption. A 200 px caption with columns 1 and 2 at 60 and 30 px needs
    // column 0 at 110 px.
    largura = std::max(largura, rotulo - grdMapaPrecos->columnWidth(1) - grdMapaPrecos->columnWidth(2));
    if (grdMapaPrecos->columnWidth(0) != largura) grdMapaPrecos->setColumnWidth(0, largura);
}

void TmovMapaPrecos::aplicarColunas() {
    // Quotation columns without a quotation take no room.
    const int mostradas = std::max(1, CotacoesMostradas());
    for (int n = 1; n <= MaximoCotacoes; ++n) {
        grdMapaPrecos->setColumnHidden(colunaUnitario(n), n > mostradas);
        grdMapaPrecos->setColumnHidden(colunaUnitario(n) + 1, n > mostradas);
        grdCondicoes->setColumnHidden(n, n > mostradas);
    }
    // The conditions stand under the prices: the first column under the products, each
    // quotation's value under its pair.
    grdCondicoes->setColumnWidth(0, grdMapaPrecos->columnWidth(0) + grdMapaPrecos->columnWidth(1) +
                                        grdMapaPrecos->columnWidth(2));
    for (int n = 1; n <= MaximoCotacoes; ++n)
        grdCondicoes->setColumnWidth(n, grdMapaPrecos->columnWidth(colunaUnitario(n)) +
                                            grdMapaPrecos->columnWidth(colunaUnitario(n) + 1));
    // The same row-indicator width keeps both grids' left edges aligned.
    grdCondicoes->verticalHeader()->setFixedWidth(grdMapaPrecos->verticalHeader()->width());
    grdCondicoes->horizontalScrollBar()->setValue(grdMapaPrecos->horizontalScrollBar()->value());
}

money::Currency TmovMapaPrecos::TotalAprovado(int cotacao) const {
    // A number outside 1..MaximoCotacoes gives a zero amount.
    if (cotacao < 1 || cotacao > MaximoCotacoes) return {};
    return m_aprovados[static_cast<size_t>(cotacao - 1)];
}

void TmovMapaPrecos::somarAprovados() {
    m_aprovados.fill(money::Currency());
    const ds::Dataset& m = tblMapaPrecos;
    // Sums VL_TOTAL_n over the rows whose TP_APROVADO_n is S, for the shown quotations only; the
    // others stay zero after the fill.
    for (int n = 1; n <= CotacoesMostradas(); ++n) {
        const ds::Field& aprovado = m.fieldByName(campoN("TP_APROVADO_", n));
        const ds::Field& total = m.fieldByName(campoN("VL_TOTAL_", n));
        money::Currency soma;
        for (int l = 0; l < m.recordCount(); ++l)
            if (m.valueAt(l, aprovado).toString() == QLatin1String("S"))
                soma += money::Currency(m.valueAt(l, total).toDouble());
        m_aprovados[static_cast<size_t>(n - 1)] = soma;
    }
    grdMapaPrecos->limparRodape();
    grdMapaPrecos->setTextoRodape(0, kValorTotal);
    // A quotation with nothing approved shows no sum.
    for (int n = 1; n <= CotacoesMostradas(); ++n) {
        const money::Currency soma = m_aprovados[static_cast<size_t>(n - 1)];
        if (soma > 0)
            grdMapaPrecos->setTextoRodape(colunaUnitario(n) + 1, mapa_precos::TextoValor(soma.toDouble()));
    }
}

// ---------------------------------------------------------------------------------------------
// approving

QColor TmovMapaPrecos::grdMapaPrecosCalcCellColors(int linha, int coluna) {
    const int n = mapa_precos::CotacaoDaColuna(coluna);
    // Product columns, rows out of range or a closed table give an invalid colour, which means the
    // default background.
    if (n == 0 || !tblMapaPrecos.active() || linha < 0 || linha >= tblMapaPrecos.recordCount()) return {};
    const ds::Field& aprovado = tblMapaPrecos.fieldByName(campoN("TP_APROVADO_", n));
    return tblMapaPrecos.valueAt(linha, aprovado).toString() == QLatin1String("S") ? kAprovado : QColor();
}

void TmovMapaPrecos::grdMapaPrecosDblClick() {
    const QModelIndex atual = grdMapaPrecos->currentIndex();
    const int n = atual.isValid() ? mapa_precos::CotacaoDaColuna(atual.column()) : 0;
    // Nothing happens on a product column, on a column beyond the loaded quotations, or on an
    // empty map.
    if (n == 0 || n > CotacoesMostradas() || tblMapaPrecos.isEmpty()) return;
    // Only a quotation that has the product can be approved for it.
    if (tblMapaPrecos.fieldByName(campoN("VL_UNITARIO_", n)).isNull()) return;
    ds::Field& aprovado = tblMapaPrecos.fieldByName(campoN("TP_APROVADO_", n));
    // The row edited is the table's current record.
    tblMapaPrecos.edit();
    aprovado.setAsString(mapa_precos::AlternarAprovacao(aprovado.asString()));
    tblMapaPrecos.post();
    somarAprovados();
    // The footer is re-summed and the grid repainted, so the cell colours follow the new flag.
    grdMapaPrecos->viewport()->update();
}

bool TmovMapaPrecos::gravarAprovacoes() {
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    bool gravado = false;
    {
        // The quotation list is not paused: its items follow it through its data source.
        TPausaControles pausaMapa(tblMapaPrecos);
        TPausaControles pausaItens(itens);
        // The approvals of the requisition are written whole or not at all.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            for (int n = 1; n <= CotacoesMostradas(); ++n) {
                // A quotation that is no longer in the filtered list is skipped.
                if (!cotacoes.locate(QStringLiteral("ID_COTACAO"), m_cotacoes[static_cast<size_t>(n - 1)]))
                    continue;
                bool algumaAprovada = false;
                for (itens.first(); !itens.eof(); itens.next()) {
                    // Items whose products are not on the map are left untouched. linhaDoProduto
                    // also moves the map's cursor to the product's row, which the flag read below
                    // depends on.
                    const int linha = linhaDoProduto(itens.fieldByName(QStringLiteral("ID_PRODUTO")).value());
                    if (linha == 0) continue;
                    const bool aprovada =
                        tblMapaPrecos.fieldByName(campoN("TP_APROVADO_", n)).asString() == QLatin1String("S");
                    algumaAprovada = algumaAprovada || aprovada;
                    const QString novo = aprovada ? QStringLiteral("S") : QStringLiteral("N");
                    // Only flags that actually change are written.
                    if (itens.fieldByName(QStringLiteral("TP_APROVADO")).asString().trimmed() == novo)
                        continue;
                    itens.edit();
                    itens.fieldByName(QStringLiteral("TP_APROVADO")).setAsString(novo);
                    itens.post();
                }
                // Approved while one of its items is; one whose approvals were all withdrawn waits again.
                const QString situacao = cotacoes.fieldByName(QStringLiteral("TP_SITUACAO")).asString();
                QString nova = situacao;
                // Any approved item sets situation P. With none approved, P goes back to A, and
                // other situations are left as they are.
                if (algumaAprovada)
                    nova = QStringLiteral("P");
                else if (situacao == QLatin1String("P"))
                    nova = QStringLiteral("A");
                if (nova == situacao) continue;
                cotacoes.edit();
                cotacoes.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(nova);
                cotacoes.post();
            }
            transacao.commit();
            gravado = true;
        } catch (const os::HaltRequested&) {
            // A halt request passes through untouched.
            throw;
        } catch (...) {
            // Any other failure cancels the pending edits and the method reports false.
            if (itens.isEditing()) itens.cancel();
            if (cotacoes.isEditing()) cotacoes.cancel();
            // rolled back when the guard goes
        }
    }
    if (!gravado) {
        // What the lists hold in memory goes back to what the database kept.
        cotacoes.refresh();
        itens.refresh();
    }
    return gravado;
}

void TmovMapaPrecos::btnConfirmarClick() {
    CursorEspera();
    bool gravado = false;
    try {
        gravado = gravarAprovacoes();
    } catch (...) {
        // The normal cursor is restored before an exception leaves the handler.
        CursorNormal();
        throw;
    }
    CursorNormal();
    if (!gravado) {
        wdg::Dialogs::warning(kFalhaAprovacoes);
        return;
    }
    // The window closes only after the approvals were written.
    close();
}

// ---------------------------------------------------------------------------------------------
// print

QVariant TmovMapaPrecos::pplConfiguracaoGetFieldValue(const QString& campo) {
    // Answers the configuration pipeline's fields by name, from the map built last. An unknown
    // name gives a null value.
    if (campo == QLatin1String("TX_TITULO")) return m_titulo;
    if (campo == QLatin1String("CD_REQUISICAO")) return m_requisicao;
    for (int n = 1; n <= MaximoCotacoes; ++n) {
        if (campo == campoN("TX_FORNECEDOR_", n)) return m_fornecedores[static_cast<size_t>(n - 1)];
        // Column titles only over the quotations shown.
        if (campo == campoN("TX_TITULO_UNITARIO_", n))
            return n <= CotacoesMostradas() ? QStringLiteral("Vl.Unitário") : QString();
        if (campo == campoN("TX_TITULO_TOTAL_", n))
            return n <= CotacoesMostradas() ? QStringLiteral("Vl.Total") : QString();
        if (campo == campoN("TX_TOTAL_", n)) {
            const money::Currency soma = m_aprovados[static_cast<size_t>(n - 1)];
            // An approved sum prints only when it is above zero.
            return soma > 0 ? mapa_precos::TextoValor(soma.toDouble()) : QString();
        }
    }
    return {};
}

std::unique_ptr<report::Report> TmovMapaPrecos::CriarRelatorio() {
    namespace rm = relatorio_mapa_precos;
    // Creates the report from the built-in layout under the model's name, then binds each pipeline
    // under the name the layout reads.
    auto relatorio = std::make_unique<report::Report>(QString::fromUtf8(rm::Modelo), rm::Layout());
    relatorio->setPipeline(QLatin1String(rm::Mapa), m_pplMapaPrecos.get());
    relatorio->setPipeline(QLatin1String(rm::Condicoes), m_pplCondicoes.get());
    relatorio->setPipeline(QLatin1String(rm::Configuracao), m_pplConfiguracao.get());
    relatorio->setPipeline(QLatin1String(rm::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rm::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}

void TmovMapaPrecos::MapadePreos1Click() {
    std::unique_ptr<report::Report> relatorio = CriarRelatorio();
    // The report lives only for the preview call.
    dtmSistema->VisualizarRelatorio(*relatorio);
}
