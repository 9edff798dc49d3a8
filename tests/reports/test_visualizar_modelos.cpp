// The layouts kept in SIS_RELATORIOS by template name: saved on first use, loaded afterwards,
// shared by name, never written over when they are not ours, settled on one row when two
// workstations meet a new name at once.

#include "test_visualizar_fixture.h"

#include "data/Contadores.h"
#include "data/ModelosRelatorio.h"

using namespace visualizar_tests;
using Origem = ModelosRelatorio::Origem;

namespace {

class ModelosTest : public VisualizarTest {};

TEST_F(ModelosTest, TheFirstPreviewSavesTheBuiltInLayoutAndLaterOnesLoadIt) {
    const QString nome = "Relação de Produtos";
    report::Report& primeiro = relatorio(nome);
    const report::Layout embutido = primeiro.layout();
    {
        auto w = abrir(primeiro);
        EXPECT_EQ(w->modelo().origem, Origem::Gravado);
        EXPECT_EQ(linhasModelo(nome), 1);
        report::Layout gravado;
        EXPECT_TRUE(report::readTemplate(modeloGravado(nome).toUtf8(), gravado).ok());
        EXPECT_EQ(gravado, embutido);
        EXPECT_EQ(componente<QLabel>(*w, "pnlStatusBar")->text(), "3 páginas");
    }
    // Another report under the same name, with a layout of its own: it shows the saved one.
    report::Report& outro = relatorio(nome, "LISTA DE PREÇOS");
    auto w = abrir(outro);
    EXPECT_EQ(w->modelo().origem, Origem::Banco);
    EXPECT_EQ(linhasModelo(nome), 1);
    ASSERT_TRUE(w->documento());
    EXPECT_TRUE(textoDaPagina(*w->documento(), 0).contains("RELAÇÃO DE PRODUTOS"));
    EXPECT_FALSE(textoDaPagina(*w->documento(), 0).contains("LISTA DE PREÇOS"));
    EXPECT_EQ(outro.layout(), embutido);
}

TEST_F(ModelosTest, NamesMatchExactly) {
    abrir(relatorio("Relação de Produtos"));
    for (const QString& nome : {QString("RELAÇÃO DE PRODUTOS"), QString("Relacao de Produtos"),
                                QString("Relação de Produtos "), QString(" Relação de Produtos")}) {
        SCOPED_TRACE(nome.toStdString());
        auto w = abrir(relatorio(nome, "OUTRO TÍTULO"));
        EXPECT_EQ(w->modelo().origem, Origem::Gravado);
        EXPECT_TRUE(textoDaPagina(*w->documento(), 0).contains("OUTRO TÍTULO"));
    }
    EXPECT_EQ(totalModelos(), 5);
    EXPECT_EQ(linhasModelo("Relação de Produtos"), 2) << "the blank at the end is the database's, not ours";
}

TEST_F(ModelosTest, TextsBeyondTheCodePageSurviveTheWin1252Column) {
    report::Report& r = relatorio("Etiquetas ≥ 10 €");
    const QString simbolos = "Σ ≥ 10 € — «ok» ✓";
    r.layout().pageHeader->objects.push_back(texto(simbolos, 0, 12, 120));
    // The name cannot be kept (≥ is not in the code page): the viewer says so and keeps nothing.
    {
        auto w = abrir(r);
        EXPECT_EQ(w->modelo().origem, Origem::Padrao);
        EXPECT_TRUE(componente<QLabel>(*w, "pnlStatusBar")->text().contains("caracteres"));
        EXPECT_EQ(totalModelos(), 0);
    }
    r.setTemplateName("Etiquetas de Produtos");
    abrir(r);
    ASSERT_EQ(linhasModelo("Etiquetas de Produtos"), 1);
    auto w = abrir(relatorio("Etiquetas de Produtos"));
    EXPECT_EQ(w->modelo().origem, Origem::Banco);
    EXPECT_TRUE(w->documento()->texts(0).contains(simbolos));
}

TEST_F(ModelosTest, NamesTheTableCannotHoldUseTheBuiltInLayout) {
    for (const QString& nome : {QString(), QString(101, QChar('R'))}) {
        SCOPED_TRACE(nome.size());
        auto w = abrir(relatorio(nome));
        EXPECT_EQ(w->modelo().origem, Origem::Padrao);
        EXPECT_FALSE(componente<QLabel>(*w, "pnlStatusBar")->text().isEmpty());
        EXPECT_TRUE(textoDaPagina(*w->documento(), 0).contains("RELAÇÃO DE PRODUTOS"));
    }
    EXPECT_EQ(totalModelos(), 0);
    EXPECT_TRUE(mensagens.boxes.empty());
}

// What is found in the row decides: layouts that are not ours are never written over, ours but
// unreadable is replaced by the designer's next save, an empty one is filled on first use.
TEST_F(ModelosTest, ARowNotHoldingOurLayoutIsLeftAsItIs) {
    const QByteArray novo = QByteArrayLiteral("{\"formato\": \"quindar-relatorio\", \"versao\": 99}");
    const QByteArray danificado =
        QByteArrayLiteral("{\"formato\": \"quindar-relatorio\", \"versao\": 1, \"pagina\": [");
    struct Caso {
        const char* nome;
        QVariant texto;
        QString situacao;   // in the status panel
        bool designerGrava; // whether a save of the designer goes into the row
        Origem origem;
    };
    const Caso casos[] = {
        {"Modelo de outro programa", QString("LAYOUT ANTIGO 2.3\r\nBANDA CABECALHO ALTURA=120\r\n"),
         "não está no formato deste programa", false, Origem::Padrao},
        {"Modelo de versão nova", QString::fromUtf8(novo), "versão mais nova", false, Origem::Padrao},
        {"Modelo danificado", QString::fromUtf8(danificado), "danificado", true, Origem::Padrao},
        {"Modelo vazio", QVariant(), "", true, Origem::Gravado},
    };
    int id = 500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        gravarOutraEstacao(c.nome, c.texto, ++id);
        report::Report& r = relatorio(c.nome);
        const report::Layout embutido = r.layout();
        auto w = abrir(r);
        EXPECT_EQ(w->modelo().origem, c.origem);
        EXPECT_EQ(r.layout(), embutido);
        EXPECT_TRUE(textoDaPagina(*w->documento(), 0).contains("RELAÇÃO DE PRODUTOS"));
        const QString status = componente<QLabel>(*w, "pnlStatusBar")->text();
        if (c.situacao.isEmpty()) {
            EXPECT_EQ(status, "3 páginas");
            EXPECT_EQ(modeloGravado(c.nome), ModelosRelatorio::textoModelo(embutido));
        } else {
            EXPECT_TRUE(status.contains(c.situacao)) << status.toStdString();
            EXPECT_TRUE(status.contains("Foi usado o modelo padrão; o modelo gravado não foi alterado."));
            EXPECT_EQ(modeloGravado(c.nome), c.texto.toString());
        }
        EXPECT_TRUE(mensagens.boxes.empty());

        // The designer's save.
        report::Layout editado = embutido;
        editado.pageHeader->objects.push_back(texto("EDITADO", 0, 12));
        EXPECT_EQ(ModelosRelatorio(*sistema).gravar(c.nome, editado), c.designerGrava);
        if (c.designerGrava) {
            EXPECT_EQ(modeloGravado(c.nome), ModelosRelatorio::textoModelo(editado));
            EXPECT_TRUE(mensagens.boxes.empty());
        } else {
            EXPECT_EQ(modeloGravado(c.nome), c.texto.toString());
            ASSERT_EQ(mensagens.boxes.size(), 1u);
            EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
            EXPECT_TRUE(mensagens.boxes[0].text.contains("não foi substituído"));
        }
        EXPECT_EQ(linhasModelo(c.nome), 1);
    }
}

// Two workstations open a report whose name is not in the table yet: each appends its row. The
// one with the lowest id is kept and used by both; the other is taken out by its own workstation.
TEST_F(ModelosTest, TwoWorkstationsOnANewNameSettleOnTheLowestId) {
    report::Layout daOutra = layoutProdutos("LAYOUT DA OUTRA ESTAÇÃO");
    const QString textoDaOutra = ModelosRelatorio::textoModelo(daOutra);
    struct Caso {
        const char* nome;
        bool outraPrimeiro; // the other workstation draws its id before ours
    };
    for (const Caso c : {Caso{"Mapa de Preços", true}, Caso{"Formulário de Cotação", false}}) {
        SCOPED_TRACE(c.nome);
        int idOutra = 0;
        auto outraEstacao = [&] {
            idOutra =
                gravarOutraEstacao(c.nome, textoDaOutra, contadores::proximoCodigo(conn(), "SIS_RELATORIOS"));
        };
        // The other workstation's row lands between our look-up and our post.
        if (c.outraPrimeiro)
            sistema->tblRelatorios.beforeInsert = [&](ds::Dataset&) { outraEstacao(); };
        else
            sistema->tblRelatorios.afterPost = [&](ds::Dataset&) { outraEstacao(); };
        report::Report& r = relatorio(c.nome);
        auto w = abrir(r);
        sistema->tblRelatorios.beforeInsert = nullptr;
        sistema->tblRelatorios.afterPost = nullptr;
        ASSERT_NE(idOutra, 0);

        const bool daOutraVence = c.outraPrimeiro;
        EXPECT_EQ(w->modelo().idRelatorio, idModelo(c.nome));
        EXPECT_EQ(textoDaPagina(*w->documento(), 0).contains("LAYOUT DA OUTRA ESTAÇÃO"), daOutraVence);
        if (daOutraVence) {
            EXPECT_EQ(linhasModelo(c.nome), 1) << "our row was taken out";
            EXPECT_EQ(idModelo(c.nome), idOutra);
        } else {
            // The other workstation takes out its own row when it looks; until then every
            // preview uses ours, the lowest.
            EXPECT_LT(idModelo(c.nome), idOutra);
            auto denovo = abrir(relatorio(c.nome, "OUTRO"));
            EXPECT_EQ(denovo->modelo().idRelatorio, idModelo(c.nome));
            EXPECT_TRUE(textoDaPagina(*denovo->documento(), 0).contains("RELAÇÃO DE PRODUTOS"));
        }
    }
}

} // namespace
