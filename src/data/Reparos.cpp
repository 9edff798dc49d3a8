#include "data/Reparos.h"

#include "data/Contadores.h"
#include "platform/firebird/Statement.h"

namespace reparos {

int larguraColuna(fb::Connection& c, const QString& tabela, const QString& coluna) {
    return fb::selectValue(c,
                           QStringLiteral("SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                          "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                                          "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                          "WHERE R.RDB$RELATION_NAME = :T AND R.RDB$FIELD_NAME = :C"),
                           {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}})
        .toInt();
}

QStringList repararBanco(fb::Connection& c) {
    QStringList feitos;
    for (const char* coluna : {"TX_SENHA", "TX_SENHA2"}) {
        const QString nome = QLatin1String(coluna);
        const int largura = larguraColuna(c, QStringLiteral("SIS_USUARIOS"), nome);
        if (largura == 0 || largura >= kLarguraSenha) continue;
        fb::Transaction tr(c);
        try {
            c.executeImmediate(QStringLiteral("ALTER TABLE SIS_USUARIOS ALTER COLUMN %1 TYPE VARCHAR(%2)")
                                   .arg(nome)
                                   .arg(kLarguraSenha),
                               &tr);
            tr.commit();
            feitos << QStringLiteral(
                          "Reparo do banco: coluna SIS_USUARIOS.%1 alargada de %2 para %3 caracteres.")
                          .arg(nome)
                          .arg(largura)
                          .arg(kLarguraSenha);
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral("Reparo do banco: a coluna SIS_USUARIOS.%1 (%2 caracteres) não pôde ser "
                                     "alargada:")
                          .arg(nome)
                          .arg(largura)
                   << e.lines();
        }
    }
    // Indexes later versions rely on: the long lists read from their end and backwards, a search
    // that ignores case answered by the server, and the NF-e import's supplier lookup by CNPJ.
    const QString cnpjPuro =
        QStringLiteral("CREATE INDEX %1 ON %2 COMPUTED BY (") +
        QString::fromLatin1(kCnpjPuroFornecedores).replace(QLatin1String("TX_CNPJ"), QLatin1String("%3")) +
        QLatin1Char(')');
    const QString descendente = QStringLiteral("CREATE DESCENDING INDEX %1 ON %2 (%3)");
    const QString maiusculas = QStringLiteral("CREATE INDEX %1 ON %2 COMPUTED BY (UPPER(%3))");
    const struct {
        const char* indice;
        const char* tabela;
        const char* coluna;
        const QString& criacao;
    } indices[] = {
        {"IX_DVO_PRODUTOS_DESCRICAO_D", "DVO_PRODUTOS", "TX_DESCRICAO", descendente},
        {"IX_DVO_PRODUTOS_CODIGO_D", "DVO_PRODUTOS", "CD_PRODUTO", descendente},
        {"IX_KLV_FORNECEDORES_NOME_D", "KLV_FORNECEDORES", "TX_NOME", descendente},
        {"IX_KLV_FORNECEDORES_CODIGO_D", "KLV_FORNECEDORES", "CD_FORNECEDOR", descendente},
        {"IX_DVO_PRODUTOS_DESCRICAO_U", "DVO_PRODUTOS", "TX_DESCRICAO", maiusculas},
        {"IX_KLV_FORNECEDORES_NOME_U", "KLV_FORNECEDORES", "TX_NOME", maiusculas},
        {"IX_KLV_FORNECEDORES_CNPJ_PURO", "KLV_FORNECEDORES", "TX_CNPJ", cnpjPuro},
    };
    for (const auto& [indice, tabela, coluna, criacao] : indices) {
        try {
            const bool existe =
                fb::selectValue(c,
                                QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I"),
                                {{QStringLiteral("I"), QLatin1String(indice)}})
                    .toInt() > 0;
            if (existe || larguraColuna(c, QLatin1String(tabela), QLatin1String(coluna)) == 0) continue;
            fb::Transaction tr(c);
            c.executeImmediate(
                criacao.arg(QLatin1String(indice), QLatin1String(tabela), QLatin1String(coluna)), &tr);
            tr.commit();
            feitos << QStringLiteral("Reparo do banco: índice %1 criado.").arg(QLatin1String(indice));
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral("Reparo do banco: o índice %1 não pôde ser criado:")
                          .arg(QLatin1String(indice))
                   << e.lines();
        }
    }
    // The other charges of an NF-e (vOutro, import duty...) that its total holds, kept with the
    // invoice and each item so that working the invoice out again gives the note's total.
    for (const char* tabela : {"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS"}) {
        const QString nome = QLatin1String(tabela);
        if (larguraColuna(c, nome, QStringLiteral("VL_OUTROS")) != 0 ||
            fb::selectValue(c,
                            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                            {{QStringLiteral("T"), nome}})
                    .toInt() == 0)
            continue;
        fb::Transaction tr(c);
        try {
            c.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD VL_OUTROS NUMERIC(15,4)").arg(nome), &tr);
            tr.commit();
            feitos << QStringLiteral("Reparo do banco: coluna %1.VL_OUTROS criada.").arg(nome);
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral("Reparo do banco: a coluna %1.VL_OUTROS não pôde ser criada:").arg(nome)
                   << e.lines();
        }
    }
    // The whole code a supplier gives its product in an NF-e (cProd, up to 60 characters): the
    // import finds the product by it, and a code cut short could find another.
    {
        const QString tabela = QStringLiteral("DVO_PRODUTOS"),
                      coluna = QStringLiteral("CD_PRODUTO_FABRICANTE");
        const int largura = larguraColuna(c, tabela, coluna);
        if (largura > 0 && largura < kLarguraCodigoFornecedor) {
            fb::Transaction tr(c);
            try {
                c.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                       .arg(tabela, coluna)
                                       .arg(kLarguraCodigoFornecedor),
                                   &tr);
                tr.commit();
                feitos << QStringLiteral("Reparo do banco: coluna %1.%2 alargada de %3 para %4 caracteres.")
                              .arg(tabela, coluna)
                              .arg(largura)
                              .arg(kLarguraCodigoFornecedor);
            } catch (const fb::FirebirdError& e) {
                feitos << QStringLiteral(
                              "Reparo do banco: a coluna %1.%2 (%3 caracteres) não pôde ser alargada:")
                              .arg(tabela, coluna)
                              .arg(largura)
                       << e.lines();
            }
        }
    }
    // When each invoice was first confirmed: among invoices of one date, the one confirmed last
    // gives the product's cost. Invoices already saved with a total were confirmed, in the order
    // of their entry and then of their ids.
    if (larguraColuna(c, QStringLiteral("DVO_COMPRAS"), QStringLiteral("DT_CONFIRMACAO")) == 0 &&
        larguraColuna(c, QStringLiteral("DVO_COMPRAS"), QStringLiteral("ID_COMPRA")) != 0) {
        try {
            {
                fb::Transaction tr(c);
                c.executeImmediate(QStringLiteral("ALTER TABLE DVO_COMPRAS ADD DT_CONFIRMACAO DATE"), &tr);
                tr.commit();
            }
            fb::Transaction tr(c);
            const qint64 marcadas =
                fb::execute(c,
                            QStringLiteral("UPDATE DVO_COMPRAS SET DT_CONFIRMACAO = COALESCE(DT_LANCAMENTO, "
                                           "DT_COMPRA, DT_ATUALIZACAO, CAST('1900-01-01' AS DATE)) "
                                           "WHERE VL_TOTAL IS NOT NULL"),
                            {}, &tr);
            tr.commit();
            feitos << QStringLiteral(
                          "Reparo do banco: coluna DVO_COMPRAS.DT_CONFIRMACAO criada; %1 nota(s) de "
                          "compra com total dadas como confirmadas na data de lançamento.")
                          .arg(marcadas);
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral(
                          "Reparo do banco: a coluna DVO_COMPRAS.DT_CONFIRMACAO não pôde ser criada:")
                   << e.lines();
        }
    }
    try {
        for (const QString& nome : contadores::unirContadoresDuplicados(c))
            feitos << QStringLiteral(
                          "Reparo do banco: contadores repetidos de %1 em SIS_CODIGOS unidos (fica "
                          "o maior valor).")
                          .arg(nome);
    } catch (const fb::FirebirdError& e) {
        feitos << QStringLiteral(
                      "Reparo do banco: os contadores repetidos de SIS_CODIGOS não puderam ser unidos:")
               << e.lines();
    }
    return feitos;
}

} // namespace reparos
