// "Importar Nota de Compra": a supplier's NF-e becomes a new invoice with its supplier, carrier,
// products, items and instalments, archived and printed; a file that is not a readable NF-e, a
// note already registered, a refusal of the window or a failure halfway leave nothing behind.

#include "test_nfe_apoio.h"

#include <QScopeGuard>

using namespace nfe_teste;

namespace {

class NFeImportacao : public NFeTest {
protected:
    int fornecedores() { return contar("KLV_FORNECEDORES"); }
    int transportadoras() { return contar("DVO_TRANSPORTADORAS"); }
    int produtos() { return contar("DVO_PRODUTOS"); }
    int idCompra() { return valor("SELECT MAX(ID_COMPRA) FROM DVO_COMPRAS").toInt(); }
    // Nothing of the note in the database, the archive or the printer.
    void nadaGravado(const char* caso) {
        EXPECT_EQ(contar("DVO_COMPRAS"), 0) << caso;
        EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 0) << caso;
        EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0) << caso;
        EXPECT_EQ(fornecedores(), 0) << caso;
        EXPECT_EQ(transportadoras(), 0) << caso;
        EXPECT_EQ(produtos(), 6) << caso;
        EXPECT_EQ(arquivos(), QStringList()) << caso;
        EXPECT_TRUE(pdfs.isEmpty()) << caso;
    }
};

// The header takes the note's number, code, day, key, totals and observations; it is marked as
// imported, and its supplier and carrier are registered from the note.
TEST_F(NFeImportacao, TheHeaderSupplierAndCarrierComeFromTheNote) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(mensagens.texts(), QStringList());

    const QVariantMap c = linha("SELECT * FROM DVO_COMPRAS");
    EXPECT_EQ(c["CD_DOCUMENTO"].toString(), "4521");
    EXPECT_EQ(c["CD_COMPRA"].toString(), "10293847");
    EXPECT_EQ(c["DT_COMPRA"].toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
        << "the day where the note was issued (23:30 in UTC-3), not the next one";
    EXPECT_EQ(c["DT_LANCAMENTO"].toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(c["TP_SITUACAO"].toString(), "E");
    EXPECT_EQ(c["TP_NFE"].toString(), "I");
    EXPECT_EQ(c["CD_NFE_CHAVE"].toString(), kChave);
    EXPECT_DOUBLE_EQ(c["VL_SUBTOTAL"].toDouble(), 597.46);
    EXPECT_DOUBLE_EQ(c["VL_FRETE"].toDouble(), 25.00);
    EXPECT_DOUBLE_EQ(c["VL_SEGURO"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(c["VL_DESCONTO"].toDouble(), 0.86);
    EXPECT_DOUBLE_EQ(c["VL_IPI"].toDouble(), 24.25);
    EXPECT_DOUBLE_EQ(c["VL_ICMS"].toDouble(), 67.13);
    EXPECT_DOUBLE_EQ(c["VL_TOTAL"].toDouble(), 650.19) << "the note's total, not recomputed";
    EXPECT_EQ(c["ID_CFOP"].toInt(), 61) << "6102 of the first item is 6.102";
    EXPECT_DOUBLE_EQ(c["NR_PESO_LIQUIDO"].toDouble(), 15.0) << "both volumes";
    EXPECT_DOUBLE_EQ(c["NR_PESO_BRUTO"].toDouble(), 16.0);
    EXPECT_EQ(c["TL_OBSERVACOES"].toString(), "ICMS ST retido conforme Protocolo 26/2010\n"
                                              "NumeroProcesso: Processo 123/2023\n"
                                              "Pedido: OC-00123\n"
                                              "Vendedor: Marta Quaresma\n"
                                              "Entrega em horário comercial & conferir lacres.\n");

    const QVariantMap f = linha("SELECT * FROM KLV_FORNECEDORES");
    EXPECT_EQ(c["ID_FORNECEDOR"], f["ID_FORNECEDOR"]);
    EXPECT_EQ(f["TX_NOME"].toString(), "Metalúrgica Ferravento Ltda");
    EXPECT_EQ(f["TX_FANTASIA"].toString(), "Ferravento");
    EXPECT_EQ(f["TX_CNPJ"].toString(), "48.291.357/0001-00");
    EXPECT_EQ(f["TX_IE"].toString(), "112345676005");
    EXPECT_EQ(f["TX_IM"].toString(), "4455667");
    EXPECT_EQ(f["TX_ENDERECO"].toString(), "Rua das Forjas 1250");
    EXPECT_EQ(f["TX_BAIRRO"].toString(), "Distrito Industrial");
    EXPECT_EQ(f["TX_CIDADE"].toString(), "São Paulo");
    EXPECT_EQ(f["TX_ESTADO"].toString(), "SP");
    EXPECT_EQ(f["TX_PAIS"].toString(), "Brasil");
    EXPECT_EQ(f["TP_SITUACAO"].toString(), "A") << "the supplier's own rules";
    EXPECT_FALSE(f["CD_FORNECEDOR"].toString().isEmpty()) << "numbered";
    EXPECT_FALSE(f["ID_PLANOCONTA"].isNull()) << "with its ledger account";
    EXPECT_EQ(
        valor("SELECT TX_TITULO FROM KLV_PLANOCONTAS WHERE ID_PLANOCONTA = :I", {{"I", f["ID_PLANOCONTA"]}})
            .toString(),
        "Metalúrgica Ferravento Ltda");
    EXPECT_EQ(kalvorin->TelaOrigem, "") << "the ledger switch as it was";

    EXPECT_EQ(linhas("SELECT TX_NOME, TX_CNPJ, TX_IE, TX_ENDERECO, TX_CIDADE, TX_ESTADO, ID_TRANSPORTADORA "
                     "FROM DVO_TRANSPORTADORAS"),
              QStringList{"Transportes Rodavelha Ltda|73.650.124/0001-96|110042490114|Rodovia Anhanguera km "
                          "18|Osasco|SP|" +
                          c["ID_TRANSPORTADORA"].toString()});

    // The window shows the new header, posted.
    EXPECT_EQ(drevo->tblCompras.fieldByName("CD_NFE_CHAVE").asString(), kChave);
    EXPECT_FALSE(drevo->tblCompras.isEditing());
}

// Every product of the note is an item at the note's quantity, unit price, value and tax
// percentages; the products not yet
// registered are, with the supplier's code as the maker's code.
TEST_F(NFeImportacao, ItemsAndTheirNewProductsComeFromTheNote) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    EXPECT_EQ(
        linhas("SELECT P.CD_PRODUTO_FABRICANTE, I.TX_UNIDADE, I.NR_QUANTIDADE, I.VL_UNITARIO, I.VL_TOTAL, "
               "I.PR_DESCONTO, I.PR_IPI, I.PR_ICMS FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON "
               "P.ID_PRODUTO = I.ID_PRODUTO ORDER BY I.ID_ITEM"),
        (QStringList{"FV-1001|CX|10|45,5|455||5|12", "FV-2040|KG|2,5|12,344|30,86||5|12",
                     "FV-3300|UN|4|27,9|111,6||0|12"}))
        << "the note's IPI and ICMS percentages; its discount is the header's";
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", QStringLiteral("ID_COMPRA = %1").arg(idCompra())), 3);

    EXPECT_EQ(
        linhas("SELECT CD_PRODUTO_FABRICANTE, CD_EAN, TX_DESCRICAO, CD_CLASSIFICACAO_FISCAL, "
               "TX_UNIDADE_ESTOQUE, VL_COMPRA, VL_ICMS_COMPRA, PR_ICMS_COMPRA, VL_IPI_COMPRA, PR_IPI_COMPRA, "
               "TP_SITUACAO FROM DVO_PRODUTOS WHERE ID_PRODUTO > 6 ORDER BY ID_PRODUTO"),
        (QStringList{
            "FV-1001|7891234567895|Parafuso sextavado M8 x 30 zincado|73181500|CX|45,5|54,6|12|22,75|5|A",
            "FV-2040||Arruela lisa 8 mm|73182200|KG|12,344|3,6|12|1,5|5|A",
            "FV-3300|7891234000019|Chave combinada 13 mm|82041100|UN|27,9|8,93|12|0|0|A"}))
        << "\"SEM GTIN\" is no bar code";
    EXPECT_EQ(contar("DVO_PRODUTOS", "ID_PRODUTO > 6 AND (CD_PRODUTO IS NULL OR CD_PRODUTO = '')"), 0)
        << "numbered by the product rules";
}

// One payable per duplicate: the invoice number in five digits followed by the duplicate's,
// due and valued as the note says, credited to the supplier's account; the file is archived under
// the supplier's CNPJ and the DANFE printed.
TEST_F(NFeImportacao, InstalmentsArchiveAndDanfeFollow) {
    // A copy left by an invoice since deleted gives way.
    const QString copia = pastaPrograma() + registradas("48291357000100", kChave);
    QDir().mkpath(QFileInfo(copia).path());
    QFile velha(copia);
    ASSERT_TRUE(velha.open(QIODevice::WriteOnly));
    velha.write("<velha/>");
    velha.close();

    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    const int compra = idCompra();
    const QString conta = valor("SELECT ID_PLANOCONTA FROM KLV_FORNECEDORES").toString();
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(
        linhas("SELECT CD_CREDITO, DT_EMISSAO, DT_LANCAMENTO, DT_VENCIMENTO, VL_DOCUMENTO, VL_PAGAMENTO, "
               "TP_LANCAMENTO, TP_PAGAMENTO, ID_LANCAMENTO, TP_SITUACAO, NR_PARCELA, NR_PARCELAS, "
               "ID_CONTA_CREDITO FROM KLV_PAGAMENTOS ORDER BY ID_PAGAMENTO"),
        (QStringList{QString("04521001|15/03/2024|%1|15/04/2024|216,73||SCP|R|%2|A|1|3|%3")
                         .arg(hoje)
                         .arg(compra)
                         .arg(conta),
                     QString("04521002|15/03/2024|%1|15/05/2024|216,73||SCP|R|%2|A|2|3|%3")
                         .arg(hoje)
                         .arg(compra)
                         .arg(conta),
                     QString("04521003|15/03/2024|%1|14/06/2024|216,73||SCP|R|%2|A|3|3|%3")
                         .arg(hoje)
                         .arg(compra)
                         .arg(conta)}));
    EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 3) << "the window shows them";

    EXPECT_EQ(arquivos(), QStringList{registradas("48291357000100", kChave)});
    EXPECT_EQ(conteudo(copia), conteudo(fixture("nfe-autorizada.xml"))) << "the file as it was read";
    EXPECT_EQ(modelos, QStringList{"DANFE"});
    EXPECT_TRUE(textoPdf(pdfs.value(0)).contains("3524 0348 2913 5700 0100 5500 1000 0045 2111 0293 8476"));
}

// A second note of the same issuer finds its supplier and carrier, whatever way the supplier's
// CNPJ was typed; an item whose code is the maker's code of a product uses that product (its
// price left for the confirmation to change), even one the first note registered, and a code
// repeated in the note makes one product.
class NFeCadastrados : public NFeImportacao, public testing::WithParamInterface<const char*> {};

TEST_P(NFeCadastrados, SuppliersCarriersAndProductsAreFound) {
    exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, TP_SITUACAO) VALUES (70, "
         "'FERRAVENTO (CADASTRO ANTIGO)', :C, 'A')",
         {{"C", QString::fromLatin1(GetParam())}});
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    ASSERT_TRUE(importar(fixture("nfe-ferravento-segunda.xml")));
    EXPECT_EQ(fornecedores(), 1);
    EXPECT_EQ(linhas("SELECT ID_FORNECEDOR FROM DVO_COMPRAS"), (QStringList{"70", "70"}));
    EXPECT_EQ(transportadoras(), 1);
    EXPECT_EQ(contar("DVO_COMPRAS", "ID_TRANSPORTADORA IS NOT NULL"), 2);

    const int segunda = idCompra();
    EXPECT_EQ(
        linhas(QString("SELECT P.CD_PRODUTO_FABRICANTE, I.VL_UNITARIO, I.VL_TOTAL FROM "
                       "DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO "
                       "WHERE I.ID_COMPRA = %1 ORDER BY I.ID_ITEM")
                   .arg(segunda)),
        (QStringList{"F-100|13,3333|40", "FV-1001|46|92", "FV-9000|189,9|189,9", "FV-9000|189,9|189,9"}));
    EXPECT_EQ(
        valor(QString("SELECT MIN(ID_PRODUTO) FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = %1").arg(segunda))
            .toInt(),
        PARAFUSO);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1").toDouble(), 12.5);
    EXPECT_EQ(contar("DVO_PRODUTOS", "CD_PRODUTO_FABRICANTE = 'FV-1001'"), 1);
    EXPECT_EQ(contar("DVO_PRODUTOS", "CD_PRODUTO_FABRICANTE = 'FV-9000'"), 1);
    EXPECT_EQ(
        valor("SELECT TX_DESCRICAO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = 'FV-9000'").toString(),
        QString(
            "Jogo de chaves combinadas em aço cromo-vanádio com acabamento acetinado, estojo plástico, 12 "
            "peças de 6 a 22 mm")
            .left(100))
        << "cut to the column, not refused";
    EXPECT_EQ(valor(QString("SELECT ID_CFOP FROM DVO_COMPRAS WHERE ID_COMPRA = %1").arg(segunda)).toInt(),
              51);
    EXPECT_EQ(linhas(QString("SELECT CD_CREDITO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = %1").arg(segunda)),
              QStringList{"00123001"})
        << "invoice 123, duplicate 001";
    EXPECT_EQ(arquivos(), (QStringList{registradas("48291357000100", kChave),
                                       registradas("48291357000100", kChaveSegunda)}));
}

INSTANTIATE_TEST_SUITE_P(NFe, NFeCadastrados, testing::Values("48.291.357/0001-00", "48291357000100"));

// An issuer whose CNPJ holds letters (and so does its key): the first note registers the supplier
// and the carrier with their letters under the CNPJ mask, the second finds them again however the
// supplier's CNPJ was typed, and the archive's folder keeps the letters.
class NFeAlfanumerica : public NFeImportacao, public testing::WithParamInterface<const char*> {};

TEST_P(NFeAlfanumerica, TheIssuerIsFoundOrRegisteredWithItsLetters) {
    const QString primeira = QStringLiteral("352607K3M5P7R9000191550010000002011202607017");
    const QString segunda = QStringLiteral("352607K3M5P7R9000191550010000002021202607022");
    const QString cadastrado = QString::fromLatin1(GetParam());
    if (!cadastrado.isEmpty())
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, TP_SITUACAO) VALUES (70, "
             "'QUATRO VENTOS (CADASTRO ANTIGO)', :C, 'A')",
             {{"C", cadastrado}});
    ASSERT_TRUE(importar(fixture("nfe-alfanumerica-primeira.xml")));
    ASSERT_TRUE(importar(fixture("nfe-alfanumerica-segunda.xml")));
    EXPECT_EQ(mensagens.texts(), QStringList());

    EXPECT_EQ(fornecedores(), 1);
    const QVariantMap f = linha("SELECT * FROM KLV_FORNECEDORES");
    EXPECT_EQ(f["TX_CNPJ"].toString(),
              cadastrado.isEmpty() ? QStringLiteral("K3.M5P.7R9/0001-91") : cadastrado);
    if (cadastrado.isEmpty()) {
        EXPECT_EQ(f["TX_NOME"].toString(), "Oficina Quatro Ventos Ltda");
    }
    EXPECT_EQ(linhas("SELECT TX_NOME, TX_CNPJ FROM DVO_TRANSPORTADORAS"),
              QStringList{"Expresso Alvorecer Ltda|T0.RN1.Q0S/0001-95"});
    const QString transportadora = valor("SELECT ID_TRANSPORTADORA FROM DVO_TRANSPORTADORAS").toString();
    const QString fornecedor = f["ID_FORNECEDOR"].toString();
    EXPECT_EQ(linhas("SELECT CD_NFE_CHAVE, CD_DOCUMENTO, ID_FORNECEDOR, ID_TRANSPORTADORA FROM DVO_COMPRAS "
                     "ORDER BY ID_COMPRA"),
              (QStringList{QStringList{primeira, "201", fornecedor, transportadora}.join('|'),
                           QStringList{segunda, "202", fornecedor, transportadora}.join('|')}));
    EXPECT_EQ(arquivos(),
              (QStringList{registradas("K3M5P7R9000191", primeira), registradas("K3M5P7R9000191", segunda)}));
    EXPECT_EQ(conteudo(pastaPrograma() + registradas("K3M5P7R9000191", segunda)),
              conteudo(fixture("nfe-alfanumerica-segunda.xml")));

    // The reprint finds the archived file under the same folder.
    ASSERT_EQ(pdfs.size(), 2);
    selecionar(valor("SELECT MIN(ID_COMPRA) FROM DVO_COMPRAS").toInt());
    ReimprimirDANFE(nullptr);
    EXPECT_EQ(mensagens.texts(), QStringList());
    ASSERT_EQ(pdfs.size(), 3);
    EXPECT_TRUE(textoPdf(pdfs[2]).contains("3526 07K3 M5P7 R900 0191 5500 1000 0002 0112 0260 7017"));
}

INSTANTIATE_TEST_SUITE_P(NFe, NFeAlfanumerica,
                         testing::Values("", "K3.M5P.7R9/0001-91", "K3M5P7R9000191", "k3.m5p.7r9/0001-91"));

// The archive's file: the folder is the CNPJ's 14 characters in capitals, letters kept, or the
// digits of a text that is no CNPJ; nothing but letters and digits, and only for a valid key.
TEST(ArquivoNFeRecebida, TheFolderKeepsTheCnpjsLettersAndNothingElse) {
    const QString alfanumerica = QStringLiteral("352607K3M5P7R9000191550010000002011202607017");
    const struct {
        const char* cnpj;
        QString chave;
        QString esperado;
    } casos[] = {
        {"48.291.357/0001-00", kChave, "/p/48291357000100/" + kChave + "-nfe.xml"},
        {"48291357000100", kChave, "/p/48291357000100/" + kChave + "-nfe.xml"},
        {"K3.M5P.7R9/0001-91", alfanumerica, "/p/K3M5P7R9000191/" + alfanumerica + "-nfe.xml"},
        {"k3m5p7r9000191", alfanumerica, "/p/K3M5P7R9000191/" + alfanumerica + "-nfe.xml"},
        {"../../etc/48291357000100", kChave, "/p/48291357000100/" + kChave + "-nfe.xml"},
        {"ISENTO", kChave, QString()},
        {"../..", kChave, QString()},
        {"48.291.357/0001-00", "../../etc/passwd", QString()},
        {"K3.M5P.7R9/0001-91", alfanumerica.toLower(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArquivoNFeRecebida("/p/", QString::fromLatin1(c.cnpj), c.chave), c.esperado) << c.cnpj;
}

// The same key is refused whichever invoice holds it, before anything is asked or written.
TEST_F(NFeImportacao, TheSameNoteIsRefusedTheSecondTime) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    const int produtosAntes = produtos();
    mensagens.clear();
    int aberturas = 0;
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"), false, [&] { ++aberturas; }));
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"A NFe \"35240348291357000100550010000045211102938476\" já se encontra registrada no "
                    "sistema"});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Warning);
    EXPECT_EQ(aberturas, 0) << "the window's Adicionar never ran";
    EXPECT_EQ(contar("DVO_COMPRAS"), 1);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 3);
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 3);
    EXPECT_EQ(produtos(), produtosAntes);
    EXPECT_EQ(pdfs.size(), 1);
}

// A file that cannot be read as an NF-e is refused with the reader's reason; nothing else happens.
TEST_F(NFeImportacao, UnreadableFilesAreRefusedWithTheReadersReason) {
    struct Caso {
        const char* arquivo;
        const char* motivo;
    };
    const Caso casos[] = {
        {"nfe-truncada.xml", "não é um XML válido"},
        {"nfe-entidades.xml", "DOCTYPE"},
        {"nfe-chave-invalida.xml", "chave de acesso"},
        {"pedido-nao-nfe.xml", ""},
        {"nao-existe.xml", "Não foi possível abrir o arquivo \"nao-existe.xml\""},
    };
    for (const Caso& c : casos) {
        mensagens.clear();
        EXPECT_FALSE(importar(fixture(c.arquivo))) << c.arquivo;
        ASSERT_EQ(mensagens.boxes.size(), 1u) << c.arquivo;
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error) << c.arquivo;
        EXPECT_TRUE(mensagens.texts()[0].startsWith(kNaoENFe)) << c.arquivo;
        EXPECT_TRUE(mensagens.texts()[0].contains(QString::fromUtf8(c.motivo)))
            << mensagens.texts()[0].toStdString();
        nadaGravado(c.arquivo);
    }
}

TEST_F(NFeImportacao, CancellingTheDialogDoesNothing) {
    EXPECT_FALSE(importar(QString()));
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(mensagens.texts(), QStringList());
    nadaGravado("cancelled");
}

// The window's Adicionar runs once the file is accepted; its refusal stops the import. Without
// the window, pending changes refuse it the same way.
TEST_F(NFeImportacao, ARefusalOfTheWindowStopsTheImport) {
    int aberturas = 0;
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"), false, [&] {
        ++aberturas;
        EXPECT_EQ(dialogos, 1) << "after the file was chosen";
        ds::Abort();
    }));
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(mensagens.texts(), QStringList());
    nadaGravado("the window refused");

    drevo->tblCompras.append();
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml")));
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Confirmation);
    drevo->tblCompras.cancel();
    nadaGravado("pending changes");
}

// A note without billing raises no instalment; an older note gives its day from dEmi; one
// without a carrier's CNPJ names no carrier; one without products still makes its header.
TEST_F(NFeImportacao, MissingGroupsOfTheNoteLeaveTheirPartsOut) {
    ASSERT_TRUE(importar(fixture("nfe-simples-sem-protocolo.xml")));
    const QVariantMap c = linha("SELECT * FROM DVO_COMPRAS");
    EXPECT_EQ(c["DT_COMPRA"].toDateTime(), QDateTime(QDate(2012, 8, 20), QTime(0, 0)));
    EXPECT_TRUE(c["ID_TRANSPORTADORA"].isNull());
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 2);
    EXPECT_DOUBLE_EQ(c["NR_PESO_BRUTO"].toDouble(), 0);
    EXPECT_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE TX_UNIDADE = 'UN'").toDouble(), 10.0)
        << "3 x 3,3333333333 to four decimals";

    // The same note without its products.
    QString xml = QString::fromUtf8(conteudo(fixture("nfe-simples-sem-protocolo.xml")));
    xml.remove(QRegularExpression("<det nItem.*</det>", QRegularExpression::DotMatchesEverythingOption));
    xml.replace("41120819045286000150550010000000771000123450",
                "41240519045286000150550010000000781000123466");
    const QString semItens = saida.filePath("sem-itens.xml");
    QFile f(semItens);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    f.close();
    ASSERT_TRUE(importar(semItens));
    const QVariantMap s = linha(
        "SELECT * FROM DVO_COMPRAS WHERE CD_NFE_CHAVE = '41240519045286000150550010000000781000123466'");
    EXPECT_EQ(s["CD_DOCUMENTO"].toString(), "77");
    EXPECT_TRUE(s["ID_CFOP"].isNull());
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = " + s["ID_COMPRA"].toString()), 0);
    EXPECT_EQ(pdfs.size(), 2);
}

// Texts of a file never lead the archive anywhere: an issuer's CNPJ that is a path is not the
// document its key carries, so the note is refused before anything is written or copied.
TEST_F(NFeImportacao, HostileTextsStayTextsAndTheArchiveStaysInItsFolder) {
    EXPECT_FALSE(importar(fixture("nfe-textos-hostis.xml")));
    EXPECT_EQ(mensagens.texts(),
              QStringList{kNaoImportada +
                          "\rO CNPJ do emitente da NF-e (../../../../tmp/quindar) não é o da sua "
                          "chave de acesso (00.052.998/2247-25)."});
    EXPECT_EQ(arquivos(QString()), QStringList{"sistema.ini"});
    EXPECT_FALSE(QFileInfo::exists("/tmp/quindar"));
    nadaGravado("hostile texts");
}

// Where the program's folder cannot take the archive, the user's data folder does, and the
// reprint looks there too.
TEST_F(NFeImportacao, AnUnwritableProgramFolderArchivesInTheUsersDataFolder) {
    const QString dados = PastasNFeRecebidas().value(1);
    ASSERT_FALSE(dados.startsWith(pastaPrograma()));
    const QString copia = dados + "48291357000100/" + kChaveSegunda + "-nfe.xml";
    QFile::remove(copia);
    const auto limpar = qScopeGuard([&] { QFile::remove(copia); });
    QFile bloqueio(pastaPrograma() + "NFe");
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    bloqueio.close();

    // A note no other test reprints: the user's data folder is shared by every test process.
    EXPECT_TRUE(importar(fixture("nfe-ferravento-segunda.xml")));
    EXPECT_EQ(conteudo(copia), conteudo(fixture("nfe-ferravento-segunda.xml")));
    EXPECT_EQ(contar("DVO_COMPRAS"), 1);

    selecionar(idCompra());
    ReimprimirDANFE(nullptr);
    EXPECT_EQ(pdfs.size(), 2);
    // Its long description is kept as far as the column goes, and said so; the reprint says nothing.
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"A NF-e foi importada. Textos maiores do que os campos que os guardam ficaram com o que "
                    "cabe:\rDescrição do produto (xProd) do item 3: 11 caracteres a mais do que os 100 do "
                    "campo; ficaram os 100 primeiros."});
}

// A database refusal halfway through takes back the supplier, carrier, products, header and the
// items already written; nothing stays in the lists either, and the note can be imported later.
class NFeImportacaoRecusada : public NFeImportacao {
protected:
    void antesDosModulos() override {
        fb::Connection& c = dtmSistema->IBODatabase.connection();
        fb::Transaction tr(c);
        c.executeImmediate(
            "ALTER TABLE DVO_COMPRAS_PRODUTOS ADD CONSTRAINT UQ_TESTE_UNIDADE UNIQUE (ID_COMPRA, "
            "TX_UNIDADE)",
            &tr);
        tr.commit();
    }
};

TEST_F(NFeImportacaoRecusada, AFailureHalfwayLeavesNoHalfInvoice) {
    kalvorin->tblFornecedores.open();
    drevo->tblProdutos.open();
    const int produtosNaLista = drevo->tblProdutos.recordCount();
    const int contas = contar("KLV_PLANOCONTAS");
    // Its first two products share a unit: the second item is refused.
    EXPECT_FALSE(importar(fixture("nfe-ferravento-segunda.xml")));
    ASSERT_EQ(mensagens.texts().size(), 2) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(mensagens.texts()[0],
              "Não é possível confirmar um registro duplicado. Clique OK para continuar");
    EXPECT_EQ(mensagens.texts()[1], kNaoImportada);
    nadaGravado("refused");
    EXPECT_EQ(drevo->tblCompras.recordCount(), 0) << "no header left in the list";
    EXPECT_EQ(kalvorin->tblFornecedores.recordCount(), 0);
    EXPECT_EQ(drevo->tblProdutos.recordCount(), produtosNaLista);
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), contas);

    exec("ALTER TABLE DVO_COMPRAS_PRODUTOS DROP CONSTRAINT UQ_TESTE_UNIDADE");
    mensagens.clear();
    EXPECT_TRUE(importar(fixture("nfe-ferravento-segunda.xml")));
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 4);
}

// The database refusing the commit of an import: nothing of the note is saved, then or by a later
// save, its archived copy does not stay, and the note can be imported afterwards.
TEST_F(NFeImportacao, ARefusedCommitLeavesNeitherRowsNorArchive) {
    kalvorin->tblFornecedores.open();
    drevo->tblProdutos.open();
    const int produtosNaLista = drevo->tblProdutos.recordCount();
    semGravarComRecusa({"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS", "KLV_PAGAMENTOS", "KLV_FORNECEDORES",
                        "DVO_PRODUTOS", "DVO_TRANSPORTADORAS", "KLV_PLANOCONTAS",
                        "DVO_PRODUTOS_FORNECEDORES"},
                       [&] { EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"))); });
    EXPECT_TRUE(mensagens.texts().last().startsWith(kNaoImportada))
        << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(arquivos(), QStringList());
    EXPECT_EQ(drevo->tblCompras.recordCount(), 0) << "no header left in the list";
    EXPECT_EQ(drevo->tblProdutos.recordCount(), produtosNaLista);
    EXPECT_EQ(kalvorin->tblFornecedores.recordCount(), 0);

    mensagens.clear();
    EXPECT_TRUE(importar(fixture("nfe-autorizada.xml")));
    EXPECT_EQ(arquivos().size(), 1);
}

} // namespace
