// Building the price map: one row per requisition item and per product only a quotation has,
// up to six quotations side by side with their suppliers as captions and their commercial
// conditions underneath; the texts cut to their room.

#include "workflow/cotacoes/test_cotacoes_apoio.h"

#include <QLabel>

using namespace cotacoes_teste;

namespace {

TEST(MapaPrecosTextos, SupplierLabelsAreCutToSixteenCharacters) {
    struct Caso {
        const char* nome;
        const char* rotulo;
    };
    const Caso casos[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP.."},              // 20: the first 16
        {"ABC DISTRIBUIDO LTDA", "ABC DISTRIBUIDO.."},               // the 16th is a blank: dropped
        {"BRASFER COMERCIO", "BRASFER COMERCIO"},                    // exactly 16: whole
        {"BRASFER", "BRASFER"},                                      //
        {"  BRASFER COMERCIO  ", "BRASFER COMERCIO"},                // 16 once trimmed
        {"ACME FERRAMENTAS E FIXADORES LTDA", "ACME FERRAMENTAS.."}, //
        {"", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(mapa_precos::RotuloFornecedor(QString::fromLatin1(k.nome)), QString::fromLatin1(k.rotulo))
            << k.nome;
}

TEST(MapaPrecosTextos, DescriptionsAreCutToTheirRoom) {
    const QString de45 = QStringLiteral("ABRAÇADEIRA DE NYLON 200MM PRETA PACOTE C 100");
    ASSERT_EQ(de45.size(), 45);
    EXPECT_EQ(mapa_precos::DescricaoRequisicao(de45), de45.left(40));
    EXPECT_EQ(mapa_precos::DescricaoRequisicao(QStringLiteral("LUVA")), "LUVA");
    // A product only a quotation has: 30 characters at most, and ".." always.
    EXPECT_EQ(mapa_precos::DescricaoAcrescentada(de45), de45.left(30) + "..");
    EXPECT_EQ(mapa_precos::DescricaoAcrescentada(QStringLiteral("DETERGENTE")), "DETERGENTE..");
}

TEST(MapaPrecosTextos, EachPairOfColumnsBelongsToOneQuotation) {
    // Description, quantity and unit, then unit price and total of quotations 1 to 6.
    const int esperado[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 0};
    for (int c = 0; c < static_cast<int>(std::size(esperado)); ++c)
        EXPECT_EQ(mapa_precos::CotacaoDaColuna(c), esperado[c]) << c;
    EXPECT_EQ(mapa_precos::CotacaoDaColuna(-1), 0);
}

TEST(MapaPrecosTextos, MoneyKeepsEveryDigit) {
    struct Caso {
        double valor;
        const char* texto;
    };
    for (const Caso& k : {Caso{92.5, "92,50"}, Caso{0, "0,00"}, Caso{123456.78, "123.456,78"},
                          Caso{1234567.89, "1.234.567,89"}, Caso{-2.5, "-2,50"}})
        EXPECT_EQ(mapa_precos::TextoValor(k.valor), QString::fromLatin1(k.texto)) << k.texto;
}

class MapaMontagem : public CotacoesTest {
protected:
    // The map's rows as "DESCRIÇÃO | QUANT UN | unit/total/approval of each quotation shown".
    static QStringList linhas(TmovMapaPrecos* w) {
        ds::MemTable& m = w->tblMapaPrecos;
        QStringList l;
        for (m.first(); !m.eof(); m.next()) {
            QString s = m.fieldByName("TX_PRODUTO").asString() + " | " +
                        m.fieldByName("NR_QUANTIDADE").asString() + ' ' +
                        m.fieldByName("TX_UNIDADE").asString();
            for (int n = 1; n <= w->CotacoesMostradas(); ++n) {
                const ds::Field& u = m.fieldByName(QStringLiteral("VL_UNITARIO_%1").arg(n));
                s += " | " + (u.isNull()
                                  ? QStringLiteral("-")
                                  : u.asString() + '/' +
                                        m.fieldByName(QStringLiteral("VL_TOTAL_%1").arg(n)).asString() + '/' +
                                        m.fieldByName(QStringLiteral("TP_APROVADO_%1").arg(n)).asString());
            }
            l << s;
        }
        return l;
    }
    static QStringList condicao(TmovMapaPrecos* w, const char* rotulo) {
        ds::MemTable& c = w->tblCondicoes;
        EXPECT_TRUE(c.locate("TX_DESCRICAO", QString::fromUtf8(rotulo))) << rotulo;
        QStringList l;
        for (int n = 1; n <= w->CotacoesMostradas(); ++n)
            l << c.fieldByName(QStringLiteral("TX_CONDICAO_%1").arg(n)).asString();
        return l;
    }
};

TEST_F(MapaMontagem, TheQuotationsOfTheRequisitionStandSideBySide) {
    TmovMapaPrecos* w = abrirMapa();
    EXPECT_EQ(w->windowTitle(), "Mapa de Preços");
    for (const char* nome : {"edtRequisicao", "btnMapaPrecos", "btnConfirmar", "btnImprimir", "grdMapaPrecos",
                             "grdCondicoes", "stbStatus"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    EXPECT_EQ(w->btnMapaPrecos->text(), "&Visualizar Mapa de Preços");
    EXPECT_EQ(w->btnConfirmar->text(), "Confirmar Aprovações");
    montarMapa(w, "00001");

    EXPECT_EQ(w->Titulo(), "Requisição: 00001 - Centro de Custo: MANUTENÇÃO");
    EXPECT_EQ(w->lblTitulo->text(), w->Titulo());
    ASSERT_EQ(w->CotacoesMostradas(), 2);
    EXPECT_EQ(w->Fornecedor(1), "ACME FERRAMENTAS..");
    EXPECT_EQ(w->Fornecedor(2), "BRASFER");
    // The requisition's items in its order, then what only a quotation has.
    EXPECT_EQ(linhas(w), (QStringList{"LUVA DE PROTEÇÃO | 10 PAR | 3/30/ | -",
                                      "PARAFUSO SEXTAVADO 10MM | 5 CX | 12,5/62,5/ | 11,9/59,5/N",
                                      "DETERGENTE NEUTRO 5L.. | 2 GL | - | 17/34/"}));

    // Captions: the suppliers over their pairs, the conditions' titles; quotations 3 to 6 take no room.
    const auto& grupos = w->grdMapaPrecos->cabecalho()->grupos();
    ASSERT_EQ(grupos.size(), 7);
    EXPECT_EQ(grupos[0].titulo, "Produtos");
    EXPECT_EQ(grupos[1].titulo, "ACME FERRAMENTAS..");
    EXPECT_EQ(grupos[2].titulo, "BRASFER");
    QStringList titulos;
    for (int c = 0; c < 5; ++c)
        titulos << w->grdMapaPrecos->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Descrição", "Quant.", "Un.", "Vl.Unitário", "Vl.Total"}));
    EXPECT_EQ(w->grdCondicoes->model()->headerData(0, Qt::Horizontal).toString(), "Condições");
    EXPECT_EQ(w->grdCondicoes->model()->headerData(2, Qt::Horizontal).toString(), "BRASFER");
    for (int c = 3; c <= 6; ++c)
        EXPECT_FALSE(w->grdMapaPrecos->isColumnHidden(c)) << c;
    for (int c = 7; c <= 14; ++c)
        EXPECT_TRUE(w->grdMapaPrecos->isColumnHidden(c)) << c;
    EXPECT_TRUE(w->grdCondicoes->isColumnHidden(3));

    // The conditions, eleven rows in their order.
    QStringList rotulos;
    for (w->tblCondicoes.first(); !w->tblCondicoes.eof(); w->tblCondicoes.next())
        rotulos << w->tblCondicoes.fieldByName("TX_DESCRICAO").asString();
    EXPECT_EQ(rotulos, (QStringList{"Nº Cotação", "Subtotal", "IPI", "Frete", "Descontos", "Valor Total",
                                    "Prazo de Pagamento", "Forma de Pagamento", "Prazo de Entrega",
                                    "Transportadora", "Pagamento do Frete"}));
    struct Caso {
        const char* rotulo;
        QStringList valores;
    };
    for (const Caso& k :
         {Caso{"Nº Cotação", {"00001", "00002"}}, Caso{"Subtotal", {"92,50", "1.234.567,89"}},
          Caso{"IPI", {"6,25", "0,00"}}, Caso{"Frete", {"15,00", "0,00"}},
          Caso{"Descontos", {"2,50", "0,00"}}, Caso{"Valor Total", {"111,25", "1.234.567,89"}},
          Caso{"Prazo de Pagamento", {"30/60 DIAS", ""}}, Caso{"Forma de Pagamento", {"BOLETO", ""}},
          Caso{"Prazo de Entrega", {"7 dias", ""}}, Caso{"Transportadora", {"RAPIDÃO CARGAS", ""}},
          Caso{"Pagamento do Frete", {"Emitente", "Destinatário"}}})
        EXPECT_EQ(condicao(w, k.rotulo), k.valores) << k.rotulo;
}

TEST_F(MapaMontagem, NothingIsBuiltWithoutARequisition) {
    TmovMapaPrecos* w = abrirMapa();
    clicar(w, "btnMapaPrecos");
    EXPECT_EQ(mensagens.texts(), QStringList{"Selecione o Nº da Requisição"});
    EXPECT_TRUE(w->tblMapaPrecos.isEmpty());
    EXPECT_EQ(w->CotacoesMostradas(), 0);
}

// Only waiting requisitions are offered; closing the map gives the lists back whole.
TEST_F(MapaMontagem, OnlyWaitingRequisitionsAreOffered) {
    TmovMapaPrecos* w = abrirMapa();
    ds::Query& requisicoes = drevo->tblRequisicoes;
    EXPECT_TRUE(requisicoes.locate("CD_REQUISICAO", QStringLiteral("00001")));
    EXPECT_FALSE(requisicoes.locate("CD_REQUISICAO", QStringLiteral("00002"))) << "cancelled";
    EXPECT_FALSE(requisicoes.locate("CD_REQUISICAO", QStringLiteral("00003"))) << "closed";
    montarMapa(w, "00001");
    EXPECT_TRUE(drevo->tblCotacoes.filtered());
    w->close();
    liberarPendentes();
    EXPECT_FALSE(requisicoes.filtered());
    EXPECT_FALSE(drevo->tblCotacoes.filtered());
}

// The texts cut to their room: a requisition product to 40 characters, a product only a
// quotation has to 30 and "..".
TEST_F(MapaMontagem, LongDescriptionsAreCut) {
    produto(7, "P0007", "ABRAÇADEIRA DE NYLON 200MM PRETA PACOTE C 100", "PCT", "UN", 9, "S", "A", 1, 11,
            "F-700");
    produto(8, "P0008", "FITA ISOLANTE 19MM X 20M ANTICHAMA PRETA", "RL", "UN", 4, "S", "A", 1, 11, "F-800");
    item(120, 1, 7, "PCT", 4);
    itemCotacao(220, 2, 8, "ROLO", 6, 4.5, 0, 0, 27);
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    ds::MemTable& m = w->tblMapaPrecos;
    ASSERT_TRUE(m.locate("ID_PRODUTO", 7));
    EXPECT_EQ(m.fieldByName("TX_PRODUTO").asString(), "ABRAÇADEIRA DE NYLON 200MM PRETA PACOTE ");
    ASSERT_TRUE(m.locate("ID_PRODUTO", 8));
    EXPECT_EQ(m.fieldByName("TX_PRODUTO").asString(), "FITA ISOLANTE 19MM X 20M ANTIC..");
    EXPECT_EQ(m.fieldByName("TX_UNIDADE").asString(), "ROL") << "three characters";
    EXPECT_EQ(m.recNo(), m.recordCount()) << "at the end";
}

// A requisition with eight quotations shows the first six in number order; a cancelled
// quotation is no offer and is left out.
TEST_F(MapaMontagem, AtMostSixQuotationsAndNoCancelledOne) {
    for (int i = 0; i < 6; ++i) {
        const int id = 10 + i;
        novaCotacao(id, QStringLiteral("0001%1").arg(i).toLatin1().constData(), 1,
                    i % 2 ? BRASFER : CASA_LIMPEZA, i == 0 ? "X" : "A");
        itemCotacao(400 + i, id, PARAFUSO, "CX", 5, 10 + i, 0, 0, 50 + 5 * i);
    }
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    ASSERT_EQ(w->CotacoesMostradas(), 6);
    QStringList numeros = condicao(w, "Nº Cotação");
    EXPECT_EQ(numeros, (QStringList{"00001", "00002", "00011", "00012", "00013", "00014"}));
    for (int c = 3; c <= 14; ++c)
        EXPECT_FALSE(w->grdMapaPrecos->isColumnHidden(c)) << c;
}

// A requisition without quotations gives its items with empty prices; confirming writes nothing.
TEST_F(MapaMontagem, ARequisitionWithoutQuotationsShowsItsItems) {
    exec("UPDATE DVO_COTACOES SET ID_REQUISICAO = 3");
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    EXPECT_EQ(w->CotacoesMostradas(), 0);
    EXPECT_EQ(linhas(w), (QStringList{"LUVA DE PROTEÇÃO | 10 PAR", "PARAFUSO SEXTAVADO 10MM | 5 CX"}));
    EXPECT_EQ(w->tblCondicoes.recordCount(), 11);
    QPointer<TmovMapaPrecos> janela(w);
    clicar(w, "btnConfirmar");
    liberarPendentes();
    EXPECT_FALSE(janela) << "the window closes";
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:-", "2:-"}));
}

// Whatever statement the quotation window left on the shared list, the map compares every
// quotation of the requisition.
TEST_F(MapaMontagem, TheQuotationWindowsEmptyListHidesNothing) {
    TmovCotacoes* cotacoes = abrirCotacoes();
    EXPECT_TRUE(drevo->tblCotacoes.isEmpty());
    cotacoes->close();
    liberarPendentes();
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    EXPECT_EQ(w->CotacoesMostradas(), 2);
}

// A quotation column without a quotation has an empty caption, never its field's name: on an
// empty map, on a map of a requisition without quotations, beside the quotations shown.
TEST_F(MapaMontagem, ConditionColumnsWithoutAQuotationHaveNoCaption) {
    const auto titulos = [](TmovMapaPrecos* w) {
        QStringList t;
        for (int c = 1; c <= 6; ++c)
            t << w->grdCondicoes->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    };
    TmovMapaPrecos* w = abrirMapa();
    EXPECT_EQ(titulos(w), QStringList(6, QString())) << "just opened";
    clicar(w, "btnMapaPrecos");
    EXPECT_EQ(titulos(w), QStringList(6, QString())) << "nothing built";
    montarMapa(w, "00001");
    EXPECT_EQ(titulos(w), (QStringList{"ACME FERRAMENTAS..", "BRASFER", "", "", "", ""}));
    w->close();
    liberarPendentes();
    exec("UPDATE DVO_COTACOES SET ID_REQUISICAO = 3");
    drevo->tblCotacoes.refresh();
    w = abrirMapa();
    montarMapa(w, "00001");
    EXPECT_EQ(w->CotacoesMostradas(), 0);
    EXPECT_EQ(titulos(w), QStringList(6, QString())) << "a requisition without quotations";
}

} // namespace
