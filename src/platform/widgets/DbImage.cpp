#include "platform/widgets/DbImage.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace wdg {

DbImage::DbImage(QWidget* parent) : DataControl(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumSize(48, 48);
    connect(m_link, &FieldLink::dataChanged, this, &DbImage::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbImage::showField);
}

void DbImage::setFolder(const QString& folder) {
    m_folder = folder;
    showField();
}

bool DbImage::loadFile(const QString& path) {
    QImage img;
    if (!path.isEmpty() && QFileInfo(path).isFile()) img.load(path);
    m_image = img;
    m_path = img.isNull() ? QString() : path;
    update();
    return !img.isNull();
}

void DbImage::clearImage() {
    m_image = QImage();
    m_path.clear();
    update();
}

void DbImage::showField() {
    const ds::Field* f = m_link->field();
    if (!f || f->isNull()) {
        clearImage();
        return;
    }
    if (f->dataType() == ds::FieldType::Blob) {
        m_image = QImage::fromData(f->asBytes());
        m_path.clear();
        update();
        return;
    }
    // Only the file's name counts: it is looked for in the folder, wherever it was chosen from.
    const QString name = QFileInfo(f->asString().trimmed().replace(u'\\', u'/')).fileName();
    if (name.isEmpty() || m_folder.isEmpty()) {
        clearImage();
        return;
    }
    loadFile(QDir(m_folder).filePath(name));
}

void DbImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    QSize size = m_image.size();
    // Smaller pictures keep their size; larger ones shrink to fit, keeping their shape.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.drawImage(target, m_image);
}

} // namespace wdg
