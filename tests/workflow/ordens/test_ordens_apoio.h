/*
 * Seeds what purchase orders need on top of the documents fixture, and gives tests ways to write
 * orders directly and read them back as strings. SetUp runs the parent's seed first, then
 * semearOrdens, then clears the messages, so a test sees only what its own steps show.
 * semearOrdens edits quotations 1 to 3 in place, and an UPDATE of a missing row changes nothing;
 * quotation 4 is created through cotacao before it is edited. ordem, itemOrdem, nota and
 * pagamentoPrevisto insert rows without the window, while previsao and itensDaOrdem read rows back
 * from the database. campoOrdem reads the current row of drevo->tblOrdensCompra, so naOrdem or
 * another step must place that row first.
 */
#pragma once

// The purchase-order window on the documents' fresh database, with what orders need besides:
// suppliers with their prices of the products, payment forms and terms, an expense account, a
// document type, a carrier, the quotations of the fixture given suppliers, situations and items
// (some approved on the price map), and helpers that write orders, items and invoices directly.

#include "workflow/documento/documentos_apoio.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/ordens/umovOrdensCompraDados.h"

#include <QCheckBox>

namespace ordens_teste {

using namespace documentos_teste;

// These values are the supplier ids that semearOrdens writes; ANTIGA gets a different situation
// code from the other two.
enum Fornecedor { SILVA = 1, QUIMICA = 2, ANTIGA = 3 };
// These values are the ids passed to prazo, so each name matches its seeded term.
enum Prazo { TRINTA_SESSENTA_NOVENTA = 1, A_VISTA = 2, SEM_PARCELAS = 3, QUINZE_PARCELAS = 4 };
// This is payment form id 1, which ordem also writes into every direct order.
enum Forma { BOLETO = 1 };

class OrdensTest : public DocumentosTest {
protected:
    // The parent SetUp must run first, because the seed edits rows it creates. Clearing the
    // messages last drops anything the seeding showed.
    void SetUp() override {
        DocumentosTest::SetUp();
        semearOrdens();
        mensagens.clear();
    }

    void semearOrdens() {
        // The UPDATE covers any configuration rows already there, and the INSERT runs only when
        // the table is empty. Either way, some row ends up with ID_ESTOQUE_COMPRA = 1.
        exec("UPDATE DVO_CONFIGURACAO SET ID_ESTOQUE_COMPRA = 1");
        if (contar("DVO_CONFIGURACAO") == 0)
            exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_COMPRA) VALUES (1, 1)");
        // The last argument is the supplier's account id, so the three suppliers get accounts 301
        // to 303.
        fornecedor(SILVA, "FERRAGENS SILVA LTDA", "A", 301);
        fornecedor(QUIMICA, "QUÍMICA PAULISTA S/A", "A", 302);
        fornecedor(ANTIGA, "DISTRIBUIDORA ANTIGA", "I", 303);
        // Only supplier 1 gets an address, a phone and a contact (next statement).
        exec("UPDATE KLV_FORNECEDORES SET TX_ENDERECO = 'AV. DO ESTADO, 5000', TX_BAIRRO = 'CAMBUCI', "
             "TX_CIDADE = 'SÃO PAULO', TX_ESTADO = 'SP', TX_CNPJ = '11.222.333/0001-44', "
             "TX_TELEFONE = '(11) 3333-4444' WHERE ID_FORNECEDOR = 1");
        exec("INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME) VALUES (1, 1, "
             "'MÁRCIO "
             "VENDAS')");
        exec("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, "
             "'BOLETO BANCÁRIO', 'A')");
        exec("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (2, "
             "'DEPÓSITO', 'A')");
        // The instalment count and the day list need not match. SEM_PARCELAS has zero instalments
        // and no days. QUINZE_PARCELAS has 15 instalments but only 12 days, so the day columns
        // past the twelfth stay unset.
        prazo(TRINTA_SESSENTA_NOVENTA, "30/60/90 DIAS", 3, {30, 60, 90});
        prazo(A_VISTA, "À VISTA", 1, {0});
        prazo(SEM_PARCELAS, "A COMBINAR", 0, {});
        prazo(QUINZE_PARCELAS, "15 VEZES", 15, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
        exec("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, TP_GRUPO, "
             "TP_SITUACAO) VALUES (401, '3.1.01', 'MATERIAL DE CONSUMO', 'A', 'D', 'A')");
        exec("INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'NOTA "
             "FISCAL', 'A')");
        exec("INSERT INTO DVO_TRANSPORTADORAS (ID_TRANSPORTADORA, TX_NOME, TP_SITUACAO) VALUES (1, "
             "'TRANSPORTES RÁPIDO', 'A')");
        // Silva prices parafuso and detergente, and the chemical supplier prices luva and
        // detergente. A product without a price here falls back to its own price in the window.
        precoFornecedor(PARAFUSO, SILVA, 11.9);
        precoFornecedor(DETERGENTE, SILVA, 17.5);
        precoFornecedor(LUVA, QUIMICA, 2.95);
        precoFornecedor(DETERGENTE, QUIMICA, 18.1);

        // Quotation 1 of Silva, approved on the map with two of its three items; quotation 2 of
        // the chemical supplier, waiting; quotation 3 of Silva, cancelled; quotation 4 of the
        // chemical supplier, approved.
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 1, TP_SITUACAO = 'P', ID_CENTROCUSTO = 5, ID_ESTOQUE = "
             "2, "
             "ID_TRANSPORTADORA = 1, VL_FRETE = 20, TP_FRETE = 'E', ID_FORMAPAGAMENTO = 1, "
             "ID_PRAZOPAGAMENTO = 1, PR_DESCONTO = 5, VL_DESCONTO = 10, DT_ENTREGA = :E, "
             "TL_OBSERVACOES = 'Entregar pela manhã.' WHERE ID_COTACAO = 1",
             {{"E", dia(20)}});
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 2 WHERE ID_COTACAO = 2");
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 1, TP_SITUACAO = 'X' WHERE ID_COTACAO = 3");
        // cotacao comes from the parent fixture and creates quotation 4; the next line moves it to
        // the chemical supplier and sets its situation.
        cotacao(4, "00004", 1, dia(4));
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 2, TP_SITUACAO = 'P' WHERE ID_COTACAO = 4");
        // The arguments are id, quotation, product, unit, quantity, price, discount %, IPI %,
        // total and approval. Example: 5 × 10,10 = 50,50, less 10 % gives 45,45. The total is
        // written as given, never computed here.
        itemCotacao(11, 1, PARAFUSO, "CX", 5, 10.10, 10, 5, 45.45, "S");
        itemCotacao(12, 1, LUVA, "PAR", 10, 3, 0, 10, 30, "N");
        itemCotacao(13, 1, DETERGENTE, "GL", 2, 17.5, 0, 0, 35, "S");
        // Quotation 2 gets a single approved luva item, and quotation 4 gets no items at all.
        itemCotacao(21, 2, LUVA, "PAR", 8, 2.9, 0, 0, 23.2, "S");

        // The order numbering is set to 00011, and the copy tests expect the next new order to be
        // 00012. MATCHING (TX_TABELA) updates the table's row when one exists and inserts it
        // otherwise.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('DVO_ORDENSCOMPRA', '00011', 'S') MATCHING (TX_TABELA)");
        // Each of the three tables gets its code counter set to 500, created when missing.
        for (const char* tabela : {"DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS", "KLV_PAGAMENTOS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
    }

    // The code is the id zero-padded to five digits (1 gives "00001"). The name is decoded from
    // UTF-8 because it may carry accents.
    void fornecedor(int id, const char* nome, const char* situacao, int conta) {
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, CD_FORNECEDOR, TX_NOME, TP_SITUACAO, "
             "ID_PLANOCONTA) "
             "VALUES (:I, :C, :N, :S, :P)",
             {{"I", id},
              {"C", QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'))},
              {"N", QString::fromUtf8(nome)},
              {"S", situacao},
              {"P", conta}});
    }
    // TP_PRAZO is always 'P' and the situation 'A'.
    void prazo(int id, const char* descricao, int parcelas, const std::vector<int>& dias) {
        exec("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO, NR_PARCELAS, "
             "TP_SITUACAO) VALUES (:I, :D, 'P', :N, 'A')",
             {{"I", id}, {"D", QString::fromUtf8(descricao)}, {"N", parcelas}});
        // Day i goes into NR_PRAZO_{i+1}, so {30, 60, 90} fills columns 1 to 3. An empty list
        // writes no day.
        for (size_t i = 0; i < dias.size(); ++i)
            exec(
                QStringLiteral("UPDATE KLV_PRAZOSPAGAMENTO SET NR_PRAZO_%1 = :D WHERE ID_PRAZOPAGAMENTO = :I")
                    .arg(i + 1),
                {{"D", dias[i]}, {"I", id}});
    }
    void precoFornecedor(int produtoId, int fornecedorId, double preco) {
        exec("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, VL_COMPRA) VALUES (:P, :F, "
             ":V)",
             {{"P", produtoId}, {"F", fornecedorId}, {"V", preco}});
    }
    // All values are stored as passed, so a test can set a total that differs from quantity ×
    // price.
    void itemCotacao(int id, int cotacaoId, int produtoId, const char* unidade, double quantidade,
                     double preco, double desconto, double ipi, double total, const char* aprovado) {
        exec("INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, PR_IPI, VL_TOTAL, TP_APROVADO) VALUES (:I, :C, :P, :U, :Q, :V, :D, "
             ":IPI, :T, :A)",
             {{"I", id},
              {"C", cotacaoId},
              {"P", produtoId},
              {"U", unidade},
              {"Q", quantidade},
              {"V", preco},
              {"D", desconto},
              {"IPI", ipi},
              {"T", total},
              {"A", aprovado}});
    }
    // An order written directly, with its totals as given.
    void ordem(int id, const char* numero, int fornecedorId, const QDateTime& data,
               const char* situacao = "A", double total = 0, const QVariant& prazoId = {},
               const QVariant& cotacaoId = {}) {
        // :T is bound twice, so the subtotal equals the total. Payment form 1, cost centre 5 and
        // stock 1 are fixed. The empty QVariant defaults leave the term and the quotation NULL.
        exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_FORNECEDOR, DT_ORDEMCOMPRA, "
             "TP_SITUACAO, VL_SUBTOTAL, VL_TOTAL, ID_PRAZOPAGAMENTO, ID_FORMAPAGAMENTO, ID_COTACAO, "
             "ID_CENTROCUSTO, ID_ESTOQUE) VALUES (:I, :N, :F, :D, :S, :T, :T, :P, 1, :C, 5, 1)",
             {{"I", id},
              {"N", numero},
              {"F", fornecedorId},
              {"D", data},
              {"S", situacao},
              {"T", total},
              {"P", prazoId},
              {"C", cotacaoId}});
    }
    void itemOrdem(int id, int ordemId, int produtoId, double quantidade, double preco,
                   const QVariant& compra = {}, double total = -1) {
        // The unit is always 'UN'. An empty compra leaves the item without an invoice.
        exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
             "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, ID_COMPRA) VALUES (:I, :O, :P, 'UN', :Q, :V, :T, :C)",
             {{"I", id},
              {"O", ordemId},
              {"P", produtoId},
              {"Q", quantidade},
              {"V", preco},
              {"T", total >= 0 ? total : quantidade * preco},
              {"C", compra}});
    }
    // The supplier is always 1, whatever the order's supplier; with no ordemId, the invoice is
    // tied to no order.
    void nota(int id, const char* documento, const QVariant& ordemId = {}) {
        exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_ORDEMCOMPRA, ID_FORNECEDOR, TP_SITUACAO) "
             "VALUES (:I, :D, :O, 1, 'A')",
             {{"I", id}, {"D", documento}, {"O", ordemId}});
    }
    // The order id goes into ID_LANCAMENTO with TP_LANCAMENTO 'SOC' and TP_PAGAMENTO 'P', which is
    // exactly the filter previsao reads.
    void pagamentoPrevisto(int id, int ordemId, double valor) {
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, "
             "VL_DOCUMENTO, TP_SITUACAO) VALUES (:I, :O, 'SOC', 'P', :V, 'A')",
             {{"I", id}, {"O", ordemId}, {"V", valor}});
    }

    // "CD_CREDITO|NR_PARCELA/NR_PARCELAS|VL_DOCUMENTO|dd/MM/yyyy|TP_SITUACAO" of an order's forecast.
    QStringList previsao(int ordemId) {
        ds::Query q(dtmSistema->IBODatabase);
        // Rows come sorted by situation descending, then by instalment number, so the list's order
        // does not depend on insertion order.
        q.setSQL("SELECT * FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :O AND TP_LANCAMENTO = 'SOC' AND "
                 "TP_PAGAMENTO = 'P' ORDER BY TP_SITUACAO DESC, NR_PARCELA");
        q.setParam("O", ordemId);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1|%2/%3|%4|%5|%6")
                          .arg(q.fieldByName("CD_CREDITO").asString())
                          .arg(q.fieldByName("NR_PARCELA").asInteger())
                          .arg(q.fieldByName("NR_PARCELAS").asInteger())
                          .arg(q.fieldByName("VL_DOCUMENTO").asCurrency().toString())
                          .arg(q.fieldByName("DT_VENCIMENTO").asDateTime().date().toString("dd/MM/yyyy"))
                          .arg(q.fieldByName("TP_SITUACAO").asString());
        return linhas;
    }
    // "ID_PRODUTO:QUANTIDADE:VL_UNITARIO:VL_TOTAL" of an order's items, by product.
    QStringList itensDaOrdem(int ordemId) {
        ds::Query q(dtmSistema->IBODatabase);
        // Ordering by item after product keeps two rows of one product in a fixed order.
        q.setSQL(
            "SELECT * FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O ORDER BY ID_PRODUTO, ID_ITEM");
        q.setParam("O", ordemId);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1:%2:%3:%4")
                          .arg(q.fieldByName("ID_PRODUTO").asInteger())
                          .arg(q.fieldByName("NR_QUANTIDADE").asCurrency().toString())
                          .arg(q.fieldByName("VL_UNITARIO").asCurrency().toString())
                          .arg(q.fieldByName("VL_TOTAL").asCurrency().toString());
        return linhas;
    }

    TmovOrdensCompra* abrirOrdens() { return abrir<TmovOrdensCompra>(); }
    // The window with every order listed (the selection with no field filled).
    TmovOrdensCompra* abrirComTodas() {
        TmovOrdensCompra* w = abrirOrdens();
        // Searching with no field filled lists every order. Its messages are cleared so the
        // caller's checks start empty.
        w->btnSelecionarClick();
        mensagens.clear();
        return w;
    }
    // The window on one order, listed by its number.
    TmovOrdensCompra* naOrdem(const char* numero) {
        TmovOrdensCompra* w = abrirComTodas();
        // EXPECT rather than ASSERT, so a missing number records a failure and the test still gets
        // the window back.
        EXPECT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QString::fromLatin1(numero))) << numero;
        return w;
    }
    // This reads the window's dataset, not the database, so values typed but not yet saved show
    // here.
    QVariant campoOrdem(const char* campo) { return drevo->tblOrdensCompra.fieldByName(campo).value(); }
    // A new item typed in the entry line and confirmed with the items' navigator.
    static void lancarItem(TmovOrdensCompra* w, const QString& codigo, const QString& quantidade,
                           const QString& preco = {}, const QString& desconto = {}) {
        // Each step's last argument is the widget taken next. The price and discount are typed
        // only when given, so otherwise the price the product brought stays.
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        digitar(w->edtQuantidade, quantidade, w->edtValorUnitario);
        if (!preco.isEmpty()) digitar(w->edtValorUnitario, preco, w->edtDescontoItem);
        if (!desconto.isEmpty()) digitar(w->edtDescontoItem, desconto, w->edtIpiItem);
        clicar(w, "btnProdConfirmar");
    }
};

} // namespace ordens_teste
