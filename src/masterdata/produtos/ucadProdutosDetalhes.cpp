// The product's detail grids, its warehouses, lots and pictures.

#include "masterdata/produtos/ucadProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "masterdata/produtos/ucadProdutosGaleria.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "masterdata/produtos/ucadProdutosSeries.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

using namespace produtos;
using wdg::Dialogs;

namespace {

// The unit cell of a grid: an editable list whose units are those of the moment it opens.
class DelegateUnidades : public QStyledItemDelegate {
public:
    // Keeps the callable that lists the units. createEditor calls it each time a cell opens, so
    // the list follows whichever product or component is current at that moment.
    DelegateUnidades(std::function<QStringList()> unidades, QObject* pai)
        : QStyledItemDelegate(pai), m_unidades(std::move(unidades)) {}

    // Builds an editable combo filled with the units fetched now. NoInsert keeps typed text out of
    // the drop-down list, and the typed text reaches the row only through setModelData.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex&) const override {
        auto* lista = new QComboBox(pai);
        lista->setObjectName(QStringLiteral("grdEditor"));
        lista->setEditable(true);
        lista->setInsertPolicy(QComboBox::NoInsert);
        // With no completer, typing "P" is not completed to a listed unit such as "PC". The user's
        // text stays as typed.
        lista->setCompleter(nullptr);
        lista->addItems(m_unidades());
        // A typed unit is limited to six characters. Picking from the list does not go through
        // this limit.
        lista->lineEdit()->setMaxLength(6);
        lista->setFont(opcao.font);
        return lista;
    }
    // Returns early once the user has typed. A later refresh of the cell then leaves the
    // half-typed text alone. Otherwise it shows the stored unit, all selected, so typing replaces
    // it.
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        auto* lista = static_cast<QComboBox*>(editor);
        if (lista->lineEdit()->isModified()) return;
        lista->setEditText(indice.data(Qt::EditRole).toString());
        lista->lineEdit()->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        // Trims and upper-cases the text, so " kg " is stored as "KG". The model is written only
        // when the result differs from the stored unit, so leaving the cell unchanged writes
        // nothing.
        const QString unidade = static_cast<QComboBox*>(editor)->currentText().trimmed().toUpper();
        if (unidade != indice.data(Qt::EditRole).toString()) modelo->setData(indice, unidade, Qt::EditRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcao,
                              const QModelIndex&) const override {
        // The editor covers exactly the cell's rectangle.
        editor->setGeometry(opcao.rect);
    }

private:
    std::function<QStringList()> m_unidades;
};

// A lookup cell whose list takes a typed text it does not have (operations, machines).
class DelegateLista : public QStyledItemDelegate {
public:
    // m_modelo supplies the column's lookup definition and the row's key values. The callable is
    // handed to each LookupBox as its handler for text that is not in its list.
    DelegateLista(wdg::DbGridModel* modelo, std::function<bool(const QString&)> naoCadastrado, QObject* pai)
        : QStyledItemDelegate(pai), m_modelo(modelo), m_naoCadastrado(std::move(naoCadastrado)) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex& indice) const override {
        // The column's lookup gives the list dataset, its key fields and the fields shown in the
        // box.
        const wdg::DbGridModel::LookupInfo info = m_modelo->lookupOf(indice.column());
        auto* lista = new wdg::LookupBox(pai);
        lista->setObjectName(QStringLiteral("grdEditor"));
        // The box does not write to the row itself. The choice reaches the model only through
        // setModelData, via pendingChoice.
        lista->setCommitsItself(false);
        lista->setListDataset(info.list);
        // Several list keys are passed as one string joined by ';'.
        lista->setKeyFields(info.listKeys.join(u';'));
        lista->setDisplayFields(info.display);
        lista->onNotInList = m_naoCadastrado;
        lista->setFont(opcao.font);
        return lista;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        auto* lista = static_cast<wdg::LookupBox*>(editor);
        // While the user types, the box keeps its text. Otherwise it is positioned from the row's
        // key values. These are taken, in the lookup's key order, from the dataset row shown at
        // the cell's row. A key field the dataset lacks is skipped, so the list can come out
        // shorter.
        if (lista->typing()) return;
        const ds::Dataset* d = m_modelo->dataset();
        const ds::Field* f = m_modelo->columnField(indice.column());
        QVariantList chaves;
        if (d && f)
            for (const QString& n : f->lookup.keyFields)
                if (const ds::Field* k = d->findField(n)) chaves << d->valueAt(indice.row(), *k);
        lista->setKeyValues(chaves);
        lista->lineEdit()->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        QVariantList chaves;
        QString mensagem;
        // When the box has no choice pending, the cell is left as it was.
        if (!static_cast<wdg::LookupBox*>(editor)->pendingChoice(chaves, mensagem)) return;
        // The whole list of key values is written through KeyRole, not the displayed text. The
        // model resolves the displayed column from these keys.
        modelo->setData(indice, chaves, wdg::DbGridModel::KeyRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcao,
                              const QModelIndex&) const override {
        editor->setGeometry(opcao.rect);
    }

private:
    wdg::DbGridModel* m_modelo;
    std::function<bool(const QString&)> m_naoCadastrado;
};

// Reads a column of the current row as a string. Used for the unit fields and the picture name.
QString texto(const ds::Dataset& d, const char* campo) {
    return d.fieldByName(QLatin1String(campo)).asString();
}

} // namespace

// Wires the detail grids: focus handlers, delete buttons, following of pages, unit and lookup
// editors, picture and lot reactions, and the buttons of the detail pages.
void TcadProdutos::ligarDetalhes() {
    using wdg::NavButton;
    TdtmDrevo& d = *dtmDrevo;
    TdtmZorvane& z = *dtmZorvane;
    // One entry per detail grid: the grid, its navigator and the dataset behind it. Eight grids in
    // all.
    const struct {
        wdg::DbGrid* grade;
        wdg::Navigator* navegador;
        ds::Dataset* dataset;
    } detalhes[] = {
        {grdComponentes, navComponentes, &d.tblProdutosComponentes},
        {grdFornecedores, navFornecedores, &d.tblProdutosFornecedores},
        {grdPrecos, navPrecos, &d.tblProdutosPrecos},
        {grdAplicacoes, navAplicacoes, &d.tblProdutosAplicacoes},
        {grdLotes, navLotes, &d.tblProdutosLotes},
        {grdEstoques, navEstoques, &d.tblProdutosEstoques},
        {grdProcessos, navProcessos, &z.tblProdutosProcessos},
        {grdComposicao, navComposicao, &z.tblProdutosComposicao},
    };
    for (const auto& x : detalhes) {
        // The dataset pointer is copied into the lambdas below. They run long after this loop has
        // ended.
        ds::Dataset* dataset = x.dataset;
        // A product still being inserted is saved first, so its rows get its id.
        AoEntrar(x.grade, [this] { EntrarDetalhe(); });
        // The composition grid gets its own leave handler. That handler also deletes its rows
        // without a component on the server.
        if (x.grade == grdComposicao)
            AoSair(x.grade, [this] { SairComposicao(); });
        else
            AoSair(x.grade, [this, dataset] { SairDetalhe(*dataset); });
        // The navigator's Delete runs ApagarDetalhe. It asks first and then always aborts the
        // navigator's own delete.
        x.navegador->setHandler(NavButton::Delete, [this, dataset] { ApagarDetalhe(*dataset); });
    }
    // Each detail shows on its page alone: a buyer going down the list reads only those in view.
    const std::pair<ds::DataSource*, QWidget*> paginas[] = {{dtsFotos, grpFoto},
                                                            {dtsEstoques, tbsEstoque},
                                                            {dtsFornecedores, tbsCompras},
                                                            {dtsLotes, tbsLotes},
                                                            {dtsComponentes, tbsComponentes},
                                                            {dtsPrecos, tbsVariavel},
                                                            {dtsAplicacoes, tbsAplicacoes},
                                                            {dtsFormatos, tbsFormatos},
                                                            {dtsComposicao, tbsComposicao},
                                                            {dtsProcessos, tbsProcesso}};
    for (const auto& [fonte, pagina] : paginas)
        wdg::followWhenShown(fonte, pagina);

    // Units: those of the product being edited for its composition, the chosen component's for
    // its components.
    grdComposicao->setItemDelegateForColumn(
        grdComposicao->gridModel()->columnOfField(QStringLiteral("TX_UNIDADE")),
        new DelegateUnidades(
            [this] {
                // The composition's units are the four units of the product being edited:
                // purchase, stock, packaging and manufacturing.
                const ds::Dataset& p = Produtos();
                return Unidades({texto(p, "TX_UNIDADE_COMPRA"), texto(p, "TX_UNIDADE_ESTOQUE"),
                                 texto(p, "TX_UNIDADE_EMBALAGEM"), texto(p, "TX_UNIDADE_FABRICACAO")});
            },
            grdComposicao));
    grdComponentes->setItemDelegateForColumn(
        grdComponentes->gridModel()->columnOfField(QStringLiteral("TX_UNIDADE")),
        new DelegateUnidades(
            [] {
                // With no component chosen on the current component row, the list is just "UN" and
                // "PC". Otherwise it is the component's stock and packaging units, looked up by
                // ID_PRODUTO in the product listing.
                ds::Query& c = dtmDrevo->tblProdutosComponentes;
                const QVariant componente = c.fieldByName(QStringLiteral("ID_COMPONENTE")).value();
                if (componente.isNull()) return QStringList{QStringLiteral("UN"), QStringLiteral("PC")};
                ds::Query& lista = dtmDrevo->tblListagemProdutos;
                const QString id = QStringLiteral("ID_PRODUTO");
                return Unidades(
                    {lista.lookup(id, componente, QStringLiteral("TX_UNIDADE_ESTOQUE")).toString(),
                     lista.lookup(id, componente, QStringLiteral("TX_UNIDADE_EMBALAGEM")).toString()});
            },
            grdComponentes));
    for (ds::DataSource* fonte : {dtsComposicao, dtsComponentes})
        wdg::connectGuarded(fonte, &ds::DataSource::fieldChanged, this, [this, fonte](ds::Field* f) {
            if (f && f->fieldName() == QLatin1String("ID_COMPONENTE")) UnidadeDoComponente(*fonte->dataset());
        });
    // The product list follows the column: by code under "Código", by description under the
    // description, so typing finds the first in that order.
    for (wdg::DbGrid* g : {grdComposicao, grdComponentes}) {
        // The column numbers are looked up once, at wiring time. A reordered grid model would need
        // new values here.
        const int codigo = g->gridModel()->columnOfField(QStringLiteral("CD_PRODUTO"));
        const int descricao = g->gridModel()->columnOfField(QStringLiteral("TX_PRODUTO"));
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [codigo, descricao](const QModelIndex& agora, const QModelIndex& antes) {
                    // Moving up or down within one column changes nothing. Only a change of column
                    // can re-sort the list.
                    if (agora.column() == antes.column()) return;
                    // The grid's description column is TX_PRODUTO, but the listing is ordered by
                    // its own TX_DESCRICAO. Any other column keeps the current order.
                    const char* ordem = agora.column() == codigo      ? "CD_PRODUTO"
                                        : agora.column() == descricao ? "TX_DESCRICAO"
                                                                      : nullptr;
                    if (ordem)
                        wdg::runGuarded(
                            [ordem] { dtmDrevo->tblListagemProdutos.setOrderBy(QLatin1String(ordem)); });
                });
    }

    // Operations and machines typed into the process join their lists.
    wdg::DbGridModel* processos = grdProcessos->gridModel();
    // Both process lookups share the grid model. A typed operation goes into tblOperacoes and a
    // typed machine into tblMaquinas, through acrescentar.
    grdProcessos->setItemDelegateForColumn(
        processos->columnOfField(QStringLiteral("TX_OPERACAO")),
        new DelegateLista(
            processos, [this](const QString& t) { return OperacaoNaoCadastrada(t); }, grdProcessos));
    grdProcessos->setItemDelegateForColumn(
        processos->columnOfField(QStringLiteral("TX_MAQUINA")),
        new DelegateLista(
            processos, [this](const QString& t) { return MaquinaNaoCadastrada(t); }, grdProcessos));

    // Every data change of the picture source, including moving to another product's row, reloads
    // the shown image.
    wdg::connectGuarded(dtsFotos, &ds::DataSource::dataChange, this, [this] { MostrarFoto(); });
    // The serial-numbers button is enabled only while the lots dataset is open and has a row.
    wdg::connectGuarded(dtsLotes, &ds::DataSource::dataChange, this, [this] {
        const ds::Dataset* lotes = dtsLotes->dataset();
        btnNumerosSerie->setEnabled(lotes && lotes->active() && !lotes->isEmpty());
    });
    // Starts disabled until the first data change of the lots source decides.
    btnNumerosSerie->setEnabled(false);
    // The labels button is enabled only when a labels window is set.
    btnEtiquetas->setEnabled(bool(JanelaEtiquetas));

    wdg::connectGuarded(btnInserirImagem, &QPushButton::clicked, this, &TcadProdutos::btnInserirImagemClick);
    wdg::connectGuarded(btnLimpar, &QPushButton::clicked, this, &TcadProdutos::btnLimparClick);
    wdg::connectGuarded(btnGaleria, &QPushButton::clicked, this, &TcadProdutos::btnGaleriaClick);
    wdg::connectGuarded(btnAtualizarEstoques, &QPushButton::clicked, this,
                        &TcadProdutos::btnAtualizarEstoquesClick);
    wdg::connectGuarded(btnEtiquetas, &QPushButton::clicked, this, &TcadProdutos::btnEtiquetasClick);
    wdg::connectGuarded(btnNumerosSerie, &QPushButton::clicked, this, &TcadProdutos::btnNumerosSerieClick);
    wdg::connectGuarded(btnAtualizarPrecoCusto, &QPushButton::clicked, this,
                        &TcadProdutos::btnAtualizarPrecoCustoClick);
    wdg::connectGuarded(btnImprimirComposicao, &QPushButton::clicked, this,
                        &TcadProdutos::btnImprimirComposicaoClick);
    wdg::connectGuarded(btnImprimirProcesso, &QPushButton::clicked, this,
                        &TcadProdutos::btnImprimirProcessoClick);
}

void TcadProdutos::EntrarDetalhe() {
    // Acts only while the product is being inserted. Posting gives it its id, and editing starts
    // again so the user's typing carries on.
    ds::Dataset& p = Produtos();
    if (p.state() != ds::DataSetState::Insert) return;
    p.post();
    p.edit();
}

// A new row nobody typed in is dropped, not saved blank.
void TcadProdutos::SairDetalhe(ds::Dataset& detalhe) {
    detalhe.checkBrowseMode();
}

void TcadProdutos::SairComposicao() {
    // Closes any edit of the composition before deleting. A blank new row is then already gone,
    // and a posted componentless row is caught by the delete.
    ds::Query& composicao = dtmZorvane->tblProdutosComposicao;
    composicao.checkBrowseMode();
    const QVariant produto = Produtos().fieldByName(QStringLiteral("ID_PRODUTO")).value();
    // A product without an id has no rows on the server, so nothing is deleted or refreshed.
    if (produto.isNull()) return;
    // Rows left without a component are dropped.
    ds::executeSql(
        dtmSistema->IBODatabase,
        QStringLiteral("DELETE FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPONENTE IS NULL AND ID_PRODUTO = "
                       ":ID_PRODUTO"),
        {{QStringLiteral("ID_PRODUTO"), produto}});
    // Reloads the composition, so the rows deleted on the server disappear from the grid.
    composicao.refresh();
}

void TcadProdutos::UnidadeDoComponente(ds::Dataset& detalhe) {
    // Outside editing, nothing is written.
    if (!detalhe.isEditing()) return;
    const QVariant componente = detalhe.fieldByName(QStringLiteral("ID_COMPONENTE")).value();
    // A cleared component clears the unit. Otherwise the unit becomes the component's stock unit,
    // replacing any unit typed before.
    const QVariant unidade =
        componente.isNull() ? QVariant()
                            : dtmDrevo->tblListagemProdutos.lookup(QStringLiteral("ID_PRODUTO"), componente,
                                                                   QStringLiteral("TX_UNIDADE_ESTOQUE"));
    detalhe.fieldByName(QStringLiteral("TX_UNIDADE")).setValue(unidade);
}

void TcadProdutos::ApagarDetalhe(ds::Dataset& detalhe) {
    // Nothing is deleted on a closed or empty dataset, or when the user declines the question.
    if (detalhe.active() && !detalhe.isEmpty() &&
        Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?")))
        detalhe.remove();
    // The row is deleted here, or not at all: the navigator's own delete never runs.
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// warehouses

void TcadProdutos::btnAtualizarEstoquesClick() {
    ds::Dataset& p = Produtos();
    // Returns when the product dataset is closed, or when it has no row and none is being
    // inserted.
    if (!p.active() || (p.isEmpty() && !p.isEditing())) return;
    // The balance moves the product dataset to the product, which saves what is being typed; the
    // editing goes on afterwards.
    const bool editando = p.isEditing();
    if (editando) p.post();
    // Read after the post, so a product just inserted already carries its id.
    const QVariant produto = p.fieldByName(QStringLiteral("ID_PRODUTO")).value();
    ds::Query& estoques = dtmDrevo->tblEstoques;
    ds::Query& linhas = dtmDrevo->tblProdutosEstoques;
    if (!estoques.active()) estoques.open();
    // A wait cursor is shown. The catch restores the normal cursor and rethrows, so editing is not
    // resumed when an error occurs.
    CursorEspera();
    try {
        // The server's time is taken once, so every warehouse's balance is measured at the same
        // instant.
        const QDateTime agora = dtmSistema->DataHoraServidor();
        estoques.first();
        while (!estoques.eof()) {
            const QVariant estoque = estoques.fieldByName(QStringLiteral("ID_ESTOQUE")).value();
            // Only warehouses without a row for the product are checked. A row is added only for a
            // non-zero balance: one with balance 5 gets a row, one with balance 0 does not.
            // Existing rows are never removed.
            if (!linhas.locate(QStringLiteral("ID_ESTOQUE"), estoque)) {
                const double saldo =
                    dtmDrevo->CalcularSaldoEstoque(produto.toInt(), estoque.toInt(), QString(), agora);
                if (saldo != 0) {
                    linhas.append();
                    linhas.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
                    linhas.fieldByName(QStringLiteral("ID_ESTOQUE")).setValue(estoque);
                    linhas.post();
                }
            }
            estoques.next();
        }
        // Reloads the warehouse rows, including those just posted.
        linhas.refresh();
    } catch (...) {
        CursorNormal();
        throw;
    }
    CursorNormal();
    if (editando) p.edit();
}

// ---------------------------------------------------------------------------------------------
// lots

void TcadProdutos::btnEtiquetasClick() {
    ds::Dataset& p = Produtos();
    // Same guard as the warehouses: an open product dataset with a row or an insert in progress.
    if (!p.active() || (p.isEmpty() && !p.isEditing())) return;
    const ds::Dataset& lotes = dtmDrevo->tblProdutosLotes;
    // The label count is the current lot's total manufactured. It is 0 with no lot row, and the
    // cast truncates it, so 12.7 gives 12 labels.
    const double fabricado = lotes.active() && !lotes.isEmpty()
                                 ? lotes.fieldByName(QStringLiteral("NR_TOTAL_FABRICADO")).asFloat()
                                 : 0.0;
    CursorEspera();
    try {
        // The print flag and the count are set on the product before the labels window opens.
        // Afterwards the flag goes back to "N" and the count is cleared. Editing is re-entered
        // first if the product has left edit mode by then.
        if (!p.isEditing()) p.edit();
        p.fieldByName(QStringLiteral("TP_IMPRIMIR")).setAsString(QStringLiteral("S"));
        p.fieldByName(QStringLiteral("NR_ETIQUETAS")).setAsInteger(static_cast<int>(fabricado));
        AbrirOutra(JanelaEtiquetas);
        if (!p.isEditing()) p.edit();
        p.fieldByName(QStringLiteral("TP_IMPRIMIR")).setAsString(QStringLiteral("N"));
        p.fieldByName(QStringLiteral("NR_ETIQUETAS")).clear();
    } catch (...) {
        CursorNormal();
        throw;
    }
    CursorNormal();
    // The product stays in editing until the user confirms or cancels.
    HabilitarEdicao(true);
}

void TcadProdutos::btnNumerosSerieClick() {
    const ds::Dataset& lotes = dtmDrevo->tblProdutosLotes;
    // Without a lot row there are no serial numbers to show.
    if (!lotes.active() || lotes.isEmpty()) return;
    TJanela::Nova<TcadProdutosSeries>(this)->exec();
}

// ---------------------------------------------------------------------------------------------
// pictures

void TcadProdutos::MostrarFoto() {
    const ds::Dataset* fotos = dtsFotos->dataset();
    // The name comes from the current picture row. It is empty when the dataset is closed, or
    // empty and not editing. A missing file or a failed load clears the image.
    const QString nome = fotos && fotos->active() && (!fotos->isEmpty() || fotos->isEditing())
                             ? texto(*fotos, "TX_IMAGEM")
                             : QString();
    const QString arquivo = ArquivoFoto(imgProduto->folder(), nome);
    if (arquivo.isEmpty() || !imgProduto->loadFile(arquivo)) imgProduto->clearImage();
}

void TcadProdutos::btnInserirImagemClick() {
    const QString arquivo = EscolherFoto(this, imgProduto->folder());
    // An empty path means the choice was cancelled.
    if (arquivo.isEmpty()) return;
    const QString nome = NomeFotoEscolhida(arquivo);
    // The name is rejected when NomeFotoValido refuses it or it is longer than 60 characters. A
    // name of 61 characters only gets the warning.
    if (!NomeFotoValido(nome) || nome.length() > 60) {
        Dialogs::warning(QStringLiteral("O nome do arquivo \"%1\" não pode ser usado como foto do produto: "
                                        "use um nome de até 60 caracteres, sem \"..\".")
                             .arg(nome));
        return;
    }
    // The chosen file is shown at once, before the row is saved.
    imgProduto->loadFile(arquivo);
    ds::Query& fotos = dtmDrevo->tblProdutosFotos;
    // The product keeps one picture row. With none, one is appended; otherwise the current row is
    // edited and its name replaced. A row already being edited is used as it stands.
    if (!fotos.isEditing()) {
        if (fotos.isEmpty())
            fotos.append();
        else
            fotos.edit();
    }
    fotos.fieldByName(QStringLiteral("TX_IMAGEM")).setAsString(nome);
    fotos.post();
    // Reloads from the folder by the saved name. If that file is not there, the image is cleared.
    MostrarFoto();
    // Only the name is kept: the picture shows once a file of that name is in the products folder.
    if (!QFileInfo(ArquivoFoto(imgProduto->folder(), nome)).isFile())
        Dialogs::information(
            QStringLiteral("A foto \"%1\" foi registrada, mas só será mostrada quando o arquivo "
                           "estiver na pasta de fotos dos produtos:\r%2")
                .arg(nome, imgProduto->folder()));
}

void TcadProdutos::btnLimparClick() {
    ds::Query& fotos = dtmDrevo->tblProdutosFotos;
    if (!fotos.active() || fotos.isEmpty()) return;
    // Declining aborts before the remove. An empty or closed picture dataset returns without
    // asking.
    if (!Dialogs::askDestructive(QStringLiteral("Deseja retirar essa foto da galeria?"))) ds::Abort();
    fotos.remove();
}

void TcadProdutos::btnGaleriaClick() {
    auto* galeria = TJanela::Nova<TcadProdutosGaleria>(this);
    // The gallery works on the same folder as the product's image. Once it closes, the image is
    // reloaded from the current picture row.
    galeria->DefinirPasta(imgProduto->folder());
    galeria->exec();
    MostrarFoto();
}
