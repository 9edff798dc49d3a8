#pragma once

// The report windows on a fresh database with the data modules they read. Each report a window
// hands to the viewer is settled with the template table as the viewer does it, written to PDF
// and read back with poppler (its text in layout order and its page count).
//
// With QUINDAR_CAPTURAS naming a folder, the PDFs, the first page of each as PNG (60 dpi) and the
// windows' pictures are also left there to be looked at.

#include "core/umstMaster.h"
#include "data/ModelosRelatorio.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTestKit.h"
#include "platform/widgets/LookupBox.h"
#include "support/SistemaTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace rel_tests {

inline QDateTime dia(int a, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

// The lines of a page's text, blanks squeezed (what a person reads on each line).
inline QStringList linhas(const QString& texto) {
    QStringList out;
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (!s.isEmpty()) out << s;
    }
    return out;
}

class RelatorioTest : public testing_support::SistemaTest {
protected:
    // A report as the viewer received it.
    struct Impressao {
        QString modelo;
        QString pdf;
        QString texto; // pdftotext -layout, pages separated by form feeds
        int paginas = 0;
        QStringList problemas;
    };

    void SetUp() override {
        SistemaTest::SetUp();
        ASSERT_TRUE(saida.isValid());
        brenmolt = std::make_unique<TdtmBrenmolt>();
        kalvorin = std::make_unique<TdtmKalvorin>();
        drevo = std::make_unique<TdtmDrevo>();
        if (valor(QStringLiteral("SELECT COUNT(*) FROM SIS_EMPRESA")).toInt() == 0)
            inserir("SIS_EMPRESA", {{"ID_EMPRESA", 1}});
        ds::executeSql(sistema->IBODatabase, QStringLiteral("UPDATE SIS_EMPRESA SET TX_NOME = :N"),
                       {{"N", "COMERCIAL BOA VISTA LTDA"}});
        sistema->tblEmpresa.close();
        sistema->visualizador = [this](report::Report& r) { receber(r); };
    }

    void TearDown() override {
        fecharJanelas();
        drevo.reset();
        kalvorin.reset();
        brenmolt.reset();
        SistemaTest::TearDown();
    }

    // ---- data, written straight to the tables (no rule of the data modules runs)
    void inserir(const QString& tabela, const QVariantMap& valores) {
        QStringList colunas, parametros;
        for (auto it = valores.constBegin(); it != valores.constEnd(); ++it) {
            colunas << it.key();
            parametros << QLatin1Char(':') + it.key();
        }
        ds::executeSql(
            sistema->IBODatabase,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabela, colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
            valores);
    }
    QVariant valor(const QString& sql, const QVariantMap& params = {}) {
        sistema->IBODatabase.connection().autoCommit();
        return fb::selectValue(sistema->IBODatabase.connection(), sql, params);
    }
    void fornecedor(int id, const QString& nome) {
        inserir("KLV_FORNECEDORES", {{"ID_FORNECEDOR", id}, {"TX_NOME", nome}, {"TP_SITUACAO", "A"}});
    }
    void centroCusto(int id, const QString& titulo) {
        inserir("KLV_CENTROSCUSTO", {{"ID_CENTROCUSTO", id},
                                     {"TX_TITULO", titulo},
                                     {"TP_SITUACAO", "A"},
                                     {"CD_CLASSIFICACAO", QString::number(id)}});
    }
    void contaDespesa(int id, const QString& titulo) {
        inserir("KLV_PLANOCONTAS", {{"ID_PLANOCONTA", id},
                                    {"TX_TITULO", titulo},
                                    {"TP_CONTA", "A"},
                                    {"TP_GRUPO", "D"},
                                    {"TP_SITUACAO", "A"},
                                    {"CD_CLASSIFICACAO", QStringLiteral("3.%1").arg(id)}});
    }
    void tipoDocumento(int id, const QString& descricao) {
        inserir("KLV_TIPOSDOCUMENTOS", {{"ID_TIPODOCUMENTO", id}, {"TX_DESCRICAO", descricao}});
    }
    void produto(int id, const QString& codigo, const QString& descricao, QVariantMap extra = {}) {
        extra.insert("ID_PRODUTO", id);
        extra.insert("CD_PRODUTO", codigo);
        extra.insert("TX_DESCRICAO", descricao);
        if (!extra.contains("TP_SITUACAO")) extra.insert("TP_SITUACAO", "A");
        inserir("DVO_PRODUTOS", extra);
    }

    // ---- windows
    template <class T> T* abrir() {
        T* w = TJanela::Nova<T>(nullptr);
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        QCoreApplication::processEvents();
        janelas << w;
        return w;
    }
    void fecharJanelas() {
        for (QPointer<QWidget>& w : janelas)
            if (w) w->close();
        janelas.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T = QWidget> static T* controle(QWidget* w, const char* nome) {
        T* c = w->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    // The user moves into a control (its "enter" handlers run) and, for a lookup, picks the row
    // whose key is `chave`.
    static void entrar(QWidget* w, const char* nome) {
        QWidget* c = controle(w, nome);
        c->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    static void escolher(QWidget* w, const char* nome, const QVariant& chave) {
        auto* box = controle<wdg::LookupBox>(w, nome);
        entrar(w, nome);
        ds::Dataset* lista = box->listDataset();
        const ds::Field& campo = lista->fieldByName(box->keyFields().front());
        for (int i = 0; i < lista->recordCount(); ++i) {
            if (lista->valueAt(i, campo) == chave) {
                emit box->activated(i);
                return;
            }
        }
        ADD_FAILURE() << nome << ": nenhuma linha com a chave " << chave.toString().toStdString();
    }
    static void marcar(QWidget* w, const char* nome, bool marcado) {
        entrar(w, nome);
        controle<QCheckBox>(w, nome)->setChecked(marcado);
    }
    static void opcao(QWidget* w, const char* grupo, int indice) {
        controle<QRadioButton>(w, (QByteArray(grupo) + QByteArray::number(indice)).constData())
            ->setChecked(true);
    }
    static void periodo(QWidget* w, const QString& inicial, const QString& final) {
        controle<QLineEdit>(w, "edtDataInicial")->setText(inicial);
        controle<QLineEdit>(w, "edtDataFinal")->setText(final);
    }
    static void situacao(QWidget* w, int indice) {
        entrar(w, "edtSituacao");
        controle<QComboBox>(w, "edtSituacao")->setCurrentIndex(indice);
    }
    // "&Visualizar": the report the viewer got, or a failure when none came.
    Impressao visualizar(QWidget* w) {
        const size_t antes = impressos.size();
        controle<QPushButton>(w, "btnVisualizar")->click();
        if (impressos.size() == antes) {
            ADD_FAILURE() << "nenhum relatório foi mostrado; mensagens: "
                          << mensagens.texts().join(QStringLiteral(" | ")).toStdString();
            return {};
        }
        return impressos.back();
    }
    // The lines of the report's text between its column captions and its page foot.
    static QStringList corpo(const Impressao& i) { return linhas(i.texto); }

    // Leaves a picture of the window where QUINDAR_CAPTURAS says.
    static void capturarJanela(QWidget* w, const QString& nome) {
        const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
        if (pasta.isEmpty()) return;
        QDir().mkpath(pasta);
        w->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }

    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    std::unique_ptr<TdtmDrevo> drevo;
    std::vector<Impressao> impressos;
    // Called inside the viewer's place, while the window's query is open.
    std::function<void(report::Report&)> aoVisualizar;
    QList<QPointer<QWidget>> janelas;
    QTemporaryDir saida;

private:
    void receber(report::Report& r) {
        if (aoVisualizar) aoVisualizar(r);
        ModelosRelatorio(*sistema).aplicar(r);
        Impressao i;
        i.modelo = r.templateName();
        i.pdf = saida.filePath(QStringLiteral("relatorio%1.pdf").arg(impressos.size() + 1));
        QString erro;
        EXPECT_TRUE(r.exportPdf(i.pdf, &erro)) << erro.toStdString();
        i.problemas = r.generate().problems;
        i.texto = report_tests::pdfText(i.pdf);
        i.paginas = report_tests::pdfPageCount(i.pdf);
        impressos.push_back(i);
        const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
        if (pasta.isEmpty()) return;
        QDir().mkpath(pasta);
        QString nome = i.modelo;
        nome.replace(QLatin1Char(' '), QLatin1Char('_'));
        QFile::remove(pasta + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
        QFile::copy(i.pdf, pasta + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
        report_tests::run(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-singlefile"), i.pdf,
                           pasta + QLatin1Char('/') + nome});
    }
};

} // namespace rel_tests
