#include "platform/dataset/MemTable.h"

#include "platform/os/TextCodec.h"

#include <QFile>

namespace ds {

int MemTable::loadFromTabText(const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) return 0;
    const QStringList names = lines.takeFirst().split('\t');
    if (!active()) {
        for (const QString& n : names)
            if (!n.trimmed().isEmpty() && !findField(n.trimmed()))
                addField(n.trimmed(), FieldType::String, 255);
        open();
    }
    std::vector<Field*> fields;
    for (const QString& n : names)
        fields.push_back(findField(n.trimmed()));
    int added = 0;
    disableControls();
    try {
        for (const QString& line : lines) {
            if (line.isEmpty()) continue;
            const QStringList values = line.split('\t');
            append();
            for (size_t i = 0; i < fields.size() && i < static_cast<size_t>(values.size()); ++i)
                if (fields[i] && fields[i]->kind() == FieldKind::Data)
                    fields[i]->setAsString(values[static_cast<qsizetype>(i)]);
            post();
            ++added;
        }
    } catch (...) {
        cancel();
        enableControls();
        throw;
    }
    enableControls();
    return added;
}

int MemTable::loadFromTabFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DatasetError(QStringLiteral("Não foi possível abrir o arquivo %1").arg(path));
    return loadFromTabText(os::decodeText(f.readAll()));
}

void MemTable::emptyTable() {
    if (!active()) return;
    close();
    open();
}

} // namespace ds
