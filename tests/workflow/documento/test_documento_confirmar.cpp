// Confirmar never saves a document without products, and no item is saved with a negative
// quantity or price, whatever writes it: the price is refused as it is typed and again when the
// item is saved, and the document, its total and the product's cost stay as they were.

#include "workflow/compras/test_compras_apoio.h"

#include "workflow/compras/umovCompras.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"
#include "workflow/retorno/umovRetorno.h"

using namespace compras_teste;

namespace {

const QString kPrecoNegativo = QStringLiteral("O valor unitário não pode ser negativo.");

class DocumentoConfirmar : public ComprasTest {
protected:
    template <class T> T* novo() {
        T* w = abrir<T>();
        clicar(w, "btnNovo");
        if (ds::Field* f = w->Documento().Cabecalho->findField("ID_FORNECEDOR")) f->setAsInteger(SILVA);
        return w;
    }
    // The window on a saved document, in Modificar.
    template <class T> T* modificado(int id) {
        T* w = abrir<T>();
        const TDocumento& d = w->Documento();
        if (d.ModoSelecao == TDocumento::Selecao::Sql) {
            w->pcClientes->setCurrentWidget(w->TabSheet2);
            clicar(w, "btnSelecionar");
            w->pcClientes->setCurrentWidget(w->TabSheet1);
        }
        EXPECT_TRUE(d.Cabecalho->locate(d.Chave, id)) << d.Chave.toStdString() << " " << id;
        clicar(w, "btnModificar");
        EXPECT_TRUE(w->EmEdicao());
        return w;
    }
    // The rows of a statement, columns as text joined by '|'.
    QStringList linhas(const QString& sql) {
        dtmSistema->IBODatabase.connection().autoCommit();
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << q.field(i).asString();
            r << colunas.join('|');
        }
        return r;
    }
    void cancelar(TmovDocumento* w) {
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
};

// Every document window refuses Confirmar while the document has no product, and keeps it in
// editing with nothing saved.
TEST_F(DocumentoConfirmar, ADocumentWithoutProductsIsNotConfirmed) {
    struct Caso {
        const char* nome;
        std::function<TmovDocumento*()> abrir;
        const char* tabela;
        QString mensagem;
    };
    const std::vector<Caso> casos{
        {"requisição", [&] { return novo<TmovRequisicoes>(); }, "DVO_REQUISICOES",
         "Lance ao menos um produto antes de confirmar a REQUISIÇÃO DE COMPRAS."},
        {"consulta", [&] { return novo<TmovConsultas>(); }, "QDR_CONSULTAS",
         "Lance ao menos um produto antes de confirmar a CONSULTA DE PREÇOS."},
        {"cotação", [&] { return novo<TmovCotacoes>(); }, "DVO_COTACOES",
         "Lance ao menos um produto antes de confirmar a COTAÇÃO DE PREÇOS."},
        {"ordem", [&] { return novo<TmovOrdensCompra>(); }, "DVO_ORDENSCOMPRA",
         "Lance ao menos um produto antes de confirmar a ORDEM DE COMPRA."},
        {"nota",
         [&] {
             auto* w = novo<TmovCompras>();
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4800");
             return w;
         },
         "DVO_COMPRAS", "Lance ao menos um produto antes de confirmar a NOTA DE COMPRA."},
        {"devolução", [&] { return novo<TmovRetorno>(); }, "DVO_RETORNO",
         "Lance ao menos um produto antes de confirmar a DEVOLUÇÃO DE PRODUTOS."},
        {"nota com uma linha sem produto",
         [&] {
             auto* w = novo<TmovCompras>();
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4801");
             clicar(w, "btnProdInserir");
             drevo->tblComprasProdutos.fieldByName("NR_QUANTIDADE").setAsFloat(2);
             return w;
         },
         "DVO_COMPRAS", "Lance ao menos um produto antes de confirmar a NOTA DE COMPRA."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int antes = contar(QLatin1String(c.tabela));
        TmovDocumento* w = c.abrir();
        mensagens.clear();
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_TRUE(w->EmEdicao());
        cancelar(w);
        EXPECT_EQ(contar(QLatin1String(c.tabela)), antes);
    }
}

// An invoice whose billing met a lost connection is a header without items: Modificar and
// Confirmar do not make it a confirmed invoice of 0,00.
TEST_F(DocumentoConfirmar, AnInterruptedInvoiceWithoutItemsIsNotConfirmed) {
    compra(60, "4810", SILVA, dia(8));
    auto* w = modificado<TmovCompras>(60);
    mensagens.clear();
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Lance ao menos um produto antes de confirmar a NOTA DE COMPRA."});
    EXPECT_TRUE(w->EmEdicao());
    EXPECT_TRUE(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 60").isNull()) << "never confirmed";
    cancelar(w);
}

// 3 × −10,00 typed over an item of 3 × 3,20: said as the price is typed, refused when the item or
// the invoice is saved; the item, the invoice's 9,60 and the product's cost stay.
TEST_F(DocumentoConfirmar, ANegativePriceIsSaidWhenTypedAndNeverSaved) {
    compra(12, "4713", SILVA, dia(6), "A", {{"VL_TOTAL", 9.6}});
    itemCompra(120, 12, LUVA, "PAR", 3, 3.2);
    auto* w = modificado<TmovCompras>(12);
    ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 120));
    mensagens.clear();
    focar(w->edtValorUnitario);
    EXPECT_NO_THROW(digitar(w->edtValorUnitario, "-10", w->edtQuantidade));
    ASSERT_FALSE(mensagens.texts().isEmpty());
    EXPECT_EQ(mensagens.texts().front(), kPrecoNegativo);

    struct Caminho {
        const char* nome;
        const char* botao;
    };
    for (const Caminho& c : {Caminho{"o item", "btnProdConfirmar"}, Caminho{"a nota", "btnConfirmar"}}) {
        mensagens.clear();
        EXPECT_NO_THROW(clicar(w, c.botao)) << c.nome;
        EXPECT_TRUE(mensagens.texts().contains(kPrecoNegativo))
            << c.nome << ": " << mensagens.texts().join(" | ").toStdString();
        EXPECT_TRUE(w->EmEdicao()) << c.nome;
        EXPECT_EQ(
            linhas(
                "SELECT NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 12"),
            QStringList{"3|3,2|9,6"})
            << c.nome;
        EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 12").toDouble(), 9.6)
            << c.nome;
        EXPECT_DOUBLE_EQ(valor("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = 2").toDouble(), 3.2)
            << c.nome;
    }
    cancelar(w);
    EXPECT_EQ(
        linhas("SELECT NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 12"),
        QStringList{"3|3,2|9,6"});
}

// The rule lives where the items are written: a tool or an import saving through the data module
// meets it without any window open.
TEST_F(DocumentoConfirmar, TheDataModuleSavesNoItemWithANegativeQuantityOrPrice) {
    compra(12, "4713", SILVA, dia(6), "A", {{"VL_TOTAL", 9.6}});
    itemCompra(120, 12, LUVA, "PAR", 3, 3.2);
    struct Caso {
        const char* nome;
        ds::Query* cabecalho;
        ds::Query* itens;
        const char* chave;
        int id;
        const char* coluna;
        QString mensagem;
    };
    const std::vector<Caso> casos{
        {"requisição, quantidade", &drevo->tblRequisicoes, &drevo->tblRequisicoesProdutos, "ID_REQUISICAO", 1,
         "NR_QUANTIDADE", "A quantidade do produto não pode ser negativa."},
        {"nota, preço", &drevo->tblCompras, &drevo->tblComprasProdutos, "ID_COMPRA", 12, "VL_UNITARIO",
         kPrecoNegativo},
        {"nota, quantidade", &drevo->tblCompras, &drevo->tblComprasProdutos, "ID_COMPRA", 12, "NR_QUANTIDADE",
         "A quantidade do produto não pode ser negativa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ds::Query& cabecalho = *c.cabecalho;
        if (c.cabecalho == &drevo->tblCompras) cabecalho.setSQL("SELECT * FROM DVO_COMPRAS");
        cabecalho.open();
        ASSERT_TRUE(cabecalho.locate(c.chave, c.id));
        ds::Query& itens = *c.itens;
        if (!itens.active()) itens.open();
        const int antes = itens.recordCount();
        itens.append();
        itens.fieldByName("ID_PRODUTO").setAsInteger(PARAFUSO);
        itens.fieldByName("NR_QUANTIDADE").setAsFloat(2);
        itens.fieldByName("VL_UNITARIO").setAsFloat(5);
        itens.fieldByName(c.coluna).setAsFloat(-1);
        try {
            itens.post();
            ADD_FAILURE() << "saved";
        } catch (const ds::DatasetError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        itens.cancel();
        itens.refresh();
        EXPECT_EQ(itens.recordCount(), antes);
    }
}

} // namespace
