#pragma once

// The rows of a live dataset as a report pipeline. Printing reads the rows by position and never
// moves the user's cursor, posts an edit or fires scroll events; the one exception is a detail
// that follows its master through a data source, for which the master's cursor must stand on the
// row being printed (see setMaster).

#include "platform/report/Pipeline.h"

#include <QPointer>
#include <QStringList>

namespace ds {
class Dataset;
class DataSource;
} // namespace ds

namespace report {

class DatasetPipeline : public Pipeline {
public:
    enum class Range {
        AllRows,    // every row the dataset shows (its filter applies), first to last
        CurrentRow, // the row the user stands on, as it is being edited, or nothing when empty
    };

    // Over whatever dataset the data source points at when the report reads it.
    explicit DatasetPipeline(ds::DataSource& source, Range range = Range::AllRows);
    explicit DatasetPipeline(ds::Dataset& dataset, Range range = Range::AllRows);
    ~DatasetPipeline() override;
    DatasetPipeline(const DatasetPipeline&) = delete;
    DatasetPipeline& operator=(const DatasetPipeline&) = delete;

    Range range() const { return m_range; }
    void setRange(Range range) { m_range = range; }

    // Makes this pipeline the detail of `master`: this pipeline's dataset follows the master's
    // dataset through a data source (a query with a master source). Each first() puts the master's
    // cursor on the row the master pipeline is reading, so that this dataset holds that row's
    // details; the master pipeline puts its cursor back where the user left it once its walk
    // ends. nullptr ends the link.
    void setMaster(DatasetPipeline* master) { m_master = master; }
    DatasetPipeline* master() const { return m_master; }

    ds::Dataset* dataset() const;

    // Fields offered to a designer besides the dataset's own: columns the dataset reads only
    // once a layout asks for them.
    void setOfferedFields(const QStringList& fields) { m_offered = fields; }

    void first() override;
    void next() override;
    bool eof() const override;
    // Before any walk: the dataset's current row (a page header reading the company row). During
    // a walk: the row reached. Past the end, on a closed dataset or for an unknown field: nothing.
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;
    int fieldLength(const QString& field) const override;

    // Puts the cursor back now if a walk that moved it was left unfinished (an aborted print).
    void restoreCursor();

private:
    enum class State { Following, Walking, Ended };

    int currentIndex() const; // the row read, as a view position; -1 when none
    // Called by a detail: the master's cursor goes to the row this pipeline is reading; true when
    // it moved.
    bool placeCursorForDetail();

    ds::Dataset* m_dataset = nullptr;
    QPointer<ds::DataSource> m_source;
    Range m_range;
    DatasetPipeline* m_master = nullptr;
    State m_state = State::Following;
    int m_index = -1;
    // Where the user's cursor stood before a detail moved it (1-based; 0: not moved).
    int m_restoreRecNo = 0;
    QStringList m_offered;
};

} // namespace report
