#pragma once

// The NF-e import and the DANFE on a fresh database: the purchasing world of the document tests,
// the CFOP codes the notes use, the invoice list open as the invoice window leaves it, the open
// dialog answered with a fixture, and every DANFE written to a PDF of its own.

#include "workflow/documento/documentos_apoio.h"

#include "platform/report/Report.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasNFe.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

namespace nfe_teste {

using namespace documentos_teste;

inline const QString kChave = QStringLiteral("35240348291357000100550010000045211102938476");
inline const QString kChaveSegunda = QStringLiteral("35240448291357000100550010000001231203948572");
inline const QString kNaoENFe = QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida");
inline const QString kInexistente = QStringLiteral("Arquivo da NFe inexistente!");
inline const QString kNaoImportada = QStringLiteral("A NF-e não foi importada: nada foi gravado.");

inline QString fixture(const QString& nome) {
    for (const char* pasta : {"/nfe/", "/fiscal/"}) {
        const QString caminho = QStringLiteral(QUINDAR_FIXTURES) + QLatin1String(pasta) + nome;
        if (QFile::exists(caminho)) return caminho;
    }
    return QStringLiteral(QUINDAR_FIXTURES) + QStringLiteral("/nfe/") + nome;
}

inline QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString registradas(const QString& cnpj, const QString& chave) {
    return QStringLiteral("NFe/Recebidas/%1/%2-nfe.xml").arg(cnpj, chave);
}

class NFeTest : public DocumentosTest {
protected:
    void SetUp() override {
        DocumentosTest::SetUp();
        ASSERT_TRUE(saida.isValid());
        exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (61, '6.102', 'VENDA FORA DO "
             "ESTADO')");
        exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (51, '5.102', 'VENDA NO ESTADO')");
        exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (64, '6.403', 'VENDA COM ST')");
        // Ids drawn from here on do not meet the rows the tests write themselves.
        for (const char* tabela : {"DVO_PRODUTOS", "DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS", "KLV_PAGAMENTOS",
                                   "KLV_FORNECEDORES", "DVO_TRANSPORTADORAS", "KLV_PLANOCONTAS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 1000) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
        // As the invoice window opens it: empty until a selection.
        drevo->tblCompras.setSQL(QStringLiteral("SELECT * FROM DVO_COMPRAS WHERE 1=2"));
        drevo->tblCompras.open();
        EscolherArquivoNFe = [this](QWidget*) {
            ++dialogos;
            return arquivo;
        };
        sistema->visualizador = [this](report::Report& r) {
            modelos << r.templateName();
            const QString pdf = saida.filePath(QStringLiteral("danfe_%1.pdf").arg(pdfs.size() + 1));
            QString erro;
            EXPECT_TRUE(r.exportPdf(pdf, &erro)) << erro.toStdString();
            pdfs << pdf;
        };
        mensagens.clear();
    }

    // As the invoice window imports: into the purchase warehouse, through the real import.
    void importarPelaJanela() {
        if (contar("DVO_CONFIGURACAO") == 0)
            exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_COMPRA) VALUES (1, 1)");
        else
            exec("UPDATE DVO_CONFIGURACAO SET ID_ESTOQUE_COMPRA = 1");
        TmovCompras::ImportarNotaCompraHook = [](QWidget* o, bool vincular,
                                                 const std::function<void()>& abrirEdicao) {
            return ImportarNotaCompra(o, vincular, abrirEdicao);
        };
    }
    void TearDown() override {
        EscolherArquivoNFe = &EscolherArquivoNFePadrao;
        DocumentosTest::TearDown();
    }

    bool importar(const QString& caminho, bool vincular = false,
                  const std::function<void()>& abrirEdicao = {}) {
        arquivo = caminho;
        return ImportarNotaCompra(nullptr, vincular, abrirEdicao);
    }
    // The invoices as the window shows them after a selection, on the one of `id`.
    void selecionar(int id) {
        ds::Query& c = drevo->tblCompras;
        c.close();
        c.setSQL(QStringLiteral("SELECT * FROM DVO_COMPRAS ORDER BY ID_COMPRA"));
        c.open();
        ASSERT_TRUE(c.locate("ID_COMPRA", id));
    }

    // One row of a statement, by column name.
    QVariantMap linha(const QString& sql, const QVariantMap& params = {}) {
        dtmSistema->IBODatabase.connection().autoCommit();
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QVariantMap r;
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                r[q.field(i).fieldName()] = q.field(i).value();
        return r;
    }
    // Every row of a statement, its columns joined by '|' in a line each.
    QStringList linhas(const QString& sql) {
        dtmSistema->IBODatabase.connection().autoCommit();
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << q.field(i).asString();
            r << colunas.join('|');
        }
        return r;
    }
    // Every file under the program's folder whose path holds `parte`, relative to it.
    QStringList arquivos(const QString& parte = QStringLiteral("NFe")) const {
        QStringList r;
        QDirIterator it(programDir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir(programDir.path()).relativeFilePath(it.next());
            if (f.contains(parte)) r << f;
        }
        r.sort();
        return r;
    }

    QTemporaryDir saida;
    QString arquivo;
    int dialogos = 0;
    QStringList modelos;
    QStringList pdfs;
};

// ---------------------------------------------------------------------------------------------
// Code 128 read back from a picture of the page

// Bars and spaces of the 107 patterns (103 data values, three starts, the stop), in modules.
inline const char* const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// The value of the pattern of `elementos` runs from `inicio`, each measured against the
// pattern's own width (11 modules, 13 for the stop); -1 when it is none.
inline int padraoCode128(const QVector<int>& runs, int inicio, int elementos) {
    if (inicio + elementos > runs.size()) return -1;
    int soma = 0;
    for (int k = 0; k < elementos; ++k)
        soma += runs[inicio + k];
    const double modulo = soma / (elementos == 6 ? 11.0 : 13.0);
    int padrao = 0;
    for (int k = 0; k < elementos; ++k) {
        const int m = qRound(runs[inicio + k] / modulo);
        if (m < 1 || m > 4) return -1;
        padrao = padrao * 10 + m;
    }
    static const QHash<int, int> valores = [] {
        QHash<int, int> h;
        for (int v = 0; v < 107; ++v)
            h.insert(QByteArray(kCode128[v]).toInt(), v);
        return h;
    }();
    return valores.value(padrao, -1);
}

// The text of a Code 128 symbol in sets B and C whose start character is the black run `k` of a
// row (runs alternate white, black, white... from the left edge), with its quiet zones and check
// character verified; empty when there is none there.
inline QString lerCode128(const QVector<int>& runs, int k) {
    const int inicio = padraoCode128(runs, k, 6);
    if (inicio != 104 && inicio != 105) return {};
    const double modulo =
        (runs[k] + runs[k + 1] + runs[k + 2] + runs[k + 3] + runs[k + 4] + runs[k + 5]) / 11.0;
    if (runs[k - 1] < 9.5 * modulo) return {};
    QVector<int> valores;
    int pos = k + 6;
    while (padraoCode128(runs, pos, 7) != 106) {
        const int v = padraoCode128(runs, pos, 6);
        if (v < 0 || v > 102) return {};
        valores << v;
        pos += 6;
    }
    if (pos + 7 < runs.size() && runs[pos + 7] < 9.5 * modulo) return {};
    if (valores.size() < 2) return {};
    const int verificador = valores.takeLast();
    int soma = inicio;
    for (int i = 0; i < valores.size(); ++i)
        soma += (i + 1) * valores[i];
    if (soma % 103 != verificador) return {};
    QString texto;
    bool setC = inicio == 105;
    for (const int v : valores) {
        if (setC && v == 100) {
            setC = false;
        } else if (!setC && v == 99) {
            setC = true;
        } else if (setC && v < 100) {
            texto += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        } else if (!setC && v < 95) {
            texto += QChar(v + 32);
        } else {
            return {};
        }
    }
    return texto;
}

// Every Code 128 read across the first page of a PDF rendered at `dpi`, once per value.
inline QStringList codigosDeBarras(const QString& pdf, int dpi = 300) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("pagina"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
                       QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    const QImage img = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QStringList achados;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* pixels = img.constScanLine(y);
        QVector<int> runs{0};
        bool preto = false;
        for (int x = 0; x < img.width(); ++x) {
            const bool p = pixels[x] < 128;
            if (p != preto) {
                runs << 0;
                preto = p;
            }
            ++runs.last();
        }
        for (int k = 1; k + 13 <= runs.size(); k += 2) {
            const QString lido = lerCode128(runs, k);
            if (!lido.isEmpty() && !achados.contains(lido)) achados << lido;
        }
    }
    return achados;
}

} // namespace nfe_teste
