/*
 * Checks a purchasing database against its rules and reports each breach as a Violacao naming the
 * rule, the rows and the detail. Conferir builds one Conferencia, and lerNotas fills the invoices
 * and their items that totaisNotas, parcelas, custos and retornos reuse. The checks then run in a
 * fixed order, and reajustados must come after custos because it withdraws CustoProduto complaints
 * that custos raised. Retratar records the paid installments as text so a later Conferir can
 * compare them. Fotografar records every user table, and GravadoFora compares two such records to
 * report tables that changed outside a step's allowed set.
 */
#include "RegrasCompras.h"

#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "workflow/compras/CalculoCompras.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/retorno/umovRetornoCalculos.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace regras_compras {

using money::Currency;

namespace {

// A row of a statement by column name.
struct Linha {
    // Values by upper-cased column name; an absent column gives an invalid QVariant, read as empty
    // text or 0.
    QHash<QString, QVariant> v;
    QVariant operator[](const char* c) const { return v.value(QLatin1String(c)); }
    QString texto(const char* c) const { return (*this)[c].toString().trimmed(); }
    double numero(const char* c) const { return (*this)[c].toDouble(); }
    Currency dinheiro(const char* c) const { return Currency((*this)[c].toDouble()); }
    int inteiro(const char* c) const { return (*this)[c].toInt(); }
};

// Reads every row, upper-casing column names so the accessors' upper-case literals find them.
// transacao may be null.
std::vector<Linha> ler(fb::Connection& conexao, fb::Transaction* transacao, const QString& sql) {
    fb::Statement s(conexao, transacao);
    s.prepare(sql);
    s.execute();
    std::vector<Linha> r;
    while (s.fetch()) {
        Linha l;
        for (int i = 0; i < s.columnCount(); ++i)
            l.v.insert(s.column(i).name.toUpper(), s.value(i));
        r.push_back(std::move(l));
    }
    return r;
}

// Money agrees when it is the same in cents, as the program rounds to them.
bool mesmoCentavo(Currency a, Currency b) {
    // Both values are rounded by ArredondarValor before comparing, so sub-cent differences are
    // ignored.
    return ArredondarValor(a) == ArredondarValor(b);
}
QString d(Currency c) {
    return c.toString();
}
bool vinculado(const QVariant& id) {
    // A null id or 0 counts as no link, so an ID_COMPRA of 0 is an item not received.
    return !id.isNull() && id.toInt() != 0;
}

// Holds the connection, an optional transaction and an optional map of order prices. Each check
// adds to violacoes, and reajustados removes from it.
class Conferencia {
public:
    Conferencia(fb::Connection& c, fb::Transaction* t, const CustosDeOrdens* o)
        : conexao(c), transacao(t), ordens(o) {}
    fb::Connection& conexao;
    fb::Transaction* transacao;
    // May be null; custos then skips the order-price fallback.
    const CustosDeOrdens* ordens;
    std::vector<Violacao> violacoes;
    void violou(const QString& regra, const QString& linhas, const QString& detalhe) {
        violacoes.push_back({regra, linhas, detalhe});
    }

    // Items of every invoice by invoice, in the order the window lists them.
    std::map<int, std::vector<Linha>> itensNotas;
    // Invoice headers by ID_COMPRA, filled only by lerNotas.
    std::map<int, Linha> notas;

    // Must run before the checks that use notas or itensNotas. Items are kept in ID_ITEM order,
    // which custos relies on to match freight shares by index.
    void lerNotas() {
        for (Linha& l : ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_COMPRAS")))
            notas.emplace(l.inteiro("ID_COMPRA"), std::move(l));
        for (Linha& l :
             ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_COMPRAS_PRODUTOS ORDER BY ID_ITEM")))
            itensNotas[l.inteiro("ID_COMPRA")].push_back(std::move(l));
    }

    static std::vector<compras::ItemNota> itensNota(const std::vector<Linha>& itens) {
        std::vector<compras::ItemNota> r;
        for (const Linha& i : itens)
            r.push_back({i.numero("NR_QUANTIDADE"), i.dinheiro("VL_TOTAL"), i.numero("NR_PESO"),
                         i.numero("PR_ICMS"), i.numero("PR_IPI")});
        return r;
    }
    // impostosDaNota is set only for an invoice with an NF-e key; a typed invoice leaves the taxes
    // to TotalizarNota.
    static compras::CabecalhoNota cabecalho(const Linha& n) {
        compras::CabecalhoNota c;
        c.rateio = n.texto("TP_RATEIO");
        c.baseIpi = n.texto("TP_IPI");
        c.frete = n.texto("TP_FRETE");
        c.valorFrete = n.dinheiro("VL_FRETE");
        c.valorSeguro = n.dinheiro("VL_SEGURO");
        c.percentualDesconto = n.numero("PR_DESCONTO");
        c.valorDesconto = n.dinheiro("VL_DESCONTO");
        c.outros = n.dinheiro("VL_OUTROS");
        if (!n.texto("CD_NFE_CHAVE").isEmpty())
            c.impostosDaNota =
                compras::ImpostosNota{n.dinheiro("VL_BASE_CALCULO"), n.dinheiro("VL_ICMS"),
                                      n.dinheiro("VL_IPI"), n.dinheiro("VL_ICMS_SUBSTITUICAO")};
        return c;
    }

    void totaisNotas() {
        for (const auto& [id, n] : notas) {
            const QString linha = QStringLiteral("DVO_COMPRAS %1 (%2)").arg(id).arg(n.texto("CD_DOCUMENTO"));
            const auto it = itensNotas.find(id);
            // An invoice without items is reported and its totals are not checked.
            if (it == itensNotas.end() || it->second.empty()) {
                violou(regra::NotaSemItens, linha, QStringLiteral("total %1").arg(d(n.dinheiro("VL_TOTAL"))));
                continue;
            }
            const bool daNfe = !n.texto("CD_NFE_CHAVE").isEmpty();
            for (const Linha& i : it->second) {
                // An imported note's items carry the note's own totals.
                if (daNfe) break;
                // Quantity, unit price and discount percentage recomputed with the invoice's own
                // item arithmetic, compared to the cent.
                const Currency esperado = compras::TotalItem(
                    i.numero("NR_QUANTIDADE"), i.dinheiro("VL_UNITARIO"), i.numero("PR_DESCONTO"));
                if (!mesmoCentavo(esperado, i.dinheiro("VL_TOTAL")))
                    violou(regra::TotalItemNota,
                           QStringLiteral("DVO_COMPRAS_PRODUTOS %1").arg(i.inteiro("ID_ITEM")),
                           QStringLiteral("%1 x %2 - %3 % = %4, gravado %5")
                               .arg(i.numero("NR_QUANTIDADE"))
                               .arg(d(i.dinheiro("VL_UNITARIO")))
                               .arg(i.numero("PR_DESCONTO"))
                               .arg(d(esperado), d(i.dinheiro("VL_TOTAL"))));
            }
            // The whole invoice is totalled from its items and header with the discount taken as
            // the value. This also applies to NF-e invoices, whose item checks were skipped.
            const compras::TotaisNota t = compras::TotalizarNota(itensNota(it->second), cabecalho(n),
                                                                 compras::DescontoInformado::Valor);
            if (!mesmoCentavo(t.total, n.dinheiro("VL_TOTAL")))
                violou(
                    regra::TotalNota, linha,
                    QStringLiteral("os itens dão %1, gravado %2").arg(d(t.total), d(n.dinheiro("VL_TOTAL"))));
        }
    }

    void totaisOrdens() {
        std::map<int, std::vector<Linha>> itens;
        for (Linha& l : ler(conexao, transacao,
                            QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA_PRODUTOS ORDER BY ID_ITEM")))
            itens[l.inteiro("ID_ORDEMCOMPRA")].push_back(std::move(l));
        for (const Linha& o : ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA"))) {
            const int id = o.inteiro("ID_ORDEMCOMPRA");
            const QString linha =
                QStringLiteral("DVO_ORDENSCOMPRA %1 (%2)").arg(id).arg(o.texto("CD_ORDEMCOMPRA"));
            // Indexing with [] gives orders without items an empty vector.
            const std::vector<Linha>& seus = itens[id];
            const QString situacao = o.texto("TP_SITUACAO");
            // An order without items is accepted only in situation X.
            if (seus.empty()) {
                if (situacao != QLatin1String("X"))
                    violou(regra::OrdemSemItens, linha,
                           QStringLiteral("total %1").arg(d(o.dinheiro("VL_TOTAL"))));
                continue;
            }
            std::vector<ordem_compra::ValoresItem> valores;
            int entregues = 0;
            for (const Linha& i : seus) {
                const Currency esperado = ordem_compra::TotalItem(
                    i.numero("NR_QUANTIDADE"), i.dinheiro("VL_UNITARIO"), i.numero("PR_DESCONTO"));
                if (!mesmoCentavo(esperado, i.dinheiro("VL_TOTAL")))
                    violou(regra::TotalItemOrdem,
                           QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS %1").arg(i.inteiro("ID_ITEM")),
                           QStringLiteral("dá %1, gravado %2").arg(d(esperado), d(i.dinheiro("VL_TOTAL"))));
                // The order total is built from the stored item totals, so a wrong item total is
                // reported once and does not also count against the order.
                valores.push_back({i.dinheiro("VL_TOTAL"), i.numero("PR_IPI")});
                // An item counts as received when it links to an invoice.
                if (vinculado(i["ID_COMPRA"])) ++entregues;
            }
            const ordem_compra::SomaItens soma = ordem_compra::SomarItens(valores);
            ordem_compra::Totais t;
            t.subtotal = soma.subtotal.toDouble();
            t.ipi = soma.ipi.toDouble();
            t.frete = o.numero("VL_FRETE");
            t.prDesconto = o.numero("PR_DESCONTO");
            t.vlDesconto = o.numero("VL_DESCONTO");
            t.tpFrete = o.texto("TP_FRETE");
            ordem_compra::CalcularTotal(t, ordem_compra::Origem::Outra);
            if (!mesmoCentavo(Currency(t.total), o.dinheiro("VL_TOTAL")))
                violou(regra::TotalOrdem, linha,
                       QStringLiteral("os itens dão %1, gravado %2")
                           .arg(d(Currency(t.total)), d(o.dinheiro("VL_TOTAL"))));
            // Orders in situation X skip the check; every other order's situation must be what
            // SituacaoEntrega gives for its received count.
            if (situacao != QLatin1String("X")) {
                const QString esperada = ordem_compra::SituacaoEntrega(int(seus.size()), entregues);
                if (situacao != esperada)
                    violou(regra::EntregaOrdem, linha,
                           QStringLiteral("%1 de %2 itens recebidos: '%3', gravado '%4'")
                               .arg(entregues)
                               .arg(seus.size())
                               .arg(esperada, situacao));
            }
        }
    }

    void parcelas() {
        std::map<int, std::vector<Linha>> porNota;
        // Installments of invoices only (SCP, type R), grouped by the invoice they belong to.
        for (Linha& l : ler(conexao, transacao,
                            QStringLiteral("SELECT * FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP' "
                                           "AND TP_PAGAMENTO = 'R' ORDER BY ID_PAGAMENTO")))
            porNota[l.inteiro("ID_LANCAMENTO")].push_back(std::move(l));
        for (const auto& [id, seus] : porNota) {
            const auto nota = notas.find(id);
            if (nota == notas.end()) continue; // the reference rule names it
            Currency soma;
            bool quitada = false;
            QStringList ids;
            for (const Linha& p : seus) {
                soma += p.dinheiro("VL_DOCUMENTO");
                // One paid installment exempts the whole invoice from the sum check.
                quitada = quitada || p.texto("TP_SITUACAO") == QLatin1String("B");
                ids << p["ID_PAGAMENTO"].toString();
            }
            if (quitada) continue;
            const Currency total = nota->second.dinheiro("VL_TOTAL");
            if (!mesmoCentavo(soma, total))
                violou(regra::ParcelasNota,
                       QStringLiteral("DVO_COMPRAS %1, KLV_PAGAMENTOS %2").arg(id).arg(ids.join(',')),
                       QStringLiteral("somam %1, total %2").arg(d(soma), d(total)));
        }
        // For each installment with cost shares, the shares' sum must match its value to the cent.
        // Installments without shares drop out of the join.
        const auto custos = ler(conexao, transacao,
                                QStringLiteral("SELECT P.ID_PAGAMENTO, P.VL_DOCUMENTO, "
                                               "SUM(C.VL_PAGAMENTO) AS VL_RATEIO FROM KLV_PAGAMENTOS P "
                                               "JOIN KLV_PAGAMENTOS_CUSTOS C ON C.ID_PAGAMENTO = "
                                               "P.ID_PAGAMENTO GROUP BY P.ID_PAGAMENTO, P.VL_DOCUMENTO"));
        for (const Linha& l : custos)
            if (!mesmoCentavo(l.dinheiro("VL_RATEIO"), l.dinheiro("VL_DOCUMENTO")))
                violou(regra::Rateio, QStringLiteral("KLV_PAGAMENTOS %1").arg(l.inteiro("ID_PAGAMENTO")),
                       QStringLiteral("rateio %1, parcela %2")
                           .arg(d(l.dinheiro("VL_RATEIO")), d(l.dinheiro("VL_DOCUMENTO"))));
    }

    void quitadas(const Retrato& antes) {
        // Each installment paid before must still be paid with the same text. Installments paid
        // since are not checked.
        const Retrato agora = Retratar(conexao, transacao);
        for (auto it = antes.quitadas.cbegin(); it != antes.quitadas.cend(); ++it) {
            const auto depois = agora.quitadas.constFind(it.key());
            const QString linha = QStringLiteral("KLV_PAGAMENTOS %1").arg(it.key());
            if (depois == agora.quitadas.cend()) {
                // A missing entry is QuitadaSumiu when the row is gone, QuitadaMudou when it
                // exists but is no longer paid.
                const bool existe =
                    fb::selectValue(
                        conexao,
                        QStringLiteral("SELECT COUNT(*) FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :I"),
                        {{QStringLiteral("I"), it.key()}}, transacao)
                        .toInt() > 0;
                violou(existe ? regra::QuitadaMudou : regra::QuitadaSumiu, linha,
                       QStringLiteral("era %1").arg(it.value()));
            } else if (depois.value() != it.value()) {
                violou(regra::QuitadaMudou, linha,
                       QStringLiteral("era %1, ficou %2").arg(it.value(), depois.value()));
            }
        }
    }

    void vinculos() {
        // Order items linked from more than one invoice item; LIST gathers those invoice item ids
        // into one text.
        const auto repetidos =
            ler(conexao, transacao,
                QStringLiteral("SELECT ID_ORDEMCOMPRA_ITEM, LIST(ID_ITEM) AS ITENS FROM "
                               "DVO_COMPRAS_PRODUTOS WHERE ID_ORDEMCOMPRA_ITEM IS NOT NULL "
                               "AND ID_ORDEMCOMPRA_ITEM <> 0 GROUP BY ID_ORDEMCOMPRA_ITEM "
                               "HAVING COUNT(*) > 1"));
        for (const Linha& l : repetidos)
            violou(regra::ItemOrdemDuasNotas,
                   QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS %1, DVO_COMPRAS_PRODUTOS %2")
                       .arg(l.inteiro("ID_ORDEMCOMPRA_ITEM"))
                       .arg(l.texto("ITENS")),
                   QStringLiteral("recebido mais de uma vez"));

        // The row's table and key, the linking column, the target table and key, and a condition
        // for rows where the link applies.
        struct Referencia {
            const char* tabela;
            const char* chave;
            const char* coluna;
            const char* alvo;
            const char* chaveAlvo;
            const char* condicao;
        };
        // KLV_PAGAMENTOS.ID_LANCAMENTO points at invoices or at orders according to TP_LANCAMENTO.
        // "1 = 1" means every row.
        static const Referencia referencias[] = {
            {"DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM", "ID_COMPRA", "DVO_COMPRAS", "ID_COMPRA", "1 = 1"},
            {"DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM", "ID_ORDEMCOMPRA", "DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA",
             "1 = 1"},
            {"DVO_COMPRAS_PRODUTOS", "ID_ITEM", "ID_COMPRA", "DVO_COMPRAS", "ID_COMPRA", "1 = 1"},
            {"DVO_COMPRAS_PRODUTOS", "ID_ITEM", "ID_ORDEMCOMPRA", "DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA",
             "1 = 1"},
            {"DVO_COMPRAS_PRODUTOS", "ID_ITEM", "ID_ORDEMCOMPRA_ITEM", "DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM",
             "1 = 1"},
            {"DVO_COMPRAS", "ID_COMPRA", "ID_ORDEMCOMPRA", "DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA", "1 = 1"},
            {"DVO_RETORNO", "ID_RETORNO", "ID_COMPRA", "DVO_COMPRAS", "ID_COMPRA", "1 = 1"},
            {"DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA", "ID_COTACAO", "DVO_COTACOES", "ID_COTACAO", "1 = 1"},
            {"DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA", "ID_REQUISICAO", "DVO_REQUISICOES", "ID_REQUISICAO",
             "1 = 1"},
            {"DVO_COTACOES", "ID_COTACAO", "ID_REQUISICAO", "DVO_REQUISICOES", "ID_REQUISICAO", "1 = 1"},
            {"DVO_COTACOES_PRODUTOS", "ID_ITEM", "ID_COTACAO", "DVO_COTACOES", "ID_COTACAO", "1 = 1"},
            {"DVO_REQUISICOES_PRODUTOS", "ID_ITEM", "ID_REQUISICAO", "DVO_REQUISICOES", "ID_REQUISICAO",
             "1 = 1"},
            {"KLV_PAGAMENTOS", "ID_PAGAMENTO", "ID_LANCAMENTO", "DVO_COMPRAS", "ID_COMPRA",
             "TP_LANCAMENTO = 'SCP'"},
            {"KLV_PAGAMENTOS", "ID_PAGAMENTO", "ID_LANCAMENTO", "DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA",
             "TP_LANCAMENTO = 'SOC'"},
            {"KLV_PAGAMENTOS_CUSTOS", "ID_CUSTO", "ID_PAGAMENTO", "KLV_PAGAMENTOS", "ID_PAGAMENTO", "1 = 1"},
        };
        for (const Referencia& r : referencias) {
            // For the first entry this gives SELECT T.ID_ITEM AS CHAVE, T.ID_COMPRA AS ALVO FROM
            // DVO_ORDENSCOMPRA_PRODUTOS T … NOT EXISTS (SELECT 1 FROM DVO_COMPRAS A WHERE
            // A.ID_COMPRA = T.ID_COMPRA). Null and 0 are skipped, as in vinculado.
            const QString sql =
                QStringLiteral("SELECT T.%2 AS CHAVE, T.%3 AS ALVO FROM %1 T WHERE T.%3 IS NOT NULL "
                               "AND T.%3 <> 0 AND %6 AND NOT EXISTS (SELECT 1 FROM %4 A WHERE "
                               "A.%5 = T.%3)")
                    .arg(QLatin1String(r.tabela), QLatin1String(r.chave), QLatin1String(r.coluna),
                         QLatin1String(r.alvo), QLatin1String(r.chaveAlvo), QLatin1String(r.condicao));
            for (const Linha& l : ler(conexao, transacao, sql))
                violou(regra::Referencia,
                       QStringLiteral("%1 %2").arg(QLatin1String(r.tabela)).arg(l.inteiro("CHAVE")),
                       QStringLiteral("%1 = %2 não existe em %3")
                           .arg(QLatin1String(r.coluna))
                           .arg(l.inteiro("ALVO"))
                           .arg(QLatin1String(r.alvo)));
        }
    }

    // The cost each invoice of the product's latest purchase date gives it; with several invoices
    // of that day any one of them may be the one confirmed last.
    void custos() {
        // The rounding mode for sale prices comes from the first configuration row; with none it
        // stays empty.
        QString modo;
        const auto configuracao =
            ler(conexao, transacao, QStringLiteral("SELECT TP_ARREDONDAMENTO FROM DVO_CONFIGURACAO"));
        if (!configuracao.empty()) modo = configuracao.front().texto("TP_ARREDONDAMENTO");

        struct Compra {
            QDate data;
            Currency custo;
            int nota = 0;
        };
        std::map<int, std::vector<Compra>> porProduto;
        std::map<int, Linha> produtos;
        for (Linha& p : ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_PRODUTOS")))
            produtos.emplace(p.inteiro("ID_PRODUTO"), std::move(p));
        for (const auto& [id, itens] : itensNotas) {
            const auto nota = notas.find(id);
            if (nota == notas.end()) continue;
            const Linha& n = nota->second;
            // Freight shares by item position; an item past the end of the list keeps ItemCusto's
            // default freight.
            const std::vector<Currency> fretes =
                compras::RateioFrete(itensNota(itens), n.texto("TP_RATEIO"), n.dinheiro("VL_FRETE"));
            // The discount percentage the totalling derives, the second candidate tried for each
            // item.
            const double derivado =
                compras::TotalizarNota(itensNota(itens), cabecalho(n), compras::DescontoInformado::Valor)
                    .percentualDesconto;
            for (size_t k = 0; k < itens.size(); ++k) {
                const Linha& i = itens[k];
                const auto produto = produtos.find(i.inteiro("ID_PRODUTO"));
                // Items of products not in DVO_PRODUTOS are skipped.
                if (produto == produtos.end()) continue;
                const Linha& p = produto->second;
                compras::ItemCusto item;
                item.unitario = i.dinheiro("VL_UNITARIO");
                item.quantidade = i.numero("NR_QUANTIDADE");
                item.desconto = i.numero("PR_DESCONTO");
                item.ipi = i.numero("PR_IPI");
                item.unidade = i.texto("TX_UNIDADE");
                if (k < fretes.size()) item.frete = fretes[k];
                item.outros = i.dinheiro("VL_OUTROS");
                compras::ProdutoCusto cadastro;
                cadastro.fatorCompra = p.numero("NR_FATOR_COMPRA");
                cadastro.tipoFator = p.texto("TP_FATOR_COMPRA");
                cadastro.unidadeCompra = p.texto("TX_UNIDADE_COMPRA");
                cadastro.quantidadeEmbalagem = p.numero("NR_QUANTIDADE_EMBALAGEM");
                cadastro.unidadeEmbalagem = p.texto("TX_UNIDADE_EMBALAGEM");
                // The percentage is kept to two decimals; Confirmar used it whole, as typed or as
                // the discount's share of the subtotal.
                for (const double desconto : {n.numero("PR_DESCONTO"), derivado})
                    porProduto[produto->first].push_back({n["DT_COMPRA"].toDateTime().date(),
                                                          compras::CustoCompra(item, cadastro, desconto),
                                                          id});
            }
        }
        // Only products bought on some invoice are checked here, their sale price included.
        for (const auto& [id, compras] : porProduto) {
            const Linha& p = produtos.at(id);
            QDate ultima;
            for (const Compra& c : compras)
                if (!ultima.isValid() || c.data > ultima) ultima = c.data;
            QStringList candidatos, notasDoDia;
            bool achou = false;
            // Every candidate of the latest day counts: two invoices of that day giving 10,00 and
            // 11,00 accept a stored cost of either. The tolerance is 0.0002.
            for (const Compra& c : compras) {
                if (c.data != ultima) continue;
                if (!candidatos.contains(d(c.custo))) candidatos << d(c.custo);
                if (!notasDoDia.contains(QString::number(c.nota))) notasDoDia << QString::number(c.nota);
                achou = achou || (c.custo - p.dinheiro("VL_CUSTO")).abs() < Currency(0.0002);
            }
            // A newer order's price update, as it was given.
            const QDate custoDe = p["DT_CUSTO"].toDateTime().date();
            // Order prices are tried only when the product's cost date is on or after its latest
            // purchase date.
            if (!achou && ordens && custoDe.isValid() && custoDe >= ultima)
                for (const double dado : ordens->value(id))
                    achou = achou || (Currency(dado) - p.dinheiro("VL_CUSTO")).abs() < Currency(0.0002);
            const QDate gravada = p["DT_COMPRA"].toDateTime().date();
            const QString linha =
                QStringLiteral("DVO_PRODUTOS %1, DVO_COMPRAS %2").arg(id).arg(notasDoDia.join(','));
            // A matching cost still fails when the stored purchase date is not the latest invoice
            // date.
            if (!achou || gravada != ultima)
                violou(regra::CustoProduto, linha,
                       QStringLiteral("última compra em %1 dá %2; gravado %3 em %4")
                           .arg(ultima.toString(QStringLiteral("dd/MM/yyyy")), candidatos.join('|'),
                                d(p.dinheiro("VL_CUSTO")), gravada.toString(QStringLiteral("dd/MM/yyyy"))));
            // Only products marked S have their sale price A recomputed from the stored cost and
            // margin A.
            if (p.texto("TP_CALCULO") == QLatin1String("S")) {
                const Currency preco = drevo::precoVenda(p.numero("VL_CUSTO"), p.numero("PR_MARGEM_A"), modo);
                if (!mesmoCentavo(preco, p.dinheiro("VL_VENDA_A")))
                    violou(regra::PrecoVenda, QStringLiteral("DVO_PRODUTOS %1").arg(id),
                           QStringLiteral("custo %1 dá %2, gravado %3")
                               .arg(d(p.dinheiro("VL_CUSTO")), d(preco), d(p.dinheiro("VL_VENDA_A"))));
            }
        }
    }

    // A readjusted cost stands while the product's latest purchase is the one it stood on: the
    // cost rule's complaint about it is taken back. The step that ran it must have left exactly
    // what it gives.
    void reajustados(const Reajustes& reajustes) {
        // Runs after custos, whose complaints it may withdraw. A product no longer present is
        // skipped.
        for (auto it = reajustes.cbegin(); it != reajustes.cend(); ++it) {
            const auto lido =
                ler(conexao, transacao,
                    QStringLiteral("SELECT VL_CUSTO, DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = %1")
                        .arg(it.key()));
            if (lido.empty()) continue;
            const Currency custo = lido.front().dinheiro("VL_CUSTO");
            const QDate data = lido.front()["DT_COMPRA"].toDateTime().date();
            const QString linha = QStringLiteral("DVO_PRODUTOS %1").arg(it.key());
            const bool igual = (custo - Currency(it->custo)).abs() < Currency(0.0002);
            // Only entries with conferirAgora are reported when the stored cost or date differs
            // from the expectation.
            if (it->conferirAgora && (!igual || data != it->dataCompra))
                violou(regra::CustoReajuste, linha,
                       QStringLiteral("o reajuste dá %1 com a compra de %2; gravado %3 de %4")
                           .arg(d(Currency(it->custo)), it->dataCompra.toString(QStringLiteral("dd/MM/yyyy")),
                                d(custo), data.toString(QStringLiteral("dd/MM/yyyy"))));
            // The complaint is withdrawn only when the readjusted cost and date still stand and
            // that date is still the product's latest purchase.
            if (!igual || data != it->dataCompra) continue;
            const QDate ultima =
                fb::selectValue(conexao,
                                QStringLiteral("SELECT MAX(N.DT_COMPRA) FROM DVO_COMPRAS N JOIN "
                                               "DVO_COMPRAS_PRODUTOS I ON I.ID_COMPRA = N.ID_COMPRA "
                                               "WHERE I.ID_PRODUTO = :P"),
                                {{QStringLiteral("P"), it.key()}}, transacao)
                    .toDateTime()
                    .date();
            if (ultima != it->dataCompra) continue;
            // The comma keeps product 1's prefix from matching the line of product 12.
            const QString prefixo = linha + QLatin1Char(',');
            std::erase_if(violacoes, [&](const Violacao& v) {
                return v.regra == regra::CustoProduto && v.linhas.startsWith(prefixo);
            });
        }
    }

    // A return's arithmetic: each item's total, the subtotal their sum, the discount within it
    // and the percentage following it, the total what is left. An item copied from an invoice
    // keeps the invoice item's total.
    void retornos() {
        QSet<QString> copiaveis;
        // Five values that identify an item's figures; a return item equal to any invoice item in
        // all five is accepted as copied.
        const auto chave = [](const Linha& i) {
            return QStringLiteral("%1|%2|%3|%4|%5")
                .arg(i.inteiro("ID_PRODUTO"))
                .arg(i.numero("NR_QUANTIDADE"))
                .arg(d(i.dinheiro("VL_UNITARIO")))
                .arg(i.numero("PR_DESCONTO"))
                .arg(d(i.dinheiro("VL_TOTAL")));
        };
        for (const auto& [id, itens] : itensNotas)
            for (const Linha& i : itens)
                copiaveis.insert(chave(i));
        std::map<int, std::vector<Linha>> itens;
        for (Linha& l :
             ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_RETORNO_PRODUTOS ORDER BY ID_ITEM")))
            itens[l.inteiro("ID_RETORNO")].push_back(std::move(l));
        QSet<int> cabecalhos;
        for (const Linha& r : ler(conexao, transacao, QStringLiteral("SELECT * FROM DVO_RETORNO"))) {
            const int id = r.inteiro("ID_RETORNO");
            cabecalhos.insert(id);
            const QString linha = QStringLiteral("DVO_RETORNO %1 (%2)").arg(id).arg(r.texto("CD_RETORNO"));
            const std::vector<Linha>& seus = itens[id];
            if (seus.empty()) {
                violou(regra::RetornoSemItens, linha,
                       QStringLiteral("total %1").arg(d(r.dinheiro("VL_TOTAL"))));
                continue;
            }
            Currency soma;
            for (const Linha& i : seus) {
                // Items without a product are skipped in both the item check and the sum.
                if (i["ID_PRODUTO"].isNull()) continue;
                const Currency total = i.dinheiro("VL_TOTAL");
                soma += total;
                const Currency proprio = retorno::TotalItem(
                    i.numero("NR_QUANTIDADE"), i.dinheiro("VL_UNITARIO"), i.numero("PR_DESCONTO"));
                const Currency daNota = compras::TotalItem(
                    i.numero("NR_QUANTIDADE"), i.dinheiro("VL_UNITARIO"), i.numero("PR_DESCONTO"));
                // An item passes when its total equals the return's own arithmetic exactly,
                // matches the invoice arithmetic to the cent, or was copied as is.
                if (total != proprio && !mesmoCentavo(total, daNota) && !copiaveis.contains(chave(i)))
                    violou(regra::TotalItemRetorno,
                           QStringLiteral("DVO_RETORNO_PRODUTOS %1").arg(i.inteiro("ID_ITEM")),
                           QStringLiteral("%1 x %2 - %3 % = %4, gravado %5")
                               .arg(i.numero("NR_QUANTIDADE"))
                               .arg(d(i.dinheiro("VL_UNITARIO")))
                               .arg(i.numero("PR_DESCONTO"))
                               .arg(d(proprio), d(total)));
            }
            const Currency subtotal = r.dinheiro("VL_SUBTOTAL"), desconto = r.dinheiro("VL_DESCONTO");
            const Currency total = r.dinheiro("VL_TOTAL");
            QStringList erros;
            // Subtotal and total are compared exactly, not to the cent.
            if (soma != subtotal)
                erros << QStringLiteral("os itens somam %1, subtotal gravado %2").arg(d(soma), d(subtotal));
            // The discount must lie from 0 to the subtotal, or be exactly 0 when the subtotal is
            // negative.
            if (desconto < Currency() || desconto > std::max(subtotal, Currency()))
                erros << QStringLiteral("desconto %1 fora de 0 a %2").arg(d(desconto), d(subtotal));
            if (subtotal - desconto != total)
                erros << QStringLiteral("%1 - %2 = %3, total gravado %4")
                             .arg(d(subtotal), d(desconto), d(subtotal - desconto), d(total));
            // Subtotal 200,00 with discount 15,00 gives 7,5 %. A stored 7,50 passes, while 7,49
            // misses by 0,01 and fails the 0.006 tolerance.
            if (subtotal > Currency() &&
                std::abs(r.numero("PR_DESCONTO") - desconto.toDouble() / subtotal.toDouble() * 100) > 0.006)
                erros << QStringLiteral("desconto %1 de %2 não é %3 %")
                             .arg(d(desconto), d(subtotal))
                             .arg(r.numero("PR_DESCONTO"));
            // All of a header's errors become one TotalRetorno violation.
            if (!erros.isEmpty()) violou(regra::TotalRetorno, linha, erros.join(QStringLiteral("; ")));
        }
        // Items whose header is gone are reported under Referencia, their ids joined.
        for (const auto& [id, seus] : itens)
            if (!cabecalhos.contains(id) && !seus.empty()) {
                QStringList ids;
                for (const Linha& i : seus)
                    ids << QString::number(i.inteiro("ID_ITEM"));
                violou(regra::Referencia, QStringLiteral("DVO_RETORNO_PRODUTOS %1").arg(ids.join(',')),
                       QStringLiteral("ID_RETORNO = %1 não existe em DVO_RETORNO").arg(id));
            }
    }

    void numeros() {
        // Five document series whose numbers must be unique; null and empty numbers are ignored.
        static const char* series[][2] = {{"DVO_REQUISICOES", "CD_REQUISICAO"},
                                          {"DVO_COTACOES", "CD_COTACAO"},
                                          {"DVO_ORDENSCOMPRA", "CD_ORDEMCOMPRA"},
                                          {"QDR_CONSULTAS", "CD_CONSULTA"},
                                          {"DVO_RETORNO", "CD_RETORNO"}};
        for (const auto& [tabela, coluna] : series) {
            const QString sql =
                QStringLiteral("SELECT %2 AS NUMERO, COUNT(*) AS VEZES FROM %1 WHERE %2 IS NOT NULL "
                               "AND %2 <> '' GROUP BY %2 HAVING COUNT(*) > 1")
                    .arg(QLatin1String(tabela), QLatin1String(coluna));
            for (const Linha& l : ler(conexao, transacao, sql))
                violou(regra::NumeroRepetido,
                       QStringLiteral("%1 %2").arg(QLatin1String(tabela), l.texto("NUMERO")),
                       QStringLiteral("%1 vezes").arg(l.inteiro("VEZES")));
        }
    }
};

} // namespace

// Twenty-one names: each rule the checks here report, plus Gravou, which only GravadoFora uses.
QStringList TodasAsRegras() {
    using namespace regra;
    return {
        NotaSemItens,     TotalNota,     TotalItemNota, OrdemSemItens,  TotalOrdem,         TotalItemOrdem,
        ParcelasNota,     QuitadaMudou,  QuitadaSumiu,  Rateio,         ItemOrdemDuasNotas, Referencia,
        EntregaOrdem,     CustoProduto,  PrecoVenda,    NumeroRepetido, RetornoSemItens,    TotalRetorno,
        TotalItemRetorno, CustoReajuste, Gravou};
}

Retrato Retratar(fb::Connection& conexao, fb::Transaction* transacao) {
    // Without a transaction the connection is set to autocommit before reading.
    if (!transacao) conexao.autoCommit();
    Retrato r;
    for (const Linha& p : ler(conexao, transacao,
                              QStringLiteral("SELECT * FROM KLV_PAGAMENTOS WHERE TP_SITUACAO = 'B' "
                                             "ORDER BY ID_PAGAMENTO"))) {
        // Every field that identifies a paid installment goes into one text, so changing any of
        // them changes the text quitadas compares.
        QString texto =
            QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(p.texto("TP_LANCAMENTO"))
                .arg(p.inteiro("ID_LANCAMENTO"))
                .arg(p.texto("CD_CREDITO"), d(p.dinheiro("VL_DOCUMENTO")), d(p.dinheiro("VL_PAGAMENTO")))
                .arg(p["DT_VENCIMENTO"].toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")))
                .arg(p["DT_PAGAMENTO"].toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        texto +=
            QStringLiteral(" centro %1 conta %2").arg(p.texto("ID_CENTROCUSTO"), p.texto("ID_CONTA_DESPESA"));
        fb::Statement s(conexao, transacao);
        // Shares are sorted so the text does not depend on the order they are stored in.
        s.prepare(QStringLiteral(
            "SELECT ID_CENTROCUSTO, ID_CONTA_DESPESA, VL_PAGAMENTO FROM KLV_PAGAMENTOS_CUSTOS "
            "WHERE ID_PAGAMENTO = :P ORDER BY ID_CENTROCUSTO, ID_CONTA_DESPESA, VL_PAGAMENTO"));
        s.setParam(QStringLiteral("P"), p["ID_PAGAMENTO"]);
        s.execute();
        while (s.fetch())
            texto +=
                QStringLiteral(" rateio %1/%2/%3")
                    .arg(s.value(0).toString(), s.value(1).toString(), d(Currency(s.value(2).toDouble())));
        r.quitadas.insert(p.inteiro("ID_PAGAMENTO"), texto);
    }
    return r;
}

std::vector<Violacao> Conferir(fb::Connection& conexao, const Retrato* antes, fb::Transaction* transacao,
                               const Reajustes* reajustes, const CustosDeOrdens* ordens) {
    // The order matters: lerNotas before the checks that use invoices, custos before reajustados.
    if (!transacao) conexao.autoCommit();
    Conferencia c(conexao, transacao, ordens);
    c.lerNotas();
    c.totaisNotas();
    c.totaisOrdens();
    c.parcelas();
    if (antes) c.quitadas(*antes);
    c.vinculos();
    c.custos();
    if (reajustes) c.reajustados(*reajustes);
    c.numeros();
    c.retornos();
    // Moved out, since the Conferencia ends here.
    return std::move(c.violacoes);
}

Fotografia Fotografar(fb::Connection& conexao) {
    conexao.autoCommit();
    Fotografia f;
    // Every table is read inside one transaction, committed at the end, so all tables are seen as
    // of the same moment.
    fb::Transaction t(conexao);
    std::vector<QString> tabelas;
    {
        fb::Statement s(conexao, &t);
        // User tables only; system relations and views are excluded.
        s.prepare(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                 "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        s.execute();
        while (s.fetch())
            tabelas.push_back(s.value(0).toString());
    }
    // Each row is named by its key, then every column follows.
    QMap<QString, QStringList> chaves;
    {
        fb::Statement s(conexao, &t);
        s.prepare(QStringLiteral(
            "SELECT TRIM(C.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
            "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$CONSTRAINT_TYPE = "
            "'PRIMARY KEY' ORDER BY 1, S.RDB$FIELD_POSITION"));
        s.execute();
        while (s.fetch())
            chaves[s.value(0).toString()] << s.value(1).toString().toUpper();
    }
    for (const QString& tabela : tabelas) {
        fb::Statement s(conexao, &t);
        s.prepare(QStringLiteral("SELECT * FROM %1").arg(tabela));
        s.execute();
        // A table without a primary key gives rows an empty name before " | ".
        const QStringList chave = chaves.value(tabela);
        QStringList linhas;
        while (s.fetch()) {
            QStringList nome, valores;
            for (int i = 0; i < s.columnCount(); ++i) {
                const QString coluna = s.column(i).name.toUpper() + QLatin1Char('=') + s.value(i).toString();
                if (chave.contains(s.column(i).name.toUpper())) nome << coluna;
                valores << coluna;
            }
            // A row reads as "ID_ITEM=5 | ID_ITEM=5 VL_TOTAL=10 …", key columns joined by '/'.
            linhas << nome.join(QLatin1Char('/')) + QStringLiteral(" | ") + valores.join(QLatin1Char(' '));
        }
        // Sorted, as std::set_difference in GravadoFora requires.
        linhas.sort();
        f.tabelas.insert(tabela, linhas);
    }
    t.commit();
    return f;
}

std::vector<Violacao> GravadoFora(const Fotografia& antes, const Fotografia& depois,
                                  const QSet<QString>& suas) {
    std::vector<Violacao> r;
    // Tables of either snapshot, so a table present in only one is still compared.
    QStringList nomes = antes.tabelas.keys() + depois.tabelas.keys();
    nomes.removeDuplicates();
    for (const QString& tabela : nomes) {
        if (suas.contains(tabela)) continue;
        const QStringList a = antes.tabelas.value(tabela), b = depois.tabelas.value(tabela);
        if (a == b) continue;
        QStringList sumiram, novas;
        // A row changed in place appears in both lists, once as it was and once as it is.
        std::set_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(sumiram));
        std::set_difference(b.cbegin(), b.cend(), a.cbegin(), a.cend(), std::back_inserter(novas));
        const auto primeiraColuna = [](const QString& linha) {
            return linha.section(QStringLiteral(" | "), 0, 0);
        };
        QStringList quais;
        for (const QString& l : sumiram + novas)
            if (!quais.contains(primeiraColuna(l))) quais << primeiraColuna(l);
        // A row changed in place is told by its columns that changed.
        QString exemplo = (novas.isEmpty() ? sumiram : novas).constFirst().left(300);
        // When an old row and a new row share a key, columns are compared by position. The last
        // such pair becomes the example, as in "ID_ITEM=5: VL_TOTAL=10 → 12".
        for (const QString& nova : novas)
            for (const QString& velha : sumiram)
                if (primeiraColuna(nova) == primeiraColuna(velha)) {
                    const QStringList a = velha.section(QStringLiteral(" | "), 1).split(QLatin1Char(' '));
                    const QStringList b = nova.section(QStringLiteral(" | "), 1).split(QLatin1Char(' '));
                    QStringList mudancas;
                    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                        if (a[i] != b[i])
                            mudancas << a[i] + QStringLiteral(" → ") + b[i].section(QLatin1Char('='), 1);
                    exemplo =
                        primeiraColuna(nova) + QStringLiteral(": ") + mudancas.join(QStringLiteral(", "));
                }
        // One Gravou per table, naming the affected keys and counting both lists.
        r.push_back({regra::Gravou, tabela + QLatin1Char(' ') + quais.join(','),
                     QStringLiteral("%1 linha(s) mudada(s) ou apagada(s), %2 nova(s) ou mudada(s): %3")
                         .arg(sumiram.size())
                         .arg(novas.size())
                         .arg(exemplo)});
    }
    return r;
}

} // namespace regras_compras
