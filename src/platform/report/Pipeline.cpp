#include "platform/report/Pipeline.h"

namespace report {

MemoryPipeline::MemoryPipeline(const QStringList& fields) {
    setFields(fields);
}

void MemoryPipeline::setFields(const QStringList& fields) {
    m_fields = fields;
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i], i);
    m_rows.clear();
    m_pos = 0;
}

void MemoryPipeline::appendRow(const QVariantList& values) {
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

void MemoryPipeline::appendRow(const QVariantMap& values) {
    QVariantList row;
    row.reserve(m_fields.size());
    for (const QString& f : m_fields)
        row.append(values.value(f));
    m_rows.append(row);
}

void MemoryPipeline::clear() {
    m_rows.clear();
    m_pos = 0;
}

QVariant MemoryPipeline::value(const QString& field) const {
    if (eof()) return {};
    const auto it = m_index.constFind(field);
    if (it == m_index.constEnd()) return {};
    return m_rows[m_pos][*it];
}

CallbackPipeline::CallbackPipeline(QVector<Field> fields, Getter getter, int recordCount)
    : m_fields(std::move(fields)), m_getter(std::move(getter)), m_count(recordCount) {}

QVariant CallbackPipeline::value(const QString& field) const {
    if (!m_getter) return {};
    return m_getter(field);
}

QStringList CallbackPipeline::fieldNames() const {
    QStringList names;
    for (const Field& f : m_fields)
        names << f.name;
    return names;
}

int CallbackPipeline::fieldLength(const QString& field) const {
    for (const Field& f : m_fields)
        if (f.name == field) return f.length;
    return 0;
}

void MasterDetailPipeline::first() {
    if (m_reposition && !m_master.eof()) m_reposition(m_master, m_detail);
    m_detail.first();
}

} // namespace report
