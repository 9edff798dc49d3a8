// The whole road of a purchase as the buyer walks it: a requisition, two suppliers' quotations,
// the price map approving one of them, the order made from it, the invoice from the order,
// Confirmar, the instalments and the apportionment of one of them; every figure stored on the way
// is checked.

#include "test_compras_apoio.h"

#include "support/AoAbrirModal.h"

#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/pagamentos/umovPagamentosCustos.h"

#include "platform/widgets/DbCheckBox.h"

#include <QLineEdit>

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

class ComprasCaminho : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Screws come in boxes of 12; gloves by the unit. Sale table A at 50 % over cost.
        exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TX_UNIDADE_COMPRA = 'CX' "
             "WHERE ID_PRODUTO = 1");
        exec("UPDATE DVO_PRODUTOS SET TP_CALCULO = 'S', PR_MARGEM_A = 50 WHERE ID_PRODUTO IN (1, 2)");
        requisicao(4, "00004", dia(2), MANUTENCAO, "ANA PAULA", "", "A");
        item(141, 4, LUVA, "UN", 10);
        item(142, 4, PARAFUSO, "CX", 2);
        // With 00030 stored as the orders' number, the order made from the quotation is looked up
        // below as '00031'.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('DVO_ORDENSCOMPRA', '00030', 'S') MATCHING (TX_TABELA)");
    }

    // A quotation of the requisition by a supplier, priced on the entry line as typed.
    void cotar(const char* fornecedor, const QStringList& precos, const QStringList& descontos,
               const QStringList& ipis) {
        auto* w = abrir<TmovCotacoes>();
        clicar(w, "btnNovo");
        escolher(w->lcbFornecedor, QString::fromUtf8(fornecedor), w->edtRequisicao);
        escolher(w->edtRequisicao, "00004", w->wwDBLookupCombo1);
        // The quotation's product rows come from the requisition. The test's precos[0] lands on
        // product 2 (the gloves) and precos[1] on product 1 (the screws), as the stored rows show.
        ds::Query& itens = drevo->tblCotacoesProdutos;
        ASSERT_EQ(itens.recordCount(), 2) << "the requisition's products, by description";
        for (int i = 0; i < 2; ++i) {
            // setRecNo counts from 1, so row i of the lists goes to record i + 1.
            itens.setRecNo(i + 1);
            digitar(w->edtValorUnitario, precos[i], w->edtItemDesconto);
            digitar(w->edtItemDesconto, descontos[i], w->edtItemIpi);
            digitar(w->edtItemIpi, ipis[i], w->chkAprovado);
            // Each row is posted before the next is chosen, so the typed price, discount and IPI
            // are kept.
            itens.post();
        }
        ds::Query& c = drevo->tblCotacoes;
        // The header fields are set on the dataset directly. Focus then passes through the freight
        // edits so their leave handling runs as it would after typing.
        c.fieldByName("VL_FRETE").setAsFloat(20);
        c.fieldByName("TP_FRETE").setAsString("E");
        c.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(BOLETO);
        c.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(TRES_VEZES);
        focar(w->edtFrete);
        focar(w->edtTipoFrete);
        clicar(w, "btnConfirmar");
        // On failure, every message shown during the confirmation is printed.
        EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
        w->close();
        liberarPendentes();
    }
    QString cotacaoDe(int fornecedorId) {
        // Returns an empty string when the supplier has no quotation of requisition 4; the caller
        // asserts against that.
        return valor("SELECT CD_COTACAO FROM DVO_COTACOES WHERE ID_REQUISICAO = 4 AND ID_FORNECEDOR = :F",
                     {{"F", fornecedorId}})
            .toString();
    }
    // Double-clicks a cell of the price map as the mouse does.
    static void duploClique(TmovMapaPrecos* w, int linha, int coluna) {
        testing_support::duploClique(w->grdMapaPrecos, linha, coluna);
    }
    QStringList linhas(const QString& sql) {
        // Reads straight from the database rather than through the forms' datasets. Each row
        // becomes its fields joined by '|', with numbers in the stored text's form, e.g. 10,8 and
        // 120.
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << q.field(i).asString();
            r << colunas.join('|');
        }
        return r;
    }
};

TEST_F(ComprasCaminho, FromTheRequisitionToTheApportionedInstalments) {
    // ---- quotations: SILVA's is the cheaper
    cotar("FERRAGENS", {"10", "120"}, {"0", "10"}, {"0", "5"});
    // Priced above SILVA's on both products, 11 against 10 and 130 against 120.
    cotar("QUÍMICA", {"11", "130"}, {"0", "0"}, {"0", "5"});
    const QString deSilva = cotacaoDe(SILVA);
    ASSERT_FALSE(deSilva.isEmpty());
    // Screws: 2 × 120 = 240, less 10 % = 216. Gloves: 10 × 10 = 100.
    EXPECT_EQ(
        linhas("SELECT P.ID_PRODUTO, P.NR_QUANTIDADE, P.VL_UNITARIO, P.PR_DESCONTO, P.PR_IPI, P.VL_TOTAL "
               "FROM DVO_COTACOES_PRODUTOS P JOIN DVO_COTACOES C ON C.ID_COTACAO = P.ID_COTACAO "
               "WHERE C.ID_FORNECEDOR = 1 ORDER BY P.ID_PRODUTO"),
        (QStringList{"1|2|120|10|5|216", "2|10|10|0|0|100"}));
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COTACOES WHERE ID_FORNECEDOR = 1").toDouble(), 346.8)
        << "316,00 + 10,80 of IPI + 20,00 of the issuer's freight";

    // ---- the price map approves SILVA for both products
    auto* mapa = abrir<TmovMapaPrecos>();
    mapa->resize(1280, 760);
    focar(mapa->edtRequisicao);
    // Selecting first makes the typed code replace whatever the edit held.
    mapa->edtRequisicao->lineEdit()->selectAll();
    QTest::keyClicks(mapa->edtRequisicao->lineEdit(), "00004");
    focar(mapa->btnMapaPrecos);
    mapa->btnMapaPrecos->click();
    ASSERT_EQ(mapa->CotacoesMostradas(), 2);
    // If no quotation of requisition 4 has a smaller id than SILVA's, SILVA's comes first and its
    // column is 3; otherwise it is 5.
    const int colunaSilva =
        valor("SELECT COUNT(*) FROM DVO_COTACOES WHERE ID_REQUISICAO = 4 AND ID_COTACAO < "
              "(SELECT ID_COTACAO FROM DVO_COTACOES WHERE ID_REQUISICAO = 4 AND "
              "ID_FORNECEDOR = 1)")
                    .toInt() == 0
            ? 3
            : 5;
    // Rows 0 and 1 are the two products, each approved in SILVA's column.
    duploClique(mapa, 0, colunaSilva);
    duploClique(mapa, 1, colunaSilva);
    clicar(mapa, "btnConfirmar");
    liberarPendentes();
    // Ordered by supplier, SILVA's items come first, both approved, with its quotation in
    // situation P. The other's are N and A.
    EXPECT_EQ(linhas("SELECT P.ID_PRODUTO, P.TP_APROVADO, C.TP_SITUACAO FROM DVO_COTACOES_PRODUTOS P JOIN "
                     "DVO_COTACOES C ON C.ID_COTACAO = P.ID_COTACAO WHERE C.ID_REQUISICAO = 4 ORDER BY "
                     "C.ID_FORNECEDOR, P.ID_PRODUTO"),
              (QStringList{"1|S|P", "2|S|P", "1|N|A", "2|N|A"}));

    // ---- the order from SILVA's quotation
    auto* ordens = abrir<TmovOrdensCompra>();
    clicar(ordens, "btnNovo");
    escolher(ordens->edtFornecedor, "FERRAGENS", ordens->wwDBLookupCombo1);
    escolher(ordens->edtCotacao, deSilva, ordens->wwDBLookupCombo6);
    // This expense account is later carried by every instalment.
    drevo->tblOrdensCompra.fieldByName("ID_CONTA_DESPESA").setAsInteger(MATERIAL);
    clicar(ordens, "btnConfirmar");
    EXPECT_FALSE(ordens->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const QVariantMap ordem{{"ID", valor("SELECT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE CD_ORDEMCOMPRA = "
                                         "'00031'")}};
    ASSERT_FALSE(ordem["ID"].isNull());
    const int ordemId = ordem["ID"].toInt();
    // The order's lines copy the quotation's figures, with the screws kept in boxes (CX).
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, PR_DESCONTO, "
                              "PR_IPI, VL_TOTAL FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = %1 "
                              "ORDER BY ID_PRODUTO")
                   .arg(ordemId)),
        (QStringList{"1|CX|2|120|10|5|216", "2|UN|10|10|0|0|100"}));
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(ordemId))
            .toDouble(),
        346.8);
    ordens->close();
    liberarPendentes();

    // ---- the invoice from the order, its freight apportioned by value
    TmovCompras* w = novaCompra(SILVA, "4711");
    drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(10));
    bool faturou = false;
    {
        // The order is picked in the dialog only if it is found. faturou records this, so a
        // missing order fails the ASSERT below instead of passing silently.
        AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
            faturou = drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", ordemId);
            if (faturou) d->btnFaturarOrdem->click();
        });
        clicar(w, "RxSpeedButton2");
    }
    ASSERT_TRUE(faturou);
    // Freight is apportioned by value over the items' 316,00.
    drevo->tblCompras.fieldByName("TP_RATEIO").setAsString("V");
    focar(w->edtValorFrete);
    focar(w->edtValorDesconto);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const int compraId = valor("SELECT ID_COMPRA FROM DVO_COMPRAS WHERE CD_DOCUMENTO = '4711'").toInt();
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, PR_DESCONTO, "
                              "PR_IPI, VL_TOTAL, ID_ORDEMCOMPRA FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = "
                              "%1 ORDER BY ID_PRODUTO")
                   .arg(compraId)),
        (QStringList{QStringLiteral("1|CX|2|120|10|5|216|%1").arg(ordemId),
                     QStringLiteral("2|UN|10|10|0|0|100|%1").arg(ordemId)}));
    // The cost centre is the requisition's (MANUTENCAO) and the payment term the quotation's. The
    // discount is stored empty.
    EXPECT_EQ(linhas(QStringLiteral("SELECT VL_SUBTOTAL, VL_IPI, VL_FRETE, TP_FRETE, TP_RATEIO, VL_DESCONTO, "
                                    "VL_TOTAL, ID_CENTROCUSTO, ID_PRAZOPAGAMENTO FROM DVO_COMPRAS WHERE "
                                    "ID_COMPRA = %1")
                         .arg(compraId)),
              QStringList{
                  QStringLiteral("316|10,8|20|E|V||346,8|%1|%2").arg(int(MANUTENCAO)).arg(int(TRES_VEZES))});

    // Costs: the gloves 10,00 + 6,3291 / 10; a screw (120,00 - 10 % + 5 % of IPI) / 12 + 13,6709 / 24.
    EXPECT_DOUBLE_EQ(custo(LUVA), 10.6329);
    // 120 less 10 % = 108, plus 5 % = 113,40, over 12 = 9,45. Adding 13,6709 / 24 = 0,5696 gives
    // 10,0196.
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10.0196);
    // Screws 10,0196 × 1,5 = 15,0294, so 15,03. Gloves 10,6329 × 1,5 = 15,94935, so 15,95.
    EXPECT_EQ(linhas("SELECT ID_PRODUTO, VL_VENDA_A FROM DVO_PRODUTOS WHERE ID_PRODUTO IN (1, 2) ORDER BY "
                     "ID_PRODUTO"),
              (QStringList{"1|15,03", "2|15,95"}))
        << "50 % over the new costs";
    // Both products take the invoice's date as their purchase date.
    EXPECT_EQ(valor("SELECT MIN(DT_COMPRA) FROM DVO_PRODUTOS WHERE ID_PRODUTO IN (1, 2)").toDateTime(),
              dia(10));
    // The supplier's row keeps the unit price as typed, not the cost with freight.
    EXPECT_EQ(
        linhas("SELECT ID_PRODUTO, VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_FORNECEDOR = 1 ORDER "
               "BY ID_PRODUTO"),
        (QStringList{"1|120", "2|10"}));

    // The order: delivered whole; its forecast is the delivered part only, its codes unique.
    EXPECT_EQ(
        valor(
            QStringLiteral("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(ordemId))
            .toString(),
        "T");
    // 316 split in three gives 105,3333 twice, and the last takes 105,3334 so the three add to
    // 316. The credit codes are the order's code with a letter.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CD_CREDITO, VL_DOCUMENTO, TP_SITUACAO FROM KLV_PAGAMENTOS WHERE "
                                    "ID_LANCAMENTO = %1 AND TP_LANCAMENTO = 'SOC' ORDER BY CD_CREDITO")
                         .arg(ordemId)),
              (QStringList{"00031-A|105,3333|X", "00031-B|105,3333|X", "00031-C|105,3334|X"}));

    // ---- instalments: 346,80 in three
    clicar(w, "btnModificar");
    w->pcProdutos->setCurrentWidget(w->TabSheet3);
    clicar(w, "btnLancarPagamentos");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    // 346,80 / 3 = 115,60 for each instalment.
    EXPECT_EQ(parcelas(compraId), (QStringList{"4711-A 115.60 09/04/2024", "4711-B 115.60 09/05/2024",
                                               "4711-C 115.60 08/06/2024"}));
    // DISTINCT returning one row shows that every instalment shares the centre, the expense
    // account, the credit account and the order's code as reference.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT ID_CENTROCUSTO, ID_CONTA_DESPESA, ID_CONTA_CREDITO, "
                                    "TX_REFERENCIA FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = %1 AND "
                                    "TP_LANCAMENTO = 'SCP'")
                         .arg(compraId)),
              QStringList{QStringLiteral("%1|%2|301|00031").arg(int(MANUTENCAO)).arg(int(MATERIAL))});

    // ---- the first instalment apportioned over two centres
    ds::Query& pagamentos = drevo->tblComprasPagamentos;
    ASSERT_TRUE(pagamentos.locate("CD_CREDITO", QStringLiteral("4711-A")));
    // The id is kept to query the instalment's cost rows after the dialog closes.
    const QVariant primeira = pagamentos.fieldByName("ID_PAGAMENTO").value();
    AoMostrar<TmovPagamentosCustos> rateio;
    // After the count 2 is typed and the button clicked, the cost table holds two rows. The last
    // is moved to LIMPEZA and the first given 75,6, leaving 115,6 − 75,6 = 40 to the second.
    rateio.acao = [&](TmovPagamentosCustos* d) {
        d->edtLancamentos->setText("2");
        d->btnCancelar->click();
        ds::Query& custos = kalvorin->tblPagamentosCustos;
        custos.last();
        custos.edit();
        custos.fieldByName("ID_CENTROCUSTO").setAsInteger(LIMPEZA);
        custos.post();
        custos.first();
        custos.edit();
        custos.fieldByName("VL_PAGAMENTO").setAsFloat(75.6);
        custos.post();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(rateio.mostrado);
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_CENTROCUSTO, ID_CONTA_DESPESA, VL_PAGAMENTO FROM "
                                    "KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = %1 ORDER BY ID_CUSTO")
                         .arg(primeira.toInt())),
              (QStringList{QStringLiteral("%1|%2|75,6").arg(int(MANUTENCAO)).arg(int(MATERIAL)),
                           QStringLiteral("%1|%2|40").arg(int(LIMPEZA)).arg(int(MATERIAL))}))
        << "the rows add up to the instalment";
    // Once apportioned, the instalment itself keeps no centre or account, and its value stays
    // 115,6.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT ID_CENTROCUSTO, ID_CONTA_DESPESA, VL_DOCUMENTO FROM KLV_PAGAMENTOS "
                              "WHERE ID_PAGAMENTO = %1")
                   .arg(primeira.toInt())),
        QStringList{"||115,6"});

    // Confirmed again: the same costs, and the instalments still add up to the total.
    clicar(w, "btnConfirmar");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    // 3 × 115,60 = 346,80, so the second confirmation did not remake the instalments with other
    // values.
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = %1 "
                             "AND TP_LANCAMENTO = 'SCP'")
                  .arg(compraId))
            .toDouble(),
        346.8);
    // The freight share is not added a second time when the invoice is confirmed again.
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10.0196) << "the same arithmetic the second time";
}

} // namespace
