// What an NF-e's total holds beyond products, freight, insurance, discount, ST and IPI (other
// charges on each item, import duty, IPI returned, exempted ICMS taken off) stays with the
// imported invoice: worked out again as the buyer leaves a total field and confirmed, its total
// is the note's, its payables add up to it and each product's cost carries its item's share.

#include "test_nfe_apoio.h"

#include "workflow/compras/umovCompras.h"

#include <tuple>

using namespace nfe_teste;

namespace {

// One det of a made-up note: two units of vProd / 2 each.
struct Det {
    double vProd = 0;
    double vOutro = 0;
    double vII = 0;
    double vIPIDevol = 0;
    double vICMSDeson = 0;
    double pIPI = 0;
};

QByteArray d(double v) {
    return QByteArray::number(v, 'f', 2);
}

QString chave(int numero) {
    const QString k = QStringLiteral("352403") + QStringLiteral("48291357000100") + QStringLiteral("55001") +
                      QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) +
                      QStringLiteral("%1").arg(200000000 + numero, 9, 10, QLatin1Char('0'));
    int soma = 0;
    for (int i = 42, w = 2; i >= 0; --i, w = w == 9 ? 2 : w + 1)
        soma += (k.at(i).unicode() - u'0') * w;
    const int r = soma % 11;
    return k + QString::number(r < 2 ? 0 : 11 - r);
}

// The note `numero` of these items, its total the layout's sum with the import duty, the IPI
// returned and the exempted ICMS counted as told, and `ajuste` more that nothing explains; one
// instalment of the whole.
QByteArray nota(int numero, const std::vector<Det>& itens, bool contaII = true, bool deduzDeson = true,
                double ajuste = 0, const char* cfop = "6102") {
    const QByteArray k = chave(numero).toLatin1();
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
        "versao=\"4.00\"><NFe><infNFe Id=\"NFe" +
        k + "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>" + k.mid(35, 8) +
        "</cNF><mod>55</mod><serie>1</serie><nNF>" + QByteArray::number(numero) +
        "</nNF><dhEmi>2024-03-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>48291357000100</CNPJ>"
        "<xNome>Metalurgica Ferravento Ltda</xNome></emit><dest><CNPJ>61520398000181</CNPJ></dest>";
    double prod = 0, outro = 0, ii = 0, devol = 0, deson = 0, ipi = 0;
    int n = 0;
    for (const Det& i : itens) {
        ++n;
        const double vIPI = i.vProd * i.pIPI / 100;
        prod += i.vProd;
        outro += i.vOutro;
        ii += i.vII;
        devol += i.vIPIDevol;
        deson += i.vICMSDeson;
        ipi += vIPI;
        x += "<det nItem=\"" + QByteArray::number(n) + "\"><prod><cProd>O" + QByteArray::number(numero) +
             "-" + QByteArray::number(n) + "</cProd><xProd>Item " + QByteArray::number(n) + "</xProd><CFOP>" +
             QByteArray(cfop) + "</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>" + d(i.vProd / 2) +
             "</vUnCom><vProd>" + d(i.vProd) + "</vProd>" +
             (i.vOutro ? "<vOutro>" + d(i.vOutro) + "</vOutro>" : "") +
             "<indTot>1</indTot></prod><imposto><ICMS><ICMS20><orig>0</orig><CST>20</CST><pICMS>12.00</"
             "pICMS>" +
             (i.vICMSDeson ? "<vICMSDeson>" + d(i.vICMSDeson) + "</vICMSDeson><motDesICMS>9</motDesICMS>"
                           : "") +
             "</ICMS20></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><pIPI>" + d(i.pIPI) +
             "</pIPI><vIPI>" + d(vIPI) + "</vIPI></IPITrib></IPI>" +
             (i.vII ? "<II><vBC>" + d(i.vProd) + "</vBC><vDespAdu>0.00</vDespAdu><vII>" + d(i.vII) +
                          "</vII><vIOF>0.00</vIOF></II>"
                    : "") +
             "</imposto>" +
             (i.vIPIDevol ? "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>" + d(i.vIPIDevol) +
                                "</vIPIDevol></IPI></impostoDevol>"
                          : "") +
             "</det>";
    }
    const double vNF = prod + outro + (contaII ? ii : 0) + devol + ipi - (deduzDeson ? deson : 0) + ajuste;
    x += "<total><ICMSTot><vICMSDeson>" + d(deson) + "</vICMSDeson><vProd>" + d(prod) + "</vProd><vII>" +
         d(ii) + "</vII><vIPI>" + d(ipi) + "</vIPI><vIPIDevol>" + d(devol) + "</vIPIDevol><vOutro>" +
         d(outro) + "</vOutro><vNF>" + d(vNF) +
         "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
         "<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>" +
         d(vNF) + "</vDup></dup></cobr></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + k +
         "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>\n";
    return x;
}

class NFeOutros : public NFeTest {
protected:
    void SetUp() override {
        NFeTest::SetUp();
        importarPelaJanela();
    }
    // The note written to a file and imported through the invoice window's menu.
    void importarNaJanela(TmovCompras* w, const char* nome, const QByteArray& xml) {
        arquivo = saida.filePath(QString("%1.xml").arg(nome));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        QAction* importar = w->findChild<QAction*>("ImportarNotadeCompra1");
        ASSERT_TRUE(importar);
        importar->trigger();
    }
    // The imported invoice worked out again (each total field left, the items' grid left) and
    // confirmed keeps the note's total, its payables add up to it, and each item's product costs
    // what is given, a unit.
    void recalcularEConfirmar(TmovCompras* w, const char* nome, double vNF,
                              const std::vector<double>& custos) {
        ds::Query& compra = drevo->tblCompras;
        const int id = compra.fieldByName("ID_COMPRA").asInteger();
        EXPECT_DOUBLE_EQ(compra.fieldByName("VL_TOTAL").asFloat(), vNF) << nome << ": imported";
        for (QWidget* campo :
             std::initializer_list<QWidget*>{w->edtValorFrete, w->edtPercentualDesconto, w->edtValorDesconto,
                                             w->grdProdutos, w->edtValorFrete}) {
            focar(campo);
            EXPECT_DOUBLE_EQ(compra.fieldByName("VL_TOTAL").asFloat(), vNF)
                << nome << ": left " << campo->objectName().toStdString();
        }
        mensagens.clear();
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList()) << nome;
        const QString onde = QString("ID_COMPRA = %1").arg(id);
        EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE " + onde).toDouble(), vNF) << nome;
        EXPECT_DOUBLE_EQ(valor("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                               "ID_LANCAMENTO = " +
                               QString::number(id))
                             .toDouble(),
                         vNF)
            << nome;
        const QStringList lidos =
            linhas("SELECT P.VL_CUSTO FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON "
                   "P.ID_PRODUTO = I.ID_PRODUTO WHERE I." +
                   onde + " ORDER BY I.ID_ITEM");
        ASSERT_EQ(lidos.size(), static_cast<qsizetype>(custos.size())) << nome;
        for (size_t i = 0; i < custos.size(); ++i)
            EXPECT_DOUBLE_EQ(
                QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(lidos[static_cast<qsizetype>(i)]),
                custos[i])
                << nome << ": item " << i + 1;
    }
    void TearDown() override {
        TmovCompras::ImportarNotaCompraHook = nullptr;
        NFeTest::TearDown();
    }
};

TEST_F(NFeOutros, RecalculatedAndConfirmedTheInvoiceKeepsTheNotesTotalAndCostsCarryTheirShare) {
    struct Caso {
        const char* nome;
        QByteArray xml;
        double vNF;
        std::vector<double> custos; // of one unit, per item
    };
    const Caso casos[] = {
        // 100 + 300, 10 % IPI, other charges 10 and 40: 50 + 5 + 5 and 150 + 15 + 20 a unit.
        {"other charges on two items",
         nota(11, {{100, 10, 0, 0, 0, 10}, {300, 40, 0, 0, 0, 10}}),
         490,
         {60, 185}},
        // Import duty 150 and customs charges 20 on 1000: 500 + 85 a unit.
        {"import with its duty", nota(12, {{1000, 20, 150, 0, 0, 0}}), 1170, {585}},
        // A state that leaves the duty out of the total: so do the costs.
        {"import with the duty out of the total", nota(13, {{1000, 20, 150, 0, 0, 0}}, false), 1020, {510}},
        {"IPI returned", nota(14, {{200, 0, 0, 15, 0, 0}, {100, 0, 0, 0, 0, 0}}), 315, {107.5, 50}},
        {"exempted ICMS taken off", nota(15, {{500, 0, 0, 0, 50, 0}, {100, 0, 0, 0, 0, 0}}), 550, {225, 50}},
    };
    for (const Caso& c : casos) {
        TmovCompras* w = abrir<TmovCompras>();
        arquivo = saida.filePath(QString("%1.xml").arg(c.nome));
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.xml);
        }
        mensagens.clear();
        QAction* importar = w->findChild<QAction*>("ImportarNotadeCompra1");
        ASSERT_TRUE(importar);
        importar->trigger();
        ASSERT_EQ(mensagens.texts(), QStringList()) << c.nome;
        ds::Query& compra = drevo->tblCompras;
        const int id = compra.fieldByName("ID_COMPRA").asInteger();
        EXPECT_DOUBLE_EQ(compra.fieldByName("VL_TOTAL").asFloat(), c.vNF) << c.nome << ": imported";

        // Each total field left, the items' grid left: the total is worked out again.
        for (QWidget* campo :
             std::initializer_list<QWidget*>{w->edtValorFrete, w->edtPercentualDesconto, w->edtValorDesconto,
                                             w->grdProdutos, w->edtValorFrete}) {
            focar(campo);
            EXPECT_DOUBLE_EQ(compra.fieldByName("VL_TOTAL").asFloat(), c.vNF)
                << c.nome << ": left " << campo->objectName().toStdString();
        }
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList()) << c.nome;
        const QString onde = QString("ID_COMPRA = %1").arg(id);
        EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE " + onde).toDouble(), c.vNF) << c.nome;
        EXPECT_DOUBLE_EQ(valor("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' AND "
                               "ID_LANCAMENTO = " +
                               QString::number(id))
                             .toDouble(),
                         c.vNF)
            << c.nome;
        const QStringList custos =
            linhas("SELECT P.VL_CUSTO FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON "
                   "P.ID_PRODUTO = I.ID_PRODUTO WHERE I." +
                   onde + " ORDER BY I.ID_ITEM");
        ASSERT_EQ(custos.size(), static_cast<qsizetype>(c.custos.size())) << c.nome;
        for (size_t i = 0; i < c.custos.size(); ++i)
            EXPECT_DOUBLE_EQ(
                QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(custos[static_cast<qsizetype>(i)]),
                c.custos[i])
                << c.nome << ": item " << i + 1;
        w->close();
        delete w;
    }
}

// A difference of more than a cent that the note's figures do not explain is asked about before
// anything is written: "Não" writes nothing, "Sim" books it as other charges spread over the items
// by value. A cent is rounding and is spread without a word; the customs charges of a note of
// imported goods (CFOP 3xxx) are spread as ever. A difference that would leave an item costing
// less than nothing is refused, and nothing is written.
TEST_F(NFeOutros, ADifferenceTheNoteDoesNotExplainIsAskedOrRefused) {
    const QString pergunta =
        QStringLiteral("Os valores da NF-e não somam o total informado: diferença de R$ "
                       "%1.\r\rDeseja importá-la lançando a diferença como outras despesas, "
                       "distribuída pelos itens?");
    struct Caso {
        const char* nome;
        QByteArray xml;
        QString diferenca; // asked about; empty: no question
        double vNF;
        std::vector<double> custos;
    };
    // Items of 100 and 300, two units each: 3,00 more spreads 0,75 and 2,25; 2,00 less takes 0,50
    // and 1,50.
    const Caso casos[] = {
        {"small positive difference",
         nota(21, {{100}, {300}}, true, true, 3),
         "3,00",
         403,
         {50.375, 151.125}},
        {"small negative difference",
         nota(22, {{100}, {300}}, true, true, -2),
         "-2,00",
         398,
         {49.75, 149.25}},
        {"a cent of rounding", nota(23, {{200}}, true, true, 0.01), {}, 200.01, {100.005}},
        {"customs charges of an import", nota(24, {{1000, 0, 150}}, true, true, 60, "3102"), {}, 1210, {605}},
    };
    for (const Caso& c : casos) {
        TmovCompras* w = abrir<TmovCompras>();
        const int compras = contar("DVO_COMPRAS");
        const int produtos = contar("DVO_PRODUTOS");
        if (!c.diferenca.isEmpty()) {
            mensagens.clear();
            mensagens.answer(os::MessageButton::No);
            importarNaJanela(w, c.nome, c.xml);
            EXPECT_EQ(mensagens.texts(), QStringList{pergunta.arg(c.diferenca)}) << c.nome;
            EXPECT_EQ(contar("DVO_COMPRAS"), compras) << c.nome << ": Não writes nothing";
            EXPECT_EQ(contar("DVO_PRODUTOS"), produtos) << c.nome;
            EXPECT_FALSE(w->EmEdicao()) << c.nome;
        }
        mensagens.clear();
        importarNaJanela(w, c.nome, c.xml);
        EXPECT_EQ(mensagens.texts(),
                  c.diferenca.isEmpty() ? QStringList() : QStringList{pergunta.arg(c.diferenca)})
            << c.nome;
        ASSERT_EQ(contar("DVO_COMPRAS"), compras + 1) << c.nome;
        recalcularEConfirmar(w, c.nome, c.vNF, c.custos);
        w->close();
        delete w;
    }

    // A file whose total was cut by far more than its items are worth.
    TmovCompras* w = abrir<TmovCompras>();
    const int compras = contar("DVO_COMPRAS");
    const int produtos = contar("DVO_PRODUTOS");
    mensagens.clear();
    importarNaJanela(w, "tampered", nota(25, {{100}, {300}}, true, true, -997200.40));
    EXPECT_EQ(mensagens.texts(),
              QStringList{kNaoImportada +
                          "\rOs valores da NF-e não somam o total informado: diferença de R$ -997.200,40. "
                          "Distribuída pelos itens, ela deixaria negativo o custo do item 1."});
    EXPECT_EQ(contar("DVO_COMPRAS"), compras);
    EXPECT_EQ(contar("DVO_PRODUTOS"), produtos);
    EXPECT_FALSE(w->EmEdicao());
}

// A note linked to an invoice already confirmed replaces the items that gave their products'
// costs: at once, with the link, those products take their latest other purchase, and the note's
// products take the note's costs; Confirmar afterwards keeps it so.
TEST_F(NFeOutros, ALinkedNoteHandsTheReplacedItemsProductsToTheirLatestOtherPurchase) {
    exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, TP_SITUACAO) VALUES (70, "
         "'FERRAVENTO', '48.291.357/0001-00', 'A')");
    for (const auto& [id, documento, data, preco] :
         {std::tuple{899, "4520", dia(10), 20.0}, std::tuple{900, "4521", dia(16), 30.0}}) {
        exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, DT_COMPRA, TP_SITUACAO, ID_FORNECEDOR, "
             "ID_ESTOQUE, "
             "PR_DESCONTO) VALUES (:I, :D, :DT, 'A', 70, 1, 0)",
             {{"I", id}, {"D", documento}, {"DT", data}});
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, VL_TOTAL) VALUES (:I, :C, 1, 'UN', 2, :V, :T)",
             {{"I", id + 100}, {"C", id}, {"V", preco}, {"T", 2 * preco}});
    }
    TmovCompras* w = abrir<TmovCompras>();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    clicar(w, "btnSelecionar");
    w->pcClientes->setCurrentWidget(w->TabSheet1);
    for (const int id : {899, 900}) {
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", id));
        clicar(w, "btnModificar");
        clicar(w, "btnConfirmar");
    }
    const auto custo = [this](const QString& onde) {
        return valor("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE " + onde).toDouble();
    };
    ASSERT_DOUBLE_EQ(custo("ID_PRODUTO = 1"), 30);

    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 900));
    arquivo = saida.filePath("vinculada.xml");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nota(31, {{100}}));
    }
    mensagens.clear();
    w->findChild<QAction*>("VincularNotadeCompra1")->trigger();
    ASSERT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 900 AND ID_PRODUTO = 1"), 0) << "the note's items";
    EXPECT_DOUBLE_EQ(custo("ID_PRODUTO = 1"), 20) << "with the link, before Confirmar";
    EXPECT_DOUBLE_EQ(custo("CD_PRODUTO_FABRICANTE = 'O31-1'"), 50);
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(custo("ID_PRODUTO = 1"), 20);
    EXPECT_EQ(valor("SELECT DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1").toDateTime(), dia(10));
    EXPECT_DOUBLE_EQ(custo("CD_PRODUTO_FABRICANTE = 'O31-1'"), 50);
}

} // namespace
