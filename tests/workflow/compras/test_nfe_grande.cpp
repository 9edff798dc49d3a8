// A note of hundreds of items: every item and new product written in the note's order, products
// and items numbered without a gap as one at a time would be, a failure at any item leaving
// nothing, and the progress shown while it runs.

#include "support/EspiaoProgresso.h"
#include "support/NFeGerada.h"
#include "test_nfe_apoio.h"

#include <QLabel>
#include <QProgressBar>

using namespace nfe_teste;

namespace {

int progressosAbertos() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == "frmGauge" && w->isVisible();
    return n;
}

// The boxes as the scripted ones answer them, each noting whether a progress dialog was still up.
struct MensagensSobreProgresso : testing_support::ScriptedMessages {
    QList<int> abertos;
    os::MessageButton show(os::MessageKind kind, const QString& text,
                           const std::vector<os::MessageButton>& buttons, const QString& caption,
                           os::MessageButton padrao = os::MessageButton::None) override {
        abertos << progressosAbertos();
        return ScriptedMessages::show(kind, text, buttons, caption, padrao);
    }
};

class NFeGrande : public NFeTest {
protected:
    // The generated note `numero` of `itens` items, with its XML changed by `ajustar`, as a file.
    QString gerada(int itens, int numero = 1, const std::function<void(QByteArray&)>& ajustar = {}) {
        QByteArray xml = nfe_gerada::nota(itens, numero);
        if (ajustar) ajustar(xml);
        const QString caminho = saida.filePath(QStringLiteral("gerada%1.xml").arg(numero));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return caminho;
    }
    static QByteArray codigo(int numero, int item) {
        return "<cProd>" + nfe_gerada::codigo(numero, item).toLatin1() + "</cProd>";
    }
    int contador(const char* tabela) {
        return valor("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = :T", {{"T", tabela}}).toInt();
    }
    QString serieProdutos() {
        return valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_PRODUTOS'").toString();
    }
    // A product registered afterwards, as the product window does.
    QVariantMap novoProduto() {
        ds::Query& p = drevo->tblProdutos;
        if (!p.active()) p.open();
        p.append();
        p.fieldByName("TX_DESCRICAO").setAsString("CADASTRADO DEPOIS");
        p.post();
        return linha(
            "SELECT ID_PRODUTO, CD_PRODUTO FROM DVO_PRODUTOS WHERE TX_DESCRICAO = 'CADASTRADO DEPOIS'");
    }
};

TEST_F(NFeGrande, EveryItemAndNewProductIsWrittenInOrderAndNumberedWithoutAGap) {
    exec(
        "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, CD_PRODUTO_FABRICANTE, TP_SITUACAO) "
        "VALUES (70, '70', 'JA CADASTRADO', :C, 'A')",
        {{"C", nfe_gerada::codigo(1, 7)}});
    const int serieAntes = serieProdutos().toInt();
    // Item 9 repeats item 8's code; item 10 has none.
    ASSERT_TRUE(importar(gerada(990, 1, [](QByteArray& x) {
        x.replace(codigo(1, 9), codigo(1, 8));
        x.replace(codigo(1, 10), "<cProd></cProd>");
    })));
    EXPECT_EQ(mensagens.texts(), QStringList());

    const QStringList itens = linhas(
        "SELECT I.ID_ITEM, I.VL_UNITARIO, I.ID_PRODUTO, P.CD_PRODUTO_FABRICANTE, P.CD_PRODUTO, "
        "P.TX_DESCRICAO "
        "FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO ORDER BY I.ID_ITEM");
    ASSERT_EQ(itens.size(), 990);
    // New products take ids and codes one after another in the note's order, from where the
    // counters stood.
    int novo = 0;
    for (int i = 1; i <= 990; ++i) {
        const QStringList c = itens[i - 1].split('|');
        SCOPED_TRACE(itens[i - 1].toStdString());
        EXPECT_EQ(c[0].toInt(), 1000 + i) << "item ids in order";
        EXPECT_EQ(c[1].toInt(), i) << "the note's order";
        if (i == 7) {
            EXPECT_EQ(c[2], "70") << "the registered product";
            continue;
        }
        if (i == 9) {
            EXPECT_EQ(c[2], itens[7].split('|')[2]) << "a repeated code is one product";
            continue;
        }
        ++novo;
        EXPECT_EQ(c[2].toInt(), 1000 + novo);
        EXPECT_EQ(c[3], i == 10 ? QString() : nfe_gerada::codigo(1, i));
        EXPECT_EQ(c[4].toInt(), serieAntes + novo);
        EXPECT_EQ(c[5], QStringLiteral("Produto gerado %1 da nota 1").arg(i));
    }
    EXPECT_EQ(novo, 988);
    EXPECT_EQ(contar("DVO_PRODUTOS"), 6 + 1 + 988);
    EXPECT_EQ(contador("DVO_PRODUTOS"), 1988) << "no id drawn and left unused";
    EXPECT_EQ(contador("DVO_COMPRAS_PRODUTOS"), 1990);
    EXPECT_EQ(serieProdutos().toInt(), serieAntes + 988);
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 990) << "the window shows them all";

    // Whatever is drawn next follows on.
    const QVariantMap depois = novoProduto();
    EXPECT_EQ(depois["ID_PRODUTO"].toInt(), 1989);
    EXPECT_EQ(depois["CD_PRODUTO"].toString().toInt(), serieAntes + 989);
}

// A second large note of the same supplier finds the products the first registered.
TEST_F(NFeGrande, ASecondNoteFindsTheProductsOfTheFirst) {
    ASSERT_TRUE(importar(gerada(300, 1)));
    const int produtos = contar("DVO_PRODUTOS");
    // Its first half names the first note's products, the rest are new.
    ASSERT_TRUE(importar(gerada(300, 2, [](QByteArray& x) {
        for (int i = 1; i <= 150; ++i)
            x.replace(codigo(2, i), codigo(1, i));
    })));
    EXPECT_EQ(contar("DVO_PRODUTOS"), produtos + 150);
    const int segunda = valor("SELECT MAX(ID_COMPRA) FROM DVO_COMPRAS").toInt();
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", QStringLiteral("ID_COMPRA = %1").arg(segunda)), 300);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS I JOIN DVO_COMPRAS_PRODUTOS J ON J.ID_PRODUTO = I.ID_PRODUTO",
                     QStringLiteral("I.ID_COMPRA = %1 AND J.ID_COMPRA <> I.ID_COMPRA").arg(segunda)),
              150);
}

// The database refuses one item deep in the note (item 700 at item 699's price): nothing of the note stays,
// the counters drawn for it are never handed out again, and the note imports whole once the cause is gone.
class NFeGrandeRecusada : public NFeGrande {
protected:
    QString recusada() {
        return gerada(990, 1, [](QByteArray& x) { x.replace("<vUnCom>700.", "<vUnCom>699."); });
    }
    void antesDosModulos() override {
        fb::Connection& c = dtmSistema->IBODatabase.connection();
        fb::Transaction tr(c);
        c.executeImmediate(
            "ALTER TABLE DVO_COMPRAS_PRODUTOS ADD CONSTRAINT UQ_TESTE_ITEM UNIQUE (ID_COMPRA, VL_UNITARIO)",
            &tr);
        tr.commit();
    }
};

TEST_F(NFeGrandeRecusada, AFailureDeepInTheNoteLeavesNothing) {
    drevo->tblProdutos.open();
    const int naLista = drevo->tblProdutos.recordCount();
    {
        MensagensSobreProgresso vistas;
        EXPECT_FALSE(importar(recusada()));
        ASSERT_FALSE(vistas.texts().isEmpty());
        EXPECT_TRUE(vistas.texts().last().startsWith(kNaoImportada))
            << vistas.texts().join(" | ").toStdString();
        EXPECT_EQ(vistas.abertos.last(), 0) << "the progress is closed before the failure is told";
    }
    EXPECT_EQ(progressosAbertos(), 0);
    EXPECT_EQ(contar("DVO_COMPRAS"), 0);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0);
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 0);
    EXPECT_EQ(contar("DVO_PRODUTOS"), 6);
    EXPECT_EQ(drevo->tblProdutos.recordCount(), naLista) << "no product left in the list";
    EXPECT_EQ(drevo->tblCompras.recordCount(), 0);
    EXPECT_EQ(arquivos(), QStringList());
    EXPECT_TRUE(pdfs.isEmpty());

    // Ids already drawn are not drawn again, neither by a product window nor by the next import.
    const QVariantMap depois = novoProduto();
    EXPECT_GT(depois["ID_PRODUTO"].toInt(), 1000 + 990);

    exec("ALTER TABLE DVO_COMPRAS_PRODUTOS DROP CONSTRAINT UQ_TESTE_ITEM");
    mensagens.clear();
    ASSERT_TRUE(importar(recusada()));
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 990);
    EXPECT_EQ(contar("DVO_PRODUTOS"), 6 + 1 + 990);
    EXPECT_EQ(contar("DVO_PRODUTOS", QStringLiteral("ID_PRODUTO > %1").arg(depois["ID_PRODUTO"].toInt())),
              990);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CD_PRODUTO) FROM DVO_PRODUTOS").toInt(), 6 + 1 + 990);
}

// A large note shows "Importação de NF-e" with its items' progress and closes it at the end,
// whether the note was saved or not; a small one shows none.
TEST_F(NFeGrande, TheProgressOfALargeNoteIsShownAndClosed) {
    testing_support::EspiaoProgresso espiao;
    ASSERT_TRUE(importar(gerada(120)));
    EXPECT_TRUE(espiao.vistos.contains("Importação de NF-e|Importando itens da NF-e...|0/120"))
        << espiao.vistos.join('\n').toStdString();
    EXPECT_EQ(espiao.vistos.last(), "Importação de NF-e|Importando itens da NF-e...|120/120");
    EXPECT_EQ(progressosAbertos(), 0) << "closed at the end";

    espiao.vistos.clear();
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    qApp->removeEventFilter(&espiao);
    EXPECT_EQ(espiao.vistos, QStringList()) << "three items";
}

} // namespace
