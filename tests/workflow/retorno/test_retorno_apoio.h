/*
 * Gives the return tests a fixture that opens the return window on the documents' database and, in
 * SetUp, seeds it with the rows the returns use before clearing any messages raised while seeding.
 * Every helper writes its rows straight into the tables with parameterised SQL. retornoItem also
 * adds each item's total to its return's header, so each seeded header's totals equal the sum of
 * its items. The window helpers open a return or start a new one, feed a bar-code reading, type
 * into a number field, and read back the stored items and the return series.
 */
#pragma once

// The return window on the documents' fresh database, with what returns need on top of it:
// suppliers, expense accounts, document types, products with bar codes and costs, purchase
// invoices to return goods from, and three returns (waiting, cancelled, issued).

#include "workflow/documento/documentos_apoio.h"

#include "workflow/retorno/umovRetorno.h"

namespace retorno_teste {

using namespace documentos_teste;

// Each value is the id of the row seeded under that name; the account 30 and the document type 40
// are the ids that nota and retorno write as literals.
enum Fornecedor { ALFA = 10, BETA = 11, GAMA = 12 };
enum Conta { DEVOLUCAO_MERCADORIAS = 30, GARANTIA = 31 };
enum TipoDocumento { NOTA_FISCAL = 40, RECIBO = 41 };
enum Nota { NF1001 = 50, NF2002 = 51, NF1003 = 52, NF3003 = 53 };

// Texts the window is expected to show, kept here so every return test compares against the same
// wording.
inline const QString kCodigoNaoCadastrado = QStringLiteral("CÓDIGO NÃO CADASTRADO");
inline const QString kSemValorCompra = QStringLiteral("Produto sem valor de compra cadastrado");
inline const QString kSemInformacoes = QStringLiteral("NÃO EXISTEM INFORMAÇÕES PARA ESTA SELEÇÃO");

class RetornoTest : public DocumentosTest {
protected:
    // A fatal failure in the base setup stops here, so nothing is seeded onto a database that was
    // not prepared.
    void SetUp() override {
        DocumentosTest::SetUp();
        if (HasFatalFailure()) return;
        semearRetornos();
        // Whatever the seeding raised is cleared, so each test counts only the messages of its own
        // steps.
        mensagens.clear();
    }

    void semearRetornos() {
        fornecedor(ALFA, "DISTRIBUIDORA ALFA LTDA", "11.222.333/0001-44", "RUA DO COMÉRCIO, 45", "CENTRO",
                   "SÃO PAULO", "SP");
        fornecedor(BETA, "FERRAGENS BETA S/A", "22.333.444/0001-55", "AV. INDUSTRIAL, 900", "DISTRITO",
                   "JUNDIAÍ", "SP");
        fornecedor(GAMA, "QUÍMICA GAMA LTDA", "33.444.555/0001-66", "RUA DAS ÁGUAS, 7", "VILA NOVA", "SANTOS",
                   "SP");
        conta(DEVOLUCAO_MERCADORIAS, "3.1.01", "DEVOLUÇÃO DE MERCADORIAS");
        conta(GARANTIA, "3.1.02", "DEVOLUÇÃO EM GARANTIA");
        exec("INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO, TP_SITUACAO) "
             "VALUES (40, 'NOTA FISCAL', 'A')");
        exec("INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO, TP_SITUACAO) "
             "VALUES (41, 'RECIBO', 'A')");

        // Bar codes and costs; the alcohol has no cost yet.
        custo(PARAFUSO, "7891000100103", 10.0);
        custo(LUVA, "7891000200206", 2.5);
        custo(DETERGENTE, "", 15.9);
        custo(ALCOOL, "7891000400400", 0);
        custo(INATIVO, "7891000500509", 1.0);
        // The new returns leave from the branch's stock.
        exec("UPDATE OR INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_VENDA) VALUES (1, 2) "
             "MATCHING (ID_CONFIGURACAO)");

        // Invoices: two of ALFA (one waiting, one processed), one of BETA, one of GAMA.
        nota(NF1001, "NF-1001", ALFA, dia(4), "A", 0, 5.05);
        // A total net of the row's discount: 2 × 10 = 20, less 10% = 18.
        notaItem(601, NF1001, PARAFUSO, "UN", 2, 10, 10, 18);
        // Without a discount the total is plain quantity times price: 4 × 3 = 12.
        notaItem(602, NF1001, LUVA, "PAR", 4, 3, 0, 12);
        // The detergent's total carries the invoice's IPI: it is copied as it stands.
        notaItem(603, NF1001, DETERGENTE, "GL", 1, 20, 0, 20.5);
        nota(NF2002, "NF-2002", BETA, dia(5), "A", 0, 0);
        // 6 × 7.35 = 44.1.
        notaItem(611, NF2002, ALCOOL, "FR", 6, 7.35, 0, 44.1);
        nota(NF1003, "NF-1003", ALFA, dia(7), "P", 0, 0);
        notaItem(621, NF1003, LUVA, "PAR", 1, 3, 0, 3);
        // Unlike the others, this invoice carries both a 10% discount and a value of 3.
        nota(NF3003, "NF-3003", GAMA, dia(9), "A", 10, 3);
        notaItem(631, NF3003, DETERGENTE, "GL", 2, 15, 0, 30);

        // Returns: waiting, cancelled, issued; the series stands at the last one.
        retorno(1, "00001", dia(6), ALFA, "A", NF1001);
        retornoItem(701, 1, PARAFUSO, "UN", 2, 10, 0, 20);
        retorno(2, "00002", dia(8), BETA, "X", NF2002);
        retornoItem(702, 2, ALCOOL, "FR", 1, 7.35, 0, 7.35);
        retorno(3, "00003", dia(12), ALFA, "E", QVariant());
        retornoItem(703, 3, LUVA, "PAR", 1, 3, 0, 3);
        // The series is set to the last seeded number, so the next return is expected to be
        // numbered 00004.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('DVO_RETORNO', '00003', 'S') MATCHING (TX_TABELA)");
        // The id counter of both tables is set to 500, above every seeded return id (1 to 3) and
        // item id (701 to 703).
        for (const char* tabela : {"DVO_RETORNO", "DVO_RETORNO_PRODUTOS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
    }

    void fornecedor(int id, const char* nome, const char* cnpj, const char* endereco, const char* bairro,
                    const char* cidade, const char* uf) {
        // The state registration and the telephone are the same literals for every supplier; only
        // the named fields vary.
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, TX_IE, TX_ENDERECO, TX_BAIRRO, "
             "TX_CIDADE, TX_ESTADO, TX_TELEFONE, TP_SITUACAO) VALUES (:I, :N, :C, '110.042.490.114', :E, :B, "
             ":CI, "
             ":UF, '(11) 4004-1000', 'A')",
             {{"I", id},
              {"N", QString::fromUtf8(nome)},
              {"C", QString::fromUtf8(cnpj)},
              {"E", QString::fromUtf8(endereco)},
              {"B", QString::fromUtf8(bairro)},
              {"CI", QString::fromUtf8(cidade)},
              {"UF", QString::fromUtf8(uf)}});
    }
    void conta(int id, const char* classificacao, const char* titulo) {
        // Each account is written with TP_CONTA 'A', TP_GRUPO 'D' and an active situation.
        exec("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, TP_GRUPO, "
             "TP_SITUACAO) VALUES (:I, :C, :T, 'A', 'D', 'A')",
             {{"I", id}, {"C", QString::fromUtf8(classificacao)}, {"T", QString::fromUtf8(titulo)}});
    }
    void custo(int produtoId, const char* ean, double valor) {
        // A non-empty code is bound as text; an empty one is bound as a null QVariant, so CD_EAN
        // becomes NULL.
        exec("UPDATE DVO_PRODUTOS SET CD_EAN = :E, VL_CUSTO = :V WHERE ID_PRODUTO = :P",
             {{"E", *ean ? QVariant(QString::fromLatin1(ean)) : QVariant()}, {"V", valor}, {"P", produtoId}});
    }
    void nota(int id, const char* documento, int fornecedorId, const QDateTime& data, const char* situacao,
              double percentual, double desconto) {
        // The one date fills both the purchase and the posting date; stock, expense account and
        // document type are fixed at 1, 30 and 40.
        exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR, DT_COMPRA, DT_LANCAMENTO, "
             "TP_SITUACAO, ID_ESTOQUE, ID_CONTA_DESPESA, ID_TIPODOCUMENTO, PR_DESCONTO, VL_DESCONTO) "
             "VALUES (:I, :D, :F, :DT, :DT, :S, 1, 30, 40, :P, :V)",
             {{"I", id},
              {"D", QString::fromLatin1(documento)},
              {"F", fornecedorId},
              {"DT", data},
              {"S", QString::fromLatin1(situacao)},
              {"P", percentual},
              {"V", desconto}});
    }
    void notaItem(int id, int notaId, int produtoId, const char* unidade, double quantidade, double unitario,
                  double desconto, double total) {
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (:I, :C, :P, :U, :Q, :V, :D, :T)",
             {{"I", id},
              {"C", notaId},
              {"P", produtoId},
              {"U", QString::fromLatin1(unidade)},
              {"Q", quantidade},
              {"V", unitario},
              {"D", desconto},
              {"T", total}});
    }
    void retorno(int id, const char* numero, const QDateTime& data, int fornecedorId, const char* situacao,
                 const QVariant& compra) {
        // Stock, expense account and document type are fixed at 1, 30 and 40, the same as the
        // seeded invoices.
        exec("INSERT INTO DVO_RETORNO (ID_RETORNO, CD_RETORNO, DT_RETORNO, ID_FORNECEDOR, TP_SITUACAO, "
             "ID_COMPRA, ID_ESTOQUE, ID_CONTA_DESPESA, ID_TIPODOCUMENTO) VALUES (:I, :N, :D, :F, :S, :C, 1, "
             "30, 40)",
             {{"I", id},
              {"N", QString::fromLatin1(numero)},
              {"D", data},
              {"F", fornecedorId},
              {"S", QString::fromLatin1(situacao)},
              {"C", compra}});
    }
    void retornoItem(int id, int retornoId, int produtoId, const char* unidade, double quantidade,
                     double unitario, double desconto, double total) {
        exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (:I, :R, :P, :U, :Q, :V, :D, :T)",
             {{"I", id},
              {"R", retornoId},
              {"P", produtoId},
              {"U", QString::fromLatin1(unidade)},
              {"Q", quantidade},
              {"V", unitario},
              {"D", desconto},
              {"T", total}});
        // Adds the item's total to the header; COALESCE makes the first item start from zero on a
        // NULL total, so return 1 ends with subtotal and total 20 after its single item. The
        // discount fields are set to zero on every call.
        exec("UPDATE DVO_RETORNO SET VL_SUBTOTAL = COALESCE(VL_SUBTOTAL, 0) + :T, "
             "VL_TOTAL = COALESCE(VL_TOTAL, 0) + :T, VL_DESCONTO = 0, PR_DESCONTO = 0 WHERE ID_RETORNO = :R",
             {{"T", total}, {"R", retornoId}});
    }

    // ---- the window
    TmovRetorno* abrirRetorno() { return abrir<TmovRetorno>(); }
    // A new return, its items tab at hand.
    TmovRetorno* novoRetorno() {
        TmovRetorno* w = abrirRetorno();
        // Leaves the window inserting a header, which is where the return tests start typing.
        clicar(w, "btnNovo");
        return w;
    }
    ds::Query& cabecalho() { return drevo->tblRetorno; }
    ds::Query& itens() { return drevo->tblRetornoProdutos; }
    // Reads a header field of the window's return dataset as a number, for comparing totals.
    double coluna(const char* nome) { return cabecalho().fieldByName(QLatin1String(nome)).asFloat(); }

    // One reading of the bar-code reader: the code and an Enter.
    static void ler(TmovRetorno* w, const QString& codigo) {
        // The field gets focus first, so the Enter reaches the reader field's own handling.
        focar(w->edtLeituraCodigo);
        QTest::keyClicks(w->edtLeituraCodigo, codigo);
        QTest::keyClick(w->edtLeituraCodigo, Qt::Key_Return);
    }
    static void digitarNumero(wdg::DbNumberEdit* campo, const QString& texto, QWidget* depois) {
        focar(campo);
        // Selecting all first makes the typed text replace the old value; moving focus to depois
        // is what commits the edit.
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        focar(depois);
    }
    // "product:quantity:unit price:total" of a return's rows in the database, by product.
    QStringList itensGravados(int retornoId) {
        // A query of its own on the system database, apart from the window's item dataset.
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(QStringLiteral(
            "SELECT ID_PRODUTO, NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL FROM DVO_RETORNO_PRODUTOS "
            "WHERE ID_RETORNO = :R ORDER BY ID_PRODUTO, ID_ITEM"));
        q.setParam(QStringLiteral("R"), retornoId);
        q.open();
        QStringList linhas;
        // QString::number drops trailing zeros, so return 1's seeded row reads as the product's id
        // followed by ":2:10:20".
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1:%2:%3:%4")
                          .arg(q.fieldByName(QStringLiteral("ID_PRODUTO")).asString(),
                               QString::number(q.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat()),
                               QString::number(q.fieldByName(QStringLiteral("VL_UNITARIO")).asFloat()),
                               QString::number(q.fieldByName(QStringLiteral("VL_TOTAL")).asFloat()));
        return linhas;
    }
    QString numeracaoRetorno() {
        // The series value recorded for DVO_RETORNO, seeded as 00003.
        return valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_RETORNO'").toString();
    }
};

} // namespace retorno_teste
