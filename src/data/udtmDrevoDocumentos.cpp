// The purchasing documents of the module: requisitions, price inquiries, quotations, purchase
// orders with their forecast payments, purchase invoices with their instalments, and returns to
// suppliers. Also the building blocks every document and movement dataset is made with.

#include "data/udtmDrevo.h"

#include "data/DatasetRules.h"
#include "data/PagamentosBaixados.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"

#include <QVariant>
#include <utility>

using ds::FieldType;

namespace {

// Writes a column as text, looked up by name on each call; the handlers below use it for the fixed
// codes and descriptions they set.
void texto(ds::Dataset& d, const char* coluna, const QString& valor) {
    d.fieldByName(QLatin1String(coluna)).setAsString(valor);
}

// Returns the column's current value as a QVariant, with null kept as null, so it can go straight
// into atribuir or into ValorDoCadastro as an id.
QVariant valor(const ds::Dataset& d, const char* coluna) {
    return d.fieldByName(QLatin1String(coluna)).value();
}

// An instalment or forecast row saved as settled is neither changed nor deleted.
void RecusarParcelaBaixada(ds::Dataset& parcela) {
    // A row still being inserted is not in the database yet, so there is nothing settled to
    // protect. In any other state (an edit, or a delete coming through beforeDelete), the row's
    // ID_PAGAMENTO goes to pagamentos::RecusarBaixado.
    if (parcela.state() == ds::DataSetState::Insert) return;
    pagamentos::RecusarBaixado(valor(parcela, "ID_PAGAMENTO"));
}

// Sets a column from a QVariant. A null read from another dataset therefore clears the column
// instead of leaving its old value.
void atribuir(ds::Dataset& d, const char* coluna, const QVariant& v) {
    d.fieldByName(QLatin1String(coluna)).setValue(v);
}

// Adds a string lookup field named `campo`, `tamanho` characters wide. It shows `resultado` from
// the row of `fonte` whose `chaveFonte` equals this dataset's `chave`.
void consulta(ds::Query& q, const char* campo, int tamanho, const char* chave, ds::Dataset& fonte,
              const char* chaveFonte, const char* resultado) {
    q.addLookupField(QLatin1String(campo), FieldType::String, tamanho, QLatin1String(chave), fonte,
                     QLatin1String(chaveFonte), QLatin1String(resultado));
}

// The product's code and description, the way every item list shows them.
void produto(ds::Query& q, ds::Dataset& produtos, int tamanhoDescricao) {
    // Two lookups keyed on ID_PRODUTO: the code is always 60 wide, and the description width is
    // chosen per list (60 for requisitions, 100 for the rest).
    consulta(q, "CD_PRODUTO", 60, "ID_PRODUTO", produtos, "ID_PRODUTO", "CD_PRODUTO");
    consulta(q, "TX_PRODUTO", tamanhoDescricao, "ID_PRODUTO", produtos, "ID_PRODUTO", "TX_DESCRICAO");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// building blocks

void TdtmDrevo::TextoSituacao(ds::Dataset& d, Situacoes situacoes) {
    // Every pair is compared and the last match wins. No match leaves the text empty; for example,
    // 'Z' on an order shows "". In the lists below each code appears once.
    const QString codigo = d.fieldByName(QStringLiteral("TP_SITUACAO")).asString();
    QString texto;
    for (const auto& [letra, descricao] : situacoes)
        if (codigo == QLatin1String(letra)) texto = QString::fromUtf8(descricao);
    d.fieldByName(QStringLiteral("TX_SITUACAO")).setAsString(texto);
}

// Every document and movement dataset is built with this database in its member initializer, and
// the direct statements run on it too. dtmSistema must therefore exist before a TdtmDrevo is
// constructed.
ds::Database& TdtmDrevo::bancoDoModulo() {
    return dtmSistema->IBODatabase;
}

QDateTime TdtmDrevo::Hoje() {
    // Midnight of the current day, so the date columns set by the defaults hold no time of day.
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// Opens tblConfiguracao on first use. After that it reads whichever configuration row is current.
QVariant TdtmDrevo::ValorConfiguracao(const QString& campo) {
    // Defaults serve windows that may not have opened the configuration.
    if (!tblConfiguracao.active()) tblConfiguracao.open();
    return tblConfiguracao.fieldByName(campo).value();
}

std::optional<QVariant> TdtmDrevo::ValorDoCadastro(const char* tabela, const char* chave, const char* coluna,
                                                   const QVariant& id) {
    // A null id skips the query. Callers then leave their column as it was, as with an order that
    // has no supplier yet.
    if (id.isNull()) return std::nullopt;
    ds::Database& db = bancoDoModulo();
    return db.run([&]() -> std::optional<QVariant> {
        fb::Statement s(db.connection());
        // The column, table and key names are spliced into the statement text and only the id is
        // bound as a parameter. Every caller in this file passes fixed literal names.
        s.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID")
                      .arg(QLatin1String(coluna), QLatin1String(tabela), QLatin1String(chave)));
        s.setParam(QStringLiteral("ID"), id);
        s.execute();
        std::optional<QVariant> achado;
        // Only the first row is read. A row that exists but has a null column gives an optional
        // holding a null QVariant, which is not the same as std::nullopt. The apportionment test
        // below relies on this difference.
        if (s.fetch()) achado = s.value(0);
        // The cursor is closed before the result leaves the run callback; the statement itself
        // ends with the scope.
        s.closeCursor();
        return achado;
    });
}

QString TdtmDrevo::sqlTabela(const QString& tabela, const QString& ordem, const QString& condicao) {
    // The text comes entirely from rules::selecionar.
    return rules::selecionar(tabela, ordem, condicao);
}

QString TdtmDrevo::sqlItens(const QString& itens, const QString& ligacao, const QString& colunasProduto,
                            const QString& ordem) {
    // With itens "DVO_COTACOES_PRODUTOS" and ligacao "ID_COTACAO", the statement selects the
    // product columns plus DVO_COTACOES_PRODUTOS.* from both tables, WHERE
    // DVO_COTACOES_PRODUTOS.ID_COTACAO = :ID_COTACAO and the product ids match. Because this is an
    // inner join, an item whose product row is gone is not listed.
    QString sql = QStringLiteral("SELECT\n%1,\n%2.*\nFROM %2, DVO_PRODUTOS\nWHERE %2.%3 = :%3\n"
                                 "AND %2.ID_PRODUTO = DVO_PRODUTOS.ID_PRODUTO")
                      .arg(colunasProduto, itens, ligacao);
    // An empty ordem leaves the statement without ORDER BY; the default orders by the product's
    // description.
    if (!ordem.isEmpty()) sql += QStringLiteral("\nORDER BY ") + ordem;
    return sql;
}

// Builds one dataset in this order: statement and update table, master, key, then the insert,
// master-posting and save rules chosen by the Tabela's fields.
void TdtmDrevo::montar(const Tabela& t) {
    ds::Query& q = t.dataset;
    q.setName(QLatin1String(t.nome));
    q.setSQL(t.sql);
    // A statement that joins the product begins with the product's columns: the rows are written
    // to the item table all the same.
    if (*t.tabela) q.setUpdateTable(QLatin1String(t.tabela));
    if (t.mestre) q.setMasterSource(t.mestre);
    // Without a key column the dataset only reads: no id, inheritance, master posting or numbering
    // is set up. In this file only tblComprasOrdens takes this path.
    if (!*t.chave) {
        q.setReadOnly(true); // the lists that only show what other documents hold
        return;
    }
    const QString chave = QLatin1String(t.chave);
    // The key is declared as a required integer field, so a row cannot be posted before
    // aoInserirId has filled it.
    q.setKeyFields(chave);
    q.addField(chave, FieldType::Integer).required = true;

    // A new row belongs to its master's current row, then takes its own defaults.
    ds::DataSource* mestre = t.mestre;
    const QStringList heranca = t.heranca;
    const ds::Dataset::Handler padroes = t.padroes;
    // After the id is drawn from `contador`, the link columns are copied from the master first and
    // the defaults run second. A padroes handler can therefore read the inherited link.
    rules::aoInserirId(q, chave, QLatin1String(t.contador), [mestre, heranca, padroes](ds::Dataset& d) {
        if (mestre && !heranca.isEmpty()) herdarDoMestre(d, *mestre, heranca);
        if (padroes) padroes(d);
    });
    // With a master, the master's pending row is posted before a detail row is inserted. Every
    // Tabela here keeps postarMestre true.
    if (mestre && t.postarMestre) rules::antesDeInserirPostarMestre(q, *mestre);
    // A series numbers `codigo` at the first post and records the number in CodigoGerado.
    // antesDeGravar runs before both the number and the stamp. Tables without a series get only
    // the stamp, and a table with neither would take antesDeGravar alone.
    if (*t.serie)
        rules::aoGravarNumeroECarimbo(q, QLatin1String(t.codigo), QLatin1String(t.serie), &CodigoGerado,
                                      t.antesDeGravar);
    else if (t.carimbo)
        rules::aoGravarCarimbo(q, t.antesDeGravar);
    else
        q.beforePost = t.antesDeGravar;
}

// ---------------------------------------------------------------------------------------------
// the documents

void TdtmDrevo::criarDocumentos() {
    // New documents wait ('A') from the day they are made.
    const auto aguardando = [](const char* data) -> ds::Dataset::Handler {
        // Captures the column name pointer, which points to a string literal and so outlives the
        // handler. The handler writes 'A' and today's date.
        return [data](ds::Dataset& d) {
            texto(d, "TP_SITUACAO", QStringLiteral("A"));
            d.fieldByName(QLatin1String(data)).setAsDateTime(Hoje());
        };
    };
    // The product columns that sqlItens puts at the head of most item statements.
    const QString produtoCodigoDescricao =
        QStringLiteral("DVO_PRODUTOS.CD_PRODUTO,\nDVO_PRODUTOS.TX_DESCRICAO");
    // One document's rows of KLV_PAGAMENTOS, with ID_LANCAMENTO bound to the document's key and
    // fixed TP_LANCAMENTO and TP_PAGAMENTO ('SOC'/'P' for orders, 'SCP'/'R' for invoices). The
    // after-insert handlers write these same three values, so a new row still matches its own
    // query.
    const auto pagamentos = [](const char* documento, const char* lancamento, const char* tipo) {
        return QStringLiteral("SELECT * FROM KLV_PAGAMENTOS\nWHERE ID_LANCAMENTO = :%1\nAND TP_LANCAMENTO = "
                              "'%2'\nAND TP_PAGAMENTO = '%3'")
            .arg(QLatin1String(documento), QLatin1String(lancamento), QLatin1String(tipo));
    };

    // The payment tables have a master but no heranca, because their link column (ID_LANCAMENTO)
    // is named differently from the master's key; their after-insert handlers set it instead.
    // Invoice items use a plain SELECT, with products shown only through lookups.
    const Tabela tabelas[] = {
        {.dataset = tblRequisicoes,
         .nome = "tblRequisicoes",
         .sql = sqlTabela(QStringLiteral("DVO_REQUISICOES"), QStringLiteral("CD_REQUISICAO")),
         .chave = "ID_REQUISICAO",
         .contador = "DVO_REQUISICOES",
         .serie = "DVO_REQUISICOES",
         .codigo = "CD_REQUISICAO",
         .padroes = aguardando("DT_REQUISICAO")},
        {.dataset = tblRequisicoesProdutos,
         .nome = "tblRequisicoesProdutos",
         .sql = sqlItens(QStringLiteral("DVO_REQUISICOES_PRODUTOS"), QStringLiteral("ID_REQUISICAO"),
                         produtoCodigoDescricao),
         .chave = "ID_ITEM",
         .contador = "DVO_REQUISICOES_PRODUTOS",
         .mestre = &dtsRequisicoes,
         .heranca = {QStringLiteral("ID_REQUISICAO")},
         .tabela = "DVO_REQUISICOES_PRODUTOS"},

        {.dataset = tblConsultas,
         .nome = "tblConsultas",
         .sql = sqlTabela(QStringLiteral("QDR_CONSULTAS"), QStringLiteral("CD_CONSULTA")),
         .chave = "ID_CONSULTA",
         .contador = "QDR_CONSULTAS",
         .serie = "QDR_CONSULTAS",
         .codigo = "CD_CONSULTA",
         .padroes = aguardando("DT_CONSULTA")},
        {.dataset = tblConsultasProdutos,
         .nome = "tblConsultasProdutos",
         .sql = sqlItens(QStringLiteral("QDR_CONSULTAS_PRODUTOS"), QStringLiteral("ID_CONSULTA"),
                         QStringLiteral("DVO_PRODUTOS.CD_PRODUTO,\nDVO_PRODUTOS.TX_DESCRICAO AS TX_PRODUTO")),
         .chave = "ID_ITEM",
         .contador = "QDR_CONSULTAS_PRODUTOS",
         .mestre = &dtsConsultas,
         .heranca = {QStringLiteral("ID_CONSULTA")},
         .tabela = "QDR_CONSULTAS_PRODUTOS"},

        {.dataset = tblCotacoes,
         .nome = "tblCotacoes",
         .sql = sqlTabela(QStringLiteral("DVO_COTACOES"), QStringLiteral("CD_COTACAO")),
         .chave = "ID_COTACAO",
         .contador = "DVO_COTACOES",
         .serie = "DVO_COTACOES",
         .codigo = "CD_COTACAO",
         .padroes = aguardando("DT_COTACAO")},
        {.dataset = tblCotacoesProdutos,
         .nome = "tblCotacoesProdutos",
         .sql = sqlItens(QStringLiteral("DVO_COTACOES_PRODUTOS"), QStringLiteral("ID_COTACAO"),
                         produtoCodigoDescricao),
         .chave = "ID_ITEM",
         .contador = "DVO_COTACOES_PRODUTOS",
         .mestre = &dtsCotacoes,
         .heranca = {QStringLiteral("ID_COTACAO")},
         .tabela = "DVO_COTACOES_PRODUTOS"},

        {.dataset = tblOrdensCompra,
         .nome = "tblOrdensCompra",
         .sql = sqlTabela(QStringLiteral("DVO_ORDENSCOMPRA"), QStringLiteral("CD_ORDEMCOMPRA")),
         .chave = "ID_ORDEMCOMPRA",
         .contador = "DVO_ORDENSCOMPRA",
         .serie = "DVO_ORDENSCOMPRA",
         .codigo = "CD_ORDEMCOMPRA",
         .padroes = [this](ds::Dataset& d) { tblOrdensCompraAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblOrdensCompraBeforePost(d); }},
        {.dataset = tblOrdensCompraProdutos,
         .nome = "tblOrdensCompraProdutos",
         .sql = sqlItens(QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS"), QStringLiteral("ID_ORDEMCOMPRA"),
                         produtoCodigoDescricao),
         .chave = "ID_ITEM",
         .contador = "DVO_ORDENSCOMPRA_PRODUTOS",
         .mestre = &dtsOrdensCompra,
         .heranca = {QStringLiteral("ID_ORDEMCOMPRA")},
         .tabela = "DVO_ORDENSCOMPRA_PRODUTOS"},
        // An order still being inserted is posted before its first payment row too, so that no
        // forecast payable is left behind by an order that is then cancelled.
        {.dataset = tblOrdensCompraPagamentos,
         .nome = "tblOrdensCompraPagamentos",
         .sql = pagamentos("ID_ORDEMCOMPRA", "SOC", "P"),
         .chave = "ID_PAGAMENTO",
         .contador = "KLV_PAGAMENTOS",
         .mestre = &dtsOrdensCompra,
         .padroes = [this](ds::Dataset& d) { tblOrdensCompraPagamentosAfterInsert(d); },
         .antesDeGravar = [](ds::Dataset& d) { RecusarParcelaBaixada(d); }},

        // Invoices carry the supplier's document number, typed or imported: no series.
        {.dataset = tblCompras,
         .nome = "tblCompras",
         .sql = sqlTabela(QStringLiteral("DVO_COMPRAS"), QStringLiteral("DT_COMPRA")),
         .chave = "ID_COMPRA",
         .contador = "DVO_COMPRAS",
         .padroes = [this](ds::Dataset& d) { tblComprasAfterInsert(d); }},
        {.dataset = tblComprasProdutos,
         .nome = "tblComprasProdutos",
         .sql =
             sqlTabela(QStringLiteral("DVO_COMPRAS_PRODUTOS"), {}, QStringLiteral("ID_COMPRA = :ID_COMPRA")),
         .chave = "ID_ITEM",
         .contador = "DVO_COMPRAS_PRODUTOS",
         .mestre = &dtsCompras,
         .heranca = {QStringLiteral("ID_COMPRA")}},
        {.dataset = tblComprasPagamentos,
         .nome = "tblComprasPagamentos",
         .sql = pagamentos("ID_COMPRA", "SCP", "R"),
         .chave = "ID_PAGAMENTO",
         .contador = "KLV_PAGAMENTOS",
         .mestre = &dtsCompras,
         .padroes = [this](ds::Dataset& d) { tblComprasPagamentosAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblComprasPagamentosBeforePost(d); }},
        {.dataset = tblComprasOrdens,
         .nome = "tblComprasOrdens",
         .sql = QStringLiteral(
             "SELECT DISTINCT\nDVO_ORDENSCOMPRA.CD_ORDEMCOMPRA,\nDVO_ORDENSCOMPRA.DT_ORDEMCOMPRA,"
             "\nDVO_ORDENSCOMPRA.TP_SITUACAO\nFROM DVO_COMPRAS_PRODUTOS, DVO_ORDENSCOMPRA\n"
             "WHERE DVO_COMPRAS_PRODUTOS.ID_COMPRA = :ID_COMPRA\n"
             "AND DVO_COMPRAS_PRODUTOS.ID_ORDEMCOMPRA = DVO_ORDENSCOMPRA.ID_ORDEMCOMPRA\n"
             "ORDER BY DVO_ORDENSCOMPRA.CD_ORDEMCOMPRA"),
         .mestre = &dtsCompras},

        {.dataset = tblRetorno,
         .nome = "tblRetorno",
         .sql = sqlTabela(QStringLiteral("DVO_RETORNO"), QStringLiteral("CD_RETORNO")),
         .chave = "ID_RETORNO",
         .contador = "DVO_RETORNO",
         .serie = "DVO_RETORNO",
         .codigo = "CD_RETORNO",
         .padroes = [this](ds::Dataset& d) { tblRetornoAfterInsert(d); }},
        {.dataset = tblRetornoProdutos,
         .nome = "tblRetornoProdutos",
         .sql = sqlItens(QStringLiteral("DVO_RETORNO_PRODUTOS"), QStringLiteral("ID_RETORNO"),
                         produtoCodigoDescricao),
         .chave = "ID_ITEM",
         .contador = "DVO_RETORNO_PRODUTOS",
         .mestre = &dtsRetorno,
         .heranca = {QStringLiteral("ID_RETORNO")},
         .tabela = "DVO_RETORNO_PRODUTOS"},
    };
    // Must run before the item wrapping below, because montar assigns beforePost and would replace
    // anything installed earlier.
    for (const Tabela& t : tabelas)
        montar(t);
    // Whatever path deletes instalments (a window, a tool, a rebuilt forecast, a cancel), a
    // settled one stays.
    for (ds::Query* q : {&tblOrdensCompraPagamentos, &tblComprasPagamentos})
        q->beforeDelete = [](ds::Dataset& d) { RecusarParcelaBaixada(d); };
    // Places the negative-value check in front of whatever montar installed on each item list. A
    // rejected item then throws before the stamp runs.
    for (ds::Query* q : {&tblRequisicoesProdutos, &tblConsultasProdutos, &tblCotacoesProdutos,
                         &tblOrdensCompraProdutos, &tblComprasProdutos, &tblRetornoProdutos}) {
        // The previous handler is captured by value; this loop is not repeated for the same list.
        const ds::Dataset::Handler anterior = q->beforePost;
        q->beforePost = [anterior](ds::Dataset& d) {
            ItemDocumentoBeforePost(d);
            if (anterior) anterior(d);
        };
    }

    // The products and applications the items show.
    produto(tblRequisicoesProdutos, tblProdutos, 60);
    // The manufacturer's code of a requisition item, 40 wide.
    consulta(tblRequisicoesProdutos, "CD_PRODUTO_FABRICANTE", 40, "ID_PRODUTO", tblProdutos, "ID_PRODUTO",
             "CD_PRODUTO_FABRICANTE");
    // Inquiry and quotation items show a 100-wide description.
    produto(tblConsultasProdutos, tblProdutos, 100);
    produto(tblCotacoesProdutos, tblProdutos, 100);
    // Order items name products of any type or situation.
    produto(tblOrdensCompraProdutos, tblListagemProdutos, 100);
    // Order items also show the manufacturer's code and the technical standard from
    // tblListagemProdutos, not tblProdutos.
    consulta(tblOrdensCompraProdutos, "CD_PRODUTO_FABRICANTE", 40, "ID_PRODUTO", tblListagemProdutos,
             "ID_PRODUTO", "CD_PRODUTO_FABRICANTE");
    consulta(tblOrdensCompraProdutos, "TX_NORMA_TECNICA", 20, "ID_PRODUTO", tblListagemProdutos, "ID_PRODUTO",
             "TX_NORMA_TECNICA");
    // Invoice items show the product's fiscal classification as CD_CLASSIFICACAO_PRODUTO and its
    // tax situation as CD_SITUACAO, under names that differ from the product's columns.
    produto(tblComprasProdutos, tblProdutos, 100);
    consulta(tblComprasProdutos, "CD_PRODUTO_FABRICANTE", 60, "ID_PRODUTO", tblProdutos, "ID_PRODUTO",
             "CD_PRODUTO_FABRICANTE");
    consulta(tblComprasProdutos, "CD_CLASSIFICACAO_PRODUTO", 40, "ID_PRODUTO", tblProdutos, "ID_PRODUTO",
             "CD_CLASSIFICACAO_FISCAL");
    consulta(tblComprasProdutos, "CD_SITUACAO", 10, "ID_PRODUTO", tblProdutos, "ID_PRODUTO",
             "CD_SITUACAO_TRIBUTARIA");
    produto(tblRetornoProdutos, tblProdutos, 100);
    // The application text is keyed on the item's ID_APLICACAO.
    for (ds::Query* q : {&tblRequisicoesProdutos, &tblOrdensCompraProdutos, &tblComprasProdutos})
        consulta(*q, "TX_APLICACAO", 40, "ID_APLICACAO", tblAplicacoes, "ID_APLICACAO", "TX_DESCRICAO");

    // The documents an order came from, the order an invoice delivers, the carriers.
    consulta(tblOrdensCompra, "CD_COTACAO", 10, "ID_COTACAO", tblCotacoes, "ID_COTACAO", "CD_COTACAO");
    // An order shows the code of the requisition it came from, next to the quotation code above.
    consulta(tblOrdensCompra, "CD_REQUISICAO", 10, "ID_REQUISICAO", tblRequisicoes, "ID_REQUISICAO",
             "CD_REQUISICAO");
    // An invoice shows the order's CD_ORDEMCOMPRA under TX_ORDEMCOMPRA.
    consulta(tblCompras, "TX_ORDEMCOMPRA", 10, "ID_ORDEMCOMPRA", tblOrdensCompra, "ID_ORDEMCOMPRA",
             "CD_ORDEMCOMPRA");
    // Quotations, orders and invoices show the carrier's name.
    for (ds::Query* q : {&tblCotacoes, &tblOrdensCompra, &tblCompras})
        consulta(*q, "TX_TRANSPORTADORA", 40, "ID_TRANSPORTADORA", tblTransportadoras, "ID_TRANSPORTADORA",
                 "TX_NOME");
    // A return shows the description of its warehouse.
    consulta(tblRetorno, "TX_ESTOQUE", 40, "ID_ESTOQUE", tblEstoques, "ID_ESTOQUE", "TX_DESCRICAO");

    // Suppliers, payment forms and terms, cost centres and document types of the finance module.
    if (dtmKalvorin) {
        // These lookups are added only when the finance module already exists at this point.
        // Otherwise this function leaves these documents without them.
        TdtmKalvorin& k = *dtmKalvorin;
        consulta(tblRequisicoes, "TX_CENTROCUSTO", 40, "ID_CENTROCUSTO", k.tblCentrosCusto, "ID_CENTROCUSTO",
                 "TX_TITULO");
        for (ds::Query* q : {&tblCotacoes, &tblOrdensCompra, &tblCompras}) {
            consulta(*q, "TX_FORNECEDOR", 40, "ID_FORNECEDOR", k.tblFornecedores, "ID_FORNECEDOR", "TX_NOME");
            consulta(*q, "TX_FORMAPAGAMENTO", 40, "ID_FORMAPAGAMENTO", k.tblFormasPagamento,
                     "ID_FORMAPAGAMENTO", "TX_DESCRICAO");
            consulta(*q, "TX_PRAZOPAGAMENTO", 40, "ID_PRAZOPAGAMENTO", k.tblPrazosPagamento,
                     "ID_PRAZOPAGAMENTO", "TX_DESCRICAO");
            consulta(*q, "TX_CENTROCUSTO", 40, "ID_CENTROCUSTO", k.tblCentrosCusto, "ID_CENTROCUSTO",
                     "TX_TITULO");
        }
        consulta(tblRetorno, "TX_FORNECEDOR", 40, "ID_FORNECEDOR", k.tblFornecedores, "ID_FORNECEDOR",
                 "TX_NOME");
        consulta(tblRetorno, "TX_TIPODOCUMENTO", 40, "ID_TIPODOCUMENTO", k.tblTiposDocumentos,
                 "ID_TIPODOCUMENTO", "TX_DESCRICAO");
    }

    // State texts.
    for (ds::Query* q : {&tblConsultas, &tblCotacoes, &tblOrdensCompra, &tblComprasOrdens})
        q->addCalculatedField(QStringLiteral("TX_SITUACAO"), FieldType::String, 40);
    // tblComprasOrdens uses the order texts because its rows are the orders' own TP_SITUACAO.
    tblConsultas.onCalcFields = [this](ds::Dataset& d) { tblConsultasCalcFields(d); };
    tblCotacoes.onCalcFields = [this](ds::Dataset& d) { tblCotacoesCalcFields(d); };
    tblOrdensCompra.onCalcFields = [this](ds::Dataset& d) { tblOrdensCompraCalcFields(d); };
    tblComprasOrdens.onCalcFields = [this](ds::Dataset& d) { tblOrdensCompraCalcFields(d); };
}

// ---------------------------------------------------------------------------------------------
// items

void TdtmDrevo::ItemDocumentoBeforePost(ds::Dataset& DataSet) {
    // Each column is checked in turn, and the first negative one aborts the post with its message.
    static const std::pair<const char*, const char*> regras[] = {
        {"NR_QUANTIDADE", "A quantidade do produto não pode ser negativa."},
        {"VL_UNITARIO", "O valor unitário não pode ser negativo."},
    };
    for (const auto& [coluna, mensagem] : regras) {
        // findField lets an item list without one of these columns skip that check. A null value
        // passes, zero passes, and -0.01 throws.
        const ds::Field* f = DataSet.findField(QLatin1String(coluna));
        if (f && !f->isNull() && f->asFloat() < 0) throw ds::DatasetError(QString::fromUtf8(mensagem));
    }
}

// ---------------------------------------------------------------------------------------------
// header defaults

void TdtmDrevo::tblOrdensCompraAfterInsert(ds::Dataset& DataSet) {
    // The purchase warehouse from the configuration; with no configuration row this is null.
    atribuir(DataSet, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_COMPRA")));
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).setAsDateTime(Hoje());
}

// An invoice starts waiting, dated and launched today, with PR_DESCONTO at 0 rather than null.
void TdtmDrevo::tblComprasAfterInsert(ds::Dataset& DataSet) {
    atribuir(DataSet, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_COMPRA")));
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("DT_LANCAMENTO")).setAsDateTime(Hoje());
    DataSet.fieldByName(QStringLiteral("DT_COMPRA")).setAsDateTime(Hoje());
    DataSet.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(0);
}

void TdtmDrevo::tblRetornoAfterInsert(ds::Dataset& DataSet) {
    // Date and state are set as on the other headers; unlike orders and invoices, the warehouse
    // here is the configured sales warehouse.
    DataSet.fieldByName(QStringLiteral("DT_RETORNO")).setAsDateTime(Hoje());
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    // Goods go back from the warehouse sales take them from.
    atribuir(DataSet, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_VENDA")));
}

// ---------------------------------------------------------------------------------------------
// state texts

void TdtmDrevo::tblConsultasCalcFields(ds::Dataset& DataSet) {
    // Inquiries use the masculine forms; 'R' marks a rejected one.
    TextoSituacao(DataSet, {{"A", "Aguardando"}, {"X", "Cancelado"}, {"P", "Aprovado"}, {"R", "Reprovado"}});
}

// 'V' and 'P' both read "Aprovada".
void TdtmDrevo::tblCotacoesCalcFields(ds::Dataset& DataSet) {
    // The price map approves a quotation with 'P'.
    TextoSituacao(DataSet, {{"A", "Aguardando"}, {"X", "Cancelada"}, {"P", "Aprovada"}, {"V", "Aprovada"}});
}

void TdtmDrevo::tblOrdensCompraCalcFields(ds::Dataset& DataSet) {
    // 'T' and 'P' are the delivery states set by tblOrdensCompraBeforePost.
    TextoSituacao(
        DataSet,
        {{"A", "Aguardando"}, {"X", "Cancelada"}, {"T", "Entregue Total"}, {"P", "Entregue Parcial"}});
}

void TdtmDrevo::tblOrdensCompraBeforePost(ds::Dataset& DataSet) {
    // Whatever window or tool saves the order, an item added to a delivered order or taken from a
    // partly delivered one moves its state: 'A' nothing received, 'P' part, 'T' all.
    if (DataSet.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X")) return;
    const QVariant id = valor(DataSet, "ID_ORDEMCOMPRA");
    // Without an id there are no saved items to count.
    if (id.isNull()) return;
    ds::Database& db = bancoDoModulo();
    // Counts the items stored in the database, so item edits not yet posted in
    // tblOrdensCompraProdutos do not count. An item is delivered when its ID_COMPRA is set and not
    // zero.
    const auto [itens, entregues] = db.run([&] {
        fb::Statement s(db.connection());
        s.prepare(
            QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN COALESCE(ID_COMPRA, 0) <> 0 THEN 1 ELSE 0 END) "
                           "FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :ID"));
        s.setParam(QStringLiteral("ID"), id);
        s.execute();
        std::pair<int, int> contagem{0, 0};
        // Over zero items SUM gives null, and toInt turns that into 0, so an empty order counts as
        // {0, 0}.
        if (s.fetch()) contagem = {s.value(0).toInt(), s.value(1).toInt()};
        s.closeCursor();
        return contagem;
    });
    // For example, 4 items with 0 delivered give 'A', 1 delivered gives 'P', and 4 delivered give
    // 'T'. An order with no items stays 'A'.
    texto(DataSet, "TP_SITUACAO",
          entregues <= 0      ? QStringLiteral("A")
          : entregues < itens ? QStringLiteral("P")
                              : QStringLiteral("T"));
}

// ---------------------------------------------------------------------------------------------
// payments

void TdtmDrevo::tblOrdensCompraPagamentosAfterInsert(ds::Dataset& DataSet) {
    // Reads the current row of tblOrdensCompra. Its pending insert was posted before this row
    // (postarMestre), so its id and code exist.
    const ds::Dataset& ordem = tblOrdensCompra;
    DataSet.fieldByName(QStringLiteral("DT_LANCAMENTO")).setAsDateTime(Hoje());
    // The issue date is the order's date. ID_LANCAMENTO links the row back to the order under the
    // same key the payments query filters by.
    atribuir(DataSet, "DT_EMISSAO", valor(ordem, "DT_ORDEMCOMPRA"));
    atribuir(DataSet, "ID_LANCAMENTO", valor(ordem, "ID_ORDEMCOMPRA"));
    texto(DataSet, "TP_LANCAMENTO", QStringLiteral("SOC"));
    texto(DataSet, "TP_PAGAMENTO", QStringLiteral("P"));
    // The credit account is the supplier's ID_PLANOCONTA, read from KLV_FORNECEDORES. With no
    // supplier or an unregistered one the column is left as it is; a registered supplier with no
    // account sets null.
    if (const auto conta = ValorDoCadastro("KLV_FORNECEDORES", "ID_FORNECEDOR", "ID_PLANOCONTA",
                                           valor(ordem, "ID_FORNECEDOR")))
        atribuir(DataSet, "ID_CONTA_CREDITO", *conta);
    // The expense account, cost centre and document type are copied from the order, nulls
    // included.
    for (const char* c : {"ID_CONTA_DESPESA", "ID_CENTROCUSTO", "ID_TIPODOCUMENTO"})
        atribuir(DataSet, c, valor(ordem, c));
    // The order's payment form becomes the payment's credit form.
    atribuir(DataSet, "ID_FORMA_CREDITO", valor(ordem, "ID_FORMAPAGAMENTO"));
    // For example, order code 000123 gives "O.C. nº 000123".
    texto(DataSet, "TX_DESCRICAO",
          QStringLiteral("O.C. nº ") + ordem.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString());
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
}

void TdtmDrevo::tblComprasPagamentosAfterInsert(ds::Dataset& DataSet) {
    // Links the instalment to the current invoice with the same type pair the invoice payments
    // query filters by.
    atribuir(DataSet, "ID_LANCAMENTO", valor(tblCompras, "ID_COMPRA"));
    texto(DataSet, "TP_LANCAMENTO", QStringLiteral("SCP"));
    texto(DataSet, "TP_PAGAMENTO", QStringLiteral("R"));
    // The cost centre set here is replaced on every post by tblComprasPagamentosBeforePost.
    atribuir(DataSet, "ID_CENTROCUSTO", valor(tblCompras, "ID_CENTROCUSTO"));
}

void TdtmDrevo::tblComprasPagamentosBeforePost(ds::Dataset& DataSet) {
    // A settled instalment is refused before any column is touched.
    RecusarParcelaBaixada(DataSet);
    const ds::Dataset& compra = tblCompras;
    // A supplier that is not registered leaves the account the row has.
    if (const auto conta = ValorDoCadastro("KLV_FORNECEDORES", "ID_FORNECEDOR", "ID_PLANOCONTA",
                                           valor(compra, "ID_FORNECEDOR")))
        atribuir(DataSet, "ID_CONTA_CREDITO", *conta);
    // An apportioned instalment's centre and account live in its apportionment rows only, both
    // empty together; any other follows its invoice's.
    const bool rateado =
        ValorDoCadastro("KLV_PAGAMENTOS_CUSTOS", "ID_PAGAMENTO", "ID_CUSTO", valor(DataSet, "ID_PAGAMENTO"))
            .has_value();
    // On every post both columns are cleared together for an apportioned instalment, or both
    // copied from the invoice for any other.
    for (const char* c : {"ID_CONTA_DESPESA", "ID_CENTROCUSTO"})
        atribuir(DataSet, c, rateado ? QVariant() : valor(compra, c));
    // The document type and credit form always follow the invoice, whether apportioned or not.
    atribuir(DataSet, "ID_TIPODOCUMENTO", valor(compra, "ID_TIPODOCUMENTO"));
    atribuir(DataSet, "ID_FORMA_CREDITO", valor(compra, "ID_FORMAPAGAMENTO"));
}
