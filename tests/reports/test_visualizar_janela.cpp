// The viewer window through its named components: caption, zoom, pages, printing with its
// cancel and closing refusal, the designer round trip and the modal show of VisualizarRelatorio.

#include "test_visualizar_fixture.h"

#include "platform/report/Designer.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/PrintJob.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace visualizar_tests;

namespace {

class JanelaTest : public VisualizarTest {
protected:
    void SetUp() override {
        VisualizarTest::SetUp();
        janela = abrir(relatorio("Relação de Produtos"));
        viewer = componente<report::PreviewWidget>(*janela, "ppViewer");
        zoom = componente<QLineEdit>(*janela, "mskPreviewPercentage");
        pagina = componente<QLineEdit>(*janela, "mskPreviewPage");
    }

    QToolButton* botao(const char* nome) { return componente<QToolButton>(*janela, nome); }
    QList<QToolButton*> botoesZoomMarcados() {
        QList<QToolButton*> marcados;
        for (const char* nome : {"spbPreviewWhole", "spbPreviewWidth", "spbPreview100Percent"})
            if (botao(nome)->isChecked()) marcados << botao(nome);
        return marcados;
    }
    static int numero(const QLineEdit* campo) {
        QString d;
        for (QChar c : campo->text())
            if (c.isDigit()) d += c;
        return d.isEmpty() ? -1 : d.toInt();
    }
    static void digitar(QLineEdit* campo, const QString& texto) {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        campo->setCursorPosition(0);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    std::unique_ptr<TfrmVisualizarRelatorio> janela;
    report::PreviewWidget* viewer = nullptr;
    QLineEdit* zoom = nullptr;
    QLineEdit* pagina = nullptr;
};

TEST_F(JanelaTest, OpensOnTheFirstPageAtPageWidthUnderTheTemplateName) {
    EXPECT_EQ(janela->windowTitle(), "Relação de Produtos");
    EXPECT_EQ(viewer->zoomMode(), report::PreviewWidget::ZoomMode::PageWidth);
    EXPECT_EQ(botoesZoomMarcados(), QList<QToolButton*>{botao("spbPreviewWidth")});
    EXPECT_EQ(numero(zoom), viewer->zoomPercent());
    EXPECT_EQ(pagina->text(), "1");
    EXPECT_EQ(componente<QLabel>(*janela, "lblTotalPaginas")->text().trimmed(), "de 3");
    EXPECT_FALSE(botao("spbPreviewCancel")->isEnabled());
    EXPECT_TRUE(componente<QWidget>(*janela, "pnlEmail")->isHidden());
    const QString cabecalho = textoDaPagina(*janela->documento(), 0);
    EXPECT_TRUE(cabecalho.contains("COMERCIAL BOA VISTA LTDA")) << cabecalho.toStdString();
    EXPECT_TRUE(cabecalho.contains("Tarvilon"));
    EXPECT_TRUE(cabecalho.contains("Página 1 de 3"));
}

TEST_F(JanelaTest, ZoomButtonsAndTheZoomField) {
    QTest::mouseClick(botao("spbPreviewWhole"), Qt::LeftButton);
    EXPECT_EQ(viewer->zoomMode(), report::PreviewWidget::ZoomMode::WholePage);
    EXPECT_EQ(botoesZoomMarcados(), QList<QToolButton*>{botao("spbPreviewWhole")});
    EXPECT_EQ(numero(zoom), viewer->zoomPercent());
    EXPECT_LT(viewer->zoomPercent(), 100);

    QTest::mouseClick(botao("spbPreview100Percent"), Qt::LeftButton);
    EXPECT_EQ(viewer->zoomPercent(), 100);
    EXPECT_EQ(botoesZoomMarcados(), QList<QToolButton*>{botao("spbPreview100Percent")});
    EXPECT_EQ(zoom->text(), "100 %");

    // Typed percentages: the one in use is written back; nothing typed means 100 %.
    struct Caso {
        QString digitado;
        int emUso;
    };
    for (const Caso& c : {Caso{"150", 150}, Caso{"", 100}, Caso{"75", 75}, Caso{"999", 800}, Caso{"5", 10}}) {
        SCOPED_TRACE(c.digitado.toStdString());
        QTest::mouseClick(botao("spbPreviewWidth"), Qt::LeftButton);
        digitar(zoom, c.digitado);
        EXPECT_EQ(viewer->zoomMode(), report::PreviewWidget::ZoomMode::Percent);
        EXPECT_EQ(viewer->zoomPercent(), c.emUso);
        EXPECT_EQ(numero(zoom), c.emUso);
        EXPECT_TRUE(botoesZoomMarcados().isEmpty()) << "the zoom buttons are released";
    }
    QTest::keyClicks(zoom, "ab");
    EXPECT_EQ(numero(zoom), 10) << "the field takes digits only";
}

TEST_F(JanelaTest, PageButtonsAndThePageField) {
    struct Passo {
        const char* botao; // or, when null, the page typed
        QString digitado;
        int pagina;
    };
    const Passo passos[] = {
        {"spbPreviewNext", {}, 2},  {"spbPreviewLast", {}, 3},  {"spbPreviewNext", {}, 3},
        {"spbPreviewPrior", {}, 2}, {"spbPreviewFirst", {}, 1}, {"spbPreviewPrior", {}, 1},
        {nullptr, "3", 3},          {nullptr, "2", 2},          {nullptr, "99", 3},
        {nullptr, "", 3},           {nullptr, "0", 1},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.botao ? p.botao : p.digitado.toStdString());
        if (p.botao)
            QTest::mouseClick(botao(p.botao), Qt::LeftButton);
        else
            digitar(pagina, p.digitado);
        EXPECT_EQ(viewer->currentPage(), p.pagina);
        EXPECT_EQ(pagina->text(), QString::number(p.pagina));
        EXPECT_EQ(numero(zoom), viewer->zoomPercent());
    }
    EXPECT_TRUE(janela->documento()->texts(2).contains("Página 3 de 3"));
}

// Prints to a PDF file instead of asking a printer; what a print dialog would decide.
class ImpressaoTest : public JanelaTest {
protected:
    void SetUp() override {
        JanelaTest::SetUp();
        arquivo = pasta.filePath("impressao.pdf");
        janela->setEscolhaImpressora([this](QPrinter& p, int paginas) {
            paginasOferecidas = paginas;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(arquivo);
            return imprimir;
        });
        job = janela->findChild<report::PrintJob*>("prnImpressao");
        ASSERT_TRUE(job);
    }
    QTemporaryDir pasta;
    QString arquivo;
    bool imprimir = true;
    int paginasOferecidas = 0;
    report::PrintJob* job = nullptr;
};

TEST_F(ImpressaoTest, PrintsEveryPageThroughWhatThePrintDialogChose) {
    QTest::mouseClick(botao("btnImprimir"), Qt::LeftButton);
    EXPECT_EQ(paginasOferecidas, 3);
    EXPECT_EQ(pdfPaginas(arquivo), 3);
    const QString texto = pdfTexto(arquivo);
    EXPECT_TRUE(texto.contains("COMERCIAL BOA VISTA LTDA"));
    EXPECT_TRUE(texto.contains("PRODUTO NÚMERO 130"));
    EXPECT_EQ(componente<QLabel>(*janela, "pnlStatusBar")->text(), "Impressão concluída.");

    QFile::remove(arquivo);
    imprimir = false; // the dialog's "Cancelar"
    QTest::mouseClick(botao("btnImprimir"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(arquivo));
}

// By keyboard: Tab reaches the buttons with a text, Enter on one presses it, and Ctrl+P prints
// from anywhere in the window.
TEST_F(ImpressaoTest, TheButtonsAreReachedByTabAndCtrlPPrints) {
    QApplication::setActiveWindow(janela.get());
    QStringList alcancados;
    QWidget* inicio = zoom;
    inicio->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco == inicio) break;
        alcancados << foco->objectName();
    }
    for (const char* nome : {"btnImprimir", "btnEmail", "btnEditar"})
        EXPECT_TRUE(alcancados.contains(QLatin1String(nome)))
            << nome << " em " << alcancados.join(", ").toStdString();

    QTest::keyClick(pagina, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(paginasOferecidas, 3);
    EXPECT_EQ(pdfPaginas(arquivo), 3);
    QFile::remove(arquivo);
    paginasOferecidas = 0;
    botao("btnImprimir")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(botao("btnImprimir"), Qt::Key_Return);
    EXPECT_EQ(paginasOferecidas, 3);
}

TEST_F(ImpressaoTest, WhilePrintingTheWindowStaysAndCancelStopsThePrint) {
    janela->setAtrasoProgresso(0);
    auto* barra = componente<QProgressBar>(*janela, "pgbProgresso");
    bool verificado = false;
    QObject::connect(job, &report::PrintJob::progress, janela.get(), [&](int page, int) {
        if (page != 1) return;
        verificado = true;
        EXPECT_TRUE(janela->imprimindo());
        EXPECT_TRUE(barra->isVisible());
        EXPECT_EQ(barra->value(), 1);
        EXPECT_EQ(barra->maximum(), 3);
        EXPECT_TRUE(botao("spbPreviewCancel")->isEnabled());
        EXPECT_EQ(botao("spbPreviewCancel")->cursor().shape(), Qt::ArrowCursor);
        EXPECT_FALSE(zoom->isEnabled());
        EXPECT_FALSE(pagina->isEnabled());
        EXPECT_EQ(viewer->cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(componente<QWidget>(*janela, "pnlPreviewBar")->cursor().shape(), Qt::BusyCursor);
        // Closing, Esc and a second print are all refused while the print runs.
        EXPECT_FALSE(janela->close());
        QTest::keyClick(janela.get(), Qt::Key_Escape);
        EXPECT_TRUE(janela->isVisible());
        QTest::mouseClick(botao("spbPreviewCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("btnImprimir"), Qt::LeftButton);
    ASSERT_TRUE(verificado);
    EXPECT_FALSE(janela->imprimindo());
    EXPECT_EQ(componente<QLabel>(*janela, "pnlStatusBar")->text(), "Impressão cancelada.");
    EXPECT_FALSE(QFile::exists(arquivo)) << "a print cut short leaves no file";
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(botao("spbPreviewCancel")->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_TRUE(pagina->isEnabled());
    EXPECT_EQ(viewer->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(mensagens.boxes.empty());
    EXPECT_TRUE(janela->close());
    EXPECT_FALSE(janela->isVisible());
}

// The designer on top of the viewer: whatever a test does in it runs once it is shown.
void noEditor(const std::function<void(report::ReportDesigner&)>& acao) {
    QTimer::singleShot(0, [acao] {
        auto* editor = qobject_cast<report::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor) << "the designer is shown modally";
        acao(*editor);
        editor->close();
    });
}

void acrescentarTexto(report::ReportDesigner& editor, const QString& texto) {
    editor.addObject(report::ObjectKind::Text, report::BandRef{report::BandKind::PageHeader, 0},
                     QPointF(120, 12));
    auto* campoTexto = editor.findChild<QLineEdit*>("edtTexto");
    ASSERT_TRUE(campoTexto);
    campoTexto->selectAll();
    QTest::keyClicks(campoTexto, texto);
}

TEST_F(JanelaTest, ALayoutSavedInTheDesignerIsWhatEveryPreviewOfTheNameShows) {
    noEditor([](report::ReportDesigner& editor) {
        EXPECT_EQ(editor.objectName(), "ppDesigner");
        acrescentarTexto(editor, "REVISADO");
        editor.save();
    });
    QTest::mouseClick(botao("btnEditar"), Qt::LeftButton);
    // The preview was laid out again from the saved layout, and the table holds it.
    EXPECT_TRUE(janela->documento()->texts(0).contains("REVISADO"));
    EXPECT_EQ(linhasModelo("Relação de Produtos"), 1);
    EXPECT_TRUE(modeloGravado("Relação de Produtos").contains("REVISADO"));
    EXPECT_TRUE(mensagens.boxes.empty());

    // Another report carrying the name shows it too.
    auto outra = abrir(relatorio("Relação de Produtos", "OUTRO TÍTULO"));
    EXPECT_TRUE(outra->documento()->texts(0).contains("REVISADO"));
}

TEST_F(JanelaTest, ClosingTheDesignerWithChangesAsksWhetherToSave) {
    struct Caso {
        os::MessageButton resposta;
        bool gravado;
    };
    for (const Caso c : {Caso{os::MessageButton::No, false}, Caso{os::MessageButton::Yes, true}}) {
        SCOPED_TRACE(c.gravado);
        mensagens.clear();
        mensagens.answer(c.resposta);
        noEditor([](report::ReportDesigner& editor) { acrescentarTexto(editor, "PENDENTE"); });
        QTest::mouseClick(botao("btnEditar"), Qt::LeftButton);
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Confirmation);
        EXPECT_EQ(mensagens.boxes[0].text, "O relatório foi alterado. Deseja salvar as alterações?");
        EXPECT_EQ(janela->documento()->texts(0).contains("PENDENTE"), c.gravado);
        EXPECT_EQ(modeloGravado("Relação de Produtos").contains("PENDENTE"), c.gravado);
    }
}

TEST_F(VisualizarTest, VisualizarRelatorioShowsTheViewerModallyAndReleasesIt) {
    report::Report& r = relatorio("Formulário de Nota de Compra");
    QPointer<TfrmVisualizarRelatorio> visto;
    QTimer::singleShot(0, [&] {
        visto = qobject_cast<TfrmVisualizarRelatorio*>(QApplication::activeModalWidget());
        ASSERT_TRUE(visto);
        EXPECT_EQ(visto->relatorio(), &r);
        EXPECT_EQ(visto->windowTitle(), "Formulário de Nota de Compra");
        EXPECT_TRUE(visto->windowState() & Qt::WindowMaximized);
        visto->tmrShowTimer();
        aguardarPaginas(*visto);
        EXPECT_EQ(visto->documento()->pageCount(), 3);
        visto->close();
    });
    sistema->VisualizarRelatorio(r);
    EXPECT_TRUE(visto.isNull()) << "the viewer is released when its modal loop ends";
    EXPECT_EQ(linhasModelo("Formulário de Nota de Compra"), 1);
    EXPECT_EQ(r.templateName(), "Formulário de Nota de Compra") << "the report stays the caller's";
    EXPECT_EQ(r.generate().pageCount(), 3);
}

} // namespace

namespace {

// Qt's own texts, as the program shows them: the print dialog's and a field's context menu, in
// Portuguese.
TEST(TextosDoQt, ThePrintDialogAndAContextMenuAreInPortuguese) {
    QLineEdit campo;
    campo.setText(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList itens;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) itens << a->text().remove(u'&').section(u'\t', 0, 0);
    for (const char* ingles : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(itens.contains(QLatin1String(ingles))) << itens.join(", ").toStdString();
    EXPECT_TRUE(itens.contains(QStringLiteral("Desfazer"))) << itens.join(", ").toStdString();
    EXPECT_TRUE(itens.contains(QStringLiteral("Colar"))) << itens.join(", ").toStdString();

    QPrinter impressora;
    QPrintDialog dialogo(&impressora);
    QStringList botoes;
    for (QAbstractButton* b : dialogo.findChildren<QAbstractButton*>())
        if (!b->text().isEmpty()) botoes << b->text().remove(u'&');
    for (const char* ingles : {"Print", "Cancel", "Options >>", "Properties"})
        EXPECT_FALSE(botoes.contains(QLatin1String(ingles))) << botoes.join(", ").toStdString();
    EXPECT_TRUE(botoes.contains(QStringLiteral("Imprimir"))) << botoes.join(", ").toStdString();
    EXPECT_TRUE(botoes.contains(QStringLiteral("Cancelar"))) << botoes.join(", ").toStdString();
}

} // namespace
