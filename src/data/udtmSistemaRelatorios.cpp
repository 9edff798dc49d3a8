// The report pipelines of the system data module. The company and template pipelines read their
// data sources' datasets, which the report windows open; the program texts come from
// pplSistemaGetFieldValue, as long as the report templates ask for them.

#include "data/udtmSistema.h"

QVector<report::CallbackPipeline::Field> TdtmSistema::pplSistemaCampos() {
    return {{QStringLiteral("CD_VERSAO"), 10},
            {QStringLiteral("TX_MODULO"), 10},
            {QStringLiteral("TX_SISTEMA"), 10}};
}
