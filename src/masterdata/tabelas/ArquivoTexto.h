#pragma once

// The text files of the imports and exports: tab-separated, the first line naming the fields,
// then one row per line. Reading goes through the in-memory table's own loader; what is added
// here is the check that tells which line of a file is wrong before anything is imported.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace ds {
class Dataset;
class MemTable;
} // namespace ds

namespace arquivo_texto {

// What a loaded file gives: the file line of each row loaded (1 is the line of the names), or the
// message of what is wrong with the file.
struct Leitura {
    QVector<int> linhas;
    QString erro;
    bool ok() const { return erro.isEmpty(); }
};

// Empties `tabela` (opening it when closed) and loads `caminho` into it. Names of the first line
// the table lacks are ignored; a value longer than its column is cut to the column's length.
// Nothing is loaded, and the message says why, when the file cannot be read, when its first line
// does not name `campoObrigatorio`, or when a line holds more values than the first line names.
Leitura Carregar(ds::MemTable& tabela, const QString& caminho, const QString& campoObrigatorio);

// The same from text already read (the file's content).
Leitura CarregarTexto(ds::MemTable& tabela, const QString& texto, const QString& campoObrigatorio);

// The rows of `dataset` as the file layout: a line of the names, then one line per row, lines
// ended by CR LF. A tab or line break inside a value becomes a blank.
QString Escrever(const ds::Dataset& dataset, const QStringList& campos);

// Writes the text to the file in the family's code page (Windows-1252). Throws os::FileError.
void Gravar(const QString& caminho, const QString& texto);

} // namespace arquivo_texto
