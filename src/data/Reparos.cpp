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

namespace {

bool existe(fb::Connection& c, const QString& sql, const QString& nome) {
    return fb::selectValue(c, sql, {{QStringLiteral("N"), nome}}).toInt() > 0;
}

bool tabelaExiste(fb::Connection& c, const QString& tabela) {
    return existe(c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"),
                  tabela);
}

bool indiceExiste(fb::Connection& c, const QString& indice) {
    return existe(c, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"), indice);
}

// Runs one change of the schema in a transaction of its own. A workstation logged in with the
// program's role has no right to change the schema: what it could not make is listed in
// `resultado.faltam` (the administrator's "qdschema --reparar" makes it), not taken for a fault.
bool alterar(fb::Connection& c, Resultado& resultado, const QString& sql, const QString& feito,
             const QString& falhou, const QString& falta) {
    fb::Transaction tr(c);
    try {
        c.executeImmediate(sql, &tr);
        tr.commit();
        if (!feito.isEmpty()) resultado.feitos << feito;
        return true;
    } catch (const fb::FirebirdError& e) {
        if (e.hasCode(fb::isc::no_priv))
            resultado.faltam << falta;
        else
            resultado.feitos << falhou << e.lines();
        return false;
    }
}

} // namespace

Resultado repararEsquema(fb::Connection& c) {
    Resultado r;
    for (const char* coluna : {"TX_SENHA", "TX_SENHA2"}) {
        const QString nome = QLatin1String(coluna);
        const int largura = larguraColuna(c, QStringLiteral("SIS_USUARIOS"), nome);
        if (largura == 0 || largura >= kLarguraSenha) continue;
        alterar(
            c, r,
            QStringLiteral("ALTER TABLE SIS_USUARIOS ALTER COLUMN %1 TYPE VARCHAR(%2)")
                .arg(nome)
                .arg(kLarguraSenha),
            QStringLiteral("Reparo do banco: coluna SIS_USUARIOS.%1 alargada de %2 para %3 caracteres.")
                .arg(nome)
                .arg(largura)
                .arg(kLarguraSenha),
            QStringLiteral("Reparo do banco: a coluna SIS_USUARIOS.%1 (%2 caracteres) não pôde ser alargada:")
                .arg(nome)
                .arg(largura),
            QStringLiteral("a coluna SIS_USUARIOS.%1 alargada para %2 caracteres")
                .arg(nome)
                .arg(kLarguraSenha));
    }
    // The whole code a supplier gives its product in an NF-e (cProd, up to 60 characters): the
    // import finds the product by it, and a code cut short could find another.
    {
        const QString tabela = QStringLiteral("DVO_PRODUTOS"),
                      coluna = QStringLiteral("CD_PRODUTO_FABRICANTE");
        const int largura = larguraColuna(c, tabela, coluna);
        if (largura > 0 && largura < kLarguraCodigoFornecedor)
            alterar(c, r,
                    QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                        .arg(tabela, coluna)
                        .arg(kLarguraCodigoFornecedor),
                    QStringLiteral("Reparo do banco: coluna %1.%2 alargada de %3 para %4 caracteres.")
                        .arg(tabela, coluna)
                        .arg(largura)
                        .arg(kLarguraCodigoFornecedor),
                    QStringLiteral("Reparo do banco: a coluna %1.%2 (%3 caracteres) não pôde ser alargada:")
                        .arg(tabela, coluna)
                        .arg(largura),
                    QStringLiteral("a coluna %1.%2 alargada para %3 caracteres")
                        .arg(tabela, coluna)
                        .arg(kLarguraCodigoFornecedor));
    }
    // When each invoice was first confirmed: among invoices of one date, the one confirmed last
    // gives the product's cost. Invoices already saved with a total were confirmed, in the order
    // of their entry and then of their ids.
    if (larguraColuna(c, QStringLiteral("DVO_COMPRAS"), QStringLiteral("DT_CONFIRMACAO")) == 0 &&
        larguraColuna(c, QStringLiteral("DVO_COMPRAS"), QStringLiteral("ID_COMPRA")) != 0 &&
        alterar(c, r, QStringLiteral("ALTER TABLE DVO_COMPRAS ADD DT_CONFIRMACAO DATE"), {},
                QStringLiteral("Reparo do banco: a coluna DVO_COMPRAS.DT_CONFIRMACAO não pôde ser criada:"),
                QStringLiteral("a coluna DVO_COMPRAS.DT_CONFIRMACAO"))) {
        try {
            fb::Transaction tr(c);
            const qint64 marcadas =
                fb::execute(c,
                            QStringLiteral("UPDATE DVO_COMPRAS SET DT_CONFIRMACAO = COALESCE(DT_LANCAMENTO, "
                                           "DT_COMPRA, DT_ATUALIZACAO, CAST('1900-01-01' AS DATE)) "
                                           "WHERE VL_TOTAL IS NOT NULL"),
                            {}, &tr);
            tr.commit();
            r.feitos << QStringLiteral(
                            "Reparo do banco: coluna DVO_COMPRAS.DT_CONFIRMACAO criada; %1 nota(s) de "
                            "compra com total dadas como confirmadas na data de lançamento.")
                            .arg(marcadas);
        } catch (const fb::FirebirdError& e) {
            r.feitos << QStringLiteral("Reparo do banco: as notas de compra já confirmadas não puderam ser "
                                       "marcadas em DVO_COMPRAS.DT_CONFIRMACAO:")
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
        const QString nome = QLatin1String(indice);
        try {
            if (indiceExiste(c, nome) || larguraColuna(c, QLatin1String(tabela), QLatin1String(coluna)) == 0)
                continue;
        } catch (const fb::FirebirdError& e) {
            r.feitos << QStringLiteral("Reparo do banco: o índice %1 não pôde ser criado:").arg(nome)
                     << e.lines();
            continue;
        }
        alterar(c, r, criacao.arg(nome, QLatin1String(tabela), QLatin1String(coluna)),
                QStringLiteral("Reparo do banco: índice %1 criado.").arg(nome),
                QStringLiteral("Reparo do banco: o índice %1 não pôde ser criado:").arg(nome),
                QStringLiteral("o índice %1").arg(nome));
    }
    // The sales written without a series are found through an index, so a start reads those rows
    // alone and not every sale. Any index led by the column serves.
    if (tabelaExiste(c, QStringLiteral("DVO_VENDAS")) &&
        fb::selectValue(c, QStringLiteral("SELECT FIRST 1 1 FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
                                          "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = "
                                          "'DVO_VENDAS' AND S.RDB$FIELD_NAME = 'ID_SERIE' AND "
                                          "S.RDB$FIELD_POSITION = 0"))
            .isNull())
        alterar(c, r, QStringLiteral("CREATE INDEX IX_DVO_VENDAS_SERIE ON DVO_VENDAS (ID_SERIE)"),
                QStringLiteral("Reparo do banco: índice IX_DVO_VENDAS_SERIE criado em DVO_VENDAS (ID_SERIE), "
                               "para as vendas sem série."),
                QStringLiteral("Reparo do banco: o índice de DVO_VENDAS (ID_SERIE) não pôde ser criado:"),
                QStringLiteral("o índice IX_DVO_VENDAS_SERIE"));
    // The other charges of an NF-e (vOutro, import duty...) that its total holds, kept with the
    // invoice and each item so that working the invoice out again gives the note's total.
    for (const char* tabela : {"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS"}) {
        const QString nome = QLatin1String(tabela);
        if (larguraColuna(c, nome, QStringLiteral("VL_OUTROS")) != 0 || !tabelaExiste(c, nome)) continue;
        alterar(c, r, QStringLiteral("ALTER TABLE %1 ADD VL_OUTROS NUMERIC(15,4)").arg(nome),
                QStringLiteral("Reparo do banco: coluna %1.VL_OUTROS criada.").arg(nome),
                QStringLiteral("Reparo do banco: a coluna %1.VL_OUTROS não pôde ser criada:").arg(nome),
                QStringLiteral("a coluna %1.VL_OUTROS").arg(nome));
    }
    return r;
}

QStringList repararDados(fb::Connection& c) {
    QStringList feitos;
    // Earlier NF-e imports wrote each duplicate's amount as paid on an open instalment: saved for
    // any reason (its apportionment) it read as settled. Open means nothing paid yet.
    if (larguraColuna(c, QStringLiteral("DVO_COMPRAS"), QStringLiteral("TP_NFE")) != 0 &&
        larguraColuna(c, QStringLiteral("KLV_PAGAMENTOS"), QStringLiteral("TP_SITUACAO")) != 0) {
        fb::Transaction tr(c);
        try {
            const qint64 limpos = fb::execute(
                c,
                QStringLiteral(
                    "UPDATE KLV_PAGAMENTOS P SET P.VL_PAGAMENTO = NULL WHERE P.TP_SITUACAO = 'A' AND "
                    "P.TP_LANCAMENTO = 'SCP' AND P.TP_PAGAMENTO = 'R' AND P.DT_PAGAMENTO IS NULL AND "
                    "P.VL_PAGAMENTO = P.VL_DOCUMENTO AND P.VL_PAGAMENTO <> 0 AND EXISTS (SELECT 1 FROM "
                    "DVO_COMPRAS C WHERE C.ID_COMPRA = P.ID_LANCAMENTO AND C.TP_NFE = 'I')"),
                {}, &tr);
            tr.commit();
            if (limpos > 0)
                feitos << QStringLiteral(
                              "Reparo do banco: %1 pagamento(s) em aberto de notas importadas "
                              "tinham o valor da duplicata como valor pago; o valor pago foi apagado.")
                              .arg(limpos);
        } catch (const fb::FirebirdError& e) {
            feitos << QStringLiteral(
                          "Reparo do banco: o valor pago dos pagamentos em aberto de notas importadas "
                          "não pôde ser apagado:")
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

QString mensagemFaltam(const QString& banco, const QStringList& faltam) {
    return QStringLiteral("O banco de dados %1 precisa de ajustes que este usuário não tem permissão para "
                          "fazer: %2.\r\rPeça ao administrador do servidor que execute:\r"
                          "qdschema --reparar %1")
        .arg(banco, faltam.join(QStringLiteral("; ")));
}

} // namespace reparos
