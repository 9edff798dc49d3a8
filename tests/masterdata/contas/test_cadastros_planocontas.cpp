/*
 * Tests for the chart-of-accounts window and its editor, run against a test database and the
 * shared dataset `kalvorin->tblPlanoContas`. The fixture writes a configuration row with the group
 * roots and register roots, inserts accounts and registers by SQL, and reads results two ways:
 * `mostradas` gives what the shared dataset holds now, `salvas` and `coluna` give what the table
 * holds. Tests drive menu actions by object name through `clicarMenu`. They work the modal editor
 * inside `AoAbrirModal` callbacks, queue answers to questions in `mensagens` before the click that
 * asks them, and call `ImportarPlanoContas` directly for text files. Selections change the
 * dataset's statement and outlast the window.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/contas/ucadPlanoContas.h"
#include "masterdata/contas/ucadPlanoContasEditar.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/StatusBar.h"
#include "support/CommitRecusado.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

using cadastros_teste::AoAbrirModal;
using cadastros_teste::CadastrosTest;
using cadastros_teste::fixture;
using cadastros_teste::liberarPendentes;

namespace {

class PlanoContasTest : public CadastrosTest {
protected:
    // The roots of the chart: groups of one character, registers under their own roots.
    void configurar() {
        // One configuration row. Group roots: '1' Ativo, '2' Passivo, '3' Receitas, '4' Despesas.
        // Register roots: 1.1.01 for cash accounts, 1.1.02 for bank accounts, 1.1.03 for clients
        // and 2.1.01 for suppliers.
        executar(QStringLiteral(
            "INSERT INTO KLV_CONFIGURACAO (ID_CONFIGURACAO, CD_CONTA_ATIVO, CD_CONTA_PASSIVO, "
            "CD_CONTA_RECEITAS, "
            "CD_CONTA_DESPESAS, CD_CONTA_CONTASCAIXA, CD_CONTA_CONTASBANCARIAS, CD_CONTA_CLIENTES, "
            "CD_CONTA_FORNECEDORES) VALUES (1, '1', '2', '3', '4', '1.1.01', '1.1.02', '1.1.03', '2.1.01')"));
    }
    // Inserts an account with TP_ORIGEM always 'D'. An empty group or code is stored as NULL, not
    // as an empty string, so a test can tell an account with no group or no code apart.
    void conta(int id, const QString& classificacao, const QString& tipo, const QString& titulo,
               const QString& acesso = QStringLiteral("N"), const QString& situacao = QStringLiteral("A"),
               const QString& grupo = QString(), const QString& contabilizar = QStringLiteral("N"),
               const QString& codigo = QString()) {
        executar(QStringLiteral(
                     "INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TP_CONTA, TX_TITULO, "
                     "TP_ACESSO, TP_SITUACAO, TP_GRUPO, TP_CONTABILIZAR, CD_PLANOCONTA, TP_ORIGEM) "
                     "VALUES (:ID, :C, :T, :X, :A, :S, :G, :K, :P, 'D')"),
                 {{"ID", id},
                  {"C", classificacao},
                  {"T", tipo},
                  {"X", titulo},
                  {"A", acesso},
                  {"S", situacao},
                  {"G", grupo.isEmpty() ? QVariant() : QVariant(grupo)},
                  {"K", contabilizar},
                  {"P", codigo.isEmpty() ? QVariant() : QVariant(codigo)}});
    }
    void fornecedor(int id, const QString& nome, int conta) {
        executar(QStringLiteral(
                     "INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, ID_PLANOCONTA, TP_SITUACAO) "
                     "VALUES (:ID, :N, :C, 'A')"),
                 {{"ID", id}, {"N", nome}, {"C", conta}});
    }
    void cliente(int id, const QString& nome, int conta) {
        executar(QStringLiteral("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA, TP_SITUACAO) "
                                "VALUES (:ID, :N, :C, 'A')"),
                 {{"ID", id}, {"N", nome}, {"C", conta}});
    }
    // The classifications the chart window shows now, in order.
    QStringList mostradas() {
        QStringList c;
        const ds::Dataset& d = kalvorin->tblPlanoContas;
        for (int i = 0; i < d.recordCount(); ++i)
            c << d.valueAt(i, d.fieldByName(QStringLiteral("CD_CLASSIFICACAO"))).toString() + ' ' +
                     d.valueAt(i, d.fieldByName(QStringLiteral("TX_TITULO"))).toString();
        return c;
    }
    // The condition is pasted into the SQL text as is, so callers pass literal SQL. Rows come
    // ordered by classification and then title, whatever order the dataset holds.
    QStringList salvas(const QString& condicao = QStringLiteral("1 = 1")) {
        conn().autoCommit();
        fb::Statement s(conn());
        s.prepare(QStringLiteral("SELECT CD_CLASSIFICACAO, TX_TITULO FROM KLV_PLANOCONTAS WHERE %1 "
                                 "ORDER BY CD_CLASSIFICACAO, TX_TITULO")
                      .arg(condicao));
        s.execute();
        QStringList out;
        while (s.fetch())
            out << s.value(0).toString() + ' ' + s.value(1).toString();
        return out;
    }
    // Reads one column of one account by id straight from the table, bypassing the shared dataset.
    QVariant coluna(int id, const char* campo) {
        return valor(QStringLiteral("SELECT %1 FROM KLV_PLANOCONTAS WHERE ID_PLANOCONTA = %2")
                         .arg(QLatin1String(campo))
                         .arg(id));
    }
    void posicionar(const QString& classificacao) {
        ASSERT_TRUE(kalvorin->tblPlanoContas.locate(QStringLiteral("CD_CLASSIFICACAO"), classificacao));
    }
    // Items are found by object name, so a test can loop over a table of menu item names.
    static void clicarMenu(QWidget* janela, const char* item) {
        QAction* a = janela->findChild<QAction*>(QLatin1String(item));
        ASSERT_TRUE(a) << item;
        a->trigger();
    }
    // A chart of five accounts, the finance configuration and the chart dataset opened as a
    // document window would leave it.
    void planoBasico() {
        configurar();
        conta(1, "1", "S", "ATIVO", "N", "A", "A");
        conta(2, "1.1", "S", "ATIVO CIRCULANTE", "N", "A", "A");
        conta(3, "2", "S", "PASSIVO", "N", "A", "P");
        conta(4, "2.1", "S", "PASSIVO CIRCULANTE", "N", "A", "P");
        conta(5, "4.1.01", "A", "ALUGUEL", "N", "A", "D");
        kalvorin->tblPlanoContas.open();
    }
};

// ---------------------------------------------------------------------------------------------
// the window

TEST_F(PlanoContasTest, CreatingTheWindowMakesAnalyticAccountsFeedTheRegistersFromThenOn) {
    planoBasico();
    // The caller narrows the dataset to group P. The window must keep that statement, and its
    // status bar counts the two rows.
    kalvorin->tblPlanoContas.setSQL(QStringLiteral("SELECT * FROM KLV_PLANOCONTAS WHERE TP_GRUPO = 'P' "
                                                   "ORDER BY CD_CLASSIFICACAO"));
    kalvorin->tblPlanoContas.open();
    // TelaOrigem is empty before the window exists and "P" once it is created, and it keeps "P"
    // after the window is gone.
    EXPECT_EQ(kalvorin->TelaOrigem, "");
    QPointer<TcadPlanoContas> frm = abrir<TcadPlanoContas>();
    EXPECT_EQ(frm->windowTitle(), "Plano de Contas");
    EXPECT_EQ(kalvorin->TelaOrigem, "P");
    EXPECT_EQ(mostradas(), (QStringList{"2 PASSIVO", "2.1 PASSIVO CIRCULANTE"})) << "as the caller left it";
    EXPECT_TRUE(frm->mnuAtivos->isChecked());
    EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 2");
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("planocontas"));
    frm->close();
    // Deferred deletions are processed here, so the QPointer reads null once the closed window has
    // been freed.
    liberarPendentes();
    EXPECT_TRUE(frm.isNull()) << "freed on close";
    EXPECT_EQ(kalvorin->TelaOrigem, "P") << "stays after the window";
}

TEST_F(PlanoContasTest, SyntheticAccountsAreBoldInEveryColumn) {
    planoBasico();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    auto* negrito = qobject_cast<cadastros::TNegritoSinteticas*>(frm->grdLista->itemDelegate());
    ASSERT_TRUE(negrito);
    const QAbstractItemModel* modelo = frm->grdLista->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        // Expected boldness comes from TP_CONTA of the dataset record with the same index, so grid
        // row order and dataset order must agree.
        const bool sintetica =
            kalvorin->tblPlanoContas
                .valueAt(linha, kalvorin->tblPlanoContas.fieldByName(QStringLiteral("TP_CONTA")))
                .toString() == "S";
        for (int c = 0; c < modelo->columnCount(); ++c)
            EXPECT_EQ(negrito->negrito(modelo->index(linha, c)), sintetica) << linha << ' ' << c;
    }
    frm->close();
}

TEST_F(PlanoContasTest, SelectionsReplaceTheSharedStatementAndTodosOnlyClearsTheFilter) {
    configurar();
    // The last argument is the account code. PASSIVO has none, and 1.9 is the only inactive one
    // (situation "I"), in group A and with contabilizar "N".
    conta(1, "1", "S", "ATIVO", "N", "A", "A", "S", "10");
    conta(2, "1.9", "A", "ATIVO INATIVO", "N", "I", "A", "N", "19");
    conta(3, "2", "S", "PASSIVO", "N", "A", "P", "S");
    conta(4, "3", "S", "RECEITAS", "N", "A", "R", "N", "30");
    conta(5, "4", "S", "DESPESAS", "N", "A", "D", "S", "40");
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    const struct {
        const char* item;
        QStringList esperadas;
    } casos[] = {
        {"mnuAtivos", {"1 ATIVO", "2 PASSIVO", "3 RECEITAS", "4 DESPESAS"}},
        {"mnuInativos", {"1.9 ATIVO INATIVO"}},
        {"mnuContabeis", {"1 ATIVO", "2 PASSIVO", "4 DESPESAS"}},
        {"mnuNaoContabeis", {"1.9 ATIVO INATIVO", "3 RECEITAS"}},
        {"mnuSemCodigo", {"2 PASSIVO"}},
        {"mnuGrupoAtivo", {"1 ATIVO"}},
        {"mnuGrupoPassivo", {"2 PASSIVO"}},
        {"mnuGrupoReceitas", {"3 RECEITAS"}},
        {"mnuGrupoDespesas", {"4 DESPESAS"}},
    };
    // Each item replaces the dataset's statement. Examples: Ativos drops the inactive 1.9;
    // Contábeis keeps the three accounts with contabilizar "S"; Não Contábeis includes the
    // inactive 1.9; Sem Código leaves only PASSIVO. Each checks its own menu item.
    for (const auto& c : casos) {
        clicarMenu(frm, c.item);
        EXPECT_EQ(mostradas(), c.esperadas) << c.item;
        EXPECT_TRUE(frm->findChild<QAction*>(QLatin1String(c.item))->isChecked()) << c.item;
    }

    kalvorin->tblPlanoContas.setFilter(
        ds::Condition::eq(QStringLiteral("CD_CLASSIFICACAO"), QStringLiteral("9")));
    kalvorin->tblPlanoContas.setFiltered(true);
    clicarMenu(frm, "mnuTodos");
    // The statement of the last selection, group D, stays, so clearing the filter brings back only
    // DESPESAS, not every account.
    EXPECT_EQ(mostradas(), QStringList{"4 DESPESAS"}) << "the statement of the last selection stays";
    frm->close();
    EXPECT_TRUE(kalvorin->tblPlanoContas.sql().contains("TP_GRUPO = 'D'"))
        << "the selection outlasts the window";
}

TEST_F(PlanoContasTest, SearchesFindByCodeClassificationAndTitle) {
    configurar();
    conta(1, "1", "S", "ATIVO", "N", "A", "A", "N", "10");
    conta(2, "1.1", "S", "ATIVO CIRCULANTE", "N", "A", "A", "N", "11");
    conta(3, "2", "S", "PASSIVO", "N", "A", "P", "N", "20");
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    const struct {
        wdg::IncrementalSearch* busca;
        const char* texto;
        const char* achada;
    } casos[] = {{frm->edtProcurarCodigo, "2", "2"},
                 {frm->edtProcurarClassificacao, "1.1", "1.1"},
                 {frm->edtProcurarTitulo, "ativo c", "1.1"},
                 {frm->edtProcurarTitulo, "pas", "2"}};
    // Each case restarts from the first record with an empty box. Typing moves the dataset cursor
    // to the first match, and the title search ignores case: "ativo c" lands on 1.1 and "pas" on
    // 2.
    for (const auto& c : casos) {
        kalvorin->tblPlanoContas.first();
        c.busca->clear();
        QTest::keyClicks(c.busca, QLatin1String(c.texto));
        EXPECT_EQ(kalvorin->tblPlanoContas.fieldByName(QStringLiteral("CD_CLASSIFICACAO")).asString(),
                  c.achada)
            << c.texto;
    }
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// one account through the editor

TEST_F(PlanoContasTest, AdicionarStartsFromTheAccountUnderTheCursorAndConfirmarSavesIt) {
    planoBasico();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // With the cursor on 2.1, the new record starts from that account: classification "2.1",
    // origin D, type S, no code, and focus on the classification field.
    posicionar("2.1");
    AoAbrirModal editor([this](QDialog* d) {
        auto* e = qobject_cast<TcadPlanoContasEditar*>(d);
        ASSERT_TRUE(e);
        const ds::Dataset& contas = kalvorin->tblPlanoContas;
        EXPECT_EQ(contas.state(), ds::DataSetState::Insert);
        EXPECT_EQ(e->edtClassificacao->text(), "2.1");
        EXPECT_EQ(contas.fieldByName(QStringLiteral("TP_ORIGEM")).asString(), "D");
        EXPECT_TRUE(e->rgpTipo->botao(QStringLiteral("S"))->isChecked());
        EXPECT_EQ(contas.fieldByName(QStringLiteral("CD_PLANOCONTA")).asString(), "");
        EXPECT_EQ(e->focusWidget(), e->edtClassificacao);
        cadastros_teste::CadastrosTest::fotografar(e, QStringLiteral("planocontas_editor"));
        // End then ".05" appends to the copied classification, giving 2.1.05.
        QTest::keyClick(e->edtClassificacao, Qt::Key_End);
        QTest::keyClicks(e->edtClassificacao, QStringLiteral(".05"));
        QTest::keyClicks(e->edtTitulo, QStringLiteral("IMPOSTOS A PAGAR"));
        e->rgpTipo->botao(QStringLiteral("A"))->click();
        e->btnConfirmar->click();
        EXPECT_FALSE(e->isVisible());
    });
    clicar(frm, "btnNovo");
    EXPECT_EQ(editor.vistas, QStringList{"cadPlanoContasEditar"});
    EXPECT_FALSE(kalvorin->tblPlanoContas.isEditing());
    EXPECT_EQ(salvas("TX_TITULO = 'IMPOSTOS A PAGAR'"), QStringList{"2.1.05 IMPOSTOS A PAGAR"});
    // Type A, origin D, group P, situation A. P matches the Passivo root '2' of the configuration
    // that 2.1.05 starts with.
    EXPECT_EQ(valor("SELECT TP_CONTA || TP_ORIGEM || TP_GRUPO || TP_SITUACAO FROM KLV_PLANOCONTAS "
                    "WHERE TX_TITULO = 'IMPOSTOS A PAGAR'")
                  .toString(),
              "ADPA");
    frm->close();
}

TEST_F(PlanoContasTest, AdicionarOnAnEmptyChartStartsEmpty) {
    configurar();
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // With no account under the cursor there is nothing to copy from, so classification, type and
    // origin all start empty. Cancel leaves both the table and the dataset empty.
    AoAbrirModal editor([this](QDialog* d) {
        const ds::Dataset& contas = kalvorin->tblPlanoContas;
        for (const char* campo : {"CD_CLASSIFICACAO", "TP_CONTA", "TP_ORIGEM"})
            EXPECT_TRUE(contas.fieldByName(QLatin1String(campo)).asString().isEmpty()) << campo;
        qobject_cast<TcadPlanoContasEditar*>(d)->btnCancelar->click();
    });
    clicar(frm, "btnNovo");
    EXPECT_EQ(editor.vistas.size(), 1);
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 0);
    EXPECT_TRUE(kalvorin->tblPlanoContas.isEmpty());
    frm->close();
}

TEST_F(PlanoContasTest, ACalculatedAccountNeedsItsBaseAccountBeforeItIsSaved) {
    planoBasico();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    posicionar("4.1.01");
    AoAbrirModal editor([this](QDialog* d) {
        auto* e = qobject_cast<TcadPlanoContasEditar*>(d);
        // Apportionment "C" needs ID_CONTA_CALCULO. The first Confirmar shows the message and
        // keeps the editor open with the record still in edit, so the field can be set and
        // confirmed again.
        e->rgpApropriacao->botao(QStringLiteral("C"))->click();
        e->btnConfirmar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{"Selecione a Conta para Cálculo."});
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(kalvorin->tblPlanoContas.isEditing());
        // The base account is set on the field directly. Here it is account 5 itself, and that
        // value is what the table then holds.
        kalvorin->tblPlanoContas.fieldByName(QStringLiteral("ID_CONTA_CALCULO")).setValue(5);
        e->btnConfirmar->click();
        EXPECT_FALSE(e->isVisible());
    });
    // A double click on the current row opens the editor as Modificar does, on account 5.
    frm->grdLista->rowDoubleClicked(frm->grdLista->currentIndex().row());
    EXPECT_EQ(editor.vistas.size(), 1) << "a double click is Modificar";
    EXPECT_EQ(coluna(5, "TP_APROPRIACAO").toString(), "C");
    EXPECT_EQ(coluna(5, "ID_CONTA_CALCULO").toInt(), 5);
    frm->close();
}

TEST_F(PlanoContasTest, TheEditorOffersWhatTheTypeAndApportionmentAllow) {
    planoBasico();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    posicionar("4.1.01");
    const struct {
        const char* tipo;
        const char* apropriacao;
        bool escolhaApropriacao, rateioVisivel, rateio, calculoVisivel, calculo;
    } casos[] = {
        {"A", "D", true, true, false, true, false},  {"A", "R", true, true, true, false, false},
        {"A", "C", true, false, false, true, true},  {"S", "R", false, true, false, true, false},
        {"S", "C", false, true, false, true, false},
    };
    AoAbrirModal editor([&](QDialog* d) {
        auto* e = qobject_cast<TcadPlanoContasEditar*>(d);
        EXPECT_FALSE(e->grpRateio->isEnabled()) << "starts disabled";
        EXPECT_FALSE(e->edtContaCalculo->isEnabled());
        // Each case clicks the type, then the apportionment only if its choice is enabled. For S
        // the choice stays disabled and the apportionment left by the earlier case remains.
        // Examples: A with R enables Rateio and hides Cálculo; A with C hides Rateio and enables
        // Cálculo; for S both groups show but neither is enabled.
        for (const auto& c : casos) {
            e->rgpTipo->botao(QLatin1String(c.tipo))->click();
            if (e->rgpApropriacao->isEnabled())
                e->rgpApropriacao->botao(QLatin1String(c.apropriacao))->click();
            const std::string caso = std::string(c.tipo) + c.apropriacao;
            EXPECT_EQ(e->rgpApropriacao->isEnabled(), c.escolhaApropriacao) << caso;
            EXPECT_EQ(e->grpRateio->isVisible(), c.rateioVisivel) << caso;
            EXPECT_EQ(e->grpRateio->isEnabled() && e->edtContaRateio->isEnabled(), c.rateio) << caso;
            EXPECT_EQ(e->grpCalculo->isVisible(), c.calculoVisivel) << caso;
            EXPECT_EQ(e->edtContaCalculo->isEnabled() && e->edtPercentual->isEnabled(), c.calculo) << caso;
        }
        e->btnCancelar->click();
    });
    clicar(frm, "btnModificar");
    EXPECT_EQ(editor.vistas.size(), 1);
    // Cancel discards every change made in the loop, so account 5 keeps type A in the table.
    EXPECT_EQ(coluna(5, "TP_CONTA").toString(), "A") << "cancelled";
    frm->close();
}

TEST_F(PlanoContasTest, LeavingTheEditorWithoutItsButtonsGivesTheChangesUp) {
    planoBasico();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    posicionar("4.1.01");
    AoAbrirModal editor([](QDialog* d) {
        auto* e = qobject_cast<TcadPlanoContasEditar*>(d);
        // The title is changed and Esc is pressed. The dataset must leave edit mode, and both the
        // record and the table keep ALUGUEL.
        QTest::keyClicks(e->edtTitulo, QStringLiteral(" E CONDOMÍNIO"));
        QTest::keyClick(e->edtClassificacao, Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    });
    clicar(frm, "btnModificar");
    EXPECT_EQ(editor.vistas.size(), 1);
    EXPECT_FALSE(kalvorin->tblPlanoContas.isEditing()) << "nothing left in edit behind the chart";
    EXPECT_EQ(coluna(5, "TX_TITULO").toString(), "ALUGUEL");
    EXPECT_EQ(kalvorin->tblPlanoContas.fieldByName(QStringLiteral("TX_TITULO")).asString(), "ALUGUEL");
    frm->close();
}

TEST_F(PlanoContasTest, ApagarRefusesTheSystemsOwnAccounts) {
    planoBasico();
    conta(6, "2.1.01", "A", "FORNECEDOR DO SISTEMA", "S", "A", "P");
    // The refresh makes the already open dataset see account 6, which was inserted after
    // `planoBasico` opened it.
    kalvorin->tblPlanoContas.refresh();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // Account 6 has access "S", so Apagar refuses it with one message and asks nothing; the count
    // stays at 6.
    posicionar("2.1.01");
    clicar(frm, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Esta conta é de uso do sistema e não pode ser apagada."});
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 6);

    mensagens.clear();
    posicionar("4.1.01");
    // Account 5 has access "N". The queued Yes answers the confirmation, and the row is deleted.
    mensagens.answer(os::MessageButton::Yes);
    clicar(frm, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contar("KLV_PLANOCONTAS", "ID_PLANOCONTA = 5"), 0);
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// "Verificar Contas de Cadastros"

TEST_F(PlanoContasTest, VerificarDeletesTheRootAccountsNoRegisterRowOwns) {
    configurar();
    // Accounts 1, 2 and 6 sit exactly at the supplier root 2.1.01 and 4 and 5 at the client root
    // 1.1.03. Suppliers own 1 and 6 and the client owns 5, so 2 and 4 are the ones no register row
    // owns.
    conta(1, "2.1.01", "A", "FORNECEDOR EM USO", "S");
    conta(2, "2.1.01", "A", "FORNECEDOR APAGADO", "S");
    conta(3, "2.1.01.001", "A", "SUBCONTA DE FORNECEDOR");
    conta(4, "1.1.03", "A", "CLIENTE APAGADO", "S");
    conta(5, "1.1.03", "A", "CLIENTE EM USO", "S");
    conta(6, "2.1.01", "A", "FORNECEDOR FORA DA SELECAO", "S");
    conta(7, "2", "S", "PASSIVO");
    fornecedor(1, "ACME", 1);
    fornecedor(2, "BETA FORA DA SELECAO", 6);
    cliente(1, "JOSE", 5);
    // The supplier window narrowed the shared suppliers: the check must not believe it.
    kalvorin->tblFornecedores.setSQL(
        QStringLiteral("SELECT * FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = 1"));
    kalvorin->tblFornecedores.open();
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    clicarMenu(frm, "mnuVerificarContas");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "no question";
    EXPECT_EQ(salvas(),
              (QStringList{"1.1.03 CLIENTE EM USO", "2 PASSIVO", "2.1.01 FORNECEDOR EM USO",
                           "2.1.01 FORNECEDOR FORA DA SELECAO", "2.1.01.001 SUBCONTA DE FORNECEDOR"}));
    EXPECT_EQ(mostradas(), QStringList{"1.1.03 CLIENTE EM USO"}) << "the clients' filter stays";
    clicarMenu(frm, "mnuTodos");
    EXPECT_EQ(mostradas().size(), 5);

    clicarMenu(frm, "mnuVerificarContas");
    frm->close();
    EXPECT_FALSE(kalvorin->tblPlanoContas.filtered()) << "closing removes the filter";
}

TEST_F(PlanoContasTest, VerificarWithoutTheRootsDeletesNothing) {
    // Without a configuration row the roots are empty. The accounts have empty classifications,
    // and the supplier owns only one of them.
    conta(1, "", "A", "CONTA DE FORNECEDOR SEM RAIZ", "S");
    conta(2, "", "A", "CONTA DE CLIENTE SEM RAIZ", "S");
    fornecedor(1, "ACME", 1);
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    clicarMenu(frm, "mnuVerificarContas");
    // Both accounts remain, so an empty root matches no account, not even one with an empty
    // classification.
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 2);
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// the text file

TEST_F(PlanoContasTest, ImportAddsEveryClassifiedLineAndFeedsTheRegisters) {
    configurar();
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    AoAbrirModal dialogo([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Importar Plano de Contas");
        // The file dialog is answered with the fixture file, and the import must show no message.
        cadastros_teste::escolherArquivo(d, fixture(QStringLiteral("planocontas.txt")));
    });
    clicarMenu(frm, "mnuImportarPlanoContas");
    EXPECT_EQ(dialogo.vistas, QStringList{"dlgArquivoTexto"});
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(salvas(), (QStringList{"1 ATIVO", "1.1 ATIVO CIRCULANTE", "1.1.01 CAIXA GERAL", "2 PASSIVO",
                                     "2.1.01 DISTRIBUIDORA SÃO JOÃO", "3.1.01 VENDAS DE MERCADORIAS"}));
    EXPECT_EQ(valor("SELECT CD_PLANOCONTA || TP_CONTA || TP_SITUACAO || TP_GRUPO FROM KLV_PLANOCONTAS "
                    "WHERE CD_CLASSIFICACAO = '3.1.01'")
                  .toString(),
              "311AIR");
    EXPECT_EQ(mostradas().size(), 6) << "the chart is read again";
    // The text dataset read seven lines but six accounts were saved, because the line without a
    // classification is skipped.
    EXPECT_EQ(frm->txtPlanoContas.recordCount(), 7)
        << "the line without classification was read, not imported";
    // The analytic accounts under a register root made their register rows.
    EXPECT_EQ(valor("SELECT F.TX_NOME FROM KLV_FORNECEDORES F JOIN KLV_PLANOCONTAS P "
                    "ON P.ID_PLANOCONTA = F.ID_PLANOCONTA WHERE P.CD_CLASSIFICACAO = '2.1.01'")
                  .toString(),
              "DISTRIBUIDORA SÃO JOÃO");
    // The supplier row made for the account under 2.1.01 gets a non-empty CD_FORNECEDOR. The
    // account under the cash root 1.1.01 made a cash account with the same description.
    EXPECT_FALSE(valor("SELECT CD_FORNECEDOR FROM KLV_FORNECEDORES").toString().isEmpty()) << "numbered";
    EXPECT_EQ(valor("SELECT TX_DESCRICAO FROM KLV_CONTASCAIXA").toString(), "CAIXA GERAL");
    frm->close();
}

TEST_F(PlanoContasTest, ImportReadsColumnsInAnyOrderCutsLongValuesAndKeepsAnAccountActive) {
    configurar();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // Called without opening the chart dataset. The file's columns are in another order, and its
    // long title is cut: the saved title is 60 characters long.
    ASSERT_TRUE(frm->ImportarPlanoContas(fixture(QStringLiteral("planocontas_ordem.txt"))));
    EXPECT_EQ(salvas(), (QStringList{"4.1.01 DESPESAS COM SALÁRIOS",
                                     "4.1.02 CONTA COM UM TÍTULO MUITO COMPRIDO QUE PASSA DOS SESSENTA CA"}));
    // With no situation column, both accounts are saved active ("A"). Their code is an empty
    // string rather than NULL, and their group is D, matching root '4'.
    EXPECT_EQ(contar("KLV_PLANOCONTAS", "TP_SITUACAO = 'A' AND CD_PLANOCONTA = '' AND TP_GRUPO = 'D'"), 2)
        << "no situation in the file: active, not empty";
    frm->close();
}

TEST_F(PlanoContasTest, ImportRefusesAWrongFileWholeAndSaysWhere) {
    configurar();
    conta(1, "9", "S", "JA EXISTENTE");
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    const struct {
        const char* arquivo;
        const char* mensagem;
    } casos[] = {
        {"planocontas_tipo_errado.txt",
         "Linha 4: o tipo da conta (TP_CONTA) é \"X\"; use S para sintética ou A para "
         "analítica.\rNenhuma conta foi importada."},
        {"planocontas_valores_demais.txt",
         "Linha 3: há 4 valores, mas a primeira linha nomeia 3 campos.\rNenhuma conta foi importada."},
        {"planocontas_separador.txt",
         "A primeira linha do arquivo não traz o campo CD_CLASSIFICACAO: ela deve "
         "nomear os campos, separados por tabulação.\rNenhuma conta foi importada."},
        {"nao_existe.txt", nullptr},
    };
    // Each bad file makes the import return false with exactly one warning, and leaves the table
    // as it was. The missing file is checked only for count and kind because its text is not fixed
    // here. Where the message text is given, its "\r" separates the message's lines.
    for (const auto& c : casos) {
        mensagens.clear();
        EXPECT_FALSE(frm->ImportarPlanoContas(fixture(QLatin1String(c.arquivo)))) << c.arquivo;
        ASSERT_EQ(mensagens.texts().size(), 1) << c.arquivo;
        if (c.mensagem) {
            EXPECT_EQ(mensagens.texts().front(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Warning);
        EXPECT_EQ(salvas(), QStringList{"9 JA EXISTENTE"}) << c.arquivo;
    }
    frm->close();
}

TEST_F(PlanoContasTest, ImportIsUndoneWholeWhenTheDatabaseRefusesALine) {
    // A unique title makes the database refuse the file's line whose title matches the existing
    // account 9.
    unico(QStringLiteral("KLV_PLANOCONTAS"), QStringLiteral("TX_TITULO"));
    configurar();
    conta(1, "9", "A", "VENDAS DE MERCADORIAS");
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    EXPECT_FALSE(frm->ImportarPlanoContas(fixture(QStringLiteral("planocontas.txt"))));
    ASSERT_FALSE(mensagens.texts().isEmpty());
    // Everything the import wrote before that line is rolled back, including the supplier and cash
    // account made by earlier lines. Only account 9 remains, in the table and in the dataset,
    // which is left out of edit.
    EXPECT_EQ(mensagens.texts().back(),
              "A importação parou na linha 9 do arquivo e foi desfeita: nenhuma conta foi importada.");
    EXPECT_EQ(salvas(), QStringList{"9 VENDAS DE MERCADORIAS"});
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 0) << "the supplier made on the way went too";
    EXPECT_EQ(contar("KLV_CONTASCAIXA"), 0);
    EXPECT_EQ(mostradas(), QStringList{"9 VENDAS DE MERCADORIAS"});
    EXPECT_FALSE(kalvorin->tblPlanoContas.isEditing());
    frm->close();
}

TEST_F(PlanoContasTest, ExportWritesTheAccountsShownAndReadsBackTheSame) {
    planoBasico();
    conta(6, "1.9", "A", "INATIVA", "N", "I", "A", "N", "19");
    kalvorin->tblPlanoContas.refresh();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // Export writes the selection shown. The inactive 1.9 is left out under Ativos.
    clicarMenu(frm, "mnuAtivos");
    const QString arquivo = pasta.filePath(QStringLiteral("saida.txt"));
    AoAbrirModal dialogo([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Exportar Plano de Contas");
        cadastros_teste::escolherArquivo(d, arquivo);
    });
    clicarMenu(frm, "mnuExportarPlanoContas");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    // A header naming five columns, then one line per account, separated by tabs and ended with
    // CRLF. The empty fourth field is the account code, which is NULL for all five.
    EXPECT_EQ(conteudo, QByteArray("CD_CLASSIFICACAO\tTP_CONTA\tTX_TITULO\tCD_PLANOCONTA\tTP_SITUACAO\r\n"
                                   "1\tS\tATIVO\t\tA\r\n"
                                   "1.1\tS\tATIVO CIRCULANTE\t\tA\r\n"
                                   "2\tS\tPASSIVO\t\tA\r\n"
                                   "2.1\tS\tPASSIVO CIRCULANTE\t\tA\r\n"
                                   "4.1.01\tA\tALUGUEL\t\tA\r\n"));
    f.close();

    // Writing over it asks first; No keeps the file.
    mensagens.answer(os::MessageButton::No);
    // The second export would write the inactive selection over the same file. The queued No keeps
    // the first content byte for byte.
    clicarMenu(frm, "mnuInativos");
    clicarMenu(frm, "mnuExportarPlanoContas");
    EXPECT_EQ(mensagens.texts(), QStringList{"O arquivo saida.txt já existe. Deseja substituí-lo?"});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), conteudo);
    f.close();

    executar(QStringLiteral("DELETE FROM KLV_PLANOCONTAS"));
    // The exported file imports back into an empty table as the same five accounts, so export and
    // import read and write the same layout.
    ASSERT_TRUE(frm->ImportarPlanoContas(arquivo));
    EXPECT_EQ(salvas(), (QStringList{"1 ATIVO", "1.1 ATIVO CIRCULANTE", "2 PASSIVO", "2.1 PASSIVO CIRCULANTE",
                                     "4.1.01 ALUGUEL"}));
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// "Apagar" and "Reeditar Plano de Contas"

TEST_F(PlanoContasTest, ApagarPlanoDeletesTheWholeSelectionOnlyAfterYes) {
    planoBasico();
    conta(6, "2.1.01", "A", "FORNECEDOR DO SISTEMA", "S", "A", "P");
    conta(7, "1.9", "A", "INATIVA", "N", "I", "A");
    fornecedor(1, "ACME", 6);
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    clicarMenu(frm, "mnuAtivos");
    mensagens.answer(os::MessageButton::No);
    clicarMenu(frm, "mnuApagarPlanoContas");
    // After No, all seven accounts remain.
    EXPECT_EQ(mensagens.texts(), QStringList{"Todas as contas selecionadas serão apagadas. Confirma?"});
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 7);

    mensagens.answer(os::MessageButton::Yes);
    clicarMenu(frm, "mnuApagarPlanoContas");
    // Yes deletes every account the active selection shows, account 6 with access "S" included,
    // and keeps the inactive 1.9, which is outside the selection. The supplier still points at
    // account 6, so registers are not touched.
    EXPECT_EQ(salvas(), QStringList{"1.9 INATIVA"}) << "the system's own account too; not the unselected one";
    EXPECT_EQ(valor("SELECT ID_PLANOCONTA FROM KLV_FORNECEDORES").toInt(), 6) << "registers are not touched";
    EXPECT_TRUE(mostradas().isEmpty());
    frm->close();
}

TEST_F(PlanoContasTest, ReeditarPostsEveryAccountAgainUnderTheConfiguredRoots) {
    configurar();
    conta(1, "2", "S", "PASSIVO");
    conta(2, "2.1.01", "A", "FORNECEDOR CADASTRADO NO PLANO");
    conta(3, "3.1", "A", "RECEITA DE SERVICOS");
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // Every account is posted again. Groups come from the configured roots: '2' and 2.1.01 give P
    // and 3.1 gives R. Each account is stamped with user 7, and the account under the supplier
    // root gets a supplier named by its title.
    clicarMenu(frm, "mnuReeditarPlanoContas");
    EXPECT_EQ(coluna(1, "TP_GRUPO").toString() + coluna(2, "TP_GRUPO").toString() +
                  coluna(3, "TP_GRUPO").toString(),
              "PPR");
    EXPECT_EQ(contar("KLV_PLANOCONTAS", "ID_USUARIO = 7"), 3) << "each stamped";
    EXPECT_EQ(valor("SELECT TX_NOME FROM KLV_FORNECEDORES WHERE ID_PLANOCONTA = 2").toString(),
              "FORNECEDOR CADASTRADO NO PLANO");
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// the printed list

TEST_F(PlanoContasTest, TheListPrintsTheAccountsTheChartSelects) {
    empresa(QStringLiteral("COMERCIAL BOA VISTA LTDA"));
    planoBasico();
    conta(6, "1.9", "A", "CONTA INATIVA", "N", "I", "A");
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // The report prints the active selection, so the inactive account is absent. Its header
    // carries the company name from `empresa`, and its footer counts pages as "Página 1 de 1".
    clicarMenu(frm, "mnuAtivos");
    clicarMenu(frm, "mnuRelacaoPlanoContas");
    ASSERT_FALSE(relatorio.isEmpty());
    const QString texto = cadastros_teste::pdfTexto(relatorio);
    for (const char* t :
         {"COMERCIAL BOA VISTA LTDA", "Sistema Kestrane", "Relação de Plano de Contas", "Classificação",
          "Título", "PASSIVO CIRCULANTE", "4.1.01", "ALUGUEL", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("CONTA INATIVA"));
    EXPECT_EQ(frm->repPlanoContas->templateName(), "Relação de Plano de Contas");
    frm->close();
}

// The database refusing the commit of a text-file import: no account, supplier or cash account is
// kept, then or by a later save, and the list shows what the database holds.
TEST_F(PlanoContasTest, ARefusedCommitImportsNothing) {
    configurar();
    conta(1, "9", "A", "VENDAS DE MERCADORIAS");
    kalvorin->tblPlanoContas.open();
    TcadPlanoContas* frm = abrir<TcadPlanoContas>();
    // `conferir` is given the connection, the three tables the import writes and the program
    // folder, and runs the import inside. The import must report failure there.
    testing_support::CommitRecusado::conferir(
        dtmSistema->IBODatabase.connection(), {"KLV_PLANOCONTAS", "KLV_FORNECEDORES", "KLV_CONTASCAIXA"},
        pastaPrograma(),
        [&] { EXPECT_FALSE(frm->ImportarPlanoContas(fixture(QStringLiteral("planocontas.txt")))); });
    EXPECT_FALSE(mensagens.texts().isEmpty()) << "the failure is shown";
    // Afterwards the failure has been shown, the list holds only the account that existed before,
    // and the dataset is not left in edit.
    EXPECT_EQ(mostradas(), QStringList{"9 VENDAS DE MERCADORIAS"});
    EXPECT_FALSE(kalvorin->tblPlanoContas.isEditing());
    frm->close();
}

} // namespace
