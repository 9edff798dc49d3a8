#pragma once

// The database of a busy company after five years, made through the schema: the tests' template
// filled by server-side loops, kept in the build folder and copied for each run. Made once per
// size (and again when the template or this file changes): about ten seconds for 10,000 products,
// two minutes for 100,000, six for 300,000.
//
// Products of the five types, half with a description text, each with a supplier row; suppliers;
// requisitions quoted by three suppliers; purchase orders of ten items, most of them invoiced and
// the invoice paid in three instalments; sales of ten items in the first series (the stock
// movements), as the program has been writing them. Counters follow the loaded ids so the
// program's own inserts go on after them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchDatabase.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"

namespace bench {

struct Tamanho {
    int produtos = 100000;
    int fornecedores = 50000;
    int ordens = 20000;         // ten items each
    int vendas = 100000;        // ten items each: the million stock-movement rows
    int fornecedoresAtivos = 0; // 0: every supplier active
    int requisicoes = 0;        // ten items each, quoted by three suppliers
    int compras = 0;            // invoices of the first orders, three instalments each

    // A company of this many products with everything else in the proportion of a busy one.
    static Tamanho proporcional(int produtos) {
        Tamanho t;
        t.produtos = produtos;
        t.fornecedores = std::max(1, produtos / 2);
        t.ordens = std::max(1, produtos / 5);
        t.vendas = produtos;
        t.requisicoes = std::max(1, produtos / 10);
        t.compras = t.ordens * 9 / 10;
        return t;
    }
};

// The size the environment asks for (QUINDAR_BENCH_TAMANHO=1k|100k|300k, or a number of
// products); 1,000 products when unset.
inline int produtosPedidos() {
    QString v = qEnvironmentVariable("QUINDAR_BENCH_TAMANHO").trimmed().toLower();
    int fator = 1;
    if (v.endsWith(QLatin1Char('k'))) {
        fator = 1000;
        v.chop(1);
    }
    bool ok = false;
    const int n = v.toInt(&ok) * fator;
    return ok && n > 0 ? n : 1000;
}

namespace detalhe {

inline void carregar(const QString& caminho, const Tamanho& t) {
    fb::Connection c;
    fb::ConnectionParams p;
    p.database = caminho;
    c.open(p);
    const auto executar = [&c](const QString& sql) {
        fb::Transaction tr(c);
        c.executeImmediate(sql, &tr);
        tr.commit();
    };
    const int P = t.produtos;
    executar(QStringLiteral("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, TP_SITUACAO) "
                            "VALUES (1, 'DEPÓSITO CENTRAL', 'A')"));
    // The five types a start would make; eight products in ten are for resale.
    executar(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN\n"
        "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'Revenda', 'A');\n"
        "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO, TP_SITUACAO) VALUES (2, 'Fabricado', 'A');\n"
        "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO, TP_SITUACAO) "
        "VALUES (3, 'Matéria-Prima', 'A');\n"
        "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO, TP_SITUACAO) VALUES (4, 'Componente', 'A');\n"
        "INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO, TP_SITUACAO) VALUES (5, 'Consumo', 'A');\n"
        "END"));
    // Products: the real widths filled as a catalogue has them.
    executar(laco(
        P, QStringLiteral(
               "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, CD_PRODUTO_FABRICANTE, "
               "TP_SITUACAO, TP_PRODUTO, CD_EAN, TX_UNIDADE_ESTOQUE, TX_UNIDADE_COMPRA, "
               "TX_UNIDADE_EMBALAGEM, NR_FATOR_COMPRA, TP_FATOR_COMPRA, VL_COMPRA, VL_CUSTO, "
               "PR_MARGEM_A, VL_VENDA_A, TX_DESCRICAO_REDUZIDA, TL_DESCRICAO_COMPLETA, "
               "TX_LOCALIZACAO, TP_COMPRAS, TP_VENDAS, TP_ESTOQUE, TP_CALCULO, DT_CADASTRO, "
               "CD_SITUACAO_TRIBUTARIA, TX_NORMA_TECNICA, ID_TIPO) VALUES (:I, LPAD(:I, 6, '0'), "
               "'PRODUTO DE LINHA ' || LPAD(:I, 6, '0') || ' ' || SUBSTRING('ABCDEFGHIJKLMNOPQRSTUVWXYZ' "
               "FROM MOD(:I, 26) + 1 FOR 1) || ' TAMANHO ' || MOD(:I, 50), 'FAB-' || :I, "
               "IIF(MOD(:I, 20) = 0, 'I', 'A'), DECODE(MOD(:I, 10), 8, 'M', 9, 'S', 'R'), "
               "'789' || LPAD(:I, 10, '0'), 'UN', "
               "IIF(MOD(:I, 2) = 1, 'CX', 'UN'), 'CX', 12, 'X', 10 + MOD(:I, 900) / 7.0, "
               "10 + MOD(:I, 900) / 7.0, 35, (10 + MOD(:I, 900) / 7.0) * 1.35, "
               "'PROD ' || :I, IIF(MOD(:I, 2) = 0, 'Descrição completa do produto ' || :I || "
               "', com suas medidas, seus usos e as observações do comprador sobre o fornecimento.', "
               "NULL), 'CORREDOR ' || MOD(:I, 40), 'S', 'S', 'N', 'N', "
               "CAST('2021-01-01' AS DATE) + MOD(:I, 1800), '000', 'NBR ' || MOD(:I, 999), "
               "DECODE(MOD(:I, 10), 8, 3, 9, 5, 1));\n"
               "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, CD_PRODUTO_FORNECEDOR, "
               "DT_COMPRA, VL_COMPRA) VALUES (:I, MOD(:I, %1) + 1, 'F' || :I, "
               "CAST('2025-01-01' AS DATE) + MOD(:I, 300), 10 + MOD(:I, 900) / 7.0);")
               .arg(t.fornecedores)));
    executar(laco(
        t.fornecedores,
        QStringLiteral("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, CD_FORNECEDOR, TX_NOME, TX_FANTASIA, "
                       "TP_SITUACAO, TP_FORNECEDOR, TX_ENDERECO, TX_BAIRRO, TX_CIDADE, TX_ESTADO, TX_CEP, "
                       "TX_TELEFONE, TX_EMAIL, TX_CNPJ, TX_CONTATO, DT_CADASTRO, TL_OBSERVACOES) "
                       "VALUES (:I, LPAD(:I, 6, '0'), 'FORNECEDOR ' || LPAD(:I, 6, '0') || ' LTDA', "
                       "'FORNECEDOR ' || :I, IIF(%1 > 0 AND :I > %1, 'I', 'A'), 'J', "
                       "'RUA ' || MOD(:I, 500) || ', ' || :I, 'CENTRO', 'CIDADE ' || MOD(:I, 300), "
                       "'SP', '01000-000', '(11) 3000-' || LPAD(MOD(:I, 10000), 4, '0'), "
                       "'compras' || :I || '@fornecedor.com.br', LPAD(:I, 14, '0'), 'CONTATO ' || :I, "
                       "CAST('2021-01-01' AS DATE) + MOD(:I, 1800), "
                       "IIF(MOD(:I, 3) = 0, 'Entrega às terças; pedido mínimo combinado.', NULL));")
            .arg(t.fornecedoresAtivos)));
    // Orders of ten items each; item J of order I buys a product spread over the catalogue.
    executar(laco(
        t.ordens,
        QStringLiteral("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, DT_ORDEMCOMPRA, "
                       "TP_SITUACAO, ID_ESTOQUE, ID_FORNECEDOR, VL_SUBTOTAL, VL_TOTAL, TP_ORDEMCOMPRA) "
                       "VALUES (:I, LPAD(:I, 5, '0'), CAST('2021-01-01' AS DATE) + MOD(:I, 1800), "
                       "IIF(MOD(:I, 10) = 0, 'A', 'F'), 1, MOD(:I, %1) + 1, 1000, 1000, 'N');\n"
                       "INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, "
                       "TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, NR_ENTREGUE) "
                       "SELECT (:I - 1) * 10 + J, :I, MOD(:I * 7 + J * 997, %2) + 1, 'UN', 10, 10, 100, 0 "
                       "FROM (SELECT 1 AS J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                       "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
                       "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE "
                       "UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE "
                       "UNION ALL SELECT 9 FROM RDB$DATABASE UNION ALL SELECT 10 FROM RDB$DATABASE);")
            .arg(t.fornecedores)
            .arg(P)));
    // Requisitions of ten items, each quoted by three suppliers item by item.
    const QString dez =
        QStringLiteral("FROM (SELECT 1 AS J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                       "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
                       "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE "
                       "UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE "
                       "UNION ALL SELECT 9 FROM RDB$DATABASE UNION ALL SELECT 10 FROM RDB$DATABASE)");
    if (t.requisicoes > 0)
        executar(laco(
            t.requisicoes,
            QStringLiteral(
                "INSERT INTO DVO_REQUISICOES (ID_REQUISICAO, CD_REQUISICAO, DT_REQUISICAO, TP_SITUACAO, "
                "ID_ESTOQUE, TX_SOLICITANTE) VALUES (:I, LPAD(:I, 6, '0'), CAST('2021-01-01' AS DATE) + "
                "MOD(:I, 1800), IIF(MOD(:I, 10) = 0, 'A', 'E'), 1, 'SETOR ' || MOD(:I, 12));\n"
                "INSERT INTO DVO_REQUISICOES_PRODUTOS (ID_ITEM, ID_REQUISICAO, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, NR_COMPRADO) SELECT (:I - 1) * 10 + J, :I, MOD(:I * 11 + J * 613, %1) + 1, "
                "'UN', 5 + J, 5 + J %3;\n"
                "INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, DT_COTACAO, TP_SITUACAO, "
                "ID_ESTOQUE, ID_FORNECEDOR, VL_SUBTOTAL, VL_TOTAL) SELECT (:I - 1) * 3 + J, "
                "LPAD((:I - 1) * 3 + J, 7, '0'), :I, CAST('2021-01-01' AS DATE) + MOD(:I, 1800) + 2, "
                "IIF(MOD(:I, 10) = 0, 'A', 'E'), 1, MOD(:I * 3 + J * 17, %2) + 1, 500, 500 %3 WHERE J <= 3;\n"
                "INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, TP_APROVADO) SELECT (:I - 1) * 30 + (K - 1) * 10 + J, "
                "(:I - 1) * 3 + K, MOD(:I * 11 + J * 613, %1) + 1, 'UN', 5, 8 + MOD(J * K, 7), "
                "5 * (8 + MOD(J * K, 7)), IIF(K = 1, 'S', 'N') FROM (SELECT A.J AS J, B.J AS K %3 A, "
                "(SELECT 1 AS J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 "
                "FROM "
                "RDB$DATABASE) B);")
                .arg(P)
                .arg(t.fornecedores)
                .arg(dez)));
    // Invoices of the first orders, their items the order's, paid in three instalments.
    if (t.compras > 0)
        executar(laco(
            t.compras,
            QStringLiteral(
                "INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_COMPRA, CD_DOCUMENTO, TP_COMPRA, ID_ORDEMCOMPRA, "
                "DT_COMPRA, DT_LANCAMENTO, TP_SITUACAO, ID_FORNECEDOR, ID_ESTOQUE, VL_SUBTOTAL, VL_TOTAL) "
                "VALUES (:I, LPAD(:I, 6, '0'), LPAD(:I, 9, '0'), 'N', :I, CAST('2021-01-01' AS DATE) + "
                "MOD(:I, 1800) + 5, CAST('2021-01-01' AS DATE) + MOD(:I, 1800) + 6, 'E', MOD(:I, %1) + 1, 1, "
                "1000, 1000);\n"
                "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, "
                "VL_UNITARIO, VL_TOTAL, CD_CFOP, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) SELECT (:I - 1) * 10 + "
                "J, "
                ":I, MOD(:I * 7 + J * 997, %2) + 1, 'UN', 10, 10, 100, '1102', :I, (:I - 1) * 10 + J %3;\n"
                "INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, "
                "TX_DESCRICAO, CD_CREDITO, NR_PARCELA, NR_PARCELAS, DT_LANCAMENTO, DT_EMISSAO, "
                "DT_VENCIMENTO, "
                "DT_PAGAMENTO, VL_DOCUMENTO, VL_PAGAMENTO, TP_SITUACAO) SELECT (:I - 1) * 3 + J, 'R', 'SCP', "
                ":I, "
                "'NOTA ' || LPAD(:I, 9, '0'), LPAD(:I, 9, '0') || '/' || J, J, 3, CAST('2021-01-01' AS DATE) "
                "+ "
                "MOD(:I, 1800) + 6, CAST('2021-01-01' AS DATE) + MOD(:I, 1800) + 5, CAST('2021-01-01' AS "
                "DATE) + "
                "MOD(:I, 1800) + 30 * J, IIF(MOD(:I, 10) = 0, NULL, CAST('2021-01-01' AS DATE) + MOD(:I, "
                "1800) + "
                "30 * J), 333.33, IIF(MOD(:I, 10) = 0, NULL, 333.33), IIF(MOD(:I, 10) = 0, 'A', 'B') %3 "
                "WHERE J <= 3;")
                .arg(t.fornecedores)
                .arg(P)
                .arg(dez)));
    executar(
        laco(t.vendas,
             QStringLiteral(
                 "INSERT INTO DVO_VENDAS (ID_VENDA, CD_VENDA, DT_VENDA, ID_ESTOQUE, TP_SITUACAO, ID_SERIE) "
                 "VALUES (:I, LPAD(:I, 6, '0'), CAST('2021-01-01' AS DATE) + MOD(:I, 1800), 1, 'A', 1);\n"
                 "INSERT INTO DVO_VENDAS_PRODUTOS (ID_ITEM, ID_VENDA, ID_PRODUTO, TX_UNIDADE, "
                 "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, TP_PRODUTO) "
                 "SELECT (:I - 1) * 10 + J, :I, MOD(:I * 13 + J * 331, %1) + 1, 'UN', 1, 20, 20, 'P' "
                 "FROM (SELECT 1 AS J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                 "UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
                 "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE "
                 "UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE "
                 "UNION ALL SELECT 9 FROM RDB$DATABASE UNION ALL SELECT 10 FROM RDB$DATABASE);")
                 .arg(P)));
    // The counters go on after the loaded ids.
    const std::pair<const char*, int> contadores[] = {
        {"DVO_PRODUTOS", P},
        {"DVO_ESTOQUES", 1},
        {"KLV_FORNECEDORES", t.fornecedores},
        {"DVO_ORDENSCOMPRA", t.ordens},
        {"DVO_ORDENSCOMPRA_PRODUTOS", t.ordens * 10},
        {"DVO_VENDAS", t.vendas},
        {"DVO_VENDAS_PRODUTOS", t.vendas * 10},
        {"DVO_TIPOS", 5},
        {"DVO_REQUISICOES", t.requisicoes},
        {"DVO_REQUISICOES_PRODUTOS", t.requisicoes * 10},
        {"DVO_COTACOES", t.requisicoes * 3},
        {"DVO_COTACOES_PRODUTOS", t.requisicoes * 30},
        {"DVO_COMPRAS", t.compras},
        {"DVO_COMPRAS_PRODUTOS", t.compras * 10},
        {"KLV_PAGAMENTOS", t.compras * 3},
    };
    for (const auto& [tabela, ultimo] : contadores)
        executar(QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('%1', %2) "
                                "MATCHING (TX_TABELA)")
                     .arg(QLatin1String(tabela))
                     .arg(ultimo));
    // Fresh index statistics, as a database that grew to this size has.
    QStringList indices;
    {
        fb::Statement s(c);
        s.prepare("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0");
        s.execute();
        while (s.fetch())
            indices << s.value(0).toString();
    }
    for (const QString& i : indices)
        executar(QStringLiteral("SET STATISTICS INDEX ") + i);
    c.close();
}

} // namespace detalhe

// The generated file of this size, made when missing or older than the template or the generator.
inline QString baseGrande(const Tamanho& t) {
    const QString modelo = QStringLiteral(QUINDAR_TEST_TEMPLATE);
    const QString pasta = QStringLiteral(QUINDAR_BENCH_DATA);
    QDir().mkpath(pasta);
    const QString nome = QStringLiteral("%1/base-%2-%3-%4-%5-%6-%7-%8.fdb")
                             .arg(pasta)
                             .arg(t.produtos)
                             .arg(t.fornecedores)
                             .arg(t.ordens)
                             .arg(t.vendas)
                             .arg(t.fornecedoresAtivos)
                             .arg(t.requisicoes)
                             .arg(t.compras);
    const QFileInfo feito(nome), origem(modelo);
    if (!origem.exists()) {
        std::fprintf(stderr, "sem o banco modelo %s: construa o alvo test_template\n", qPrintable(modelo));
        std::exit(1);
    }
    // Made again when the template or this generator changed since.
    const QFileInfo gerador(QStringLiteral(__FILE__));
    if (feito.exists() && feito.lastModified() >= origem.lastModified() &&
        (!gerador.exists() || feito.lastModified() >= gerador.lastModified()))
        return nome;
    std::fprintf(stderr, "gerando %s ...\n", qPrintable(nome));
    const QString parcial = nome + QStringLiteral(".parcial");
    QFile::remove(parcial);
    QFile::copy(modelo, parcial);
    QFile(parcial).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    detalhe::carregar(parcial, t);
    QFile::remove(nome);
    QFile::rename(parcial, nome);
    return nome;
}

// A copy of the generated database in the folder, for one run to change as it likes.
inline QString copiaBaseGrande(const QTemporaryDir& dir, const Tamanho& t, const QString& nome = "base.fdb") {
    const QString destino = dir.filePath(nome);
    QFile::remove(destino);
    QFile::copy(baseGrande(t), destino);
    QFile(destino).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destino;
}

// The program's folder in `pasta`, its sistema.ini pointing at `banco`, the user settings in
// `registro`: what the data modules are made from.
inline TdtmSistemaOptions pastaDoPrograma(const QTemporaryDir& pasta, const QString& banco,
                                          const QTemporaryDir& registro) {
    QFile ini(pasta.filePath(QStringLiteral("sistema.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Dados]\nDir=%1\n[Sistema]\nAjustarDataHora=0\n").arg(banco).toUtf8());
    ini.close();
    os::UserSettings::setRootFolder(registro.path());
    TdtmSistemaOptions opcoes;
    opcoes.diretorioSistema = pasta.path();
    return opcoes;
}

} // namespace bench
