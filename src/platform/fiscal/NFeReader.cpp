/*
 * Reads an NF-e XML file into an NFe in two passes. parse first scans the raw bytes to refuse tags
 * with too many attributes, then streams the file through QXmlStreamReader, refusing a DOCTYPE,
 * deep nesting and huge element counts. It keeps, in a flat vector of Node, only the elements that
 * the kLayout table names under the first NFe element, while EventReader collects cancellation
 * events from anywhere in the file. Extractor then walks those nodes by name and converts their
 * texts into typed fields, throwing ReadError with a Portuguese message on any bad value. readNFe
 * turns that exception into a false result and an error text, and NFeList appends each note it
 * reads.
 */
#include "platform/fiscal/NFeReader.h"

#include "platform/money/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cstring>
#include <limits>
#include <vector>

namespace fiscal {

namespace {

// The kept part of the document as a flat list of elements: no recursion to build it or to free
// it. Only the first note (and its protocol) is kept, and of it only what the reader takes.
struct Node {
    QString name;
    // An index into Layout's groups; it says which children the element may keep.
    int group = -1; // its line of the layout; -1 for a value, which keeps its text
    // -1 for a root, which is either the first NFe or an nfeProc that may hold it.
    int parent = -1;
    // Indices into the node vector, in document order, so Extractor::child finds the first one of
    // a name.
    std::vector<int> children;
    QString text;
    QList<std::pair<QString, QString>> attributes; // only those read
    // Counts per name let parse keep a single-read child only once and cap lists; for a group
    // whose children are alternatives, the empty name counts every child.
    QHash<QString, int> seen;                      // children met, by name

    // A linear search that returns an empty string when the attribute is absent; the list holds
    // only names from kAttributes, so it stays short.
    QString attribute(QStringView name) const {
        for (const auto& [key, value] : attributes)
            if (key == name) return value;
        return {};
    }
};

// Thrown by parse and by Extractor and caught only in readNFe, where its message becomes the
// user-facing error.
class ReadError {
public:
    explicit ReadError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The generic message for shapes no note has: a missing NFe, a list over its cap, too deep, too
// many elements, attributes or cancellations.
QString notAnNFe() {
    return QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida");
}

// A text of the file quoted in a message, cut short.
QString quoted(const QString& text) {
    // For example, a 100-character text becomes its first 60 characters followed by "...", all
    // inside double quotes.
    return QLatin1Char('"') + (text.size() > 60 ? text.left(60) + QStringLiteral("...") : text) +
           QLatin1Char('"');
}

// Shapes no NF-e has, refused as soon as they show: a note nests about ten levels, its elements
// carry a handful of attributes, and the largest file holds some hundred thousand elements.
constexpr int MaxDepth = 64;
// Counted by checkAttributeCounts as '=' signs outside quotes in a single tag.
constexpr int MaxAttributes = 64;
// Counts every start element in the file, whether kept or not.
constexpr qint64 MaxElements = 2'000'000;

// What the reader keeps of the first note: for each group, the elements it reads. "name" is read
// once (later ones are skipped), "name*N" is a list the layout caps at N entries, "name:group"
// takes the children of another group, "?:group" is the first element of any name (the groups
// that hold one of several alternatives: ICMS00 or ICMSSN102...). An element without a line here
// keeps its text; the others keep only their children.
struct GroupLine {
    const char* group;
    const char* children;
};

// The position of each line is its group index. A token without a line of its own, such as vBC, is
// a value. "enderEmit:ender" reads the element enderEmit with the group ender, and "IPI:IPIDevol"
// makes the IPI inside impostoDevol use the IPIDevol group rather than the item's IPI group.
const GroupLine kLayout[] = {
    {"nfeProc", "NFe protNFe"},
    {"protNFe", "infProt"},
    {"infProt", "tpAmb verAplic chNFe dhRecbto nProt digVal cStat xMotivo"},
    {"NFe", "infNFe"},
    {"infNFe", "ide emit dest det*990 total transp cobr pag*100 infAdic"},
    {"ide", "cUF cNF natOp mod serie nNF dhEmi dEmi dhSaiEnt dSaiEnt hSaiEnt tpNF idDest cMunFG tpImp "
            "tpEmis cDV tpAmb finNFe indFinal indPres procEmi verProc dhCont xJust NFref*500"},
    {"NFref", "refNFe"},
    {"emit", "CNPJ CPF idEstrangeiro xNome xFant IE IEST IM ISUF CNAE CRT indIEDest email enderEmit:ender"},
    {"dest", "CNPJ CPF idEstrangeiro xNome xFant IE IEST IM ISUF CNAE CRT indIEDest email enderDest:ender"},
    {"ender", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {"det", "prod imposto impostoDevol infAdProd"},
    {"prod", "cProd cEAN xProd NCM CEST EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib "
             "vFrete vSeg vDesc vOutro indTot xPed nItemPed"},
    {"imposto", "vTotTrib ICMS IPI II PIS COFINS"},
    {"II", "vBC vDespAdu vII vIOF"},
    {"impostoDevol", "pDevol IPI:IPIDevol"},
    {"IPIDevol", "vIPIDevol"},
    {"ICMS", "?:ICMSgrupo"},
    {"ICMSgrupo", "orig CST CSOSN modBC pRedBC vBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
                  "vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCP pFCP vFCP vBCFCPST pFCPST vFCPST pCredSN "
                  "vCredICMSSN vICMSDeson motDesICMS vICMSOp pDif vICMSDif"},
    {"IPI", "cEnq IPITrib:IPIgrupo IPINT:IPIgrupo"},
    {"IPIgrupo", "CST vBC pIPI qUnid vUnid vIPI"},
    {"PIS", "?:PISgrupo"},
    {"PISgrupo", "CST vBC pPIS qBCProd vAliqProd vPIS"},
    {"COFINS", "?:COFINSgrupo"},
    {"COFINSgrupo", "CST vBC pCOFINS qBCProd vAliqProd vCOFINS"},
    {"total", "ICMSTot ISSQNtot"},
    {"ICMSTot", "vBC vICMS vICMSDeson vFCP vBCST vST vFCPST vFCPSTRet vProd vFrete vSeg vDesc vII vIPI "
                "vIPIDevol vPIS vCOFINS vOutro vNF vTotTrib"},
    {"ISSQNtot", "vServ vBC vISS vPIS vCOFINS"},
    {"transp", "modFrete transporta veicTransp vol*5000"},
    {"transporta", "CNPJ CPF xNome IE xEnder xMun UF"},
    {"veicTransp", "placa UF RNTC"},
    {"vol", "qVol esp marca nVol pesoL pesoB"},
    {"cobr", "fat dup*120"},
    {"fat", "nFat vOrig vDesc vLiq"},
    {"dup", "nDup dVenc vDup"},
    {"pag", "detPag*100 indPag tPag vPag vTroco"},
    {"detPag", "indPag tPag vPag"},
    {"infAdic", "infAdFisco infCpl obsCont*10 obsFisco*10"},
    {"obsCont", "xCampo xTexto"},
    {"obsFisco", "xCampo xTexto"},
};

// The attributes read, by group.
const GroupLine kAttributes[] = {
    {"infNFe", "versao Id"}, {"det", "nItem"}, {"obsCont", "xCampo"}, {"obsFisco", "xCampo"}};

// One entry of a group's children: the group to give the element, or -1 for a value, and how many
// of that name are kept.
struct Child {
    int group = -1; // -1: a value
    int cap = 1;
};

struct Group {
    QString name;
    QHash<QString, Child> children;
    // Set for lines of the form "?:group". In that case `children` stays empty and only the first
    // child of the parent is kept.
    bool anyFirst = false; // the first child of any name, as `any`
    Child any;
    // The attribute names copied into a kept Node of this group, taken from kAttributes.
    QStringList attributes;
};

class Layout {
public:
    // Two passes are needed: the first indexes every group, so that a child in the second pass can
    // name a group whose line comes later in the table.
    Layout() {
        for (const GroupLine& line : kLayout) {
            m_index.insert(QString::fromLatin1(line.group), static_cast<int>(m_groups.size()));
            m_groups.push_back({QString::fromLatin1(line.group), {}, false, {}, {}});
        }
        for (const GroupLine& line : kLayout) {
            Group& g = m_groups[static_cast<size_t>(m_index.value(QString::fromLatin1(line.group)))];
            for (const QString& token : QString::fromLatin1(line.children).split(u' ', Qt::SkipEmptyParts)) {
                QString name = token;
                Child c;
                // "det*990" yields cap 990 and the name "det"; a token without '*' keeps cap 1.
                if (const qsizetype star = name.indexOf(u'*'); star >= 0) {
                    c.cap = name.mid(star + 1).toInt();
                    name.truncate(star);
                }
                QString groupName = name;
                // "enderEmit:ender" yields the name enderEmit and the group ender; "?:ICMSgrupo"
                // yields the name "?".
                if (const qsizetype colon = name.indexOf(u':'); colon >= 0) {
                    groupName = name.mid(colon + 1);
                    name.truncate(colon);
                }
                // A name with no line of its own becomes a value (-1).
                c.group = m_index.value(groupName, -1);
                if (name == u"?") {
                    g.anyFirst = true;
                    g.any = c;
                } else {
                    g.children.insert(name, c);
                }
            }
        }
        // Each group in kAttributes also has a line in kLayout, so the lookup finds it.
        for (const GroupLine& line : kAttributes)
            m_groups[static_cast<size_t>(m_index.value(QString::fromLatin1(line.group)))].attributes =
                QString::fromLatin1(line.children).split(u' ');
    }
    // No bounds check: `group` must be a valid index of at least 0.
    const Group& at(int group) const { return m_groups[static_cast<size_t>(group)]; }
    // Returns -1 for a name without a line.
    int index(const QString& name) const { return m_index.value(name, -1); }

private:
    std::vector<Group> m_groups;
    QHash<QString, int> m_index;
};

// Built once, on the first call, as a function-local static; C++ makes that initialisation run
// only once even across threads.
const Layout& layout() {
    static const Layout l;
    return l;
}

// Qt's reader compares every attribute of an element with the ones before it: a tag with
// thousands of them is refused before it reaches the reader.
void checkAttributeCounts(const QByteArray& xml) {
    const char* p = xml.constData();
    const char* const end = p + xml.size();
    // Returns a pointer just past `closing`, or `end` when it never appears.
    const auto skipPast = [&](const char* from, const char* closing) {
        const qsizetype at = QByteArrayView(from, end - from).indexOf(QByteArrayView(closing));
        return at < 0 ? end : from + at + qstrlen(closing);
    };
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p) return;
        const QByteArrayView rest(p, end - p);
        if (rest.startsWith("<!--")) {
            p = skipPast(p + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            p = skipPast(p + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            p = skipPast(p + 2, "?>");
        } else if (rest.startsWith("<!")) {
            return; // a DOCTYPE, refused by the reader before anything after it is read
        } else {
            int attributes = 0;
            for (++p; p < end && *p != '>' && *p != '<'; ++p) {
                if (*p == '"' || *p == '\'') {
                    // Jumps to the matching quote, so '=', '>' or '<' inside a value neither count
                    // nor end the tag. An unterminated quote stops the scan and leaves the file to
                    // the reader.
                    p = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
                    if (!p) return;
                } else if (*p == '=' && ++attributes > MaxAttributes) {
                    throw ReadError(notAnNFe());
                }
            }
        }
    }
}

// The result of parse: the kept nodes, the index of the first NFe among them (or -1), and the
// cancellations found anywhere in the file.
struct Document {
    std::vector<Node> nodes;
    int note = -1; // the first NFe element
    QList<NFeEvent> cancellations;
};

// Cancellation by the issuer, and by substitution (NFC-e).
bool isCancellation(QStringView tpEvento) {
    return tpEvento == u"110111" || tpEvento == u"110112";
}

// No real file carries more cancellation events than this.
constexpr qsizetype MaxCancellations = 1000;

// The infEvento groups of the file, wherever they lie: an event as sent or the tax authority's
// answer to it. Only cancellations are kept.
class EventReader {
public:
    // `depth` is the number of open elements above this one. Only one infEvento is followed at a
    // time, and a nested one is ignored while another is open. Its direct children are watched at
    // depth + 1.
    void start(QStringView name, qsizetype depth) {
        if (m_depth < 0) {
            if (name == u"infEvento") {
                m_depth = depth;
                m_event = {};
                m_cStat.clear();
            }
        } else if (depth == m_depth + 1) {
            // Only direct children of infEvento are read; a chNFe nested deeper is ignored.
            m_target = name == u"chNFe"      ? &m_event.chNFe
                       : name == u"tpEvento" ? &m_event.tpEvento
                       : name == u"cStat"    ? &m_cStat
                                             : nullptr;
            // A repeated child replaces the earlier text, which is then built up again over one or
            // more Characters events.
            if (m_target) m_target->clear();
        }
    }
    void text(QStringView t) {
        // Appending stops once a field holds 64 characters or more, so a huge text cannot grow it
        // without bound.
        if (m_target && m_target->size() < 64) m_target->append(t);
    }
    // `depth` is the depth of the element just closed. Clearing the target on every close keeps
    // text that follows a child's end tag out of that child.
    void end(qsizetype depth, QList<NFeEvent>& out) {
        m_target = nullptr;
        if (depth != m_depth) return;
        m_depth = -1;
        m_event.chNFe = m_event.chNFe.trimmed();
        m_event.tpEvento = m_event.tpEvento.trimmed();
        if (!isCancellation(m_event.tpEvento)) return;
        // A cStat that is not a number becomes 0.
        m_event.cStat = m_cStat.trimmed().toInt();
        if (out.size() >= MaxCancellations) throw ReadError(notAnNFe());
        out.append(m_event);
    }

private:
    qsizetype m_depth = -1; // of the open infEvento
    NFeEvent m_event;
    QString m_cStat;
    QString* m_target = nullptr;
};

// Throws ReadError on the first problem; otherwise it returns every kept node, even when no note
// was found, and Extractor reports that case.
Document parse(const QByteArray& xml) {
    // Runs over the raw bytes before the reader sees them.
    checkAttributeCounts(xml);
    const Layout& l = layout();
    const int nfeProcGroup = l.index(QStringLiteral("nfeProc"));
    const int nfeGroup = l.index(QStringLiteral("NFe"));
    Document doc;
    std::vector<Node>& nodes = doc.nodes;
    // Parallel to the XML nesting. A skipped element pushes -1, so its descendants have no kept
    // parent and are skipped as well, except for an NFe or nfeProc, which can still start a root.
    std::vector<int> open; // the kept node of each open element, or -1
    qint64 elements = 0;
    EventReader events;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            // Entity declarations are the raw material of expansion attacks; no NF-e has any.
            throw ReadError(
                QStringLiteral("O arquivo XML traz uma declaração DOCTYPE, que uma NF-e não tem."));
        case QXmlStreamReader::StartElement: {
            // The depth counts every open element, kept or not.
            if (open.size() >= MaxDepth || ++elements > MaxElements) throw ReadError(notAnNFe());
            // Fed only with elements in the NF-e namespace, while `end` below sees every close.
            if (r.namespaceUri() == QStringView(NFeNamespace))
                events.start(r.name(), static_cast<qsizetype>(open.size()));
            int parent = open.empty() ? -1 : open.back();
            int group = -1;
            bool keep = false;
            if (r.namespaceUri() == QStringView(NFeNamespace)) {
                const QString name = r.name().toString();
                // A kept value has no children to keep, so only a kept group can accept this
                // element.
                const bool inGroup = parent >= 0 && nodes[static_cast<size_t>(parent)].group >= 0;
                if (inGroup) {
                    Node& p = nodes[static_cast<size_t>(parent)];
                    const Group& g = l.at(p.group);
                    if (g.anyFirst) {
                        // Of a group of alternatives, such as ICMS holding ICMS00 or ICMSSN102,
                        // only the first child is kept, with the group the line names.
                        keep = ++p.seen[QString()] == 1;
                        group = g.any.group;
                    } else if (const auto c = g.children.constFind(name); c != g.children.cend()) {
                        // For example, the 991st det of a note throws. A second ide, whose cap is
                        // 1, is skipped silently, so the first one wins.
                        if (++p.seen[name] <= c->cap) {
                            keep = true;
                            group = c->group;
                        } else if (c->cap > 1) {
                            throw ReadError(notAnNFe()); // a list longer than the layout allows
                        }
                    }
                    // Once a note is kept, a later NFe is dropped even where the layout would take
                    // it, so only one note is kept.
                    if (group == nfeGroup && doc.note >= 0) keep = false;
                }
                // Starts a new root, with no parent, for an element not otherwise kept. An NFe
                // directly under a kept nfeProc keeps that nfeProc as its parent, which lets
                // Extractor find the protocol beside it.
                if (!keep && doc.note < 0 && (name == u"NFe" || name == u"nfeProc")) {
                    // The first note, wherever it lies, or an nfeProc that may hold it.
                    keep = true;
                    group = name == u"NFe" ? nfeGroup : nfeProcGroup;
                    parent = -1;
                }
                if (keep) {
                    Node n;
                    n.name = name;
                    n.group = group;
                    n.parent = parent;
                    // Only groups carry attributes, and only the names listed for them in
                    // kAttributes.
                    if (group >= 0)
                        for (const QString& a : l.at(group).attributes)
                            if (r.attributes().hasAttribute(a))
                                n.attributes.append({a, r.attributes().value(a).toString()});
                    const int index = static_cast<int>(nodes.size());
                    if (n.parent >= 0) nodes[static_cast<size_t>(n.parent)].children.push_back(index);
                    if (group == nfeGroup && doc.note < 0) doc.note = index;
                    nodes.push_back(std::move(n));
                    open.push_back(index);
                    // Skips the -1 placeholder below.
                    break;
                }
            }
            open.push_back(-1);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const int closed = open.back();
            open.pop_back();
            // Called after the pop, so it gets the depth of the element just closed.
            events.end(static_cast<qsizetype>(open.size()), doc.cancellations);
            // Nodes are pushed in document order, so resizing to the root's index drops the root
            // and all its descendants. For example, in a file whose first nfeProc holds only a
            // protNFe, that subtree is dropped and the next nfeProc or NFe starts again from
            // empty.
            if (closed >= 0 && nodes[static_cast<size_t>(closed)].parent < 0) {
                // A root: an nfeProc that held no note is not needed.
                if (doc.note < 0) nodes.resize(static_cast<size_t>(closed));
            }
            break;
        }
        // The text of one element can arrive in several events (around entity references or
        // CDATA), hence the appending. Group nodes ignore text, so whitespace between tags is not
        // kept.
        case QXmlStreamReader::Characters:
            events.text(r.text());
            if (!open.empty() && open.back() >= 0) {
                Node& n = nodes[static_cast<size_t>(open.back())];
                if (n.group < 0) n.text += r.text();
            }
            break;
        default:
            break;
        }
    }
    // A ReadError thrown inside the loop ends parsing first, so this message appears only when the
    // reader itself stopped with an error.
    if (r.hasError()) {
        throw ReadError(QStringLiteral("O arquivo não é um XML válido (linha %1, coluna %2).")
                            .arg(r.lineNumber())
                            .arg(r.columnNumber()));
    }
    return doc;
}

// The layout's decimal: digits, an optional point and more digits, an optional minus sign.
bool parseDecimal(const QString& s, double& out) {
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point && digits) {
            point = true;
            digits = false; // at least one digit after the point
        } else {
            return false;
        }
    }
    if (!digits) return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

// Keeps a reference to the Document's nodes, so the Document must outlive it; readNFe holds both
// within a single scope.
class Extractor {
public:
    explicit Extractor(const Document& doc) : m_nodes(doc.nodes), m_note(doc.note) {}

    NFe firstNote() const {
        // The file had no NFe element in the namespace.
        if (m_note < 0) throw ReadError(notAnNFe());
        return note(m_note);
    }

private:
    const Node& at(int n) const { return m_nodes[static_cast<size_t>(n)]; }

    // The first child element named `name`, or -1 (also for n == -1).
    int child(int n, QStringView name) const {
        // Because -1 flows through, chains such as str(child(n, "fat"), "vLiq") on an absent group
        // give an empty text, and the readers turn that into empty, zero or invalid fields without
        // checks.
        if (n < 0) return -1;
        for (int c : at(n).children)
            if (at(c).name == name) return c;
        return -1;
    }
    std::vector<int> children(int n, QStringView name) const {
        std::vector<int> out;
        if (n < 0) return out;
        for (int c : at(n).children)
            if (at(c).name == name) out.push_back(c);
        return out;
    }
    // The child element whatever its name: the groups that hold one of several alternatives
    // (ICMS00 or ICMSSN102...).
    int firstChild(int n) const { return n < 0 || at(n).children.empty() ? -1 : at(n).children.front(); }

    QString str(int n, QStringView name) const {
        const int c = child(n, name);
        return c < 0 ? QString() : at(c).text.trimmed();
    }

    // m_context adds " (item 3)" while an item is being read, so the message names the item.
    [[noreturn]] void badValue(QStringView name, const QString& value) const {
        throw ReadError(
            QStringLiteral("Valor inválido em %1%2: %3.").arg(name.toString(), m_context, quoted(value)));
    }

    // Absent or empty gives 0; any other text must match the layout's decimal, or reading stops
    // with an error.
    double dec(int n, QStringView name) const {
        const QString s = str(n, name);
        if (s.isEmpty()) return 0;
        double v = 0;
        if (!parseDecimal(s, v)) badValue(name, s);
        return v;
    }
    // A MathError from Currency for this value is reported as an invalid value of the element.
    Currency cur(int n, QStringView name) const {
        const double v = dec(n, name);
        try {
            return Currency(v);
        } catch (const money::MathError&) {
            badValue(name, str(n, name));
        }
    }
    qint64 int64(int n, QStringView name) const {
        const QString s = str(n, name);
        if (s.isEmpty()) return 0;
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        // toLongLong also takes a sign and blanks; the layout's integers are bare digits.
        if (!ok || !s.front().isDigit()) badValue(name, s);
        return v;
    }
    // `absent` lets a missing element differ from 0: tpNF gives -1 and indTot gives 1. Negative
    // values are already refused by int64, and values above INT_MAX are refused here.
    int integer(int n, QStringView name, int absent = 0) const {
        if (str(n, name).isEmpty()) return absent;
        const qint64 v = int64(n, name);
        if (v > std::numeric_limits<int>::max()) badValue(name, str(n, name));
        return static_cast<int>(v);
    }
    // An ISO 8601 date; any text Qt cannot read that way is an error.
    QDate date(int n, QStringView name) const {
        const QString s = str(n, name);
        if (s.isEmpty()) return {};
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid()) badValue(name, s);
        return d;
    }
    // An invalid ISO 8601 date-time is an error, while an absent one gives an invalid QDateTime.
    QDateTime dateTime(int n, QStringView name) const {
        const QString s = str(n, name);
        if (s.isEmpty()) return {};
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) badValue(name, s);
        return dt;
    }
    // A date-time of the current layout, else the older separate date (and time).
    QDateTime dateTime(int n, QStringView name, QStringView oldDate, QStringView oldTime = {}) const {
        if (!str(n, name).isEmpty()) return dateTime(n, name);
        const QDate d = date(n, oldDate);
        if (!d.isValid()) return {};
        QTime t(0, 0);
        if (!oldTime.isEmpty() && !str(n, oldTime).isEmpty()) {
            t = QTime::fromString(str(n, oldTime), Qt::ISODate);
            if (!t.isValid()) badValue(oldTime, str(n, oldTime));
        }
        return QDateTime(d, t);
    }

    // The key is resolved first: it comes from the Id attribute, or else from the protocol's
    // chNFe, and must then be valid. A protocol for another key is refused. ide and emit are
    // required; every other group may be absent and is read as empty.
    NFe note(int nfeNode) const {
        const int inf = child(nfeNode, u"infNFe");
        if (inf < 0) throw ReadError(notAnNFe());

        NFe nfe;
        nfe.versao = at(inf).attribute(u"versao");
        QString key = at(inf).attribute(u"Id").trimmed();
        // An Id of "NFe" followed by the 44 digits becomes just the digits.
        if (key.startsWith(QStringLiteral("NFe"))) key.remove(0, 3);

        // The authorisation that travels with the note in an nfeProc file.
        const int parent = at(nfeNode).parent;
        int infProt = -1;
        // Only a note sitting directly in an nfeProc has a protocol; a note found as a root has
        // none.
        if (parent >= 0 && at(parent).name == u"nfeProc")
            infProt = child(child(parent, u"protNFe"), u"infProt");
        const QString protocolKey = str(infProt, u"chNFe");
        if (key.isEmpty()) key = protocolKey;
        if (key.isEmpty()) throw ReadError(QStringLiteral("A NF-e não traz a chave de acesso."));
        if (!isValidAccessKey(key))
            throw ReadError(QStringLiteral("A chave de acesso %1 da NF-e é inválida.").arg(quoted(key)));
        if (!protocolKey.isEmpty() && protocolKey != key)
            throw ReadError(
                QStringLiteral("O protocolo de autorização do arquivo é de outra NF-e (chave %1).")
                    .arg(quoted(protocolKey)));
        nfe.key = key;

        const int ide = child(inf, u"ide");
        if (ide < 0) throw ReadError(QStringLiteral("A NF-e não traz o grupo de identificação (ide)."));
        const int issuer = child(inf, u"emit");
        if (issuer < 0) throw ReadError(QStringLiteral("A NF-e não traz o emitente (emit)."));

        nfe.ide = readIde(ide);
        nfe.issuer = readParty(issuer, u"enderEmit");
        nfe.recipient = readParty(child(inf, u"dest"), u"enderDest");
        // Each item sets and clears m_context, so errors name the item.
        for (int det : children(inf, u"det"))
            nfe.items.append(readItem(det));
        nfe.total = readTotal(child(inf, u"total"));
        nfe.transport = readTransport(child(inf, u"transp"));
        nfe.billing = readBilling(child(inf, u"cobr"));
        for (int pag : children(inf, u"pag")) {
            // Layout 4.00 nests detPag; older ones put the fields in pag itself.
            std::vector<int> details = children(pag, u"detPag");
            // Older layouts put the fields in pag itself.
            if (details.empty()) details.push_back(pag);
            for (int d : details)
                nfe.payments.append({str(d, u"indPag"), str(d, u"tPag"), cur(d, u"vPag")});
            // Left unchanged when absent; if several pag carry vTroco, the last one wins.
            if (child(pag, u"vTroco") >= 0) nfe.vTroco = cur(pag, u"vTroco");
        }
        nfe.additionalInfo = readAdditionalInfo(child(inf, u"infAdic"));
        if (infProt >= 0) {
            nfe.hasProtocol = true;
            nfe.protocol = readProtocol(infProt);
        }
        return nfe;
    }

    // Absent elements take the defaults of the integer and dateTime readers; tpNF uses -1, so a
    // missing tpNF differs from 0.
    NFeIde readIde(int n) const {
        NFeIde ide;
        ide.cUF = str(n, u"cUF");
        ide.cNF = integer(n, u"cNF");
        ide.natOp = str(n, u"natOp");
        ide.mod = integer(n, u"mod");
        ide.serie = integer(n, u"serie");
        ide.nNF = integer(n, u"nNF");
        ide.dhEmi = dateTime(n, u"dhEmi", u"dEmi");
        ide.dhSaiEnt = dateTime(n, u"dhSaiEnt", u"dSaiEnt", u"hSaiEnt");
        ide.tpNF = integer(n, u"tpNF", -1);
        ide.idDest = integer(n, u"idDest");
        ide.cMunFG = str(n, u"cMunFG");
        ide.tpImp = integer(n, u"tpImp");
        ide.tpEmis = integer(n, u"tpEmis");
        ide.cDV = integer(n, u"cDV");
        ide.tpAmb = integer(n, u"tpAmb");
        ide.finNFe = integer(n, u"finNFe");
        ide.indFinal = integer(n, u"indFinal");
        ide.indPres = integer(n, u"indPres");
        ide.procEmi = integer(n, u"procEmi");
        ide.verProc = str(n, u"verProc");
        ide.dhCont = dateTime(n, u"dhCont");
        ide.xJust = str(n, u"xJust");
        // NFref entries without a refNFe are skipped, since its other children are not kept.
        for (int ref : children(n, u"NFref"))
            if (!str(ref, u"refNFe").isEmpty()) ide.refNFe.append(str(ref, u"refNFe"));
        return ide;
    }

    // An absent party (dest is optional) gives an empty NFeParty. An absent address gives empty
    // address fields through the -1 chain.
    NFeParty readParty(int n, QStringView addressName) const {
        NFeParty p;
        if (n < 0) return p;
        p.CNPJ = str(n, u"CNPJ");
        p.CPF = str(n, u"CPF");
        p.idEstrangeiro = str(n, u"idEstrangeiro");
        p.xNome = str(n, u"xNome");
        p.xFant = str(n, u"xFant");
        p.IE = str(n, u"IE");
        p.IEST = str(n, u"IEST");
        p.IM = str(n, u"IM");
        p.ISUF = str(n, u"ISUF");
        p.CNAE = str(n, u"CNAE");
        p.CRT = str(n, u"CRT");
        p.indIEDest = str(n, u"indIEDest");
        p.email = str(n, u"email");
        const int a = child(n, addressName);
        p.address = {str(a, u"xLgr"),  str(a, u"nro"),   str(a, u"xCpl"), str(a, u"xBairro"),
                     str(a, u"cMun"),  str(a, u"xMun"),  str(a, u"UF"),   str(a, u"CEP"),
                     str(a, u"cPais"), str(a, u"xPais"), str(a, u"fone")};
        return p;
    }

    // nItem must be a positive int; "0", "-1" and "abc" are all refused, and the message quotes
    // the raw text.
    NFeItem readItem(int det) const {
        NFeItem item;
        const QString number = at(det).attribute(u"nItem");
        m_context = QStringLiteral(" (item %1)").arg(quoted(number));
        bool ok = false;
        item.nItem = number.toInt(&ok);
        if (!ok || item.nItem <= 0)
            throw ReadError(QStringLiteral("Número de item inválido na NF-e: %1.").arg(quoted(number)));
        // Later messages name the parsed number instead of the raw text.
        m_context = QStringLiteral(" (item %1)").arg(item.nItem);

        const int p = child(det, u"prod");
        NFeProduct& prod = item.prod;
        prod.cProd = str(p, u"cProd");
        prod.cEAN = str(p, u"cEAN");
        prod.xProd = str(p, u"xProd");
        prod.NCM = str(p, u"NCM");
        prod.CEST = str(p, u"CEST");
        prod.EXTIPI = str(p, u"EXTIPI");
        prod.CFOP = str(p, u"CFOP");
        prod.uCom = str(p, u"uCom");
        prod.qCom = dec(p, u"qCom");
        prod.vUnCom = dec(p, u"vUnCom");
        prod.vProd = cur(p, u"vProd");
        prod.cEANTrib = str(p, u"cEANTrib");
        prod.uTrib = str(p, u"uTrib");
        prod.qTrib = dec(p, u"qTrib");
        prod.vUnTrib = dec(p, u"vUnTrib");
        prod.vFrete = cur(p, u"vFrete");
        prod.vSeg = cur(p, u"vSeg");
        prod.vDesc = cur(p, u"vDesc");
        prod.vOutro = cur(p, u"vOutro");
        prod.indTot = integer(p, u"indTot", 1);
        prod.xPed = str(p, u"xPed");
        prod.nItemPed = str(p, u"nItemPed");

        const int tax = child(det, u"imposto");
        item.imposto.vTotTrib = cur(tax, u"vTotTrib");
        // The ICMS group's only kept child is whichever ICMSxx or ICMSSNxxx the note has.
        item.imposto.ICMS = readIcms(firstChild(child(tax, u"ICMS")));
        item.imposto.IPI = readIpi(child(tax, u"IPI"));
        const int ii = child(tax, u"II");
        item.imposto.II = {cur(ii, u"vBC"), cur(ii, u"vDespAdu"), cur(ii, u"vII"), cur(ii, u"vIOF")};
        const int devolution = child(det, u"impostoDevol");
        item.pDevol = dec(devolution, u"pDevol");
        // The IPI inside impostoDevol was kept with the IPIDevol group, which holds only
        // vIPIDevol.
        item.vIPIDevol = cur(child(devolution, u"IPI"), u"vIPIDevol");
        item.imposto.PIS = readPisCofins(child(tax, u"PIS"), u"pPIS", u"vPIS");
        item.imposto.COFINS = readPisCofins(child(tax, u"COFINS"), u"pCOFINS", u"vCOFINS");
        item.infAdProd = str(det, u"infAdProd");
        m_context.clear();
        return item;
    }

    // Every field is read whatever the group, so fields absent from that group stay empty or zero.
    // An absent group leaves `group` empty.
    NFeIcms readIcms(int g) const {
        NFeIcms i;
        if (g < 0) return i;
        i.group = at(g).name;
        i.orig = str(g, u"orig");
        i.CST = str(g, u"CST");
        i.CSOSN = str(g, u"CSOSN");
        i.modBC = str(g, u"modBC");
        i.pRedBC = dec(g, u"pRedBC");
        i.vBC = cur(g, u"vBC");
        i.pICMS = dec(g, u"pICMS");
        i.vICMS = cur(g, u"vICMS");
        i.modBCST = str(g, u"modBCST");
        i.pMVAST = dec(g, u"pMVAST");
        i.pRedBCST = dec(g, u"pRedBCST");
        i.vBCST = cur(g, u"vBCST");
        i.pICMSST = dec(g, u"pICMSST");
        i.vICMSST = cur(g, u"vICMSST");
        i.vBCSTRet = cur(g, u"vBCSTRet");
        i.pST = dec(g, u"pST");
        i.vICMSSubstituto = cur(g, u"vICMSSubstituto");
        i.vICMSSTRet = cur(g, u"vICMSSTRet");
        i.vBCFCP = cur(g, u"vBCFCP");
        i.pFCP = dec(g, u"pFCP");
        i.vFCP = cur(g, u"vFCP");
        i.vBCFCPST = cur(g, u"vBCFCPST");
        i.pFCPST = dec(g, u"pFCPST");
        i.vFCPST = cur(g, u"vFCPST");
        i.pCredSN = dec(g, u"pCredSN");
        i.vCredICMSSN = cur(g, u"vCredICMSSN");
        i.vICMSDeson = cur(g, u"vICMSDeson");
        i.motDesICMS = str(g, u"motDesICMS");
        i.vICMSOp = cur(g, u"vICMSOp");
        i.pDif = dec(g, u"pDif");
        i.vICMSDif = cur(g, u"vICMSDif");
        return i;
    }

    // IPITrib is taken when present, else IPINT; cEnq sits on IPI itself and is read even when
    // neither is present.
    NFeIpi readIpi(int n) const {
        NFeIpi i;
        if (n < 0) return i;
        i.cEnq = str(n, u"cEnq");
        int g = child(n, u"IPITrib");
        if (g < 0) g = child(n, u"IPINT");
        if (g < 0) return i;
        i.group = at(g).name;
        i.CST = str(g, u"CST");
        i.vBC = cur(g, u"vBC");
        i.pIPI = dec(g, u"pIPI");
        i.qUnid = dec(g, u"qUnid");
        i.vUnid = dec(g, u"vUnid");
        i.vIPI = cur(g, u"vIPI");
        return i;
    }

    // `rate` and `value` give the element names, pPIS/vPIS or pCOFINS/vCOFINS, because the layout
    // names them per tax.
    NFePisCofins readPisCofins(int n, QStringView rate, QStringView value) const {
        NFePisCofins t;
        const int g = firstChild(n);
        if (g < 0) return t;
        t.group = at(g).name;
        t.CST = str(g, u"CST");
        t.vBC = cur(g, u"vBC");
        t.rate = dec(g, rate);
        t.qBCProd = dec(g, u"qBCProd");
        t.vAliqProd = dec(g, u"vAliqProd");
        t.value = cur(g, value);
        return t;
    }

    // Reads zeros for an absent total or ICMSTot through the -1 chain.
    NFeTotal readTotal(int n) const {
        NFeTotal t;
        const int i = child(n, u"ICMSTot");
        NFeIcmsTotal& s = t.ICMSTot;
        s.vBC = cur(i, u"vBC");
        s.vICMS = cur(i, u"vICMS");
        s.vICMSDeson = cur(i, u"vICMSDeson");
        s.vFCP = cur(i, u"vFCP");
        s.vBCST = cur(i, u"vBCST");
        s.vST = cur(i, u"vST");
        s.vFCPST = cur(i, u"vFCPST");
        s.vFCPSTRet = cur(i, u"vFCPSTRet");
        s.vProd = cur(i, u"vProd");
        s.vFrete = cur(i, u"vFrete");
        s.vSeg = cur(i, u"vSeg");
        s.vDesc = cur(i, u"vDesc");
        s.vII = cur(i, u"vII");
        s.vIPI = cur(i, u"vIPI");
        s.vIPIDevol = cur(i, u"vIPIDevol");
        s.vPIS = cur(i, u"vPIS");
        s.vCOFINS = cur(i, u"vCOFINS");
        s.vOutro = cur(i, u"vOutro");
        s.vNF = cur(i, u"vNF");
        s.vTotTrib = cur(i, u"vTotTrib");
        const int q = child(n, u"ISSQNtot");
        t.ISSQNtot = {cur(q, u"vServ"), cur(q, u"vBC"), cur(q, u"vISS"), cur(q, u"vPIS"), cur(q, u"vCOFINS")};
        return t;
    }

    NFeTransport readTransport(int n) const {
        NFeTransport t;
        // An absent transp keeps modFrete at -1, which differs from any code of the layout.
        if (n < 0) return t;
        t.modFrete = integer(n, u"modFrete", -1);
        const int c = child(n, u"transporta");
        t.transporta = {str(c, u"CNPJ"),   str(c, u"CPF"),  str(c, u"xNome"), str(c, u"IE"),
                        str(c, u"xEnder"), str(c, u"xMun"), str(c, u"UF")};
        const int v = child(n, u"veicTransp");
        t.veicTransp = {str(v, u"placa"), str(v, u"UF"), str(v, u"RNTC")};
        // qVol goes through int64, so a signed or non-numeric count is refused.
        for (int vol : children(n, u"vol"))
            t.vol.append({int64(vol, u"qVol"), str(vol, u"esp"), str(vol, u"marca"), str(vol, u"nVol"),
                          dec(vol, u"pesoL"), dec(vol, u"pesoB")});
        return t;
    }

    NFeBilling readBilling(int n) const {
        NFeBilling b;
        if (n < 0) return b;
        const int f = child(n, u"fat");
        b.fat = {str(f, u"nFat"), cur(f, u"vOrig"), cur(f, u"vDesc"), cur(f, u"vLiq")};
        for (int d : children(n, u"dup"))
            b.dup.append({str(d, u"nDup"), date(d, u"dVenc"), cur(d, u"vDup")});
        return b;
    }

    // xCampo is taken from the attribute first, and from a child element only when the attribute
    // is empty.
    NFeAdditionalInfo readAdditionalInfo(int n) const {
        NFeAdditionalInfo a;
        if (n < 0) return a;
        a.infAdFisco = str(n, u"infAdFisco");
        a.infCpl = str(n, u"infCpl");
        // xCampo is an attribute in the layout; an element is read too.
        const auto observation = [this](int o) {
            QString field = at(o).attribute(u"xCampo").trimmed();
            if (field.isEmpty()) field = str(o, u"xCampo");
            return NFeObservation{field, str(o, u"xTexto")};
        };
        for (int o : children(n, u"obsCont"))
            a.obsCont.append(observation(o));
        for (int o : children(n, u"obsFisco"))
            a.obsFisco.append(observation(o));
        return a;
    }

    NFeProtocol readProtocol(int n) const {
        NFeProtocol p;
        p.tpAmb = integer(n, u"tpAmb");
        p.verAplic = str(n, u"verAplic");
        p.chNFe = str(n, u"chNFe");
        p.dhRecbto = dateTime(n, u"dhRecbto");
        p.nProt = str(n, u"nProt");
        p.digVal = str(n, u"digVal");
        p.cStat = integer(n, u"cStat");
        p.xMotivo = str(n, u"xMotivo");
        return p;
    }

    const std::vector<Node>& m_nodes;
    const int m_note;
    // Mutable because every reader is const, yet readItem must set and clear the item named in
    // messages.
    mutable QString m_context; // names the item being read in messages
};

} // namespace

// After the character check, each character counts as its code minus '0', so the letter 'A' counts
// 17.
bool isValidAccessKey(QStringView key) {
    if (key.size() != 44) return false;
    // The issuer's CNPJ sits at 6..19; its first twelve characters may be capitals.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        // Capitals are allowed only at indices 6 to 17; anywhere else, a character must be a
        // digit.
        const bool letter = i >= 6 && i < 18 && c >= u'A' && c <= u'Z';
        if (!letter && (c < u'0' || c > u'9')) return false;
    }
    // Weights 2 to 9 from the right, repeating, over each character's code minus '0'.
    int sum = 0;
    // Weights run 2 to 9 from index 42 leftward, then repeat: index 42 has weight 2, index 35
    // weight 9 and index 34 weight 2 again.
    for (int i = 42, w = 2; i >= 0; --i, w = w == 9 ? 2 : w + 1)
        sum += (key.at(i).unicode() - u'0') * w;
    const int r = sum % 11;
    // A remainder of 0 or 1 gives the check digit 0; otherwise the digit is 11 minus the
    // remainder, so a sum with remainder 3 needs a check digit of 8.
    return key.at(43).unicode() - u'0' == (r < 2 ? 0 : 11 - r);
}

// Reads only the first note and attaches to it the cancellations found anywhere in the file. On
// success, `notes` is replaced by a list of one note and the error is cleared. On failure, `notes`
// is cleared and `error` holds the message.
bool readNFe(const QByteArray& xml, QList<NFe>& notes, QString& error) {
    try {
        const Document doc = parse(xml);
        NFe note = Extractor(doc).firstNote();
        note.cancellations = doc.cancellations;
        notes = {note};
        error.clear();
        return true;
    } catch (const ReadError& e) {
        notes.clear();
        error = e.message();
        return false;
    }
}

void NFeList::clear() {
    m_notes.clear();
    m_error.clear();
}

// The size is checked before reading, so an oversized file is never loaded into memory.
bool NFeList::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(QFileInfo(path).fileName());
        return false;
    }
    if (file.size() > MaxFileSize) {
        m_error =
            QStringLiteral("O arquivo \"%1\" é grande demais para uma NF-e.").arg(QFileInfo(path).fileName());
        return false;
    }
    return loadFromData(file.readAll());
}

// Also checked here for data that did not come from a file. On failure, the notes read earlier
// stay in the list; on success, the new note is appended to them.
bool NFeList::loadFromData(const QByteArray& xml) {
    if (xml.size() > MaxFileSize) {
        m_error = QStringLiteral("O arquivo é grande demais para uma NF-e.");
        return false;
    }
    QList<NFe> read;
    if (!readNFe(xml, read, m_error)) return false;
    m_notes.append(read);
    return true;
}

} // namespace fiscal
