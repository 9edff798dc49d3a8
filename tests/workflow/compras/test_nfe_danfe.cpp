// The DANFE: what it prints of the note, read back from its PDF; its Code 128 C bar code read
// back from a picture of the page; a layout kept under the template name serving the next note;
// several sheets for many products; and the reprint from the archived file, refused with
// "Arquivo da NFe inexistente!" whenever that file is not there to print.

#include "test_nfe_apoio.h"

#include "platform/fiscal/NFeReader.h"
#include "workflow/compras/RelatorioDANFE.h"

using namespace nfe_teste;

namespace {

class NFeDanfe : public NFeTest {
public:
    void executar(const char* sql) { exec(QString::fromUtf8(sql)); }

protected:
    static fiscal::NFe nota(const QByteArray& xml) {
        fiscal::NFeList lista;
        EXPECT_TRUE(lista.loadFromData(xml)) << lista.errorString().toStdString();
        return lista.isEmpty() ? fiscal::NFe() : lista.at(0);
    }
    QString pdf(relatorio_danfe::TDanfe& danfe, const QString& nome) {
        const QString caminho = saida.filePath(nome);
        QString erro;
        EXPECT_TRUE(danfe.relatorio().exportPdf(caminho, &erro)) << erro.toStdString();
        return caminho;
    }
    void capturar(const QString& arquivoPdf, const QString& nome) {
        if (pastaCapturas().isEmpty()) return;
        const QString copia = QDir(pastaCapturas()).filePath(nome + ".pdf");
        QFile::remove(copia);
        QFile::copy(arquivoPdf, copia);
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", arquivoPdf,
                                       QDir(pastaCapturas()).filePath(nome)});
    }
    static QString simples(const QString& t) { return t.simplified(); }
};

TEST_F(NFeDanfe, ItPrintsTheNotesBlocks) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    ASSERT_EQ(pdfs.size(), 1);
    const QString texto = textoPdf(pdfs[0]);
    for (const char* esperado :
         {// the stub and the title
          "RECEBEMOS DE METALÚRGICA FERRAVENTO LTDA", "DATA DE RECEBIMENTO",
          "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "NF-e", "000.004.521", "DANFE",
          "DOCUMENTO AUXILIAR DA NOTA", "FISCAL ELETRÔNICA", "0 - ENTRADA", "1 - SAÍDA", "FOLHA 1/1",
          // the issuer and the key
          "Metalúrgica Ferravento Ltda", "Rua das Forjas, 1250 - Galpão 3",
          "Distrito Industrial - CEP 04571-010", "São Paulo - SP", "Fone: (11) 3333-4444", "CHAVE DE ACESSO",
          "3524 0348 2913 5700 0100 5500 1000 0045 2111 0293 8476", "www.nfe.fazenda.gov.br/portal",
          "NATUREZA DA OPERAÇÃO", "Venda de mercadoria adquirida de terceiros",
          "PROTOCOLO DE AUTORIZAÇÃO DE USO", "135240000012345 - 15/03/2024 23:31:12", "112345676005",
          "48.291.357/0001-00",
          // the recipient
          "DESTINATÁRIO / REMETENTE", "Distribuidora Alvorada de Peças Ltda", "61.520.398/0001-81",
          "Avenida do Contorno, 88", "30110-000", "Belo Horizonte", "0623079040081", "15/03/2024",
          "16/03/2024", "08:00:00",
          // billing
          "FATURA / DUPLICATA", "Num. 001", "Venc. 15/04/2024", "Valor R$ 216,73", "Num. 003",
          "Venc. 14/06/2024",
          // taxes
          "CÁLCULO DO IMPOSTO", "559,40", "67,13", "44,10", "4,34", "597,46", "25,00", "0,86", "24,25",
          "8,01", "36,86", "650,19",
          // carrier and volumes
          "TRANSPORTADOR / VOLUMES TRANSPORTADOS", "Transportes Rodavelha Ltda", "0 - Remetente",
          "73.650.124/0001-96", "Rodovia Anhanguera km 18", "Osasco", "CAIXA, PACOTE", "FERRAVENTO", "16,000",
          "15,000",
          // products
          "DADOS DOS PRODUTOS / SERVIÇOS", "FV-1001", "Parafuso sextavado M8 x 30 zincado", "Lote 2024-11",
          "73181500", "000", "6102", "FV-2040", "Arruela lisa 8 mm", "010", "6403", "FV-3300",
          "Chave combinada 13 mm", "120",
          // additional data
          "DADOS ADICIONAIS", "INFORMAÇÕES COMPLEMENTARES", "Entrega em horário comercial & conferir lacres.",
          "Pedido: OC-00123", "RESERVADO AO FISCO", "ICMS ST retido conforme Protocolo 26/2010",
          "NumeroProcesso: Processo 123/2023", "Tarvilon"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // Item lines: code, description, NCM, CST, CFOP, unit, quantity and unit price in two
    // decimals, total, discount, ICMS base and value, IPI, rates.
    EXPECT_TRUE(simples(texto).contains("FV-1001 Parafuso sextavado M8 x 30 zincado 73181500 000 6102 CX "
                                        "10,00 45,50 455,00 0,00 455,00 54,60 22,75 "
                                        "12,00 5,00"))
        << texto.toStdString();
    EXPECT_TRUE(simples(texto).contains(
        "FV-2040 Arruela lisa 8 mm 73182200 010 6403 KG 2,50 12,34 30,86 0,86 30,00 3,60 1,50 12,00 5,00"));
    EXPECT_FALSE(texto.contains("SEM VALOR FISCAL"));
}

// The key as Code 128 C, read across a picture of the printed page.
TEST_F(NFeDanfe, TheBarCodeReadsBackAsTheKey) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    EXPECT_EQ(codigosDeBarras(pdfs[0]), QStringList{kChave});
    capturar(pdfs[0], "danfe_autorizada");
}

// An issuer whose CNPJ holds letters: the key and the CNPJs are printed as they are, and the bar
// code, in sets C and B, reads back as the key.
TEST_F(NFeDanfe, KeyAndCnpjWithLettersArePrintedAsTheyAre) {
    ASSERT_TRUE(importar(fixture("nfe-alfanumerica-primeira.xml")));
    ASSERT_EQ(pdfs.size(), 1);
    const QString texto = textoPdf(pdfs[0]);
    for (const char* esperado : {"3526 07K3 M5P7 R900 0191 5500 1000 0002 0112 0260 7017",
                                 "K3.M5P.7R9/0001-91", "T0.RN1.Q0S/0001-95", "61.520.398/0001-81"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(codigosDeBarras(pdfs[0]), QStringList{"352607K3M5P7R9000191550010000002011202607017"});
    capturar(pdfs[0], "danfe_alfanumerica");
}

// The saved layout is the note's as much as the built-in one: printed for another note it shows
// that note, bar code included.
TEST_F(NFeDanfe, ALayoutKeptUnderTheTemplateServesTheNextNote) {
    relatorio_danfe::TDanfe primeira(nota(conteudo(fixture("nfe-autorizada.xml"))));
    const QByteArray modelo = primeira.relatorio().saveTemplate();
    relatorio_danfe::TDanfe segunda(nota(conteudo(fixture("nfe-ferravento-segunda.xml"))));
    ASSERT_EQ(segunda.relatorio().loadTemplate(modelo).status, report::TemplateStatus::Loaded);
    const QString arquivoPdf = pdf(segunda, "segunda.pdf");
    const QString texto = textoPdf(arquivoPdf);
    EXPECT_TRUE(texto.contains("3524 0448 2913 5700 0100 5500 1000 0001 2312 0394 8572"));
    EXPECT_TRUE(texto.contains("000.000.123"));
    EXPECT_TRUE(texto.contains("FV-9000"));
    EXPECT_FALSE(texto.contains("FV-2040"));
    EXPECT_EQ(codigosDeBarras(arquivoPdf), QStringList{kChaveSegunda});
}

// Many products continue on further sheets, each with the note's identification and the
// product captions; the additional data close the last one.
TEST_F(NFeDanfe, ManyProductsGoOnToMoreSheets) {
    QString xml = QString::fromUtf8(conteudo(fixture("nfe-autorizada.xml")));
    const QRegularExpression det("<det nItem=\"1\">.*?</det>",
                                 QRegularExpression::DotMatchesEverythingOption);
    const QString modeloItem = det.match(xml).captured(0);
    QString todos;
    for (int i = 1; i <= 70; ++i)
        todos += QString(modeloItem)
                     .replace("nItem=\"1\"", QString("nItem=\"%1\"").arg(i))
                     .replace("FV-1001", QString("FV-%1").arg(i, 3, 10, QLatin1Char('0')));
    xml.replace(QRegularExpression("<det nItem.*</det>", QRegularExpression::DotMatchesEverythingOption),
                todos);
    relatorio_danfe::TDanfe danfe(nota(xml.toUtf8()));
    const QString arquivoPdf = pdf(danfe, "muitos.pdf");
    const QString texto = textoPdf(arquivoPdf);

    const auto folhas = QRegularExpression("FOLHA 1/(\\d+)").match(texto);
    ASSERT_TRUE(folhas.hasMatch());
    const int n = folhas.captured(1).toInt();
    EXPECT_GT(n, 1);
    for (int f = 1; f <= n; ++f)
        EXPECT_TRUE(texto.contains(QString("FOLHA %1/%2").arg(f).arg(n))) << f;
    EXPECT_EQ(texto.count("DADOS DOS PRODUTOS / SERVIÇOS (CONTINUAÇÃO)"), n - 1);
    EXPECT_EQ(texto.count("3524 0348 2913 5700 0100 5500 1000 0045 2111 0293 8476"), n)
        << "the key on every sheet";
    int antes = -1;
    for (int i = 1; i <= 70; ++i) {
        const int onde = texto.indexOf(QString("FV-%1 ").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_GT(onde, antes) << i;
        antes = onde;
    }
    EXPECT_GT(texto.indexOf("DADOS ADICIONAIS"), antes);
    EXPECT_EQ(codigosDeBarras(arquivoPdf), QStringList{kChave});
    capturar(arquivoPdf, "danfe_muitos_produtos");
}

// A note of the test environment, or one without its authorisation, says so.
TEST_F(NFeDanfe, ANoteWithoutFiscalValueSaysSo) {
    ASSERT_TRUE(importar(fixture("nfe-simples-sem-protocolo.xml")));
    const QString texto = textoPdf(pdfs[0]);
    EXPECT_TRUE(texto.contains("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
    EXPECT_TRUE(texto.contains("19.045.286/0001-50"));
    EXPECT_TRUE(simples(texto).contains(
        "BTV-12 Caderno universitário 200 folhas 48202000 0101 6102 UN 3,00 3,33 10,00"))
        << "quantity and unit price in two decimals";
    capturar(pdfs[0], "danfe_homologacao");
}

// "DANFE" prints the invoice's note again from its archived copy, and the list is read again.
TEST_F(NFeDanfe, TheReprintReadsTheArchivedFile) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    const int id = valor("SELECT ID_COMPRA FROM DVO_COMPRAS").toInt();
    selecionar(id);
    exec("UPDATE DVO_COMPRAS SET TX_CONTATO = 'MARTA' WHERE ID_COMPRA = :I", {{"I", id}});
    ReimprimirDANFE(nullptr);
    EXPECT_EQ(mensagens.texts(), QStringList());
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_EQ(modelos, (QStringList{"DANFE", "DANFE"}));
    EXPECT_TRUE(textoPdf(pdfs[1]).contains("3524 0348 2913 5700 0100 5500 1000 0045 2111 0293 8476"));
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_CONTATO").asString(), "MARTA") << "the list was read again";
    EXPECT_EQ(drevo->tblCompras.fieldByName("ID_COMPRA").asInteger(), id);
}

// Whatever keeps the archived note from being printed, the answer is the same, and nothing but
// the invoice's own archived file is ever read.
struct CasoReimpressao {
    const char* nome;
    void (*preparar)(NFeDanfe& t, const QString& copia);
};
const CasoReimpressao kReimpressoes[] = {
    {"FileRemoved", [](NFeDanfe&, const QString& copia) { QFile::remove(copia); }},
    {"FileDamaged",
     [](NFeDanfe&, const QString& copia) {
         QFile f(copia);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("<nfeProc>cortado");
     }},
    {"FileOfAnotherNote",
     [](NFeDanfe&, const QString& copia) {
         QFile::remove(copia);
         QFile::copy(fixture("nfe-ferravento-segunda.xml"), copia);
     }},
    {"KeyTypedAsAPath",
     [](NFeDanfe& t, const QString& copia) {
         // Where a path joined with that key would lead.
         QFile::copy(fixture("nfe-autorizada.xml"), QFileInfo(copia).path() + "/../../../x-nfe.xml");
         t.executar("UPDATE DVO_COMPRAS SET CD_NFE_CHAVE = '../../../x'");
     }},
    {"NoKey", [](NFeDanfe& t, const QString&) { t.executar("UPDATE DVO_COMPRAS SET CD_NFE_CHAVE = NULL"); }},
};

class NFeReimpressaoRecusada : public NFeDanfe, public testing::WithParamInterface<CasoReimpressao> {};

TEST_P(NFeReimpressaoRecusada, WithoutItsArchivedFileTheReprintSaysSo) {
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml")));
    GetParam().preparar(*this, pastaPrograma() + registradas("48291357000100", kChave));
    selecionar(valor("SELECT ID_COMPRA FROM DVO_COMPRAS").toInt());
    mensagens.clear();
    ReimprimirDANFE(nullptr);
    EXPECT_EQ(mensagens.texts(), QStringList{kInexistente});
    ASSERT_FALSE(mensagens.boxes.empty());
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
    EXPECT_EQ(pdfs.size(), 1) << "no second DANFE";
}

INSTANTIATE_TEST_SUITE_P(NFe, NFeReimpressaoRecusada, testing::ValuesIn(kReimpressoes),
                         [](const testing::TestParamInfo<CasoReimpressao>& i) {
                             return std::string(i.param.nome);
                         });

// Code 128 packs runs of digits in pairs (set C) and the rest one a symbol (set B); a key of
// digits only is the same symbol as set C alone.
TEST(NFeCode128, DigitsGoInPairsAndLettersOneBySymbol) {
    const auto modulos = [](const QVector<int>& larguras) {
        int m = 0;
        for (int l : larguras)
            m += l;
        return m;
    };
    EXPECT_EQ(relatorio_danfe::Code128(kChave), relatorio_danfe::Code128C(kChave));
    // start C, 3 pairs, to B, 8 characters, to C, 15 pairs, check character, stop
    EXPECT_EQ(modulos(relatorio_danfe::Code128("352607K3M5P7R9000191550010000002011202607017")),
              11 * (1 + 3 + 1 + 8 + 1 + 15 + 1) + 13);
    EXPECT_EQ(modulos(relatorio_danfe::Code128("A12")), 11 * (1 + 3 + 1) + 13) << "two digits stay in set B";
    for (const char* texto : {"", "12\n4", "AÇO"})
        EXPECT_TRUE(relatorio_danfe::Code128(QString::fromUtf8(texto)).isEmpty()) << texto;
    // Read back between quiet zones.
    for (const char* texto : {"12", "A12", "A12345", "AB1CD2EF3G4H71", "1234A5678",
                              "352607K3M5P7R9000191550010000002011202607017"}) {
        QVector<int> runs{10};
        runs << relatorio_danfe::Code128(QString::fromLatin1(texto)) << 10;
        EXPECT_EQ(lerCode128(runs, 1), QString::fromLatin1(texto));
    }
}

// Code 128 C takes pairs of digits only.
TEST(NFeCode128C, OnlyPairsOfDigitsAreEncoded) {
    for (const char* texto : {"", "1", "123", "12A4", "12 4"})
        EXPECT_TRUE(relatorio_danfe::Code128C(QString::fromLatin1(texto)).isEmpty()) << texto;
    const QVector<int> larguras = relatorio_danfe::Code128C(kChave);
    int modulos = 0;
    for (int l : larguras)
        modulos += l;
    EXPECT_EQ(modulos, 11 * (1 + 22 + 1) + 13) << "start, 22 pairs, check character, stop";
}

} // namespace
