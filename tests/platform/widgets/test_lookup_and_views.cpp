#include "WidgetTest.h"

#include "platform/firebird/TempoBanco.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbText.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

class Lookups : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        grupo = new DbLookupCombo(form.get());
        grupo->setObjectName(QStringLiteral("edtGrupo"));
        grupo->setDataSource(dtsProdutos.get());
        grupo->setDataField(QStringLiteral("ID_GRUPO"));
        grupo->setListDataset(grupos.get());
        grupo->setKeyFields(QStringLiteral("ID_GRUPO"));
        grupo->setDisplayFields(QStringLiteral("TX_DESCRICAO;TP_SITUACAO"));
        layout->addWidget(grupo);
        grupos->open();
        produtos->open();
        showForm();
    }
    void typeInto(QWidget* w, const QString& text) {
        w->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    QVariant idGrupo() { return produtos->fieldByName("ID_GRUPO").value(); }
    DbLookupCombo* grupo = nullptr;
};

TEST_F(Lookups, ShowsTheListTextOfTheKeyAndFollowsTheRow) {
    EXPECT_EQ(grupo->currentText(), QStringLiteral("FERRAGENS"));
    produtos->last();
    EXPECT_EQ(grupo->currentText(), QStringLiteral("ELETRICOS"));
    // A filtered list (only active groups) redraws and still shows the row's group.
    grupos->setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    grupos->setFiltered(true);
    EXPECT_EQ(grupo->count(), 2);
    EXPECT_EQ(grupo->currentText(), QStringLiteral("ELETRICOS"));
    EXPECT_EQ(grupo->model()->columnCount(), 2);
}

TEST_F(Lookups, TypingFindsTheFirstMatchAndLeavingWritesItsKey) {
    typeInto(grupo, QStringLiteral("el"));
    // The found text, its unmatched rest selected; the list has moved to the row.
    EXPECT_EQ(grupo->currentText(), QStringLiteral("elETRICOS"));
    EXPECT_EQ(grupo->lineEdit()->selectedText(), QStringLiteral("ETRICOS"));
    EXPECT_EQ(grupos->fieldByName("ID_GRUPO").asInteger(), 2);
    EXPECT_EQ(produtos->state(), ds::DataSetState::Edit);
    EXPECT_EQ(idGrupo().toInt(), 1); // nothing chosen yet
    leave();
    EXPECT_EQ(idGrupo().toInt(), 2);
    EXPECT_EQ(grupo->currentText(), QStringLiteral("ELETRICOS"));

    // Backspace takes the suggestion and a typed letter away, so typing can be corrected.
    typeInto(grupo, QStringLiteral("hx"));
    EXPECT_EQ(grupo->currentText(), QStringLiteral("hx"));
    QTest::keyClick(grupo, Qt::Key_Backspace);
    EXPECT_EQ(grupo->currentText(), QStringLiteral("hIDRAULICOS"));
    QTest::keyClick(grupo, Qt::Key_Backspace);
    EXPECT_EQ(grupo->currentText(), QStringLiteral(""));
    QTest::keyClicks(grupo, QStringLiteral("f"));
    QTest::keyClick(grupo, Qt::Key_Return);
    EXPECT_EQ(idGrupo().toInt(), 1);

    // An emptied text clears the key.
    typeInto(grupo, QString());
    QTest::keyClick(grupo, Qt::Key_Backspace);
    leave();
    EXPECT_TRUE(idGrupo().isNull());
    produtos->post();
    EXPECT_TRUE(stored("SELECT ID_GRUPO FROM T_PRODUTOS WHERE ID_PRODUTO = 1").isNull());
    EXPECT_TRUE(answers.empty());
}

// A list longer than what was read, and the same narrowed to the rows far down its order: the row
// typed is the row chosen, without reading the list around it.
TEST_F(Lookups, InALongListTheRowTypedIsTheRowChosen) {
    fb::Transaction tr(conn());
    conn().executeImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                            "INSERT INTO T_GRUPOS VALUES (100 + :I, 'GRUPO ' || LPAD(:I, 4, '0'), "
                            "IIF(:I > 990, 'A', 'I')); I = I + 1; END END",
                            &tr);
    tr.commit();
    for (const bool filtrada : {false, true}) {
        SCOPED_TRACE(filtrada ? "filtered" : "whole");
        grupos->close();
        grupos->setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
        grupos->setFiltered(filtrada);
        grupos->open();
        const qint64 antes = fb::buscasNoBanco();
        typeInto(grupo, QStringLiteral("grupo 0995"));
        leave();
        EXPECT_EQ(idGrupo().toInt(), 1095);
        EXPECT_EQ(grupo->currentText(), QStringLiteral("GRUPO 0995"));
        EXPECT_LT(fb::buscasNoBanco() - antes, 500) << "not the rows before it";
    }
    EXPECT_TRUE(answers.empty());
}

// Not focused, the box shows the beginning of its text (a long name is cut at its end, never at
// its start): shown for another row, chosen by typing, or stepped to, and left.
TEST_F(Lookups, LeftItShowsTheBeginningOfItsText) {
    grupo->setFixedWidth(60);
    produtos->last();
    EXPECT_EQ(grupo->lineEdit()->cursorPosition(), 0) << "shown for a row";
    typeInto(grupo, QStringLiteral("fer"));
    QTest::keyClick(grupo, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), grupo);
    EXPECT_EQ(grupo->currentText(), QStringLiteral("FERRAGENS"));
    EXPECT_EQ(grupo->lineEdit()->cursorPosition(), 0) << "typed and left";
    grupo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grupo, Qt::Key_Down);
    leave();
    EXPECT_EQ(grupo->lineEdit()->cursorPosition(), 0) << "stepped to and left";
    EXPECT_TRUE(answers.empty());
}

TEST_F(Lookups, TextInNoRowIsRefusedAndKept) {
    typeInto(grupo, QStringLiteral("MADEIRA"));
    leave();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.last().box.text, QStringLiteral("'MADEIRA' não foi encontrado na lista."));
    EXPECT_EQ(grupo->currentText(), QStringLiteral("MADEIRA"));
    EXPECT_TRUE(grupo->hasFocus());
    EXPECT_EQ(idGrupo().toInt(), 1);
    // Confirming meanwhile stops with the same message.
    answers.clear();
    EXPECT_THROW(produtos->post(), ds::DatasetError);
    EXPECT_TRUE(produtos->isEditing());

    // A window may add the missing text to the list (the classes of the product window do).
    grupo->onNotInList = [this](const QString& text) {
        grupos->append();
        grupos->fieldByName("ID_GRUPO").setValue(9);
        grupos->fieldByName("TX_DESCRICAO").setValue(text);
        grupos->post();
        return true;
    };
    answers.clear();
    leave();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(idGrupo().toInt(), 9);
}

TEST_F(Lookups, AChoiceFromTheListWritesTheKeyAndMovesTheList) {
    const int row = 2; // ordered by description: ELETRICOS, FERRAGENS, HIDRAULICOS
    grupo->setFocus();
    grupo->activated(row);
    EXPECT_EQ(idGrupo().toInt(), 3);
    EXPECT_EQ(grupos->recNo(), row + 1);
    EXPECT_EQ(grupo->currentText(), QStringLiteral("HIDRAULICOS"));
    // Arrow keys step through the list.
    QTest::keyClick(grupo, Qt::Key_Up);
    EXPECT_EQ(idGrupo().toInt(), 1);
}

TEST_F(Lookups, BoundToALookupFieldItWritesTheKeyBehindIt) {
    produtos->close();
    produtos->addLookupField(QStringLiteral("TX_GRUPO"), ds::FieldType::String, 40,
                             QStringLiteral("ID_GRUPO"), *grupos, QStringLiteral("ID_GRUPO"),
                             QStringLiteral("TX_DESCRICAO"));
    auto* porNome = new DbLookupCombo(form.get());
    porNome->setDataSource(dtsProdutos.get());
    porNome->setDataField(QStringLiteral("TX_GRUPO"));
    layout->addWidget(porNome);
    auto* texto = new DbText(form.get());
    texto->setDataSource(dtsProdutos.get());
    texto->setDataField(QStringLiteral("TX_GRUPO"));
    layout->addWidget(texto);
    porNome->show();
    texto->show();
    produtos->open();
    EXPECT_EQ(porNome->currentText(), QStringLiteral("FERRAGENS"));
    EXPECT_EQ(texto->text(), QStringLiteral("FERRAGENS"));
    typeInto(porNome, QStringLiteral("hid"));
    leave();
    EXPECT_EQ(idGrupo().toInt(), 3);
    // The label follows the key that changed under it.
    EXPECT_EQ(texto->text(), QStringLiteral("HIDRAULICOS"));
    EXPECT_EQ(grupo->currentText(), QStringLiteral("HIDRAULICOS"));
}

TEST_F(Lookups, AnUnboundLookupLeavesItsChoiceOnTheListsCurrentRow) {
    LookupBox busca(form.get());
    busca.setListDataset(grupos.get());
    busca.setKeyFields(QStringLiteral("ID_GRUPO"));
    busca.setDisplayFields(QStringLiteral("TX_DESCRICAO"));
    layout->addWidget(&busca);
    busca.show();
    QVariantList chosen;
    QObject::connect(&busca, &LookupBox::keyChosen, [&](const QVariantList& k) { chosen = k; });
    typeInto(&busca, QStringLiteral("FER"));
    QTest::keyClick(&busca, Qt::Key_Return);
    EXPECT_EQ(chosen, QVariantList{1});
    EXPECT_EQ(busca.key().toInt(), 1);
    EXPECT_EQ(grupos->fieldByName("TX_DESCRICAO").asString(), QStringLiteral("FERRAGENS"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
}

class Views : public WidgetTest {};

TEST_F(Views, TextFollowsTheRowWithItsFormat) {
    auto* custo = new DbText(form.get());
    custo->setDataSource(dtsProdutos.get());
    custo->setDataField(QStringLiteral("VL_CUSTO"));
    custo->setDisplayFormat(QStringLiteral("#,##0.00"));
    produtos->open();
    EXPECT_EQ(custo->text(), QStringLiteral("1.234,50"));
    produtos->next();
    EXPECT_EQ(custo->text(), QStringLiteral("0,35"));
    produtos->edit();
    produtos->fieldByName("VL_CUSTO").setValue(2.5);
    EXPECT_EQ(custo->text(), QStringLiteral("2,50"));
    produtos->close();
    EXPECT_EQ(custo->text(), QString());
}

TEST_F(Views, PictureComesFromAFileInTheFolderOrFromABlob) {
    QTemporaryDir folder;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath(QStringLiteral("parafuso.png"))));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(&buffer, "PNG");
    ds::executeSql(database,
                   QStringLiteral("UPDATE T_PRODUTOS SET TX_IMAGEM = 'C:\\fotos\\parafuso.png', BL_FOTO = :F "
                                  "WHERE ID_PRODUTO = 1"),
                   {{QStringLiteral("F"), png}});
    ds::executeSql(database,
                   QStringLiteral("UPDATE T_PRODUTOS SET TX_IMAGEM = 'nao-existe.png' WHERE ID_PRODUTO = 2"));

    DbImage porArquivo(form.get()), porBlob(form.get());
    porArquivo.setDataSource(dtsProdutos.get());
    porArquivo.setDataField(QStringLiteral("TX_IMAGEM"));
    porArquivo.setFolder(folder.path());
    porBlob.setDataSource(dtsProdutos.get());
    porBlob.setDataField(QStringLiteral("BL_FOTO"));
    produtos->open();
    // Only the file's name counts; it is read from the folder.
    ASSERT_TRUE(porArquivo.hasImage());
    EXPECT_EQ(porArquivo.image().size(), QSize(40, 20));
    EXPECT_EQ(porArquivo.image().pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(porBlob.hasImage());
    EXPECT_EQ(porBlob.image().pixelColor(0, 0), QColor(Qt::blue));
    produtos->next(); // a file that is not there shows nothing, and nothing fails
    EXPECT_FALSE(porArquivo.hasImage());
    EXPECT_FALSE(porBlob.hasImage());
    EXPECT_TRUE(answers.empty());
    // A picture just chosen shows before any field holds it.
    EXPECT_TRUE(porArquivo.loadFile(folder.filePath(QStringLiteral("parafuso.png"))));
    EXPECT_TRUE(porArquivo.hasImage());
}

} // namespace
