#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace ds {
class Dataset;
}

namespace wdg {

enum class ColumnEditor {
    Auto, // by the field: numbers, dates, lookups, text
    Text,
    Number,
    Date,
    Combo,  // pairs of shown text and stored value
    Lookup, // a row of a list dataset
    Check,  // a tick box: checkedValue / uncheckedValue
};

// One column of a grid.
struct GridColumn {
    QString fieldName;
    QString title;           // empty: the field's label, else its name (unless fixedTitle)
    bool fixedTitle = false; // the title as given, even empty
    int width = 0;           // in characters of the grid's font; 0: from the field
    bool readOnly = false;
    int alignment = 0;     // Qt::Alignment; 0: numbers right, the rest left
    QString displayFormat; // FormatFloat / FormatDateTime pattern; empty: the field's own
    ColumnEditor editor = ColumnEditor::Auto;
    QString editMask; // a Qt input mask for the text editor
    QList<QPair<QString, QString>> pairs;
    bool comboEditable = false;
    // A lookup on a data field: the list, its key field and the field shown. (A lookup field of the
    // dataset needs none of these: it brings its own.)
    ds::Dataset* lookupDataset = nullptr;
    QString lookupKeyField;
    QString lookupDisplayField;
    QString checkedValue = QStringLiteral("S");
    QString uncheckedValue = QStringLiteral("N");

    static GridColumn of(const QString& field, const QString& title = {}, int width = 0) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        return c;
    }
    // A caption set by the program, possibly empty: never the field's label or name.
    GridColumn& setFixedTitle(const QString& t) {
        title = t;
        fixedTitle = true;
        return *this;
    }
    GridColumn& setReadOnly(bool on = true) {
        readOnly = on;
        return *this;
    }
    GridColumn& setFormat(const QString& pattern) {
        displayFormat = pattern;
        return *this;
    }
    GridColumn& setAlignment(int a) {
        alignment = a;
        return *this;
    }
    GridColumn& setPairs(const QList<QPair<QString, QString>>& p, bool editable = false) {
        editor = ColumnEditor::Combo;
        pairs = p;
        comboEditable = editable;
        return *this;
    }
    GridColumn& setItems(const QList<QString>& items, bool editable = true) {
        editor = ColumnEditor::Combo;
        pairs.clear();
        for (const QString& i : items)
            pairs.append({i, i});
        comboEditable = editable;
        return *this;
    }
    GridColumn& setLookup(ds::Dataset* list, const QString& keyField, const QString& displayField) {
        editor = ColumnEditor::Lookup;
        lookupDataset = list;
        lookupKeyField = keyField;
        lookupDisplayField = displayField;
        return *this;
    }
    GridColumn& setCheck(const QString& on = QStringLiteral("S"), const QString& off = QStringLiteral("N")) {
        editor = ColumnEditor::Check;
        checkedValue = on;
        uncheckedValue = off;
        return *this;
    }
    GridColumn& setEditMask(const QString& mask) {
        editMask = mask;
        return *this;
    }
};

} // namespace wdg
