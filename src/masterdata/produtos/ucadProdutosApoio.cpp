/*
 * Helper functions for the product window that create named Qt widgets, bind data-aware controls
 * to a data source and field, and place each label above its control in a grid layout. Each
 * factory sets the object name it is given and hands back the new widget, which is parented to
 * `pai`. `Abrir` and `Atual` guard dataset access so callers need not check whether the dataset is
 * open or empty. `AoEntrar` and `AoSair` listen to application-wide focus changes and run an
 * action through `wdg::runGuarded` when focus crosses the boundary of a control and its children.
 */
#include "masterdata/produtos/ucadProdutosApoio.h"

#include "platform/dataset/Dataset.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Guard.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace produtos {

QGroupBox* Grupo(QWidget* pai, const char* nome, const QString& titulo) {
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QLatin1String(nome));
    return g;
}

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Fixed at 28 pixels wide so the "..." button stays small beside the field it belongs to.
QPushButton* BotaoCadastro(QWidget* pai, const char* nome) {
    QPushButton* b = Botao(pai, nome, QStringLiteral("..."));
    b->setFixedWidth(28);
    b->setToolTip(QStringLiteral("Cadastrar"));
    return b;
}

// Moves each control into a new container with no margins and 2-pixel spacing. When
// `esticarPrimeiro` is set, only the first control gets stretch 1 and takes the spare width; an
// empty list gives an empty container.
QWidget* Linha(QWidget* pai, std::initializer_list<QWidget*> controles, bool esticarPrimeiro) {
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    bool primeiro = true;
    for (QWidget* c : controles) {
        c->setParent(w);
        l->addWidget(c, primeiro && esticarPrimeiro ? 1 : 0);
        primeiro = false;
    }
    return w;
}

// Opens the dataset only when it is inactive, so repeated calls leave an open dataset and its
// current record untouched.
void Abrir(ds::Dataset& dataset) {
    if (!dataset.active()) dataset.open();
}

// Returns a null QVariant when the dataset is closed or has no rows, so callers never read a field
// with no current record.
QVariant Atual(const ds::Dataset& dataset, const char* campo) {
    return dataset.active() && !dataset.isEmpty() ? dataset.fieldByName(QLatin1String(campo)).value()
                                                  : QVariant();
}

// A `tamanho` of zero or less leaves the length unlimited; `maiusculas` forces upper-case input.
wdg::DbEdit* Texto(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo, int tamanho,
                   bool maiusculas) {
    auto* e = wdg::bound<wdg::DbEdit>(pai, nome, fonte, campo);
    if (tamanho > 0) e->setLimit(tamanho);
    if (maiusculas) e->setCharCase(wdg::DbEdit::CharCase::Upper);
    return e;
}

// An empty `formato` keeps the control's own display format. The 90-pixel minimum width applies in
// every case.
wdg::DbNumberEdit* Numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          const QString& formato) {
    auto* e = wdg::bound<wdg::DbNumberEdit>(pai, nome, fonte, campo);
    if (!formato.isEmpty()) e->setDisplayFormat(formato);
    e->setMinimumWidth(90);
    return e;
}

wdg::DbCheckBox* Marca(QWidget* pai, const char* nome, const QString& texto, ds::DataSource* fonte,
                       const char* campo) {
    auto* c = new wdg::DbCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setDataSource(fonte);
    c->setDataField(QLatin1String(campo));
    return c;
}

wdg::DbLookupCombo* Lista(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          ds::Dataset* lista, const char* chave, const char* mostrado) {
    auto* c = new wdg::DbLookupCombo(pai);
    c->setObjectName(QLatin1String(nome));
    c->setListDataset(lista);
    c->setKeyFields(QLatin1String(chave));
    c->setDisplayFields(QLatin1String(mostrado));
    c->setDataSource(fonte);
    c->setDataField(QLatin1String(campo));
    return c;
}

wdg::DbGrid* Grade(QWidget* pai, const char* nome, ds::DataSource* fonte,
                   const std::vector<wdg::GridColumn>& colunas) {
    auto* g = new wdg::DbGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setDataSource(fonte);
    g->setColumns(colunas);
    return g;
}

// Prefixes each direct child button's name with the navigator's name and an underscore, e.g.
// "navLotes_" plus the button's name. This gives buttons from several navigators on one form
// distinct names. The Insert caption is set even when that button is hidden.
wdg::Navigator* Navegador(QWidget* pai, const char* nome, ds::DataSource* fonte,
                          const QList<wdg::NavButton>& botoes) {
    auto* n = new wdg::Navigator(pai);
    n->setObjectName(QLatin1String(nome));
    for (QPushButton* b : n->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        b->setObjectName(QLatin1String(nome) + u'_' + b->objectName());
    n->setVisibleButtons(botoes);
    n->setCaption(wdg::NavButton::Insert, QStringLiteral("Inserir"));
    n->setDataSource(fonte);
    return n;
}

// Puts the label at row `linha` and the control at `linha + 1`, both in `coluna` and spanning
// `colunas`. The label's parent is the control's parent, and the buddy link lets the label's
// mnemonic move focus to the control.
void Par(QGridLayout* grade, int linha, int coluna, const QString& rotulo, QWidget* controle, int colunas) {
    auto* r = new QLabel(rotulo, controle->parentWidget());
    r->setBuddy(controle);
    grade->addWidget(r, linha, coluna, 1, colunas);
    grade->addWidget(controle, linha + 1, coluna, 1, colunas);
}

namespace {

// True when `w` is the control itself or any widget inside it; a null `w` is false.
bool dentro(const QWidget* w, const QWidget* controle) {
    return w && (w == controle || controle->isAncestorOf(w));
}

// The control is the connection's context object, so the listener goes away when the control is
// destroyed. Transitions where either side is null, or either widget is in another window, are
// ignored. Entering fires only when focus moves from outside to inside, and leaving only the
// reverse, so moving between two children of the control fires nothing.
void aoMudarFoco(QWidget* controle, bool entrando, std::function<void()> acao) {
    QObject::connect(qApp, &QApplication::focusChanged, controle,
                     [controle, entrando, acao = std::move(acao)](QWidget* antes, QWidget* agora) {
                         if (!antes || !agora) return;
                         if (agora->window() != controle->window() || antes->window() != controle->window())
                             return;
                         const bool estava = dentro(antes, controle);
                         const bool esta = dentro(agora, controle);
                         if (entrando ? (!estava && esta) : (estava && !esta)) wdg::runGuarded(acao);
                     });
}

} // namespace

void AoEntrar(QWidget* controle, std::function<void()> acao) {
    aoMudarFoco(controle, true, std::move(acao));
}

void AoSair(QWidget* controle, std::function<void()> acao) {
    aoMudarFoco(controle, false, std::move(acao));
}

} // namespace produtos
