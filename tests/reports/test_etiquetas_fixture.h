#pragma once

// The label window on the shared product list: products with lots and serial numbers, the
// start-position box answered as a user would, and a reader of the Code 39 bars of a label.

#include "reports/uimpEtiquetasProdutos.h"
#include "test_rel_fixture.h"

#include <QInputDialog>

namespace etiquetas_tests {

using namespace rel_tests;

// Answers the start-position box as soon as it shows: the text typed, or Cancel when empty.
class RespostaPosicao : public QObject {
public:
    explicit RespostaPosicao(QString texto) : m_texto(std::move(texto)) { qApp->installEventFilter(this); }
    ~RespostaPosicao() override { qApp->removeEventFilter(this); }
    int vezes = 0;
    QString titulo, pergunta, padrao;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* caixa = qobject_cast<QInputDialog*>(objeto);
        if (evento->type() != QEvent::Show || !caixa) return false;
        QPointer<QInputDialog> alvo(caixa);
        QMetaObject::invokeMethod(
            this,
            [this, alvo] {
                if (!alvo) return;
                ++vezes;
                titulo = alvo->windowTitle();
                pergunta = alvo->labelText();
                padrao = alvo->textValue();
                if (m_texto.isNull()) {
                    alvo->reject();
                    return;
                }
                alvo->setTextValue(m_texto);
                alvo->accept();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QString m_texto;
};

class EtiquetasTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        inserir(
            "DVO_FABRICANTES",
            {{"ID_FABRICANTE", 1}, {"CD_FABRICANTE", "VOT"}, {"TX_NOME", "VOTORAN"}, {"TP_SITUACAO", "A"}});
        produto(7, "00007", "CIMENTO CP II 50KG",
                {{"CD_EAN", "7891234567895"},
                 {"TX_DESCRICAO_REDUZIDA", "CIMENTO 50KG"},
                 {"CD_MINISTERIO_SAUDE", "MS123"},
                 {"TX_CONTEUDO", "50 KG"},
                 {"TX_LOCALIZACAO", "A-01"},
                 {"CD_PRODUTO_FABRICANTE", "CPII-50"},
                 {"ID_FABRICANTE", 1},
                 {"VL_VENDA_A", 32.50},
                 {"VL_VENDA_B", 30.00},
                 {"VL_VENDA_C", 29.99},
                 {"VL_VENDA_F", 1.00},
                 {"TP_IMPRIMIR", "S"},
                 {"NR_ETIQUETAS", 3}});
        lote(1, 7, "123", "N");
        lote(2, 7, "4567", "S", dia(2024, 2, 1), "02/2025");
        serie(1, 7, 1, "SN-900");
        serie(2, 7, 2, "SN-001");
        serie(3, 7, 2, "SN-002");
        produto(123456, "AB12", "ARGAMASSA COLANTE AC-III CINZA 20 KG",
                {{"ID_FABRICANTE", 99}, {"VL_VENDA_A", 12.349}, {"TP_IMPRIMIR", "S"}, {"NR_ETIQUETAS", 2}});
        produto(8, "00008", "DESMOLDANTE", {{"TP_IMPRIMIR", "S"}, {"NR_ETIQUETAS", 0}});
        produto(9, "00009", "PRODUTO INATIVO",
                {{"TP_IMPRIMIR", "S"}, {"NR_ETIQUETAS", 1}, {"TP_SITUACAO", "I"}});
        produto(10, "00010", "TIJOLO BAIANO", {{"NR_ETIQUETAS", 4}});
    }

    void lote(int id, int produto, const char* codigo, const char* marca, const QDateTime& fabricacao = {},
              const char* validade = nullptr) {
        QVariantMap v{{"ID_LOTE", id}, {"ID_PRODUTO", produto}, {"CD_LOTE", codigo}, {"TP_IMPRIMIR", marca}};
        if (fabricacao.isValid()) v.insert("DT_FABRICACAO", fabricacao);
        if (validade) v.insert("TX_VALIDADE", validade);
        inserir("DVO_PRODUTOS_LOTES", v);
    }
    void serie(int id, int produto, int lote, const char* codigo) {
        inserir("DVO_PRODUTOS_SERIES",
                {{"ID_SERIE", id}, {"ID_PRODUTO", produto}, {"ID_LOTE", lote}, {"CD_SERIE", codigo}});
    }

    TimpEtiquetasProdutos* janela() { return abrir<TimpEtiquetasProdutos>(); }

    // "Visualizar" with the start position answered.
    void visualizarDe(TimpEtiquetasProdutos* w, const QString& posicao) {
        RespostaPosicao resposta(posicao);
        w->btnVisualizar->click();
        EXPECT_EQ(resposta.vezes, 1) << "the start position is asked once";
    }

    // A label row's value.
    static QString campo(const TimpEtiquetasProdutos* w, int linha, const char* nome) {
        const ds::Dataset& t = w->tblEtiquetas;
        return t.valueAt(linha, t.fieldByName(QLatin1String(nome))).toString();
    }
    static QVariant bruto(const TimpEtiquetasProdutos* w, int linha, const char* nome) {
        const ds::Dataset& t = w->tblEtiquetas;
        return t.valueAt(linha, t.fieldByName(QLatin1String(nome)));
    }

    // The Code 39 read from the bars of the label in column `coluna` of a page (300 dpi).
    QString codigoDaEtiqueta(const QString& pdf, int pagina, int coluna) {
        const QImage img = report_tests::pdfPageImage(pdf, pagina, 300, saida.path());
        const auto px = [](double mm) { return static_cast<int>(mm * 300 / 25.4 + 0.5); };
        // Across the bars, two millimetres in from their left edge; along the whole bar-code box.
        const int x = px(coluna * 35 + 17.198 + 2.0);
        const auto reading = report_tests::readCode39(
            report_tests::columnSamplesUpwards(img, x, px(18.804) - 5, px(56.11) + 5));
        return reading ? reading->text : QString();
    }
};

} // namespace etiquetas_tests
