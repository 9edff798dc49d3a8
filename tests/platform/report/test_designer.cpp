// The end-user designer, offscreen, through its named controls: adding, moving and resizing
// objects, undo, properties, bands and groups, saving, and its own preferences.

#include "ReportTestKit.h"
#include "platform/report/Designer.h"
#include "platform/report/DesignerCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace report;
using namespace report_tests;

namespace {

class DesignerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override {
        QSettings("Tarvilon", "Quindar").remove("EditorRelatorio");
        rows.appendRow(QVariantList{"00001", "PARAFUSO", 12.5});
        rows.appendRow(QVariantList{"00002", "PORCA", 1234.0});
        Layout l;
        l.pipeline = "pplProdutos";
        ReportObject title = textObject("Relação de Produtos", 0, 0, 120, 8);
        title.font.size = 14;
        title.font.bold = true;
        l.pageHeader = band(12, {title});
        l.detail = band(6, {fieldObject("pplProdutos", "CD_PRODUTO", 0, 0, 25),
                            fieldObject("pplProdutos", "TX_DESCRICAO", 30, 0, 80)});
        ReportObject page;
        page.kind = ObjectKind::SystemVariable;
        page.variable = SystemVariable::PageOfPages;
        page.left = 150;
        page.width = 40;
        l.pageFooter = band(8, {page});
        report = Report("Relação de Produtos", l);
        report.setPipeline("pplProdutos", &rows);
        report.setPipeline("pplConfiguracao", &config);
    }

    std::unique_ptr<ReportDesigner> open() {
        auto d = std::make_unique<ReportDesigner>(report);
        d->setUnsavedQuestion([] { return QMessageBox::Discard; });
        d->resize(1400, 900);
        d->show();
        return d;
    }

    static DesignerCanvas* canvasOf(ReportDesigner& d) { return d.findChild<DesignerCanvas*>("cnvPagina"); }
    static void trigger(ReportDesigner& d, const char* action) {
        QAction* a = d.findChild<QAction*>(action);
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
    static void clickAt(ReportDesigner& d, BandRef band, QPointF mm) {
        DesignerCanvas* c = canvasOf(d);
        QTest::mouseClick(c, Qt::LeftButton, {}, c->toCanvas(band, mm).toPoint());
    }

    MemoryPipeline rows{{"CD_PRODUTO", "TX_DESCRICAO", "VL_VENDA"}};
    CallbackPipeline config{{{"TX_TITULO", 10}, {"TX_PERIODO", 10}},
                            [](const QString&) { return QVariant(); }};
    Report report;
    const BandRef detail{BandKind::Detail, 0};
};

TEST_F(DesignerTest, AddMoveUndoChangeAndSaveHandsTheLayoutBack) {
    auto d = open();
    DesignerCanvas* canvas = canvasOf(*d);
    ASSERT_TRUE(canvas);

    trigger(*d, "actCampo");
    clickAt(*d, detail, {120.2, 0.9});
    ASSERT_EQ(d->layout().detail.objects.size(), 3);
    const ReportObject& added = d->layout().detail.objects[2];
    EXPECT_EQ(added.kind, ObjectKind::Field);
    EXPECT_DOUBLE_EQ(added.left, 120) << "snapped to the 1 mm grid";
    EXPECT_DOUBLE_EQ(added.top, 1);
    EXPECT_EQ(d->currentObject(), 2);
    EXPECT_FALSE(d->pendingKind()) << "back to selecting after one insert";

    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].left, 122);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].top, 2);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].width, 31);

    trigger(*d, "actDesfazer");
    trigger(*d, "actDesfazer");
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].width, 30);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].top, 1);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[2].left, 122);
    EXPECT_EQ(d->currentObject(), 2);

    // Properties: field chosen from the pipeline's fields, format, alignment, bold.
    auto* field = d->findChild<QComboBox*>("cmbCampo");
    ASSERT_TRUE(field);
    EXPECT_GE(field->findText("VL_VENDA"), 0);
    field->setCurrentIndex(field->findText("VL_VENDA"));
    d->findChild<QComboBox*>("cmbFormato")->setCurrentText("#,0.00;-#,0.00");
    auto* align = d->findChild<QComboBox*>("cmbAlinhamento");
    align->setCurrentIndex(align->findText("Direita"));
    d->findChild<QCheckBox*>("chkNegrito")->setChecked(true);

    Layout saved;
    d->setSaveHandler([&](const Layout& l) { saved = l; });
    QSignalSpy spy(d.get(), &ReportDesigner::layoutSaved);
    trigger(*d, "actSalvar");
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(d->undoStack()->isClean());
    const ReportObject& out = saved.detail.objects.value(2);
    EXPECT_EQ(out.field, "VL_VENDA");
    EXPECT_EQ(out.displayFormat, "#,0.00;-#,0.00");
    EXPECT_EQ(out.hAlign, HAlign::Right);
    EXPECT_TRUE(out.font.bold);
    EXPECT_DOUBLE_EQ(out.left, 122);

    // What was saved prints.
    Report edited = report;
    edited.setLayout(saved);
    EXPECT_EQ(edited.generate().texts(0).mid(1, 6),
              (QStringList{"00001", "PARAFUSO", "12,50", "00002", "PORCA", "1.234,00"}));
    // The original report is untouched until the caller stores the layout.
    EXPECT_EQ(report.layout().detail.objects.size(), 2);

    d->setWindowState(Qt::WindowNoState);
    d->resize(1600, 1000);
    d->select(BandRef{BandKind::PageHeader, 0}, 0);
    QTest::qWait(50);
    d->grab().save("/tmp/quindar-designer.png");
}

TEST_F(DesignerTest, MouseMovesResizesAndGrowsBands) {
    auto d = open();
    DesignerCanvas* c = canvasOf(*d);
    const double s = c->scale();
    // Drag the description by 10 mm right and 1 mm down.
    const QPoint from = c->toCanvas(detail, {40, 2}).toPoint();
    QTest::mousePress(c, Qt::LeftButton, {}, from);
    QTest::mouseMove(c, from + QPoint(qRound(10 * s), qRound(1 * s)));
    QTest::mouseRelease(c, Qt::LeftButton, {}, from + QPoint(qRound(10 * s), qRound(1 * s)));
    EXPECT_EQ(d->currentObject(), 1);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[1].left, 40);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[1].top, 1);
    // Its right-hand handle (middle of the right edge) widens it.
    const QPoint handle = c->toCanvas(detail, {120, 3.5}).toPoint();
    QTest::mousePress(c, Qt::LeftButton, {}, handle);
    QTest::mouseMove(c, handle + QPoint(qRound(5 * s), 0));
    QTest::mouseRelease(c, Qt::LeftButton, {}, handle + QPoint(qRound(5 * s), 0));
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[1].width, 85);
    EXPECT_DOUBLE_EQ(d->layout().detail.objects[1].left, 40);
    // The divider under the detail band makes it taller.
    const QPointF bottom = c->toCanvas(detail, {60, 6});
    QTest::mousePress(c, Qt::LeftButton, {}, bottom.toPoint() + QPoint(0, 2));
    QTest::mouseMove(c, bottom.toPoint() + QPoint(0, 2 + qRound(4 * s)));
    QTest::mouseRelease(c, Qt::LeftButton, {}, bottom.toPoint() + QPoint(0, 2 + qRound(4 * s)));
    EXPECT_DOUBLE_EQ(d->layout().detail.height, 10);
    EXPECT_EQ(d->undoStack()->count(), 3);
    trigger(*d, "actDesfazer");
    EXPECT_DOUBLE_EQ(d->layout().detail.height, 6);
}

TEST_F(DesignerTest, EveryKindCanBeAddedAndDeleted) {
    auto d = open();
    const char* tools[] = {"actTexto", "actCampo",     "actMemo",   "actVariavel",    "actCalculo",
                           "actLinha", "actRetangulo", "actImagem", "actCodigoBarras"};
    const ObjectKind kinds[] = {
        ObjectKind::Text, ObjectKind::Field, ObjectKind::Memo,  ObjectKind::SystemVariable, ObjectKind::Calc,
        ObjectKind::Line, ObjectKind::Box,   ObjectKind::Image, ObjectKind::BarCode};
    const BandRef footer{BandKind::PageFooter, 0};
    for (int i = 0; i < 9; ++i) {
        trigger(*d, tools[i]);
        clickAt(*d, footer, {i * 20.0, 1});
        ASSERT_EQ(d->layout().pageFooter->objects.size(), i + 2) << tools[i];
        EXPECT_EQ(d->layout().pageFooter->objects.last().kind, kinds[i]);
        EXPECT_FALSE(d->layout().pageFooter->objects.last().name.isEmpty());
    }
    EXPECT_GE(d->layout().pageFooter->height, 15) << "the band grew to hold the tallest object";
    d->select(footer, 3);
    trigger(*d, "actExcluir");
    EXPECT_EQ(d->layout().pageFooter->objects.size(), 9);
    EXPECT_EQ(d->layout().pageFooter->objects[3].kind, ObjectKind::SystemVariable);
    trigger(*d, "actDesfazer");
    EXPECT_EQ(d->layout().pageFooter->objects[3].kind, ObjectKind::Memo);
    // Every one of them lays out in a report.
    Report edited = report;
    edited.setLayout(d->layout());
    EXPECT_GE(edited.generate().pageCount(), 1);
}

TEST_F(DesignerTest, BandsGroupsAndPageSetup) {
    auto d = open();
    trigger(*d, "actTitulo");
    trigger(*d, "actSumario");
    trigger(*d, "actCabecalho"); // switches the page header off
    EXPECT_TRUE(d->layout().title.has_value());
    EXPECT_TRUE(d->layout().summary.has_value());
    EXPECT_FALSE(d->layout().pageHeader.has_value());

    trigger(*d, "actNovoGrupo");
    ASSERT_EQ(d->layout().groups.size(), 1);
    EXPECT_EQ(d->currentBand(), (BandRef{BandKind::GroupHeader, 0}));
    auto* groupField = d->findChild<QComboBox*>("cmbCampoGrupo");
    groupField->setCurrentIndex(groupField->findText("TX_DESCRICAO"));
    d->findChild<QCheckBox*>("chkNovaPaginaGrupo")->setChecked(true);
    EXPECT_EQ(d->layout().groups[0].field, "TX_DESCRICAO");
    EXPECT_TRUE(d->layout().groups[0].newPage);

    d->select(detail);
    auto* columns = d->findChild<QLineEdit*>("edtColunas");
    columns->setText("5; 73,666; 142,332");
    emit columns->editingFinished();
    EXPECT_EQ(d->layout().detail.columnPositions, (QVector<double>{5, 73.666, 142.332}));
    columns->setText("5; x");
    emit columns->editingFinished();
    EXPECT_EQ(d->layout().detail.columnPositions.size(), 3) << "a bad list changes nothing";

    d->clearSelection();
    auto* paper = d->findChild<QComboBox*>("cmbPapel");
    paper->setCurrentIndex(paper->findData(static_cast<int>(Paper::Letter)));
    auto* orientation = d->findChild<QComboBox*>("cmbOrientacao");
    orientation->setCurrentIndex(orientation->findData(static_cast<int>(Orientation::Landscape)));
    d->findChild<QDoubleSpinBox*>("spnMargemEsquerda")->setValue(5);
    EXPECT_EQ(d->layout().page.paper, Paper::Letter);
    EXPECT_EQ(d->layout().page.size(), QSizeF(279.4, 215.9));
    EXPECT_DOUBLE_EQ(d->layout().page.marginLeft, 5);

    trigger(*d, "actExcluirGrupo");
    EXPECT_TRUE(d->layout().groups.isEmpty() == false) << "only a selected group is removed";
    d->select(BandRef{BandKind::GroupFooter, 0});
    trigger(*d, "actExcluirGrupo");
    EXPECT_TRUE(d->layout().groups.isEmpty());
}

TEST_F(DesignerTest, TypingInAFieldIsOneUndoStep) {
    auto d = open();
    d->select(BandRef{BandKind::PageHeader, 0}, 0);
    auto* text = d->findChild<QLineEdit*>("edtTexto");
    const int before = d->undoStack()->count();
    text->setFocus();
    QTest::keyClicks(text, " Ativos");
    EXPECT_EQ(d->layout().pageHeader->objects[0].text, "Relação de Produtos Ativos");
    EXPECT_EQ(d->undoStack()->count(), before + 1);
    trigger(*d, "actDesfazer");
    EXPECT_EQ(d->layout().pageHeader->objects[0].text, "Relação de Produtos");
}

TEST_F(DesignerTest, PreferencesAreKept) {
    {
        auto d = open();
        d->findChild<QDoubleSpinBox*>("spnGrade")->setValue(2.5);
        d->findChild<QCheckBox*>("chkAlinharGrade")->setChecked(false);
        auto* zoom = d->findChild<QComboBox*>("cmbZoom");
        zoom->setCurrentIndex(zoom->findData(150));
    }
    auto d = open();
    EXPECT_DOUBLE_EQ(d->gridSize(), 2.5);
    EXPECT_FALSE(d->snapToGrid());
    EXPECT_EQ(d->zoomPercent(), 150);
    EXPECT_EQ(d->findChild<QComboBox*>("cmbZoom")->currentData().toInt(), 150);
}

TEST_F(DesignerTest, ClosingWithChangesAsksFirst) {
    auto d = open();
    d->nudge(0, 0, false); // no change: nothing to ask
    d->select(detail, 0);
    d->nudge(1, 0, false);
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int asked = 0;
    d->setUnsavedQuestion([&] {
        ++asked;
        return answer;
    });
    QSignalSpy saved(d.get(), &ReportDesigner::layoutSaved);
    d->close();
    EXPECT_TRUE(d->isVisible()) << "Cancel keeps the designer open";
    answer = QMessageBox::Save;
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(saved.size(), 1);
}

} // namespace

TEST_F(DesignerTest, ItsNormalSizeFitsTheScreen) {
    ReportDesigner d(report);
    d.setUnsavedQuestion([] { return QMessageBox::Discard; });
    const QRect area = d.screen()->availableGeometry();
    EXPECT_LE(d.width(), area.width());
    EXPECT_LE(d.height(), area.height());
    EXPECT_TRUE(area.contains(d.geometry().topLeft()));
}
