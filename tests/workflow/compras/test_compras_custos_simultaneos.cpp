// Two workstations confirming invoices of the same product at the same time: the one that commits
// last does not win for that alone. It waits for the other's confirmation to end and then decides
// by the dates, on what the other committed.

#include "test_compras_apoio.h"

#include "platform/firebird/Statement.h"

#include <chrono>
#include <thread>

using namespace compras_teste;

namespace {

class ComprasCustosSimultaneos : public ComprasTest {};

// The other workstation confirms the newer invoice and holds its commit a moment; this one confirms
// the older in the meantime and commits last, leaving the newer invoice's cost and date.
TEST_F(ComprasCustosSimultaneos, TheOlderInvoiceCommittedLastLeavesTheNewerCost) {
    compra(10, "200", SILVA, dia(16), "A", {{"VL_SUBTOTAL", 9}, {"VL_TOTAL", 9}, {"VL_DESCONTO", 0}});
    itemCompra(100, 10, LUVA, "PAR", 1, 9);
    compra(11, "201", QUIMICA, dia(15));
    itemCompra(110, 11, LUVA, "PAR", 1, 6);
    TmovCompras* w = naCompra(11);
    clicar(w, "btnModificar");

    fb::Connection outra;
    outra.open(db.params());
    fb::Transaction tr(outra);
    fb::execute(outra, "UPDATE DVO_COMPRAS SET DT_CONFIRMACAO = CURRENT_TIMESTAMP WHERE ID_COMPRA = 10", {},
                &tr);
    fb::execute(outra,
                "UPDATE DVO_PRODUTOS SET VL_CUSTO = 9, DT_COMPRA = :D, DT_CUSTO = :D WHERE ID_PRODUTO = :P",
                {{"D", dia(16)}, {"P", int(LUVA)}}, &tr);
    std::thread salvar([&tr] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tr.commit();
    });
    mensagens.clear();
    clicar(w, "btnConfirmar");
    salvar.join();
    EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(mensagens.texts(),
              QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente."});
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);
    EXPECT_EQ(valor("SELECT DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = 2").toDateTime(), dia(16));
    EXPECT_FALSE(valor("SELECT DT_CONFIRMACAO FROM DVO_COMPRAS WHERE ID_COMPRA = 11").isNull());
}

} // namespace
