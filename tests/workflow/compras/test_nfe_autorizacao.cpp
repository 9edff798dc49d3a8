// Only a note the tax authority authorised, issued by whom its key names, is booked: a cancelled
// or denied protocol, a cancellation event of the note in its file, an issuer that is not the
// key's or a CNPJ with wrong check digits are refused with their reason and nothing is written.
// A note addressed to another company is booked only when the buyer says so; a text longer than
// its column is named, refused where it finds a product and cut (and told) elsewhere.

#include "test_nfe_apoio.h"

#include "support/NFeGerada.h"

using namespace nfe_teste;

namespace {

// The key of `chave`'s first 43 characters with `cnpj` in the issuer's place, its digit computed.
QString comEmitente(const QString& chave, const QString& cnpj) {
    const QString k = chave.left(6) + cnpj + chave.mid(20, 23);
    int soma = 0;
    for (int i = 42, w = 2; i >= 0; --i, w = w == 9 ? 2 : w + 1)
        soma += (k.at(i).unicode() - u'0') * w;
    const int r = soma % 11;
    return k + QString::number(r < 2 ? 0 : 11 - r);
}

QByteArray trocar(QByteArray xml, const QByteArray& de, const QByteArray& para) {
    EXPECT_TRUE(xml.contains(de)) << de.toStdString();
    return xml.replace(de, para);
}

// The note with an event of `tpEvento` for `chave` in the same file, the tax authority's answer
// `cStat` (none when 0).
QByteArray comEvento(const QByteArray& nota, const QString& chave, const char* tpEvento, int cStat) {
    QByteArray corpo = nota;
    corpo.remove(0, corpo.indexOf("<nfeProc"));
    const QByteArray ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    QByteArray evento = "<procEventoNFe " + ns + " versao=\"1.00\"><evento versao=\"1.00\"><infEvento>" +
                        "<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>48291357000100</CNPJ><chNFe>" +
                        chave.toLatin1() + "</chNFe><tpEvento>" + tpEvento +
                        "</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></evento>";
    if (cStat != 0)
        evento += "<retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><cStat>" +
                  QByteArray::number(cStat) + "</cStat><chNFe>" + chave.toLatin1() + "</chNFe><tpEvento>" +
                  tpEvento + "</tpEvento></infEvento></retEvento>";
    evento += "</procEventoNFe>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<arquivo>" + corpo + evento + "</arquivo>\n";
}

class NFeAutorizacao : public NFeTest {
protected:
    bool importarDados(const QByteArray& xml) {
        const QString caminho = saida.filePath(QStringLiteral("nota%1.xml").arg(++m_arquivos));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        return importar(caminho);
    }
    void nadaGravado(const std::string& caso) {
        EXPECT_EQ(contar("DVO_COMPRAS"), 0) << caso;
        EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 0) << caso;
        EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0) << caso;
        EXPECT_EQ(contar("KLV_FORNECEDORES"), 0) << caso;
        EXPECT_EQ(contar("DVO_TRANSPORTADORAS"), 0) << caso;
        EXPECT_EQ(contar("DVO_PRODUTOS"), 6) << caso;
        EXPECT_EQ(arquivos(), QStringList()) << caso;
        EXPECT_TRUE(pdfs.isEmpty()) << caso;
    }

private:
    int m_arquivos = 0;
};

TEST_F(NFeAutorizacao, ANoteNotAuthorisedOrNotItsIssuersIsRefusedAndNothingWritten) {
    const QByteArray nota = nfe_gerada::nota(2, 7);
    const QString chave = nfe_gerada::chave(7);
    const QString outro = QStringLiteral("11222333000181");  // valid, another company
    const QString errado = QStringLiteral("48291357000199"); // the issuer's, wrong digits
    const QString chaveErrada = comEmitente(chave, errado);
    struct Caso {
        const char* nome;
        QByteArray xml;
        QString motivo;
    };
    const Caso casos[] = {
        {"cancelled protocol",
         trocar(nota, "<cStat>100</cStat>",
                "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"),
         QString("A NF-e \"%1\" não está autorizada: o protocolo do arquivo traz a situação 101 - "
                 "Cancelamento de "
                 "NF-e homologado.")
             .arg(chave)},
        {"denied", trocar(nota, "<cStat>100</cStat>", "<cStat>302</cStat>"),
         QString("A NF-e \"%1\" não está autorizada: o protocolo do arquivo traz a situação 302.")
             .arg(chave)},
        {"cancellation registered in the file", comEvento(nota, chave, "110111", 135),
         QString("A NF-e \"%1\" foi cancelada: o arquivo traz o evento de cancelamento dela.").arg(chave)},
        {"cancellation as sent, no answer", comEvento(nota, chave, "110111", 0),
         QString("A NF-e \"%1\" foi cancelada: o arquivo traz o evento de cancelamento dela.").arg(chave)},
        {"issuer not the key's",
         trocar(nota, "<CNPJ>48291357000100</CNPJ><xNome>Metal", "<CNPJ>11222333000181</CNPJ><xNome>Metal"),
         QString("O CNPJ do emitente da NF-e (%1) não é o da sua chave de acesso (48.291.357/0001-00).")
             .arg(outro)},
        {"issuer CNPJ with wrong digits",
         trocar(trocar(nota, chave.toLatin1(), chaveErrada.toLatin1()),
                "<CNPJ>48291357000100</CNPJ><xNome>Metal", "<CNPJ>48291357000199</CNPJ><xNome>Metal"),
         "O CNPJ do emitente da NF-e (48.291.357/0001-99) é inválido: os dígitos verificadores não "
         "conferem."},
    };
    for (const Caso& c : casos) {
        mensagens.clear();
        EXPECT_FALSE(importarDados(c.xml)) << c.nome;
        EXPECT_EQ(mensagens.texts(), QStringList{kNaoImportada + "\r" + c.motivo}) << c.nome;
        if (!mensagens.boxes.empty()) {
            EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error) << c.nome;
        }
        nadaGravado(c.nome);
    }

    // What is not the note's own cancellation, or was refused by the tax authority, stands aside.
    const Caso aceitos[] = {
        {"another note's cancellation", comEvento(nota, nfe_gerada::chave(8), "110111", 135), {}},
        {"cancellation refused", comEvento(nota, chave, "110111", 573), {}},
        {"other event of the note", comEvento(nota, chave, "210200", 135), {}},
        {"authorised late", trocar(nota, "<cStat>100</cStat>", "<cStat>150</cStat>"), {}},
    };
    int compras = 0;
    for (const Caso& c : aceitos) {
        mensagens.clear();
        EXPECT_TRUE(importarDados(c.xml)) << c.nome;
        EXPECT_EQ(mensagens.texts(), QStringList()) << c.nome;
        EXPECT_EQ(contar("DVO_COMPRAS"), ++compras) << c.nome;
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
        exec("DELETE FROM DVO_COMPRAS WHERE CD_NFE_CHAVE = :K", {{"K", chave}});
        --compras;
    }
}

// The company's own CNPJ, once registered, makes a note addressed to another one a question
// naming both; without it, or for a note to the company, nothing is asked.
TEST_F(NFeAutorizacao, ANoteForAnotherCompanyIsBookedOnlyWhenTheBuyerSaysSo) {
    const QString pergunta =
        QString("A NF-e \"%1\" foi emitida para o CNPJ 61.520.398/0001-81 (Distribuidora "
                "Alvorada), que não é o da empresa (CNPJ 11.222.333/0001-81).\r\rDeseja "
                "importá-la assim mesmo?")
            .arg(nfe_gerada::chave(3));
    exec("UPDATE SIS_EMPRESA SET TX_CNPJ = '11.222.333/0001-81'");
    const QString arquivoNota = saida.filePath("outra.xml");
    {
        QFile f(arquivoNota);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfe_gerada::nota(2, 3));
    }
    mensagens.answer(os::MessageButton::No);
    EXPECT_FALSE(importar(arquivoNota));
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Confirmation);
    nadaGravado("Não");

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    EXPECT_TRUE(importar(arquivoNota));
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    EXPECT_EQ(contar("DVO_COMPRAS", QString("CD_NFE_CHAVE = '%1'").arg(nfe_gerada::chave(3))), 1);

    // The company's own note, however its CNPJ is written: no question.
    exec("UPDATE SIS_EMPRESA SET TX_CNPJ = '61520398000181'");
    mensagens.clear();
    const QString propria = saida.filePath("propria.xml");
    {
        QFile f(propria);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfe_gerada::nota(2, 4));
    }
    EXPECT_TRUE(importar(propria));
    EXPECT_EQ(mensagens.texts(), QStringList());
}

// A supplier's code longer than the layout's 60 characters, and than the column that finds products,
// is refused by name, item and excess; a description longer than its column is kept as far as it
// goes and said so.
TEST_F(NFeAutorizacao, ATextLongerThanItsColumnIsNamed) {
    const QByteArray nota = nfe_gerada::nota(2, 5);
    const QByteArray longo = QByteArray(51, 'A') + "-012345678"; // 61 characters, the column takes 60
    EXPECT_FALSE(importarDados(trocar(nota, "<cProd>G5-2</cProd>", "<cProd>" + longo + "</cProd>")));
    EXPECT_EQ(mensagens.texts(),
              QStringList{kNaoImportada + "\rO código do produto (cProd) do item 2, \"" + QString(longo) +
                          "\", tem 61 caracteres: 1 a mais do que os 60 que o campo aceita."});
    nadaGravado("long code");

    mensagens.clear();
    const QString descricao = QString(110, QLatin1Char('d'));
    EXPECT_TRUE(importarDados(trocar(nota, "<xProd>Produto gerado 1 da nota 5</xProd>",
                                     "<xProd>" + descricao.toLatin1() + "</xProd>")));
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"A NF-e foi importada. Textos maiores do que os campos que os guardam ficaram com o que "
                    "cabe:\rDescrição do produto (xProd) do item 1: 10 caracteres a mais do que os 100 do "
                    "campo; ficaram os 100 primeiros."});
    EXPECT_EQ(valor("SELECT TX_DESCRICAO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = 'G5-1'").toString(),
              descricao.left(100));
}

// The layout's 60 characters of a supplier's code are kept whole and find the product by the whole
// code: two codes that share their first 20 characters are two products, and the next note with
// those codes finds each of them again.
TEST_F(NFeAutorizacao, TheSuppliersWholeCodeOfSixtyCharactersFindsItsProduct) {
    const QByteArray comum = "FERRAVENTO-PARAFUSO-";               // 20 characters
    const QByteArray primeiro = comum + QByteArray(39, '1') + "A"; // 60
    const QByteArray segundo = comum + "INOX-M8";
    const auto comCodigos = [&](int numero) {
        const QByteArray item = "<cProd>G" + QByteArray::number(numero) + "-";
        return trocar(
            trocar(nfe_gerada::nota(2, numero), item + "1</cProd>", "<cProd>" + primeiro + "</cProd>"),
            item + "2</cProd>", "<cProd>" + segundo + "</cProd>");
    };
    EXPECT_TRUE(importarDados(comCodigos(6)));
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(contar("DVO_PRODUTOS"), 8) << "two new products";
    const QString porCodigo =
        QStringLiteral("SELECT ID_PRODUTO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = :C");
    const int idPrimeiro = valor(porCodigo, {{"C", QString(primeiro)}}).toInt();
    const int idSegundo = valor(porCodigo, {{"C", QString(segundo)}}).toInt();
    EXPECT_NE(idPrimeiro, 0) << "the whole 60 characters kept";
    EXPECT_NE(idSegundo, 0);
    EXPECT_NE(idPrimeiro, idSegundo);

    mensagens.clear();
    EXPECT_TRUE(importarDados(comCodigos(7)));
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(contar("DVO_PRODUTOS"), 8) << "found, not registered again";
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT I.ID_PRODUTO FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_COMPRAS C ON "
                              "C.ID_COMPRA = I.ID_COMPRA WHERE C.CD_DOCUMENTO = '7' ORDER BY I.ID_ITEM")),
        (QStringList{QString::number(idPrimeiro), QString::number(idSegundo)}));
}

} // namespace
