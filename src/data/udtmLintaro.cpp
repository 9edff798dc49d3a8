#include "data/udtmLintaro.h"

#include "data/DatasetRules.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"

#include <QDateTime>
#include <algorithm>

TdtmLintaro* dtmLintaro = nullptr;

const TdtmLintaro::Serie TdtmLintaro::Series[3] = {
    {"LNT_ORCAMENTOS", "Orçamentos de Serviço", "LNT_ORCAMENTOS", "CD_ORCAMENTO"},
    {"LNT_ORDENS", "Ordens de Serviço", "LNT_ORDENS", "CD_ORDEMSERVICO"},
    {"LNT_NOTAS", "Notas de Serviço", "LNT_NOTAS", "CD_NOTA"},
};

namespace {

void texto(ds::Dataset& d, const char* coluna, const QString& valor) {
    d.fieldByName(QLatin1String(coluna)).setAsString(valor);
}

QDateTime hoje() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

QString situacao(const QString& codigo) {
    if (codigo == QLatin1String("A")) return QStringLiteral("Aguardando");
    if (codigo == QLatin1String("X")) return QStringLiteral("Cancelado");
    if (codigo == QLatin1String("T")) return QStringLiteral("Faturado Total");
    if (codigo == QLatin1String("P")) return QStringLiteral("Faturado Parcial");
    return {};
}

} // namespace

TdtmLintaro::TdtmLintaro() : m_db(dtmSistema->IBODatabase) {
    dtmLintaro = this;
    using rules::aoGravarCarimbo;
    using rules::aoInserirId;
    using rules::cadastro;
    using rules::definir;
    const auto situacaoA = [](ds::Dataset& d) { texto(d, "TP_SITUACAO", QStringLiteral("A")); };

    // Posted without a stamp: the dataset has no handlers.
    definir(tblConfiguracao, "tblConfiguracao", dtsConfiguracao,
            QStringLiteral("SELECT * FROM LNT_CONFIGURACAO"));

    // Work orders.
    definir(tblOrdens, "tblOrdens", dtsOrdens,
            QStringLiteral("SELECT * FROM LNT_ORDENS\nORDER BY CD_ORDEMSERVICO"));
    tblOrdens.addCalculatedField(QStringLiteral("TX_SITUACAO_PRODUTOS"), ds::FieldType::String, 40);
    tblOrdens.addCalculatedField(QStringLiteral("TX_SITUACAO_SERVICOS"), ds::FieldType::String, 40);
    tblOrdens.onCalcFields = [this](ds::Dataset& d) { tblOrdensCalcFields(d); };
    tblOrdens.afterInsert = [this](ds::Dataset& d) { tblOrdensAfterInsert(d); };
    rules::aoGravarNumeroECarimbo(tblOrdens, QStringLiteral("CD_ORDEMSERVICO"), QStringLiteral("LNT_ORDENS"),
                                  &CodigoGerado);

    cadastro(tblOrcamentos, "tblOrcamentos", dtsOrcamentos, QStringLiteral("LNT_ORCAMENTOS"),
             QStringLiteral("CD_ORCAMENTO"), QStringLiteral("ID_ORCAMENTO"), QStringLiteral("LNT_ORCAMENTOS"),
             [situacaoA](ds::Dataset& d) {
                 situacaoA(d);
                 d.fieldByName(QStringLiteral("DT_ORCAMENTO")).setAsDateTime(hoje());
             });
    // Numbered at the first post, as well as stamped.
    rules::aoGravarNumeroECarimbo(tblOrcamentos, QStringLiteral("CD_ORCAMENTO"),
                                  QStringLiteral("LNT_ORCAMENTOS"), &CodigoGerado);

    cadastro(tblSeries, "tblSeries", dtsSeries, QStringLiteral("LNT_SERIES"), QStringLiteral("CD_SERIE"),
             QStringLiteral("ID_SERIE"), QStringLiteral("LNT_SERIES"), situacaoA);

    definir(tblNotas, "tblNotas", dtsNotas, QStringLiteral("SELECT * FROM LNT_NOTAS\nORDER BY CD_NOTA"));
    tblNotas.afterInsert = [this](ds::Dataset& d) { tblNotasAfterInsert(d); };
    tblNotas.beforePost = [this](ds::Dataset& d) { tblNotasBeforePost(d); };

    cadastro(tblContratos, "tblContratos", dtsContratos, QStringLiteral("LNT_CONTRATOS"),
             QStringLiteral("CD_CONTRATO"), QStringLiteral("ID_CONTRATO"), QStringLiteral("LNT_CONTRATOS"));

    // Lines of the documents.
    struct Detalhe {
        ds::Query* q;
        const char* nome;
        ds::DataSource* dts;
        const char* tabela;
        ds::DataSource* mestre;
        const char* ligacao;
        bool postarMestre;
    };
    const Detalhe detalhes[] = {
        {&tblOrdensProdutos, "tblOrdensProdutos", &dtsOrdensProdutos, "LNT_ORDENS_PRODUTOS", &dtsOrdens,
         "ID_ORDEMSERVICO", true},
        {&tblOrdensServicos, "tblOrdensServicos", &dtsOrdensServicos, "LNT_ORDENS_SERVICOS", &dtsOrdens,
         "ID_ORDEMSERVICO", true},
        {&tblOrcamentosProdutos, "tblOrcamentosProdutos", &dtsOrcamentosProdutos, "LNT_ORCAMENTOS_PRODUTOS",
         &dtsOrcamentos, "ID_ORCAMENTO", true},
        {&tblOrcamentosServicos, "tblOrcamentosServicos", &dtsOrcamentosServicos, "LNT_ORCAMENTOS_SERVICOS",
         &dtsOrcamentos, "ID_ORCAMENTO", true},
        {&tblNotasServicos, "tblNotasServicos", &dtsNotasServicos, "LNT_NOTAS_SERVICOS", &dtsNotas, "ID_NOTA",
         true},
        {&tblNotasProdutos, "tblNotasProdutos", &dtsNotasProdutos, "LNT_NOTAS_PRODUTOS", &dtsNotas, "ID_NOTA",
         true},
        {&tblContratosServicos, "tblContratosServicos", &dtsContratosServicos, "LNT_CONTRATOS_SERVICOS",
         &dtsContratos, "ID_CONTRATO", false},
    };
    for (const Detalhe& d : detalhes) {
        const QString tabela = QLatin1String(d.tabela), ligacao = QLatin1String(d.ligacao);
        rules::definirDetalhe(*d.q, d.nome, *d.dts, tabela, *d.mestre, ligacao);
        if (d.postarMestre) rules::antesDeInserirPostarMestre(*d.q, *d.mestre);
        aoInserirId(*d.q, QStringLiteral("ID_ITEM"), tabela, rules::doMestre(*d.mestre, ligacao));
        aoGravarCarimbo(*d.q);
    }

    // Receivables of work orders, invoices and contracts.
    definir(tblOrdensRecebimentos, "tblOrdensRecebimentos", dtsOrdensRecebimentos,
            QStringLiteral(
                "SELECT * FROM KLV_RECEBIMENTOS\nWHERE ID_LANCAMENTO = :ID_ORDEMSERVICO\nAND TP_LANCAMENTO "
                "= 'SOS'"));
    tblOrdensRecebimentos.setMasterSource(&dtsOrdens);
    rules::antesDeInserirPostarMestre(tblOrdensRecebimentos, dtsOrdens);
    tblOrdensRecebimentos.afterInsert = [this](ds::Dataset& d) { tblOrdensRecebimentosAfterInsert(d); };
    tblOrdensRecebimentos.beforePost = [this](ds::Dataset& d) { tblOrdensRecebimentosBeforePost(d); };

    definir(
        tblNotasRecebimentos, "tblNotasRecebimentos", dtsNotasRecebimentos,
        QStringLiteral("SELECT * FROM KLV_RECEBIMENTOS\nWHERE ID_LANCAMENTO = :ID_NOTA\nAND TP_LANCAMENTO = "
                       "'LNT'\nAND TP_RECEBIMENTO = 'R'"));
    tblNotasRecebimentos.setMasterSource(&dtsNotas);
    rules::antesDeInserirPostarMestre(tblNotasRecebimentos, dtsNotas);
    tblNotasRecebimentos.afterInsert = [this](ds::Dataset& d) { tblNotasRecebimentosAfterInsert(d); };
    aoGravarCarimbo(tblNotasRecebimentos);

    definir(tblContratosRecebimentos, "tblContratosRecebimentos", dtsContratosRecebimentos,
            QStringLiteral(
                "SELECT * FROM KLV_RECEBIMENTOS\nWHERE ID_LANCAMENTO = :ID_CONTRATO\nAND TP_LANCAMENTO = "
                "'LNT'\nAND TP_RECEBIMENTO = 'R'"));
    tblContratosRecebimentos.setMasterSource(&dtsContratos);
    tblContratosRecebimentos.afterInsert = [this](ds::Dataset& d) { tblContratosRecebimentosAfterInsert(d); };
    aoGravarCarimbo(tblContratosRecebimentos);

    // Registers.
    cadastro(tblServicos, "tblServicos", dtsServicos, QStringLiteral("LNT_SERVICOS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_SERVICO"), QStringLiteral("LNT_SERVICOS"));

    cadastro(tblTecnicos, "tblTecnicos", dtsTecnicos, QStringLiteral("LNT_TECNICOS"),
             QStringLiteral("TX_NOME"), QStringLiteral("ID_TECNICO"), QStringLiteral("LNT_TECNICOS"),
             situacaoA);

    definir(tblAtendentes, "tblAtendentes", dtsAtendentes,
            QStringLiteral(
                "SELECT ID_FUNCIONARIO, CD_FUNCIONARIO, TX_NOME, TP_SITUACAO, ID_FUNCAO, ID_USUARIO, "
                "DT_ATUALIZACAO\nFROM ULV_FUNCIONARIOS\nWHERE ID_FUNCAO = :ID_FUNCAO_ATENDENTE\nORDER BY "
                "TX_NOME"));
    tblAtendentes.setMasterSource(&dtsConfiguracao);
    tblAtendentes.afterInsert = [this](ds::Dataset& d) { tblAtendentesAfterInsert(d); };
    aoGravarCarimbo(tblAtendentes);

    cadastro(tblEquipamentos, "tblEquipamentos", dtsEquipamentos, QStringLiteral("LNT_EQUIPAMENTOS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_EQUIPAMENTO"),
             QStringLiteral("LNT_EQUIPAMENTOS"));

    // The clients are the finance module's, bound when it exists.
    definir(tblClientesEquipamentos, "tblClientesEquipamentos", dtsClientesEquipamentos,
            rules::selecionar(QStringLiteral("LNT_EQUIPAMENTOS"), QStringLiteral("TX_DESCRICAO"),
                              QStringLiteral("ID_CLIENTE = :ID_CLIENTE")));
    aoInserirId(tblClientesEquipamentos, QStringLiteral("ID_EQUIPAMENTO"), QStringLiteral("LNT_EQUIPAMENTOS"),
                [this](ds::Dataset& d) {
                    rules::copiarDoMestre(d, tblClientesEquipamentos.masterSource(),
                                          QStringLiteral("ID_CLIENTE"));
                });
    aoGravarCarimbo(tblClientesEquipamentos);

    cadastro(tblTiposOrdens, "tblTiposOrdens", dtsTiposOrdens, QStringLiteral("LNT_TIPOSORDENS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_TIPOORDEM"),
             QStringLiteral("LNT_TIPOSORDENS"));

    cadastro(tblNatureza, "tblNatureza", dtsNatureza, QStringLiteral("LNT_NATUREZA"),
             QStringLiteral("TX_CODIGO"), QStringLiteral("ID_NATUREZA"), QStringLiteral("LNT_NATUREZA"));

    cadastro(tblVeiculos, "tblVeiculos", dtsVeiculos, QStringLiteral("LNT_VEICULOS"), {},
             QStringLiteral("ID_VEICULO"), QStringLiteral("LNT_VEICULOS"));
    tblVeiculos.addCalculatedField(QStringLiteral("TX_DESCRICAO"), ds::FieldType::String, 60);
    tblVeiculos.onCalcFields = [this](ds::Dataset& d) { tblVeiculosCalcFields(d); };

    cadastro(tblVendedores, "tblVendedores", dtsVendedores, QStringLiteral("LNT_VENDEDORES"),
             QStringLiteral("TX_NOME"), QStringLiteral("ID_VENDEDOR"), QStringLiteral("LNT_VENDEDORES"),
             situacaoA);

    if (dtmKalvorin) LigarFinanceiro(&dtmKalvorin->dtsClientes);

    DataModuleCreate();
}

TdtmLintaro::~TdtmLintaro() {
    if (dtmLintaro == this) dtmLintaro = nullptr;
}

void TdtmLintaro::LigarFinanceiro(ds::DataSource* dtsClientes) {
    tblClientesEquipamentos.setMasterSource(dtsClientes);
}

qint64 TdtmLintaro::MaiorNumero(const QStringList& numeros) {
    qint64 maior = 0;
    for (const QString& n : numeros) {
        bool ok = false;
        const qint64 v = n.trimmed().toLongLong(&ok);
        if (ok) maior = std::max(maior, v);
    }
    return maior;
}

void TdtmLintaro::DataModuleCreate() {
    // 1.
    rules::garantirLinhaUnica(tblConfiguracao, QStringLiteral("ID_CONFIGURACAO"));

    // 2. Receivables recorded under the module's former origin code.
    dtmSistema->IB_Script.run(QStringLiteral("UPDATE KLV_RECEBIMENTOS SET TP_LANCAMENTO = ") +
                              QStringLiteral("'LNT'") + QStringLiteral(" WHERE TP_LANCAMENTO = ") +
                              QStringLiteral("'SNF'") + QLatin1Char(';'));

    // 3. to 5. A missing series starts after the highest number its documents already use.
    ds::Query& numeracao = dtmSistema->tblNumeracao;
    const bool estavaAberta = numeracao.active();
    numeracao.open();
    for (const Serie& s : Series) {
        if (numeracao.locate(QStringLiteral("TX_TABELA"), QLatin1String(s.tabela))) continue;
        ds::Query documentos(m_db, QStringLiteral("qryNumerosDocumentos"));
        documentos.setSQL(QStringLiteral("SELECT %1 FROM %2")
                              .arg(QLatin1String(s.colunaNumero), QLatin1String(s.tabelaDocumento)));
        documentos.setReadOnly(true);
        documentos.open();
        QStringList numeros;
        for (documentos.first(); !documentos.eof(); documentos.next())
            numeros << documentos.field(0).asString();
        documentos.close();
        numeracao.append();
        numeracao.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(QString::fromUtf8(s.descricao));
        numeracao.fieldByName(QStringLiteral("TX_TABELA")).setAsString(QLatin1String(s.tabela));
        numeracao.fieldByName(QStringLiteral("CD_NUMERACAO"))
            .setAsString(QString::number(MaiorNumero(numeros)).rightJustified(5, QLatin1Char('0')));
        numeracao.fieldByName(QStringLiteral("TP_AUTOMATICO")).setAsString(QStringLiteral("S"));
        numeracao.post();
    }
    if (!estavaAberta) numeracao.close();
}

void TdtmLintaro::tblOrdensAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_ORDEMSERVICO"), QStringLiteral("LNT_ORDENS"));
    for (const char* c : {"TP_SITUACAO", "TP_SITUACAO_SERVICOS", "TP_SITUACAO_PRODUTOS"})
        texto(DataSet, c, QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("DT_EMISSAO")).setAsDateTime(hoje());
}

void TdtmLintaro::tblOrdensCalcFields(ds::Dataset& DataSet) {
    texto(DataSet, "TX_SITUACAO_PRODUTOS",
          situacao(DataSet.fieldByName(QStringLiteral("TP_SITUACAO_PRODUTOS")).asString()));
    texto(DataSet, "TX_SITUACAO_SERVICOS",
          situacao(DataSet.fieldByName(QStringLiteral("TP_SITUACAO_SERVICOS")).asString()));
}

namespace {

// The account of the document's own client, whichever client a window left current.
QVariant contaDoCliente(ds::Database& db, const QVariant& idCliente) {
    return db.run([&] {
        return fb::selectValue(
            db.connection(),
            QStringLiteral("SELECT ID_PLANOCONTA FROM KLV_CLIENTES WHERE ID_CLIENTE = :ID_CLIENTE"),
            {{QStringLiteral("ID_CLIENTE"), idCliente}});
    });
}

// A new receivable of a document: key, origin, open, to be received.
void novoRecebimento(ds::Dataset& d, const QVariant& documento, const QString& origem) {
    rules::atribuirId(d, QStringLiteral("ID_RECEBIMENTO"), QStringLiteral("KLV_RECEBIMENTOS"));
    d.fieldByName(QStringLiteral("ID_LANCAMENTO")).setValue(documento);
    texto(d, "TP_LANCAMENTO", origem);
    texto(d, "TP_SITUACAO", QStringLiteral("A"));
    texto(d, "TP_RECEBIMENTO", QStringLiteral("R"));
}

// Accounts, cost centre, document type, forms, dates and text taken from an invoice or contract.
void copiarDoDocumento(ds::Database& db, ds::Dataset& d, ds::Dataset& doc, const char* data,
                       const char* descricao) {
    const auto de = [&doc](const char* c) { return doc.fieldByName(QLatin1String(c)).value(); };
    d.fieldByName(QStringLiteral("ID_CONTA_DEBITO")).setValue(contaDoCliente(db, de("ID_CLIENTE")));
    for (const char* c : {"ID_CONTA_CREDITO", "ID_CONTA_RECEITA", "ID_CENTROCUSTO", "ID_TIPODOCUMENTO"})
        d.fieldByName(QLatin1String(c)).setValue(de(c));
    d.fieldByName(QStringLiteral("ID_FORMA_DEBITO")).setValue(de("ID_FORMARECEBIMENTO"));
    d.fieldByName(QStringLiteral("ID_FORMA_CREDITO")).setValue(de("ID_FORMARECEBIMENTO"));
    d.fieldByName(QStringLiteral("DT_LANCAMENTO")).setValue(de(data));
    d.fieldByName(QStringLiteral("DT_EMISSAO")).setValue(de(data));
    d.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(de(descricao));
}

} // namespace

void TdtmLintaro::tblOrdensRecebimentosAfterInsert(ds::Dataset& DataSet) {
    // The origin the dataset selects by, so a new instalment shows among the order's.
    novoRecebimento(DataSet, tblOrdens.fieldByName(QStringLiteral("ID_ORDEMSERVICO")).value(),
                    QStringLiteral("SOS"));
}

void TdtmLintaro::tblOrdensRecebimentosBeforePost(ds::Dataset& DataSet) {
    DataSet.fieldByName(QStringLiteral("ID_CONTA_DEBITO"))
        .setValue(contaDoCliente(m_db, tblOrdens.fieldByName(QStringLiteral("ID_CLIENTE")).value()));
    DataSet.fieldByName(QStringLiteral("DT_EMISSAO"))
        .setValue(tblOrdens.fieldByName(QStringLiteral("DT_TERMINO")).value());
    texto(DataSet, "TX_DESCRICAO",
          QStringLiteral("Ordem de Serviço nº ") +
              tblOrdens.fieldByName(QStringLiteral("CD_ORDEMSERVICO")).asString());
    rules::carimbar(DataSet);
}

void TdtmLintaro::tblNotasAfterInsert(ds::Dataset& DataSet) {
    // Invoices draw their keys from the work orders' counter.
    rules::atribuirId(DataSet, QStringLiteral("ID_NOTA"), QStringLiteral("LNT_ORDENS"));
    if (tblSeries.active() && !tblSeries.isEmpty())
        DataSet.fieldByName(QStringLiteral("ID_SERIE"))
            .setValue(tblSeries.fieldByName(QStringLiteral("ID_SERIE")).value());
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("PR_INSS_BASE")).setAsFloat(100);
    DataSet.fieldByName(QStringLiteral("DT_EMISSAO")).setAsDateTime(hoje());
}

void TdtmLintaro::tblNotasBeforePost(ds::Dataset& DataSet) {
    // Each invoice series numbers its invoices apart: "LNT_NOTAS_001" for the series 1.
    const QString serie = QString::number(DataSet.fieldByName(QStringLiteral("ID_SERIE")).asInteger())
                              .rightJustified(3, QLatin1Char('0'));
    rules::numerar(DataSet, QStringLiteral("CD_NOTA"), QStringLiteral("LNT_NOTAS_") + serie, &CodigoGerado);
    rules::carimbar(DataSet);
}

void TdtmLintaro::tblNotasRecebimentosAfterInsert(ds::Dataset& DataSet) {
    novoRecebimento(DataSet, tblNotas.fieldByName(QStringLiteral("ID_NOTA")).value(), QStringLiteral("LNT"));
    copiarDoDocumento(m_db, DataSet, tblNotas, "DT_EMISSAO", "CD_NOTA");
}

void TdtmLintaro::tblContratosRecebimentosAfterInsert(ds::Dataset& DataSet) {
    novoRecebimento(DataSet, tblContratos.fieldByName(QStringLiteral("ID_CONTRATO")).value(),
                    QStringLiteral("LNT"));
    copiarDoDocumento(m_db, DataSet, tblContratos, "DT_CONTRATO", "CD_CONTRATO");
}

void TdtmLintaro::tblAtendentesAfterInsert(ds::Dataset& DataSet) {
    // An attendant is an employee: its key comes from the employees' counter.
    rules::funcionarioDaFuncao(DataSet, tblConfiguracao, QStringLiteral("ID_FUNCAO_ATENDENTE"));
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
}

void TdtmLintaro::tblVeiculosCalcFields(ds::Dataset& DataSet) {
    texto(DataSet, "TX_DESCRICAO",
          DataSet.fieldByName(QStringLiteral("TX_PLACA")).asString() + QStringLiteral(" / ") +
              DataSet.fieldByName(QStringLiteral("TX_MODELO")).asString());
}
