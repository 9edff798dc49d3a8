#include "data/udtmDrevo.h"

#include "data/DatasetRules.h"
#include "data/uFuncoes.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"

#include <QVariant>
#include <initializer_list>

TdtmDrevo* dtmDrevo = nullptr;

using ds::FieldType;

namespace {

ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

// "SELECT * FROM" the table, with the condition of a detail and the order on lines of their own.
using rules::selecionar;

// Fields the dataset demands before a post (integer columns only here).
void exigir(ds::Dataset& d, std::initializer_list<const char*> campos) {
    for (const char* c : campos)
        d.addField(QLatin1String(c), FieldType::Integer).required = true;
}

// Defaults written after the id of a new row.
rules::Handler padroes(std::initializer_list<std::pair<const char*, const char*>> valores) {
    std::vector<std::pair<QString, QString>> lista;
    for (const auto& [campo, valor] : valores)
        lista.emplace_back(QLatin1String(campo), QString::fromUtf8(valor));
    return [lista](ds::Dataset& d) {
        for (const auto& [campo, valor] : lista)
            d.fieldByName(campo).setAsString(valor);
    };
}

} // namespace

TdtmDrevo::TdtmDrevo()
    : tblProdutos(banco(), QStringLiteral("tblProdutos")),
      tblProdutosEstoques(banco(), QStringLiteral("tblProdutosEstoques")),
      tblProdutosFornecedores(banco(), QStringLiteral("tblProdutosFornecedores")),
      tblProdutosFotos(banco(), QStringLiteral("tblProdutosFotos")),
      tblProdutosLotes(banco(), QStringLiteral("tblProdutosLotes")),
      tblProdutosSeries(banco(), QStringLiteral("tblProdutosSeries")),
      tblProdutosComponentes(banco(), QStringLiteral("tblProdutosComponentes")),
      tblProdutosPrecos(banco(), QStringLiteral("tblProdutosPrecos")),
      tblProdutosFormatos(banco(), QStringLiteral("tblProdutosFormatos")),
      tblProdutosAplicacoes(banco(), QStringLiteral("tblProdutosAplicacoes")),
      tblProdutosEan(banco(), QStringLiteral("tblProdutosEan")),
      tblListagemProdutos(banco(), QStringLiteral("tblListagemProdutos")), dtsProdutos(&tblProdutos),
      dtsProdutosLotes(&tblProdutosLotes), tblConfiguracao(banco(), QStringLiteral("tblConfiguracao")),
      dtsConfiguracao(&tblConfiguracao), tblClasses(banco(), QStringLiteral("tblClasses")),
      tblGrupos(banco(), QStringLiteral("tblGrupos")),
      tblClassesGrupos(banco(), QStringLiteral("tblClassesGrupos")),
      tblUnidades(banco(), QStringLiteral("tblUnidades")),
      tblEstoques(banco(), QStringLiteral("tblEstoques")), tblCFOP(banco(), QStringLiteral("tblCFOP")),
      tblFabricantes(banco(), QStringLiteral("tblFabricantes")),
      tblTransportadoras(banco(), QStringLiteral("tblTransportadoras")),
      tblTransportadorasContatos(banco(), QStringLiteral("tblTransportadorasContatos")),
      tblAplicacoes(banco(), QStringLiteral("tblAplicacoes")), tblTipos(banco(), QStringLiteral("tblTipos")),
      tblTamanhos(banco(), QStringLiteral("tblTamanhos")),
      tblAliquotas(banco(), QStringLiteral("tblAliquotas")),
      tblComissoes(banco(), QStringLiteral("tblComissoes")),
      tblHistorico(banco(), QStringLiteral("tblHistorico")), dtsClasses(&tblClasses),
      dtsTransportadoras(&tblTransportadoras), tblSeries(banco(), QStringLiteral("tblSeries")) {
    dtmDrevo = this;
    try {
        criarCadastros();
        criarProdutos();
        criarConfiguracao();
        criarSeries();
        criarDocumentos();
        criarMovimentos();
        if (dtmKalvorin) ligarFornecedores();
        DataModuleCreate();
    } catch (...) {
        dtmDrevo = nullptr; // no destructor runs for a module that was never made
        throw;
    }
}

TdtmDrevo::~TdtmDrevo() {
    if (dtmDrevo == this) dtmDrevo = nullptr;
}

void TdtmDrevo::herdarDoMestre(ds::Dataset& detalhe, ds::DataSource& mestre, const QStringList& campos) {
    ds::Dataset* m = mestre.dataset();
    if (!m || !m->active()) return;
    for (const QString& c : campos)
        detalhe.fieldByName(c).setValue(m->fieldByName(c).value());
}

// ---------------------------------------------------------------------------------------------
// products

void TdtmDrevo::criarProdutos() {
    tblProdutos.setSQL(selecionar(QStringLiteral("DVO_PRODUTOS"), QStringLiteral("TX_DESCRICAO")));
    tblProdutos.setKeyFields(QStringLiteral("ID_PRODUTO"));
    exigir(tblProdutos, {"ID_PRODUTO"});
    tblProdutos.addLookupField(QStringLiteral("TX_FABRICANTE"), FieldType::String, 60,
                               QStringLiteral("ID_FABRICANTE"), tblFabricantes,
                               QStringLiteral("ID_FABRICANTE"), QStringLiteral("TX_NOME"));
    rules::aoInserirId(tblProdutos, QStringLiteral("ID_PRODUTO"), QStringLiteral("DVO_PRODUTOS"),
                       [this](ds::Dataset& d) { tblProdutosAfterInsert(d); });
    rules::aoGravarNumeroECarimbo(tblProdutos, QStringLiteral("CD_PRODUTO"), QStringLiteral("DVO_PRODUTOS"),
                                  &CodigoGerado);

    // The details of the current product: each new row belongs to it, and a product still being
    // inserted is posted (and numbered) before its first detail row.
    struct Detalhe {
        ds::Query* tabela;
        const char* nome;
        const char* ordem;
        const char* chave; // empty: no counter (one row per product and supplier)
    };
    const Detalhe detalhes[] = {
        {&tblProdutosEstoques, "DVO_PRODUTOS_ESTOQUES", "ID_ESTOQUE", "ID_ITEM"},
        {&tblProdutosFornecedores, "DVO_PRODUTOS_FORNECEDORES", "DT_COMPRA", ""},
        {&tblProdutosFotos, "DVO_PRODUTOS_FOTOS", "", "ID_FOTO"},
        {&tblProdutosLotes, "DVO_PRODUTOS_LOTES", "CD_LOTE", "ID_LOTE"},
        {&tblProdutosComponentes, "DVO_PRODUTOS_COMPONENTES", "NR_ITEM", "ID_ITEM"},
        {&tblProdutosPrecos, "DVO_PRODUTOS_PRECOS", "ID_PRECO", "ID_PRECO"},
        {&tblProdutosFormatos, "DVO_PRODUTOS_FORMATOS", "NR_QUANTIDADE", "ID_FORMATO"},
        {&tblProdutosAplicacoes, "DVO_PRODUTOS_APLICACOES", "TX_DESCRICAO", "ID_APLICACAO"},
        {&tblProdutosEan, "DVO_PRODUTOS_EAN", "CD_EAN", "ID_ITEM"},
    };
    const QStringList produto{QStringLiteral("ID_PRODUTO")};
    for (const Detalhe& d : detalhes) {
        ds::Query& q = *d.tabela;
        const QString tabela = QLatin1String(d.nome);
        q.setSQL(selecionar(tabela, QLatin1String(d.ordem), QStringLiteral("ID_PRODUTO = :ID_PRODUTO")));
        q.setMasterSource(&dtsProdutos);
        const auto herdar = [this, produto](ds::Dataset& ds) { herdarDoMestre(ds, dtsProdutos, produto); };
        if (*d.chave) {
            exigir(q, {d.chave});
            rules::aoInserirId(q, QLatin1String(d.chave), tabela, herdar);
        } else {
            q.afterInsert = herdar;
        }
        rules::antesDeInserirPostarMestre(q, dtsProdutos);
        if (&q != &tblProdutosEstoques) rules::aoGravarCarimbo(q);
    }

    exigir(tblProdutosFornecedores, {"ID_FORNECEDOR"});
    exigir(tblProdutosComponentes, {"ID_COMPONENTE"});

    // A warehouse row never exists without its warehouse: it stays in editing until one is chosen.
    exigir(tblProdutosEstoques, {"ID_ESTOQUE"});
    rules::aoGravarCarimbo(tblProdutosEstoques, [this](ds::Dataset& d) { tblProdutosEstoquesBeforePost(d); });
    tblProdutosEstoques.addLookupField(QStringLiteral("TX_ESTOQUE"), FieldType::String, 60,
                                       QStringLiteral("ID_ESTOQUE"), tblEstoques,
                                       QStringLiteral("ID_ESTOQUE"), QStringLiteral("TX_DESCRICAO"));
    // Declared for the windows that show them; nothing computes them yet.
    for (const char* c : {"NR_ESTOQUE_ATUAL", "NR_ESTOQUE_RESERVADO", "NR_ESTOQUE_COMPRADO"})
        tblProdutosEstoques.addCalculatedField(QLatin1String(c), FieldType::Float);

    tblProdutosComponentes.addLookupField(QStringLiteral("CD_PRODUTO"), FieldType::String, 60,
                                          QStringLiteral("ID_COMPONENTE"), tblListagemProdutos,
                                          QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"));
    tblProdutosComponentes.addLookupField(QStringLiteral("TX_PRODUTO"), FieldType::String, 100,
                                          QStringLiteral("ID_COMPONENTE"), tblListagemProdutos,
                                          QStringLiteral("ID_PRODUTO"), QStringLiteral("TX_DESCRICAO"));

    tblProdutosFormatos.addCalculatedField(QStringLiteral("TX_DESCRICAO"), FieldType::String, 40);
    tblProdutosFormatos.onCalcFields = [this](ds::Dataset& d) { tblProdutosFormatosCalcFields(d); };

    // Serial numbers belong to the current lot of the current product.
    tblProdutosSeries.setSQL(selecionar(QStringLiteral("DVO_PRODUTOS_SERIES"), QStringLiteral("CD_SERIE"),
                                        QStringLiteral("ID_PRODUTO = :ID_PRODUTO\nAND ID_LOTE = :ID_LOTE")));
    tblProdutosSeries.setMasterSource(&dtsProdutosLotes);
    exigir(tblProdutosSeries, {"ID_SERIE", "ID_LOTE"});
    rules::aoInserirId(
        tblProdutosSeries, QStringLiteral("ID_SERIE"), QStringLiteral("DVO_PRODUTOS_SERIES"),
        [this](ds::Dataset& d) {
            herdarDoMestre(d, dtsProdutosLotes, {QStringLiteral("ID_PRODUTO"), QStringLiteral("ID_LOTE")});
        });
    tblProdutosSeries.beforeInsert = [this](ds::Dataset&) {
        rules::postarMestre(dtsProdutos);
        rules::postarMestre(dtsProdutosLotes);
    };
    rules::aoGravarCarimbo(tblProdutosSeries);

    tblListagemProdutos.setSQL(
        QStringLiteral("SELECT\nID_PRODUTO, \nCD_PRODUTO,\nCD_PRODUTO_FABRICANTE,\nTX_DESCRICAO, "
                       "\nTX_UNIDADE_ESTOQUE, \nTX_UNIDADE_EMBALAGEM, \nTX_UNIDADE_COMPRA,\n"
                       "VL_COMPRA,\nTX_NORMA_TECNICA\nFROM DVO_PRODUTOS"));
    tblListagemProdutos.setKeyFields(QStringLiteral("ID_PRODUTO"));
}

void TdtmDrevo::tblProdutosAfterInsert(ds::Dataset& DataSet) {
    static const rules::Handler valores = padroes({{"TP_SITUACAO", "A"},
                                                   {"TP_VENDAS", "S"},
                                                   {"TP_COMPRAS", "S"},
                                                   {"TP_ESTOQUE", "N"},
                                                   {"TP_CALCULO", "N"},
                                                   {"TP_ICMS_VENDA", "N"},
                                                   {"CD_SITUACAO_TRIBUTARIA", "000"}});
    valores(DataSet);
    // The type chosen before the product window opened.
    DataSet.fieldByName(QStringLiteral("ID_TIPO"))
        .setValue(tblTipos.fieldByName(QStringLiteral("ID_TIPO")).value());
}

void TdtmDrevo::tblProdutosEstoquesBeforePost(ds::Dataset& DataSet) {
    if (!DataSet.fieldByName(QStringLiteral("ID_ESTOQUE")).isNull()) return;
    os::warning(QStringLiteral("Informe o estoque."));
    ds::Abort();
}

void TdtmDrevo::tblProdutosFormatosCalcFields(ds::Dataset& DataSet) {
    DataSet.fieldByName(QStringLiteral("TX_DESCRICAO"))
        .setAsString(
            StrZero(QString::number(DataSet.fieldByName(QStringLiteral("NR_QUANTIDADE")).asInteger()), 2) +
            QStringLiteral(" - ") +
            money::FormatFloat(QStringLiteral("##.00"),
                               DataSet.fieldByName(QStringLiteral("NR_LARGURA")).asFloat()) +
            QStringLiteral(" x ") +
            money::FormatFloat(QStringLiteral("##.00"),
                               DataSet.fieldByName(QStringLiteral("NR_COMPRIMENTO")).asFloat()));
}

// ---------------------------------------------------------------------------------------------
// configuration

void TdtmDrevo::criarConfiguracao() {
    tblConfiguracao.setSQL(QStringLiteral("select * from DVO_CONFIGURACAO"));
    tblConfiguracao.setKeyFields(QStringLiteral("ID_CONFIGURACAO"));
    exigir(tblConfiguracao, {"ID_CONFIGURACAO"});
    rules::aoInserirId(tblConfiguracao, QStringLiteral("ID_CONFIGURACAO"), QStringLiteral("DVO_CONFIGURACAO"),
                       padroes({{"TP_APLICACAO", "C"}}));
    rules::aoGravarCarimbo(tblConfiguracao);
}

// ---------------------------------------------------------------------------------------------
// master tables

void TdtmDrevo::criarCadastros() {
    struct Cadastro {
        ds::Query* tabela;
        const char* nome;
        const char* ordem;
        const char* chave;
        rules::Handler padroes;
    };
    const rules::Handler ativo = padroes({{"TP_SITUACAO", "A"}});
    const Cadastro cadastros[] = {
        {&tblClasses, "DVO_CLASSES", "TX_DESCRICAO", "ID_CLASSE", {}},
        {&tblGrupos, "DVO_GRUPOS", "TX_DESCRICAO", "ID_GRUPO", {}},
        {&tblUnidades, "DVO_UNIDADES", "TX_UNIDADE", "ID_UNIDADE", {}},
        {&tblEstoques, "DVO_ESTOQUES", "TX_DESCRICAO", "ID_ESTOQUE", {}},
        {&tblCFOP, "DVO_CFOP", "CD_CFOP", "ID_CFOP", padroes({{"TP_ICMS", "S"}, {"TP_IPI", "S"}})},
        {&tblFabricantes, "DVO_FABRICANTES", "TX_NOME", "ID_FABRICANTE", ativo},
        {&tblTransportadoras, "DVO_TRANSPORTADORAS", "TX_NOME", "ID_TRANSPORTADORA", {}},
        {&tblAplicacoes, "DVO_APLICACOES", "TX_DESCRICAO", "ID_APLICACAO", ativo},
        {&tblTipos, "DVO_TIPOS", "TX_DESCRICAO", "ID_TIPO", ativo},
        {&tblTamanhos, "DVO_TAMANHOS", "", "ID_TAMANHO", {}},
        {&tblAliquotas, "DVO_ALIQUOTAS", "TX_DESCRICAO", "ID_ALIQUOTA", {}},
        {&tblComissoes, "DVO_COMISSOES", "TX_DESCRICAO", "ID_COMISSAO", {}},
        {&tblHistorico, "DVO_HISTORICO", "TX_DESCRICAO", "ID_HISTORICO", ativo},
    };
    for (const Cadastro& c : cadastros) {
        c.tabela->setSQL(selecionar(QLatin1String(c.nome), QLatin1String(c.ordem)));
        c.tabela->setKeyFields(QLatin1String(c.chave));
        exigir(*c.tabela, {c.chave});
        rules::aoInserirId(*c.tabela, QLatin1String(c.chave), QLatin1String(c.nome), c.padroes);
        rules::aoGravarCarimbo(*c.tabela);
    }

    // The groups of the current class (their ids from the groups' own counter), and the contacts
    // of the current carrier: a master still being inserted is posted before its first detail.
    struct Detalhe {
        ds::Query* tabela;
        ds::DataSource* mestre;
        const char* nome;
        const char* ligacao;
        const char* ordem;
        const char* chave;
    };
    const Detalhe detalhes[] = {
        {&tblClassesGrupos, &dtsClasses, "DVO_GRUPOS", "ID_CLASSE", "TX_DESCRICAO", "ID_GRUPO"},
        {&tblTransportadorasContatos, &dtsTransportadoras, "DVO_TRANSPORTADORAS_CONTATOS",
         "ID_TRANSPORTADORA", "TX_NOME", "ID_CONTATO"},
    };
    for (const Detalhe& d : detalhes) {
        const QString ligacao = QLatin1String(d.ligacao);
        d.tabela->setSQL(selecionar(QLatin1String(d.nome), QLatin1String(d.ordem),
                                    ligacao + QStringLiteral(" = :") + ligacao));
        d.tabela->setMasterSource(d.mestre);
        d.tabela->setKeyFields(QLatin1String(d.chave));
        exigir(*d.tabela, {d.chave});
        ds::DataSource* mestre = d.mestre;
        rules::aoInserirId(*d.tabela, QLatin1String(d.chave), QLatin1String(d.nome),
                           [mestre, ligacao](ds::Dataset& ds) { herdarDoMestre(ds, *mestre, {ligacao}); });
        rules::antesDeInserirPostarMestre(*d.tabela, *d.mestre);
        rules::aoGravarCarimbo(*d.tabela);
    }
}

void TdtmDrevo::criarSeries() {
    tblSeries.setSQL(selecionar(QStringLiteral("DVO_SERIES"), QStringLiteral("CD_SERIE, TX_DESCRICAO")));
    tblSeries.setKeyFields(QStringLiteral("ID_SERIE"));
    rules::aoInserirId(tblSeries, QStringLiteral("ID_SERIE"), QStringLiteral("DVO_SERIES"),
                       padroes({{"CD_SERIE", "A-1"}, {"TP_SITUACAO", "A"}}));
    rules::aoGravarCarimbo(tblSeries);
}

void TdtmDrevo::ligarFornecedores() {
    if (m_fornecedoresLigados || !dtmKalvorin) return;
    m_fornecedoresLigados = true;
    ds::Query& fornecedores = dtmKalvorin->tblFornecedores;
    tblProdutosFornecedores.addLookupField(QStringLiteral("TX_TELEFONE"), FieldType::String, 40,
                                           QStringLiteral("ID_FORNECEDOR"), fornecedores,
                                           QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_TELEFONE"));
    tblProdutosFornecedores.addLookupField(QStringLiteral("TX_FORNECEDOR"), FieldType::String, 40,
                                           QStringLiteral("ID_FORNECEDOR"), fornecedores,
                                           QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"));
    tblEstoques.addLookupField(QStringLiteral("TX_CENTROCUSTO"), FieldType::String, 40,
                               QStringLiteral("ID_CENTROCUSTO"), dtmKalvorin->tblCentrosCusto,
                               QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("TX_TITULO"));
}

// ---------------------------------------------------------------------------------------------
// creation: seeds and repairs, before anyone has logged in

void TdtmDrevo::DataModuleCreate() {
    // A failing seed has been reported by the system module's error handling; start-up goes on.
    for (void (TdtmDrevo::*passo)() : {&TdtmDrevo::semearSeries, &TdtmDrevo::semearTipos}) {
        try {
            (this->*passo)();
        } catch (const ds::AbortException&) {
        }
    }
    repararDados();
}

void TdtmDrevo::semearSeries() {
    tblSeries.open();
    if (tblSeries.isEmpty()) {
        tblSeries.append();
        tblSeries.fieldByName(QStringLiteral("CD_SERIE")).setAsString(QStringLiteral("A-1"));
        tblSeries.post();
    }
    tblSeries.close();
}

void TdtmDrevo::semearTipos() {
    // Each type, and the older type letters of the products that become it.
    struct Tipo {
        const char* descricao;
        std::initializer_list<const char*> condicoes;
    };
    static const Tipo tipos[] = {
        {"Revenda", {"TP_PRODUTO = 'R'", "TP_PRODUTO IS NULL OR TP_PRODUTO = ''"}},
        {"Fabricado", {"TP_PRODUTO = 'F'"}},
        {"Matéria-Prima", {"TP_PRODUTO = 'M'"}},
        {"Componente", {"TP_PRODUTO = 'C'"}},
        {"Consumo", {"TP_PRODUTO = 'S'"}},
    };
    tblTipos.open();
    if (!tblTipos.isEmpty()) {
        tblTipos.close();
        return;
    }
    try {
        // All five types and the products' mapping, or none of them.
        fb::TransactionGuard transacao(banco().connection());
        ds::Query& consulta = dtmSistema->qryConsulta;
        for (const Tipo& t : tipos) {
            tblTipos.append();
            tblTipos.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(QString::fromUtf8(t.descricao));
            tblTipos.post();
            for (const char* condicao : t.condicoes) {
                consulta.setSQL(QStringLiteral("UPDATE DVO_PRODUTOS SET ID_TIPO = :ID_TIPO WHERE ") +
                                QLatin1String(condicao));
                consulta.setParam(QStringLiteral("ID_TIPO"),
                                  tblTipos.fieldByName(QStringLiteral("ID_TIPO")).value());
                consulta.execSQL();
            }
        }
        transacao.commit();
    } catch (...) {
        // What the rolled-back transaction wrote must not stay in memory either.
        tblTipos.close();
        throw;
    }
    tblTipos.close();
}

void TdtmDrevo::repararDados() {
    // A counter kept under an older name takes the name the handlers use; when both names exist,
    // one row stays, under the new name, with the larger of the two values.
    const auto renomearContador = [](const char* novo, const char* antigo) {
        const QString n = QLatin1String(novo), a = QLatin1String(antigo);
        return QStringLiteral(
                   "UPDATE SIS_CODIGOS SET ID_CODIGO = (SELECT MAX(C.ID_CODIGO) FROM SIS_CODIGOS C "
                   "WHERE C.TX_TABELA IN ('%1', '%2')), DT_ATUALIZACAO = CURRENT_TIMESTAMP "
                   "WHERE TX_TABELA = '%1' AND EXISTS (SELECT 1 FROM SIS_CODIGOS C WHERE C.TX_TABELA = "
                   "'%2');\n"
                   "DELETE FROM SIS_CODIGOS WHERE TX_TABELA = '%2' "
                   "AND EXISTS (SELECT 1 FROM SIS_CODIGOS C WHERE C.TX_TABELA = '%1');\n"
                   "UPDATE SIS_CODIGOS SET TX_TABELA = '%1' WHERE TX_TABELA = '%2';\n")
            .arg(n, a);
    };
    // Each statement is committed on its own; one that fails (a table an older database lacks)
    // is written to the error log by the script runner's handler and the next one runs.
    dtmSistema->IB_Script.run(
        QStringLiteral("UPDATE DVO_CONFIGURACAO SET TP_APLICACAO = 'C' WHERE TP_APLICACAO IS NULL;\n") +
        renomearContador("DVO_ORCAMENTOS", "DVO_ORCAMENTO") +
        renomearContador("DVO_ESTOQUES", "DVO_ESTOQUE") +
        QStringLiteral("UPDATE DVO_VENDAS SET ID_SERIE = 1 WHERE ID_SERIE IS NULL;\n"
                       "UPDATE DVO_PONTOSVENDA SET TP_VENDA_INICIO = 'B' "
                       "WHERE TP_VENDA_INICIO IS NULL;\n"));
}
