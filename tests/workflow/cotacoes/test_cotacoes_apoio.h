/*
 * Builds on DocumentosTest by adding four suppliers (one of them inactive), one payment term, one
 * payment form and one carrier, setting the quotation series to '00003' and filling quotations 1
 * to 3 with suppliers, header totals and four items. SetUp must call DocumentosTest::SetUp first,
 * because it updates quotations 1 to 3 and never inserts them. The helpers write rows straight
 * into the tables through exec with bound parameters and read rows back through queries on the
 * system database. The window helpers open the quotation and price-map windows, and montarMapa
 * drives the map's requisition field and button. salvarCaptura writes nothing unless a captures
 * folder is set.
 */
#pragma once

// The quotations of the document fixture given suppliers, prices, conditions and their numbering
// series, with helpers to write more of them and to read back what the windows wrote.

#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/documento/documentos_apoio.h"
#include "workflow/mapa/umovMapaPrecos.h"

#include <QDir>

namespace cotacoes_teste {

using namespace documentos_teste;

// The enum values are the KLV_FORNECEDORES ids inserted in SetUp; INATIVA is the one supplier with
// situation 'I'.
enum Fornecedor { ACME = 1, BRASFER = 2, CASA_LIMPEZA = 3, INATIVA = 4 };

class CotacoesTest : public DocumentosTest {
protected:
    void SetUp() override {
        DocumentosTest::SetUp();
        fornecedor(ACME, "ACME FERRAMENTAS E FIXADORES LTDA", "A");
        fornecedor(BRASFER, "BRASFER", "A");
        fornecedor(CASA_LIMPEZA, "CASA DA LIMPEZA", "A");
        fornecedor(INATIVA, "FORNECEDORA INATIVA", "I");
        exec("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO) VALUES (1, '30/60 "
             "DIAS', 'P')");
        exec("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO) VALUES (1, 'BOLETO')");
        exec("INSERT INTO DVO_TRANSPORTADORAS (ID_TRANSPORTADORA, TX_NOME) VALUES (1, 'RAPIDÃO CARGAS')");
        // The quotation series starts at '00003', the highest number in use.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('DVO_COTACOES', '00003', 'S') MATCHING (TX_TABELA)");
        // Requisition 1 (parafuso 5 CX, luva 10 PAR) is quoted by ACME (1) and BRASFER (2).
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 1, VL_SUBTOTAL = 92.5, VL_IPI = 6.25, VL_FRETE = 15, "
             "VL_DESCONTO = 2.5, VL_TOTAL = 111.25, TP_FRETE = 'E', NR_PRAZO = 7, ID_PRAZOPAGAMENTO = 1, "
             "ID_FORMAPAGAMENTO = 1, ID_TRANSPORTADORA = 1, ID_CENTROCUSTO = 5 WHERE ID_COTACAO = 1");
        // Quotation 1 already adds up: 92.5 + 6.25 IPI + 15 freight − 2.5 discount = 111.25, with
        // freight 'E'. Quotation 2 has neither IPI nor discount, so its total equals its subtotal.
        // These header totals are written directly and are not computed from the items.
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 2, VL_SUBTOTAL = 1234567.89, VL_TOTAL = 1234567.89, "
             "TP_FRETE = 'D', ID_CENTROCUSTO = 5 WHERE ID_COTACAO = 2");
        exec("UPDATE DVO_COTACOES SET ID_FORNECEDOR = 3, ID_CENTROCUSTO = 5 WHERE ID_COTACAO = 3");
        // Quotation 1's items: 5 × 12.5 = 62.5 with 10% IPI (6.25), and 10 × 3 = 30, making its
        // 92.5 subtotal. Quotation 2 has PARAFUSO marked 'N' and 2 × 17 = 34 with no approval.
        itemCotacao(201, 1, PARAFUSO, "CX", 5, 12.5, 0, 10, 62.5);
        itemCotacao(202, 1, LUVA, "PAR", 10, 3, 0, 0, 30);
        itemCotacao(203, 2, PARAFUSO, "CX", 5, 11.9, 0, 0, 59.5, "N");
        itemCotacao(204, 2, DETERGENTE, "GL", 2, 17, 0, 0, 34);
        mensagens.clear();
    }

    // Every supplier gets the same tax id, phone, e-mail and contact; the printed quotation looks
    // for them under ACME.
    void fornecedor(int id, const char* nome, const char* situacao) {
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO, TX_CNPJ, TX_TELEFONE, "
             "TX_EMAIL, "
             "TX_CONTATO) VALUES (:I, :N, :S, '11.222.333/0001-81', '(11) 4002-8922', "
             "'vendas@exemplo.com.br', "
             "'MARIA')",
             {{"I", id}, {"N", QString::fromUtf8(nome)}, {"S", QString::fromUtf8(situacao)}});
    }
    void itemCotacao(int id, int cotacaoId, int produtoId, const char* unidade, double quantidade,
                     double unitario, double desconto, double ipi, double total,
                     const char* aprovado = nullptr) {
        // When aprovado is null, an empty QVariant is bound so TP_APROVADO stays NULL, which
        // aprovacoes reports as '-'.
        exec("INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, PR_IPI, VL_TOTAL, TP_APROVADO) VALUES (:I, :C, :P, :U, :Q, :V, :D, "
             ":IPI, "
             ":T, :A)",
             {{"I", id},
              {"C", cotacaoId},
              {"P", produtoId},
              {"U", QString::fromUtf8(unidade)},
              {"Q", quantidade},
              {"V", unitario},
              {"D", desconto},
              {"IPI", ipi},
              {"T", total},
              {"A", aprovado ? QVariant(QString::fromUtf8(aprovado)) : QVariant()}});
    }
    // A quotation of its own, waiting.
    void novaCotacao(int id, const char* numero, int requisicaoId, int fornecedorId,
                     const char* situacao = "A") {
        // Every quotation made here is dated dia(4).
        exec("INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, DT_COTACAO, TP_SITUACAO, "
             "ID_FORNECEDOR) VALUES (:I, :N, :R, :D, :S, :F)",
             {{"I", id},
              {"N", numero},
              {"R", requisicaoId},
              {"D", dia(4)},
              {"S", QString::fromUtf8(situacao)},
              {"F", fornecedorId}});
    }

    // "ID_PRODUTO:TP_APROVADO" of a quotation's items, by item id (an empty approval as '-').
    QStringList aprovacoes(int cotacaoId) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT ID_PRODUTO, TP_APROVADO FROM DVO_COTACOES_PRODUTOS WHERE ID_COTACAO = :C ORDER BY "
                 "ID_ITEM");
        q.setParam("C", cotacaoId);
        q.open();
        QStringList l;
        for (; !q.eof(); q.next()) {
            const QString a = q.fieldByName("TP_APROVADO").asString();
            l << q.fieldByName("ID_PRODUTO").asString() + ':' + (a.isEmpty() ? QStringLiteral("-") : a);
        }
        return l;
    }
    QString situacao(int cotacaoId) {
        return valor("SELECT TP_SITUACAO FROM DVO_COTACOES WHERE ID_COTACAO = :C", {{"C", cotacaoId}})
            .toString();
    }

    TmovCotacoes* abrirCotacoes() { return abrir<TmovCotacoes>(); }
    // The map window gets a fixed size of 1280×760.
    TmovMapaPrecos* abrirMapa() {
        auto* w = abrir<TmovMapaPrecos>();
        w->resize(1280, 760);
        return w;
    }
    // Chooses a requisition on the map and builds it.
    void montarMapa(TmovMapaPrecos* w, const QString& requisicao) {
        // Replaces the field's text by selecting it all before typing. Focus then moves to the
        // button before the click, so the field is left first.
        focar(w->edtRequisicao);
        w->edtRequisicao->lineEdit()->selectAll();
        QTest::keyClicks(w->edtRequisicao->lineEdit(), requisicao);
        focar(w->btnMapaPrecos);
        w->btnMapaPrecos->click();
    }

    static void salvarCaptura(QWidget* w, const char* nome) {
        // Without a captures folder nothing is grabbed or written.
        if (pastaCapturas().isEmpty()) return;
        // Pending events are processed so the widget is painted in its current state before the
        // grab.
        QCoreApplication::processEvents();
        w->grab().save(QDir(pastaCapturas()).filePath(QString::fromLatin1(nome)));
    }
};

} // namespace cotacoes_teste
