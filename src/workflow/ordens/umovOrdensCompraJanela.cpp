/*
 * Builds the parts of the purchase-order window: data-bound editors with their name, source and
 * field set, a grid column that keeps stretching, and the two SQL statements of the printed form.
 * SqlImprimirOrdens selects the chosen orders by id and writes those ids as parameters into the
 * caller's map. SqlImprimirItens takes one order's id as :ID_ORDEMCOMPRA and lists that order's
 * products.
 */
#include "workflow/ordens/umovOrdensCompraJanela.h"

#include "platform/dataset/Condition.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

namespace ordem_compra_janela {

void esticarColuna(wdg::DbGrid* grade, int coluna) {
    // Stretching is applied now and again after each reset of the model the grid holds at the time
    // of this call.
    const auto esticar = [grade, coluna] {
        // Until the columns exist the header can have fewer sections than coluna, so the call is
        // skipped rather than naming a section that is not there; the next reset applies it.
        if (coluna < grade->horizontalHeader()->count())
            grade->horizontalHeader()->setSectionResizeMode(coluna, QHeaderView::Stretch);
    };
    esticar();
    // A new list of rows gives the header new sections.
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, grade, esticar);
}

wdg::DbEdit* editTexto(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo) {
    auto* e = wdg::bound<wdg::DbEdit>(pai, nome, fonte, campo);
    return e;
}

wdg::DbDateEdit* editData(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo) {
    auto* e = wdg::bound<wdg::DbDateEdit>(pai, nome, fonte, campo);
    // Caps the date editor at 130 pixels; no other editor built here gets a maximum width.
    e->setMaximumWidth(130);
    return e;
}

wdg::DbNumberEdit* numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          int decimais, const char* formato) {
    auto* e = new wdg::DbNumberEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDecimals(decimais);
    e->setDisplayFormat(QLatin1String(formato));
    e->setDataSource(fonte);
    e->setDataField(QLatin1String(campo));
    return e;
}

wdg::DbComboBox* combo(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                       const QList<QPair<QString, QString>>& pares) {
    auto* c = new wdg::DbComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setPairs(pares);
    c->setDataSource(fonte);
    c->setDataField(QLatin1String(campo));
    return c;
}

wdg::DbLookupCombo* pesquisa(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                             const char* exibir) {
    auto* l = new wdg::DbLookupCombo(pai);
    l->setObjectName(QLatin1String(nome));
    l->setDisplayFields(QLatin1String(exibir));
    l->setDataSource(fonte);
    l->setDataField(QLatin1String(campo));
    // Asks for room for at least 12 characters of the displayed fields.
    l->setMinimumContentsLength(12);
    return l;
}

// Every join is a LEFT JOIN, so an order with no supplier, cost centre, payment form or term,
// carrier, quotation or requisition is still printed, with those texts null.
QString SqlImprimirOrdens(const QVariantList& ordens, QVariantMap& parametros) {
    // The ids go as parameters, a few hundred to a list (the database takes a limited number).
    constexpr int kPorLista = 500;
    ds::Condition quais;
    // With 1200 ids the loop makes three IN lists of 500, 500 and 200 ids.
    for (int i = 0; i < ordens.size(); i += kPorLista) {
        const ds::Condition parte =
            ds::Condition::in(QStringLiteral("O.ID_ORDEMCOMPRA"), ordens.mid(i, kPorLista));
        // The first part starts the condition, and each later part is joined to it with OR.
        quais = quais.isEmpty() ? parte : (quais || parte);
    }
    // With no ids the loop adds nothing, so the condition becomes an IN over an empty list instead
    // of staying empty.
    if (quais.isEmpty()) quais = ds::Condition::in(QStringLiteral("O.ID_ORDEMCOMPRA"), {});
    // Situation and freight codes outside the CASE lists give a null text. Address and city add '
    // - ' and the second part only when that part is neither null nor empty: NULLIF turns '' into
    // null, concatenating null gives null, and COALESCE puts ''. So 'Rua A' with district 'Centro'
    // gives 'Rua A - Centro', and with district '' gives just 'Rua A'. The contact is the order's
    // own when it is not empty, otherwise the supplier's contact with the lowest ID_CONTATO,
    // otherwise the supplier's TX_CONTATO. Orders sharing a code print in id order.
    return QStringLiteral(
               "SELECT O.ID_ORDEMCOMPRA, O.CD_ORDEMCOMPRA, O.DT_ORDEMCOMPRA, O.DT_ENTREGA, O.NR_PRAZO,\n"
               "O.TX_HORARIO, O.VL_SUBTOTAL, O.VL_IPI, O.VL_FRETE, O.PR_DESCONTO, O.VL_DESCONTO, "
               "O.VL_TOTAL,\n"
               "O.TL_OBSERVACOES, O.TP_SITUACAO,\n"
               "CASE O.TP_SITUACAO WHEN 'A' THEN 'Aguardando' WHEN 'X' THEN 'Cancelada'\n"
               "  WHEN 'P' THEN 'Entregue Parcial' WHEN 'T' THEN 'Entregue Total' END AS TX_SITUACAO,\n"
               "CASE O.TP_FRETE WHEN 'D' THEN 'Destinatário' WHEN 'E' THEN 'Emitente' END AS TX_FRETE,\n"
               "F.TX_NOME AS TX_FORNECEDOR,\n"
               "F.TX_ENDERECO || COALESCE(' - ' || NULLIF(F.TX_BAIRRO, ''), '') AS TX_ENDERECO,\n"
               "F.TX_CIDADE || COALESCE(' - ' || NULLIF(F.TX_ESTADO, ''), '') AS TX_CIDADE,\n"
               "F.TX_CNPJ, F.TX_TELEFONE,\n"
               "COALESCE(NULLIF(O.TX_CONTATO, ''),\n"
               "  (SELECT FIRST 1 C.TX_NOME FROM KLV_FORNECEDORES_CONTATOS C\n"
               "   WHERE C.ID_FORNECEDOR = O.ID_FORNECEDOR ORDER BY C.ID_CONTATO),\n"
               "  F.TX_CONTATO) AS TX_CONTATO,\n"
               "CC.TX_TITULO AS TX_CENTROCUSTO, FP.TX_DESCRICAO AS TX_FORMAPAGAMENTO,\n"
               "PP.TX_DESCRICAO AS TX_PRAZOPAGAMENTO, T.TX_NOME AS TX_TRANSPORTADORA,\n"
               "CT.CD_COTACAO, RQ.CD_REQUISICAO\n"
               "FROM DVO_ORDENSCOMPRA O\n"
               "LEFT JOIN KLV_FORNECEDORES F ON F.ID_FORNECEDOR = O.ID_FORNECEDOR\n"
               "LEFT JOIN KLV_CENTROSCUSTO CC ON CC.ID_CENTROCUSTO = O.ID_CENTROCUSTO\n"
               "LEFT JOIN KLV_FORMASPAGAMENTO FP ON FP.ID_FORMAPAGAMENTO = O.ID_FORMAPAGAMENTO\n"
               "LEFT JOIN KLV_PRAZOSPAGAMENTO PP ON PP.ID_PRAZOPAGAMENTO = O.ID_PRAZOPAGAMENTO\n"
               "LEFT JOIN DVO_TRANSPORTADORAS T ON T.ID_TRANSPORTADORA = O.ID_TRANSPORTADORA\n"
               "LEFT JOIN DVO_COTACOES CT ON CT.ID_COTACAO = O.ID_COTACAO\n"
               "LEFT JOIN DVO_REQUISICOES RQ ON RQ.ID_REQUISICAO = O.ID_REQUISICAO\n"
               "WHERE ") +
           quais.toSql(parametros) + QStringLiteral("\nORDER BY O.CD_ORDEMCOMPRA, O.ID_ORDEMCOMPRA");
}

QString SqlImprimirItens() {
    // The product join is an inner join, so an item whose product row is missing is left out.
    // TX_CODIGO gives 'A10 / X-5' for code A10 with maker code X-5, and only 'A10' when the maker
    // code is empty or null. TX_DESCRICAO_ITEM adds the item's observation after ' - ' in the same
    // way. ID_ITEM orders items with equal descriptions.
    return QStringLiteral(
        "SELECT I.ID_ITEM, I.ID_ORDEMCOMPRA, P.CD_PRODUTO, P.CD_PRODUTO_FABRICANTE, P.TX_DESCRICAO AS "
        "TX_PRODUTO,\n"
        "P.CD_PRODUTO || COALESCE(' / ' || NULLIF(P.CD_PRODUTO_FABRICANTE, ''), '') AS TX_CODIGO,\n"
        "P.TX_DESCRICAO || COALESCE(' - ' || NULLIF(I.TX_OBSERVACAO, ''), '') AS TX_DESCRICAO_ITEM,\n"
        "I.TX_UNIDADE, I.NR_QUANTIDADE, I.VL_UNITARIO, I.PR_DESCONTO, I.PR_IPI, I.VL_TOTAL\n"
        "FROM DVO_ORDENSCOMPRA_PRODUTOS I\n"
        "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
        "WHERE I.ID_ORDEMCOMPRA = :ID_ORDEMCOMPRA\n"
        "ORDER BY P.TX_DESCRICAO, I.ID_ITEM");
}

} // namespace ordem_compra_janela
