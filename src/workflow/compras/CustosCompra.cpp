#include "workflow/compras/CustosCompra.h"

#include "data/DatasetRules.h"
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Database.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "workflow/compras/CalculoCompras.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using money::Currency;

namespace compras {

namespace {

ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

std::vector<std::vector<QVariant>> linhas(const QString& sql, const QVariantMap& parametros) {
    ds::Database& db = banco();
    return db.run([&] {
        fb::Statement s(db.connection());
        s.prepare(sql);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        std::vector<std::vector<QVariant>> todas;
        while (s.fetch())
            todas.push_back(s.takeRow());
        s.closeCursor();
        return todas;
    });
}

void executar(const QString& sql, const QVariantMap& parametros) {
    ds::Database& db = banco();
    db.run([&] {
        fb::execute(db.connection(), sql, parametros);
        db.connection().autoCommit(); // held back inside the caller's transaction
    });
}

std::optional<CompraCusto> lerCompra(int id) {
    const auto l =
        linhas(QStringLiteral("SELECT DT_COMPRA, DT_CONFIRMACAO, ID_FORNECEDOR, PR_DESCONTO, TP_RATEIO, "
                              "VL_FRETE FROM DVO_COMPRAS WHERE ID_COMPRA = :ID"),
               {{QStringLiteral("ID"), id}});
    if (l.empty()) return std::nullopt;
    const std::vector<QVariant>& r = l.front();
    CompraCusto c;
    c.id = id;
    c.data = r[0].toDateTime();
    c.confirmacao = r[1].toDateTime();
    c.fornecedor = r[2].toInt();
    c.desconto = r[3].toDouble();
    c.rateio = r[4].toString();
    c.frete = Currency(r[5].toDouble());
    return c;
}

// What an invoice gives each of its products: the cost of one stock unit and the unit price as
// invoiced, of its last item of the product.
struct Dado {
    Currency custo;
    Currency unitario;
};

QHash<int, Dado> custosDaCompra(const CompraCusto& c) {
    const auto itens =
        linhas(QStringLiteral(
                   "SELECT I.ID_PRODUTO, I.VL_UNITARIO, I.NR_QUANTIDADE, I.PR_DESCONTO, I.PR_IPI, "
                   "I.TX_UNIDADE, I.VL_OUTROS, I.VL_TOTAL, I.NR_PESO, I.PR_ICMS, P.ID_PRODUTO, "
                   "P.NR_FATOR_COMPRA, P.TP_FATOR_COMPRA, P.TX_UNIDADE_COMPRA, P.NR_QUANTIDADE_EMBALAGEM, "
                   "P.TX_UNIDADE_EMBALAGEM FROM DVO_COMPRAS_PRODUTOS I LEFT JOIN DVO_PRODUTOS P ON "
                   "P.ID_PRODUTO = I.ID_PRODUTO WHERE I.ID_COMPRA = :ID ORDER BY I.ID_ITEM"),
               {{QStringLiteral("ID"), c.id}});
    std::vector<ItemNota> nota;
    for (const auto& r : itens) {
        ItemNota i;
        i.quantidade = r[2].toDouble();
        i.total = Currency(r[7].toDouble());
        i.peso = r[8].toDouble();
        i.icms = r[9].toDouble();
        i.ipi = r[4].toDouble();
        nota.push_back(i);
    }
    const std::vector<Currency> fretes = RateioFrete(nota, c.rateio, c.frete);
    QHash<int, Dado> custos;
    for (size_t n = 0; n < itens.size(); ++n) {
        const auto& r = itens[n];
        if (r[10].isNull()) continue; // a product no longer registered
        ItemCusto item;
        item.unitario = Currency(r[1].toDouble());
        item.quantidade = r[2].toDouble();
        item.desconto = r[3].toDouble();
        item.ipi = r[4].toDouble();
        item.unidade = r[5].toString();
        item.outros = Currency(r[6].toDouble());
        item.frete = fretes[n];
        ProdutoCusto cadastro;
        cadastro.fatorCompra = r[11].toDouble();
        cadastro.tipoFator = r[12].toString();
        cadastro.unidadeCompra = r[13].toString();
        cadastro.quantidadeEmbalagem = r[14].toDouble();
        cadastro.unidadeEmbalagem = r[15].toString();
        custos.insert(r[0].toInt(), Dado{CustoCompra(item, cadastro, c.desconto), item.unitario});
    }
    return custos;
}

struct Candidata {
    int id = 0;
    QDate data;
    QDateTime confirmacao;
};

// The newer of two purchases: by the invoice's date, then by the first confirmation.
bool maisRecente(const Candidata& a, const Candidata& b) {
    if (a.data != b.data) return a.data > b.data;
    if (a.confirmacao != b.confirmacao) return a.confirmacao > b.confirmacao;
    return a.id > b.id;
}

// The latest confirmed invoice with an item of the product (of one supplier when given). The
// invoice being confirmed counts as typed, when `compra` is given and holds the product.
std::optional<Candidata> ultimaCompra(int produto, int fornecedor, const CompraCusto* compra,
                                      bool compraConta) {
    QVariantMap p{{QStringLiteral("P"), produto}, {QStringLiteral("X"), compra ? compra->id : 0}};
    QString sql =
        QStringLiteral("SELECT C.ID_COMPRA, C.DT_COMPRA, C.DT_CONFIRMACAO FROM DVO_COMPRAS_PRODUTOS I "
                       "JOIN DVO_COMPRAS C ON C.ID_COMPRA = I.ID_COMPRA WHERE I.ID_PRODUTO = :P AND "
                       "C.DT_CONFIRMACAO IS NOT NULL AND C.ID_COMPRA <> :X");
    if (fornecedor != 0) {
        sql += QStringLiteral(" AND C.ID_FORNECEDOR = :F");
        p.insert(QStringLiteral("F"), fornecedor);
    }
    // The newest as maisRecente orders them: only that one row crosses the wire, however long the
    // product's history.
    sql += QStringLiteral(" ORDER BY C.DT_COMPRA DESC NULLS LAST, C.DT_CONFIRMACAO DESC, C.ID_COMPRA DESC "
                          "ROWS 1");
    std::optional<Candidata> melhor;
    ds::Database& db = banco();
    db.run([&] {
        fb::Statement s(db.connection());
        s.prepare(sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        if (s.fetch())
            melhor = Candidata{s.value(0).toInt(), s.value(1).toDateTime().date(), s.value(2).toDateTime()};
        s.closeCursor();
    });
    if (compra && compraConta) {
        const Candidata propria{compra->id, compra->data.date(), compra->confirmacao};
        if (!melhor || maisRecente(propria, *melhor)) melhor = propria;
    }
    return melhor;
}

class Gravacao {
public:
    explicit Gravacao(const CompraCusto* compra) : m_carimbo(rules::carimbo()) {
        if (compra) {
            m_compras.insert(compra->id, *compra);
            m_custos.insert(compra->id, custosDaCompra(*compra));
        }
    }

    QHash<int, Dado> custos(int idCompra) {
        auto it = m_custos.constFind(idCompra);
        if (it != m_custos.cend()) return *it;
        const std::optional<CompraCusto> c = compra(idCompra);
        const QHash<int, Dado> lidos = c ? custosDaCompra(*c) : QHash<int, Dado>{};
        m_custos.insert(idCompra, lidos);
        return lidos;
    }

    std::optional<CompraCusto> compra(int idCompra) {
        auto it = m_compras.find(idCompra);
        if (it != m_compras.end()) return *it;
        const std::optional<CompraCusto> c = lerCompra(idCompra);
        if (c) m_compras.insert(idCompra, *c);
        return c;
    }

    // The product as the purchase gives it; without one its date goes and its cost stays. False
    // when its cost was not the purchase's to give: without one, or when an order's price update
    // newer than the purchase gave it.
    bool produto(int idProduto, const std::optional<Candidata>& de) {
        const QVariantMap base{{QStringLiteral("P"), idProduto},
                               {QStringLiteral("U"), m_carimbo.usuario},
                               {QStringLiteral("AGORA"), m_carimbo.momento}};
        const std::optional<Dado> dado = dadoDe(de, idProduto);
        const std::optional<CompraCusto> c = de ? compra(de->id) : std::nullopt;
        if (!c || !dado) {
            executar(
                // The cost's date goes with it when the purchase gave it: no date is left to hold
                // back the purchases before it.
                QStringLiteral("UPDATE DVO_PRODUTOS SET DT_CUSTO = CASE WHEN DT_CUSTO = DT_COMPRA THEN NULL "
                               "ELSE DT_CUSTO END, DT_COMPRA = NULL, ID_USUARIO = :U, DT_ATUALIZACAO = "
                               ":AGORA WHERE ID_PRODUTO = :P AND DT_COMPRA IS NOT NULL"),
                base);
            return false;
        }
        const auto lido = linhas(QStringLiteral("SELECT TP_CALCULO, PR_MARGEM_A, PR_MARGEM_B, PR_MARGEM_C, "
                                                "PR_MARGEM_D, PR_MARGEM_E, PR_MARGEM_F, DT_CUSTO, DT_COMPRA "
                                                "FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P"),
                                 {{QStringLiteral("P"), idProduto}});
        if (lido.empty()) return false;
        QVariantMap p = base;
        p.insert(QStringLiteral("DATA"), c->data);
        // A cost dated after every invoice the product had came from an order's price update: an
        // invoice older than that order gives the purchase date and leaves the cost.
        const QDate custoDe = lido.front()[7].toDateTime().date();
        const QDate compraDe = lido.front()[8].toDateTime().date();
        if (custoDe.isValid() && custoDe > c->data.date() && (!compraDe.isValid() || custoDe > compraDe)) {
            executar(QStringLiteral("UPDATE DVO_PRODUTOS SET DT_COMPRA = :DATA, ID_USUARIO = :U, "
                                    "DT_ATUALIZACAO = :AGORA WHERE ID_PRODUTO = :P"),
                     p);
            return false;
        }
        p.insert(QStringLiteral("CUSTO"), dado->custo.toDouble());
        // A product priced by hand keeps its sale prices: a null leaves them.
        const bool automatico = lido.front()[0].toString() == QLatin1String("S");
        std::array<double, 6> margens{};
        for (size_t i = 0; i < margens.size(); ++i)
            margens[i] = lido.front()[i + 1].toDouble();
        std::array<Currency, 6> precos{};
        if (automatico) precos = dtmDrevo->PrecosVenda(dado->custo.toDouble(), margens);
        static const char tabelas[] = {'A', 'B', 'C', 'D', 'E', 'F'};
        QString vendas;
        for (size_t i = 0; i < precos.size(); ++i) {
            const QString t(QLatin1Char(tabelas[i]));
            vendas += QStringLiteral("VL_VENDA_%1 = COALESCE(:V%1, VL_VENDA_%1), ").arg(t);
            p.insert(QStringLiteral("V") + t, automatico ? QVariant(precos[i].toDouble()) : QVariant());
        }
        executar(QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = :CUSTO, DT_COMPRA = :DATA, DT_CUSTO = "
                                ":DATA, ") +
                     vendas +
                     QStringLiteral("ID_USUARIO = :U, DT_ATUALIZACAO = :AGORA WHERE ID_PRODUTO = :P"),
                 p);
        return true;
    }

    // The supplier's last price of the product, as the purchase gives it; without one its date goes
    // and its price stays. Another workstation making the row at the same moment is waited for, and
    // the row it made is then changed: never refused as a duplicate.
    void fornecedor(int idProduto, int idFornecedor, const std::optional<Candidata>& de) {
        QVariantMap p{{QStringLiteral("P"), idProduto},
                      {QStringLiteral("F"), idFornecedor},
                      {QStringLiteral("U"), m_carimbo.usuario},
                      {QStringLiteral("AGORA"), m_carimbo.momento}};
        const std::optional<Dado> dado = dadoDe(de, idProduto);
        const std::optional<CompraCusto> c = de ? compra(de->id) : std::nullopt;
        if (!c || !dado) {
            executar(
                QStringLiteral("UPDATE DVO_PRODUTOS_FORNECEDORES SET DT_COMPRA = NULL, ID_USUARIO = :U, "
                               "DT_ATUALIZACAO = :AGORA WHERE ID_PRODUTO = :P AND ID_FORNECEDOR = :F AND "
                               "DT_COMPRA IS NOT NULL"),
                p);
            return;
        }
        p.insert(QStringLiteral("DATA"), c->data);
        p.insert(QStringLiteral("VALOR"), dado->unitario.toDouble());
        const QString alterar = QStringLiteral(
            "UPDATE DVO_PRODUTOS_FORNECEDORES SET DT_COMPRA = :DATA, VL_COMPRA = :VALOR, ID_USUARIO = :U, "
            "DT_ATUALIZACAO = :AGORA WHERE ID_PRODUTO = :P AND ID_FORNECEDOR = :F");
        ds::Database& db = banco();
        fb::Connection& con = db.connection();
        db.run([&] {
            if (fb::execute(con, alterar, p) == 0) {
                try {
                    fb::execute(
                        con,
                        QStringLiteral("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, "
                                       "DT_COMPRA, VL_COMPRA, ID_USUARIO, DT_ATUALIZACAO) "
                                       "VALUES (:P, :F, :DATA, :VALOR, :U, :AGORA)"),
                        p);
                } catch (const fb::FirebirdError& e) {
                    if (!e.hasCode(fb::isc::unique_key_violation)) throw;
                    fb::execute(con, alterar, p);
                }
            }
            con.autoCommit(); // held back inside the caller's transaction
        });
    }

private:
    std::optional<Dado> dadoDe(const std::optional<Candidata>& de, int idProduto) {
        if (!de) return std::nullopt;
        const QHash<int, Dado> todos = custos(de->id);
        const auto it = todos.constFind(idProduto);
        if (it == todos.cend()) return std::nullopt;
        return *it;
    }

    rules::Carimbo m_carimbo;
    QHash<int, CompraCusto> m_compras;
    QHash<int, QHash<int, Dado>> m_custos;
};

template <typename T> QList<T> ordenados(const QSet<T>& conjunto) {
    QList<T> lista(conjunto.cbegin(), conjunto.cend());
    std::sort(lista.begin(), lista.end());
    return lista;
}

// Holds the products' rows, in the order of their ids, for the rest of the caller's transaction,
// before anything decides which purchase is their latest: a second workstation following the same
// products waits here for the first one's commit, and then reads what it committed (the
// connection's transaction reads committed rows). Otherwise each would decide on what it saw
// before the other's commit, and the one committing last would win whatever its date.
void reservarProdutos(const QSet<int>& produtos) {
    ds::Database& db = banco();
    for (const int produto : ordenados(produtos)) {
        db.run([&] {
            fb::Connection& con = db.connection();
            con.transaction().markWrite(); // a lock is a write: the caller's commit must release it
            for (int tentativa = 0;; ++tentativa) {
                try {
                    fb::Statement s(con);
                    s.prepare(QStringLiteral(
                        "SELECT ID_PRODUTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P WITH LOCK"));
                    s.setParam(QStringLiteral("P"), produto);
                    s.execute();
                    while (s.fetch()) {
                    }
                    s.closeCursor();
                    return;
                } catch (const fb::FirebirdError& e) {
                    // The transaction waited for committed its own change of the row: read again,
                    // the row is held as it now stands.
                    const bool conflito = e.hasCode(fb::isc::update_conflict) || e.hasCode(fb::isc::deadlock);
                    if (!conflito || tentativa >= 3) throw;
                }
            }
        });
    }
}

QSet<int> produtosDe(const Titulares& t) {
    QSet<int> produtos = t.produtos;
    for (const auto& par : t.fornecedores)
        produtos.insert(par.first);
    return produtos;
}

} // namespace

std::optional<CompraCusto> LerCompra(int idCompra) {
    return lerCompra(idCompra);
}

QDateTime MomentoServidor() {
    ds::Database& db = banco();
    return db.run([&] {
        return fb::selectValue(db.connection(), QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"))
            .toDateTime();
    });
}

Titulares DefinidosPor(int idCompra) {
    Titulares t;
    const std::optional<CompraCusto> c = lerCompra(idCompra);
    if (!c || c->confirmacao.isNull()) return t;
    const QHash<int, Dado> custos = custosDaCompra(*c);
    for (const int produto : ordenados(QSet<int>(custos.keyBegin(), custos.keyEnd()))) {
        const std::optional<Candidata> w = ultimaCompra(produto, 0, nullptr, false);
        if (w && w->id == idCompra) t.produtos.insert(produto);
        if (c->fornecedor == 0) continue;
        const std::optional<Candidata> f = ultimaCompra(produto, c->fornecedor, nullptr, false);
        if (f && f->id == idCompra) t.fornecedores.insert({produto, c->fornecedor});
    }
    return t;
}

int SeguirConfirmacao(const CompraCusto& compra, const Titulares& antes) {
    Gravacao g(&compra);
    const QHash<int, Dado> proprios = g.custos(compra.id);
    const QSet<int> daCompra(proprios.keyBegin(), proprios.keyEnd());
    reservarProdutos(daCompra + produtosDe(antes));
    int mantidos = 0;
    for (const int produto : ordenados(daCompra + antes.produtos)) {
        const std::optional<Candidata> w = ultimaCompra(produto, 0, &compra, daCompra.contains(produto));
        const bool propria = w && w->id == compra.id;
        const bool deu = (propria || antes.produtos.contains(produto)) && g.produto(produto, w);
        if (daCompra.contains(produto) && !(propria && deu)) ++mantidos;
    }
    QSet<QPair<int, int>> pares = antes.fornecedores;
    if (compra.fornecedor != 0)
        for (const int produto : daCompra)
            pares.insert({produto, compra.fornecedor});
    for (const auto& [produto, fornecedor] : ordenados(pares)) {
        const bool conta = daCompra.contains(produto) && fornecedor == compra.fornecedor;
        const std::optional<Candidata> w = ultimaCompra(produto, fornecedor, &compra, conta);
        if ((w && w->id == compra.id) || antes.fornecedores.contains({produto, fornecedor}))
            g.fornecedor(produto, fornecedor, w);
    }
    return mantidos;
}

void SeguirUltimasCompras(const Titulares& antes) {
    reservarProdutos(produtosDe(antes));
    Gravacao g(nullptr);
    for (const int produto : ordenados(antes.produtos))
        g.produto(produto, ultimaCompra(produto, 0, nullptr, false));
    for (const auto& [produto, fornecedor] : ordenados(antes.fornecedores))
        g.fornecedor(produto, fornecedor, ultimaCompra(produto, fornecedor, nullptr, false));
}

} // namespace compras
