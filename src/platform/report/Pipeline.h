#pragma once

// Data pipelines: what a report reads its rows and field values through. The engine only walks
// a pipeline forward (first, next, eof) and reads the current row's values; everything else
// (datasets, in-memory rows, values computed on demand) sits behind this small interface.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace report {

class Pipeline {
public:
    virtual ~Pipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current row's value of a field; an invalid QVariant for an unknown field or past the end.
    virtual QVariant value(const QString& field) const = 0;
    // The fields a designer offers for this pipeline.
    virtual QStringList fieldNames() const = 0;
    // Declared text length of a field (0 when not known).
    virtual int fieldLength(const QString& field) const {
        Q_UNUSED(field);
        return 0;
    }
};

// Rows held in memory (labels, imports, tests). Values are read by field position.
class MemoryPipeline : public Pipeline {
public:
    MemoryPipeline() = default;
    explicit MemoryPipeline(const QStringList& fields);

    void setFields(const QStringList& fields);
    // Missing trailing values are null; extra values are ignored.
    void appendRow(const QVariantList& values);
    void appendRow(const QVariantMap& values);
    void clear();
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int position() const { return m_pos; }

    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < rowCount()) ++m_pos;
    }
    bool eof() const override { return m_pos >= rowCount(); }
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override { return m_fields; }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QVector<QVariantList> m_rows;
    int m_pos = 0;
};

// Values supplied on demand by a callback, over a declared list of fields (the configuration and
// system texts of the reports). It does not hold rows: it answers `recordCount` times and then
// reports the end, so it is meant to be read from, not to drive a detail band.
class CallbackPipeline : public Pipeline {
public:
    struct Field {
        QString name;
        int length = 0;
    };
    using Getter = std::function<QVariant(const QString& field)>;

    CallbackPipeline(QVector<Field> fields, Getter getter, int recordCount = 1);

    void setGetter(Getter getter) { m_getter = std::move(getter); }
    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < m_count) ++m_pos;
    }
    bool eof() const override { return m_pos >= m_count; }
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;
    int fieldLength(const QString& field) const override;

private:
    QVector<Field> m_fields;
    Getter m_getter;
    int m_count;
    int m_pos = 0;
};

// The current row of another pipeline as a one-row pipeline: printing the current document
// without moving the list it belongs to.
class CurrentRowPipeline : public Pipeline {
public:
    explicit CurrentRowPipeline(Pipeline& source) : m_source(source) {}

    void first() override { m_done = m_source.eof(); }
    void next() override { m_done = true; }
    bool eof() const override { return m_done; }
    QVariant value(const QString& field) const override {
        return m_done ? QVariant() : m_source.value(field);
    }
    QStringList fieldNames() const override { return m_source.fieldNames(); }
    int fieldLength(const QString& field) const override { return m_source.fieldLength(field); }

private:
    Pipeline& m_source;
    bool m_done = false;
};

// The rows of a detail pipeline that belong to the master's current row: each first() asks the
// callback to re-position (refilter, requery) the detail for the master's row, then starts it.
class MasterDetailPipeline : public Pipeline {
public:
    using Reposition = std::function<void(const Pipeline& master, Pipeline& detail)>;

    MasterDetailPipeline(const Pipeline& master, Pipeline& detail, Reposition reposition)
        : m_master(master), m_detail(detail), m_reposition(std::move(reposition)) {}

    void first() override;
    void next() override { m_detail.next(); }
    bool eof() const override { return m_master.eof() || m_detail.eof(); }
    QVariant value(const QString& field) const override { return m_detail.value(field); }
    QStringList fieldNames() const override { return m_detail.fieldNames(); }
    int fieldLength(const QString& field) const override { return m_detail.fieldLength(field); }

private:
    const Pipeline& m_master;
    Pipeline& m_detail;
    Reposition m_reposition;
};

} // namespace report
