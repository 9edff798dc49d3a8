// The requisition, quotation and order reports: what each filter lists, the situations each
// offers, the title text in its order, the total of the orders and the quotation dates handed
// over as the parameters DT_INICIAL and DT_FINAL.

#include "reports/urelCotacoes.h"
#include "reports/urelOrdensCompra.h"
#include "test_rel_fixture.h"

using namespace rel_tests;

namespace {

class RelDocumentosTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        fornecedor(1, QStringLiteral("ALFA MATERIAIS LTDA"));
        fornecedor(2, QStringLiteral("BETA COMERCIAL S.A."));
        centroCusto(1, QStringLiteral("ADMINISTRAÇÃO"));
        centroCusto(2, QStringLiteral("OBRAS"));
        contaDespesa(50, QStringLiteral("MATERIAL DE CONSTRUÇÃO"));
        contaDespesa(51, QStringLiteral("SERVIÇOS"));
        tipoDocumento(1, QStringLiteral("NOTA FISCAL"));
        tipoDocumento(2, QStringLiteral("RECIBO"));
        produto(1, QStringLiteral("00001"), QStringLiteral("CIMENTO CP II"));
        produto(2, QStringLiteral("00002"), QStringLiteral("AREIA MÉDIA"));
    }

    void ordem(int id, const char* numero, const QDateTime& data, int forn, int centro, int conta, int doc,
               const char* situacao, double total, const QList<int>& produtos) {
        inserir("DVO_ORDENSCOMPRA", {{"ID_ORDEMCOMPRA", id},
                                     {"CD_ORDEMCOMPRA", numero},
                                     {"DT_ORDEMCOMPRA", data},
                                     {"ID_FORNECEDOR", forn},
                                     {"ID_CENTROCUSTO", centro},
                                     {"ID_CONTA_DESPESA", conta},
                                     {"ID_TIPODOCUMENTO", doc},
                                     {"TP_SITUACAO", situacao},
                                     {"VL_TOTAL", total}});
        for (int p : produtos)
            inserir("DVO_ORDENSCOMPRA_PRODUTOS",
                    {{"ID_ITEM", ++itens}, {"ID_ORDEMCOMPRA", id}, {"ID_PRODUTO", p}});
    }
    void ordens() {
        ordem(1, "00010", dia(2024, 3, 2), 1, 1, 50, 1, "A", 1500.50, {1});
        ordem(2, "00011", dia(2024, 3, 4), 2, 2, 51, 2, "T", 250.00, {2});
        ordem(3, "00012", dia(2024, 3, 6), 1, 1, 50, 1, "P", 99.90, {1, 2});
        ordem(4, "00013", dia(2024, 3, 8), 1, 2, 50, 1, "X", 10.00, {2});
        ordem(5, "00014", dia(2024, 4, 15), 1, 1, 50, 1, "A", 7.00, {1});
    }
    void cotacao(int id, const char* numero, const QDateTime& data, int forn, const char* situacao,
                 double total) {
        inserir("DVO_COTACOES", {{"ID_COTACAO", id},
                                 {"CD_COTACAO", numero},
                                 {"DT_COTACAO", data},
                                 {"ID_FORNECEDOR", forn},
                                 {"TP_SITUACAO", situacao},
                                 {"VL_TOTAL", total}});
    }

    // The document numbers printed (the second word of each list line), in order.
    static QStringList numeros(const Impressao& i) {
        QStringList out;
        for (const QString& l : linhas(i.texto)) {
            const QStringList p = l.split(QLatin1Char(' '));
            if (p.size() >= 2 && p[0].size() == 10 && p[0][2] == u'/' &&
                p[1].startsWith(QLatin1String("000")))
                out << p[1];
        }
        return out;
    }
    static QString linhaTotal(const Impressao& i) {
        for (const QString& l : linhas(i.texto))
            if (l.startsWith(QLatin1String("Total "))) return l;
        return {};
    }

    int itens = 0;
};

TEST_F(RelDocumentosTest, EachOrderSituationListsItsOwnOrders) {
    ordens();
    const struct {
        int entrada;
        QString texto;
        QStringList numeros;
        QString total;
    } casos[] = {
        {0, "Aguardando", {"00010"}, "Total 1.500,50"},
        {1, "Cancelada", {"00013"}, "Total 10,00"},
        {2, "Entregue Parcial", {"00012"}, "Total 99,90"},
        {3, "Entregue Total", {"00011"}, "Total 250,00"},
    };
    auto* w = abrir<TrelOrdensCompra>();
    periodo(w, "01/03/2024", "31/03/2024");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        situacao(w, c.entrada);
        const Impressao i = visualizar(w);
        EXPECT_EQ(numeros(i), c.numeros);
        EXPECT_EQ(w->TextoTitulo(), "Situação: " + c.texto);
        EXPECT_EQ(linhaTotal(i), c.total);
        EXPECT_TRUE(linhas(i.texto).join('\n').contains(c.texto)) << "the situation is printed as a word";
    }
}

TEST_F(RelDocumentosTest, OrderFiltersCombineAndNameThemselvesInTheirOrder) {
    ordens();
    auto* w = abrir<TrelOrdensCompra>();
    capturarJanela(w, QStringLiteral("janela_ordens"));
    periodo(w, "01/03/2024", "31/03/2024");
    escolher(w, "edtFornecedor", 1);
    escolher(w, "edtTipoCompra", 50);
    escolher(w, "edtTipoDocumento", 1);
    escolher(w, "edtCentroCusto", 1);
    escolher(w, "edtProduto", 1);
    QString sql;
    aoVisualizar = [&](report::Report&) { sql = w->qryOrdensCompra.sql(); };

    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório de Ordens de Compra");
    EXPECT_EQ(numeros(i), (QStringList{"00010", "00012"}));
    EXPECT_EQ(w->TextoTitulo(),
              QStringLiteral("Fornecedor: ALFA MATERIAIS LTDA  Centro de Custo: ADMINISTRAÇÃO  "
                             "Tipo de Compra: MATERIAL DE CONSTRUÇÃO  Tipo de Documento: NOTA "
                             "FISCAL  Produto: CIMENTO CP II"));
    EXPECT_EQ(linhaTotal(i), "Total 1.600,40");
    EXPECT_TRUE(linhas(i.texto).contains("02/03/2024 00010 ALFA MATERIAIS LTDA 1.500,50 Aguardando"));
    EXPECT_FALSE(sql.contains('\'')) << sql.toStdString();
    EXPECT_FALSE(sql.contains("50")) << "the account travels as a parameter";
    EXPECT_FALSE(w->qryOrdensCompra.active()) << "the window's query is closed after the run";
}

TEST_F(RelDocumentosTest, APeriodEndingBeforeItStartsListsNothing) {
    ordens();
    auto* w = abrir<TrelOrdensCompra>();
    periodo(w, "31/03/2024", "01/03/2024");
    const Impressao i = visualizar(w);
    EXPECT_TRUE(numeros(i).isEmpty());
    EXPECT_EQ(i.paginas, 1);
    EXPECT_EQ(linhaTotal(i), "Total 0,00");
    EXPECT_TRUE(linhas(i.texto).contains("Emissão: 31/03/2024 a 01/03/2024"));
}

TEST_F(RelDocumentosTest, QuotationsTakeTheirDatesAsParametersAndListApprovedOnesUnderOneEntry) {
    cotacao(1, "00001", dia(2024, 3, 3), 1, "A", 100);
    cotacao(2, "00002", dia(2024, 3, 5), 2, "P", 200);
    cotacao(3, "00003", dia(2024, 3, 7), 1, "V", 300);
    cotacao(4, "00004", dia(2024, 3, 9), 2, "X", 400);
    cotacao(5, "00005", dia(2024, 4, 1), 1, "P", 500);
    auto* w = abrir<TrelCotacoes>();
    periodo(w, "01/03/2024", "31/03/2024");
    const QString antes = drevo->tblCotacoes.sql();
    QVariant inicial, final;
    aoVisualizar = [&](report::Report&) {
        inicial = drevo->tblCotacoes.param("DT_INICIAL");
        final = drevo->tblCotacoes.param("DT_FINAL");
    };
    situacao(w, 2);
    Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório de Cotações de Preços");
    EXPECT_EQ(numeros(i), (QStringList{"00002", "00003"}));
    EXPECT_EQ(w->TextoTitulo(), "Situação: Aprovada");
    EXPECT_EQ(w->TextoPeriodo(), "Emissão: 01/03/2024 a 31/03/2024");
    EXPECT_TRUE(linhas(i.texto).contains("05/03/2024 00002 BETA COMERCIAL S.A. 200,00 Aprovada"));
    EXPECT_EQ(inicial.toDateTime(), dia(2024, 3, 1));
    EXPECT_EQ(final.toDateTime(), dia(2024, 4, 1)) << "up to the end of the last day";

    escolher(w, "edtFornecedor", 1);
    i = visualizar(w);
    EXPECT_EQ(numeros(i), (QStringList{"00003"}));
    EXPECT_EQ(w->TextoTitulo(), "Situação: Aprovada  Fornecedor: ALFA MATERIAIS LTDA");
    EXPECT_EQ(drevo->tblCotacoes.sql(), antes);
}

} // namespace
