#pragma once

// An NF-e (the Brazilian electronic invoice) as read from its XML file: what the purchase import
// takes from it and what a DANFE prints. Groups carry English names, with the layout's element
// in the comment; fields carry the layout's element names. Money values are Currency; quantities,
// unit prices, percentages and weights are double. A field missing from the file is empty, zero
// or invalid (dates).

#include "platform/money/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace fiscal {

using money::Currency;

inline constexpr char16_t NFeNamespace[] = u"http://www.portalfiscal.inf.br/nfe";

// ide
struct NFeIde {
    QString cUF;
    int cNF = 0; // the numeric code inside the access key
    QString natOp;
    int mod = 0; // 55 NF-e, 65 NFC-e
    int serie = 0;
    int nNF = 0;        // the invoice number
    QDateTime dhEmi;    // dhEmi, or dEmi at midnight in older layouts; keeps the note's offset
    QDateTime dhSaiEnt; // dhSaiEnt, or dSaiEnt with hSaiEnt
    int tpNF = -1;      // 0 entrada, 1 saída
    int idDest = 0;
    QString cMunFG;
    int tpImp = 0;
    int tpEmis = 0;
    int cDV = 0;
    int tpAmb = 0; // 1 produção, 2 homologação
    int finNFe = 0;
    int indFinal = 0;
    int indPres = 0;
    int procEmi = 0;
    QString verProc;
    QDateTime dhCont; // entry into contingency
    QString xJust;
    QStringList refNFe; // access keys of the notes referred to (NFref)
};

// enderEmit, enderDest
struct NFeAddress {
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone;
};

// emit, dest
struct NFeParty {
    QString CNPJ, CPF, idEstrangeiro;
    QString xNome, xFant;
    QString IE, IEST, IM, ISUF, CNAE;
    QString CRT;       // issuer: 1 Simples Nacional, 3 regime normal
    QString indIEDest; // recipient
    QString email;
    NFeAddress address;
};

// det/prod
struct NFeProduct {
    QString cProd, cEAN, xProd, NCM, CEST, EXTIPI, CFOP;
    QString uCom;
    double qCom = 0;
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib, uTrib;
    double qTrib = 0;
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    int indTot = 1;
    QString xPed, nItemPed;
};

// det/imposto/ICMS: whichever ICMSxx or ICMSSNxxx group the note has.
struct NFeIcms {
    QString group; // the group's element name: "ICMS00", "ICMS10", "ICMSSN102"...
    QString orig;
    QString CST;   // regime normal
    QString CSOSN; // Simples Nacional
    QString modBC;
    double pRedBC = 0;
    Currency vBC;
    double pICMS = 0;
    Currency vICMS;
    QString modBCST;
    double pMVAST = 0, pRedBCST = 0;
    Currency vBCST;
    double pICMSST = 0;
    Currency vICMSST;
    Currency vBCSTRet;
    double pST = 0;
    Currency vICMSSubstituto, vICMSSTRet;
    Currency vBCFCP;
    double pFCP = 0;
    Currency vFCP;
    Currency vBCFCPST;
    double pFCPST = 0;
    Currency vFCPST;
    double pCredSN = 0;
    Currency vCredICMSSN;
    Currency vICMSDeson;
    QString motDesICMS;
    Currency vICMSOp;
    double pDif = 0;
    Currency vICMSDif;
};

// det/imposto/IPI
struct NFeIpi {
    QString group; // "IPITrib" or "IPINT"
    QString cEnq, CST;
    Currency vBC;
    double pIPI = 0;
    double qUnid = 0, vUnid = 0;
    Currency vIPI;
};

// det/imposto/PIS and COFINS: the rate is pPIS or pCOFINS, the value vPIS or vCOFINS.
struct NFePisCofins {
    QString group; // "PISAliq", "PISNT", "COFINSOutr"...
    QString CST;
    Currency vBC;
    double rate = 0;
    double qBCProd = 0, vAliqProd = 0;
    Currency value;
};

// det/imposto/II: the import duty of a note of imported goods.
struct NFeImportDuty {
    Currency vBC, vDespAdu, vII, vIOF;
};

// det/imposto
struct NFeTaxes {
    Currency vTotTrib;
    NFeIcms ICMS;
    NFeIpi IPI;
    NFeImportDuty II;
    NFePisCofins PIS;
    NFePisCofins COFINS;
};

// det
struct NFeItem {
    int nItem = 0;
    NFeProduct prod;
    NFeTaxes imposto;
    double pDevol = 0;  // impostoDevol: the share of the goods returned
    Currency vIPIDevol; // impostoDevol/IPI: the IPI returned with them
    QString infAdProd;
};

// total/ICMSTot
struct NFeIcmsTotal {
    Currency vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet;
    Currency vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

// total/ISSQNtot
struct NFeIssqnTotal {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
};

// total
struct NFeTotal {
    NFeIcmsTotal ICMSTot;
    NFeIssqnTotal ISSQNtot;
};

// transp/transporta
struct NFeCarrier {
    QString CNPJ, CPF, xNome, IE, xEnder, xMun, UF;
};

// transp/veicTransp
struct NFeVehicle {
    QString placa, UF, RNTC;
};

// transp/vol
struct NFeVolume {
    qint64 qVol = 0;
    QString esp, marca, nVol;
    double pesoL = 0;
    double pesoB = 0;
};

// transp
struct NFeTransport {
    int modFrete = -1; // 0 emitente, 1 destinatário, 2 terceiros, 9 sem frete
    NFeCarrier transporta;
    NFeVehicle veicTransp;
    QList<NFeVolume> vol;
};

// cobr/fat
struct NFeInvoice {
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

// cobr/dup
struct NFeDuplicate {
    QString nDup;
    QDate dVenc;
    Currency vDup;
};

// cobr
struct NFeBilling {
    NFeInvoice fat;
    QList<NFeDuplicate> dup;
};

// pag/detPag
struct NFePayment {
    QString indPag, tPag;
    Currency vPag;
};

// infAdic/obsCont and infAdic/obsFisco
struct NFeObservation {
    QString xCampo, xTexto;
};

// infAdic
struct NFeAdditionalInfo {
    QString infAdFisco;
    QString infCpl;
    QList<NFeObservation> obsCont;
    QList<NFeObservation> obsFisco;
};

// protNFe/infProt: the tax authority's authorisation, present in an nfeProc file.
struct NFeProtocol {
    int tpAmb = 0;
    QString verAplic, chNFe;
    QDateTime dhRecbto;
    QString nProt, digVal;
    int cStat = 0;
    QString xMotivo;
};

// An event of the file (procEventoNFe, evento or retEvento): the note it is about, its kind and,
// in the tax authority's answer, its situation (0 in the event as sent).
struct NFeEvent {
    QString chNFe;
    QString tpEvento; // "110111" cancelamento...
    int cStat = 0;
};

struct NFe {
    QString key;    // the 44-character access key (chave de acesso)
    QString versao; // the layout version of infNFe, "4.00"
    NFeIde ide;
    NFeParty issuer;      // emit
    NFeParty recipient;   // dest
    QList<NFeItem> items; // det, in order
    NFeTotal total;
    NFeTransport transport;           // transp
    NFeBilling billing;               // cobr
    QList<NFePayment> payments;       // pag/detPag
    Currency vTroco;                  // pag/vTroco
    NFeAdditionalInfo additionalInfo; // infAdic
    bool hasProtocol = false;
    NFeProtocol protocol; // protNFe/infProt
    // The cancellation events anywhere in the file (tpEvento 110111 or 110112), of any note.
    QList<NFeEvent> cancellations;
};

// Whether `key` is 44 characters whose last one is the modulo-11 check digit of the other 43:
// digits, except the first twelve of the issuer's CNPJ (6 to 17), which may be capitals; each
// counts as its code minus '0', as in the CNPJ itself.
bool isValidAccessKey(QStringView key);

} // namespace fiscal
