#pragma once

#include "platform/fiscal/NFe.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fiscal {

// Reads NF-e XML: an authorised note (nfeProc, with its protocol), a bare NFe, or a batch
// (enviNFe) holding several. The first NFe element of the file is the note read; the rest of the
// file is only checked to be well-formed XML, in time and memory linear in its size.
//
// A file that is not well-formed XML, carries a DOCTYPE, is not an NF-e, lacks the access key or
// has a value that cannot be read (a number, a date) gives false and a message in Portuguese;
// nothing is returned then. So does a shape no NF-e has (nesting, attributes of one element,
// elements of the file, entries of a list beyond what the layout allows).
bool readNFe(const QByteArray& xml, QList<NFe>& notes, QString& error);

// The notes loaded by a window: cleared before each use, then loaded from a file.
class NFeList {
public:
    // Files larger than this are refused before reading: no NF-e comes near it.
    static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

    void clear();
    // Appends the note of the file. False, with errorString(), when it could not be read as
    // NF-e; the list is then left as it was.
    bool loadFromFile(const QString& path);
    bool loadFromData(const QByteArray& xml);

    const QList<NFe>& notes() const { return m_notes; }
    qsizetype count() const { return m_notes.size(); }
    bool isEmpty() const { return m_notes.isEmpty(); }
    const NFe& at(qsizetype i) const { return m_notes.at(i); }
    const QString& errorString() const { return m_error; }

private:
    QList<NFe> m_notes;
    QString m_error;
};

} // namespace fiscal
