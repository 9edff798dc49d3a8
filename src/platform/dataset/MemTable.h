#pragma once

#include "platform/dataset/Dataset.h"

namespace ds {

// A dataset over rows held in memory only (labels, imports). Its rows live while it is open.
class MemTable : public Dataset {
public:
    explicit MemTable(const QString& name = {}) : Dataset(name) {}

    // Loads tab-separated text: the first line names the fields (missing ones are made as text),
    // each further line is one row appended. Opens the table when closed. Returns the rows added.
    int loadFromTabText(const QString& text);
    // Reads a file as UTF-8, or Windows-1252 when it is not valid UTF-8.
    int loadFromTabFile(const QString& path);
    void emptyTable();

protected:
    void doOpen(std::vector<Row>& rows) override { rows.clear(); }
    void doPost(Row&, const Row*, bool) override {}
    void doDelete(const Row&) override {}
};

} // namespace ds
