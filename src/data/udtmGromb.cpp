#include "data/udtmGromb.h"

#include "data/DatasetRules.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "data/udtmUlvan.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Currency.h"

TdtmGromb* dtmGromb = nullptr;

namespace {

// A lookup into another module's dataset, which may not exist yet: it stays empty until bound.
ds::Field& consultaExterna(ds::Query& q, const QString& nome, int tamanho, const QString& chave,
                           ds::Dataset* origem, const QString& resultado) {
    ds::Field& f =
        q.addLookupField(nome, ds::FieldType::String, tamanho, chave, origem ? *origem : q, chave, resultado);
    f.lookup.dataset = origem;
    return f;
}

} // namespace

TdtmGromb::TdtmGromb() : m_db(dtmSistema->IBODatabase) {
    dtmGromb = this;
    using rules::aoGravarCarimbo;
    using rules::aoInserirId;
    using rules::definir;
    const QString ID_ORCAMENTO = QStringLiteral("ID_ORCAMENTO");
    const QString ID_CONTRATO = QStringLiteral("ID_CONTRATO");

    definir(tblConfiguracao, "tblConfiguracao", dtsConfiguracao,
            QStringLiteral("SELECT * FROM GMB_CONFIGURACAO"));
    aoGravarCarimbo(tblConfiguracao);

    rules::definirDetalhe(tblContratosProdutos, "tblContratosProdutos", dtsContratosProdutos,
                          QStringLiteral("GMB_CONTRATOS_PRODUTOS"), dtsContratos, ID_CONTRATO);
    consultaExterna(tblContratosProdutos, QStringLiteral("TX_PRODUTO"), 100, QStringLiteral("ID_PRODUTO"),
                    nullptr, QStringLiteral("TX_DESCRICAO"));
    consultaExterna(tblContratosProdutos, QStringLiteral("CD_PRODUTO"), 60, QStringLiteral("ID_PRODUTO"),
                    nullptr, QStringLiteral("CD_PRODUTO"));
    tblContratosProdutos.afterInsert = [this](ds::Dataset& d) { tblContratosProdutosAfterInsert(d); };
    aoGravarCarimbo(tblContratosProdutos);
    tblContratosProdutos.afterPost = [this](ds::Dataset& d) { tblContratosProdutosAfterPost(d); };

    definir(tblContratos, "tblContratos", dtsContratos,
            QStringLiteral("SELECT * FROM GMB_CONTRATOS\nORDER BY TX_DESCRICAO"));
    consultaExterna(tblContratos, QStringLiteral("TX_CLIENTE"), 60, QStringLiteral("ID_CLIENTE"), nullptr,
                    QStringLiteral("TX_NOME"));
    aoInserirId(tblContratos, ID_CONTRATO, QStringLiteral("GMB_CONTRATOS"), [](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
    });
    aoGravarCarimbo(tblContratos);

    definir(tblContratosRecebimentos, "tblContratosRecebimentos", dtsContratosRecebimentos,
            QStringLiteral("SELECT * FROM KLV_RECEBIMENTOS\nWHERE TP_RECEBIMENTO = 'R'\nAND ID_LANCAMENTO = "
                           ":ID_CONTRATO\nAND TP_LANCAMENTO = 'CNC'\nORDER BY DT_VENCIMENTO"));
    tblContratosRecebimentos.setMasterSource(&dtsContratos);
    tblContratosRecebimentos.afterInsert = [this](ds::Dataset& d) { tblContratosRecebimentosAfterInsert(d); };
    tblContratosRecebimentos.beforePost = [this](ds::Dataset& d) { tblContratosRecebimentosBeforePost(d); };

    for (auto [q, nome, dts, tabela] : {std::tuple{&tblContratosInsumos, "tblContratosInsumos",
                                                   &dtsContratosInsumos, "GMB_CONTRATOS_INSUMOS"},
                                        std::tuple{&tblContratosServicos, "tblContratosServicos",
                                                   &dtsContratosServicos, "GMB_CONTRATOS_SERVICOS"}}) {
        rules::definirDetalhe(*q, nome, *dts, QLatin1String(tabela), dtsContratos, ID_CONTRATO);
        aoInserirId(*q, QStringLiteral("ID_ITEM"), QLatin1String(tabela),
                    rules::doMestre(dtsContratos, ID_CONTRATO));
        aoGravarCarimbo(*q);
    }

    // Budgets.
    definir(tblOrcamentos, "tblOrcamentos", dtsOrcamentos, QStringLiteral("SELECT * FROM GMB_ORCAMENTOS"));
    consultaExterna(tblOrcamentos, QStringLiteral("TX_CLIENTE"), 60, QStringLiteral("ID_CLIENTE"), nullptr,
                    QStringLiteral("TX_NOME"));
    consultaExterna(tblOrcamentos, QStringLiteral("TX_POTENCIAL"), 60, QStringLiteral("ID_POTENCIAL"),
                    dtmBrenmolt ? &dtmBrenmolt->tblPotenciais : nullptr, QStringLiteral("TX_NOME"));
    aoInserirId(tblOrcamentos, ID_ORCAMENTO, QStringLiteral("GMB_ORCAMENTOS"));
    rules::aoGravarNumeroECarimbo(tblOrcamentos, QStringLiteral("CD_ORCAMENTO"),
                                  QStringLiteral("GMB_ORCAMENTOS"), &CodigoGerado);

    struct Secao {
        ds::Query* q;
        const char* nome;
        ds::DataSource* dts;
        const char* tabela;
        const char* contador;
        const char* tratamento;
    };
    const Secao secoes[] = {
        {&tblOrcamentosFuncionarios, "tblOrcamentosFuncionarios", &dtsOrcamentosFuncionarios,
         "GMB_ORCAMENTOS_FUNCIONARIOS", "GMB_ORCAMENTOS_FUNCIONARIOS", nullptr},
        {&tblOrcamentosMaquinas, "tblOrcamentosMaquinas", &dtsOrcamentosMaquinas, "GMB_ORCAMENTOS_MAQUINAS",
         "GMB_ORCAMENTOS_MAQUINAS", nullptr},
        {&tblOrcamentosMateriais, "tblOrcamentosMateriais", &dtsOrcamentosMateriais,
         "GMB_ORCAMENTOS_MATERIAIS", "GMB_ORCAMENTOS_MATERIAIS", nullptr},
        {&tblOrcamentosTratamentoImplantacao, "tblOrcamentosTratamentoImplantacao",
         &dtsOrcamentosTratamentoImplantacao, "GMB_ORCAMENTOS_TRATAMENTO", "GMB_ORCAMENTOS_TRATAMENTO", "I"},
        {&tblOrcamentosUniformes, "tblOrcamentosUniformes", &dtsOrcamentosUniformes,
         "GMB_ORCAMENTOS_UNIFORMES", "GMB_ORCAMENTOS_UNIFORMES", nullptr},
        {&tblOrcamentosOutros, "tblOrcamentosOutros", &dtsOrcamentosOutros, "GMB_ORCAMENTOS_OUTROS",
         "GMB_ORCAMENTOS_OUTROS", nullptr},
        {&tblOrcamentosTratamentoManutencao, "tblOrcamentosTratamentoManutencao",
         &dtsOrcamentosTratamentoManutencao, "GMB_ORCAMENTOS_TRATAMENTO", "GMB_ORCAMENTOS_TRATAMENTO", "M"},
        // The tax rows share the other-costs handlers, counter included.
        {&tblOrcamentosImpostos, "tblOrcamentosImpostos", &dtsOrcamentosImpostos, "GMB_ORCAMENTOS_IMPOSTOS",
         "GMB_ORCAMENTOS_OUTROS", nullptr},
    };
    for (const Secao& s : secoes) {
        // The two kinds of treatment rows share a table.
        QString condicao = QStringLiteral("ID_ORCAMENTO = :ID_ORCAMENTO");
        if (s.tratamento)
            condicao += QStringLiteral("\nAND TP_TRATAMENTO = '%1'").arg(QLatin1String(s.tratamento));
        definir(*s.q, s.nome, *s.dts, rules::selecionar(QLatin1String(s.tabela), {}, condicao));
        s.q->setMasterSource(&dtsOrcamentos);
        rules::antesDeInserirPostarMestre(*s.q, dtsOrcamentos);
        const QString tratamento = s.tratamento ? QLatin1String(s.tratamento) : QString();
        aoInserirId(*s.q, QStringLiteral("ID_ITEM"), QLatin1String(s.contador),
                    [this, ID_ORCAMENTO, tratamento](ds::Dataset& d) {
                        rules::copiarDoMestre(d, &dtsOrcamentos, ID_ORCAMENTO);
                        if (!tratamento.isEmpty())
                            d.fieldByName(QStringLiteral("TP_TRATAMENTO")).setAsString(tratamento);
                    });
        aoGravarCarimbo(*s.q);
    }
    consultaExterna(tblOrcamentosFuncionarios, QStringLiteral("TX_FUNCAO"), 60, QStringLiteral("ID_FUNCAO"),
                    dtmUlvan ? &dtmUlvan->tblFuncoes : nullptr, QStringLiteral("TX_DESCRICAO"));

    LigarModulos(dtmKalvorin ? &dtmKalvorin->tblClientes : nullptr,
                 dtmDrevo ? &dtmDrevo->tblProdutos : nullptr);

    DataModuleCreate();
}

TdtmGromb::~TdtmGromb() {
    if (dtmGromb == this) dtmGromb = nullptr;
}

void TdtmGromb::LigarModulos(ds::Dataset* tblClientes, ds::Dataset* tblProdutos) {
    tblContratos.fieldByName(QStringLiteral("TX_CLIENTE")).lookup.dataset = tblClientes;
    tblOrcamentos.fieldByName(QStringLiteral("TX_CLIENTE")).lookup.dataset = tblClientes;
    tblContratosProdutos.fieldByName(QStringLiteral("TX_PRODUTO")).lookup.dataset = tblProdutos;
    tblContratosProdutos.fieldByName(QStringLiteral("CD_PRODUTO")).lookup.dataset = tblProdutos;
}

void TdtmGromb::DataModuleCreate() {
    rules::garantirLinhaUnica(tblConfiguracao, QStringLiteral("ID_CONFIGURACAO"));
}

void TdtmGromb::tblContratosProdutosAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_ITEM"), QStringLiteral("GMB_CONTRATOS_PRODUTOS"));
    rules::copiarDoMestre(DataSet, &dtsContratos, QStringLiteral("ID_CONTRATO"));
}

void TdtmGromb::tblContratosProdutosAfterPost(ds::Dataset& DataSet) {
    money::Currency soma;
    rules::percorrer(
        DataSet, [&soma](ds::Dataset& d) { soma += d.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency(); });
    // Left in editing: whoever edits the contract writes the sum with it.
    tblContratos.edit();
    tblContratos.fieldByName(QStringLiteral("VL_PRODUTOS")).setAsCurrency(soma);
}

void TdtmGromb::tblContratosRecebimentosAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_RECEBIMENTO"), QStringLiteral("KLV_RECEBIMENTOS"));
    DataSet.fieldByName(QStringLiteral("ID_LANCAMENTO"))
        .setValue(tblContratos.fieldByName(QStringLiteral("ID_CONTRATO")).value());
    DataSet.fieldByName(QStringLiteral("TP_RECEBIMENTO")).setAsString(QStringLiteral("R"));
    // The origin the dataset selects by, so a new instalment shows among the contract's.
    DataSet.fieldByName(QStringLiteral("TP_LANCAMENTO")).setAsString(QStringLiteral("CNC"));
}

void TdtmGromb::tblContratosRecebimentosBeforePost(ds::Dataset& DataSet) {
    const auto contrato = [this](const char* coluna) {
        return tblContratos.fieldByName(QLatin1String(coluna)).value();
    };
    // The contract's own client is debited, whichever client a window left current.
    DataSet.fieldByName(QStringLiteral("ID_CONTA_DEBITO")).setValue(m_db.run([&] {
        return fb::selectValue(
            m_db.connection(),
            QStringLiteral("SELECT ID_PLANOCONTA FROM KLV_CLIENTES WHERE ID_CLIENTE = :ID_CLIENTE"),
            {{QStringLiteral("ID_CLIENTE"), contrato("ID_CLIENTE")}});
    }));
    DataSet.fieldByName(QStringLiteral("ID_CONTA_RECEITA")).setValue(contrato("ID_CONTA_RECEITA"));
    DataSet.fieldByName(QStringLiteral("ID_CENTROCUSTO")).setValue(contrato("ID_CENTROCUSTO"));
    DataSet.fieldByName(QStringLiteral("ID_TIPODOCUMENTO")).setValue(contrato("ID_TIPODOCUMENTO"));
    DataSet.fieldByName(QStringLiteral("ID_FORMA_CREDITO")).setValue(contrato("ID_FORMARECEBIMENTO"));
    DataSet.fieldByName(QStringLiteral("DT_EMISSAO")).setValue(contrato("DT_INICIO"));
    DataSet.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(contrato("TX_DESCRICAO"));
    rules::carimbar(DataSet);
}
