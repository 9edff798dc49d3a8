#pragma once

// The rules the purchase data keeps whatever window, tool, import or workstation wrote it, read
// from the database as it stands: each broken rule comes back with the rows that break it. A
// snapshot taken before a step lets the rules about what must never change compare both sides.

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

namespace regras_compras {

struct Violacao {
    QString regra;  // one of the names below
    QString linhas; // the rows, "DVO_COMPRAS 501" ...
    QString detalhe;
    QString texto() const { return regra + QStringLiteral(" [") + linhas + QStringLiteral("] ") + detalhe; }
};

// The names of the rules, as the violations carry them.
namespace regra {
inline const QString NotaSemItens = QStringLiteral("nota_sem_itens");
inline const QString TotalNota = QStringLiteral("total_nota");
inline const QString TotalItemNota = QStringLiteral("total_item_nota");
inline const QString OrdemSemItens = QStringLiteral("ordem_sem_itens");
inline const QString TotalOrdem = QStringLiteral("total_ordem");
inline const QString TotalItemOrdem = QStringLiteral("total_item_ordem");
inline const QString ParcelasNota = QStringLiteral("parcelas_nota");
inline const QString QuitadaMudou = QStringLiteral("quitada_mudou");
inline const QString QuitadaSumiu = QStringLiteral("quitada_sumiu");
inline const QString Rateio = QStringLiteral("rateio_parcela");
inline const QString ItemOrdemDuasNotas = QStringLiteral("item_ordem_duas_notas");
inline const QString Referencia = QStringLiteral("referencia");
inline const QString EntregaOrdem = QStringLiteral("entrega_ordem");
inline const QString CustoProduto = QStringLiteral("custo_produto");
inline const QString PrecoVenda = QStringLiteral("preco_venda");
inline const QString NumeroRepetido = QStringLiteral("numero_repetido");
inline const QString RetornoSemItens = QStringLiteral("retorno_sem_itens");
inline const QString TotalRetorno = QStringLiteral("total_retorno");
inline const QString TotalItemRetorno = QStringLiteral("total_item_retorno");
inline const QString CustoReajuste = QStringLiteral("custo_reajuste");
inline const QString Gravou = QStringLiteral("gravou_fora");
// Not a rule of the data: the step itself failed.
inline const QString Excecao = QStringLiteral("excecao");
inline const QString EdicaoPendurada = QStringLiteral("edicao_pendurada");
} // namespace regra
QStringList TodasAsRegras();

// What a step must leave as it found it: each settled instalment (with its apportionment) by id.
struct Retrato {
    QMap<int, QString> quitadas;
};
Retrato Retratar(fb::Connection& conexao, fb::Transaction* transacao = nullptr);

// What the buyer's readjustments of cost did, by product: the cost the last one gave it and the
// purchase date it kept. That cost stands for the product's latest purchase until a purchase
// gives it another; a product it did not reach is held to the cost it had.
struct Reajuste {
    double custo = 0;
    QDate dataCompra;
    // Only the step that ran it: the cost must be exactly this, then the entry is forgotten
    // unless `vale`.
    bool conferirAgora = false;
    bool vale = true;
};
using Reajustes = QMap<int, Reajuste>;
// The costs the orders' price update ("Atualizar Preços") gave each product, by product id, as
// whoever ran it saw them. Such a cost is the product's own, instead of its latest invoice's,
// while the cost's date (DT_CUSTO, the order's) is not before that invoice's; the purchase date
// stays the invoice's all the same.
using CustosDeOrdens = QMap<int, QList<double>>;

// Every violation the database holds; with `antes`, also what changed of what it held settled.
// Read in `transacao` when one is given (what it has written counts), else as committed.
std::vector<Violacao> Conferir(fb::Connection& conexao, const Retrato* antes = nullptr,
                               fb::Transaction* transacao = nullptr, const Reajustes* reajustes = nullptr,
                               const CustosDeOrdens* ordens = nullptr);

// Every row of every table of the database, as text, by table: what a step that may write nothing
// (or nothing beyond its own tables) leaves is compared with it.
struct Fotografia {
    QMap<QString, QStringList> tabelas; // each table's rows, sorted
};
Fotografia Fotografar(fb::Connection& conexao);
// The rows written between two pictures outside the tables named in `suas`, each table's as one
// violation of regra::Gravou.
std::vector<Violacao> GravadoFora(const Fotografia& antes, const Fotografia& depois,
                                  const QSet<QString>& suas = {});

} // namespace regras_compras
