/*
 * Exercises the NF-e reader on fixture files and on in-memory copies of them: a complete
 * authorised note read field by field through NFeList, an older Simples Nacional note, batches and
 * event lots read through readNFe, a table of damaged copies that must be refused with a message,
 * and the access-key check digit. Fixtures are found by path under QUINDAR_FIXTURES. Many tests
 * read a fixture, edit its bytes with replace or insert and pass the result to readNFe, so they
 * depend on the exact text of the fixture. NFeList keeps earlier notes across loads, and the list
 * test relies on its order of loads.
 */
#include "platform/fiscal/NFeReader.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace fiscal;
using money::Currency;

namespace {

// QStringLiteral needs QUINDAR_FIXTURES to be a string literal, so the directory and "/fiscal/"
// are joined at compile time and only the file name is added at run time.
QString fixture(const char* name) {
    return QStringLiteral(QUINDAR_FIXTURES "/fiscal/") + QString::fromUtf8(name);
}

// A failed open is a non-fatal failure here, so the caller still gets the bytes readAll returns
// (none) and its own assertions then report what went wrong.
QByteArray fixtureData(const char* name) {
    QFile f(fixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Short wrapper so expected amounts read as decimals and compare with == against the reader's
// Currency fields.
Currency cur(double v) {
    return Currency(v);
}

// These keys must match the fixtures exactly: the authorised key is the note's Id and its
// protocol's chNFe, and tests below search for and replace that text.
const char authorisedKey[] = "35240348291357000100550010000045211102938476";
const char simplesKey[] = "41120819045286000150550010000000771000123450";

// ---- A complete authorised note: nfeProc with three items ----

class AuthorisedNote : public testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs, so each test below may call
    // list.at(0) without checking the count again.
    void SetUp() override {
        ASSERT_TRUE(list.loadFromFile(fixture("nfe-autorizada.xml"))) << qPrintable(list.errorString());
        ASSERT_EQ(list.count(), 1);
    }
    // Returns a reference into list, so it is valid only while the fixture object lives.
    const NFe& note() const { return list.at(0); }
    NFeList list;
};

TEST_F(AuthorisedNote, KeyAndIdentification) {
    EXPECT_EQ(note().key, QString::fromLatin1(authorisedKey));
    // The layout version is kept as text, exactly as written in the file.
    EXPECT_EQ(note().versao, QStringLiteral("4.00"));
    const NFeIde& ide = note().ide;
    EXPECT_EQ(ide.nNF, 4521);
    EXPECT_EQ(ide.cNF, 10293847);
    EXPECT_EQ(ide.serie, 1);
    EXPECT_EQ(ide.mod, 55);
    EXPECT_EQ(ide.natOp, QStringLiteral("Venda de mercadoria adquirida de terceiros"));
    EXPECT_EQ(ide.tpNF, 1);
    EXPECT_EQ(ide.tpAmb, 1);
    EXPECT_EQ(ide.cDV, 6);
    // Issued at 23:30 in Brasília: still the 15th, whatever the machine's time zone.
    EXPECT_EQ(ide.dhEmi.date(), QDate(2024, 3, 15));
    EXPECT_EQ(ide.dhEmi.time(), QTime(23, 30));
    EXPECT_EQ(ide.dhEmi.offsetFromUtc(), -3 * 3600);
    // QDateTime equality compares instants, so this line alone would also pass for the same moment
    // written with another offset; the offset itself is checked only for dhEmi above.
    EXPECT_EQ(ide.dhSaiEnt, QDateTime(QDate(2024, 3, 16), QTime(8, 0), QTimeZone(-3 * 3600)));
}

// Numbers such as IE, CEP and fone are read as text: the recipient's IE below keeps its leading
// zero and its 13 characters.
TEST_F(AuthorisedNote, IssuerAndRecipient) {
    const NFeParty& e = note().issuer;
    EXPECT_EQ(e.CNPJ, QStringLiteral("48291357000100"));
    EXPECT_TRUE(e.CPF.isEmpty());
    EXPECT_EQ(e.xNome, QStringLiteral("Metalúrgica Ferravento Ltda"));
    EXPECT_EQ(e.xFant, QStringLiteral("Ferravento"));
    EXPECT_EQ(e.IE, QStringLiteral("112345676005"));
    EXPECT_EQ(e.IM, QStringLiteral("4455667"));
    EXPECT_EQ(e.CRT, QStringLiteral("3"));
    EXPECT_EQ(e.address.xLgr, QStringLiteral("Rua das Forjas"));
    EXPECT_EQ(e.address.nro, QStringLiteral("1250"));
    EXPECT_EQ(e.address.xCpl, QStringLiteral("Galpão 3"));
    EXPECT_EQ(e.address.xBairro, QStringLiteral("Distrito Industrial"));
    EXPECT_EQ(e.address.xMun, QStringLiteral("São Paulo"));
    EXPECT_EQ(e.address.UF, QStringLiteral("SP"));
    EXPECT_EQ(e.address.CEP, QStringLiteral("04571010"));
    EXPECT_EQ(e.address.xPais, QStringLiteral("Brasil"));
    EXPECT_EQ(e.address.fone, QStringLiteral("1133334444"));

    const NFeParty& d = note().recipient;
    EXPECT_EQ(d.CNPJ, QStringLiteral("61520398000181"));
    EXPECT_EQ(d.xNome, QStringLiteral("Distribuidora Alvorada de Peças Ltda"));
    EXPECT_EQ(d.IE, QStringLiteral("0623079040081"));
    EXPECT_EQ(d.address.xMun, QStringLiteral("Belo Horizonte"));
    EXPECT_EQ(d.email, QStringLiteral("compras@alvorada.example"));
}

// Quantities and unit prices are doubles checked with EXPECT_DOUBLE_EQ, while money fields are
// Currency and must match exactly.
TEST_F(AuthorisedNote, ItemsInOrderWithProductAndValues) {
    ASSERT_EQ(note().items.size(), 3);
    const NFeItem& first = note().items[0];
    EXPECT_EQ(first.nItem, 1);
    EXPECT_EQ(first.prod.cProd, QStringLiteral("FV-1001"));
    EXPECT_EQ(first.prod.cEAN, QStringLiteral("7891234567895"));
    EXPECT_EQ(first.prod.xProd, QStringLiteral("Parafuso sextavado M8 x 30 zincado"));
    EXPECT_EQ(first.prod.NCM, QStringLiteral("73181500"));
    EXPECT_EQ(first.prod.CEST, QStringLiteral("0100100"));
    EXPECT_EQ(first.prod.CFOP, QStringLiteral("6102"));
    EXPECT_EQ(first.prod.uCom, QStringLiteral("CX"));
    EXPECT_DOUBLE_EQ(first.prod.qCom, 10.0);
    EXPECT_DOUBLE_EQ(first.prod.vUnCom, 45.5);
    EXPECT_EQ(first.prod.vProd, cur(455.00));
    EXPECT_EQ(first.prod.vFrete, cur(25.00));
    EXPECT_EQ(first.prod.xPed, QStringLiteral("OC-00123"));
    EXPECT_EQ(first.infAdProd, QStringLiteral("Lote 2024-11"));
    EXPECT_EQ(first.imposto.vTotTrib, cur(120.45));

    const NFeItem& second = note().items[1];
    EXPECT_EQ(second.nItem, 2);
    EXPECT_EQ(second.prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_DOUBLE_EQ(second.prod.qCom, 2.5);
    // A unit price with three decimals must survive as read, not be rounded to cents.
    EXPECT_DOUBLE_EQ(second.prod.vUnCom, 12.344);
    EXPECT_EQ(second.prod.vDesc, cur(0.86));
    EXPECT_EQ(second.prod.CFOP, QStringLiteral("6403"));
    EXPECT_EQ(note().items[2].prod.cProd, QStringLiteral("FV-3300"));
}

// The fixture's figures agree with each other: ICMS 455.00 × 12% = 54.60, IPI 455.00 × 5% = 22.75,
// PIS 455.00 × 1.65% = 7.5075, stated as 7.51, and COFINS 455.00 × 7.6% = 34.58.
TEST_F(AuthorisedNote, EachItemKeepsItsOwnTaxGroups) {
    const NFeTaxes& normal = note().items[0].imposto;
    EXPECT_EQ(normal.ICMS.group, QStringLiteral("ICMS00"));
    EXPECT_EQ(normal.ICMS.orig, QStringLiteral("0"));
    EXPECT_EQ(normal.ICMS.CST, QStringLiteral("00"));
    EXPECT_EQ(normal.ICMS.vBC, cur(455.00));
    EXPECT_DOUBLE_EQ(normal.ICMS.pICMS, 12.0);
    EXPECT_EQ(normal.ICMS.vICMS, cur(54.60));
    EXPECT_EQ(normal.IPI.group, QStringLiteral("IPITrib"));
    EXPECT_EQ(normal.IPI.cEnq, QStringLiteral("999"));
    EXPECT_DOUBLE_EQ(normal.IPI.pIPI, 5.0);
    EXPECT_EQ(normal.IPI.vIPI, cur(22.75));
    EXPECT_EQ(normal.PIS.group, QStringLiteral("PISAliq"));
    EXPECT_DOUBLE_EQ(normal.PIS.rate, 1.65);
    EXPECT_EQ(normal.PIS.value, cur(7.51));
    EXPECT_DOUBLE_EQ(normal.COFINS.rate, 7.6);
    EXPECT_EQ(normal.COFINS.value, cur(34.58));

    // The substitution figures agree as well: a base of 31.50 raised by the 40% margin gives
    // 44.10, 18% of that is 7.938, and less the item's own ICMS of 3.60 leaves 4.338, stated as
    // 4.34.
    const NFeIcms& substitution = note().items[1].imposto.ICMS;
    EXPECT_EQ(substitution.group, QStringLiteral("ICMS10"));
    EXPECT_EQ(substitution.vICMS, cur(3.60));
    EXPECT_EQ(substitution.modBCST, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(substitution.pMVAST, 40.0);
    EXPECT_EQ(substitution.vBCST, cur(44.10));
    EXPECT_DOUBLE_EQ(substitution.pICMSST, 18.0);
    EXPECT_EQ(substitution.vICMSST, cur(4.34));

    const NFeTaxes& reduced = note().items[2].imposto;
    EXPECT_EQ(reduced.ICMS.group, QStringLiteral("ICMS20"));
    EXPECT_EQ(reduced.ICMS.orig, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(reduced.ICMS.pRedBC, 33.33);
    EXPECT_EQ(reduced.ICMS.vICMS, cur(8.93));
    // Not taxed: the group and its CST, no values; nothing left over from the item before.
    EXPECT_EQ(reduced.IPI.group, QStringLiteral("IPINT"));
    EXPECT_EQ(reduced.IPI.CST, QStringLiteral("53"));
    // Currency() is what an absent value reads as; these checks would catch a reader that reused
    // one taxes object and carried values over from the first two items.
    EXPECT_EQ(reduced.IPI.vIPI, Currency());
    EXPECT_DOUBLE_EQ(reduced.IPI.pIPI, 0.0);
    EXPECT_EQ(reduced.PIS.group, QStringLiteral("PISNT"));
    EXPECT_EQ(reduced.COFINS.CST, QStringLiteral("07"));
    EXPECT_EQ(reduced.COFINS.value, Currency());
}

// The totals are read from the file, not summed by the reader; they agree with the items, e.g.
// vICMS 54.60 + 3.60 + 8.93 = 67.13 and vNF 597.46 − 0.86 + 4.34 + 25.00 + 24.25 = 650.19. vSeg is
// absent from the file, so it reads as Currency().
TEST_F(AuthorisedNote, TotalsAsTheNoteStatesThem) {
    const NFeIcmsTotal& t = note().total.ICMSTot;
    EXPECT_EQ(t.vBC, cur(559.40));
    EXPECT_EQ(t.vICMS, cur(67.13));
    EXPECT_EQ(t.vBCST, cur(44.10));
    EXPECT_EQ(t.vST, cur(4.34));
    EXPECT_EQ(t.vProd, cur(597.46));
    EXPECT_EQ(t.vFrete, cur(25.00));
    EXPECT_EQ(t.vSeg, Currency());
    EXPECT_EQ(t.vDesc, cur(0.86));
    EXPECT_EQ(t.vIPI, cur(24.25));
    EXPECT_EQ(t.vPIS, cur(8.01));
    EXPECT_EQ(t.vCOFINS, cur(36.86));
    EXPECT_EQ(t.vNF, cur(650.19));
    EXPECT_EQ(t.vTotTrib, cur(120.45));
}

// Every vol element gives one entry in file order; weights are doubles and the volume numbering
// nVol stays text.
TEST_F(AuthorisedNote, CarrierAndEveryVolume) {
    const NFeTransport& t = note().transport;
    EXPECT_EQ(t.modFrete, 0);
    EXPECT_EQ(t.transporta.CNPJ, QStringLiteral("73650124000196"));
    EXPECT_EQ(t.transporta.xNome, QStringLiteral("Transportes Rodavelha Ltda"));
    EXPECT_EQ(t.transporta.IE, QStringLiteral("110042490114"));
    EXPECT_EQ(t.transporta.xEnder, QStringLiteral("Rodovia Anhanguera km 18"));
    EXPECT_EQ(t.transporta.xMun, QStringLiteral("Osasco"));
    EXPECT_EQ(t.transporta.UF, QStringLiteral("SP"));
    ASSERT_EQ(t.vol.size(), 2);
    EXPECT_EQ(t.vol[0].qVol, 3);
    EXPECT_EQ(t.vol[0].esp, QStringLiteral("CAIXA"));
    EXPECT_EQ(t.vol[0].nVol, QStringLiteral("1-3"));
    EXPECT_DOUBLE_EQ(t.vol[0].pesoL, 12.5);
    EXPECT_DOUBLE_EQ(t.vol[0].pesoB, 13.25);
    EXPECT_DOUBLE_EQ(t.vol[1].pesoL, 2.5);
    EXPECT_DOUBLE_EQ(t.vol[1].pesoB, 2.75);
}

// dVenc becomes a QDate; the invoice's vLiq equals the note's vNF and the single payment's vPag.
TEST_F(AuthorisedNote, InvoiceDuplicatesAndPayment) {
    const NFeBilling& b = note().billing;
    EXPECT_EQ(b.fat.nFat, QStringLiteral("4521"));
    EXPECT_EQ(b.fat.vLiq, cur(650.19));
    ASSERT_EQ(b.dup.size(), 3);
    EXPECT_EQ(b.dup[0].nDup, QStringLiteral("001")); // leading zeros kept: they make the instalment code
    EXPECT_EQ(b.dup[0].dVenc, QDate(2024, 4, 15));
    EXPECT_EQ(b.dup[0].vDup, cur(216.73));
    EXPECT_EQ(b.dup[2].nDup, QStringLiteral("003"));
    EXPECT_EQ(b.dup[2].dVenc, QDate(2024, 6, 14));
    ASSERT_EQ(note().payments.size(), 1);
    EXPECT_EQ(note().payments[0].tPag, QStringLiteral("15"));
    EXPECT_EQ(note().payments[0].vPag, cur(650.19));
}

// Well-formed XML must escape the ampersand in infCpl, so this checks that the reader hands back
// the unescaped text; observations keep their file order.
TEST_F(AuthorisedNote, AdditionalInformationWithObservationsInOrder) {
    const NFeAdditionalInfo& a = note().additionalInfo;
    EXPECT_EQ(a.infAdFisco, QStringLiteral("ICMS ST retido conforme Protocolo 26/2010"));
    EXPECT_EQ(a.infCpl, QStringLiteral("Entrega em horário comercial & conferir lacres."));
    ASSERT_EQ(a.obsCont.size(), 2);
    EXPECT_EQ(a.obsCont[0].xCampo, QStringLiteral("Pedido"));
    EXPECT_EQ(a.obsCont[0].xTexto, QStringLiteral("OC-00123"));
    EXPECT_EQ(a.obsCont[1].xCampo, QStringLiteral("Vendedor"));
    EXPECT_EQ(a.obsCont[1].xTexto, QStringLiteral("Marta Quaresma"));
    ASSERT_EQ(a.obsFisco.size(), 1);
    EXPECT_EQ(a.obsFisco[0].xCampo, QStringLiteral("NumeroProcesso"));
}

// The protocol's chNFe must equal the note's key; ProtocolOfAnotherNote below shows that a
// mismatch refuses the whole file.
TEST_F(AuthorisedNote, AuthorisationProtocol) {
    ASSERT_TRUE(note().hasProtocol);
    const NFeProtocol& p = note().protocol;
    EXPECT_EQ(p.nProt, QStringLiteral("135240000012345"));
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(p.chNFe, QString::fromLatin1(authorisedKey));
    EXPECT_EQ(p.dhRecbto, QDateTime(QDate(2024, 3, 15), QTime(23, 31, 12), QTimeZone(-3 * 3600)));
}

// ---- An older, bare note of a Simples Nacional issuer ----

TEST(SimplesNote, OlderLayoutBareNoteWithSimplesNacionalIcms) {
    // This fixture is a bare NFe with no nfeProc around it, so the note loads without a protocol.
    NFeList list;
    ASSERT_TRUE(list.loadFromFile(fixture("nfe-simples-sem-protocolo.xml")))
        << qPrintable(list.errorString());
    ASSERT_EQ(list.count(), 1);
    const NFe& n = list.at(0);
    EXPECT_EQ(n.key, QString::fromLatin1(simplesKey));
    EXPECT_FALSE(n.hasProtocol);
    EXPECT_EQ(n.ide.nNF, 77);
    EXPECT_EQ(n.ide.cNF, 12345); // "00012345": the number, without its leading zeros
    // dEmi, and dSaiEnt with hSaiEnt, of the older layouts.
    EXPECT_EQ(n.ide.dhEmi.date(), QDate(2012, 8, 20));
    EXPECT_EQ(n.ide.dhSaiEnt.date(), QDate(2012, 8, 21));
    // The older layout gives the time in a separate hSaiEnt element; the reader joins it to
    // dSaiEnt into one QDateTime.
    EXPECT_EQ(n.ide.dhSaiEnt.time(), QTime(8, 15));
    EXPECT_EQ(n.issuer.CRT, QStringLiteral("1"));

    ASSERT_EQ(n.items.size(), 2);
    // Simples Nacional groups carry CSOSN instead of CST, and their credit fields instead of
    // vICMS.
    const NFeIcms& credit = n.items[0].imposto.ICMS;
    EXPECT_EQ(credit.group, QStringLiteral("ICMSSN101"));
    EXPECT_EQ(credit.CSOSN, QStringLiteral("101"));
    EXPECT_TRUE(credit.CST.isEmpty());
    EXPECT_DOUBLE_EQ(credit.pCredSN, 2.56);
    EXPECT_EQ(credit.vCredICMSSN, Currency(0.26));
    EXPECT_EQ(credit.vICMS, Currency());
    EXPECT_EQ(n.items[1].imposto.ICMS.group, QStringLiteral("ICMSSN102"));
    EXPECT_EQ(n.items[1].imposto.ICMS.CSOSN, QStringLiteral("102"));
    // No IPI group at all.
    EXPECT_TRUE(n.items[0].imposto.IPI.group.isEmpty());
    EXPECT_EQ(n.items[0].imposto.IPI.vIPI, Currency());
    // A unit price with ten decimals stays a floating-point value.
    EXPECT_DOUBLE_EQ(n.items[0].prod.vUnCom, 3.3333333333);
    // A cEAN element that is absent or empty reads as empty text, unlike the "SEM GTIN" text kept
    // in the authorised note.
    EXPECT_TRUE(n.items[0].prod.cEAN.isEmpty());

    // No cobr: no duplicates; no carrier.
    EXPECT_TRUE(n.billing.dup.isEmpty());
    // The freight mode is read as the number the note states even when no carrier follows.
    EXPECT_EQ(n.transport.modFrete, 9);
    EXPECT_TRUE(n.transport.transporta.CNPJ.isEmpty());
    EXPECT_TRUE(n.transport.vol.isEmpty());
    EXPECT_EQ(n.total.ICMSTot.vNF, Currency(28.90));
    EXPECT_TRUE(n.additionalInfo.obsCont.isEmpty());
}

TEST(NFeBatch, OnlyTheFirstNoteIsRead) {
    // Everything before the first "<NFe" (prolog and whatever wraps it) is cut off, so the note
    // can be pasted inside another root.
    QByteArray note = fixtureData("nfe-simples-sem-protocolo.xml");
    note.remove(0, note.indexOf("<NFe"));
    QByteArray other = note;
    other.replace("<nNF>77</nNF>", "<nNF>78</nNF>");
    // A later note is not read: its values do not matter, only that the file is well-formed.
    QByteArray faulty = note;
    faulty.replace("<vNF>28.90</vNF>", "<vNF>28,90</vNF>");
    const QByteArray batch = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"
                             "<idLote>1</idLote>" +
                             note + other + faulty + "</enviNFe>";
    QList<NFe> notes;
    QString error;
    ASSERT_TRUE(readNFe(batch, notes, error)) << qPrintable(error);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].ide.nNF, 77);
    EXPECT_EQ(notes[0].items.size(), 2);

    // With the closing tag removed the document is no longer well-formed; the refusal shows that
    // the whole file is checked, not just the part up to the first note.
    QByteArray broken = batch;
    broken.chop(QByteArray("</enviNFe>").size());
    EXPECT_FALSE(readNFe(broken, notes, error));
    EXPECT_TRUE(error.contains(QStringLiteral("não é um XML válido"))) << qPrintable(error);
}

// The cancellations a file carries, before or after its note and however deep, are given with
// the note they are about and the tax authority's answer; other events are not.
TEST(NFeEvents, CancellationsAnywhereInTheFileAreGiven) {
    QByteArray proc = fixtureData("nfe-autorizada.xml");
    proc.remove(0, proc.indexOf("<nfeProc"));
    const QByteArray key = "35240348291357000100550010000045211102938476";
    // Builds one procEventoNFe; the retEvento answer is added only when resposta is non-empty,
    // which the test of its first character decides.
    const auto evento = [](const QByteArray& chave, const char* tipo, const char* resposta) {
        QByteArray e = "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento><infEvento>"
                       "<chNFe>" +
                       chave + "</chNFe><tpEvento>" + tipo + "</tpEvento></infEvento></evento>";
        if (*resposta)
            e += QByteArray("<retEvento><infEvento><cStat>") + resposta + "</cStat><chNFe>" + chave +
                 "</chNFe><tpEvento>" + tipo + "</tpEvento></infEvento></retEvento>";
        return e + "</procEventoNFe>";
    };
    // The event for another key (its digits end in 8471) stands before the note; the note's own
    // events sit one level deeper inside eventos, one without an answer, one of type 110110 and
    // one of type 110112.
    const QByteArray file = "<lote>" +
                            evento("35240348291357000100550010000045221102938471", "110111", "135") + proc +
                            "<eventos>" + evento(key, "110111", "") + evento(key, "110110", "135") +
                            evento(key, "110112", "573") + "</eventos></lote>";
    QList<NFe> notes;
    QString error;
    ASSERT_TRUE(readNFe(file, notes, error)) << qPrintable(error);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].key, QString::fromLatin1(key));
    QStringList lidos;
    for (const NFeEvent& e : notes[0].cancellations)
        lidos << QStringLiteral("%1 %2 %3").arg(e.chNFe.right(4), e.tpEvento).arg(e.cStat);
    // The expected list shows one entry per infEvento of type 110111 or 110112, in file order: the
    // request with cStat 0, then the answer with its own cStat. The 110110 event gives none, and
    // the event for another key is still listed, its chNFe telling which note it is about.
    EXPECT_EQ(lidos, (QStringList{"8471 110111 0", "8471 110111 135", "8476 110111 0", "8476 110112 0",
                                  "8476 110112 573"}));
    EXPECT_TRUE(notes[0].hasProtocol);
}

// The import duty of a note of imported goods and the IPI returned with goods sent back are read
// item by item.
TEST(NFeItems, ImportDutyAndReturnedIpi) {
    QByteArray note = fixtureData("nfe-autorizada.xml");
    // The first closing imposto and the first closing det both belong to item 1, so only that item
    // gets the import duty and the returned IPI.
    const qsizetype fim = note.indexOf("</imposto>");
    ASSERT_GT(fim, 0);
    note.insert(fim,
                "<II><vBC>1000.00</vBC><vDespAdu>12.50</vDespAdu><vII>150.00</vII><vIOF>3.10</vIOF></II>");
    const qsizetype det = note.indexOf("</det>");
    note.insert(det,
                "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>7.25</vIPIDevol></IPI></impostoDevol>");
    QList<NFe> notes;
    QString error;
    ASSERT_TRUE(readNFe(note, notes, error)) << qPrintable(error);
    const NFeItem& item = notes[0].items.at(0);
    EXPECT_EQ(item.imposto.II.vII, Currency(150.0));
    EXPECT_EQ(item.imposto.II.vDespAdu, Currency(12.5));
    EXPECT_EQ(item.imposto.II.vIOF, Currency(3.1));
    EXPECT_DOUBLE_EQ(item.pDevol, 50);
    EXPECT_EQ(item.vIPIDevol, Currency(7.25));
    EXPECT_EQ(notes[0].items.at(1).vIPIDevol, Currency()) << "only where the note states it";
}

// ---- Files that are not a readable NF-e ----

struct BadFile {
    const char* name;
    const char* from;    // a text of the Simples fixture...
    const char* to;      // ...replaced by this, to make the fault
    const char* message; // what the error says (part of it)
};

// gtest uses this to name a parameter in its output, so a failing case shows its name rather than
// a dump of its bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFile : public testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, GivesAClearMessageAndNoNote) {
    const BadFile& c = GetParam();
    QByteArray xml = fixtureData("nfe-simples-sem-protocolo.xml");
    // Without this check, a fixture that no longer holds the text would make replace change
    // nothing, and the test would then fail with a misleading message.
    ASSERT_TRUE(xml.contains(c.from)) << c.from;
    xml.replace(c.from, c.to);
    QList<NFe> notes;
    QString error;
    EXPECT_FALSE(readNFe(xml, notes, error));
    // A refused file must leave no partial note behind, even when the fault sits after notes the
    // reader has already begun.
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << qPrintable(error);
}

// Each fault is one text replacement in the Simples fixture. The expected parts of the messages
// show that the error names the element at fault, and for item fields the item number as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFile,
    testing::Values(
        BadFile{"UnclosedElement", "</emit>", "", "não é um XML válido"},
        BadFile{"NoNamespace", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">", "<NFe>",
                "não é uma Nota Fiscal Eletrônica válida"},
        BadFile{"OtherNamespace", "http://www.portalfiscal.inf.br/nfe", "http://example.com/nota",
                "não é uma Nota Fiscal Eletrônica válida"},
        BadFile{"NoInfNFe", "infNFe", "infNota", "não é uma Nota Fiscal Eletrônica válida"},
        BadFile{"NoKey", "Id=\"NFe41120819045286000150550010000000771000123450\"", "",
                "não traz a chave de acesso"},
        BadFile{"WrongCheckDigitInKey", "0771000123450\"", "0771000123451\"", "é inválida"},
        // The key names the archived copy: nothing but its digits may reach a file name.
        BadFile{"KeyThatIsAPath", "NFe41120819045286000150550010000000771000123450",
                "NFe../../../../home/usuario/.bashrc", "é inválida"},
        BadFile{"NoIde", "ide>", "identificacao>", "(ide)"},
        BadFile{"NoIssuer", "emit>", "emitente>", "(emit)"},
        BadFile{"CommaDecimal", "<vProd>10.00</vProd>", "<vProd>10,00</vProd>", "vProd (item 1)"},
        BadFile{"LetterInQuantity", "<qCom>1.0000</qCom>", "<qCom>1.0O00</qCom>", "qCom (item 2)"},
        BadFile{"ItemWithoutNumber", "<det nItem=\"2\">", "<det>", "Número de item inválido"},
        BadFile{"DateInDisplayFormat", "<dEmi>2012-08-20</dEmi>", "<dEmi>20/08/2012</dEmi>", "dEmi"},
        BadFile{"ImpossibleDate", "<dEmi>2012-08-20</dEmi>", "<dEmi>2012-02-30</dEmi>", "dEmi"},
        BadFile{"SignedInvoiceNumber", "<nNF>77</nNF>", "<nNF>-77</nNF>", "nNF"},
        BadFile{"HugeValue", "<vNF>28.90</vNF>", "<vNF>99999999999999999999.00</vNF>", "vNF"},
        // Entity declarations are refused before any of them is expanded or fetched.
        BadFile{"ExternalEntity", "<NFe xmlns",
                "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><NFe xmlns", "DOCTYPE"},
        BadFile{"EntityExpansion", "<NFe xmlns",
                "<!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><NFe xmlns",
                "DOCTYPE"}));

// An empty input and plain prose fail as XML; a well-formed document with no NF-e in it gets the
// NF-e message, checked here in full.
TEST(RefusedData, NotXmlAtAll) {
    QList<NFe> notes;
    QString error;
    EXPECT_FALSE(readNFe(QByteArray(), notes, error));
    EXPECT_TRUE(error.contains(QStringLiteral("não é um XML válido"))) << qPrintable(error);
    EXPECT_FALSE(readNFe("Nota fiscal 123, valor 10,00", notes, error));
    EXPECT_TRUE(error.contains(QStringLiteral("não é um XML válido"))) << qPrintable(error);
    EXPECT_FALSE(readNFe("<pedido><item/></pedido>", notes, error));
    EXPECT_EQ(error, QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida"));
}

// Only the protocol's chNFe is replaced, with the other fixture's key, which is itself a valid
// key; the refusal therefore comes from the mismatch with the note, not from the key's form.
TEST(RefusedData, ProtocolOfAnotherNote) {
    QByteArray xml = fixtureData("nfe-autorizada.xml");
    xml.replace("<chNFe>35240348291357000100550010000045211102938476</chNFe>",
                "<chNFe>41120819045286000150550010000000771000123450</chNFe>");
    QList<NFe> notes;
    QString error;
    EXPECT_FALSE(readNFe(xml, notes, error));
    EXPECT_TRUE(error.contains(QStringLiteral("outra NF-e"))) << qPrintable(error);
}

TEST(RefusedData, TruncatedFile) {
    NFeList list;
    EXPECT_FALSE(list.loadFromFile(fixture("nfe-truncada.xml")));
    EXPECT_TRUE(list.errorString().contains(QStringLiteral("não é um XML válido")))
        << qPrintable(list.errorString());
}

// A reader that recursed once per element would need 200000 stack frames here; the test expects an
// ordinary refusal, since no NF-e element is ever found.
TEST(RefusedData, DeepNestingIsReadWithoutExhaustingTheStack) {
    const int depth = 200000;
    const QByteArray xml = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    QList<NFe> notes;
    QString error;
    EXPECT_FALSE(readNFe(xml, notes, error));
    EXPECT_EQ(error, QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida"));
}

TEST(RefusedData, MissingFile) {
    NFeList list;
    EXPECT_FALSE(list.loadFromFile(fixture("nao-existe.xml")));
    // The message names the file by its name alone, although a full path was passed in.
    EXPECT_EQ(list.errorString(), QStringLiteral("Não foi possível abrir o arquivo \"nao-existe.xml\"."));
}

// ---- The list a window clears and loads ----

TEST(NFeListUse, AFailedLoadLeavesTheListAsItWasAndClearEmptiesIt) {
    // A failed load keeps what was already loaded, and sets errorString; a successful load appends
    // its notes after the earlier ones and leaves errorString empty.
    NFeList list;
    ASSERT_TRUE(list.loadFromFile(fixture("nfe-autorizada.xml")));
    EXPECT_FALSE(list.loadFromFile(fixture("nfe-truncada.xml")));
    EXPECT_FALSE(list.errorString().isEmpty());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).key, QString::fromLatin1(authorisedKey));

    ASSERT_TRUE(list.loadFromFile(fixture("nfe-simples-sem-protocolo.xml")));
    EXPECT_TRUE(list.errorString().isEmpty());
    EXPECT_EQ(list.count(), 2);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

// ---- Access keys ----

TEST(AccessKey, FortyFourDigitsWithTheModulo11CheckDigit) {
    EXPECT_TRUE(isValidAccessKey(QString::fromLatin1(authorisedKey)));
    EXPECT_TRUE(isValidAccessKey(QString::fromLatin1(simplesKey))); // a remainder of 0 or 1 gives 0
    // The same key with its last digit lowered by one; the checks below change the length to 43
    // and 45 characters, then put a letter where the check digit stands.
    EXPECT_FALSE(isValidAccessKey(u"35240348291357000100550010000045211102938475"));
    EXPECT_FALSE(isValidAccessKey(u"3524034829135700010055001000004521110293847"));
    EXPECT_FALSE(isValidAccessKey(u"352403482913570001005500100000452111029384766"));
    EXPECT_FALSE(isValidAccessKey(u"3524034829135700010055001000004521110293847A"));
    EXPECT_FALSE(isValidAccessKey(u""));
}

// An issuer whose CNPJ holds letters: they may stand in the first twelve characters of the CNPJ
// inside the key (6 to 17), and the check digit counts each as its code minus '0', as the CNPJ
// does. Keys worked out from that rule.
TEST(AccessKey, TheIssuersCnpjMayHoldCapitals) {
    struct Case {
        const char* key;
        bool valid;
    };
    // The valid keys were worked out from the letter rule; each invalid one differs from a valid
    // key only where its comment says.
    const Case cases[] = {
        {"352607K3M5P7R9000191550010000002011202607017", true},
        {"352607AB1CD2EF3G4H71550010000005551123456781", true},
        {"352607K3M5P7R9000191550010000002011202607015", false}, // letters taken as 0
        {"352607K3M5P7R9000191550010000002011202607014", false}, // 'A' taken as 10
        {"352607k3m5p7r9000191550010000002011202607017", false}, // lower case
        // a letter anywhere else, with the check digit that would match it
        {"352607K3M5P7R90001A1550010000002011202607012", false},
        {"352607K3M5P7R90001915500100000B2011202607019", false},
        {"35260CK3M5P7R9000191550010000002011202607010", false},
    };
    // Each key is streamed with a failure, so a failing run shows which case it was.
    for (const Case& c : cases)
        EXPECT_EQ(isValidAccessKey(QString::fromLatin1(c.key)), c.valid) << c.key;
}

} // namespace
