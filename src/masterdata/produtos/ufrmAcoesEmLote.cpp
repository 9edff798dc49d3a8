/*
 * Narrows the shared product dataset by text typed against either the code or the description,
 * then writes one chosen group or class id into every product the filter leaves. Typing, or
 * clicking a field option, reapplies the filter on tblProdutos itself. Other users of that dataset
 * therefore see the narrowing until FormClose turns it off. Executar walks the filtered rows from
 * the first, editing and posting each one in turn. FormCreate opens the product, group and class
 * tables so the grid and both lookups have rows.
 */
#include "masterdata/produtos/ufrmAcoesEmLote.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/Condition.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using wdg::Dialogs;

namespace {

// Builds a lookup that lists `dados`, keyed on `chave` and showing TX_DESCRICAO. The group and
// class tables are both read through it, so both need that column.
wdg::LookupBox* lista(QWidget* pai, const char* nome, ds::Dataset* dados, const char* chave) {
    auto* l = new wdg::LookupBox(pai);
    l->setObjectName(QLatin1String(nome));
    l->setListDataset(dados);
    l->setKeyFields(QLatin1String(chave));
    l->setDisplayFields(QStringLiteral("TX_DESCRICAO"));
    return l;
}

QPushButton* executar(QWidget* pai, const char* nome) {
    auto* b = new QPushButton(QStringLiteral("Executar"), pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

TfrmAcoesEmLote::TfrmAcoesEmLote(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Açoes Em Lote"));
    resize(640, 520);
    dtsProdutos = new ds::DataSource(dtmDrevo ? &dtmDrevo->tblProdutos : nullptr, this);
    dtsProdutos->setObjectName(QStringLiteral("dtsProdutos"));

    auto* topo = new QWidget(this);
    auto* t = new QHBoxLayout(topo);
    t->setContentsMargins(0, 0, 0, 0);
    edtFiltro = new QLineEdit(topo);
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    auto* rotulo = new QLabel(QStringLiteral("Filtro"), topo);
    rotulo->setBuddy(edtFiltro);
    rgpCampo = new QGroupBox(QStringLiteral(" Campo "), topo);
    rgpCampo->setObjectName(QStringLiteral("rgpCampo"));
    grpCampo = new QButtonGroup(rgpCampo);
    auto* c = new QGridLayout(rgpCampo);
    c->setContentsMargins(8, 2, 8, 4);
    auto* codigo = new QRadioButton(QStringLiteral("Código"), rgpCampo);
    codigo->setObjectName(QStringLiteral("rbCodigo"));
    auto* descricao = new QRadioButton(QStringLiteral("Descrição"), rgpCampo);
    descricao->setObjectName(QStringLiteral("rbDescricao"));
    grpCampo->addButton(codigo, 0);
    grpCampo->addButton(descricao, 1);
    // Description starts checked, so checkedId is 1 and the first filter goes against
    // TX_DESCRICAO.
    descricao->setChecked(true);
    c->addWidget(codigo, 0, 0);
    c->addWidget(descricao, 0, 1);
    t->addWidget(rotulo);
    t->addWidget(edtFiltro, 1);
    t->addWidget(rgpCampo);

    grdProdutos = new wdg::DbGrid(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(dtsProdutos);
    grdProdutos->setColumns(
        {wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 10),
         wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 50)});
    grdProdutos->setRowSelect(true);

    auto* acoes = new QWidget(this);
    auto* a = new QHBoxLayout(acoes);
    a->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QGroupBox(QStringLiteral(" Adicionar ao Grupo "), acoes);
    grupo->setObjectName(QStringLiteral("grpGrupo"));
    edtGrupo = lista(grupo, "edtGrupo", dtmDrevo ? &dtmDrevo->tblGrupos : nullptr, "ID_GRUPO");
    btnGrupo = executar(grupo, "btnGrupo");
    auto* g = new QHBoxLayout(grupo);
    g->addWidget(edtGrupo, 1);
    g->addWidget(btnGrupo);
    auto* classe = new QGroupBox(QStringLiteral(" Adicionar a Classe "), acoes);
    classe->setObjectName(QStringLiteral("grpClasse"));
    edtClasse = lista(classe, "edtClasse", dtmDrevo ? &dtmDrevo->tblClasses : nullptr, "ID_CLASSE");
    btnClasse = executar(classe, "btnClasse");
    auto* k = new QHBoxLayout(classe);
    k->addWidget(edtClasse, 1);
    k->addWidget(btnClasse);
    a->addWidget(grupo, 1);
    a->addWidget(classe, 1);

    InserirConteudo(topo);
    InserirConteudo(grdProdutos, 1);
    InserirConteudo(acoes);

    // Each keystroke and each click on a field option refilters at once; no separate search step
    // exists.
    connect(edtFiltro, &QLineEdit::textChanged, this,
            [this] { wdg::runGuarded([this] { edtFiltroChange(); }); });
    connect(grpCampo, &QButtonGroup::idClicked, this,
            [this] { wdg::runGuarded([this] { edtFiltroChange(); }); });
    wdg::connectGuarded(btnGrupo, &QPushButton::clicked, this, [this] { Executar(btnGrupo); });
    wdg::connectGuarded(btnClasse, &QPushButton::clicked, this, [this] { Executar(btnClasse); });
}

void TfrmAcoesEmLote::FormCreate() {
    TmstMaster::FormCreate();
    if (!dtmDrevo) return;
    for (ds::Query* q : {&dtmDrevo->tblProdutos, &dtmDrevo->tblGrupos, &dtmDrevo->tblClasses})
        if (!q->active()) q->open();
}

void TfrmAcoesEmLote::FormClose() {
    TmstMaster::FormClose();
    // The filter lives on the shared tblProdutos, so without this the products window would keep
    // showing only the rows last matched here.
    if (dtmDrevo) dtmDrevo->tblProdutos.setFiltered(false);
}

void TfrmAcoesEmLote::edtFiltroChange() {
    ds::Dataset* produtos = dtsProdutos->dataset();
    if (!produtos) return;
    const QString campo =
        grpCampo->checkedId() == 0 ? QStringLiteral("CD_PRODUTO") : QStringLiteral("TX_DESCRICAO");
    const QString texto = edtFiltro->text();
    // The typed text is matched as it stands, anywhere in the column.
    produtos->setFilter(ds::Condition::contains(campo, texto));
    // Empty text turns filtering off, so all products show and a following Executar touches every
    // product.
    produtos->setFiltered(!texto.isEmpty());
}

void TfrmAcoesEmLote::Executar(QPushButton* Sender) {
    ds::Dataset* produtos = dtsProdutos->dataset();
    if (!produtos || !produtos->active()) return;
    const bool grupo = Sender == btnGrupo;
    wdg::LookupBox* lista = grupo ? edtGrupo : edtClasse;
    QVariantList chave;
    QString mensagem;
    // When pendingChoice returns false, its message is shown and focus goes back to the lookup,
    // with no product changed.
    if (!lista->pendingChoice(chave, mensagem)) {
        Dialogs::warning(mensagem);
        lista->setFocus();
        return;
    }
    lista->setKeyValues(chave);
    // Running without a choice would wipe the column of every product shown.
    if (chave.isEmpty() || chave.front().isNull()) {
        Dialogs::warning(grupo ? QStringLiteral("Selecione o GRUPO.")
                               : QStringLiteral("Selecione a CLASSE."));
        lista->setFocus();
        return;
    }
    const QString coluna = grupo ? QStringLiteral("ID_GRUPO") : QStringLiteral("ID_CLASSE");
    // Rows are changed one at a time from the first visible row, each edited, given the id and
    // posted. If a row fails midway, the rows before it stay posted.
    produtos->first();
    while (!produtos->eof()) {
        produtos->edit();
        produtos->fieldByName(coluna).setValue(chave.front());
        // Lets paint and other non-input events run between rows so the window redraws during a
        // long run. User input stays queued, so the dataset is not moved or edited mid-loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        produtos->post();
        produtos->next();
    }
    Dialogs::information(QStringLiteral("Fim da execução"));
}
