// "Enviar Relatório por E-Mail" and "Enviar": the PDF goes to a private temporary folder and is
// handed to the configured mail command, here a script that records its arguments; a wait for it
// cancelled hands nothing over and leaves nothing behind.

#include "test_visualizar_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace visualizar_tests;

namespace {

// Each test starts with the recording client exiting 0 and a viewer of "Formulário de Ordem de
// Compra". The folders of the PDFs it sends are removed in TearDown.
class EmailTest : public VisualizarTest {
protected:
    void SetUp() override {
        VisualizarTest::SetUp();
        // The script and its argument file live in this directory, so without it no send can be
        // checked.
        ASSERT_TRUE(scripts.isValid());
        usarCliente(0);
        janela = abrir(relatorio("Formulário de Ordem de Compra"));
    }
    void TearDown() override {
        // Sent PDFs stay in place during the test so a second send can check that the first still
        // exists. Only here are their folders removed.
        for (const QString& pasta : pastasCriadas)
            QDir(pasta).removeRecursively();
        VisualizarTest::TearDown();
    }

    // The mail client: writes each argument it gets, NUL-terminated, and ends with `saida`.
    void usarCliente(int saida) {
        const QString script = scripts.filePath("cliente-email");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script first empties the argument file with ": >", so the file holds only the last
        // call. printf with a NUL after each argument keeps arguments that contain newlines, such
        // as the body, whole.
        f.write(QStringLiteral("#!/bin/sh\n"
                               ": > '%1'\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '%1'; done\n"
                               "exit %2\n")
                    .arg(scripts.filePath("argumentos"), QString::number(saida))
                    .toUtf8());
        f.close();
        // The script needs the owner's execute bit to start as a command.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // From here the viewer runs this script as its mail command. The base fixture's TearDown
        // clears it.
        os::setMailCommand(script);
    }

    QStringList recebidos() const {
        QFile f(scripts.filePath("argumentos"));
        // A missing file means the script never ran.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList args;
        for (const QByteArray& a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        // Each argument ends with a NUL, so splitting leaves one empty piece after the last. For
        // example, "a\0b\0" splits into "a", "b" and "", and the last is dropped.
        args.removeLast();
        return args;
    }

    template <class T> T* c(const char* nome) { return componente<T>(*janela, nome); }

    void enviar() {
        QTest::mouseClick(c<QPushButton>("btnEnviar"), Qt::LeftButton);
        // The folder of each written PDF is noted for TearDown. An empty name means no file was
        // made.
        if (!janela->arquivoEmail().isEmpty()) pastasCriadas << QFileInfo(janela->arquivoEmail()).path();
    }

    QTemporaryDir scripts;
    QStringList pastasCriadas;
    // Held in a unique_ptr so a test can close one viewer before opening another.
    std::unique_ptr<TfrmVisualizarRelatorio> janela;
};

TEST_F(EmailTest, TheMailButtonTogglesThePanelWithFreshFields) {
    QWidget* painel = c<QWidget>("pnlEmail");
    // The panel is opened, closed and opened again. Each click, whichever way it turns the panel,
    // clears name and address and sets the subject back to the report's name.
    for (const bool visivel : {true, false, true}) {
        c<QLineEdit>("edtNome")->setText("ANTIGO");
        c<QLineEdit>("edtEndereco")->setText("antigo@exemplo.com.br");
        c<QLineEdit>("edtAssunto")->setText("antigo");
        QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
        EXPECT_EQ(!painel->isHidden(), visivel);
        EXPECT_TRUE(c<QLineEdit>("edtNome")->text().isEmpty());
        EXPECT_TRUE(c<QLineEdit>("edtEndereco")->text().isEmpty());
        EXPECT_EQ(c<QLineEdit>("edtAssunto")->text(), "Formulário de Ordem de Compra");
    }
}

TEST_F(EmailTest, AnEmptyAddressIsRefusedBeforeAnyFileIsWritten) {
    QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
    // A null text and one made of blanks are both refused, so the address is trimmed before the
    // check.
    for (const QString& endereco : {QString(), QString("   ")}) {
        mensagens.clear();
        c<QLineEdit>("edtEndereco")->setText(endereco);
        enviar();
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
        EXPECT_EQ(mensagens.boxes[0].text, "Informe o e-mail do destinatário.");
        // Focus goes back to the address field.
        EXPECT_EQ(janela->focusWidget(), c<QLineEdit>("edtEndereco"));
        EXPECT_TRUE(janela->arquivoEmail().isEmpty());
        EXPECT_TRUE(recebidos().isEmpty()) << "the mail client was not called";
        // The cursor is restored on the refusal path too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(EmailTest, ThePdfGoesFromAPrivateTemporaryFolderToTheMailClient) {
    QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
    c<QLineEdit>("edtNome")->setText("João Fornecedor");
    // The spaces around the address are trimmed before it is handed to the client.
    c<QLineEdit>("edtEndereco")->setText(" vendas@fornecedor.com.br ");
    c<QPlainTextEdit>("edtCorpo")->setPlainText("Segue a ordem de compra.\nAtenciosamente,\nCompras");
    enviar();

    const QString pdf = janela->arquivoEmail();
    // The arguments come in a fixed order, with the subject taken from the report's name and the
    // address last. The name typed in edtNome is not among them.
    EXPECT_EQ(recebidos(), (QStringList{"--utf8", "--subject", "Formulário de Ordem de Compra", "--body",
                                        "Segue a ordem de compra.\nAtenciosamente,\nCompras", "--attach", pdf,
                                        "vendas@fornecedor.com.br"}));
    const QFileInfo info(pdf);
    EXPECT_EQ(info.fileName(), "relatorio.pdf");
    EXPECT_TRUE(info.absolutePath().startsWith(QDir::tempPath() + "/"));
    EXPECT_FALSE(QFile::exists(pastaPrograma() + "relatorio.pdf")) << "nothing goes to the program's folder";
    // Group read and others' read and write bits must be off on the folder.
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << "only the user reads it";
    // 130 rows fill three pages, and the page header reads the company name.
    EXPECT_EQ(pdfPaginas(pdf), 3);
    const QString texto = pdfTexto(pdf);
    EXPECT_TRUE(texto.contains("COMERCIAL BOA VISTA LTDA"));
    EXPECT_TRUE(texto.contains("Página 3 de 3"));
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Information);
    EXPECT_EQ(mensagens.boxes[0].text, "Email entregue ao programa de e-mail.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second message gets a file of its own: the client may still be reading the first.
    enviar();
    EXPECT_NE(janela->arquivoEmail(), pdf);
    // The first file is left in place for a client that may still be reading it.
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(janela->arquivoEmail()));
}

TEST_F(EmailTest, AMailClientThatFailsIsReported) {
    QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
    c<QLineEdit>("edtEndereco")->setText("vendas@fornecedor.com.br");
    struct Caso {
        QString comando; // empty: the recording script ending with 3
        QString erro;
    };
    // Both a client that exits 3 and a command that cannot be found are reported, with the exit
    // code after a carriage return.
    for (const Caso& caso : {Caso{{}, "Ocorreu um erro inesperado!\rCódigo: 3"},
                             Caso{"/nao/existe/cliente-email", "Ocorreu um erro inesperado!\rCódigo: 127"}}) {
        SCOPED_TRACE(caso.erro.toStdString());
        mensagens.clear();
        // The script is reinstalled on each pass, so the second case's command does not carry
        // over.
        usarCliente(3);
        if (!caso.comando.isEmpty()) os::setMailCommand(caso.comando);
        enviar();
        // The user sees an error box with the code, then a warning that the send failed.
        ASSERT_EQ(mensagens.boxes.size(), 2u);
        EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
        EXPECT_EQ(mensagens.boxes[0].text, caso.erro);
        EXPECT_EQ(mensagens.boxes[1].kind, os::MessageKind::Warning);
        EXPECT_EQ(mensagens.boxes[1].text, "Problema no envio do Email");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(EmailTest, CancellingTheWaitSendsNothingAndLeavesNoFile) {
    // A long list, so that its pages are still being laid out when "Enviar" is clicked.
    for (int i = produtos.rowCount() + 1; i <= 2500; ++i)
        produtos.appendRow(
            QVariantList{QString("%1").arg(i, 5, 10, QChar('0')), QString("PRODUTO %1").arg(i), i});
    // TMPDIR points at a folder owned by this test, so anything the send leaves in the temporary
    // folder shows up there. The guard puts the old value back.
    QTemporaryDir temporaria;
    ASSERT_TRUE(temporaria.isValid());
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaria.path().toUtf8());
    const auto restaurar = qScopeGuard([&] { qputenv("TMPDIR", antes); });
    struct Caso {
        const char* quando;
        bool paginasProntas;
    };
    // The wait is cancelled once while pages are still being laid out, and once after they are all
    // done, when only the PDF is being written.
    for (const Caso caso :
         {Caso{"while the pages are laid out", false}, Caso{"while the PDF is written", true}}) {
        SCOPED_TRACE(caso.quando);
        mensagens.clear();
        // One walk of the rows at a time.
        janela.reset();
        janela = abrir(relatorio("Relação de Produtos"), caso.paginasProntas);
        janela->setAtrasoProgresso(0);
        QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
        c<QLineEdit>("edtEndereco")->setText("vendas@fornecedor.com.br");
        bool esperou = false;
        // The timer fires from the event loop the viewer runs while it waits inside enviar, so it
        // sees the wait and clicks cancel during it.
        QTimer::singleShot(0, janela.get(), [&] {
            esperou = janela->esperando();
            QTest::mouseClick(c<QToolButton>("spbPreviewCancel"), Qt::LeftButton);
        });
        enviar();
        // This proves the cancel came during the wait, not after it.
        EXPECT_TRUE(esperou);
        EXPECT_FALSE(janela->esperando());
        // Cancelled during layout, the document stays incomplete; in the other case, its pages
        // were already complete.
        EXPECT_EQ(janela->documento()->complete, caso.paginasProntas);
        EXPECT_TRUE(recebidos().isEmpty()) << "the mail client was not called";
        EXPECT_TRUE(janela->arquivoEmail().isEmpty());
        // Neither a partial PDF nor its folder is left behind.
        EXPECT_TRUE(QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << "no PDF, whole or in part, and no folder for it";
        EXPECT_EQ(c<QLabel>("pnlStatusBar")->text(), "Envio cancelado.");
        EXPECT_TRUE(mensagens.boxes.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Not cancelled, the same list goes whole.
    janela.reset();
    // The pages are not laid out yet, so the send has to wait for all of them.
    janela = abrir(relatorio("Relação de Produtos"), false);
    QTest::mouseClick(c<QToolButton>("btnEmail"), Qt::LeftButton);
    c<QLineEdit>("edtEndereco")->setText("vendas@fornecedor.com.br");
    enviar();
    const QString pdf = janela->arquivoEmail();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(recebidos().contains(pdf));
    const int paginas = janela->documento()->pageCount();
    // The PDF holds every page of the document, and its last footer counts them all.
    EXPECT_EQ(pdfPaginas(pdf), paginas);
    EXPECT_TRUE(pdfTexto(pdf).contains(QString("Página %1 de %1").arg(paginas)));
}

} // namespace
