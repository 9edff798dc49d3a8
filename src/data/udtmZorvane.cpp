#include "data/udtmZorvane.h"

#include "data/DatasetRules.h"
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/money/Currency.h"

#include <QDateTime>

TdtmZorvane* dtmZorvane = nullptr;

namespace {

// A lookup into another module's dataset, which may not exist yet: it stays empty until bound.
ds::Field& consultaExterna(ds::Query& q, const QString& nome, ds::FieldType tipo, int tamanho,
                           const QString& chave, const QString& chaveOrigem, const QString& resultado) {
    ds::Field& f = q.addLookupField(nome, tipo, tamanho, chave, q, chaveOrigem, resultado);
    f.lookup.dataset = nullptr;
    return f;
}

QDateTime hoje() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// "00042"; past 99999 the number simply grows.
QString numeroOrdem(qint64 n) {
    return QString::number(n).rightJustified(5, QLatin1Char('0'));
}

} // namespace

TdtmZorvane::TdtmZorvane() : m_db(dtmSistema->IBODatabase) {
    dtmZorvane = this;
    using rules::aoGravarCarimbo;
    using rules::aoInserirId;
    using rules::cadastro;
    using rules::definir;
    const auto situacaoA = [](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString("A");
    };

    definir(tblConfiguracao, "tblConfiguracao", dtsConfiguracao,
            QStringLiteral("SELECT * FROM ZRV_CONFIGURACAO"));
    aoGravarCarimbo(tblConfiguracao);

    // Composition and process of the purchasing module's current product.
    definir(tblProdutosComposicao, "tblProdutosComposicao", dtsProdutosComposicao,
            QStringLiteral("SELECT * FROM ZRV_PRODUTOS_COMPOSICAO\nWHERE ID_PRODUTO = :ID_PRODUTO"));
    tblProdutosComposicao.addField(QStringLiteral("NR_QUANTIDADE"), ds::FieldType::Float).displayFormat =
        QStringLiteral("0.000");
    tblProdutosComposicao.addField(QStringLiteral("NR_PERDA"), ds::FieldType::Float).displayFormat =
        QStringLiteral("0.000");
    consultaExterna(tblProdutosComposicao, QStringLiteral("CD_PRODUTO"), ds::FieldType::String, 60,
                    QStringLiteral("ID_COMPONENTE"), QStringLiteral("ID_PRODUTO"),
                    QStringLiteral("CD_PRODUTO"));
    consultaExterna(tblProdutosComposicao, QStringLiteral("TX_PRODUTO"), ds::FieldType::String, 60,
                    QStringLiteral("ID_COMPONENTE"), QStringLiteral("ID_PRODUTO"),
                    QStringLiteral("TX_DESCRICAO"));
    consultaExterna(tblProdutosComposicao, QStringLiteral("VL_COMPRA"), ds::FieldType::Float, 0,
                    QStringLiteral("ID_COMPONENTE"), QStringLiteral("ID_PRODUTO"),
                    QStringLiteral("VL_COMPRA"));
    tblProdutosComposicao.beforeInsert = [this](ds::Dataset& d) { tblProdutosComposicaoBeforeInsert(d); };
    tblProdutosComposicao.afterInsert = [this](ds::Dataset& d) { tblProdutosComposicaoAfterInsert(d); };
    aoGravarCarimbo(tblProdutosComposicao);

    cadastro(tblMaquinas, "tblMaquinas", dtsMaquinas, QStringLiteral("ZRV_MAQUINAS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_MAQUINA"), QStringLiteral("ZRV_MAQUINAS"));
    cadastro(tblOperacoes, "tblOperacoes", dtsOperacoes, QStringLiteral("ZRV_OPERACOES"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_OPERACAO"), QStringLiteral("ZRV_OPERACOES"));

    definir(
        tblProdutosProcessos, "tblProdutosProcessos", dtsProdutosProcessos,
        QStringLiteral(
            "SELECT * FROM ZRV_PRODUTOS_PROCESSOS\nWHERE ID_PRODUTO = :ID_PRODUTO\nORDER BY NR_SEQUENCIA"));
    tblProdutosProcessos.addLookupField(QStringLiteral("TX_OPERACAO"), ds::FieldType::String, 60,
                                        QStringLiteral("ID_OPERACAO"), tblOperacoes,
                                        QStringLiteral("ID_OPERACAO"), QStringLiteral("TX_DESCRICAO"));
    tblProdutosProcessos.addLookupField(QStringLiteral("TX_MAQUINA"), ds::FieldType::String, 60,
                                        QStringLiteral("ID_MAQUINA"), tblMaquinas,
                                        QStringLiteral("ID_MAQUINA"), QStringLiteral("TX_DESCRICAO"));
    tblProdutosProcessos.beforeInsert = [this](ds::Dataset& d) { tblProdutosComposicaoBeforeInsert(d); };
    tblProdutosProcessos.afterInsert = [this](ds::Dataset& d) { tblProdutosProcessosAfterInsert(d); };
    aoGravarCarimbo(tblProdutosProcessos);

    definir(tblOperadores, "tblOperadores", dtsOperadores,
            QStringLiteral(
                "SELECT ID_FUNCIONARIO, CD_FUNCIONARIO, TX_NOME, TP_SITUACAO, ID_FUNCAO, ID_USUARIO, "
                "DT_ATUALIZACAO\nFROM ULV_FUNCIONARIOS\nWHERE ID_FUNCAO = :ID_FUNCAO_OPERADOR\nORDER BY "
                "TX_NOME"));
    tblOperadores.setMasterSource(&dtsConfiguracao);
    tblOperadores.afterInsert = [this](ds::Dataset& d) { tblOperadoresAfterInsert(d); };
    aoGravarCarimbo(tblOperadores);

    // Production orders, numbered by their type.
    for (auto [q, nome, dts] : {std::tuple{&tblTiposOrdens, "tblTiposOrdens", &dtsTiposOrdens},
                                std::tuple{&tblParadas, "tblParadas", &dtsParadas}}) {
        definir(*q, nome, *dts, QStringLiteral("SELECT * FROM ZRV_TIPOSORDENS\nORDER BY TX_DESCRICAO"));
        q->afterInsert = [this](ds::Dataset& d) { tblTiposOrdensAfterInsert(d); };
        aoGravarCarimbo(*q);
    }

    rules::definirDetalhe(tblOrdens, "tblOrdens", dtsOrdens, QStringLiteral("ZRV_ORDENS"), dtsTiposOrdens,
                          QStringLiteral("ID_TIPOORDEM"), QStringLiteral("CD_ORDEM"));
    tblOrdens.afterInsert = [this](ds::Dataset& d) { tblOrdensAfterInsert(d); };
    tblOrdens.beforePost = [this](ds::Dataset& d) { tblOrdensBeforePost(d); };

    struct Detalhe {
        ds::Query* q;
        const char* nome;
        ds::DataSource* dts;
        const char* tabela;
        const char* chave;
        const char* contador;
        ds::DataSource* mestre;
        const char* ligacao;
    };
    const Detalhe detalhes[] = {
        {&tblOrdensComposicao, "tblOrdensComposicao", &dtsOrdensComposicao, "ZRV_ORDENS_COMPOSICAO",
         "ID_ITEM", "ZRV_ORDENS_COMPOSICAO", &dtsOrdens, "ID_ORDEM"},
        // The order's process steps and parts take keys of their own tables.
        {&tblOrdensProcessos, "tblOrdensProcessos", &dtsOrdensProcessos, "ZRV_ORDENS_PROCESSOS",
         "ID_PROCESSO", "ZRV_ORDENS_PROCESSOS", &dtsOrdens, "ID_ORDEM"},
        {&tblOrdensParciais, "tblOrdensParciais", &dtsOrdensParciais, "ZRV_ORDENS_PARCIAIS", "ID_ITEM",
         "ZRV_ORDENS_PARCIAIS", &dtsOrdens, "ID_ORDEM"},
        {&tblOrdensPartes, "tblOrdensPartes", &dtsOrdensPartes, "ZRV_ORDENS_PARTES", "ID_PARTE",
         "ZRV_ORDENS_PARTES", &dtsOrdens, "ID_ORDEM"},
        {&IBOQuery1, "IBOQuery1", &wwDataSource1, "ZRV_ORDENS_PARTES", "ID_PARTE", "ZRV_ORDENS_PARTES",
         &dtsOrdens, "ID_ORDEM"},
        {&tblEntradasProdutos, "tblEntradasProdutos", &dtsEntradasProdutos, "ZRV_ENTRADAS_PRODUTOS",
         "ID_ITEM", "ZRV_ENTRADAS_PRODUTOS", &dtsEntradas, "ID_ENTRADA"},
        {&tblRetornosProdutos, "tblRetornosProdutos", &dtsRetornosProdutos, "ZRV_ENTRADAS_PRODUTOS",
         "ID_ITEM", "ZRV_ENTRADAS_PRODUTOS", &dtsRetornos, "ID_RETORNO"},
    };
    for (const Detalhe& d : detalhes) {
        const QString ligacao = QLatin1String(d.ligacao);
        rules::definirDetalhe(*d.q, d.nome, *d.dts, QLatin1String(d.tabela), *d.mestre, ligacao);
        rules::antesDeInserirPostarMestre(*d.q, *d.mestre);
        aoInserirId(*d.q, QLatin1String(d.chave), QLatin1String(d.contador),
                    rules::doMestre(*d.mestre, ligacao));
        aoGravarCarimbo(*d.q);
    }
    tblOrdensComposicao.afterPost = [this](ds::Dataset& d) { tblOrdensComposicaoAfterPost(d); };
    tblRetornosProdutos.addCalculatedField(QStringLiteral("TX_RETORNO"), ds::FieldType::String, 200);
    tblRetornosProdutos.onCalcFields = [this](ds::Dataset& d) { tblRetornosProdutosCalcFields(d); };

    // Goods received for processing, their returns, packaging.
    definir(tblEntradas, "tblEntradas", dtsEntradas, QStringLiteral("SELECT * FROM ZRV_ENTRADAS"));
    aoInserirId(tblEntradas, QStringLiteral("ID_ENTRADA"), QStringLiteral("ZRV_ENTRADAS"),
                [situacaoA](ds::Dataset& d) {
                    situacaoA(d);
                    d.fieldByName(QStringLiteral("DT_ENTRADA")).setAsDateTime(hoje());
                });
    aoGravarCarimbo(tblEntradas);

    definir(tblRetornos, "tblRetornos", dtsRetornos, QStringLiteral("SELECT * FROM ZRV_RETORNOS"));
    aoInserirId(tblRetornos, QStringLiteral("ID_RETORNO"), QStringLiteral("ZRV_RETORNOS"),
                [situacaoA](ds::Dataset& d) {
                    situacaoA(d);
                    d.fieldByName(QStringLiteral("DT_RETORNO")).setAsDateTime(hoje());
                });
    aoGravarCarimbo(tblRetornos);

    definir(tblEmbalagens, "tblEmbalagens", dtsEmbalagens, QStringLiteral("SELECT * FROM ZRV_EMBALAGENS"));
    aoInserirId(
        tblEmbalagens, QStringLiteral("ID_EMBALAGEM"), QStringLiteral("ZRV_EMBALAGENS"), [](ds::Dataset& d) {
            d.fieldByName(QStringLiteral("DT_LANCAMENTO")).setAsDateTime(QDateTime::currentDateTime());
        });
    aoGravarCarimbo(tblEmbalagens);

    if (dtmDrevo) LigarProdutos(&dtmDrevo->dtsProdutos, &dtmDrevo->tblListagemProdutos);

    DataModuleCreate();
}

TdtmZorvane::~TdtmZorvane() {
    if (dtmZorvane == this) dtmZorvane = nullptr;
}

void TdtmZorvane::LigarProdutos(ds::DataSource* dtsProdutos, ds::Dataset* tblListagemProdutos) {
    m_dtsProdutos = dtsProdutos;
    tblProdutosComposicao.setMasterSource(dtsProdutos);
    tblProdutosProcessos.setMasterSource(dtsProdutos);
    for (const char* campo : {"CD_PRODUTO", "TX_PRODUTO", "VL_COMPRA"})
        tblProdutosComposicao.fieldByName(QLatin1String(campo)).lookup.dataset = tblListagemProdutos;
}

void TdtmZorvane::DataModuleCreate() {
    rules::garantirLinhaUnica(tblConfiguracao, QStringLiteral("ID_CONFIGURACAO"));
}

void TdtmZorvane::tblProdutosComposicaoBeforeInsert(ds::Dataset&) {
    if (m_dtsProdutos) rules::postarMestre(*m_dtsProdutos);
}

void TdtmZorvane::tblProdutosComposicaoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_COMPOSICAO"), QStringLiteral("ZRV_PRODUTOS_COMPOSICAO"));
    rules::copiarDoMestre(DataSet, m_dtsProdutos, QStringLiteral("ID_PRODUTO"));
}

void TdtmZorvane::tblProdutosProcessosAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_PROCESSO"), QStringLiteral("ZRV_PRODUTOS_PROCESSOS"));
    rules::copiarDoMestre(DataSet, m_dtsProdutos, QStringLiteral("ID_PRODUTO"));
}

void TdtmZorvane::tblOperadoresAfterInsert(ds::Dataset& DataSet) {
    rules::funcionarioDaFuncao(DataSet, tblConfiguracao, QStringLiteral("ID_FUNCAO_OPERADOR"));
}

void TdtmZorvane::tblTiposOrdensAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_TIPOORDEM"), QStringLiteral("ZRV_TIPOORDEM"));
    DataSet.fieldByName(QStringLiteral("TP_ORDEM")).setAsString(QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("CD_ORDEM")).setAsString(QStringLiteral("00000"));
}

void TdtmZorvane::tblOrdensAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_ORDEM"), QStringLiteral("ZRV_ORDENS"));
    rules::copiarDoMestre(DataSet, &dtsTiposOrdens, QStringLiteral("ID_TIPOORDEM"));
    DataSet.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("DT_EMISSAO")).setAsDateTime(hoje());
    DataSet.fieldByName(QStringLiteral("NR_PEDIDA")).setAsFloat(1);
}

void TdtmZorvane::tblOrdensBeforePost(ds::Dataset& DataSet) {
    if (DataSet.state() == ds::DataSetState::Insert && tblTiposOrdens.active() && !tblTiposOrdens.isEmpty() &&
        tblTiposOrdens.fieldByName(QStringLiteral("TP_ORDEM")).asString() == QLatin1String("A")) {
        ds::Field& ultimo = tblTiposOrdens.fieldByName(QStringLiteral("CD_ORDEM"));
        const QString texto = ultimo.asString().trimmed();
        bool ok = texto.isEmpty();
        const qint64 numero = ok ? 0 : texto.toLongLong(&ok);
        if (!ok || numero < 0)
            throw ds::DatasetError(
                QStringLiteral("O último número de ordem do tipo \"%1\" (%2) não é um número. "
                               "Corrija-o no cadastro de tipos de ordem.")
                    .arg(tblTiposOrdens.fieldByName(QStringLiteral("TX_DESCRICAO")).asString(),
                         ultimo.asString()));
        tblTiposOrdens.edit();
        ultimo.setAsString(numeroOrdem(numero + 1));
        tblTiposOrdens.post();
        DataSet.fieldByName(QStringLiteral("CD_ORDEM")).setAsString(numeroOrdem(numero + 1));
    }
    rules::carimbar(DataSet);
}

void TdtmZorvane::tblOrdensComposicaoAfterPost(ds::Dataset& DataSet) {
    money::Currency soma;
    rules::percorrer(
        DataSet, [&soma](ds::Dataset& d) { soma += d.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency(); });
    tblOrdens.edit();
    tblOrdens.fieldByName(QStringLiteral("VL_UNITARIO")).setAsCurrency(soma);
    tblOrdens.fieldByName(QStringLiteral("VL_TOTAL"))
        .setAsCurrency(soma * tblOrdens.fieldByName(QStringLiteral("NR_PEDIDA")).asFloat());
}

void TdtmZorvane::tblRetornosProdutosCalcFields(ds::Dataset& DataSet) {
    const QString tipo = DataSet.fieldByName(QStringLiteral("TP_RETORNO")).asString();
    QString meio;
    if (tipo == QLatin1String("P"))
        meio = QStringLiteral(" retorno parcial da nota fiscal ");
    else if (tipo == QLatin1String("T"))
        meio = QStringLiteral(" retorno total da nota fiscal ");
    else
        return;
    DataSet.fieldByName(QStringLiteral("TX_RETORNO"))
        .setAsString(DataSet.fieldByName(QStringLiteral("CD_PRODUTO")).asString() + meio +
                     DataSet.fieldByName(QStringLiteral("CD_ENTRADA")).asString());
}
