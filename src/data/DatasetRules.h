#pragma once

// The rules every data module repeats on its datasets, written once: the id from the counter
// table after an insert, the stamp of user and time before a post, the document number at the
// first post, and the header posted before its first item.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"

#include <QString>
#include <functional>

namespace rules {

using Handler = std::function<void(ds::Dataset&)>;

// keyField := ProximoCodigo(counter).
void atribuirId(ds::Dataset& d, const QString& keyField, const QString& counter);
// ID_USUARIO := the logged user (when the dataset has the column), DT_ATUALIZACAO := now.
void carimbar(ds::Dataset& d);
// DT_ATUALIZACAO := now only.
void carimbarData(ds::Dataset& d);
// Only while inserting: the next number of the series goes into codeField; a manual series
// (empty number) leaves the code as typed. The number drawn is also left in *gerado.
void numerar(ds::Dataset& d, const QString& codeField, const QString& series, QString* gerado = nullptr);
// A master still being inserted is posted and put back into editing, so it exists (numbered)
// before its first detail row.
void postarMestre(ds::DataSource& master);

// One-line bindings. Extra steps run after the shared one (defaults after the id, the module's own
// checks before the stamp).
void aoInserirId(ds::Dataset& d, const QString& keyField, const QString& counter, Handler defaults = {});
void aoGravarCarimbo(ds::Dataset& d, Handler antes = {});
void aoGravarNumeroECarimbo(ds::Dataset& d, const QString& codeField, const QString& series,
                            QString* gerado = nullptr, Handler antes = {});
void antesDeInserirPostarMestre(ds::Dataset& detail, ds::DataSource& master);

} // namespace rules
