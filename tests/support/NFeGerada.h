#pragma once

// An authorised NF-e of any number of items (up to the layout's 990), made in memory: the
// import's tests and its benchmark feed it. Note `numero` has a key of its own and its own
// product codes ("G<numero>-<item>"), so each number is a new note of new products from the same
// issuer and carrier; every third item has no bar code.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace nfe_gerada {

inline constexpr char kCnpjEmitente[] = "48291357000100";
inline constexpr char kCnpjTransportadora[] = "73650124000196";

// The 44 digits of note `numero`'s key, its check digit computed.
inline QString chave(int numero) {
    const QString k = QStringLiteral("352403") + QLatin1String(kCnpjEmitente) + QStringLiteral("55001") +
                      QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) +
                      QStringLiteral("%1").arg(100000000 + numero, 9, 10, QLatin1Char('0'));
    int soma = 0;
    for (int i = 42, w = 2; i >= 0; --i, w = w == 9 ? 2 : w + 1)
        soma += (k.at(i).unicode() - u'0') * w;
    const int r = soma % 11;
    return k + QString::number(r < 2 ? 0 : 11 - r);
}

// The supplier's code of item `item` (from 1) of note `numero`.
inline QString codigo(int numero, int item) {
    return QStringLiteral("G%1-%2").arg(numero).arg(item);
}

// Item `item` costs `item` reais a unit, two units, at 12% ICMS and 5% IPI.
inline QByteArray nota(int itens, int numero = 1) {
    const QByteArray k = chave(numero).toLatin1();
    QByteArray x;
    x.reserve(itens * 900 + 4000);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" +
         k + "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>" + k.mid(35, 8) +
         "</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie><nNF>" + QByteArray::number(numero) +
         "</nNF><dhEmi>2024-03-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
         "<emit><CNPJ>" +
         kCnpjEmitente +
         "</CNPJ><xNome>Metalúrgica Ferravento Ltda</xNome><xFant>Ferravento</xFant><enderEmit>"
         "<xLgr>Rua das Forjas</xLgr><nro>1250</nro><xBairro>Distrito Industrial</xBairro>"
         "<xMun>São Paulo</xMun><UF>SP</UF><xPais>Brasil</xPais></enderEmit><IE>112345676005</IE></emit>"
         "<dest><CNPJ>61520398000181</CNPJ><xNome>Distribuidora Alvorada</xNome></dest>";
    double produtos = 0, icms = 0, ipi = 0;
    for (int i = 1; i <= itens; ++i) {
        const double total = 2.0 * i;
        produtos += total;
        icms += total * 0.12;
        ipi += total * 0.05;
        const QByteArray n = QByteArray::number(i);
        x += "<det nItem=\"" + n + "\"><prod><cProd>" + codigo(numero, i).toLatin1() + "</cProd><cEAN>" +
             (i % 3 == 0 ? QByteArray("SEM GTIN") : QByteArray::number(7890000000000LL + i)) +
             "</cEAN><xProd>Produto gerado " + n + " da nota " + QByteArray::number(numero) +
             "</xProd><NCM>73181500</NCM><CFOP>6102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>" + n +
             ".0000000000</vUnCom><vProd>" + QByteArray::number(total, 'f', 2) +
             "</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
             "<vBC>" +
             QByteArray::number(total, 'f', 2) + "</vBC><pICMS>12.00</pICMS><vICMS>" +
             QByteArray::number(total * 0.12, 'f', 2) +
             "</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>" +
             QByteArray::number(total, 'f', 2) + "</vBC><pIPI>5.00</pIPI><vIPI>" +
             QByteArray::number(total * 0.05, 'f', 2) + "</vIPI></IPITrib></IPI></imposto></det>";
    }
    const QByteArray vNF = QByteArray::number(produtos + ipi, 'f', 2);
    const QByteArray parcela = QByteArray::number((produtos + ipi) / 2, 'f', 2);
    x += "<total><ICMSTot><vBC>" + QByteArray::number(produtos, 'f', 2) + "</vBC><vICMS>" +
         QByteArray::number(icms, 'f', 2) + "</vICMS><vProd>" + QByteArray::number(produtos, 'f', 2) +
         "</vProd><vIPI>" + QByteArray::number(ipi, 'f', 2) + "</vIPI><vNF>" + vNF +
         "</vNF></ICMSTot></total>"
         "<transp><modFrete>0</modFrete><transporta><CNPJ>" +
         kCnpjTransportadora +
         "</CNPJ><xNome>Transportes Rodavelha Ltda</xNome><UF>SP</UF></transporta>"
         "<vol><qVol>1</qVol><pesoL>12.500</pesoL><pesoB>13.250</pesoB></vol></transp>"
         "<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>" +
         parcela + "</vDup></dup><dup><nDup>002</nDup><dVenc>2024-05-15</dVenc><vDup>" + parcela +
         "</vDup></dup></cobr></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + k +
         "</chNFe><nProt>135240000012345</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>\n";
    return x;
}

// Note `numero` with `itens` items written to the folder, as a supplier's file; its path.
inline QString gravar(const QString& pasta, int itens, int numero) {
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("nota%1.xml").arg(numero));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) f.write(nota(itens, numero));
    return arquivo;
}

} // namespace nfe_gerada
