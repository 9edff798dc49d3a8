/*
 * Tests that product pictures are stored by bare file name and shown only from the products
 * folder. A free test checks the name rules: a valid name is a plain file name, ArquivoFoto joins
 * it to the folder or returns empty, and a chosen path is reduced to its last part. The fixture
 * adds product 1, writes photo rows with SQL and makes small solid-colour images. The window tests
 * press the insert, clear and gallery buttons and check the stored name, the messages, the row
 * count and whether the image widget shows a picture.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ucadProdutosGaleria.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/widgets/DbImage.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

TEST(ProdutosNomesFotos, OnlyBareFileNamesAreOpened) {
    const struct {
        const char* nome;
        bool valido;
    } casos[] = {{"foto.jpg", true},      {"FOTO 01.PNG", true},      {"", false},
                 {"..", false},           {"../foto.jpg", false},     {"sub/foto.jpg", false},
                 {"..\\foto.jpg", false}, {"C:\\x\\foto.jpg", false}, {"/etc/passwd", false},
                 {"foto..jpg", false}};
    // Each case is checked both ways: a name NomeFotoValido refuses must also give an empty path,
    // including "foto..jpg", which has no separator at all.
    for (const auto& c : casos) {
        EXPECT_EQ(produtos::NomeFotoValido(QLatin1String(c.nome)), c.valido) << c.nome;
        EXPECT_EQ(produtos::ArquivoFoto(QStringLiteral("/p/produtos/"), QLatin1String(c.nome)).isEmpty(),
                  !c.valido)
            << c.nome;
    }
    // A folder given without a trailing slash still gets exactly one separator.
    EXPECT_EQ(produtos::ArquivoFoto(QStringLiteral("/p/produtos"), QStringLiteral("a.png")),
              "/p/produtos/a.png");
    // Both backslash and slash separators are stripped, so Windows and POSIX paths give the same
    // bare name.
    EXPECT_EQ(produtos::NomeFotoEscolhida(QStringLiteral("C:\\Fotos\\mesa.jpg")), "mesa.jpg");
    EXPECT_EQ(produtos::NomeFotoEscolhida(QStringLiteral("/home/u/mesa.jpg")), "mesa.jpg");
}

class ProdutosFotosTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        ASSERT_TRUE(fora.isValid());
        // Photo ids the window assigns start past 1000 and never collide with the ids 1 to 3
        // written by the tests.
        contador(QStringLiteral("DVO_PRODUTOS_FOTOS"), 1000);
        produto(1, QStringLiteral("001"), QStringLiteral("MESA"));
    }
    // A small picture file.
    QString desenho(const QString& pasta, const QString& nome, QColor cor = Qt::red) {
        // An 8x8 single-colour image, so a test can check one pixel to tell which file is shown; a
        // failed save is reported, but the path is still returned.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(cor);
        const QString caminho = QDir(pasta).filePath(nome);
        EXPECT_TRUE(img.save(caminho));
        return caminho;
    }
    void foto(int id, const QString& nome, const QString& descricao = {}) {
        executar(QStringLiteral(
                     "INSERT INTO DVO_PRODUTOS_FOTOS (ID_FOTO, ID_PRODUTO, TX_IMAGEM, TX_DESCRICAO) VALUES "
                     "(:I, 1, :N, :D)"),
                 {{"I", id}, {"N", nome}, {"D", descricao}});
    }
    // Tests that call this keep at most one photo row for product 1.
    QString imagemSalva() {
        return valor(QStringLiteral("SELECT TX_IMAGEM FROM DVO_PRODUTOS_FOTOS WHERE ID_PRODUTO = 1"))
            .toString();
    }
    // A folder outside the products folder, used to choose pictures that are not there.
    QTemporaryDir fora;
};

// Only the name is kept; the picture shows when a file of that name is in the products folder.
TEST_F(ProdutosFotosTest, AChosenPictureKeepsItsNameOnly) {
    abrir();
    clicar(NavButton::Edit);
    // The first choice lives outside the products folder, so only its name is stored, nothing is
    // shown and one message names the file.
    fotoEscolhida = desenho(fora.path(), QStringLiteral("mesa.png"));
    janela->btnInserirImagem->click();
    EXPECT_EQ(pastasDaFoto, QStringList{sistema->DiretorioProdutos})
        << "the dialog starts in the products folder";
    EXPECT_EQ(imagemSalva(), "mesa.png");
    EXPECT_FALSE(QFileInfo::exists(sistema->DiretorioProdutos + QStringLiteral("mesa.png"))) << "not copied";
    EXPECT_FALSE(janela->imgProduto->hasImage());
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.texts().front().contains(QStringLiteral("mesa.png")));

    mensagens.clear();
    // Blue this time, so the pixel check below proves the new file is shown.
    fotoEscolhida = desenho(sistema->DiretorioProdutos, QStringLiteral("tampo.png"), Qt::blue);
    janela->btnInserirImagem->click();
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FOTOS")), 1)
        << "the current picture row takes the new name";
    EXPECT_EQ(imagemSalva(), "tampo.png");
    EXPECT_TRUE(janela->imgProduto->hasImage());
    EXPECT_EQ(janela->imgProduto->image().pixelColor(0, 0), QColor(Qt::blue));

    // Cancel in the dialog changes nothing.
    fotoEscolhida.clear();
    janela->btnInserirImagem->click();
    EXPECT_EQ(imagemSalva(), "tampo.png");
    produtos().cancel();
}

TEST_F(ProdutosFotosTest, NamesThatLeaveTheFolderShowNothing) {
    // Files are placed in the products folder, in a sub folder of it and in the program folder, so
    // names that carry path parts have a file to find.
    desenho(sistema->DiretorioProdutos, QStringLiteral("mesa.png"));
    QDir(sistema->DiretorioProdutos).mkdir(QStringLiteral("sub"));
    desenho(sistema->DiretorioProdutos + QStringLiteral("sub"), QStringLiteral("mesa.png"));
    desenho(programDir.path(), QStringLiteral("fora.png"));
    for (const QString& nome : {QStringLiteral("../fora.png"), QStringLiteral("sub/mesa.png"),
                                QStringLiteral("..\\fora.png"), QStringLiteral("mesa.png")}) {
        // Emptying the table first keeps exactly one row per pass; the window is reopened each
        // time and closed and deleted at the end of the pass.
        executar(QStringLiteral("DELETE FROM DVO_PRODUTOS_FOTOS"));
        foto(1, nome);
        abrir();
        EXPECT_EQ(janela->imgProduto->hasImage(), nome == QLatin1String("mesa.png")) << nome.toStdString();
        janela->close();
        liberarPendentes();
    }
}

TEST_F(ProdutosFotosTest, AChosenNameTheRowCannotHoldIsRefused) {
    abrir();
    clicar(NavButton::Edit);
    // 61 letters plus ".png" make 65 characters, over the 60 the message reports, so no row is
    // written.
    fotoEscolhida = desenho(fora.path(), QString(61, u'a') + QStringLiteral(".png"));
    janela->btnInserirImagem->click();
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.texts().front().contains(QStringLiteral("60 caracteres")));
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FOTOS")), 0);
    produtos().cancel();
}

TEST_F(ProdutosFotosTest, LimparTakesTheRowAndLeavesTheFile) {
    const QString arquivo = desenho(sistema->DiretorioProdutos, QStringLiteral("mesa.png"));
    foto(1, QStringLiteral("mesa.png"));
    abrir();
    clicar(NavButton::Edit);
    EXPECT_TRUE(janela->imgProduto->hasImage());
    // The scripted reply "No" keeps the row; the later "Yes" deletes it but leaves the file on
    // disk.
    mensagens.answer(os::MessageButton::No);
    janela->btnLimpar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja retirar essa foto da galeria?"});
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FOTOS")), 1);
    mensagens.answer(os::MessageButton::Yes);
    janela->btnLimpar->click();
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FOTOS")), 0);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_FALSE(janela->imgProduto->hasImage());
    produtos().cancel();
}

TEST_F(ProdutosFotosTest, TheGalleryShowsEveryPictureOfTheProduct) {
    desenho(sistema->DiretorioProdutos, QStringLiteral("frente.png"));
    foto(1, QStringLiteral("frente.png"), QStringLiteral("Frente"));
    foto(2, QStringLiteral("lado.png"), QStringLiteral("Lado"));
    // Only frente.png exists, lado.png is missing and "sub/frente.png" is not a bare name, so the
    // panels are expected to show {true, false, false}.
    foto(3, QStringLiteral("sub/frente.png"));
    abrir();
    clicar(NavButton::Edit);
    QStringList descricoes;
    QList<bool> imagens;
    // Runs while the gallery is modal; an ASSERT failure returns only from this callback, and
    // d->close() ends the dialog.
    AoAbrirModal acao([&](QDialog* d) {
        auto* g = qobject_cast<TcadProdutosGaleria*>(d);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->windowTitle(), "Galeria de Produtos");
        EXPECT_EQ(g->Pasta(), sistema->DiretorioProdutos);
        for (const auto& p : g->Paineis) {
            descricoes << p.descricao->text();
            imagens << p.imagem->hasImage();
        }
        // A description typed and a picture chosen for the second panel.
        QTest::keyClicks(g->Paineis[1].descricao, QStringLiteral(" esquerdo"));
        desenho(sistema->DiretorioProdutos, QStringLiteral("lado2.png"));
        // The chosen path points into `fora`, where no lado2.png exists; the panel still shows a
        // picture because only the name is kept and the file is found in the products folder.
        fotoEscolhida = QDir(fora.path()).filePath(QStringLiteral("lado2.png"));
        g->Paineis[1].inserir->click();
        EXPECT_TRUE(g->Paineis[1].imagem->hasImage());
        fotografar(g, QStringLiteral("produtos_galeria"));
        d->close();
    });
    janela->btnGaleria->click();
    EXPECT_EQ(acao.vistas, QStringList{"cadProdutosGaleria"});
    EXPECT_EQ(descricoes, (QStringList{"Frente", "Lado", ""}));
    EXPECT_EQ(imagens, (QList<bool>{true, false, false}));
    // The appended description and the new name are already in the database once the dialog has
    // closed.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT TX_DESCRICAO || '|' || TX_IMAGEM FROM DVO_PRODUTOS_FOTOS WHERE ID_FOTO = 2"))
                  .toString(),
              "Lado esquerdo|lado2.png");
    produtos().cancel();
}

} // namespace
