/*
 * Test fixture layered on DocumentosTest. SetUp lets the base fixture build its database first,
 * then seeds the purchase rows, then clears the recorded messages so a test starts with none left
 * over from seeding. The insert helpers bind named parameters, and an optional QVariantMap appends
 * extra columns, each key serving both as column name and parameter name. The window helpers open
 * TmovCompras through abrir and drive it by clicking buttons and typing into its editors. They
 * read results back through drevo->tblCompras and direct queries. CaixasEntrada answers
 * QInputDialog boxes from a queue for as long as it exists.
 */
#pragma once

// The purchase-invoice window on the documents' fresh database, with what invoices need besides:
// suppliers and their prices, payment forms and terms (instalments and fixed days), expense
// accounts, a document type, a carrier, and helpers that write invoices, their items and
// instalments, and purchase orders with their items directly.

#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/documento/documentos_apoio.h"

#include <QCheckBox>
#include <QEvent>
#include <QInputDialog>
#include <QMenuBar>

namespace compras_teste {

using namespace documentos_teste;

// Each value is the ID_FORNECEDOR that semearCompras inserts for that supplier. SILVA and QUIMICA
// are active ('A') and ANTIGA is inactive ('I').
enum Fornecedor { SILVA = 1, QUIMICA = 2, ANTIGA = 3 };
// Ids of the terms inserted by semearCompras. TRES_VEZES lists three day offsets, A_VISTA one
// offset of 0 and SEM_PARCELAS none. DIA_10 and DIA_31 are type 'F' terms carrying a fixed day in
// NR_DIA.
enum Prazo { TRES_VEZES = 1, A_VISTA = 2, SEM_PARCELAS = 3, DIA_10 = 4, DIA_31 = 5 };
enum Forma { BOLETO = 1 };
// Ids of the two expense accounts; semearCompras also derives their classification from them, so
// 401 gets "3.1.401".
enum Conta { MATERIAL = 401, SERVICOS = 402 };

// Answers the input boxes as they open: each one is recorded with its title and prompt, and
// gets the next answer of the queue (cancelled when the queue is empty).
class CaixasEntrada : public QObject {
public:
    // Filtering on qApp sees events for every object, so a dialog opened anywhere during the test
    // is caught. The destructor removes the filter so the application never calls a destroyed
    // filter.
    CaixasEntrada() { qApp->installEventFilter(this); }
    ~CaixasEntrada() override { qApp->removeEventFilter(this); }
    QStringList respostas;
    QStringList perguntas; // "title | prompt"
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* caixa = qobject_cast<QInputDialog*>(o);
        // Only the Show event of an input dialog starts an answer; every other event passes
        // through untouched.
        if (caixa && e->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [this, caixa] {
                    // The answer is queued rather than given inside the filter, so it reaches the
                    // dialog from the event loop after the Show has been handled. The question is
                    // recorded before the queue is checked, so even a cancelled box appears in
                    // perguntas.
                    perguntas << caixa->windowTitle() + QStringLiteral(" | ") + caixa->labelText();
                    // With no answers left the box is rejected rather than left open, so an
                    // unexpected extra prompt cancels instead of blocking the test.
                    if (respostas.isEmpty()) {
                        caixa->reject();
                        return;
                    }
                    caixa->setTextValue(respostas.takeFirst());
                    caixa->accept();
                },
                Qt::QueuedConnection);
        // Returning false lets every event, Show included, reach its target as usual.
        return false;
    }
};

class ComprasTest : public DocumentosTest {
protected:
    // The order is required: the base fixture creates the rows, such as products and cost centre
    // 5, that the purchase seeding updates and references.
    void SetUp() override {
        DocumentosTest::SetUp();
        semearCompras();
        mensagens.clear();
    }

    void semearCompras() {
        // A configuration row may already exist from the base seeding. Either way, the purchase
        // stock ends up as stock 1, the same ID_ESTOQUE that compra writes.
        if (contar("DVO_CONFIGURACAO") == 0)
            exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_COMPRA) VALUES (1, 1)");
        else
            exec("UPDATE DVO_CONFIGURACAO SET ID_ESTOQUE_COMPRA = 1");
        fornecedor(SILVA, "FERRAGENS SILVA LTDA", "A", 301);
        fornecedor(QUIMICA, "QUÍMICA PAULISTA S/A", "A", 302);
        fornecedor(ANTIGA, "DISTRIBUIDORA ANTIGA", "I", 303);
        // Only SILVA gets an address, contact and phone; the other suppliers keep them empty.
        exec("UPDATE KLV_FORNECEDORES SET TX_ENDERECO = 'AV. DO ESTADO, 5000', TX_CONTATO = 'MÁRCIO', "
             "TX_TELEFONE = '(11) 3333-4444' WHERE ID_FORNECEDOR = 1");
        exec("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, "
             "'BOLETO BANCÁRIO', 'A')");
        prazo(TRES_VEZES, "30/60/90 DIAS", "P", 3, {30, 60, 90});
        prazo(A_VISTA, "À VISTA", "P", 1, {0});
        prazo(SEM_PARCELAS, "A COMBINAR", "P", 0, {});
        // For fixed-day terms the instalment count is 0. The single list entry goes to NR_PRAZO_1
        // and the day (10 or 31) goes to NR_DIA.
        prazo(DIA_10, "DIA 10 DO MÊS SEGUINTE", "F", 0, {1}, 10);
        prazo(DIA_31, "DIA 31 DO MÊS SEGUINTE", "F", 0, {1}, 31);
        // Each pair gives an account id and title. The classification code is built from the id,
        // and the title goes through fromUtf8 for its accented letters.
        for (const auto& [id, titulo] :
             {std::pair{int(MATERIAL), "MATERIAL DE CONSUMO"}, std::pair{int(SERVICOS), "SERVIÇOS DE TERCEIROS"}})
            exec("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, TP_GRUPO, "
                 "TP_SITUACAO) VALUES (:I, :C, :T, 'A', 'D', 'A')",
                 {{"I", id}, {"C", QStringLiteral("3.1.%1").arg(id)}, {"T", QString::fromUtf8(titulo)}});
        exec("INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'NOTA "
             "FISCAL', 'A')");
        exec("INSERT INTO DVO_TRANSPORTADORAS (ID_TRANSPORTADORA, TX_NOME, TP_SITUACAO) VALUES (1, "
             "'TRANSPORTES RÁPIDO', 'A')");
        exec("UPDATE KLV_CENTROSCUSTO SET TP_CONTABILIZAR = 'S', TP_CUSTO = 'N' WHERE ID_CENTROCUSTO = 5");
        // Setting every product's cost to its purchase price gives each test a known starting cost
        // to compare against.
        exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = VL_COMPRA");
        precoFornecedor(PARAFUSO, SILVA, 11.9);
        precoFornecedor(DETERGENTE, QUIMICA, 18.1);
        // For each listed table, sets its SIS_CODIGOS row to 500, matching on TX_TABELA and
        // inserting the row if none exists.
        for (const char* tabela : {"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS", "KLV_PAGAMENTOS", "KLV_PAGAMENTOS_CUSTOS",
                                   "DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
    }
    void fornecedor(int id, const char* nome, const char* situacao, int conta) {
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO, ID_PLANOCONTA) "
             "VALUES (:I, :N, :S, :C)",
             {{"I", id}, {"N", QString::fromUtf8(nome)}, {"S", situacao}, {"C", conta}});
    }
    // Column list and parameters grow with dias: {30, 60, 90} adds NR_PRAZO_1..3 bound to
    // :P1..:P3. An empty list adds no NR_PRAZO column at all.
    void prazo(int id, const char* descricao, const char* tipo, int parcelas, const QList<int>& dias,
               int dia = 0) {
        QString colunas, valores;
        QVariantMap p{{"I", id}, {"D", QString::fromUtf8(descricao)}, {"T", tipo}, {"N", parcelas}, {"DIA", dia}};
        for (int i = 0; i < dias.size(); ++i) {
            colunas += QStringLiteral(", NR_PRAZO_%1").arg(i + 1);
            valores += QStringLiteral(", :P%1").arg(i + 1);
            p.insert(QStringLiteral("P%1").arg(i + 1), dias[i]);
        }
        exec(QStringLiteral("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO, "
                            "NR_PARCELAS, NR_DIA, TP_SITUACAO%1) VALUES (:I, :D, :T, :N, :DIA, 'A'%2)")
                 .arg(colunas, valores),
             p);
    }
    // The purchase date is the base fixture's dia(1).
    void precoFornecedor(int produtoId, int fornecedorId, double preco) {
        exec("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, VL_COMPRA, DT_COMPRA) "
             "VALUES (:P, :F, :V, :D)",
             {{"P", produtoId}, {"F", fornecedorId}, {"V", preco}, {"D", dia(1)}});
    }

    // An invoice as the window would have saved it.
    void compra(int id, const char* documento, int fornecedorId, const QDateTime& data, const char* situacao = "A",
                const QVariantMap& outros = {}) {
        // A supplier id of 0 binds a null QVariant, so the invoice is saved with no supplier. The
        // same date fills both DT_COMPRA and DT_LANCAMENTO.
        QVariantMap p{{"I", id},
                      {"DOC", QString::fromUtf8(documento)},
                      {"F", fornecedorId ? QVariant(fornecedorId) : QVariant()},
                      {"D", data},
                      {"S", situacao}};
        QString colunas, valores;
        // Each key of outros must be a DVO_COMPRAS column. It must also differ from I, DOC, F, D
        // and S, because insert would replace that parameter's value.
        for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
            colunas += QStringLiteral(", ") + it.key();
            valores += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        // PR_DESCONTO is written as 0 unless the caller supplies it.
        if (!outros.contains("PR_DESCONTO")) {
            colunas += QStringLiteral(", PR_DESCONTO");
            valores += QStringLiteral(", 0");
        }
        exec(QStringLiteral("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR, DT_COMPRA, "
                            "DT_LANCAMENTO, TP_SITUACAO, ID_ESTOQUE%1) VALUES (:I, :DOC, :F, :D, :D, :S, 1%2)")
                 .arg(colunas, valores),
             p);
    }
    void itemCompra(int id, int compraId, int produtoId, const char* unidade, double quantidade, double unitario,
                    const QVariantMap& outros = {}) {
        // VL_TOTAL is quantity times unit price with no discount applied, so 2 × 12,5 stores 25
        // even when outros carries a discount.
        QVariantMap p{{"I", id},           {"C", compraId},   {"P", produtoId},
                      {"U", unidade},      {"Q", quantidade}, {"V", unitario},
                      {"T", quantidade * unitario}};
        QString colunas, valores;
        for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
            colunas += QStringLiteral(", ") + it.key();
            valores += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        exec(QStringLiteral("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, "
                            "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL%1) VALUES (:I, :C, :P, :U, :Q, :V, :T%2)")
                 .arg(colunas, valores),
             p);
    }
    // The order's total is taken as given and not summed from its items. prazoId and the
    // ID_PRAZOPAGAMENTO column are null unless a term is passed.
    void ordem(int id, const char* numero, int fornecedorId, const QDateTime& data, double total,
               const QVariant& prazoId = {}, const char* situacao = "A", const QVariantMap& outros = {}) {
        QVariantMap p{{"I", id},    {"N", numero}, {"F", fornecedorId}, {"D", data},
                      {"T", total}, {"P", prazoId}, {"S", situacao}};
        QString colunas, valores;
        for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
            colunas += QStringLiteral(", ") + it.key();
            valores += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        exec(QStringLiteral("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_FORNECEDOR, "
                            "DT_ORDEMCOMPRA, VL_TOTAL, ID_PRAZOPAGAMENTO, TP_SITUACAO%1) VALUES (:I, :N, :F, :D, "
                            ":T, :P, :S%2)")
                 .arg(colunas, valores),
             p);
    }
    void itemOrdem(int id, int ordemId, int produtoId, const char* unidade, double quantidade, double unitario,
                   const QVariant& compraId = {}, double desconto = 0, double ipi = 0) {
        // ID_COMPRA is null unless an invoice id is passed. VL_TOTAL is quantity times unit price,
        // with discount and IPI percentages stored beside it and not applied.
        exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
             "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, ID_COMPRA, PR_DESCONTO, PR_IPI) VALUES (:I, :O, :P, :U, :Q, "
             ":V, :T, :C, :D, :IPI)",
             {{"I", id},
              {"O", ordemId},
              {"P", produtoId},
              {"U", unidade},
              {"Q", quantidade},
              {"V", unitario},
              {"T", quantidade * unitario},
              {"C", compraId},
              {"D", desconto},
              {"IPI", ipi}});
    }

    // ---- the window
    TmovCompras* abrirCompras() { return abrir<TmovCompras>(); }
    // Every invoice listed (an empty selection), the window on the one given.
    TmovCompras* naCompra(int id) {
        TmovCompras* w = abrirCompras();
        // Selecting on the second tab with no filter lists every invoice; the first tab is
        // restored before locating. EXPECT rather than ASSERT lets the test go on even if the id
        // is absent.
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
        EXPECT_TRUE(drevo->tblCompras.locate("ID_COMPRA", id)) << id;
        mensagens.clear();
        return w;
    }
    // A new invoice of a supplier, typed as a person does, still being edited.
    TmovCompras* novaCompra(int fornecedorId, const char* documento) {
        // Supplier and document are set directly on the table, not through the editors, and the
        // record is left in insert mode.
        TmovCompras* w = abrirCompras();
        clicar(w, "btnNovo");
        drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(fornecedorId);
        drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString(QString::fromUtf8(documento));
        mensagens.clear();
        return w;
    }
    // A new item typed on the entry line and confirmed with the items' navigator.
    static void lancarItem(TmovCompras* w, const QString& codigo, const QString& quantidade,
                           const QString& unitario = {}) {
        // Unit price is typed only when given, so an empty unitario leaves the price editor
        // untouched.
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        digitar(w->edtQuantidade, quantidade, w->edtValorUnitario);
        if (!unitario.isEmpty()) digitar(w->edtValorUnitario, unitario, w->edtDescontoItem);
        clicar(w, "btnProdConfirmar");
    }
    // Looks the action up by object name; findChild returns nullptr when there is none.
    static QAction* acao(QWidget* w, const char* nome) { return w->findChild<QAction*>(QLatin1String(nome)); }

    double custo(int produtoId) {
        return valor("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", {{"P", produtoId}}).toDouble();
    }
    // "CD_CREDITO VL_DOCUMENTO dd/mm/yyyy" of an invoice's instalments, by due date and code.
    QStringList parcelas(int compraId) {
        // Only rows of type 'SCP' and payment 'R' for this invoice are read. Due date, then code,
        // then id give a stable order, e.g. "123-A 33.33 09/04/2024", with '.' as the decimal
        // point from arg.
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT CD_CREDITO, VL_DOCUMENTO, DT_VENCIMENTO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :C "
                 "AND TP_LANCAMENTO = 'SCP' AND TP_PAGAMENTO = 'R' ORDER BY DT_VENCIMENTO, CD_CREDITO, ID_PAGAMENTO");
        q.setParam("C", compraId);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(q.fieldByName("CD_CREDITO").asString())
                          .arg(q.fieldByName("VL_DOCUMENTO").asFloat(), 0, 'f', 2)
                          .arg(q.fieldByName("DT_VENCIMENTO").asDateTime().toString("dd/MM/yyyy"));
        return linhas;
    }
};

} // namespace compras_teste
