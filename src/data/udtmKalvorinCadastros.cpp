// Suppliers and their details, clients, bank and cash accounts, the chart of accounts with its
// pickers and the cost centres, with the rules that keep each register row and its ledger
// account in step.

#include "data/DatasetRules.h"
#include "data/udtmKalvorin.h"
#include "data/udtmKalvorinApoio.h"
#include "data/udtmSistema.h"

using namespace kalvorin;

namespace {

const QString C = QStringLiteral("C");
const QString P = QStringLiteral("P");
const QString I = QStringLiteral("I");

QString seletorPorGrupo(const QString& grupo) {
    return QStringLiteral("SELECT * \nFROM KLV_PLANOCONTAS\nWHERE \nTP_CONTA = 'A' AND\nTP_GRUPO = '%1' AND\n"
                          "TP_SITUACAO = 'A'\nORDER BY TX_TITULO")
        .arg(grupo);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// creation

void TdtmKalvorin::criarCadastros() {
    tblConfiguracao.setSQL(QStringLiteral("SELECT * FROM  KLV_CONFIGURACAO"));

    // The extranet password and its hint are edited on the supplier window only: no grid, list
    // or report that lists every column shows them.
    tblFornecedores.setSQL(QStringLiteral("SELECT * FROM KLV_FORNECEDORES\nORDER BY TX_NOME"));
    tblFornecedores.addField(QStringLiteral("TX_SENHA"), ds::FieldType::String, 20).visible = false;
    tblFornecedores.addField(QStringLiteral("TX_LEMBRETE"), ds::FieldType::String, 100).visible = false;
    tblFornecedores.afterInsert = [this](ds::Dataset& d) { tblFornecedoresAfterInsert(d); };
    tblFornecedores.beforePost = [this](ds::Dataset& d) { tblFornecedoresBeforePost(d); };
    m_regraFornecedores = {
        QStringLiteral("CD_CONTA_FORNECEDORES"), QStringLiteral("TX_NOME"), C, N, false, true};
    ligarCadastro(tblFornecedores, m_regraFornecedores);

    struct Detalhe {
        ds::Query& d;
        const char* sql;
        const char* chave; // empty: the row takes no id of its own
        const char* contador;
    };
    const Detalhe detalhes[] = {
        {tblFornecedoresContatos,
         "SELECT * FROM KLV_FORNECEDORES_CONTATOS\nWHERE ID_FORNECEDOR = :ID_FORNECEDOR\nORDER BY "
         "TP_PRINCIPAL DESC",
         "ID_CONTATO", "KLV_FORNECEDORES_CONTATOS"},
        {tblFornecedoresComerciais,
         "SELECT * FROM KLV_FORNECEDORES_COMERCIAIS\nWHERE ID_FORNECEDOR = :ID_FORNECEDOR", "ID_REFERENCIA",
         "KLV_FORNECEDORES_COMERCIAIS"},
        {tblFornecedoresBancos, "SELECT * FROM KLV_FORNECEDORES_BANCOS\nWHERE ID_FORNECEDOR = :ID_FORNECEDOR",
         "ID_REFERENCIA", "KLV_FORNECEDORES_BANCOS"},
        {tblFornecedoresProdutos,
         "SELECT\nDVO_PRODUTOS.TX_DESCRICAO,\nDVO_PRODUTOS_FORNECEDORES.*\nFROM "
         "DVO_PRODUTOS_FORNECEDORES,DVO_PRODUTOS \n"
         "WHERE\nDVO_PRODUTOS_FORNECEDORES.ID_PRODUTO = DVO_PRODUTOS.ID_PRODUTO\nAND ID_FORNECEDOR = "
         ":ID_FORNECEDOR\n"
         "ORDER BY DVO_PRODUTOS.TX_DESCRICAO",
         "", ""},
    };
    for (const Detalhe& x : detalhes) {
        x.d.setSQL(QString::fromUtf8(x.sql));
        x.d.setMasterSource(&dtsFornecedores);
        rules::antesDeInserirPostarMestre(x.d, dtsFornecedores);
        const QString chave = QString::fromUtf8(x.chave), contador = QString::fromUtf8(x.contador);
        x.d.afterInsert = [this, chave, contador](ds::Dataset& d) {
            if (!chave.isEmpty()) rules::atribuirId(d, chave, contador);
            definir(d, QStringLiteral("ID_FORNECEDOR"), tblFornecedores.fieldByName("ID_FORNECEDOR").value());
        };
        rules::aoGravarCarimbo(x.d);
    }
    // The product's description comes from the join and is not written back.
    tblFornecedoresProdutos.setUpdateTable(QStringLiteral("DVO_PRODUTOS_FORNECEDORES"));

    tblFornecedoresPagamentos.setSQL(
        QStringLiteral("SELECT * FROM KLV_PAGAMENTOS\nWHERE ID_CONTA_CREDITO = :ID_PLANOCONTA"));
    tblFornecedoresPagamentos.setMasterSource(&dtsFornecedores);
    tblFornecedoresPagamentos.addLookupField(
        QStringLiteral("TX_FORMA_CREDITO"), ds::FieldType::String, 40, QStringLiteral("ID_FORMA_CREDITO"),
        tblFormasPagamento, QStringLiteral("ID_FORMAPAGAMENTO"), QStringLiteral("TX_DESCRICAO"));

    tblContasBancarias.setSQL(QStringLiteral("SELECT * FROM KLV_CONTASBANCARIAS\nORDER BY TX_DESCRICAO"));
    tblContasBancarias.afterInsert = [this](ds::Dataset& d) { tblContasBancariasAfterInsert(d); };
    rules::aoGravarCarimbo(tblContasBancarias);
    m_regraContasBancarias = {QStringLiteral("CD_CONTA_CONTASBANCARIAS"),
                              QStringLiteral("TX_DESCRICAO"),
                              QStringLiteral("D"),
                              S,
                              false,
                              false};
    ligarCadastro(tblContasBancarias, m_regraContasBancarias);

    tblContasCaixa.setSQL(QStringLiteral("SELECT * FROM KLV_CONTASCAIXA\nORDER BY TX_DESCRICAO"));
    tblContasCaixa.afterInsert = [this](ds::Dataset& d) { tblContasCaixaAfterInsert(d); };
    rules::aoGravarCarimbo(tblContasCaixa);
    m_regraContasCaixa = {QStringLiteral("CD_CONTA_CONTASCAIXA"),
                          QStringLiteral("TX_DESCRICAO"),
                          QStringLiteral("D"),
                          S,
                          false,
                          false};
    ligarCadastro(tblContasCaixa, m_regraContasCaixa);

    tblClientes.setSQL(QStringLiteral("SELECT * FROM KLV_CLIENTES\nORDER BY TX_NOME"));
    tblClientes.addField(QStringLiteral("TX_SENHA"), ds::FieldType::String, 20).visible = false;
    tblClientes.addCalculatedField(QStringLiteral("TX_INSCRICAO"), ds::FieldType::String, 20);
    tblClientes.addCalculatedField(QStringLiteral("TX_NOME_COMPLETO"), ds::FieldType::String, 60);
    tblClientes.addCalculatedField(QStringLiteral("TX_ENDERECO_COMPLETO"), ds::FieldType::String, 100);
    tblClientes.addCalculatedField(QStringLiteral("TX_ESTADOCIVIL"), ds::FieldType::String, 20);
    tblClientes.afterInsert = [this](ds::Dataset& d) { tblClientesAfterInsert(d); };
    tblClientes.beforePost = [this](ds::Dataset& d) { tblClientesBeforePost(d); };
    tblClientes.onCalcFields = [this](ds::Dataset& d) { tblClientesCalcFields(d); };
    m_regraClientes = {
        QStringLiteral("CD_CONTA_CLIENTES"), QStringLiteral("TX_NOME"), QStringLiteral("D"), N, true, true};
    ligarCadastro(tblClientes, m_regraClientes);

    tblClientesContatos.setSQL(QStringLiteral(
        "SELECT * FROM KLV_CLIENTES_CONTATOS\nWHERE ID_CLIENTE = :ID_CLIENTE\nORDER BY TP_PRINCIPAL DESC"));
    tblClientesContatos.setMasterSource(&dtsClientes);
    rules::antesDeInserirPostarMestre(tblClientesContatos, dtsClientes);
    rules::aoInserirId(tblClientesContatos, QStringLiteral("ID_CONTATO"),
                       QStringLiteral("KLV_CLIENTES_CONTATOS"), [this](ds::Dataset& d) {
                           definir(d, QStringLiteral("ID_CLIENTE"),
                                   tblClientes.fieldByName("ID_CLIENTE").value());
                       });
    rules::aoGravarCarimbo(tblClientesContatos);
}

void TdtmKalvorin::ligarCadastro(TQueryTransacional& d, const RegraConta& regra) {
    d.beforeDelete = [this](ds::Dataset& ds) { CadastroBeforeDelete(ds); };
    d.depoisDeApagar = [this](ds::Dataset& ds) { CadastroAfterDelete(ds); };
    d.antesDeGravar = [this, &regra](ds::Dataset& ds, bool inserindo) {
        ManterContaCadastro(ds, inserindo, regra);
    };
    d.aoDesfazer = [this](ds::Dataset& ds, bool propria) {
        if (propria) Ressincronizar(ds);
    };
}

void TdtmKalvorin::criarPlanoContas() {
    tblPlanoContas.setSQL(
        QStringLiteral("SELECT * FROM KLV_PLANOCONTAS\nORDER BY CD_CLASSIFICACAO, TX_TITULO"));
    tblPlanoContas.afterInsert = [this](ds::Dataset& d) { tblPlanoContasAfterInsert(d); };
    tblPlanoContas.beforePost = [this](ds::Dataset& d) { tblPlanoContasBeforePost(d); };
    tblPlanoContas.afterPost = [this](ds::Dataset& d) { tblPlanoContasAfterPost(d); };
    // The registers an account feeds are written with it.
    tblPlanoContas.depoisDeGravar = [this](ds::Dataset& d, bool) { EspelharConta(d); };
    tblPlanoContas.aoDesfazer = [this](ds::Dataset& d, bool propria) {
        if (propria) Ressincronizar(d);
    };

    tblContasDebito.setSQL(seletorPorGrupo(A));
    tblContasCredito.setSQL(seletorPorGrupo(P));
    tblContasReceitas.setSQL(seletorPorGrupo(QStringLiteral("R")));
    tblContasDespesas.setSQL(seletorPorGrupo(QStringLiteral("D")));
    tblContasReceitas.addCalculatedField(QStringLiteral("TX_TITULO_RECEITA"), ds::FieldType::String, 60);
    tblContasDespesas.addCalculatedField(QStringLiteral("TX_TITULO_DESPESA"), ds::FieldType::String, 60);
    tblContasReceitas.onCalcFields = [this](ds::Dataset& d) { tblContasReceitasCalcFields(d); };
    tblContasDespesas.onCalcFields = [this](ds::Dataset& d) { tblContasDespesasCalcFields(d); };
    tblContasCorrente.setSQL(
        QStringLiteral("SELECT * \nFROM KLV_PLANOCONTAS\nWHERE \nTP_CONTA = 'A' AND\n"
                       "TP_CONTACORRENTE = 'S' AND\nTP_SITUACAO = 'A'\nORDER BY TX_TITULO"));

    tblCentrosCusto.setSQL(QStringLiteral(
        "SELECT * FROM KLV_CENTROSCUSTO\nWHERE TP_SITUACAO = 'A'\nORDER BY CD_CLASSIFICACAO, TX_TITULO"));
    tblCentrosCusto.afterInsert = [this](ds::Dataset& d) { tblCentrosCustoAfterInsert(d); };
    rules::aoGravarCarimbo(tblCentrosCusto);
    tblCentrosCusto.afterPost = [this](ds::Dataset& d) { tblCentrosCustoAfterPost(d); };
    tblCentrosCusto.afterOpen = [this](ds::Dataset& d) { tblCentrosCustoAfterOpen(d); };
    tblCentrosCustoPai.setSQL(QStringLiteral("SELECT ID_CENTROCUSTO, TX_TITULO FROM KLV_CENTROSCUSTO\n"
                                             "WHERE ID_CENTROCUSTO <> :ID_CENTROCUSTO\n"
                                             "ORDER BY CD_CLASSIFICACAO, TX_TITULO"));
    tblCentrosCustoPai.setMasterSource(&dtsCentrosCusto);
}

// ---------------------------------------------------------------------------------------------
// suppliers

void TdtmKalvorin::tblFornecedoresAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_FORNECEDOR"), QStringLiteral("KLV_FORNECEDORES"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("DT_CADASTRO"), QDateTime::currentDateTime());
}

// The ledger account is kept inside the row's own write (ManterContaCadastro), so that a refused
// post leaves no account behind.
void TdtmKalvorin::tblFornecedoresBeforePost(ds::Dataset& DataSet) {
    rules::numerar(DataSet, QStringLiteral("CD_FORNECEDOR"), QStringLiteral("KLV_FORNECEDORES"),
                   &CodigoGerado);
    rules::carimbar(DataSet);
}

// ---------------------------------------------------------------------------------------------
// register rows and their ledger accounts

void TdtmKalvorin::ManterContaCadastro(ds::Dataset& cadastro, bool inserindo, const RegraConta& regra) {
    if (TelaOrigem != C) return;
    AbrirSeFechado(tblPlanoContas);
    ds::Field& idConta = cadastro.fieldByName(QStringLiteral("ID_PLANOCONTA"));
    const QString nome = texto(cadastro, regra.campoNome);
    const QString situacaoCadastro = texto(cadastro, QStringLiteral("TP_SITUACAO"));
    const QString situacao = !regra.situacaoAtivoInativo ? situacaoCadastro : situacaoCadastro == I ? I : A;

    const bool semConta = inserindo || idConta.isNull() || (regra.zeroSemConta && idConta.asInteger() == 0);
    if (semConta) {
        QVariant novaConta;
        GravarOuCancelar(tblPlanoContas, [&] {
            tblPlanoContas.append();
            definir(tblPlanoContas, QStringLiteral("CD_CLASSIFICACAO"), RaizConta(regra.raiz));
            definir(tblPlanoContas, QStringLiteral("TP_CONTA"), A);
            definir(tblPlanoContas, QStringLiteral("TP_ORIGEM"), regra.origem);
            definir(tblPlanoContas, QStringLiteral("TP_ACESSO"), S);
            definir(tblPlanoContas, QStringLiteral("TP_CONTACORRENTE"), regra.contaCorrente);
            // Named at once: the chart's current selection may not show the new account to the
            // rename below.
            definir(tblPlanoContas, QStringLiteral("TX_TITULO"), nome);
            definir(tblPlanoContas, QStringLiteral("TP_SITUACAO"), situacao);
            novaConta = tblPlanoContas.fieldByName(QStringLiteral("ID_PLANOCONTA")).value();
            tblPlanoContas.post();
        });
        idConta.setValue(novaConta);
    }

    if (idConta.isNull() || !tblPlanoContas.locate(QStringLiteral("ID_PLANOCONTA"), idConta.value())) return;
    GravarOuCancelar(tblPlanoContas, [&] {
        tblPlanoContas.edit();
        definir(tblPlanoContas, QStringLiteral("TX_TITULO"), nome);
        definir(tblPlanoContas, QStringLiteral("TP_SITUACAO"), situacao);
        tblPlanoContas.post();
    });
}

void TdtmKalvorin::CadastroBeforeDelete(ds::Dataset& DataSet) {
    IdPlanoContaExcluido = DataSet.fieldByName(QStringLiteral("ID_PLANOCONTA")).asInteger();
}

void TdtmKalvorin::CadastroAfterDelete(ds::Dataset&) {
    AbrirSeFechado(tblPlanoContas);
    if (IdPlanoContaExcluido == 0) return;
    if (tblPlanoContas.locate(QStringLiteral("ID_PLANOCONTA"), IdPlanoContaExcluido)) tblPlanoContas.remove();
}

void TdtmKalvorin::tblContasBancariasAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_CONTABANCARIA"), QStringLiteral("KLV_CONTASBANCARIAS"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("TP_DOCUMENTO"), S);
    definir(DataSet, QStringLiteral("CD_DOCUMENTO"), QStringLiteral("00000"));
    definir(DataSet, QStringLiteral("TP_IMPRESSAO_CHEQUES"), QStringLiteral("W"));
}

void TdtmKalvorin::tblContasCaixaAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_CONTACAIXA"), QStringLiteral("KLV_CONTASCAIXA"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
}

void TdtmKalvorin::tblClientesAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_CLIENTE"), QStringLiteral("KLV_CLIENTES"));
    definir(DataSet, QStringLiteral("TP_CADASTRO"),
            TipoCadastroCliente == S ? QStringLiteral("F") : QStringLiteral("O"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("TP_TABELA"), A);
    definir(DataSet, QStringLiteral("DT_CADASTRO"), QDate::currentDate().startOfDay());
    definir(DataSet, QStringLiteral("TP_COB_PRINCIPAL"), S);
    definir(DataSet, QStringLiteral("TP_ENT_PRINCIPAL"), S);
}

void TdtmKalvorin::tblClientesBeforePost(ds::Dataset& DataSet) {
    // A code typed by hand stays; the series is asked only for a new client without one.
    if (DataSet.state() == ds::DataSetState::Insert &&
        texto(DataSet, QStringLiteral("CD_CLIENTE")).isEmpty()) {
        CodigoGerado = dtmSistema->GerarNumeracao(QStringLiteral("KLV_CLIENTES"));
        if (!CodigoGerado.isEmpty()) definir(DataSet, QStringLiteral("CD_CLIENTE"), CodigoGerado);
    }
    static const char* const colunas[] = {"ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP"};
    auto copiar = [&DataSet](const QString& prefixo) {
        for (const char* c : colunas)
            definir(DataSet, QStringLiteral("TX_%1_%2").arg(prefixo, QString::fromLatin1(c)),
                    DataSet.fieldByName(QStringLiteral("TX_%1").arg(QString::fromLatin1(c))).value());
        definir(DataSet, QStringLiteral("NR_%1_NUMERO").arg(prefixo),
                DataSet.fieldByName("NR_NUMERO").value());
        definir(DataSet, QStringLiteral("TX_%1_COMPLEMENTO").arg(prefixo),
                DataSet.fieldByName("TX_COMPLEMENTO").value());
    };
    if (texto(DataSet, QStringLiteral("TP_COB_PRINCIPAL")) == S) copiar(QStringLiteral("COB"));
    if (texto(DataSet, QStringLiteral("TP_ENT_PRINCIPAL")) == S) copiar(QStringLiteral("ENT"));
    rules::carimbar(DataSet);
}

void TdtmKalvorin::tblClientesCalcFields(ds::Dataset& DataSet) {
    const QString im = texto(DataSet, QStringLiteral("TX_IM"));
    definir(DataSet, QStringLiteral("TX_INSCRICAO"),
            im.isEmpty() ? texto(DataSet, QStringLiteral("TX_IE")) : im);

    const QString nome = texto(DataSet, QStringLiteral("TX_NOME"));
    const QString fantasia = texto(DataSet, QStringLiteral("TX_FANTASIA")).trimmed();
    definir(DataSet, QStringLiteral("TX_NOME_COMPLETO"),
            fantasia.isEmpty() ? nome
                               : nome.trimmed() + QStringLiteral(" (") + fantasia + QStringLiteral(")"));

    const int numero = DataSet.fieldByName(QStringLiteral("NR_NUMERO")).asInteger();
    QString endereco = texto(DataSet, QStringLiteral("TX_ENDERECO")) + QLatin1Char(' ');
    if (numero != 0) endereco += QString::number(numero) + QLatin1Char(' ');
    definir(DataSet, QStringLiteral("TX_ENDERECO_COMPLETO"),
            endereco + texto(DataSet, QStringLiteral("TX_COMPLEMENTO")));

    static const QHash<QString, QString> estadoCivil = {
        {QStringLiteral("C"), QStringLiteral("Casado(a)")},
        {QStringLiteral("S"), QStringLiteral("Solteiro(a)")},
        {QStringLiteral("V"), QStringLiteral("Viúvo(a)")},
        {QStringLiteral("D"), QStringLiteral("Desquitado(a)")},
        {QStringLiteral("O"), QStringLiteral("Outros")},
    };
    definir(DataSet, QStringLiteral("TX_ESTADOCIVIL"),
            estadoCivil.value(texto(DataSet, QStringLiteral("TP_ESTADOCIVIL"))));
}

// ---------------------------------------------------------------------------------------------
// chart of accounts

void TdtmKalvorin::tblPlanoContasAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_PLANOCONTA"), QStringLiteral("KLV_PLANOCONTAS"));
    definir(DataSet, QStringLiteral("TP_CONTACORRENTE"), N);
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("TP_CUSTO"), QStringLiteral("D"));
    definir(DataSet, QStringLiteral("TP_CONTABILIZAR"), N);
    definir(DataSet, QStringLiteral("TP_APROPRIACAO"), QStringLiteral("D"));
}

// The group follows the first character of the classification only, so a group root of more
// than one character never matches; a later root overrides an earlier one.
void TdtmKalvorin::tblPlanoContasBeforePost(ds::Dataset& DataSet) {
    AbrirSeFechado(tblConfiguracao);
    DataSet.fieldByName(QStringLiteral("TP_GRUPO")).clear();
    const QString primeiro = texto(DataSet, QStringLiteral("CD_CLASSIFICACAO")).left(1);
    const std::pair<const char*, const char*> grupos[] = {{"CD_CONTA_ATIVO", "A"},
                                                          {"CD_CONTA_PASSIVO", "P"},
                                                          {"CD_CONTA_RECEITAS", "R"},
                                                          {"CD_CONTA_DESPESAS", "D"}};
    for (const auto& [raiz, grupo] : grupos)
        if (primeiro == RaizConta(QString::fromLatin1(raiz)))
            definir(DataSet, QStringLiteral("TP_GRUPO"), QString::fromLatin1(grupo));
    rules::carimbar(DataSet);
}

void TdtmKalvorin::tblPlanoContasAfterPost(ds::Dataset&) {
    tblPlanoContas.refresh();
    AtualizarSeletores();
}

void TdtmKalvorin::EspelharConta(ds::Dataset& conta) {
    if (TelaOrigem != P || texto(conta, QStringLiteral("TP_CONTA")) != A) return;
    const QString classificacao = texto(conta, QStringLiteral("CD_CLASSIFICACAO"));
    const QVariant id = conta.fieldByName(QStringLiteral("ID_PLANOCONTA")).value();
    const QVariant titulo = conta.fieldByName(QStringLiteral("TX_TITULO")).value();
    const QVariant situacao = conta.fieldByName(QStringLiteral("TP_SITUACAO")).value();

    struct Cadastro {
        const char* raiz;
        TQueryTransacional& d;
        const char* nome;
    };
    const Cadastro cadastros[] = {{"CD_CONTA_CLIENTES", tblClientes, "TX_NOME"},
                                  {"CD_CONTA_FORNECEDORES", tblFornecedores, "TX_NOME"},
                                  {"CD_CONTA_CONTASBANCARIAS", tblContasBancarias, "TX_DESCRICAO"},
                                  {"CD_CONTA_CONTASCAIXA", tblContasCaixa, "TX_DESCRICAO"}};
    for (const Cadastro& c : cadastros) {
        const QString raiz = RaizConta(QString::fromLatin1(c.raiz));
        if (raiz.isEmpty() || !classificacao.startsWith(raiz)) continue;
        if (c.d.state() == ds::DataSetState::Insert) continue;
        AbrirSeFechado(c.d);
        GravarOuCancelar(c.d, [&] {
            if (c.d.locate(QStringLiteral("ID_PLANOCONTA"), id)) {
                c.d.edit();
            } else {
                c.d.append();
                definir(c.d, QStringLiteral("ID_PLANOCONTA"), id);
            }
            definir(c.d, QString::fromLatin1(c.nome), titulo);
            definir(c.d, QStringLiteral("TP_SITUACAO"), situacao);
            c.d.post();
        });
    }
}

void TdtmKalvorin::tblContasReceitasCalcFields(ds::Dataset& DataSet) {
    definir(DataSet, QStringLiteral("TX_TITULO_RECEITA"),
            texto(DataSet, QStringLiteral("TX_TITULO")) + QStringLiteral(" (") +
                texto(DataSet, QStringLiteral("CD_CLASSIFICACAO")) + QStringLiteral(")"));
}

void TdtmKalvorin::tblContasDespesasCalcFields(ds::Dataset& DataSet) {
    definir(DataSet, QStringLiteral("TX_TITULO_DESPESA"),
            texto(DataSet, QStringLiteral("TX_TITULO")) + QStringLiteral(" (") +
                texto(DataSet, QStringLiteral("CD_CLASSIFICACAO")) + QStringLiteral(")"));
}

// ---------------------------------------------------------------------------------------------
// cost centres

void TdtmKalvorin::tblCentrosCustoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("KLV_CENTROSCUSTO"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("TP_CONTABILIZAR"), S);
    definir(DataSet, QStringLiteral("TP_CUSTO"), S);
    definir(DataSet, QStringLiteral("TP_APROPRIACAO"), QStringLiteral("D"));
}

void TdtmKalvorin::tblCentrosCustoAfterPost(ds::Dataset&) {
    tblCentrosCusto.refresh();
}

// The parent picker lists every other centre.
void TdtmKalvorin::tblCentrosCustoAfterOpen(ds::Dataset&) {
    AbrirSeFechado(tblCentrosCustoPai);
}
