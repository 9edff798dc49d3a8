// What every report window does: the period, the filter pairs and their "Todos", the texts handed
// to the report through pplConfiguracao, the statement built with its values as parameters and
// put back on the shared dataset, and the refusals of a run that cannot be made.

#include "platform/report/Fonts.h"
#include "reports/urelComprasFinanceiro.h"
#include "reports/urelComprasProdutos.h"
#include "reports/urelCotacoes.h"
#include "reports/urelOrdensCompra.h"
#include "reports/urelProdutos.h"
#include "reports/urelRequisicoes.h"
#include "test_rel_fixture.h"

#include <QLineEdit>
#include <algorithm>

using namespace rel_tests;

namespace {

class RelComumTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        centroCusto(1, QStringLiteral("ADMINISTRAÇÃO"));
        centroCusto(2, QStringLiteral("OBRAS"));
        produto(1, QStringLiteral("00001"), QStringLiteral("CIMENTO CP II"));
        produto(2, QStringLiteral("00002"), QStringLiteral("AREIA MÉDIA"));
        requisicao(1, "00001", dia(2024, 3, 5), 1, "A", {1, 1});
        requisicao(2, "00002", dia(2024, 3, 31, 15, 30), 2, "X", {2});
        requisicao(3, "00003", dia(2024, 2, 29), 1, "A", {1});
        requisicao(4, "00004", dia(2024, 3, 10), 2, "E", {1, 2});
    }

    void requisicao(int id, const char* numero, const QDateTime& data, int centro, const char* situacao,
                    const QList<int>& produtos) {
        inserir("DVO_REQUISICOES", {{"ID_REQUISICAO", id},
                                    {"CD_REQUISICAO", numero},
                                    {"DT_REQUISICAO", data},
                                    {"ID_CENTROCUSTO", centro},
                                    {"TP_SITUACAO", situacao}});
        for (int p : produtos)
            inserir("DVO_REQUISICOES_PRODUTOS",
                    {{"ID_ITEM", ++itens}, {"ID_REQUISICAO", id}, {"ID_PRODUTO", p}, {"NR_QUANTIDADE", 1}});
    }

    TrelRequisicoes* janela() {
        auto* w = abrir<TrelRequisicoes>();
        periodo(w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
        return w;
    }

    // The requisition numbers printed, in their order.
    static QStringList numeros(const Impressao& i) {
        QStringList out;
        for (const QString& l : linhas(i.texto)) {
            const QStringList partes = l.split(QLatin1Char(' '));
            if (partes.size() >= 2 && partes[1].startsWith(QLatin1String("0000"))) out << partes[1];
        }
        return out;
    }

    int itens = 0;
};

TEST_F(RelComumTest, WithEveryTodosCheckedOnlyThePeriodAppliesWholeDaysIncluded) {
    auto* w = janela();
    capturarJanela(w, QStringLiteral("janela_requisicoes"));
    const QString antes = drevo->tblRequisicoes.sql();
    QString durante;
    aoVisualizar = [&](report::Report&) { durante = drevo->tblRequisicoes.sql(); };

    const Impressao i = visualizar(w);

    EXPECT_EQ(i.modelo, "Relatório de Requisições de Preços");
    EXPECT_EQ(numeros(i), (QStringList{"00001", "00004", "00002"}))
        << "in date order; the one issued at 15:30 on the last day counts, February's does not";
    EXPECT_EQ(w->TextoTitulo(), "");
    EXPECT_EQ(w->TextoPeriodo(), "Emissão: 01/03/2024 a 31/03/2024");
    const QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Relatório de Requisições de Compras"));
    EXPECT_TRUE(l.contains("Emissão: 01/03/2024 a 31/03/2024"));
    EXPECT_TRUE(l.contains("Emissão Requisição Centro de Custo"));
    EXPECT_TRUE(l.contains("05/03/2024 00001 ADMINISTRAÇÃO"));
    EXPECT_TRUE(l.first().startsWith("COMERCIAL BOA VISTA LTDA"));
    EXPECT_TRUE(i.texto.contains("Página 1 de 1"));

    // What was chosen travels as parameters; the module's dataset gets its own statement back.
    EXPECT_FALSE(durante.contains("2024")) << durante.toStdString();
    EXPECT_FALSE(durante.contains('\'')) << durante.toStdString();
    EXPECT_EQ(drevo->tblRequisicoes.sql(), antes);
    EXPECT_FALSE(drevo->tblRequisicoes.active());
}

TEST_F(RelComumTest, EnteringALookupUnchecksTodosAndAppliesTheRowItsListStandsOn) {
    auto* w = janela();
    ASSERT_TRUE(kalvorin->tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"), 2));
    entrar(w, "edtCentroCusto");
    entrar(w, "btnVisualizar");
    EXPECT_FALSE(controle<QCheckBox>(w, "chkCentroCusto")->isChecked());

    const Impressao i = visualizar(w);
    EXPECT_EQ(numeros(i), (QStringList{"00004", "00002"}));
    EXPECT_EQ(w->TextoTitulo(), "Centro de Custo: OBRAS");
    EXPECT_TRUE(linhas(i.texto).contains("Centro de Custo: OBRAS"));

    // Entering "Todos" clears what the lookup shows; the pair no longer applies.
    escolher(w, "edtCentroCusto", 1);
    EXPECT_EQ(controle<wdg::LookupBox>(w, "edtCentroCusto")->currentText(), "ADMINISTRAÇÃO");
    marcar(w, "chkCentroCusto", true);
    EXPECT_EQ(controle<wdg::LookupBox>(w, "edtCentroCusto")->currentText(), "");
    EXPECT_EQ(numeros(visualizar(w)), (QStringList{"00001", "00004", "00002"}));
}

TEST_F(RelComumTest, ARunWithTodosAfterOneWithAProductLeavesTheProductOutOfTheTitle) {
    auto* w = janela();
    escolher(w, "edtProduto", 1);
    situacao(w, 0);
    const Impressao primeira = visualizar(w);
    EXPECT_EQ(numeros(primeira), (QStringList{"00001"}))
        << "a requisition holding the product twice is listed once";
    EXPECT_EQ(w->TextoTitulo(), "Situação: Aguardando  Produto: CIMENTO CP II");

    marcar(w, "chkProduto", true);
    marcar(w, "chkSituacao", true);
    const Impressao segunda = visualizar(w);
    EXPECT_EQ(numeros(segunda), (QStringList{"00001", "00004", "00002"}));
    EXPECT_EQ(w->TextoTitulo(), "");
    EXPECT_FALSE(segunda.texto.contains("CIMENTO"));
}

TEST_F(RelComumTest, AFailedRunStillGivesTheSharedDatasetItsStatementBack) {
    auto* w = janela();
    escolher(w, "edtProduto", 1);
    {
        // The data were written in a retained transaction: end it, so the table can go.
        sistema->IBODatabase.connection().transaction().commit();
        fb::Transaction tr(sistema->IBODatabase.connection());
        sistema->IBODatabase.connection().executeImmediate("DROP TABLE DVO_REQUISICOES_PRODUTOS", &tr);
        tr.commit();
    }
    const QString antes = drevo->tblRequisicoes.sql();
    mensagens.clear();
    controle<QPushButton>(w, "btnVisualizar")->click();
    EXPECT_TRUE(impressos.empty());
    EXPECT_FALSE(mensagens.boxes.empty()) << "the database error is shown";
    EXPECT_EQ(drevo->tblRequisicoes.sql(), antes);

    marcar(w, "chkProduto", true);
    EXPECT_EQ(numeros(visualizar(w)), (QStringList{"00001", "00004", "00002"}));
}

TEST_F(RelComumTest, TheConfigurationPipelineGivesTheRunsTextsAndNothingForOtherNames) {
    auto* w = janela();
    escolher(w, "edtCentroCusto", 1);
    visualizar(w);
    report::Pipeline& p = w->pplConfiguracao;
    EXPECT_EQ(p.fieldNames(), (QStringList{"TX_TITULO", "TX_PERIODO"}));
    EXPECT_EQ(p.value("TX_TITULO").toString(), "Centro de Custo: ADMINISTRAÇÃO");
    EXPECT_EQ(p.value("TX_PERIODO").toString(), "Emissão: 01/03/2024 a 31/03/2024");
    EXPECT_EQ(p.value("TX_OUTRO").toString(), "");
}

TEST_F(RelComumTest, ARunThatCannotBeMadeSaysWhyAndShowsNothing) {
    const struct {
        const char* caso;
        std::function<void(QWidget*)> preparar;
        QString mensagem;
    } casos[] = {
        {"no start date", [](QWidget* w) { controle<QLineEdit>(w, "edtDataInicial")->clear(); },
         QStringLiteral("Informe a data inicial do período.")},
        {"no end date", [](QWidget* w) { controle<QLineEdit>(w, "edtDataFinal")->clear(); },
         QStringLiteral("Informe a data final do período.")},
        {"no such date", [](QWidget* w) { controle<QLineEdit>(w, "edtDataFinal")->setText("31/02/2024"); },
         QStringLiteral("'31/02/2024' não é uma data válida")},
        {"situation left empty", [](QWidget* w) { entrar(w, "edtSituacao"); },
         QStringLiteral("Escolha a situação na lista ou marque \"Todas\".")},
        {"an empty list", [](QWidget* w) { entrar(w, "edtTipoDocumento"); },
         QStringLiteral("A lista \"Tipo de Documento\" não tem registros: marque \"Todos\".")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto* w = abrir<TrelOrdensCompra>();
        c.preparar(w);
        mensagens.clear();
        controle<QPushButton>(w, "btnVisualizar")->click();
        EXPECT_TRUE(impressos.empty());
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
        EXPECT_EQ(mensagens.boxes[0].text, c.mensagem);
        EXPECT_FALSE(w->qryOrdensCompra.active());
        fecharJanelas();
    }
}

TEST_F(RelComumTest, EveryColumnCaptionFitsItsColumnAndKeepsClearOfTheNext) {
    const struct {
        const char* nome;
        report::Layout layout;
    } modelos[] = {
        {"requisições", TrelRequisicoes::LayoutPadrao()},
        {"cotações", TrelCotacoes::LayoutPadrao()},
        {"ordens", TrelOrdensCompra::LayoutPadrao()},
        {"financeiro por data", TrelComprasFinanceiro::LayoutData()},
        {"financeiro por CFOP", TrelComprasFinanceiro::LayoutCFOP()},
        {"comprados sintético", TrelComprasProdutos::LayoutSintetico()},
        {"comprados analítico", TrelComprasProdutos::LayoutAnalitico()},
        {"comprados por consignatário", TrelComprasProdutos::LayoutConsignatario()},
        {"aplicação sintético", TrelComprasProdutos::LayoutAplicacaoSintetico()},
        {"aplicação analítico", TrelComprasProdutos::LayoutAplicacaoAnalitico()},
        {"produtos", TrelProdutos::LayoutRelacao()},
        {"produtos por classe e grupo", TrelProdutos::LayoutClasseGrupo()},
        {"produtos por fornecedor", TrelProdutos::LayoutFornecedor()},
        {"tabela de preços", TrelProdutos::LayoutTabelaPrecos()},
        {"inventário", TrelProdutos::LayoutInventario()},
    };
    for (const auto& m : modelos) {
        SCOPED_TRACE(m.nome);
        ASSERT_TRUE(m.layout.pageHeader.has_value());
        // The captions are the last row of texts of the page header.
        double linha = 0.0;
        for (const report::ReportObject& o : m.layout.pageHeader->objects)
            if (o.kind == report::ObjectKind::Text) linha = std::max(linha, o.top);
        std::vector<report::ReportObject> titulos;
        for (const report::ReportObject& o : m.layout.pageHeader->objects)
            if (o.top == linha && o.kind != report::ObjectKind::Line) titulos.push_back(o);
        ASSERT_GE(titulos.size(), 2u);
        std::sort(titulos.begin(), titulos.end(),
                  [](const auto& a, const auto& b) { return a.left < b.left; });
        // Where each caption's text stands on the line; a field (a price table's name) is known
        // only by the edge it is aligned to.
        std::vector<std::pair<double, double>> textos;
        for (const report::ReportObject& t : titulos) {
            double largura = 0.0;
            if (t.kind == report::ObjectKind::Text) {
                largura = report::TextMeasure(report::makeFont(t.font)).width(t.text);
                EXPECT_LE(largura, t.width) << '"' << t.text.toStdString() << "\" is cut";
            }
            double esquerda = t.left;
            if (t.hAlign == report::HAlign::Right) esquerda = t.left + t.width - largura;
            if (t.hAlign == report::HAlign::Center) esquerda = t.left + (t.width - largura) / 2;
            textos.emplace_back(esquerda, esquerda + largura);
        }
        for (size_t i = 0; i + 1 < textos.size(); ++i)
            EXPECT_GE(textos[i + 1].first - textos[i].second, 1.5)
                << '"' << titulos[i].text.toStdString() << "\" runs into \""
                << titulos[i + 1].text.toStdString() << '"';
    }
}

} // namespace
