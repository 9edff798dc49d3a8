// What each label row holds: one row per label of every marked active product, the marked lot's
// data and serial numbers one to a label, the codes built from id, lot and price, the chosen
// price table or none, and the manufacturer when it is found.

#include "test_etiquetas_fixture.h"

using namespace etiquetas_tests;

namespace {

class EtiquetasLinhasTest : public EtiquetasTest {};

TEST_F(EtiquetasLinhasTest, EachMarkedActiveProductGivesItsLabelsWithTheMarkedLotAndItsSerialNumbers) {
    auto* w = janela();
    w->cboTabela->setCurrentIndex(1); // B
    visualizarDe(w, "1");
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].modelo, "Etiquetas de Produtos");
    ASSERT_EQ(w->tblEtiquetas.recordCount(), 5)
        << "2 of the mortar, 3 of the cement; none of 00008 (0 labels), "
           "00009 (inactive) or 00010 (not marked)";
    EXPECT_EQ(w->tblEtiquetas.fieldCount(), 35);

    // The cement: lot 4567 is the marked one; its two serial numbers go to the first two labels.
    const struct {
        const char* campo;
        QString valor;
    } cimento[] = {
        {"CD_PRODUTO", "00007"},
        {"CD_EAN", "7891234567895"},
        {"TX_DESCRICAO", "CIMENTO CP II 50KG"},
        {"TX_DESCRICAO_REDUZIDA", "CIMENTO 50KG"},
        {"CD_MINISTERIO_SAUDE", "MS123"},
        {"TX_CONTEUDO", "50 KG"},
        {"CD_LOTE", "4567"},
        {"TX_VALIDADE", "02/2025"},
        {"CD_BARRAS", "00007"},
        {"CD_FABRICANTE", "VOT"},
        {"TX_FABRICANTE", "VOTORAN"},
        {"CD_PRODUTO_FABRICANTE", "CPII-50"},
        {"TX_LOCALIZACAO", "A-01"},
        {"TX_VENDA", "3000"},
        {"TX_VENDA_A", "3250"},
        {"TX_VENDA_C", "2999"},
        {"TX_VENDA_D", "0"},
        {"TX_CODIGO_01", "00007"},
        {"TX_CODIGO_02", "7891234567895"},
        {"TX_CODIGO_03", "9800007"},
        {"TX_CODIGO_04", "990000704567"},
        {"TX_CODIGO_05", "00007-3250"},
        {"TX_CODIGO_06", "00007004567"},
    };
    for (int linha = 2; linha < 5; ++linha)
        for (const auto& c : cimento)
            EXPECT_EQ(campo(w, linha, c.campo), c.valor) << "label " << linha << ' ' << c.campo;
    EXPECT_EQ(bruto(w, 2, "VL_VENDA").toDouble(), 30.0) << "table B";
    EXPECT_EQ(bruto(w, 2, "VL_VENDA_A").toDouble(), 32.5);
    EXPECT_EQ(bruto(w, 2, "DT_FABRICACAO").toDateTime(), dia(2024, 2, 1));
    EXPECT_EQ(campo(w, 2, "CD_SERIE"), "SN-001");
    EXPECT_EQ(campo(w, 3, "CD_SERIE"), "SN-002");
    EXPECT_EQ(campo(w, 4, "CD_SERIE"), "") << "the lot's serial numbers are used up";
}

TEST_F(EtiquetasLinhasTest, CodesAndPricesOfAProductWithoutLotNorKnownManufacturer) {
    auto* w = janela();
    visualizarDe(w, "1");
    ASSERT_EQ(w->tblEtiquetas.recordCount(), 5);
    const struct {
        const char* campo;
        QString valor;
    } argamassa[] = {
        {"TX_DESCRICAO_REDUZIDA", "ARGAMASSA COLANTE AC-III CINZA"},
        {"TX_VENDA", "1234"},             // 12,349 cut to cents
        {"TX_CODIGO_05", "AB12-1235"},    // 12,349 to two decimals first
        {"TX_CODIGO_03", "9823456"},      // the last five digits of 123456
        {"TX_CODIGO_04", "992345600000"}, // no lot
        {"TX_CODIGO_06", "12000000"},     // the code's digits, no lot
        {"CD_LOTE", ""},
        {"CD_SERIE", ""},
        {"CD_FABRICANTE", ""},
        {"TX_FABRICANTE", ""},
    };
    for (int linha = 0; linha < 2; ++linha)
        for (const auto& c : argamassa)
            EXPECT_EQ(campo(w, linha, c.campo), c.valor) << "label " << linha << ' ' << c.campo;
    EXPECT_DOUBLE_EQ(bruto(w, 0, "VL_VENDA").toDouble(), 12.349) << "table A, chosen at start";
}

TEST_F(EtiquetasLinhasTest, WithoutAMarkedLotTheLabelsTakeNoLotNorSerialNumberOfAnother) {
    // Lot 123 is the cement's first lot, with serial number SN-900; nobody chose it.
    ds::executeSql(sistema->IBODatabase, "UPDATE DVO_PRODUTOS_LOTES SET TP_IMPRIMIR = 'N'");
    auto* w = janela();
    visualizarDe(w, "1");
    ASSERT_EQ(w->tblEtiquetas.recordCount(), 5);
    for (int linha = 2; linha < 5; ++linha) {
        SCOPED_TRACE(linha);
        EXPECT_EQ(campo(w, linha, "CD_PRODUTO"), "00007");
        EXPECT_EQ(campo(w, linha, "CD_LOTE"), "");
        EXPECT_TRUE(bruto(w, linha, "DT_FABRICACAO").isNull());
        EXPECT_EQ(campo(w, linha, "TX_VALIDADE"), "");
        EXPECT_EQ(campo(w, linha, "CD_SERIE"), "");
        EXPECT_EQ(campo(w, linha, "TX_CODIGO_04"), "990000700000");
        EXPECT_EQ(campo(w, linha, "TX_CODIGO_06"), "00007000000");
    }
}

TEST_F(EtiquetasLinhasTest, WithoutPriceTheChosenTablesPriceStaysEmptyAndTheSixPricesStay) {
    auto* w = janela();
    w->chkSemPreco->click();
    EXPECT_FALSE(w->cboTabela->isEnabled());
    visualizarDe(w, "1");
    ASSERT_EQ(w->tblEtiquetas.recordCount(), 5);
    for (int linha = 0; linha < 5; ++linha) {
        EXPECT_TRUE(bruto(w, linha, "VL_VENDA").isNull());
        EXPECT_TRUE(bruto(w, linha, "TX_VENDA").isNull());
    }
    EXPECT_EQ(campo(w, 2, "TX_VENDA_A"), "3250");
    EXPECT_EQ(bruto(w, 2, "VL_VENDA_F").toDouble(), 1.0);
    // The price box prints nothing: the cement's price is nowhere on the sheet.
    EXPECT_FALSE(impressos[0].texto.contains("30,00"));
    w->chkSemPreco->click();
    EXPECT_TRUE(w->cboTabela->isEnabled());
}

TEST_F(EtiquetasLinhasTest, NoMarkedActiveProductPrintsNothing) {
    ds::executeSql(sistema->IBODatabase, "UPDATE DVO_PRODUTOS SET TP_IMPRIMIR = 'N' WHERE TP_SITUACAO = 'A'");
    auto* w = janela();
    mensagens.clear();
    visualizarDe(w, "1");
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(mensagens.texts(), QStringList{"Não existem produtos selecionados para impressão."});
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_TRUE(drevo->tblProdutos.filtered()) << "the list keeps showing the marked ones";
    EXPECT_EQ(drevo->tblProdutos.recordCount(), 0);

    // Giving up on the position box prints nothing and asks nothing more.
    ds::executeSql(sistema->IBODatabase, "UPDATE DVO_PRODUTOS SET TP_IMPRIMIR = 'S' WHERE ID_PRODUTO = 7");
    mensagens.clear();
    visualizarDe(w, QString());
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(mensagens.boxes.empty());
}

} // namespace
