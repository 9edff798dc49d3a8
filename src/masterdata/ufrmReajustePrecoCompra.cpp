#include "masterdata/ufrmReajustePrecoCompra.h"

#include "data/udtmDrevo.h"
#include "masterdata/CadastrosApoio.h"
#include "platform/dataset/Condition.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/ProgressDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Adds the percentage to the cost, multiplying before dividing: a cost of 200 at 10 gives 200 * 10
// / 100 + 200 = 220, and at -5 gives 190.
money::Currency CustoReajustado(money::Currency custo, money::Currency percentual) {
    return custo * percentual / 100 + custo;
}

namespace {

QGroupBox* grupoComLista(QWidget* pai, const QString& titulo, wdg::LookupBox*& lista, QCheckBox*& todos) {
    auto* grupo = new QGroupBox(titulo, pai);
    auto* linha = new QHBoxLayout(grupo);
    lista = new wdg::LookupBox(grupo);
    lista->setMinimumWidth(260);
    todos = new QCheckBox(QStringLiteral("Todos"), grupo);
    todos->setChecked(true);
    linha->addWidget(lista, 1);
    linha->addWidget(todos);
    return grupo;
}

} // namespace

TfrmReajustePrecoCompra::TfrmReajustePrecoCompra(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Reajuste do Preço de Compra"));
    resize(560, 460);

    grpFabricante = grupoComLista(this, QStringLiteral(" Fabricante "), edtFabricante, chkFabricanteTodos);
    grpFabricante->setObjectName(QStringLiteral("grpFabricante"));
    edtFabricante->setObjectName(QStringLiteral("edtFabricante"));
    chkFabricanteTodos->setObjectName(QStringLiteral("chkFabricanteTodos"));
    grpGrupo = grupoComLista(this, QStringLiteral(" Grupo "), edtGrupo, chkGrupoTodos);
    grpGrupo->setObjectName(QStringLiteral("grpGrupo"));
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    chkGrupoTodos->setObjectName(QStringLiteral("chkGrupoTodos"));

    grpPercentual = new QGroupBox(QStringLiteral(" Percentual "), this);
    grpPercentual->setObjectName(QStringLiteral("grpPercentual"));
    auto* percentual = new QHBoxLayout(grpPercentual);
    edtPercentual = new QLineEdit(grpPercentual);
    edtPercentual->setObjectName(QStringLiteral("edtPercentual"));
    edtPercentual->setMaximumWidth(120);
    percentual->addWidget(edtPercentual);
    percentual->addStretch(1);

    mmoResultado = new QPlainTextEdit(this);
    mmoResultado->setObjectName(QStringLiteral("mmoResultado"));
    mmoResultado->setReadOnly(true);
    mmoResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {btnConfirmar, btnFechar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);

    Layout->addWidget(grpFabricante);
    Layout->addWidget(grpGrupo);
    Layout->addWidget(grpPercentual);
    Layout->addWidget(mmoResultado, 1);
    Layout->addLayout(botoes);

    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this,
                        &TfrmReajustePrecoCompra::btnConfirmarClick);
    wdg::connectGuarded(btnFechar, &QPushButton::clicked, this, &TfrmReajustePrecoCompra::btnFecharClick);
    wdg::connectGuarded(chkFabricanteTodos, &QCheckBox::clicked, this,
                        &TfrmReajustePrecoCompra::chkFabricanteTodosClick);
    wdg::connectGuarded(chkGrupoTodos, &QCheckBox::clicked, this,
                        &TfrmReajustePrecoCompra::chkGrupoTodosClick);
    // Choosing in a list is choosing that one, not all.
    connect(edtFabricante, &wdg::LookupBox::keyChosen, this,
            [this](const QVariantList& chave) { chkFabricanteTodos->setChecked(chave.isEmpty()); });
    connect(edtGrupo, &wdg::LookupBox::keyChosen, this,
            [this](const QVariantList& chave) { chkGrupoTodos->setChecked(chave.isEmpty()); });
}

void TfrmReajustePrecoCompra::FormCreate() {
    TmstMaster::FormCreate();
    // The product window has them open; opened here when it has not.
    for (ds::Query* d : {&dtmDrevo->tblFabricantes, &dtmDrevo->tblGrupos, &dtmDrevo->tblProdutos})
        if (!d->active()) d->open();
    edtFabricante->setListDataset(&dtmDrevo->tblFabricantes);
    edtFabricante->setKeyFields(QStringLiteral("ID_FABRICANTE"));
    edtFabricante->setDisplayFields(QStringLiteral("TX_NOME"));
    edtGrupo->setListDataset(&dtmDrevo->tblGrupos);
    edtGrupo->setKeyFields(QStringLiteral("ID_GRUPO"));
    edtGrupo->setDisplayFields(QStringLiteral("TX_DESCRICAO"));
}

void TfrmReajustePrecoCompra::chkFabricanteTodosClick() {
    if (chkFabricanteTodos->isChecked()) edtFabricante->setKey(QVariant());
}

void TfrmReajustePrecoCompra::chkGrupoTodosClick() {
    if (chkGrupoTodos->isChecked()) edtGrupo->setKey(QVariant());
}

void TfrmReajustePrecoCompra::btnFecharClick() {
    close();
}

void TfrmReajustePrecoCompra::btnConfirmarClick() {
    const QString texto = edtPercentual->text().trimmed();
    // A blank percentage stops here; any other text goes to Currency::fromString as typed.
    if (texto.isEmpty()) {
        wdg::Dialogs::showMessage(QStringLiteral("Informe o Percentual para Reajuste"));
        return;
    }
    const money::Currency percentual = money::Currency::fromString(texto);

    // Only the group and manufacturer the user chose; an unchecked "Todos" with nothing chosen
    // would otherwise take whatever row the list happens to stand on.
    ds::Condition filtro;
    if (!chkGrupoTodos->isChecked()) {
        if (edtGrupo->key().isNull()) {
            wdg::Dialogs::showMessage(QStringLiteral("Escolha o Grupo ou marque Todos."));
            return;
        }
        filtro &= ds::Condition::eq(QStringLiteral("ID_GRUPO"), edtGrupo->key());
    }
    if (!chkFabricanteTodos->isChecked()) {
        if (edtFabricante->key().isNull()) {
            wdg::Dialogs::showMessage(QStringLiteral("Escolha o Fabricante ou marque Todos."));
            return;
        }
        filtro &= ds::Condition::eq(QStringLiteral("ID_FABRICANTE"), edtFabricante->key());
    }

    ds::Query& produtos = dtmDrevo->tblProdutos;
    if (produtos.isEditing()) {
        wdg::Dialogs::showMessage(
            QStringLiteral("Existem alterações pendentes no produto, clique em CONFIRMAR ou "
                           "CANCELAR antes do reajuste."));
        return;
    }
    // The filter in force before is saved and restored after the loop, whether or not the
    // transaction failed.
    const ds::Condition filtroAnterior = produtos.filter();
    const bool filtradoAntes = produtos.filtered();
    produtos.setFilter(filtro);
    produtos.setFiltered(true);

    ds::Field& custo = produtos.fieldByName(QStringLiteral("VL_CUSTO"));
    ds::Field& codigo = produtos.fieldByName(QStringLiteral("CD_PRODUTO"));
    ds::Field& descricao = produtos.fieldByName(QStringLiteral("TX_DESCRICAO"));
    // The grids showing the products follow once, at the end; the dialog tells how far it went.
    auto* progresso = new wdg::ProgressDialog(this);
    progresso->setObjectName(QStringLiteral("frmProgresso"));
    progresso->start();
    progresso->setMaximum(produtos.recordCount());
    QStringList linhas;
    // Moves the buffered product lines to the memo in one append and empties the buffer. With
    // nothing buffered it does nothing, so the final call after the loop costs nothing when the
    // count is a multiple of 500.
    const auto escrever = [&] {
        if (linhas.isEmpty()) return;
        mmoResultado->appendPlainText(linhas.join(QLatin1Char('\n')));
        linhas.clear();
    };
    // Controls stay detached during the loop. They are reattached even when the transaction
    // failed, because enableControls runs before the failure is looked at.
    produtos.disableControls();
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        int feitos = 0;
        for (produtos.first(); !produtos.eof(); produtos.next()) {
            // The product is listed before it is edited. On a failure, the last line the memo
            // receives is therefore the row that failed, followed by the undo notice.
            linhas << codigo.asString() + QStringLiteral(" - ") + descricao.asString();
            produtos.edit();
            custo.setAsCurrency(CustoReajustado(custo.asCurrency(), percentual));
            // Called after the new cost is set and before post, so it sees the adjusted cost of
            // the row in edit.
            dtmDrevo->CalcularPrecosVenda();
            produtos.post();
            // Every 500 products the memo and the progress bar catch up. For example, 1234
            // products give flushes at 500 and 1000, and the last 234 lines are written after the
            // loop.
            if (++feitos % 500 == 0) {
                escrever();
                progresso->setProgress(feitos);
            }
        }
    });
    escrever();
    produtos.enableControls();
    progresso->close();

    // An edit interrupted by the failure is cancelled before the filter is put back.
    if (falha && produtos.isEditing()) produtos.cancel();
    produtos.setFilter(filtroAnterior);
    produtos.setFiltered(filtradoAntes);
    if (falha) {
        // The costs posted before the failure went back with the transaction.
        produtos.refresh();
        mmoResultado->appendPlainText(QString());
        mmoResultado->appendPlainText(QStringLiteral("Reajuste desfeito: nenhum custo foi alterado."));
        QString aviso = QStringLiteral("O reajuste foi desfeito: nenhum custo foi alterado.");
        if (!falha->isEmpty()) aviso += QStringLiteral("\r") + *falha;
        wdg::Dialogs::warning(aviso);
        return;
    }
    mmoResultado->appendPlainText(QString());
    mmoResultado->appendPlainText(QStringLiteral("Fim do Reajuste"));
}
