#include "masterdata/produtos/ufrmReajustePrecoCompra.h"

#include "data/DatasetRules.h"
#include "data/udtmDrevo.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/Condition.h"
#include "platform/dataset/Errors.h"
#include "platform/firebird/Statement.h"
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
#include <algorithm>
#include <array>
#include <vector>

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

// What the readjustment reads of a product: its key, its line in the result, its cost and, for a
// product priced automatically, the margins its sale prices follow.
struct ProdutoReajustado {
    QVariant id;
    QString linha;
    double custo = 0;
    bool automatico = false;
    std::array<double, 6> margens{};
};

// The products the list's statement selects (its own parameters, not its filter), narrowed by
// `filtro`: "FROM (...) Q WHERE ...", its parameters and the list's order.
struct Selecao {
    QString deOnde;
    QString ordem;
    QVariantMap parametros;
};

Selecao selecao(ds::Query& lista, const ds::Condition& filtro) {
    Selecao s;
    for (const QString& nome : lista.paramNames())
        s.parametros.insert(nome, lista.param(nome));
    const QString condicao = filtro.toSql(s.parametros, QStringLiteral("QD_R"));
    // Sorted outside: sorting inside would sort every column of the list's rows.
    const auto [sql, ordem] = ds::splitOrderBy(lista.sql());
    s.deOnde = QStringLiteral("FROM (\n%1\n) Q").arg(sql);
    if (!condicao.isEmpty()) s.deOnde += QStringLiteral("\nWHERE ") + condicao;
    s.ordem = ordem;
    return s;
}

// The products the readjustment would change, for the question before it runs.
QList<qint64> idsDaSelecao(ds::Database& banco, const Selecao& sel) {
    return banco.run([&] {
        QList<qint64> ids;
        fb::Statement s(banco.connection());
        s.prepare(QStringLiteral("SELECT Q.ID_PRODUTO ") + sel.deOnde);
        for (const QString& nome : s.paramNames())
            s.setParam(nome, sel.parametros.value(nome));
        s.execute();
        while (s.fetch())
            ids.append(s.value(0).toLongLong());
        s.closeCursor();
        std::sort(ids.begin(), ids.end());
        return ids;
    });
}

std::vector<ProdutoReajustado> lerSelecao(ds::Database& banco, const Selecao& sel) {
    const QVariantMap& parametros = sel.parametros;
    QString sql =
        QStringLiteral("SELECT Q.ID_PRODUTO, Q.CD_PRODUTO, Q.TX_DESCRICAO, Q.VL_CUSTO, Q.TP_CALCULO, "
                       "Q.PR_MARGEM_A, Q.PR_MARGEM_B, Q.PR_MARGEM_C, Q.PR_MARGEM_D, Q.PR_MARGEM_E, "
                       "Q.PR_MARGEM_F\n") +
        sel.deOnde;
    if (!sel.ordem.isEmpty()) sql += QStringLiteral("\nORDER BY ") + sel.ordem;
    std::vector<ProdutoReajustado> lidos;
    banco.run([&] {
        fb::Statement s(banco.connection());
        s.prepare(sql);
        for (const QString& nome : s.paramNames())
            s.setParam(nome, parametros.value(nome));
        s.execute();
        while (s.fetch()) {
            ProdutoReajustado p;
            p.id = s.value(0);
            p.linha = s.value(1).toString() + QStringLiteral(" - ") + s.value(2).toString();
            p.custo = s.value(3).toDouble();
            p.automatico = s.value(4).toString() == QLatin1String("S");
            for (int i = 0; i < 6; ++i)
                p.margens[static_cast<size_t>(i)] = s.value(5 + i).toDouble();
            lidos.push_back(std::move(p));
        }
    });
    return lidos;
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

    // Run twice by mistake it would compound: the buyer sees what is about to change first. The
    // statement is taken now: a window the focus leaves while the question is open may give the
    // product list another, and the update acts on what was asked.
    ds::Database& banco = produtos.database();
    const Selecao sel = selecao(produtos, filtro);
    const QList<qint64> perguntados = idsDaSelecao(banco, sel);
    const int aReajustar = static_cast<int>(perguntados.size());
    if (!wdg::Dialogs::askDestructive(
            QStringLiteral("O custo de %1 produto(s) será reajustado em %2%. Confirma?")
                .arg(aReajustar)
                .arg(texto)))
        return;

    auto* progresso = new wdg::ProgressDialog(this);
    progresso->setObjectName(QStringLiteral("frmProgresso"));
    progresso->start();
    // The result is a summary and what failed, not a line per product: a line each made a large
    // readjustment spend its time in the text box.
    int feitos = 0;
    QString emCurso;
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        // Read within the transaction that writes them, so nothing changes in between; products
        // another workstation added or changed since the question are asked about again.
        const std::vector<ProdutoReajustado> lidos = lerSelecao(banco, sel);
        QList<qint64> ids;
        for (const ProdutoReajustado& p : lidos)
            ids.append(p.id.toLongLong());
        std::sort(ids.begin(), ids.end());
        if (ids != perguntados)
            throw ds::DatasetError(QStringLiteral("Os produtos selecionados mudaram desde a pergunta: "
                                                  "confirme o reajuste novamente."));
        progresso->setMaximum(static_cast<int>(lidos.size()));
        const rules::Carimbo carimbo = rules::carimbo();
        // One statement for every product: a null price leaves the one a product priced by hand has.
        fb::Statement s(banco.connection());
        static const char* const vendas[] = {"A", "B", "C", "D", "E", "F"};
        QString sql = QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = :CUSTO, ");
        for (const char* v : vendas)
            sql += QStringLiteral("VL_VENDA_%1 = COALESCE(:%1, VL_VENDA_%1), ").arg(QLatin1String(v));
        sql += QStringLiteral("ID_USUARIO = :USUARIO, DT_ATUALIZACAO = :MOMENTO WHERE ID_PRODUTO = :ID");
        banco.run([&] { s.prepare(sql); });
        const int pCusto = s.paramIndex(QStringLiteral("CUSTO"));
        const int pId = s.paramIndex(QStringLiteral("ID"));
        std::array<int, 6> pVendas{};
        for (size_t i = 0; i < pVendas.size(); ++i)
            pVendas[i] = s.paramIndex(QLatin1String(vendas[i]));
        s.setParam(QStringLiteral("USUARIO"), carimbo.usuario);
        s.setParam(QStringLiteral("MOMENTO"), carimbo.momento);
        for (const ProdutoReajustado& p : lidos) {
            emCurso = p.linha;
            const money::Currency custo = CustoReajustado(money::Currency(p.custo), percentual);
            s.setParam(pCusto, custo.toDouble());
            std::array<money::Currency, 6> precos{};
            if (p.automatico) precos = dtmDrevo->PrecosVenda(custo.toDouble(), p.margens);
            for (size_t i = 0; i < precos.size(); ++i)
                s.setParam(pVendas[i], p.automatico ? QVariant(precos[i].toDouble()) : QVariant());
            s.setParam(pId, p.id);
            banco.run([&] { s.execute(); });
            if (++feitos % 500 == 0) progresso->setProgress(feitos);
        }
        emCurso.clear();
    });
    progresso->close();

    // The product list shows what the database holds now (its own filter stays).
    if (produtos.active()) produtos.refresh();
    if (falha) {
        QStringList linhas;
        if (!emCurso.isEmpty()) linhas << QStringLiteral("Não reajustado: ") + emCurso;
        if (!falha->isEmpty()) linhas << *falha;
        linhas << QString() << QStringLiteral("Reajuste desfeito: nenhum custo foi alterado.");
        mmoResultado->appendPlainText(linhas.join(QLatin1Char('\n')));
        QString aviso = QStringLiteral("O reajuste foi desfeito: nenhum custo foi alterado.");
        if (!falha->isEmpty()) aviso += QStringLiteral("\r") + *falha;
        wdg::Dialogs::warning(aviso);
        return;
    }
    mmoResultado->appendPlainText(QStringLiteral("Produtos reajustados: %1\n\nFim do Reajuste").arg(feitos));
}
