#include "platform/report/Pipeline.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

QStringList walk(Pipeline& p, const QString& field) {
    QStringList seen;
    for (p.first(); !p.eof(); p.next())
        seen << p.value(field).toString();
    return seen;
}

TEST(MemoryPipeline, ReadsRowsByFieldNameAndNothingPastTheEnd) {
    MemoryPipeline p({"CD_PRODUTO", "TX_DESCRICAO"});
    p.appendRow(QVariantList{"001", "Parafuso"});
    p.appendRow(QVariantMap{{"TX_DESCRICAO", "Porca"}, {"CD_PRODUTO", "002"}, {"EXTRA", 1}});
    p.appendRow(QVariantList{"003"});
    EXPECT_EQ(walk(p, "TX_DESCRICAO"), (QStringList{"Parafuso", "Porca", ""}));
    EXPECT_TRUE(p.eof());
    EXPECT_FALSE(p.value("CD_PRODUTO").isValid());
    p.first();
    EXPECT_FALSE(p.value("NAO_EXISTE").isValid());
    EXPECT_TRUE(p.value("TX_DESCRICAO").isValid());
}

TEST(CallbackPipeline, AnswersFromTheCallbackAndDeclaresItsFields) {
    QStringList asked;
    CallbackPipeline p({{"TX_TITULO", 10}, {"TX_PERIODO", 10}}, [&](const QString& f) -> QVariant {
        asked << f;
        return f == "TX_TITULO" ? QVariant("Fornecedor: ACME") : QVariant();
    });
    EXPECT_EQ(p.fieldNames(), (QStringList{"TX_TITULO", "TX_PERIODO"}));
    EXPECT_EQ(p.fieldLength("TX_PERIODO"), 10);
    EXPECT_EQ(p.fieldLength("OUTRO"), 0);
    EXPECT_EQ(p.value("TX_TITULO").toString(), "Fornecedor: ACME");
    EXPECT_TRUE(p.value("QUALQUER").isNull());
    EXPECT_EQ(asked, (QStringList{"TX_TITULO", "QUALQUER"}));
    // It is read from, never walked for long: one record by default.
    p.first();
    EXPECT_FALSE(p.eof());
    p.next();
    EXPECT_TRUE(p.eof());
}

TEST(CurrentRowPipeline, GivesTheSourceRowOnceWithoutMovingTheSource) {
    MemoryPipeline source({"ID"});
    for (int i = 1; i <= 3; ++i)
        source.appendRow(QVariantList{i});
    source.first();
    source.next(); // the user stands on the second document
    CurrentRowPipeline current(source);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(walk(current, "ID"), QStringList{"2"});
        EXPECT_EQ(source.position(), 1);
    }
    source.next();
    source.next();
    current.first();
    EXPECT_TRUE(current.eof()) << "a source past its end has no current row";
}

TEST(MasterDetailPipeline, RepositionsTheDetailForEachMasterRow) {
    MemoryPipeline orders({"ID_ORDEM"});
    orders.appendRow(QVariantList{10});
    orders.appendRow(QVariantList{20});
    const QVector<QPair<int, QString>> allItems{{10, "a"}, {20, "b"}, {10, "c"}, {20, "d"}};
    MemoryPipeline items({"ID_ORDEM", "TX_ITEM"});
    int calls = 0;
    MasterDetailPipeline detail(orders, items, [&](const Pipeline& master, Pipeline& d) {
        ++calls;
        auto& mem = static_cast<MemoryPipeline&>(d);
        mem.clear();
        for (const auto& it : allItems)
            if (it.first == master.value("ID_ORDEM").toInt())
                mem.appendRow(QVariantList{it.first, it.second});
    });
    QStringList seen;
    for (orders.first(); !orders.eof(); orders.next())
        seen << walk(detail, "TX_ITEM").join(',');
    EXPECT_EQ(seen, (QStringList{"a,c", "b,d"}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(detail.fieldNames(), (QStringList{"ID_ORDEM", "TX_ITEM"}));
}

} // namespace
