/*
 * Tests the program's widget look by building record forms from data-bound controls, showing them
 * and checking what they draw. Each test relies on the WidgetTest fixture's database and datasets
 * and opens them only after the controls are bound. keep saves screenshots only when
 * QUINDAR_SCREENSHOTS is set, and expectNothingCut checks that buttons and labels are wide enough
 * for their text. Later tests disable a panel and check the colours of the locked controls in
 * three ways: through their palettes, through the palette keys that PaletteSpy sees reaching the
 * base style, and through text contrast measured on a grabbed image built by FormTravado.
 */
#include "WidgetTest.h"

#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"

#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/ProgressDialog.h"
#include "platform/widgets/StatusBar.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

// Records the palette key of every combo box and header section the base style is asked to draw,
// by the object name of the control drawn.
class PaletteSpy : public QProxyStyle {
public:
    // Real drawing still happens on a Fusion base style, which QProxyStyle takes ownership of; the
    // spy only observes the calls on the way.
    PaletteSpy() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    // Mutable because the drawing overrides are const. A set per object name means repeated paints
    // with the same palette count once, so its size is the number of distinct palettes.
    mutable QHash<QString, QSet<qint64>> keys;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        // Recorded under the combo box's own object name; calls without a widget are not recorded.
        if (control == CC_ComboBox && widget) keys[widget->objectName()].insert(option->palette.cacheKey());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // A header section is drawn with the header view as the widget, so its key is filed under
        // the header's parent name, which the tests expect to be the grid's.
        if (element == CE_HeaderSection && widget && widget->parentWidget())
            keys[widget->parentWidget()->objectName()].insert(option->palette.cacheKey());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Pictures of the windows go where QUINDAR_SCREENSHOTS says, to be looked at.
void keep(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("QUINDAR_SCREENSHOTS");
    // Without the variable nothing is written, so ordinary runs leave no files behind.
    if (dir.isEmpty()) return;
    // mkpath creates missing parent folders too; a failed save is not checked, because pictures
    // are only for looking at.
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Every visible child shows its whole text: nothing is cut.
void expectNothingCut(QWidget* root) {
    for (auto* b : root->findChildren<QPushButton*>()) {
        if (b->isVisible()) {
            // A button narrower than its size hint has its text squeezed; the object name in the
            // message identifies it.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
    }
    for (auto* l : root->findChildren<QLabel*>()) {
        // Wrapped labels may legitimately be narrower than their text, and empty labels have
        // nothing to cut. Only frameless labels are compared, since the test measures the text
        // advance alone against the whole width.
        if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty() && l->frameStyle() == QFrame::NoFrame) {
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        }
    }
}

// Empty subclass so these tests are grouped under the name Look while sharing WidgetTest's setup.
class Look : public WidgetTest {};

TEST_F(Look, ARecordFormWithEachControlIsTidy) {
    // The note is written straight into the table before the datasets are opened, so the memo
    // shows it on the first record.
    ds::executeSql(database,
                   QStringLiteral("UPDATE T_PRODUTOS SET TL_OBSERVACOES = 'Caixa com 100 unidades.' "
                                  "WHERE ID_PRODUTO = 1"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    auto* main = new QVBoxLayout(&window);
    auto* nav = new Navigator(&window);
    nav->setObjectName(QStringLiteral("navPrincipal"));
    nav->setDataSource(dtsProdutos.get());
    main->addWidget(nav);

    auto* group = new QGroupBox(QStringLiteral("Produto"), &window);
    auto* fields = new QFormLayout(group);
    auto* codigo = new DbText(group);
    codigo->setDataSource(dtsProdutos.get());
    codigo->setDataField(QStringLiteral("ID_PRODUTO"));
    fields->addRow(QStringLiteral("Código"), codigo);
    auto* descricao = new DbEdit(group);
    descricao->setDataSource(dtsProdutos.get());
    descricao->setDataField(QStringLiteral("TX_DESCRICAO"));
    fields->addRow(QStringLiteral("Descrição"), descricao);
    auto* grupo = new DbLookupCombo(group);
    grupo->setDataSource(dtsProdutos.get());
    grupo->setDataField(QStringLiteral("ID_GRUPO"));
    // The lookup lists the grupos dataset, matches on ID_GRUPO and shows two fields joined by a
    // semicolon.
    grupo->setListDataset(grupos.get());
    grupo->setKeyFields(QStringLiteral("ID_GRUPO"));
    grupo->setDisplayFields(QStringLiteral("TX_DESCRICAO;TP_SITUACAO"));
    fields->addRow(QStringLiteral("Grupo"), grupo);
    auto* row = new QHBoxLayout;
    auto* custo = new DbNumberEdit(group);
    custo->setDataSource(dtsProdutos.get());
    custo->setDataField(QStringLiteral("VL_CUSTO"));
    auto* data = new DbDateEdit(group);
    data->setDataSource(dtsProdutos.get());
    data->setDataField(QStringLiteral("DT_CADASTRO"));
    row->addWidget(custo);
    row->addWidget(new QLabel(QStringLiteral("Cadastro"), group));
    row->addWidget(data);
    fields->addRow(QStringLiteral("Valor Custo"), row);
    auto* situacao = new DbComboBox(group);
    situacao->setDataSource(dtsProdutos.get());
    situacao->setDataField(QStringLiteral("TP_SITUACAO"));
    // Each pair maps the shown text to the code stored in TP_SITUACAO.
    situacao->setPairs({{"Ativo", "A"}, {"Inativo", "I"}, {"Cancelado", "X"}});
    fields->addRow(QStringLiteral("Situação"), situacao);
    auto* compras = new DbCheckBox(QStringLiteral("Produto de compra"), group);
    compras->setDataSource(dtsProdutos.get());
    compras->setDataField(QStringLiteral("TP_COMPRAS"));
    // An empty label puts the check box in the field column, with the box's own caption as its
    // text.
    fields->addRow(QString(), compras);
    auto* memo = new DbMemo(group);
    memo->setDataSource(dtsProdutos.get());
    memo->setDataField(QStringLiteral("TL_OBSERVACOES"));
    memo->setFixedHeight(60);
    fields->addRow(QStringLiteral("Observações"), memo);
    auto* picture = new DbImage(group);
    // The image is built here but only saved and loaded after the window is shown, within the
    // temporary folder's lifetime.
    QImage sample(120, 80, QImage::Format_RGB32);
    sample.fill(QColor(0x2f, 0x5d, 0x9a));
    picture->setFixedSize(110, 110);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(picture);
    auto* lista = new CheckListBox(group);
    lista->setFixedHeight(110);
    pictureRow->addWidget(lista);
    fields->addRow(QStringLiteral("Foto"), pictureRow);
    main->addWidget(group);

    auto* grid = new DbGrid(&window);
    grid->setObjectName(QStringLiteral("grdProdutos"));
    grid->setDataSource(dtsItens.get());
    // The third argument of each column is its width, from Item at 4 to Valor Unitário at 12.
    // Columns can be read-only, a lookup on grupos, formatted numbers or a check box.
    grid->setColumns({
        GridColumn::of("ID_ITEM", "Item", 4).setReadOnly(),
        GridColumn::of("ID_GRUPO", "Grupo", 14).setLookup(grupos.get(), "ID_GRUPO", "TX_DESCRICAO"),
        GridColumn::of("NR_QUANTIDADE", "Quant.", 8).setFormat("#,##0.000"),
        GridColumn::of("VL_UNITARIO", "Valor Unitário", 12).setFormat("#,##0.00"),
        GridColumn::of("TX_UNIDADE", "Unid.", 5),
        GridColumn::of("DT_ENTREGA", "Entrega", 10),
        GridColumn::of("TP_APROVADO", "Apr", 3).setCheck(),
    });
    grid->setMinimumHeight(110);
    main->addWidget(grid);
    auto* procurar = new IncrementalSearch(&window);
    procurar->setPlaceholderText(QStringLiteral("Procurar por descrição"));
    main->addWidget(procurar);
    // Five panel widths; only panels 0, 1 and 4 receive text below, so the two middle panels stay
    // empty.
    auto* status = new StatusBar({200, 200, 100, 100, 0}, &window);
    main->addWidget(status);

    // grupos must be open before fillFrom reads its rows into the check list.
    grupos->open();
    produtos->open();
    itens->open();
    lista->fillFrom(*grupos, QStringLiteral("TX_DESCRICAO"));
    lista->setChecked(1, true);
    status->setPanelText(0, QStringLiteral("Registros: 3"));
    status->setPanelText(1, QStringLiteral("ADMIN - 05/03/2024 10:20:00"));
    status->setPanelText(4, QStringLiteral("FORM-007"));
    window.resize(760, 640);
    window.show();
    // The temporary folder and foto.png are removed when the test ends; loadFile must succeed for
    // the picture to show.
    QTemporaryDir pictures;
    ASSERT_TRUE(sample.save(pictures.filePath(QStringLiteral("foto.png"))));
    EXPECT_TRUE(picture->loadFile(pictures.filePath(QStringLiteral("foto.png"))));
    // Lets layout and painting run so sizes are final before the grab and the width checks.
    QCoreApplication::processEvents();
    keep(&window, QStringLiteral("form-browse"));
    expectNothingCut(&window);
    // The first product's description in the fixture data is PARAFUSO.
    EXPECT_EQ(descricao->text(), QStringLiteral("PARAFUSO"));

    // Both datasets go into edit mode so the screenshots show editing state; the current cell is
    // row 0, column 3, Valor Unitário.
    produtos->edit();
    itens->edit();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QCoreApplication::processEvents();
    keep(&window, QStringLiteral("form-editing"));
    keep(grid, QStringLiteral("grid"));
    keep(nav, QStringLiteral("navigator"));
    // Row 1, column 1 is the Grupo lookup column; F2 opens its cell editor, which must exist
    // before text is typed into it.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->cellEditor());
    QTest::keyClicks(grid->cellEditor(), QStringLiteral("hid"));
    QCoreApplication::processEvents();
    keep(grid, QStringLiteral("grid-lookup-editor"));
    // Escape closes the lookup editor so the next F2 opens a new editor on column 5, Entrega.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Escape);
    grid->setCurrentIndex(grid->model()->index(1, 5));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->cellEditor());
    QCoreApplication::processEvents();
    keep(grid, QStringLiteral("grid-date-editor"));
    // With the products dataset in edit mode, the navigator's Post button must be enabled.
    EXPECT_TRUE(nav->button(NavButton::Post)->isEnabled());

    // The dialog has no parent; it is started before its maximum and progress are set, giving 4 of
    // 10 on the picture.
    ProgressDialog* gauge = new ProgressDialog;
    gauge->start();
    gauge->setMaximum(10);
    gauge->setProgress(4);
    keep(gauge, QStringLiteral("progress"));
    expectNothingCut(gauge);
    gauge->close();
}

} // namespace

namespace {

// A record browsing locks its fields with their panel: their data stays in the normal text colour,
// on the panel's colour, and a field the window coloured keeps its colours. They stay locked.
TEST_F(Look, LockedFieldsKeepTheirTextLegible) {
    QWidget window;
    auto* panel = new QGroupBox(QStringLiteral("Produto"), &window);
    auto* fields = new QFormLayout(panel);
    auto* descricao = new DbEdit(panel);
    descricao->setDataSource(dtsProdutos.get());
    descricao->setDataField(QStringLiteral("TX_DESCRICAO"));
    fields->addRow(QStringLiteral("Descrição"), descricao);
    auto* situacao = new DbComboBox(panel);
    situacao->setDataSource(dtsProdutos.get());
    situacao->setDataField(QStringLiteral("TP_SITUACAO"));
    situacao->setPairs({{"Ativo", "A"}, {"Inativo", "I"}});
    fields->addRow(QStringLiteral("Situação"), situacao);
    auto* grid = new DbGrid(panel);
    grid->setDataSource(dtsProdutos.get());
    fields->addRow(grid);
    auto* cancelado = new DbEdit(panel);
    // The red is set for all three colour groups so it still applies when the panel disables the
    // field.
    QPalette vermelha = cancelado->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        vermelha.setColor(group, QPalette::Base, QColor(220, 40, 40));
        vermelha.setColor(group, QPalette::Text, Qt::white);
    }
    cancelado->setPalette(vermelha);
    fields->addRow(QStringLiteral("Cancelado"), cancelado);
    produtos->open();
    window.show();
    // Disabling the panel disables every child; processEvents lets the resulting palette and paint
    // changes arrive.
    panel->setEnabled(false);
    QCoreApplication::processEvents();

    // The application palette is the reference the locked colours are compared against.
    const QPalette normal = QApplication::palette();
    for (QWidget* w : std::initializer_list<QWidget*>{descricao, situacao, grid}) {
        EXPECT_FALSE(w->isEnabled());
        // The locked look must not come from a palette set on the widget itself.
        EXPECT_FALSE(w->testAttribute(Qt::WA_SetPalette)) << "no palette of its own";
        const QPalette p = w->palette();
        // Locked text uses the normal active text colour, and the locked background is the window
        // colour instead of the field colour.
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text),
                  normal.color(QPalette::Active, QPalette::Text));
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText),
                  normal.color(QPalette::Active, QPalette::ButtonText));
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base),
                  normal.color(QPalette::Active, QPalette::Window));
    }
    // A field with its own palette keeps both its red background and its white text while
    // disabled.
    EXPECT_EQ(cancelado->palette().color(QPalette::Disabled, QPalette::Base), QColor(220, 40, 40));
    EXPECT_EQ(cancelado->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::white));
    // The window taking its colour away gives the field the locked look again.
    cancelado->setPalette(QPalette());
    EXPECT_EQ(cancelado->palette().color(QPalette::Disabled, QPalette::Text),
              normal.color(QPalette::Active, QPalette::Text));
    // Typing into the locked field changes nothing, so the text stays PARAFUSO.
    QTest::keyClicks(descricao, QStringLiteral("X"));
    EXPECT_EQ(descricao->text(), QStringLiteral("PARAFUSO"));
    keep(&window, QStringLiteral("locked-fields"));
}

} // namespace

namespace {

// A locked form: a field, a combo box and a grid bound to the products, and the red of a
// cancelled document, in a panel that is disabled.
struct FormTravado {
    // The window owns every control below through Qt parenting; the pointer members just refer to
    // them.
    QWidget janela;
    QGroupBox* painel;
    DbEdit* descricao;
    DbComboBox* situacao;
    DbGrid* grade;
    DbEdit* cancelado;

    // Builds, shows and locks the form, then processes events, so a new instance can be grabbed
    // right away.
    FormTravado(ds::DataSource* produtos, const QString& nome) {
        janela.setObjectName(nome);
        auto* layout = new QVBoxLayout(&janela);
        painel = new QGroupBox(QStringLiteral("Produto"), &janela);
        layout->addWidget(painel);
        auto* campos = new QFormLayout(painel);
        descricao = new DbEdit(painel);
        descricao->setObjectName(QStringLiteral("edtDescricao"));
        descricao->setDataSource(produtos);
        descricao->setDataField(QStringLiteral("TX_DESCRICAO"));
        campos->addRow(QStringLiteral("Descrição"), descricao);
        situacao = new DbComboBox(painel);
        situacao->setObjectName(QStringLiteral("cbxSituacao"));
        situacao->setDataSource(produtos);
        situacao->setDataField(QStringLiteral("TP_SITUACAO"));
        situacao->setPairs({{"Ativo", "A"}, {"Inativo", "I"}});
        campos->addRow(QStringLiteral("Situação"), situacao);
        cancelado = new DbEdit(painel);
        cancelado->setObjectName(QStringLiteral("edtCancelado"));
        // Not bound to data; fixed text gives the contrast check something to measure.
        cancelado->setText(QStringLiteral("CANCELADA"));
        QPalette vermelha = cancelado->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            vermelha.setColor(group, QPalette::Base, QColor(220, 40, 40));
            vermelha.setColor(group, QPalette::Text, Qt::white);
        }
        cancelado->setPalette(vermelha);
        campos->addRow(QStringLiteral("Cancelado"), cancelado);
        grade = new DbGrid(painel);
        grade->setObjectName(QStringLiteral("grdProdutos"));
        grade->setDataSource(produtos);
        grade->setColumns(
            {GridColumn::of("ID_PRODUTO", "Código", 6), GridColumn::of("TX_DESCRICAO", "Descrição", 20)});
        campos->addRow(grade);
        // A fixed size makes grabs of different windows comparable.
        janela.resize(480, 360);
        janela.show();
        painel->setEnabled(false);
        QCoreApplication::processEvents();
    }

    // The contrast of the text drawn inside `w`, away from its frame.
    testing_support::TextoNoFundo texto(QWidget* w) {
        // Grabs the whole window and maps the widget's rectangle into window coordinates. The area
        // is shrunk by 4 pixels on the top, left and bottom and by a third of the width on the
        // right: a 300 by 24 widget at 100,50 gives an area at 104,54 that is 196 by 16.
        const QImage imagem = janela.grab().toImage();
        const QRect area(w->mapTo(&janela, QPoint(0, 0)), w->size());
        return testing_support::textoNoFundo(imagem, area.adjusted(4, 4, -w->width() / 3, -4));
    }
};

// Each window's controls have palettes of their own keys; the style hands the base style one
// palette for each set of colours, so the second window draws under the names of the first.
TEST_F(Look, LockedControlsOfTwoWindowsReachTheStyleWithOnePalette) {
    // The spy is passed to lookStyle, and the style this returns becomes the application style for
    // the test.
    auto* spy = new PaletteSpy;
    QApplication::setStyle(lookStyle(spy));
    produtos->open();
    QSet<qint64> combos, grades;
    for (const QString& nome : {QStringLiteral("primeira"), QStringLiteral("segunda")}) {
        // Each pass builds a form and destroys it at the end of the iteration; grab forces a paint
        // so the spy records palettes.
        FormTravado form(dtsProdutos.get(), nome);
        form.janela.grab();
        EXPECT_FALSE(form.situacao->testAttribute(Qt::WA_SetPalette));
        EXPECT_FALSE(form.grade->testAttribute(Qt::WA_SetPalette));
        ASSERT_FALSE(spy->keys.value(QStringLiteral("cbxSituacao")).isEmpty()) << nome.toStdString();
        ASSERT_FALSE(spy->keys.value(QStringLiteral("grdProdutos")).isEmpty()) << nome.toStdString();
        // take removes the entries, so the next window's asserts prove that it drew under the same
        // names itself.
        combos += spy->keys.take(QStringLiteral("cbxSituacao"));
        grades += spy->keys.take(QStringLiteral("grdProdutos"));
    }
    // One key across both windows means the style gave the base style the same palette for the
    // locked controls of both.
    EXPECT_EQ(combos.size(), 1) << "one locked combo box palette for both windows";
    EXPECT_EQ(grades.size(), 1) << "one locked header palette for both windows";
    // applyLook is applied to the application again after the spy style replaced the style.
    applyLook(*qApp);
}

// On a dark desktop the program keeps its dark colours; locked data stays in the text colour, and
// the red of a cancelled document stays red with white text.
TEST_F(Look, ADarkDesktopIsFollowedAndLockedTextStaysLegible) {
    // The dark desktop palette stays in scope for the whole test, so the form is built under it.
    testing_support::PaletaDaAreaDeTrabalho escura(testing_support::paletaEscura());
    // QColor lightness runs from 0 to 255, so under 80 is a dark field colour.
    EXPECT_LT(QApplication::palette().color(QPalette::Base).lightness(), 80);
    EXPECT_LT(QApplication::palette().color(QPalette::AlternateBase).lightness(), 100)
        << "alternate rows tinted on the dark, not light stripes";
    produtos->open();
    FormTravado form(dtsProdutos.get(), QStringLiteral("escura"));
    keep(&form.janela, QStringLiteral("locked-fields-dark"));
    for (QWidget* w : std::initializer_list<QWidget*>{form.descricao, form.situacao, form.cancelado}) {
        const auto t = form.texto(w);
        // Each locked text, including the red field, must reach a contrast ratio of at least 4.5
        // against its background; the message names both colours.
        EXPECT_GE(t.razao, 4.5) << w->objectName().toStdString() << " text " << t.texto.name().toStdString()
                                << " on " << t.fundo.name().toStdString();
    }
    EXPECT_LT(form.texto(form.descricao).fundo.lightness(), 80) << "a dark field on a dark desktop";
    // The sampled background of the red field must be exactly the red set in FormTravado.
    EXPECT_EQ(form.texto(form.cancelado).fundo, QColor(220, 40, 40));
    // The dark desktop's disabled text colour must be exactly this value.
    EXPECT_EQ(form.descricao->palette().color(QPalette::Disabled, QPalette::Text), QColor(0xee, 0xee, 0xee));
}

// On the usual light palette the same holds.
TEST_F(Look, OnALightDesktopLockedTextIsLegible) {
    produtos->open();
    FormTravado form(dtsProdutos.get(), QStringLiteral("clara"));
    // The same contrast threshold is checked under the default application palette, without a
    // desktop palette set.
    for (QWidget* w : std::initializer_list<QWidget*>{form.descricao, form.situacao, form.cancelado}) {
        const auto t = form.texto(w);
        EXPECT_GE(t.razao, 4.5) << w->objectName().toStdString() << " text " << t.texto.name().toStdString()
                                << " on " << t.fundo.name().toStdString();
    }
}

} // namespace
