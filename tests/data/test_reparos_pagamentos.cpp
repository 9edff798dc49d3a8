// The start-up repair of the amounts earlier NF-e imports wrote as paid on open instalments: only
// those are cleared, the line for the day's log says how many, and a second start finds none.

#include "data/Reparos.h"
#include "platform/firebird/Statement.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class ReparoPagamentos : public testing_support::DatabaseTest {
protected:
    void exec(const QString& sql, const QVariantMap& p = {}) {
        fb::execute(conn(), sql, p);
        conn().autoCommit();
    }
    QStringList reparosDosPagamentos() {
        QStringList linhas;
        for (const QString& l : reparos::repararDados(conn()))
            if (l.contains(QStringLiteral("notas importadas"))) linhas << l;
        return linhas;
    }
};

TEST_F(ReparoPagamentos, OnlyTheOpenInstalmentsOfImportedInvoicesLoseTheAmountPaid) {
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, TP_NFE) VALUES (10, '4711', 'I')");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO) VALUES (11, '4712')");
    struct Caso {
        int id;
        int compra;
        const char* situacao;
        double pago;
        bool comData;
        bool limpo;
    };
    const Caso casos[] = {
        {1, 10, "A", 100, false, true},  // imported, open: the duplicate's amount as paid
        {2, 10, "A", 100, false, true},  // and another of the same note
        {3, 10, "B", 100, true, false},  // imported and settled: a payment made
        {4, 10, "A", 40, false, false},  // a part paid is not what the imports wrote
        {5, 10, "A", 100, true, false},  // a day of payment: someone recorded it
        {6, 11, "A", 100, false, false}, // typed by hand, not imported
    };
    for (const Caso& c : casos)
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, "
             "VL_DOCUMENTO, VL_PAGAMENTO, DT_PAGAMENTO, TP_SITUACAO) VALUES (:I, :C, 'SCP', 'R', 100, :P, "
             ":D, :S)",
             {{"I", c.id},
              {"C", c.compra},
              {"P", c.pago},
              {"D", c.comData ? QVariant(QDateTime(QDate(2024, 4, 10), QTime())) : QVariant()},
              {"S", c.situacao}});

    EXPECT_EQ(reparosDosPagamentos(),
              QStringList{"Reparo do banco: 2 pagamento(s) em aberto de notas importadas tinham o valor da "
                          "duplicata como valor pago; o valor pago foi apagado."});
    for (const Caso& c : casos) {
        const QVariant pago = fb::selectValue(
            conn(),
            QStringLiteral("SELECT VL_PAGAMENTO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = %1").arg(c.id));
        if (c.limpo)
            EXPECT_TRUE(pago.isNull()) << c.id;
        else
            EXPECT_DOUBLE_EQ(pago.toDouble(), c.pago) << c.id;
        EXPECT_EQ(fb::selectValue(conn(), QStringLiteral("SELECT TP_SITUACAO FROM KLV_PAGAMENTOS WHERE "
                                                         "ID_PAGAMENTO = %1")
                                              .arg(c.id))
                      .toString(),
                  QString::fromLatin1(c.situacao))
            << c.id;
    }
    EXPECT_TRUE(reparosDosPagamentos().isEmpty()) << "a second start finds nothing more";
}

} // namespace
