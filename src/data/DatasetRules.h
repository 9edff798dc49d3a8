#pragma once

// The rules every data module repeats on its datasets, written once: the id from the counter
// table after an insert, the stamp of user and time before a post, the document number at the
// first post, and the header posted before its first item.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace rules {

using Handler = std::function<void(ds::Dataset&)>;

// keyField := ProximoCodigo(counter).
void atribuirId(ds::Dataset& d, const QString& keyField, const QString& counter);
// ID_USUARIO := the logged user (when the dataset has the column), DT_ATUALIZACAO := now.
void carimbar(ds::Dataset& d);
// The same stamp for writes made by a statement of their own.
struct Carimbo {
    int usuario = 0;
    QDateTime momento;
};
Carimbo carimbo();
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

// The set-up the data modules repeat on their datasets.

// The dataset's name, its SQL, and the data source it stands behind.
void definir(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& sql);
// "SELECT * FROM" the table, with the condition and the order on lines of their own.
QString selecionar(const QString& tabela, const QString& ordem = {}, const QString& condicao = {});
// A register: its rows in the given order, a new row keyed from the counter (then its defaults),
// each post stamped.
void cadastro(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& tabela,
              const QString& ordem, const QString& chave, const QString& contador, Handler defaults = {});
// The rows of the master's current row, by one link column ("WHERE ID_ORDEM = :ID_ORDEM").
void definirDetalhe(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& tabela,
                    ds::DataSource& master, const QString& ligacao, const QString& ordem = {});
// The master's value of the column goes into the row (nothing while the master is closed or unbound).
void copiarDoMestre(ds::Dataset& d, const ds::DataSource* master, const QString& coluna);
// copiarDoMestre as the defaults of a new detail row.
Handler doMestre(ds::DataSource& master, const QString& coluna);
// A new employee of the function the configuration names for the module (function 0 without a
// configuration row), keyed from the employees' counter.
void funcionarioDaFuncao(ds::Dataset& d, const ds::Dataset& configuracao, const QString& colunaFuncao);

// The settings table's one row (its key 1) exists; the table is left closed.
void garantirLinhaUnica(ds::Query& q, const QString& chave);
// Every row in turn, with the controls quiet; the cursor goes back where it was.
void percorrer(ds::Dataset& d, const Handler& linha);

} // namespace rules
