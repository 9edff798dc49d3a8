// The items of the document windows: the grid with its entry line, leaving the grid (pending
// row, rows without product, merge), the product list and the defaults a chosen product gives,
// the unit list, the quantity rule and the product list by class and group.

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "workflow/documento/umovDocumento.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kQuantidadeMinima = QStringLiteral("A quantidade deve ser maior ou igual a 1");
const QString kQuantidadeRecusada =
    QStringLiteral("O produto não pode ser gravado com a quantidade zero ou negativa. Informe a quantidade.");

} // namespace

// Builds the items tab on tshProdutos: the grid and the entry line inside pnlItens, and the
// navigator with the footer row below. The grid, both lookups, the unit, the quantity and the
// navigator are all bound to dtsProdutos, so they follow the same current item row.
void TmovDocumento::montarItens() {
    pnlItens = new QWidget(tshProdutos);
    pnlItens->setObjectName(QStringLiteral("pnlItens"));
    auto* itens = new QVBoxLayout(pnlItens);
    itens->setContentsMargins(0, 0, 0, 0);
    itens->setSpacing(4);

    grdProdutos = new wdg::DbGrid(pnlItens);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setRowSelect(true);
    grdProdutos->setDataSource(dtsProdutos);
    // A double click on a row moves the focus to the code lookup, but only while that lookup is
    // enabled.
    connect(grdProdutos, &wdg::DbGrid::rowDoubleClicked, this, [this] {
        if (edtProdutoCodigo->isEnabled()) edtProdutoCodigo->setFocus(Qt::OtherFocusReason);
    });
    itens->addWidget(grdProdutos, 1);

    pnlItem = new QWidget(pnlItens);
    pnlItem->setObjectName(QStringLiteral("pnlItem"));
    itens->addWidget(pnlItem);

    edtProdutoCodigo = new wdg::DbLookupCombo(pnlItem);
    edtProdutoCodigo->setObjectName(QStringLiteral("edtProdutoCodigo"));
    // Both lookups pick the same product. The code lookup lists code then description and writes
    // CD_PRODUTO, while the description lookup lists description then code and writes TX_PRODUTO.
    edtProdutoCodigo->setDisplayFields(QStringLiteral("CD_PRODUTO;TX_DESCRICAO"));
    edtProdutoCodigo->setDataSource(dtsProdutos);
    edtProdutoCodigo->setDataField(QStringLiteral("CD_PRODUTO"));
    edtProdutoCodigo->setMinimumContentsLength(10);
    edtProdutoDescricao = new wdg::DbLookupCombo(pnlItem);
    edtProdutoDescricao->setObjectName(QStringLiteral("edtProdutoDescricao"));
    edtProdutoDescricao->setDisplayFields(QStringLiteral("TX_DESCRICAO;CD_PRODUTO"));
    edtProdutoDescricao->setDataSource(dtsProdutos);
    edtProdutoDescricao->setDataField(QStringLiteral("TX_PRODUTO"));
    edtProdutoDescricao->setMinimumContentsLength(30);
    edtUnidade = new wdg::DbComboBox(pnlItem);
    edtUnidade->setObjectName(QStringLiteral("edtUnidade"));
    edtUnidade->setEditable(true);
    edtUnidade->setDataSource(dtsProdutos);
    edtUnidade->setDataField(QStringLiteral("TX_UNIDADE"));
    edtUnidade->setMinimumContentsLength(5);
    edtQuantidade = new wdg::DbNumberEdit(pnlItem);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setDisplayFormat(QStringLiteral("#,##0.###"));
    edtQuantidade->setDecimals(-1);
    edtQuantidade->setDataSource(dtsProdutos);
    edtQuantidade->setDataField(QStringLiteral("NR_QUANTIDADE"));
    edtQuantidade->setMaximumWidth(110);

    navProdutos = new wdg::Navigator(tshProdutos);
    navProdutos->setObjectName(QStringLiteral("navProdutos"));
    // Only Insert, Delete, Post and Cancel are shown. Moving between rows is left to the grid.
    navProdutos->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    navProdutos->setCaption(wdg::NavButton::Insert, QStringLiteral("Inserir"));
    navProdutos->setInsertAppends(true);
    // Names of their own: the window's main navigator has buttons of the same captions.
    for (const wdg::NavButton b : {wdg::NavButton::First, wdg::NavButton::Prior, wdg::NavButton::Next,
                                   wdg::NavButton::Last, wdg::NavButton::Edit, wdg::NavButton::Refresh,
                                   wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel})
        navProdutos->button(b)->setObjectName(QStringLiteral("btnProd") +
                                              wdg::Navigator::objectNameOf(b).mid(3));
    // Insert is named apart from the loop, with the name of its own caption "Inserir".
    navProdutos->button(wdg::NavButton::Insert)->setObjectName(QStringLiteral("btnProdInserir"));
    navProdutos->setDataSource(dtsProdutos);
    // btnProdApagarClick asks first and raises ds::Abort when the answer is no.
    navProdutos->setHandler(wdg::NavButton::Delete, [this] { btnProdApagarClick(); });
    // After an Insert the typing starts at the product code, if that field is enabled.
    connect(navProdutos, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        if (b == wdg::NavButton::Insert && edtProdutoCodigo->isEnabled())
            edtProdutoCodigo->setFocus(Qt::OtherFocusReason);
    });

    // The footer puts the navigator on the left and, after a stretch, LayoutRodapeItens, where
    // CriarFiltroClasseGrupo and descendants add their controls.
    auto* pagina = new QVBoxLayout(tshProdutos);
    pagina->setContentsMargins(3, 3, 3, 3);
    pagina->addWidget(pnlItens, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navProdutos);
    rodape->addStretch(1);
    LayoutRodapeItens = new QHBoxLayout;
    LayoutRodapeItens->setSpacing(6);
    rodape->addLayout(LayoutRodapeItens);
    pagina->addLayout(rodape);

    // The default entry line is one row of four captioned fields. A descendant may call
    // MontarLinhaItem again with rows of its own.
    MontarLinhaItem({{{QStringLiteral("Cód.Prod."), edtProdutoCodigo},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade}}});

    // Leaving the quantity for the header runs the quantity rule first: it may keep the focus,
    // and then the grid is not left.
    Vigiar(
        edtProdutoCodigo, [this] { edtProdutoCodigoEnter(); }, [this] { edtProdutoDescricaoExit(); });
    // Both lookups share the same exit handler, so the product defaults apply whichever lookup
    // chose the product.
    Vigiar(
        edtProdutoDescricao, [this] { edtProdutoDescricaoEnter(); }, [this] { edtProdutoDescricaoExit(); });
    // The unit only needs its entry, which rebuilds the list of units to choose from.
    Vigiar(edtUnidade, [this] { edtUnidadeEnter(); }, {});
    Vigiar(
        edtQuantidade, [this] { edtQuantidadeEnter(); }, [this] { edtQuantidadeExit(); });
    // pnlItens holds both the grid and the entry line, so its exit fires only when the focus
    // leaves both. That exit is SairDosItens.
    Vigiar(pnlItens, {}, [this] { grdProdutosExit(); });
}

// Each inner vector is one row of fields, each shown with its caption above it. esticar is the
// field's stretch factor in its row. Deleting the old layout leaves the controls alive as children
// of pnlItem, so they can be placed again. Every QLabel that is a direct child of pnlItem is
// deleted, including any a descendant put there.
void TmovDocumento::MontarLinhaItem(const std::vector<std::vector<CampoItem>>& linhas) {
    // A descendant lays the line out again: the captions of the previous one go with it.
    delete pnlItem->layout();
    for (QLabel* rotulo : pnlItem->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete rotulo;
    auto* coluna = new QVBoxLayout(pnlItem);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(4);
    // The tab order runs across rows too: the last field of one row is followed by the first field
    // of the next.
    QWidget* anterior = nullptr;
    for (const auto& campos : linhas) {
        auto* linha = new QHBoxLayout;
        linha->setSpacing(6);
        for (const CampoItem& c : campos) {
            auto* bloco = new QVBoxLayout;
            bloco->setSpacing(1);
            auto* rotulo = new QLabel(c.rotulo, pnlItem);
            rotulo->setBuddy(c.controle);
            bloco->addWidget(rotulo);
            bloco->addWidget(c.controle);
            linha->addLayout(bloco, c.esticar);
            if (anterior) setTabOrder(anterior, c.controle);
            anterior = c.controle;
        }
        coluna->addLayout(linha);
    }
}

// ---------------------------------------------------------------------------------------------
// items

bool TmovDocumento::ItemEmEdicao() const {
    // Also false when the document has no items dataset.
    return m_doc.Itens && m_doc.Itens->isEditing();
}

// Returns true when no row is pending. checkBrowseMode posts the row. A ds::AbortException, such
// as the one from the quantity check, gives false, while other exceptions reach the caller. The
// final test catches a post that returned but left the row in edit.
bool TmovDocumento::GravarItemPendente() {
    if (!ItemEmEdicao()) return true;
    try {
        m_doc.Itens->checkBrowseMode();
    } catch (const ds::AbortException&) {
        return false;
    }
    return !ItemEmEdicao();
}

// Runs before an item is posted. Rows without a product, or a dataset without a quantity column,
// pass unchecked. A quantity of 0 or -2 is warned about, the focus goes to the quantity when it
// can take it, and ds::Abort stops the post.
void TmovDocumento::conferirQuantidadeAoGravar(ds::Dataset& itens) {
    const ds::Field* quantidade = itens.findField(QStringLiteral("NR_QUANTIDADE"));
    if (!quantidade || itens.fieldByName(QStringLiteral("ID_PRODUTO")).isNull()) return;
    if (quantidade->asFloat() > 0) return;
    wdg::Dialogs::warning(kQuantidadeRecusada);
    if (edtQuantidade->isVisible() && edtQuantidade->isEnabled())
        edtQuantidade->setFocus(Qt::OtherFocusReason);
    ds::Abort();
}

void TmovDocumento::grdProdutosExit() {
    SairDosItens();
}

// Does nothing when the items or the header are closed, or when the header list is empty. A
// refused pending row also stops it here, before anything is written.
void TmovDocumento::SairDosItens() {
    ds::Query& itens = *m_doc.Itens;
    ds::Query& cabecalho = *m_doc.Cabecalho;
    if (!itens.active() || !cabecalho.active() || cabecalho.isEmpty()) return;
    if (!GravarItemPendente()) return; // refused: the row stays in edit, the focus on it
    // A header with no key yet has no rows to clean up by that key.
    const QVariant id = cabecalho.fieldByName(m_doc.Chave).value();
    if (id.isNull()) return;
    // Dropping, folding and working out again are one step: a sum saved without the deletion of
    // the row it took in would count that row twice at the next merge.
    std::exception_ptr falha;
    {
        // The guard's scope closes before the recovery below. Without the commit, the rows are
        // read again outside the failed transaction.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            ds::executeSql(dtmSistema->IBODatabase,
                           QStringLiteral("DELETE FROM %1 WHERE ID_PRODUTO IS NULL AND %2 = :ID")
                               .arg(m_doc.TabelaItens, m_doc.Chave),
                           {{QStringLiteral("ID"), id}});
            // The list is read again inside the transaction, so the deleted rows are gone and the
            // merge works on what the database now holds.
            itens.refresh();
            if (m_doc.Mesclar != TDocumento::Mesclagem::Nenhuma) mesclarItens();
            RecalcularItens();
            dtmSistema->IBODatabase.commit(transacao);
            return;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
    }
    // Rolled back: the list shows the rows as the database kept them.
    try {
        // Errors while restoring the list are swallowed, so that the caller gets the original
        // failure, which is rethrown afterwards.
        if (itens.isEditing()) itens.cancel();
        itens.refresh();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
    }
    std::rethrow_exception(falha);
}

// Repeats passes over the list. Each pass finds the first repeated key, adds that row's quantity
// to the first row with the same key, posts, deletes the repeated row and starts over. Example: A
// 2, B 1, A 3 becomes A 5, B 1 after one merge, and the second pass finds nothing more.
void TmovDocumento::mesclarItens() {
    ds::Query& itens = *m_doc.Itens;
    const bool porObservacao = m_doc.Mesclar == TDocumento::Mesclagem::ProdutoObservacao;
    const QString produto = QStringLiteral("ID_PRODUTO"), quantidade = QStringLiteral("NR_QUANTIDADE"),
                  observacao = QStringLiteral("TX_OBSERVACAO");
    // Pauses the controls so the grid does not follow every jump. The destructor turns them back
    // on even when a post throws.
    TPausaControles pausa(itens);
    // Every later row of a product (and observation) is folded into its first row, wherever it
    // stands in the list.
    bool mesclou = true;
    while (mesclou) {
        mesclou = false;
        QHash<QString, int> primeiras;
        for (itens.first(); !itens.eof(); itens.next()) {
            const QVariant p = itens.fieldByName(produto).value();
            if (p.isNull()) continue;
            QString chave = p.toString();
            // With ProdutoObservacao, the key joins the product and the observation with a 0x1f
            // separator, so the same product with different observations stays on separate rows.
            if (porObservacao) chave += QChar(0x1f) + itens.fieldByName(observacao).asString();
            const auto primeira = primeiras.constFind(chave);
            if (primeira == primeiras.constEnd()) {
                primeiras.insert(chave, itens.recNo());
                continue;
            }
            // The quantity is read before moving away from the repeated row.
            const double somar = itens.fieldByName(quantidade).asFloat();
            const int dobrada = itens.recNo();
            itens.setRecNo(primeira.value());
            itens.edit();
            itens.fieldByName(quantidade).setAsFloat(itens.fieldByName(quantidade).asFloat() + somar);
            // A refused post leaves no row in edit. The exception goes on to SairDosItens, which
            // rolls back.
            try {
                itens.post();
            } catch (...) {
                itens.cancel();
                throw;
            }
            // The first row always comes before the repeated one, so editing it leaves the
            // repeated row's number unchanged.
            itens.setRecNo(dobrada);
            itens.remove();
            mesclou = true;
            // Deleting a row shifts the numbers after it, which makes the map stale, so the scan
            // starts again.
            break;
        }
    }
    itens.first();
}

// Returns null when given a null or invalid id.
QVariant TmovDocumento::CampoProduto(const QVariant& produtoId, const QString& campo) {
    if (produtoId.isNull() || !produtoId.isValid()) return {};
    if (dtmDrevo && dtmDrevo->tblProdutos.active()) {
        ds::Query& produtos = dtmDrevo->tblProdutos;
        const QString chave = QStringLiteral("ID_PRODUTO");
        // Looking up the key itself tells whether the list holds the product. A product whose
        // column is empty would otherwise look like one that is not in the list.
        if (!produtos.lookup(chave, produtoId, chave).isNull())
            return produtos.lookup(chave, produtoId, campo);
    }
    // The shared qryConsulta is closed again before returning.
    ds::Query& consulta = dtmSistema->qryConsulta;
    consulta.setSQL(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = :ID").arg(campo));
    consulta.clearParams();
    consulta.setParam(QStringLiteral("ID"), produtoId);
    consulta.open();
    QVariant valor;
    if (!consulta.isEmpty()) valor = consulta.fieldByName(campo).value();
    consulta.close();
    return valor;
}

void TmovDocumento::OrdenarProdutos(const QString& ordem) {
    if (!dtmDrevo) return;
    ds::Query& produtos = dtmDrevo->tblProdutos;
    // Example: a statement ending "order by cd_produto" already matches "CD_PRODUTO", since case
    // is ignored, so the list is not changed.
    if (produtos.sql().trimmed().endsWith(QStringLiteral("ORDER BY ") + ordem, Qt::CaseInsensitive)) return;
    produtos.setOrderBy(ordem);
    Abrir(produtos);
}

void TmovDocumento::LembrarProduto() {
    const ds::Query& itens = *m_doc.Itens;
    // Null when there is no current row: the list is closed, or it is empty and not inserting.
    m_produtoAoEntrar = itens.active() && (itens.isEditing() || !itens.isEmpty())
                            ? itens.fieldByName(QStringLiteral("ID_PRODUTO")).value()
                            : QVariant();
}

void TmovDocumento::edtProdutoCodigoEnter() {
    OrdenarProdutos(QStringLiteral("CD_PRODUTO"));
    LembrarProduto();
}

void TmovDocumento::edtProdutoDescricaoEnter() {
    OrdenarProdutos(QStringLiteral("TX_DESCRICAO"));
    LembrarProduto();
}

// With PadroesSoEmEdicao, the defaults apply only to a row in edit: always on insert, and on a
// saved row only when its product changed. Otherwise a changed product on any current row puts
// that row into edit first.
void TmovDocumento::edtProdutoDescricaoExit() {
    ds::Query& itens = *m_doc.Itens;
    if (!itens.active()) return;
    if (m_doc.PadroesSoEmEdicao) {
        if (!itens.isEditing()) return;
        // Only passing through the lookup of a saved row keeps what the row holds (its unit).
        if (itens.state() != ds::DataSetState::Insert &&
            itens.fieldByName(QStringLiteral("ID_PRODUTO")).value() == m_produtoAoEntrar)
            return;
    } else {
        if (itens.isEmpty() && !itens.isEditing()) return;
        const QVariant produto = itens.fieldByName(QStringLiteral("ID_PRODUTO")).value();
        if (produto == m_produtoAoEntrar) return;
        if (!itens.isEditing()) itens.edit();
    }
    PadroesProduto();
}

// The unit is always overwritten: the purchase unit, or the stock unit when the purchase unit is
// empty. The quantity becomes 1 only when it is 0, so a 5 stays 5.
void TmovDocumento::PadroesProduto() {
    ds::Query& itens = *m_doc.Itens;
    const QVariant produto = itens.fieldByName(QStringLiteral("ID_PRODUTO")).value();
    if (produto.isNull()) return;
    QString unidade = CampoProduto(produto, QStringLiteral("TX_UNIDADE_COMPRA")).toString();
    if (unidade.isEmpty()) unidade = CampoProduto(produto, QStringLiteral("TX_UNIDADE_ESTOQUE")).toString();
    itens.fieldByName(QStringLiteral("TX_UNIDADE")).setAsString(unidade);
    if (ds::Field* quantidade = itens.findField(QStringLiteral("NR_QUANTIDADE")))
        if (quantidade->asFloat() == 0) quantidade->setAsFloat(1);
}

// The choices are rebuilt on every entry: the purchase unit and then the stock unit, skipping
// empty ones. A row without a product gets no choices, since CampoProduto returns null.
void TmovDocumento::edtUnidadeEnter() {
    edtUnidade->clearChoices();
    if (!m_doc.Itens->active() || (m_doc.Itens->isEmpty() && !ItemEmEdicao())) return;
    const QVariant produto = m_doc.Itens->fieldByName(QStringLiteral("ID_PRODUTO")).value();
    for (const char* campo : {"TX_UNIDADE_COMPRA", "TX_UNIDADE_ESTOQUE"}) {
        const QString unidade = CampoProduto(produto, QLatin1String(campo)).toString();
        if (!unidade.isEmpty()) edtUnidade->addChoice(unidade);
    }
}

// Left empty for descendants to override.
void TmovDocumento::edtQuantidadeEnter() {}

// Clears status panel 1, then applies the quantity rule. Unlike the post check, this only warns
// and takes the focus back to the quantity.
void TmovDocumento::edtQuantidadeExit() {
    stbStatus->setPanelText(1, QString());
    ds::Query& itens = *m_doc.Itens;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    // Rows without a product are checked only when the document sets QuantidadeSemProduto.
    if (!m_doc.QuantidadeSemProduto && itens.fieldByName(QStringLiteral("ID_PRODUTO")).isNull()) return;
    if (itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat() > 0) return;
    wdg::Dialogs::warning(kQuantidadeMinima);
    edtQuantidade->setFocus(Qt::OtherFocusReason);
}

void TmovDocumento::btnProdApagarClick() {
    if (!wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?"))) ds::Abort();
}

// The line count goes into panel 2. It is 0 when there is no dataset or it is closed.
void TmovDocumento::dtsProdutosDataChange(ds::Field*) {
    const ds::Dataset* itens = dtsProdutos->dataset();
    const int linhas = itens && itens->active() ? itens->recordCount() : 0;
    stbStatus->setPanelText(2, QStringLiteral("Linhas: %1").arg(linhas));
}

// ---------------------------------------------------------------------------------------------
// the product list by class and group

void TmovDocumento::CriarFiltroClasseGrupo() {
    // A second call adds nothing, since Button1 already exists.
    if (Button1) return;
    const auto rotulo = [this](const QString& texto, QWidget* campo) {
        auto* r = new QLabel(texto, tshProdutos);
        r->setBuddy(campo);
        return r;
    };
    // dtmDrevo must already exist here, since its class and group lists are used directly.
    edtClasse = CaixaProcura(tshProdutos, "edtClasse", &dtmDrevo->tblClasses, "ID_CLASSE", "TX_DESCRICAO");
    // Their lists show whole names; the boxes stay narrow so the line fits a small screen.
    edtClasse->setMinimumContentsLength(10);
    edtGrupo = CaixaProcura(tshProdutos, "edtGrupo", &dtmDrevo->tblClassesGrupos, "ID_GRUPO", "TX_DESCRICAO");
    edtGrupo->setMinimumContentsLength(10);
    // Another class has other groups.
    connect(edtClasse, &wdg::LookupBox::keyChosen, edtGrupo, [this] { edtGrupo->setKey(QVariant()); });
    Button1 = new QPushButton(QStringLiteral("Filtrar"), tshProdutos);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Todos"), tshProdutos);
    Button2->setObjectName(QStringLiteral("Button2"));
    LayoutRodapeItens->addWidget(rotulo(QStringLiteral("Classe"), edtClasse));
    LayoutRodapeItens->addWidget(edtClasse);
    LayoutRodapeItens->addWidget(rotulo(QStringLiteral("Grupo"), edtGrupo));
    LayoutRodapeItens->addWidget(edtGrupo);
    LayoutRodapeItens->addWidget(Button1);
    LayoutRodapeItens->addWidget(Button2);
    wdg::connectGuarded(Button1, &QPushButton::clicked, this, &TmovDocumento::Button1Click);
    wdg::connectGuarded(Button2, &QPushButton::clicked, this, &TmovDocumento::Button2Click);
}

// A key that stays behind a cleared box is ignored.
void TmovDocumento::Button1Click() {
    // A class or group counts when one is shown.
    const QVariant classe = edtClasse->currentText().isEmpty() ? QVariant() : edtClasse->key();
    const QVariant grupo = edtGrupo->currentText().isEmpty() ? QVariant() : edtGrupo->key();
    listarProdutos(classe, grupo);
}

void TmovDocumento::Button2Click() {
    listarProdutos({}, {});
}

// Replaces the statement with one for active products, adding the class and group conditions only
// when they are given, with their values as parameters. The ORDER BY found at the end of the old
// statement is applied again. For example, "... ORDER BY TX_DESCRICAO" keeps the list by
// description. When there is none, no order is set.
void TmovDocumento::listarProdutos(const QVariant& classe, const QVariant& grupo) {
    ds::Query& produtos = dtmDrevo->tblProdutos;
    // The order the product lookups chose stays.
    static const QRegularExpression ordem(QStringLiteral(R"(\bORDER\s+BY\s+([A-Za-z0-9_$.,\s]+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto achado = ordem.match(produtos.sql().trimmed());
    QString sql = QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A' ");
    if (!classe.isNull()) sql += QStringLiteral(" AND ID_CLASSE = :ID_CLASSE");
    if (!grupo.isNull()) sql += QStringLiteral(" AND ID_GRUPO = :ID_GRUPO");
    produtos.setSQL(sql);
    produtos.clearParams();
    if (!classe.isNull()) produtos.setParam(QStringLiteral("ID_CLASSE"), classe);
    if (!grupo.isNull()) produtos.setParam(QStringLiteral("ID_GRUPO"), grupo);
    if (achado.hasMatch()) produtos.setOrderBy(achado.captured(1).trimmed());
    produtos.open();
}
