/*
 * Tests of the product window run on a fresh database. SetUp points user settings at a temporary
 * folder before the base class starts, creates four data modules and the products folder, then
 * swaps TcadProdutos' static window hooks and picture chooser for lambdas that record into
 * `abertas` and `pastasDaFoto`. TearDown undoes all of this: it cancels any pending edit, closes
 * and deletes the window, restores the saved hooks, destroys the modules in reverse order and
 * clears the settings root. Helpers insert rows with plain SQL and drive the window through its
 * navigator, focus changes and keystrokes.
 */
#pragma once

// The product window on a fresh database: the relationship, finance, purchasing and manufacturing
// modules made in start-up order, products written as another workstation would, the windows it
// opens replaced by recorders and pictures chosen without a dialog.

#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"
#include "platform/widgets/Navigator.h"
#include "support/AoAbrirModal.h"
#include "support/SistemaTest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Placed in Qt's namespace (global unless Qt is built with one) so googletest's argument-dependent
// lookup finds these PrintTo overloads, and failure messages show the text in quotes instead of a
// byte dump.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace produtos_teste {

using testing_support::AoAbrirModal;

// A null receiver flushes the deleteLater requests of every object, so windows that delete
// themselves on close are really gone before the next step.
inline void liberarPendentes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a picture of a window into /tmp for a person to look at.
inline void fotografar(QWidget* janela, const QString& nome) {
    janela->grab().save(QStringLiteral("/tmp/%1.png").arg(nome));
}

class ProdutosTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        // The temporary folder must exist before its path becomes the settings root.
        ASSERT_TRUE(registro.isValid());
        // Set before SistemaTest::SetUp so anything written through user settings during setup
        // stays inside this test's folder.
        os::UserSettings::setRootFolder(registro.path());
        SistemaTest::SetUp();
        // TearDown resets these in the reverse of this creation order.
        brenmolt = std::make_unique<TdtmBrenmolt>();
        kalvorin = std::make_unique<TdtmKalvorin>();
        drevo = std::make_unique<TdtmDrevo>();
        zorvane = std::make_unique<TdtmZorvane>();
        QDir().mkpath(sistema->DiretorioProdutos);
        // The windows this one opens, recorded instead of shown.
        guardadas = {TcadProdutos::JanelaClasses, TcadProdutos::JanelaGrupos, TcadProdutos::JanelaFabricantes,
                     TcadProdutos::JanelaReajustePrecoCompra, TcadProdutos::JanelaEtiquetas};
        // The hooks are static, so they are saved here and restored in TearDown; otherwise the
        // recorders would outlive this fixture and leak into later tests.
        fotoGuardada = TcadProdutos::EscolherFoto;
        TcadProdutos::JanelaClasses = registrar(QStringLiteral("TcadClasses"));
        TcadProdutos::JanelaGrupos = registrar(QStringLiteral("TcadGrupos"));
        TcadProdutos::JanelaFabricantes = registrar(QStringLiteral("TcadFabricantes"));
        TcadProdutos::JanelaReajustePrecoCompra = registrar(QStringLiteral("TfrmReajustePrecoCompra"));
        TcadProdutos::JanelaEtiquetas = registrar(QStringLiteral("TimpEtiquetasProdutos"));
        // Records the folder the dialog would start in and returns `fotoEscolhida`; tests clear it
        // to act as a cancelled dialog.
        TcadProdutos::EscolherFoto = [this](QWidget*, const QString& pasta) {
            pastasDaFoto << pasta;
            return fotoEscolhida;
        };
    }
    void TearDown() override {
        // `drevo` is checked because an ASSERT in SetUp can stop before it is created, and
        // produtos() dereferences it.
        if (drevo && produtos().isEditing()) produtos().cancel();
        // The QPointer is null if the window was already deleted, so both the close and the delete
        // below are skipped in that case.
        if (janela) janela->close();
        liberarPendentes();
        // Deleted only after the pending deletions are flushed, and before the data modules are
        // reset.
        delete janela.data();
        // Indices follow the order in which SetUp filled `guardadas`.
        TcadProdutos::JanelaClasses = guardadas[0];
        TcadProdutos::JanelaGrupos = guardadas[1];
        TcadProdutos::JanelaFabricantes = guardadas[2];
        TcadProdutos::JanelaReajustePrecoCompra = guardadas[3];
        TcadProdutos::JanelaEtiquetas = guardadas[4];
        TcadProdutos::EscolherFoto = fotoGuardada;
        zorvane.reset();
        drevo.reset();
        kalvorin.reset();
        brenmolt.reset();
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }

    // The returned hook ignores its parent widget, appends the class name to `abertas`, and only
    // then calls `aoAbrir` if a test set it.
    TcadProdutos::AbrirJanela registrar(const QString& nome) {
        return [this, nome](QWidget*) {
            abertas << nome;
            if (aoAbrir) aoAbrir(nome);
        };
    }

    // The window as the menu opens it: made, shown and active.
    TcadProdutos* abrir() {
        janela = TJanela::Nova<TcadProdutos>(nullptr);
        janela->show();
        // Focus moves only inside the active window, so focar and digitar depend on this.
        QApplication::setActiveWindow(janela);
        return janela;
    }
    QPushButton* nav(wdg::NavButton b) const { return janela->navPrincipal->button(b); }
    void clicar(wdg::NavButton b) const { nav(b)->click(); }
    // Moves the focus as the user would, so the control left runs its checks.
    void focar(QWidget* w) const {
        w->setFocus(Qt::TabFocusReason);
        // Processing events lets the focus-out handlers of the control being left run before the
        // test goes on.
        QCoreApplication::processEvents();
    }
    void digitar(QWidget* w, const QString& texto) const {
        focar(w);
        // Ctrl+A followed by Delete clears any old text, so an empty `texto` leaves the field
        // blank.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        if (!texto.isEmpty()) QTest::keyClicks(w, texto);
    }
    bool abaVisivel(QWidget* aba) const {
        // A page added to a QTabWidget is parented to its internal stacked widget, which is why
        // two parentWidget hops reach the tab widget; a page outside any tab widget gives false.
        auto* paginas = qobject_cast<QTabWidget*>(aba->parentWidget()->parentWidget());
        return paginas && paginas->isTabVisible(paginas->indexOf(aba));
    }

    // A product row with the columns given (ID_PRODUTO, CD_PRODUTO and TX_DESCRICAO always).
    void produto(int id, const QString& codigo, const QString& descricao, const QVariantMap& outros = {}) {
        // Columns come from the map keys in sorted order, each bound to a parameter of the same
        // name; e.g. outros {VL_CUSTO: 5} yields columns CD_PRODUTO, ID_PRODUTO, TP_SITUACAO,
        // TX_DESCRICAO, VL_CUSTO.
        QVariantMap p = outros;
        p.insert(QStringLiteral("ID_PRODUTO"), id);
        p.insert(QStringLiteral("CD_PRODUTO"), codigo);
        p.insert(QStringLiteral("TX_DESCRICAO"), descricao);
        // The status defaults to 'A' only when the caller gave none.
        if (!p.contains(QStringLiteral("TP_SITUACAO")))
            p.insert(QStringLiteral("TP_SITUACAO"), QStringLiteral("A"));
        QStringList colunas = p.keys();
        QStringList valores;
        for (const QString& c : colunas)
            valores << u':' + c;
        executar(QStringLiteral("INSERT INTO DVO_PRODUTOS (%1) VALUES (%2)")
                     .arg(colunas.join(u','), valores.join(u',')),
                 p);
        // With id 5 the counter stays at 1000, while with id 1500 it moves to 1500.
        contador(QStringLiteral("DVO_PRODUTOS"), std::max(id, 1000));
    }
    // Puts a counter past the ids a test wrote itself, so rows the window adds take new ones.
    void contador(const QString& tabela, int ultimo) {
        // UPDATE OR INSERT matching on the table name works whether or not a counter row exists;
        // each call overwrites, so the last call wins even if its value is lower.
        executar(QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, :U) "
                                "MATCHING (TX_TABELA)"),
                 {{"T", tabela}, {"U", ultimo}});
    }
    void serieManual() {
        executar(QStringLiteral(
            "INSERT INTO SIS_NUMERACAO (TX_TABELA, TP_AUTOMATICO) VALUES ('DVO_PRODUTOS', 'N')"));
    }
    void estoque(int id, const QString& descricao) {
        executar(QStringLiteral(
                     "INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, TP_SITUACAO) VALUES (:I, :D, 'A')"),
                 {{"I", id}, {"D", descricao}});
    }
    void configuracao(const QVariantMap& colunas) {
        QVariantMap p = colunas;
        // The configuration row always gets id 1, whatever the caller passed.
        p.insert(QStringLiteral("ID_CONFIGURACAO"), 1);
        QStringList nomes = p.keys();
        QStringList valores;
        for (const QString& c : nomes)
            valores << u':' + c;
        executar(QStringLiteral("INSERT INTO DVO_CONFIGURACAO (%1) VALUES (%2)")
                     .arg(nomes.join(u','), valores.join(u',')),
                 p);
    }

    ds::Query& produtos() { return drevo->tblProdutos; }
    // Reads the named field of the current record as text.
    QString campo(const char* nome) { return produtos().fieldByName(QLatin1String(nome)).asString(); }

    // Removed from disk when the fixture object is destroyed, after TearDown has cleared the
    // settings root.
    QTemporaryDir registro;
    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    std::unique_ptr<TdtmDrevo> drevo;
    std::unique_ptr<TdtmZorvane> zorvane;
    QPointer<TcadProdutos> janela;
    QStringList abertas;
    std::function<void(const QString&)> aoAbrir;
    QString fotoEscolhida;
    QStringList pastasDaFoto;

private:
    // Holds the five window hooks in the order SetUp listed them.
    std::vector<TcadProdutos::AbrirJanela> guardadas;
    TcadProdutos::EscolherArquivo fotoGuardada;
};

} // namespace produtos_teste
