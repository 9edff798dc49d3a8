#pragma once

// The supplier window on a fresh database: the relationship and finance modules made in start-up
// order, suppliers written as another workstation would, input boxes answered as they open and
// reports rendered to PDF instead of the viewer.

#include "data/udtmBrenmolt.h"
#include "data/udtmKalvorin.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"
#include "platform/report/Report.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "support/SistemaTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace fornecedores_teste {

// Answers each input box as it opens: the next answer of the queue (a text to type and OK, or
// nothing to cancel). Other modal windows get `outras`, then are closed. Keeps what each box
// asked.
class Caixas : public QObject {
public:
    struct Pergunta {
        QString titulo, texto, padrao;
    };
    Caixas() { qApp->installEventFilter(this); }
    ~Caixas() override { qApp->removeEventFilter(this); }

    void responder(const QString& texto) { m_respostas.push_back(texto); }
    void cancelar() { m_respostas.push_back(std::nullopt); }
    std::vector<Pergunta> perguntas;
    QStringList janelas; // modal windows other than input boxes, by name
    std::function<void(QDialog*)> outras;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* dialogo = qobject_cast<QDialog*>(objeto);
        if (evento->type() != QEvent::Show || !dialogo || !dialogo->isModal()) return false;
        QPointer<QDialog> alvo(dialogo);
        QMetaObject::invokeMethod(
            this,
            [this, alvo] {
                if (!alvo) return;
                if (auto* caixa = qobject_cast<QInputDialog*>(alvo.data())) {
                    perguntas.push_back({caixa->windowTitle(), caixa->labelText(), caixa->textValue()});
                    std::optional<QString> r;
                    if (!m_respostas.empty()) {
                        r = m_respostas.front();
                        m_respostas.pop_front();
                    }
                    if (r) {
                        caixa->setTextValue(*r);
                        caixa->accept();
                    } else {
                        caixa->reject();
                    }
                    return;
                }
                janelas << alvo->objectName();
                if (outras) outras(alvo);
                if (alvo && alvo->isVisible()) alvo->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::deque<std::optional<QString>> m_respostas;
};

inline void liberarPendentes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QString pdfTexto(const QString& path, bool layout = true) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfo(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves a picture of a window, or of a PDF's first page, into /tmp for a person to look at.
inline void fotografar(QWidget* janela, const QString& nome) {
    janela->grab().save(QStringLiteral("/tmp/fornecedores_%1.png").arg(nome));
}
inline void fotografarPdf(const QString& pdf, const QString& nome) {
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf, QStringLiteral("/tmp/fornecedores_%1").arg(nome)});
}

class FornecedoresTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(registro.isValid());
        os::UserSettings::setRootFolder(registro.path());
        SistemaTest::SetUp();
        sistema->UsuarioId = 1;
        brenmolt = std::make_unique<TdtmBrenmolt>();
        kalvorin = std::make_unique<TdtmKalvorin>();
        pdf = saida.filePath(QStringLiteral("relatorio.pdf"));
        sistema->visualizador = [this](report::Report& r) {
            modelos << r.templateName();
            documento = r.generate();
            QString erro;
            ASSERT_TRUE(r.exportPdf(pdf, &erro)) << erro.toStdString();
        };
        // Rows the tests write themselves take ids below 100; the window's new rows come after.
        for (const char* contador :
             {"KLV_FORNECEDORES", "KLV_FORNECEDORES_CONTATOS", "KLV_FORNECEDORES_BANCOS",
              "KLV_FORNECEDORES_COMERCIAIS", "BRN_FORNECEDORES_HISTORICO"})
            executar(
                QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 100) "
                               "MATCHING (TX_TABELA)"),
                {{"T", QString::fromLatin1(contador)}});
        // The finance roots: supplier accounts under 2.1.01, liabilities under 2.
        executar(
            QStringLiteral("INSERT INTO KLV_CONFIGURACAO (ID_CONFIGURACAO, CD_CONTA_ATIVO, CD_CONTA_PASSIVO, "
                           "CD_CONTA_RECEITAS, CD_CONTA_DESPESAS, CD_CONTA_FORNECEDORES) "
                           "VALUES (1, '1', '2', '3', '4', '2.1.01')"));
    }
    void TearDown() override {
        if (janela) janela->close();
        liberarPendentes();
        kalvorin.reset();
        brenmolt.reset();
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }

    // A supplier with its id, name and any other columns.
    void fornecedor(int id, const QString& nome, QVariantMap colunas = {}) {
        colunas.insert(QStringLiteral("ID_FORNECEDOR"), id);
        colunas.insert(QStringLiteral("TX_NOME"), nome);
        if (!colunas.contains(QStringLiteral("TP_SITUACAO")))
            colunas.insert(QStringLiteral("TP_SITUACAO"), "A");
        if (!colunas.contains(QStringLiteral("CD_FORNECEDOR")))
            colunas.insert(QStringLiteral("CD_FORNECEDOR"),
                           QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')));
        QStringList nomes, marcas;
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
            nomes << it.key();
            marcas << ':' + it.key();
        }
        executar(QStringLiteral("INSERT INTO KLV_FORNECEDORES (%1) VALUES (%2)")
                     .arg(nomes.join(','), marcas.join(',')),
                 colunas);
    }
    // A place of a list; its id stays clear of those the window's additions take from the counter.
    void lugar(const char* tabela, const char* chave, int id, const QString& nome) {
        executar(QStringLiteral("INSERT INTO %1 (%2, TX_NOME) VALUES (:ID, :NOME)")
                     .arg(QLatin1String(tabela), QLatin1String(chave)),
                 {{"ID", 900 + id}, {"NOME", nome}});
    }

    TcadFornecedores* abrir() {
        janela = TJanela::Nova<TcadFornecedores>(nullptr);
        janela->show();
        QApplication::setActiveWindow(janela);
        return janela;
    }
    void fechar() {
        if (janela) janela->close();
        liberarPendentes();
    }
    template <class T = QWidget> T* componente(const char* nome) {
        T* w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    QPushButton* botao(const char* nome) { return componente<QPushButton>(nome); }
    void clicar(wdg::NavButton b) { janela->navPrincipal->button(b)->click(); }
    ds::Query& fornecedores() { return kalvorin->tblFornecedores; }
    QString atual(const char* campo = "TX_NOME") {
        return fornecedores().fieldByName(QLatin1String(campo)).asString();
    }
    // The names the supplier list shows now, in order.
    QStringList nomesVisiveis() {
        QStringList nomes;
        ds::Dataset& d = fornecedores();
        const ds::Field& f = d.fieldByName(QStringLiteral("TX_NOME"));
        for (int i = 0; i < d.recordCount(); ++i)
            nomes << d.valueAt(i, f).toString();
        return nomes;
    }
    QString painelSelecao() { return janela->stbStatus->panelText(5); }
    // Key by key, accented letters too.
    static void teclar(QWidget* w, const QString& texto) {
        for (QChar c : texto) {
            if (c.unicode() < 128)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types over what an edit holds, as a person who tabbed into it does, and leaves it with Tab.
    void digitar(QWidget* edit, const QString& texto) {
        edit->setFocus(Qt::TabFocusReason);
        if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        if (auto* linha = qobject_cast<QLineEdit*>(edit)) linha->selectAll();
        teclar(edit, texto);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    QTemporaryDir registro;
    QTemporaryDir saida;
    QString pdf;
    QStringList modelos;
    report::Document documento;
    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    QPointer<TcadFornecedores> janela;
};

} // namespace fornecedores_teste
