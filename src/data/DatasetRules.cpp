#include "data/DatasetRules.h"

#include "data/udtmSistema.h"

namespace rules {

void atribuirId(ds::Dataset& d, const QString& keyField, const QString& counter) {
    d.fieldByName(keyField).setAsInteger(dtmSistema->ProximoCodigo(counter));
}

Carimbo carimbo() {
    return {dtmSistema->UsuarioId, QDateTime::currentDateTime()};
}

void carimbar(ds::Dataset& d) {
    const Carimbo c = carimbo();
    if (ds::Field* f = d.findField(QStringLiteral("ID_USUARIO"))) f->setAsInteger(c.usuario);
    if (ds::Field* f = d.findField(QStringLiteral("DT_ATUALIZACAO"))) f->setAsDateTime(c.momento);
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

void definir(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& sql) {
    q.setName(QLatin1String(nome));
    q.setSQL(sql);
    dts.setDataset(&q);
}

QString selecionar(const QString& tabela, const QString& ordem, const QString& condicao) {
    QString sql = QStringLiteral("SELECT * FROM ") + tabela;
    if (!condicao.isEmpty()) sql += QStringLiteral("\nWHERE ") + condicao;
    if (!ordem.isEmpty()) sql += QStringLiteral("\nORDER BY ") + ordem;
    return sql;
}

void cadastro(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& tabela,
              const QString& ordem, const QString& chave, const QString& contador, Handler defaults) {
    definir(q, nome, dts, selecionar(tabela, ordem));
    aoInserirId(q, chave, contador, std::move(defaults));
    aoGravarCarimbo(q);
}

void definirDetalhe(ds::Query& q, const char* nome, ds::DataSource& dts, const QString& tabela,
                    ds::DataSource& master, const QString& ligacao, const QString& ordem) {
    definir(q, nome, dts, selecionar(tabela, ordem, ligacao + QStringLiteral(" = :") + ligacao));
    q.setMasterSource(&master);
}

void copiarDoMestre(ds::Dataset& d, const ds::DataSource* master, const QString& coluna) {
    ds::Dataset* m = master ? master->dataset() : nullptr;
    if (m && m->active()) d.fieldByName(coluna).setValue(m->fieldByName(coluna).value());
}

Handler doMestre(ds::DataSource& master, const QString& coluna) {
    return [&master, coluna](ds::Dataset& d) { copiarDoMestre(d, &master, coluna); };
}

void funcionarioDaFuncao(ds::Dataset& d, const ds::Dataset& configuracao, const QString& colunaFuncao) {
    atribuirId(d, QStringLiteral("ID_FUNCIONARIO"), QStringLiteral("ULV_FUNCIONARIOS"));
    const bool temConfiguracao = configuracao.active() && !configuracao.isEmpty();
    d.fieldByName(QStringLiteral("ID_FUNCAO"))
        .setAsInteger(temConfiguracao ? configuracao.fieldByName(colunaFuncao).asInteger() : 0);
}

void garantirLinhaUnica(ds::Query& q, const QString& chave) {
    q.open();
    if (q.isEmpty()) {
        q.append();
        q.fieldByName(chave).setAsInteger(1);
        q.post();
    }
    q.close();
}

void percorrer(ds::Dataset& d, const Handler& linha) {
    d.disableControls();
    struct Religar {
        ds::Dataset& d;
        ~Religar() { d.enableControls(); }
    } religar{d};
    const ds::Bookmark atual = d.bookmark();
    for (d.first(); !d.eof(); d.next())
        linha(d);
    d.gotoBookmark(atual);
}

} // namespace rules
