#include "data/DatasetRules.h"

#include "data/udtmSistema.h"

namespace rules {

void atribuirId(ds::Dataset& d, const QString& keyField, const QString& counter) {
    d.fieldByName(keyField).setAsInteger(dtmSistema->ProximoCodigo(counter));
}

void carimbar(ds::Dataset& d) {
    if (ds::Field* f = d.findField(QStringLiteral("ID_USUARIO"))) f->setAsInteger(dtmSistema->UsuarioId);
    carimbarData(d);
}

void carimbarData(ds::Dataset& d) {
    if (ds::Field* f = d.findField(QStringLiteral("DT_ATUALIZACAO")))
        f->setAsDateTime(QDateTime::currentDateTime());
}

void numerar(ds::Dataset& d, const QString& codeField, const QString& series, QString* gerado) {
    if (d.state() != ds::DataSetState::Insert) return;
    const QString numero = dtmSistema->GerarNumeracao(series);
    if (gerado) *gerado = numero;
    if (!numero.isEmpty()) d.fieldByName(codeField).setAsString(numero);
}

void postarMestre(ds::DataSource& master) {
    ds::Dataset* m = master.dataset();
    if (!m || m->state() != ds::DataSetState::Insert) return;
    m->post();
    m->edit();
}

void aoInserirId(ds::Dataset& d, const QString& keyField, const QString& counter, Handler defaults) {
    d.afterInsert = [keyField, counter, defaults](ds::Dataset& ds) {
        atribuirId(ds, keyField, counter);
        if (defaults) defaults(ds);
    };
}

void aoGravarCarimbo(ds::Dataset& d, Handler antes) {
    d.beforePost = [antes](ds::Dataset& ds) {
        if (antes) antes(ds);
        carimbar(ds);
    };
}

void aoGravarNumeroECarimbo(ds::Dataset& d, const QString& codeField, const QString& series, QString* gerado,
                            Handler antes) {
    d.beforePost = [codeField, series, gerado, antes](ds::Dataset& ds) {
        if (antes) antes(ds);
        numerar(ds, codeField, series, gerado);
        carimbar(ds);
    };
}

void antesDeInserirPostarMestre(ds::Dataset& detail, ds::DataSource& master) {
    detail.beforeInsert = [&master](ds::Dataset&) { postarMestre(master); };
}

} // namespace rules
