#pragma once

// The report viewer on a fresh database: a product list of three pages whose header reads the
// company and system pipelines of the system data module, and helpers to read SIS_RELATORIOS back
// through a connection of its own.

#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"
#include "platform/os/Mail.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "reports/ufrmVisualizarRelatorio.h"
#include "support/SistemaTest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Failures show the texts, not their bytes.
static inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace visualizar_tests {

inline report::ReportObject texto(const QString& t, double left, double top, double width = 60) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = t;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 5;
    return o;
}

inline report::ReportObject campo(const QString& pipeline, const QString& field, double left, double top,
                                  double width = 60) {
    report::ReportObject o = texto(QString(), left, top, width);
    o.kind = report::ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = field;
    return o;
}

inline report::Band banda(double height, QVector<report::ReportObject> objects) {
    report::Band b;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// The page's texts joined by blanks (what a person reads on it).
inline QString textoDaPagina(const report::Document& doc, int pagina) {
    return doc.texts(pagina).join(QLatin1Char(' '));
}

inline QString pdfTexto(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPaginas(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

class VisualizarTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        instalarVisualizador();
        produtos.setFields({"CD_PRODUTO", "TX_DESCRICAO", "VL_VENDA"});
        for (int i = 1; i <= 130; ++i)
            produtos.appendRow(QVariantList{QString("%1").arg(i, 5, 10, QChar('0')),
                                            QString("PRODUTO NÚMERO %1").arg(i), i * 3.75});
        ds::Query& empresa = sistema->tblEmpresa;
        empresa.open();
        if (empresa.isEmpty()) {
            empresa.append();
            empresa.fieldByName("ID_EMPRESA").setAsInteger(1);
        } else {
            empresa.edit();
        }
        empresa.fieldByName("TX_NOME").setAsString("COMERCIAL BOA VISTA LTDA");
        empresa.post();
    }

    void TearDown() override {
        os::setMailCommand({});
        SistemaTest::TearDown();
    }

    // A product list: company, title and system in the page header, 130 rows, "Página n de N".
    report::Layout layoutProdutos(const QString& titulo = "RELAÇÃO DE PRODUTOS") {
        report::Layout l;
        l.page = report::PageSetup::a4(report::Orientation::Portrait, 10);
        l.pipeline = "pplProdutos";
        report::ReportObject nome = campo("pplEmpresa", "TX_NOME", 0, 0, 120);
        nome.font.bold = true;
        nome.font.size = 12;
        report::ReportObject t = texto(titulo, 0, 7, 190);
        t.font.size = 14;
        t.font.bold = true;
        t.hAlign = report::HAlign::Center;
        t.height = 7;
        report::ReportObject sistemaTx = campo("pplSistema", "TX_SISTEMA", 150, 0, 40);
        sistemaTx.hAlign = report::HAlign::Right;
        report::ReportObject linha = texto("", 0, 21, 190);
        linha.kind = report::ObjectKind::Line;
        linha.height = 1;
        l.pageHeader = banda(23, {nome, sistemaTx, t, texto("Código", 0, 16, 25),
                                  texto("Descrição", 25, 16, 100), texto("Preço", 150, 16, 40), linha});
        l.pageHeader->objects[5].hAlign = report::HAlign::Right;
        report::ReportObject preco = campo("pplProdutos", "VL_VENDA", 150, 0, 40);
        preco.displayFormat = "#,0.00;-#,0.00";
        preco.hAlign = report::HAlign::Right;
        l.detail = banda(5, {campo("pplProdutos", "CD_PRODUTO", 0, 0, 25),
                             campo("pplProdutos", "TX_DESCRICAO", 25, 0, 100), preco});
        report::ReportObject pagina;
        pagina.kind = report::ObjectKind::SystemVariable;
        pagina.variable = report::SystemVariable::PageOfPages;
        pagina.left = 150;
        pagina.width = 40;
        pagina.height = 5;
        pagina.hAlign = report::HAlign::Right;
        l.pageFooter = banda(6, {pagina});
        return l;
    }

    // A report on the fixture's pipelines; it lives as long as the test.
    report::Report& relatorio(const QString& nomeModelo, const QString& titulo = "RELAÇÃO DE PRODUTOS") {
        auto r = std::make_unique<report::Report>(nomeModelo, layoutProdutos(titulo));
        r->setPipeline("pplProdutos", &produtos);
        r->setPipeline("pplEmpresa", &sistema->pplEmpresa);
        r->setPipeline("pplSistema", &sistema->pplSistema);
        relatorios.push_back(std::move(r));
        return *relatorios.back();
    }

    // A viewer of the report, on screen and prepared (what the one-shot timer does), by default
    // with the rest of its pages laid out too (what the event loop does meanwhile).
    std::unique_ptr<TfrmVisualizarRelatorio> abrir(report::Report& r, bool todasAsPaginas = true) {
        auto w = std::make_unique<TfrmVisualizarRelatorio>();
        w->setRelatorio(&r);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1280, 900);
        w->show();
        w->tmrShowTimer();
        if (todasAsPaginas) aguardarPaginas(*w);
        return w;
    }

    // Lets the event loop lay out the pages not laid out yet.
    static void aguardarPaginas(TfrmVisualizarRelatorio& w) {
        while (w.gerando())
            QCoreApplication::processEvents();
    }

    template <class T> static T* componente(QWidget& w, const char* nome) {
        T* c = w.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }

    int linhasModelo(const QString& nome) {
        return fb::selectValue(conn(), "SELECT COUNT(*) FROM SIS_RELATORIOS WHERE TX_RELATORIO = :N",
                               {{"N", nome}})
            .toInt();
    }
    int totalModelos() { return fb::selectValue(conn(), "SELECT COUNT(*) FROM SIS_RELATORIOS").toInt(); }
    // The layout kept under a name (the row with the lowest id), as stored.
    QString modeloGravado(const QString& nome) {
        return fb::selectValue(conn(),
                               "SELECT FIRST 1 TL_RELATORIO FROM SIS_RELATORIOS WHERE TX_RELATORIO = :N "
                               "ORDER BY ID_RELATORIO",
                               {{"N", nome}})
            .toString();
    }
    int idModelo(const QString& nome) {
        return fb::selectValue(conn(), "SELECT MIN(ID_RELATORIO) FROM SIS_RELATORIOS WHERE TX_RELATORIO = :N",
                               {{"N", nome}})
            .toInt();
    }
    // A row written by another workstation (or another program), through a connection of its own.
    int gravarOutraEstacao(const QString& nome, const QVariant& texto, int id) {
        fb::execute(conn(),
                    "INSERT INTO SIS_RELATORIOS (ID_RELATORIO, TX_RELATORIO, TL_RELATORIO, ID_USUARIO) "
                    "VALUES (:ID, :N, :T, 0)",
                    {{"ID", id}, {"N", nome}, {"T", texto}});
        conn().autoCommit();
        return id;
    }

    report::MemoryPipeline produtos;
    std::vector<std::unique_ptr<report::Report>> relatorios;
};

} // namespace visualizar_tests
