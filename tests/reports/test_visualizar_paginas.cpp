// A long report in the viewer: the first page is shown before the rest is laid out, the rest
// follows from the event loop, going to a page not laid out yet lays it out under the busy cursor
// (a long wait with its progress and "Cancelar"), printing waits for every page, and closing stops
// the reading of the rows.

#include "test_visualizar_fixture.h"

#include "platform/report/Designer.h"
#include "platform/report/PreviewWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <limits>

using namespace visualizar_tests;

namespace {

// The products of the fixture, counting how far they were read and under which cursor.
class LeiturasContadas : public report::Pipeline {
public:
    explicit LeiturasContadas(report::Pipeline& linhas) : m_linhas(linhas) {}
    void first() override { m_linhas.first(); }
    void next() override {
        ++leituras;
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor) ++sobCursorOcupado;
        m_linhas.next();
    }
    bool eof() const override { return m_linhas.eof(); }
    QVariant value(const QString& campo) const override { return m_linhas.value(campo); }
    QStringList fieldNames() const override { return m_linhas.fieldNames(); }

    int leituras = 0;
    int sobCursorOcupado = 0;

private:
    report::Pipeline& m_linhas;
};

constexpr int kProdutos = 2500;

class PaginasTest : public VisualizarTest {
protected:
    void SetUp() override {
        VisualizarTest::SetUp();
        for (int i = produtos.rowCount() + 1; i <= kProdutos; ++i)
            produtos.appendRow(QVariantList{QString("%1").arg(i, 5, 10, QChar('0')),
                                            QString("PRODUTO NÚMERO %1").arg(i), i * 3.75});
        report::Report& r = relatorio("Relação de Produtos");
        total = r.generate().pageCount();
        ASSERT_GT(total, 30);
        r.setPipeline("pplProdutos", &contadas);
        janela = abrir(r, false);
        viewer = componente<report::PreviewWidget>(*janela, "ppViewer");
        pagina = componente<QLineEdit>(*janela, "mskPreviewPage");
        totalPaginas = componente<QLabel>(*janela, "lblTotalPaginas");
    }

    QToolButton* botao(const char* nome) { return componente<QToolButton>(*janela, nome); }
    void digitarPagina(const QString& numero) {
        pagina->selectAll();
        QTest::keyClick(pagina, Qt::Key_Delete);
        QTest::keyClicks(pagina, numero);
        QTest::keyClick(pagina, Qt::Key_Return);
    }
    QString textoPagina(int numero) const { return textoDaPagina(*janela->documento(), numero - 1); }

    LeiturasContadas contadas{produtos};
    int total = 0;
    std::unique_ptr<TfrmVisualizarRelatorio> janela;
    report::PreviewWidget* viewer = nullptr;
    QLineEdit* pagina = nullptr;
    QLabel* totalPaginas = nullptr;
};

TEST_F(PaginasTest, TheFirstPageIsShownBeforeTheRestIsLaidOutAndTheRestFollows) {
    ASSERT_TRUE(janela->gerando());
    ASSERT_TRUE(janela->documento());
    EXPECT_FALSE(janela->documento()->complete);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(pagina->text(), "1");
    const int prontas = viewer->pageCount();
    EXPECT_EQ(prontas, 1) << "shown as soon as it is laid out";
    EXPECT_LT(prontas, total);
    EXPECT_EQ(totalPaginas->text().trimmed(), QString("de %1...").arg(prontas));
    EXPECT_LT(contadas.leituras, kProdutos / 2) << "the rows of the later pages are not read yet";
    EXPECT_TRUE(textoPagina(1).contains("PRODUTO NÚMERO 1 ")) << textoPagina(1).toStdString();
    EXPECT_TRUE(textoPagina(1).contains("Página 1 de ...")) << "the total is not known yet";

    // The event loop lays out more, and the page buttons answer meanwhile.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(viewer->pageCount(), prontas);
    QTest::mouseClick(botao("spbPreviewNext"), Qt::LeftButton);
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_TRUE(textoPagina(2).contains("PRODUTO NÚMERO"));

    aguardarPaginas(*janela);
    EXPECT_TRUE(janela->documento()->complete);
    EXPECT_EQ(viewer->pageCount(), total);
    EXPECT_EQ(totalPaginas->text().trimmed(), QString("de %1").arg(total));
    EXPECT_EQ(viewer->currentPage(), 2) << "the page read stays";
    EXPECT_TRUE(textoPagina(1).contains(QString("Página 1 de %1").arg(total)));
    EXPECT_TRUE(textoPagina(total).contains(QString("PRODUTO NÚMERO %1").arg(kProdutos)));
    EXPECT_EQ(componente<QLabel>(*janela, "pnlStatusBar")->text(), QString("%1 páginas").arg(total));
    EXPECT_EQ(contadas.leituras, kProdutos);
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(PaginasTest, APageNotLaidOutYetIsLaidOutUpToThereUnderTheBusyCursor) {
    // A short wait: no progress bar.
    janela->setAtrasoProgresso(std::numeric_limits<int>::max());
    struct Passo {
        const char* botao; // or, when null, the page typed
        QString digitado;
        int pagina;
        bool completo;
        bool le; // rows are read for it
    };
    const int meio = total / 2;
    const Passo passos[] = {
        {nullptr, QString::number(meio), meio, false, true},
        {"spbPreviewFirst", {}, 1, false, false},
        {"spbPreviewLast", {}, total, true, true},
        {nullptr, "99999", total, true, false},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.botao ? p.botao : p.digitado.toStdString());
        const int antes = contadas.leituras;
        const int ocupadoAntes = contadas.sobCursorOcupado;
        if (p.botao)
            QTest::mouseClick(botao(p.botao), Qt::LeftButton);
        else
            digitarPagina(p.digitado);
        EXPECT_EQ(viewer->currentPage(), p.pagina);
        EXPECT_EQ(pagina->text(), QString::number(p.pagina));
        EXPECT_EQ(janela->documento()->complete, p.completo);
        EXPECT_EQ(janela->gerando(), !p.completo);
        EXPECT_GE(viewer->pageCount(), p.pagina);
        EXPECT_EQ(totalPaginas->text().trimmed(),
                  p.completo ? QString("de %1").arg(total) : QString("de %1...").arg(viewer->pageCount()));
        EXPECT_TRUE(textoPagina(p.pagina).contains(
            QString("Página %1 de %2").arg(p.pagina).arg(p.completo ? QString::number(total) : "...")));
        EXPECT_EQ(contadas.leituras > antes, p.le);
        EXPECT_EQ(contadas.sobCursorOcupado - ocupadoAntes, contadas.leituras - antes)
            << "the rows read for it are read under the busy cursor";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor goes once the pages are there";
    }
    EXPECT_EQ(contadas.leituras, kProdutos);
    EXPECT_TRUE(textoPagina(total).contains(QString("PRODUTO NÚMERO %1").arg(kProdutos)));
}

TEST_F(PaginasTest, PrintingLaysOutEveryPageFirst) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("impressao.pdf");
    int oferecidas = 0;
    janela->setEscolhaImpressora([&](QPrinter& p, int paginas) {
        oferecidas = paginas;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(arquivo);
        return true;
    });
    ASSERT_TRUE(janela->gerando());
    QTest::mouseClick(botao("btnImprimir"), Qt::LeftButton);
    EXPECT_FALSE(janela->gerando());
    EXPECT_EQ(oferecidas, total);
    EXPECT_EQ(pdfPaginas(arquivo), total);
    const QString texto = pdfTexto(arquivo);
    EXPECT_TRUE(texto.contains(QString("PRODUTO NÚMERO %1").arg(kProdutos)));
    EXPECT_TRUE(texto.contains(QString("Página %1 de %1").arg(total)));
    EXPECT_FALSE(texto.contains("de ...")) << "every page prints the total";
}

TEST_F(PaginasTest, ALongWaitShowsItsProgressAndCancelStopsItWhereItIs) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("impressao.pdf");
    int escolhas = 0;
    janela->setEscolhaImpressora([&](QPrinter& p, int) {
        ++escolhas;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(arquivo);
        return true;
    });
    // Every wait is long enough here.
    janela->setAtrasoProgresso(0);
    auto* barra = componente<QProgressBar>(*janela, "pgbProgresso");
    auto* situacao = componente<QLabel>(*janela, "pnlStatusBar");
    QToolButton* cancelar = botao("spbPreviewCancel");
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(cancelar->isEnabled());

    for (const char* acao : {"spbPreviewLast", "btnImprimir"}) {
        SCOPED_TRACE(acao);
        ASSERT_TRUE(janela->gerando());
        const int lidasAntes = contadas.leituras;
        // Runs from the event loop the wait keeps turning.
        int vezes = 0;
        int prontas = 0;
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!janela->esperando()) return;
            if (++vezes == 1) {
                prontas = viewer->pageCount();
                return;
            }
            vigia.stop();
            EXPECT_TRUE(barra->isVisible());
            EXPECT_GT(viewer->pageCount(), prontas) << "the pages go on being laid out";
            const QRegularExpressionMatch m =
                QRegularExpression("^Preparando as páginas: (\\d+) prontas$").match(situacao->text());
            EXPECT_TRUE(m.hasMatch()) << situacao->text().toStdString();
            EXPECT_EQ(m.captured(1).toInt(), viewer->pageCount());
            EXPECT_TRUE(cancelar->isEnabled());
            EXPECT_EQ(cancelar->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer can reach \"Cancelar\"";
            for (const char* outro :
                 {"btnImprimir", "btnEmail", "btnEditar", "spbPreviewNext", "spbPreviewLast"})
                EXPECT_FALSE(botao(outro)->isEnabled()) << outro;
            EXPECT_FALSE(janela->close()) << "the window stays while the buyer waits";
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        vigia.start();
        QTest::mouseClick(botao(acao), Qt::LeftButton);
        vigia.stop();
        EXPECT_EQ(vezes, 2);
        EXPECT_FALSE(janela->esperando());
        EXPECT_EQ(viewer->currentPage(), 1) << "the page shown stays";
        EXPECT_FALSE(janela->documento()->complete);
        EXPECT_TRUE(janela->gerando()) << "the rest is laid out from the event loop as before";
        EXPECT_LT(contadas.leituras, kProdutos);
        EXPECT_GT(contadas.leituras, lidasAntes);
        EXPECT_FALSE(barra->isVisible());
        EXPECT_FALSE(cancelar->isEnabled());
        EXPECT_TRUE(botao("btnImprimir")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(escolhas, 0) << "nothing is printed";
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_TRUE(janela->isVisible());
    }

    // Not cancelled, the wait ends on the last page, the pages it laid out out of memory.
    QTest::mouseClick(botao("spbPreviewLast"), Qt::LeftButton);
    EXPECT_EQ(viewer->currentPage(), total);
    EXPECT_FALSE(barra->isVisible());
    EXPECT_TRUE(textoPagina(total).contains(QString("Página %1 de %1").arg(total)));
    EXPECT_TRUE(textoPagina(1).contains(QString("Página 1 de %1").arg(total)));
    for (const report::Page& p : janela->documento()->pages)
        EXPECT_TRUE(p.isStored());
    EXPECT_EQ(contadas.leituras, kProdutos);
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(PaginasTest, TheDesignerStopsTheLayoutAndThePagesAreLaidOutAnewAfterIt) {
    ASSERT_TRUE(janela->gerando());
    int lidasNoEditor = -1;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<report::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor) << "the designer is shown modally";
        const int antes = contadas.leituras;
        // The designer's own event loop runs: the viewer's layout must not go on under it.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        lidasNoEditor = contadas.leituras - antes;
        editor->close();
    });
    QTest::mouseClick(botao("btnEditar"), Qt::LeftButton);
    EXPECT_EQ(lidasNoEditor, 0);
    EXPECT_TRUE(janela->gerando()) << "laid out again from its first page";
    EXPECT_EQ(viewer->currentPage(), 1);
    aguardarPaginas(*janela);
    EXPECT_EQ(viewer->pageCount(), total);
    EXPECT_TRUE(textoPagina(total).contains(QString("PRODUTO NÚMERO %1").arg(kProdutos)));
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(PaginasTest, ClosingMidWayStopsReadingTheRows) {
    struct Caso {
        const char* como;
        bool destruir;
    };
    for (const Caso c : {Caso{"close", false}, Caso{"delete", true}}) {
        SCOPED_TRACE(c.como);
        contadas.leituras = 0;
        janela = abrir(*relatorios.back(), false);
        ASSERT_TRUE(janela->gerando());
        QCoreApplication::processEvents();
        const int lidas = contadas.leituras;
        ASSERT_LT(lidas, kProdutos);
        if (c.destruir) {
            janela.reset();
        } else {
            EXPECT_TRUE(janela->close());
            EXPECT_FALSE(janela->gerando());
            EXPECT_FALSE(janela->isVisible());
        }
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(contadas.leituras, lidas) << "the rows are not read further";
        if (janela) {
            EXPECT_TRUE(textoPagina(1).contains("PRODUTO NÚMERO 1 ")) << "what was shown stays readable";
            janela.reset();
        }
    }
    EXPECT_TRUE(mensagens.boxes.empty());
}

} // namespace
