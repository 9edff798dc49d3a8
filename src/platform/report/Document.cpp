#include "platform/report/Document.h"

#include "platform/report/Fonts.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <memory>

namespace report {

namespace {

constexpr double kEps = 1e-6;

template <class T> quint16 indexIn(std::vector<T>& table, const T& value) {
    // Few fonts and images on a page, mostly the one before: a look back is enough.
    for (size_t i = table.size(); i-- > 0;)
        if (table[i] == value) return static_cast<quint16>(i);
    table.push_back(value);
    return static_cast<quint16>(table.size() - 1);
}

} // namespace

void Page::pack() {
    if (isPacked()) return;
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << static_cast<quint32>(items.size());
        for (const DrawItem& it : items) {
            out << static_cast<quint8>(it.kind) << it.rotation << it.clip << it.pageVariable
                << static_cast<qint32>(it.alignment) << it.rect << it.text << it.textWidth
                << indexIn(fonts, it.font) << it.color << it.fill << it.penWidth << it.bars;
            const bool hasImage = !it.image.isNull();
            out << hasImage;
            if (hasImage) out << indexIn(images, it.image);
        }
    }
    packed = qCompress(raw, 1);
    if (packed.isEmpty()) return; // left as it was
    std::vector<DrawItem>().swap(items);
}

Page Page::unpacked() const {
    if (!isPacked()) return *this;
    Page page;
    const QByteArray raw = qUncompress(packed);
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    page.items.resize(count);
    for (DrawItem& it : page.items) {
        quint8 kind = 0;
        qint32 alignment = 0;
        quint16 font = 0;
        bool hasImage = false;
        in >> kind >> it.rotation >> it.clip >> it.pageVariable >> alignment >> it.rect >> it.text >>
            it.textWidth >> font >> it.color >> it.fill >> it.penWidth >> it.bars >> hasImage;
        it.kind = static_cast<DrawItem::Kind>(kind);
        it.alignment = alignment;
        if (font < fonts.size()) it.font = fonts[font];
        if (hasImage) {
            quint16 image = 0;
            in >> image;
            if (image < images.size()) it.image = images[image];
        }
    }
    return page;
}

PageFile::PageFile() {
    auto file =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quindar-paginas-XXXXXX"));
    if (!file->open()) return;
    // Where the system allows it the name goes at once: the file lives while it is open.
    if (QFile::remove(file->fileName())) file->setAutoRemove(false);
    m_file = std::move(file);
}

PageFile::~PageFile() = default;

bool PageFile::isOpen() const {
    return m_file && m_file->isOpen();
}

qint64 PageFile::append(const QByteArray& bytes) {
    if (!isOpen() || !m_file->seek(m_end)) return -1;
    const qint64 at = m_end;
    if (m_file->write(bytes) != bytes.size()) {
        // Whatever part was written is left past the end, and written over by the next page.
        m_file->seek(at);
        return -1;
    }
    m_end += bytes.size();
    return at;
}

QByteArray PageFile::read(qint64 at, qint32 size) const {
    if (!isOpen() || !m_file->seek(at)) return {};
    return m_file->read(size);
}

void fillPageNumbers(Page& page, int number, const QString& count) {
    for (DrawItem& it : page.items) {
        if (!it.pageVariable) continue;
        it.text.replace(QLatin1String("%1"), QString::number(number))
            .replace(QLatin1String("%2"), count.isEmpty() ? QStringLiteral("...") : count);
        const bool turned = it.rotation == 90 || it.rotation == 270;
        const TextMeasure m(it.font);
        it.clip = it.clip && m.width(it.text) > (turned ? it.rect.height() : it.rect.width()) + kEps;
        it.pageVariable = false;
    }
}

bool Document::store(int index) {
    if (index < 0 || index >= pageCount()) return false;
    Page& page = pages[static_cast<size_t>(index)];
    if (page.isStored()) return true;
    page.pack();
    if (!pageFile || page.packed.isEmpty()) return false;
    const qint64 at = pageFile->append(page.packed);
    if (at < 0) return false;
    page.storedAt = at;
    page.storedSize = static_cast<qint32>(page.packed.size());
    QByteArray().swap(page.packed);
    return true;
}

Page Document::page(int index) const {
    if (index < 0 || index >= pageCount()) return {};
    const Page& kept = pages[static_cast<size_t>(index)];
    Page out;
    if (kept.isStored()) {
        Page read;
        if (pageFile) read.packed = pageFile->read(kept.storedAt, kept.storedSize);
        read.fonts = kept.fonts;
        read.images = kept.images;
        out = read.unpacked();
    } else {
        out = kept.unpacked();
    }
    fillPageNumbers(out, index + 1, complete ? QString::number(pageCount()) : QString());
    return out;
}

QStringList Document::texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    for (const DrawItem& item : this->page(page).items)
        if (item.kind == DrawItem::Kind::Text) out << item.text;
    return out;
}

} // namespace report
