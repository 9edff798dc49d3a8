#pragma once

// NF-e files of hostile shapes, made at a given size: the reader's tests and its benchmark feed
// them to the reader. `readable` says whether the shape is a note the reader must read (with
// the figures of `kHostileKey`...) or a file it must refuse.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <ostream>

namespace hostile {

inline constexpr char kHostileKey[] = "35240348291357000100550010000045211102938476";
inline constexpr int kHostileNumber = 4521;

// A minimal note; `inside` goes into infNFe before its first item.
inline QByteArray note(const QByteArray& inside = {}, const QByteArray& product = "<cProd>A</cProd>") {
    return QByteArray("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kHostileKey +
           "\" versao=\"4.00\"><ide><nNF>4521</nNF></ide><emit><CNPJ>48291357000100</CNPJ></emit>" + inside +
           "<det nItem=\"1\"><prod>" + product +
           "<vProd>10.00</vProd></prod></det><total><ICMSTot><vNF>10.00</vNF></ICMSTot></total></infNFe></"
           "NFe>";
}

inline QByteArray protocol() {
    return QByteArray("<protNFe versao=\"4.00\"><infProt><chNFe>") + kHostileKey +
           "</chNFe><nProt>135240000012345</nProt><cStat>100</cStat></infProt></protNFe>";
}

// `unit` repeated to fill about `size` bytes with what goes around it.
inline QByteArray fill(const QByteArray& unit, qsizetype size, qsizetype around = 0) {
    return unit.repeated(std::max<qsizetype>(1, (size - around) / unit.size()));
}

struct Shape {
    const char* name;
    bool readable;
    QByteArray (*make)(qsizetype size);
};

inline void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

inline const QList<Shape>& shapes() {
    static const QList<Shape> all{
        // Elements opened and never closed.
        {"unclosed", false, [](qsizetype size) { return fill("<a>", size); }},
        // A note whose item never closes, its inside opened again and again.
        {"unclosed_note", false,
         [](qsizetype size) {
             const QByteArray head = note().left(note().indexOf("<det"));
             return head + fill("<det nItem=\"1\"><prod>", size, head.size());
         }},
        // Nesting deeper than any note, closed properly.
        {"deep", false,
         [](qsizetype size) {
             const QByteArray open = fill("<a>", size / 7 * 3);
             return open + fill("</a>", open.size() / 3 * 4);
         }},
        // Empty elements a note does not have, inside a note.
        {"empty_elements", true,
         [](qsizetype size) {
             const qsizetype around = note().size();
             return note(fill("<x/>", std::min<qsizetype>(size, 400'000), around));
         }},
        // The same, beyond any note's count of elements.
        {"empty_elements_many", false,
         [](qsizetype size) { return note(fill("<x/>", size, note().size())); }},
        // One group repeated: only the first is read.
        {"repeated_group", true,
         [](qsizetype size) {
             return note(
                 fill("<ide><nNF>1</nNF></ide>", std::min<qsizetype>(size, 16'000'000), note().size()));
         }},
        // An authorised file holding the same note again and again before its protocol.
        {"many_notes", true,
         [](qsizetype size) {
             const QByteArray n = note();
             const QByteArray head = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">";
             return head + fill(n, size, head.size() + 400) + protocol() + "</nfeProc>";
         }},
        // More items than the layout allows.
        {"many_items", false,
         [](qsizetype size) {
             return note(fill("<det nItem=\"1\"><prod><cProd>B</cProd></prod></det>", size, note().size()));
         }},
        // Thousands of attributes on one element.
        {"attributes", false,
         [](qsizetype size) {
             QByteArray a;
             a.reserve(size);
             for (int i = 0; a.size() < size - 100; ++i)
                 a += " a" + QByteArray::number(i) + "=\"1\"";
             return note("<x" + a + "/>");
         }},
        // Attributes on every element, a few each.
        {"attributes_everywhere", true,
         [](qsizetype size) {
             return note(fill("<x a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>", std::min<qsizetype>(size, 1'000'000),
                              note().size()));
         }},
        // One product description as long as the file.
        {"long_text", true,
         [](qsizetype size) {
             return note({}, "<cProd>A</cProd><xProd>" + fill("x", size, 600) + "</xProd>");
         }},
        // Comments and character data everywhere.
        {"comments", true,
         [](qsizetype size) {
             return note(fill("<!-- <x a=1 b=2> --><![CDATA[<y>]]>", std::min<qsizetype>(size, 4'000'000),
                              note().size()));
         }},
    };
    return all;
}

} // namespace hostile
