#include "platform/money/Masks.h"

#include "platform/money/Formats.h"

#include <QList>

namespace money {

namespace {

struct MaskItem {
    bool literal = false;
    QChar ch;         // the literal, or the mask character of a place
    int caseMode = 0; // 1 upper, -1 lower
};

bool isPlace(QChar c) {
    switch (c.unicode()) {
    case u'0':
    case u'9':
    case u'#':
    case u'L':
    case u'l':
    case u'A':
    case u'a':
    case u'C':
    case u'c':
        return true;
    default:
        return false;
    }
}

} // namespace

QString FormatMaskText(const QString& editMask, const QString& value) {
    // Fields: the mask itself may contain "\;" so split from the right on unescaped ';'.
    QString mask = editMask;
    bool saveLiterals = true;
    QChar blank = u'_';
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == u'\\') {
            ++i;
        } else if (editMask[i] == u';') {
            separators.append(i);
        }
    }
    if (separators.size() >= 2) {
        const qsizetype a = separators[separators.size() - 2], b = separators.last();
        mask = editMask.left(a);
        saveLiterals = editMask.mid(a + 1, b - a - 1) != QStringLiteral("0");
        if (b + 1 < editMask.size()) blank = editMask[b + 1];
    } else if (separators.size() == 1) {
        mask = editMask.left(separators[0]);
        saveLiterals = editMask.mid(separators[0] + 1) != QStringLiteral("0");
    }

    const FormatSettings& fs = formatSettings();
    QList<MaskItem> items;
    int caseMode = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            items.append({true, mask[++i], 0});
        } else if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            caseMode = 0;
            ++i;
        } else if (c == u'>') {
            caseMode = 1;
        } else if (c == u'<') {
            caseMode = -1;
        } else if (c == u'!') {
        } else if (isPlace(c)) {
            items.append({false, c, caseMode});
        } else if (c == u'/') {
            items.append({true, fs.dateSeparator, 0});
        } else if (c == u':') {
            items.append({true, fs.timeSeparator, 0});
        } else if (c == u'_') {
            items.append({true, u' ', 0});
        } else {
            items.append({true, c, 0});
        }
    }

    QString out;
    qsizetype v = 0;
    for (const MaskItem& item : items) {
        if (item.literal) {
            out += item.ch;
            if (saveLiterals && v < value.size()) ++v;
            continue;
        }
        if (v >= value.size()) {
            out += blank;
            continue;
        }
        QChar c = value[v++];
        if (item.caseMode > 0)
            c = c.toUpper();
        else if (item.caseMode < 0)
            c = c.toLower();
        out += c;
    }
    return out;
}

} // namespace money
