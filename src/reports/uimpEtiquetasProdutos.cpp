/*
 * Turns the marked products of the shared product table into rows of a label table and previews
 * them through the report viewer. The grid lists the active products of dtmDrevo->tblProdutos. A
 * double click toggles a product's TP_IMPRIMIR mark, and the label count is typed into
 * NR_ETIQUETAS. "Visualizar" asks for the first free position on the sheet, then narrows that same
 * shared table to the marked products. MontarEtiquetas and gravarEtiquetas refill tblEtiquetas,
 * which the report reads through pplProdutos under the Pipeline name. The stored template is
 * applied, a trial layout lists the bar codes that will be dropped, and the viewer opens modally
 * before the filter is lifted.
 */
#include "reports/uimpEtiquetasProdutos.h"

#include "data/ModelosRelatorio.h"
#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/money/Currency.h"
#include "platform/money/Formats.h"
#include "platform/report/Document.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pipeline is registered under this name in the constructor, and every object of LayoutPadrao
// names it too, so all of them must agree.
const QString Pipeline = QStringLiteral("pplProdutos");
// Holds the six price tables. It creates the VL_VENDA_x and TX_VENDA_x label fields, fills the
// table combo, and drives the per-table loop in gravarEtiquetas, so changing it changes all three
// together.
const QString Letras = QStringLiteral("ABCDEF");

// This is the shared product table, not a copy: the filters and order set in this window stay on
// it for the other screens until they are lifted.
ds::Query& produtos() {
    return dtmDrevo->tblProdutos;
}

// Marked rows on cyan, the others as the grid paints them.
class DelegateEtiquetas : public wdg::GridDelegate {
public:
    using wdg::GridDelegate::GridDelegate;

    // Reads the mark straight from the product dataset by the painted row's number, which relies
    // on the grid showing that dataset's rows in the same order. Without a TP_IMPRIMIR field every
    // row is painted normally.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;

        const ds::Dataset& d = produtos();
        const ds::Field* marca = d.findField(QStringLiteral("TP_IMPRIMIR"));
        if (marca && d.valueAt(index.row(), *marca).toString() == QLatin1String("S")) {
            // The item's own background is taken from the model, which has none: paint it here.
            painter->fillRect(option.rect, QColor(Qt::cyan));
            // Dropping the alternate-row feature keeps the base painting from laying the
            // alternating colour over the cyan just filled.
            o.features &= ~QStyleOptionViewItem::Alternate;
            o.palette.setColor(QPalette::Text, o.palette.color(QPalette::ButtonText));
        }
        wdg::GridDelegate::paint(painter, o, index);
    }
};

// Reads the field of the dataset's current record as text; in this file it is used for the product
// and lot rows.
QString texto(const ds::Dataset& d, const char* campo) {
    return d.fieldByName(QLatin1String(campo)).asString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// label texts

namespace etiquetas {

// Returns the price as a whole number of cents in text. A null price counts as zero; 12.34 becomes
// "1234", and any fraction of a cent left after scaling is cut off, not rounded.
QString Centavos(const QVariant& preco) {
    const money::Currency valor(preco.isNull() ? 0.0 : preco.toDouble());
    return QString::number((valor * 100).trunc());
}

// Appends the price with two decimals to the code and strips commas. With a comma decimal
// separator, code "123" and 5.9 give "123-5,90" and then "123-590"; a null price gives "123-000".
QString CodigoComPreco(const QString& codigo, const QVariant& precoA) {
    const double valor = precoA.isNull() ? 0.0 : precoA.toDouble();
    return codigo + QLatin1Char('-') +
           money::FormatFloat(QStringLiteral("0.00"), valor).remove(QLatin1Char(','));
}

} // namespace etiquetas

// ---------------------------------------------------------------------------------------------
// the window

TimpEtiquetasProdutos::TimpEtiquetasProdutos(QWidget* AOwner)
    : TmstMaster(AOwner), tblEtiquetas(QStringLiteral("tblEtiquetas")), pplProdutos(tblEtiquetas),
      repEtiquetas(QStringLiteral("Etiquetas de Produtos"), LayoutPadrao()) {
    setWindowTitle(QStringLiteral("Impressão de Etiquetas"));
    // The label table gets its fields and is opened here, before the report reaches it through the
    // pipeline.
    criarCampos();
    // Binds the report's pipeline name to pplProdutos, which was built over tblEtiquetas in the
    // initialiser list.
    repEtiquetas.setPipeline(Pipeline, &pplProdutos);

    auto* menu = new QMenuBar(this);
    QMenu* ajuda = menu->addMenu(QStringLiteral("Ajuda"));
    mnuLegendas = ajuda->addAction(QStringLiteral("Legendas"));
    mnuLegendas->setObjectName(QStringLiteral("mnuLegendas"));
    DefinirMenu(menu);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbrEtiquetas"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar entry is a flat, text-only tool button carrying the given object name.
    const auto botao = [&](const char* nome, const char* rotulo) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(rotulo));
        b->setAutoRaise(true);
        barra->addWidget(b);
        return b;
    };
    btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos");
    barra->addSeparator();
    btnVerSelecionadas = botao("btnVerSelecionadas", "Ver Selecionadas");
    btnVerTodos = botao("btnVerTodos", "Ver Todos");
    InserirConteudo(barra);

    auto* procurar = new QWidget(this);
    auto* hp = new QHBoxLayout(procurar);
    hp->setContentsMargins(0, 0, 0, 0);
    auto* caixaBusca = new QGroupBox(QStringLiteral(" Procurar "), procurar);
    auto* hb = new QHBoxLayout(caixaBusca);
    edtProcurar = new wdg::IncrementalSearch(caixaBusca);
    edtProcurar->setObjectName(QStringLiteral("edtProcurar"));
    edtProcurar->setDataSource(&dtmDrevo->dtsProdutos);
    edtProcurar->setSearchField(QStringLiteral("TX_DESCRICAO"));
    edtProcurar->setTag(1);
    hb->addWidget(edtProcurar);
    rgpProcurar = new QGroupBox(QStringLiteral(" Procurar por: "), procurar);
    rgpProcurar->setObjectName(QStringLiteral("rgpProcurar"));
    auto* hr = new QHBoxLayout(rgpProcurar);
    // The order of these options must match the field list in rgpProcurarClick, which maps the
    // checked button's index to a field.
    const char* const opcoes[] = {"Descrição", "Código", "Código EAN", "Código no Fabricante"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(opcoes[i]), rgpProcurar);
        r->setObjectName(QStringLiteral("rgpProcurar%1").arg(i));
        r->setChecked(i == 0);
        hr->addWidget(r);
        wdg::connectGuarded(r, &QRadioButton::clicked, this, &TimpEtiquetasProdutos::rgpProcurarClick);
    }
    hp->addWidget(caixaBusca, 1);
    hp->addWidget(rgpProcurar);
    InserirConteudo(procurar);

    grdProdutos = new wdg::DbGrid(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    // The delegate is given the grid's model, but it takes the mark from tblProdutos itself, not
    // from that model.
    grdProdutos->setItemDelegate(new DelegateEtiquetas(grdProdutos->gridModel(), grdProdutos));
    grdProdutos->setDataSource(&dtmDrevo->dtsProdutos);
    // Of these columns only the manufacturer code and NR_ETIQUETAS can be edited. The count typed
    // in NR_ETIQUETAS is how many labels MontarEtiquetas writes for the product.
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 12).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 36).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("CD_EAN"), QStringLiteral("Código EAN"), 15).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO_FABRICANTE"), QStringLiteral("Código Fabricante"), 16),
        wdg::GridColumn::of(QStringLiteral("NR_ETIQUETAS"), QStringLiteral("Etiquetas"), 9),
    });
    grdProdutos->setAllowInsert(false);
    // A double click marks the row; editing starts from the keyboard or a second click.
    grdProdutos->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    grdProdutos->setMinimumHeight(260);
    InserirConteudo(grdProdutos, 1);

    auto* rodape = new QWidget(this);
    auto* h = new QHBoxLayout(rodape);
    h->setContentsMargins(0, 4, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Tabela"), rodape));
    cboTabela = new QComboBox(rodape);
    cboTabela->setObjectName(QStringLiteral("cboTabela"));
    // The items follow Letras, so the text shown is the table letter gravarEtiquetas uses to pick
    // VL_VENDA_x.
    for (QChar letra : Letras)
        cboTabela->addItem(QString(letra));
    cboTabela->setCurrentIndex(0);
    h->addWidget(cboTabela);
    chkSemPreco = new QCheckBox(QStringLiteral("Sem Preço"), rodape);
    chkSemPreco->setObjectName(QStringLiteral("chkSemPreco"));
    h->addWidget(chkSemPreco);
    h->addStretch(1);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), rodape);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setMinimumWidth(110);
    h->addWidget(btnVisualizar);
    InserirConteudo(rodape);

    wdg::connectGuarded(btnDesmarcarTodos, &QToolButton::clicked, this,
                        &TimpEtiquetasProdutos::btnDesmarcarTodosClick);
    wdg::connectGuarded(btnVerSelecionadas, &QToolButton::clicked, this,
                        &TimpEtiquetasProdutos::btnVerSelecionadasClick);
    wdg::connectGuarded(btnVerTodos, &QToolButton::clicked, this, &TimpEtiquetasProdutos::btnVerTodosClick);
    // A double click on a row toggles its print mark through grdProdutosDblClick.
    wdg::connectGuarded(grdProdutos, &wdg::DbGrid::rowDoubleClicked, this,
                        &TimpEtiquetasProdutos::grdProdutosDblClick);
    wdg::connectGuarded(chkSemPreco, &QCheckBox::clicked, this, &TimpEtiquetasProdutos::chkSemPrecoClick);
    wdg::connectGuarded(btnVisualizar, &QPushButton::clicked, this,
                        &TimpEtiquetasProdutos::btnVisualizarClick);
    wdg::connectGuarded(mnuLegendas, &QAction::triggered, this, &TimpEtiquetasProdutos::mnuLegendasClick);
    resize(820, 560);
}

TimpEtiquetasProdutos::~TimpEtiquetasProdutos() = default;

void TimpEtiquetasProdutos::criarCampos() {
    using ds::FieldType;
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {
        {"CD_PRODUTO", FieldType::String, 20},
        {"CD_EAN", FieldType::String, 13},
        {"TX_DESCRICAO", FieldType::String, 100},
        {"TX_DESCRICAO_REDUZIDA", FieldType::String, 30},
        {"CD_MINISTERIO_SAUDE", FieldType::String, 20},
        {"TX_CONTEUDO", FieldType::String, 20},
        {"CD_LOTE", FieldType::String, 20},
        {"CD_SERIE", FieldType::String, 10},
        {"DT_FABRICACAO", FieldType::Date, 0},
        {"TX_VALIDADE", FieldType::String, 20},
        {"CD_BARRAS", FieldType::String, 60},
        {"CD_FABRICANTE", FieldType::String, 20},
        {"TX_FABRICANTE", FieldType::String, 60},
        {"CD_PRODUTO_FABRICANTE", FieldType::String, 60},
        {"TX_LOCALIZACAO", FieldType::String, 40},
        {"VL_VENDA", FieldType::Float, 0},
    };
    // Fixed fields first; each key that gravarEtiquetas writes must exist here, because every
    // value is set through fieldByName.
    for (const auto& c : campos)
        tblEtiquetas.addField(QLatin1String(c.nome), c.tipo, c.tamanho);
    for (QChar letra : Letras)
        tblEtiquetas.addField(QStringLiteral("VL_VENDA_") + letra, FieldType::Float);
    tblEtiquetas.addField(QStringLiteral("TX_VENDA"), FieldType::String, 10);
    for (QChar letra : Letras)
        tblEtiquetas.addField(QStringLiteral("TX_VENDA_") + letra, FieldType::String, 10);
    // A width of 2 padded with '0' gives TX_CODIGO_01 to TX_CODIGO_06, the exact keys
    // gravarEtiquetas fills.
    for (int i = 1; i <= 6; ++i)
        tblEtiquetas.addField(QStringLiteral("TX_CODIGO_%1").arg(i, 2, 10, QLatin1Char('0')),
                              FieldType::String, 20);
    // The "VL_" prefix covers VL_VENDA and the six VL_VENDA_x fields.
    for (int i = 0; i < tblEtiquetas.fieldCount(); ++i) {
        ds::Field& f = tblEtiquetas.field(i);
        if (f.fieldName().startsWith(QLatin1String("VL_"))) f.displayFormat = QStringLiteral("#,0.00");
    }
    // The table is opened only after all fields are added.
    tblEtiquetas.open();
}

void TimpEtiquetasProdutos::FormCreate() {
    TmstMaster::FormCreate();
    TdtmDrevo& d = *dtmDrevo;
    // Opens only the datasets not yet active, so datasets another window already opened are left
    // as they are.
    for (ds::Dataset* t : std::initializer_list<ds::Dataset*>{
             &dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios, &d.tblFabricantes, &d.tblProdutos,
             &d.tblProdutosLotes, &d.tblProdutosSeries})
        if (!t->active()) t->open();
    // The list starts with active products only.
    filtrarAtivos();
}

void TimpEtiquetasProdutos::filtrarAtivos() {
    // Replaces any filter set before, such as the marked-only one.
    produtos().setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    produtos().setFiltered(true);
}

void TimpEtiquetasProdutos::filtrarMarcados() {
    // Shows products that are both active and marked for printing. It is used by "Ver
    // Selecionadas", by MontarEtiquetas and by btnDesmarcarTodosClick.
    produtos().setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")) &&
                         ds::Condition::eq(QStringLiteral("TP_IMPRIMIR"), QStringLiteral("S")));
    produtos().setFiltered(true);
}

// ---------------------------------------------------------------------------------------------
// list handling

void TimpEtiquetasProdutos::rgpProcurarClick() {
    static const char* const campos[] = {"TX_DESCRICAO", "CD_PRODUTO", "CD_EAN", "CD_PRODUTO_FABRICANTE"};
    int i = 0;
    // If no button is found checked, the index stays 0, which is the description; if several were
    // checked, the last one wins.
    const QList<QRadioButton*> botoes = rgpProcurar->findChildren<QRadioButton*>();
    for (int b = 0; b < botoes.size(); ++b)
        if (botoes[b]->isChecked()) i = b;
    const QString campo = QLatin1String(campos[i]);
    // The table is ordered by the same field the incremental search looks in, so typing lands on
    // matching rows in order.
    produtos().setOrderBy(campo);
    edtProcurar->setSearchField(campo);
    edtProcurar->setFocus(Qt::OtherFocusReason);
}

void TimpEtiquetasProdutos::grdProdutosDblClick() {
    ds::Dataset& p = produtos();
    // With no open table or no rows there is nothing to toggle.
    if (!p.active() || p.isEmpty()) return;
    p.edit();
    ds::Field& marca = p.fieldByName(QStringLiteral("TP_IMPRIMIR"));
    // Any value other than "S", empty included, becomes "S".
    marca.setAsString(marca.asString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    p.post();
}

void TimpEtiquetasProdutos::btnVerSelecionadasClick() {
    filtrarMarcados();
}

void TimpEtiquetasProdutos::btnVerTodosClick() {
    filtrarAtivos();
}

void TimpEtiquetasProdutos::btnDesmarcarTodosClick() {
    ds::Dataset& p = produtos();
    ds::Dataset& lotes = dtmDrevo->tblProdutosLotes;
    // A pending edit is posted before the filter changes.
    p.checkBrowseMode();
    filtrarMarcados();
    // The ids first: a product unmarked leaves the filtered list at once.
    QVariantList ids;
    const ds::Field& id = p.fieldByName(QStringLiteral("ID_PRODUTO"));
    for (int i = 0; i < p.recordCount(); ++i)
        ids << p.valueAt(i, id);
    for (const QVariant& v : ids) {
        // An id that can no longer be located is skipped.
        if (!p.locate(QStringLiteral("ID_PRODUTO"), v)) continue;
        p.edit();
        p.fieldByName(QStringLiteral("TP_IMPRIMIR")).setAsString(QStringLiteral("N"));
        p.fieldByName(QStringLiteral("NR_ETIQUETAS")).clear();
        if (!lotes.active()) lotes.open();
        // Every lot row the lots dataset offers while this product is current is walked; any value
        // other than "N", empty included, is set to "N".
        for (lotes.first(); !lotes.eof(); lotes.next()) {
            if (texto(lotes, "TP_IMPRIMIR") == QLatin1String("N")) continue;
            lotes.edit();
            lotes.fieldByName(QStringLiteral("TP_IMPRIMIR")).setAsString(QStringLiteral("N"));
            lotes.post();
        }
        // The product is posted only after its lots, so its edit stays open while they change.
        p.post();
    }
    // The window ends with no filter at all and the cursor on the first row.
    p.setFiltered(false);
    p.first();
}

void TimpEtiquetasProdutos::chkSemPrecoClick() {
    // With "Sem Preço" the chosen table is not read, so its combo is disabled.
    cboTabela->setEnabled(!chkSemPreco->isChecked());
}

void TimpEtiquetasProdutos::mnuLegendasClick() {
    wdg::Dialogs::information(TextoLegendas());
}

QString TimpEtiquetasProdutos::TextoLegendas() {
    // The "\r" characters break the lines in the message box. These six forms describe the
    // TX_CODIGO values built in gravarEtiquetas, so a change in one should be matched in the
    // other.
    return QStringLiteral("FORMATAÇÃO DOS CÓDIGOS\r\r"
                          "TX_CODIGO_01 = Código do Produto\r"
                          "TX_CODIGO_02 = Código EAN\r"
                          "TX_CODIGO_03 = 98 + Identificador Interno (iiiii)\r"
                          "TX_CODIGO_04 = 99 + Identificador Interno + Lote (iiiiilllll)\r"
                          "TX_CODIGO_05 = Código do Produto + Tabela A (ccccc-vvvv)\r"
                          "TX_CODIGO_06 = Números do Código do Produto + Lote (cccccllllll)");
}

// ---------------------------------------------------------------------------------------------
// printing

bool TimpEtiquetasProdutos::LerPosicao(int& posicao) {
    QInputDialog caixa(this);
    caixa.setObjectName(QStringLiteral("InputBox"));
    caixa.setWindowTitle(QStringLiteral("Impressão de Etiquetas"));
    caixa.setLabelText(QStringLiteral("Posição de Impressão"));
    caixa.setTextValue(QStringLiteral("1"));
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancel returns false and leaves posicao as it was.
    if (caixa.exec() != QDialog::Accepted) return false;
    bool numero = false;
    const int n = caixa.textValue().trimmed().toInt(&numero);
    // Text that is not a whole number gives position 1. Zero or a negative number is kept, and
    // MontarEtiquetas then adds no blank rows.
    posicao = numero ? n : 1;
    return true;
}

void TimpEtiquetasProdutos::gravarEtiquetas(int quantidade, const QStringList& series,
                                            const QVariantMap& lote) {
    const ds::Dataset& p = produtos();
    const QString codigo = texto(p, "CD_PRODUTO");
    const QString descricao = texto(p, "TX_DESCRICAO");
    const QString reduzida = texto(p, "TX_DESCRICAO_REDUZIDA");
    const int id = p.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger();
    const QString idTexto = QString::number(id);
    const QString cdLote = lote.value(QStringLiteral("CD_LOTE")).toString();
    const QVariant fabricante = p.fieldByName(QStringLiteral("ID_FABRICANTE")).value();
    ds::Dataset& fabricantes = dtmDrevo->tblFabricantes;
    // The manufacturer's code and name are looked up only when the product has one; otherwise both
    // stay empty.
    const QString cdFabricante =
        fabricante.isNull()
            ? QString()
            : fabricantes.lookup(QStringLiteral("ID_FABRICANTE"), fabricante, QStringLiteral("CD_FABRICANTE"))
                  .toString();
    const QString txFabricante =
        fabricante.isNull()
            ? QString()
            : fabricantes.lookup(QStringLiteral("ID_FABRICANTE"), fabricante, QStringLiteral("TX_NOME"))
                  .toString();
    // An empty combo text falls back to table "A".
    const QString letra = cboTabela->currentText().isEmpty() ? QStringLiteral("A") : cboTabela->currentText();
    const bool semPreco = chkSemPreco->isChecked();

    QVariantMap linha;
    const auto copiar = [&](const char* campo) { linha.insert(QLatin1String(campo), texto(p, campo)); };
    copiar("CD_PRODUTO");
    copiar("CD_EAN");
    copiar("TX_DESCRICAO");
    // A missing short description becomes the first 30 characters of the full one, the same size
    // as the field.
    linha.insert(QStringLiteral("TX_DESCRICAO_REDUZIDA"), reduzida.isEmpty() ? descricao.left(30) : reduzida);
    copiar("CD_MINISTERIO_SAUDE");
    copiar("TX_CONTEUDO");
    linha.insert(QStringLiteral("CD_LOTE"), lote.value(QStringLiteral("CD_LOTE")));
    linha.insert(QStringLiteral("DT_FABRICACAO"), lote.value(QStringLiteral("DT_FABRICACAO")));
    linha.insert(QStringLiteral("TX_VALIDADE"), lote.value(QStringLiteral("TX_VALIDADE")));
    // The bar-code field carries the product code, the same value as TX_CODIGO_01.
    linha.insert(QStringLiteral("CD_BARRAS"), codigo);
    linha.insert(QStringLiteral("CD_FABRICANTE"), cdFabricante);
    linha.insert(QStringLiteral("TX_FABRICANTE"), txFabricante);
    copiar("CD_PRODUTO_FABRICANTE");
    copiar("TX_LOCALIZACAO");
    // All six tables are copied whether or not "Sem Preço" is checked.
    for (QChar l : Letras) {
        const QVariant preco = p.fieldByName(QStringLiteral("VL_VENDA_") + l).value();
        linha.insert(QStringLiteral("VL_VENDA_") + l, preco);
        linha.insert(QStringLiteral("TX_VENDA_") + l, etiquetas::Centavos(preco));
    }
    // With "Sem Preço" these two fields stay empty, and the layout's price object prints nothing.
    if (!semPreco) {
        const QVariant preco = p.fieldByName(QStringLiteral("VL_VENDA_") + letra).value();
        linha.insert(QStringLiteral("VL_VENDA"), preco);
        linha.insert(QStringLiteral("TX_VENDA"), etiquetas::Centavos(preco));
    }
    linha.insert(QStringLiteral("TX_CODIGO_01"), codigo);
    linha.insert(QStringLiteral("TX_CODIGO_02"), texto(p, "CD_EAN"));
    linha.insert(QStringLiteral("TX_CODIGO_03"), QStringLiteral("98") + StrZero(idTexto, 5));
    linha.insert(QStringLiteral("TX_CODIGO_04"),
                 QStringLiteral("99") + StrZero(idTexto, 5) + StrZero(cdLote, 5));
    // This code always uses table A, whatever cboTabela or "Sem Preço" say.
    linha.insert(QStringLiteral("TX_CODIGO_05"),
                 etiquetas::CodigoComPreco(codigo, p.fieldByName(QStringLiteral("VL_VENDA_A")).value()));
    linha.insert(QStringLiteral("TX_CODIGO_06"), SomenteNumeros(codigo) + StrZero(cdLote, 6));

    // Each copy is a new row holding the same values.
    for (int i = 0; i < quantidade; ++i) {
        tblEtiquetas.append();
        for (auto it = linha.constBegin(); it != linha.constEnd(); ++it)
            tblEtiquetas.fieldByName(it.key()).setValue(it.value());
        // The marked lot's serial numbers go one to a label, in order, while they last.
        if (i < series.size()) tblEtiquetas.fieldByName(QStringLiteral("CD_SERIE")).setAsString(series[i]);
        tblEtiquetas.post();
    }
}

bool TimpEtiquetasProdutos::MontarEtiquetas(int posicao) {
    ds::Dataset& p = produtos();
    ds::Dataset& lotes = dtmDrevo->tblProdutosLotes;
    ds::Dataset& series = dtmDrevo->tblProdutosSeries;
    // Posts a count still being typed in the grid, so it is read below.
    if (p.isEditing()) p.post();
    filtrarMarcados();
    // The marked-only filter stays on after this warning.
    if (p.isEmpty()) {
        wdg::Dialogs::warning(QStringLiteral("Não existem produtos selecionados para impressão."));
        return false;
    }
    // Old labels are cleared, and posicao - 1 empty rows then fill the used places on the sheet;
    // posicao 4 gives three blank labels before the first real one.
    tblEtiquetas.emptyTable();
    for (int i = 1; i < posicao; ++i) {
        tblEtiquetas.append();
        tblEtiquetas.post();
    }
    for (ds::Dataset* d : {&lotes, &series})
        if (!d->active()) d->open();
    for (p.first(); !p.eof(); p.next()) {
        const int quantidade = p.fieldByName(QStringLiteral("NR_ETIQUETAS")).asInteger();
        // Products marked but with an empty, zero or negative count print nothing.
        if (quantidade <= 0) continue;
        // The lot marked for printing gives the lot fields and the serial numbers; without one the
        // labels carry no lot at all.
        QVariantMap lote;
        QStringList numeros;
        // Only the first lot that locate finds marked is used. The serial numbers are every row
        // the series dataset holds at that moment, in its order.
        if (lotes.locate(QStringLiteral("TP_IMPRIMIR"), QStringLiteral("S"))) {
            for (const char* c : {"CD_LOTE", "DT_FABRICACAO", "TX_VALIDADE"})
                lote.insert(QLatin1String(c), lotes.fieldByName(QLatin1String(c)).value());
            const ds::Field& serie = series.fieldByName(QStringLiteral("CD_SERIE"));
            for (int i = 0; i < series.recordCount(); ++i)
                numeros << series.valueAt(i, serie).toString();
        }
        gravarEtiquetas(quantidade, numeros, lote);
    }
    // Leaves the label table on its first row before the report reads it.
    tblEtiquetas.first();
    return true;
}

void TimpEtiquetasProdutos::btnVisualizarClick() {
    int posicao = 1;
    // A cancelled position prompt ends here with nothing built.
    if (!LerPosicao(posicao)) return;
    if (!MontarEtiquetas(posicao)) return;
    // The viewer prints what the template says; a code it refuses is left off, never printed
    // unreadable, and the user is told which.
    ModelosRelatorio(*dtmSistema).aplicar(repEtiquetas);
    // This document is kept only for its problems list; the viewer is handed the report, not this
    // document.
    const report::Document previa = repEtiquetas.generate();
    if (!previa.problems.isEmpty())
        wdg::Dialogs::warning(QStringLiteral("Estas etiquetas sairão sem o código de barras:\r\r") +
                              previa.problems.join(QStringLiteral("\r")));
    CursorNormal();
    // The viewer is modal, so the filter below is lifted only after it closes.
    dtmSistema->VisualizarRelatorio(repEtiquetas);
    produtos().setFiltered(false);
}

// ---------------------------------------------------------------------------------------------
// built-in layout (millimetres)

report::Layout TimpEtiquetasProdutos::LayoutPadrao() {
    report::Layout l;
    // A 105 mm wide page holds the three 35 mm columns at 0, 35 and 70 side by side.
    l.page = report::PageSetup::custom(105, 60, 0);
    l.pipeline = Pipeline;
    // A detail height just under the page's 60 mm leaves room for one row of three labels per
    // page.
    l.detail.height = 59.002;
    l.detail.columnPositions = {0, 35, 70};
    l.detail.columnWidth = 35;

    report::ReportObject descricao;
    descricao.kind = report::ObjectKind::Field;
    descricao.name = QStringLiteral("txtDescricao");
    descricao.pipeline = Pipeline;
    descricao.field = QStringLiteral("TX_DESCRICAO");
    // All three objects are turned 90 degrees, so their texts run along the height of the label.
    descricao.rotation = 90;
    descricao.font.family = QStringLiteral("Arial");
    descricao.font.size = 7;
    descricao.left = 7.673;
    descricao.top = 5.554;
    descricao.width = 4.498;
    descricao.height = 51.329;

    // The price starts as a copy of the description, which gives it the same kind, pipeline,
    // rotation and font; only the field, format and box change.
    report::ReportObject preco = descricao;
    preco.name = QStringLiteral("txtPreco");
    preco.field = QStringLiteral("VL_VENDA");
    preco.displayFormat = QStringLiteral("#,0.00");
    // A zero price prints blank, and so does the empty VL_VENDA left by "Sem Preço".
    preco.blankWhenZero = true;
    preco.left = 11.906;
    preco.top = 37.042;
    preco.width = 4.498;
    preco.height = 18.256;

    report::ReportObject barras;
    barras.kind = report::ObjectKind::BarCode;
    barras.name = QStringLiteral("bcdProduto");
    barras.pipeline = Pipeline;
    // The bar code reads CD_PRODUTO, which holds the same value as CD_BARRAS in the label rows.
    barras.field = QStringLiteral("CD_PRODUTO");
    barras.rotation = 90;
    barras.hAlign = report::HAlign::Left;
    barras.barModule = 0.254;
    barras.barRatio = 3.0;
    barras.barShowText = true;
    barras.font.family = QStringLiteral("Courier New");
    barras.font.size = 10;
    barras.font.bold = true;
    barras.left = 17.198;
    barras.top = 18.804;
    barras.width = 12.965;
    barras.height = 37.306;

    l.detail.objects << descricao << preco << barras;
    return l;
}
