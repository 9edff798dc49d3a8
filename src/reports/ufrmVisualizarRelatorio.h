#pragma once

// The report viewer: every report of the program is previewed, printed, redesigned and mailed
// here. The layout is kept in the database under the report's template name (ModelosRelatorio).
// The first page is shown as soon as it is laid out; the rest follows from the event loop while
// the window is in use, and printing or mailing first finishes it. A wait of more than about a
// second (the last page, a print, a mail's PDF) shows its progress and can be cancelled.

#include "data/ModelosRelatorio.h"
#include "platform/report/Document.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
enum class IconeVisualizador;

namespace report {
class Generation;
struct Layout;
class PreviewWidget;
class PrintJob;
class Report;
} // namespace report

class TfrmVisualizarRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVisualizarRelatorio(QWidget* owner = nullptr);
    ~TfrmVisualizarRelatorio() override;

    // Shows the report in a viewer of its own, modally, and releases the viewer afterwards, also
    // when something throws. The report stays the caller's.
    static void Visualizar(report::Report& relatorio, QWidget* owner = nullptr);

    // The report shown (not owned); set before the window is shown.
    void setRelatorio(report::Report* relatorio) { m_relatorio = relatorio; }
    report::Report* relatorio() const { return m_relatorio; }
    // The pages on screen, growing while gerando(); null before the report is prepared.
    const report::Document* documento() const { return m_documento.get(); }
    // True while pages are still being laid out.
    bool gerando() const { return m_geracao != nullptr; }
    // How the report's layout was settled with the template table.
    const ModelosRelatorio::Resultado& modelo() const { return m_modelo; }
    bool imprimindo() const;
    // True while the buyer waits for pages to be laid out or written (see setAtrasoProgresso).
    bool esperando() const { return m_esperando; }
    // How long a wait runs under the busy cursor alone before its progress bar and "Cancelar"
    // show, in milliseconds.
    void setAtrasoProgresso(int ms) { m_atrasoProgresso = ms; }
    // The PDF of the last "Enviar" (empty before one).
    const QString& arquivoEmail() const { return m_arquivoEmail; }

    // What "Imprimir" asks before printing (printer, pages, copies, file): by default the print
    // dialog. False cancels the print.
    using EscolhaImpressora = std::function<bool(QPrinter& impressora, int paginas)>;
    void setEscolhaImpressora(EscolhaImpressora escolha) { m_escolhaImpressora = std::move(escolha); }

    // ---- handlers
    void FormCreate();
    void FormShow();
    void FormActivate();
    // False while a print runs: the window stays.
    bool FormClose();
    void tmrShowTimer();
    // Lays out the next slice of pages.
    void tmrGeracaoTimer();
    void btnImprimirClick();
    void spbPreviewWholeClick();
    void spbPreviewWidthClick();
    void spbPreview100PercentClick();
    void spbPreviewFirstClick();
    void spbPreviewPriorClick();
    void spbPreviewNextClick();
    void spbPreviewLastClick();
    // Enter applies the typed number; true when the key was taken.
    bool mskPreviewPercentageKeyPress(int key);
    bool mskPreviewPageKeyPress(int key);
    void spbPreviewCancelClick();
    void ppViewerPageChange(int pagina);
    void ppViewerPrintStateChange(bool imprimindo);
    void ppViewerStatusChange(const QString& texto);
    void btnEditarClick();
    void btnEmailClick();
    void btnEnviarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarJanela();
    QFrame* montarBarra();
    QFrame* montarPainelEmail();
    QToolButton* botao(const QString& nome, IconeVisualizador icone, const QString& dica,
                       const QString& texto = {});
    // Lays the report out again from its current layout and shows the first page.
    void gerar();
    // Runs a step of the generation; on a failure the preview is dropped and the reason shown.
    void avancar(const std::function<void()>& passo);
    // Lays the report out up to `pagina` (INT_MAX: to the end) while the buyer waits; false when
    // the wait was cancelled.
    bool gerarAte(int pagina);
    // True once every page is laid out; false when it failed or the wait was cancelled.
    bool concluir();
    // A wait of the buyer's: starts it, tells its progress (pages done, of `total` when known) and
    // ends it. progredir lets the window paint and answers false once "Cancelar" was clicked.
    // `texto` says what is waited for once the total is known, %1 the pages done and %2 their total.
    void iniciarEspera(const QString& texto);
    bool progredir(int feitas, int total);
    void terminarEspera();
    // The progress bar, once a wait (or a print) has run for longer than m_atrasoProgresso.
    void mostrarProgresso(int feitas, int total);
    // What a wait leaves usable: "Cancelar", the zoom and the page shown.
    void bloquearDuranteEspera(bool bloquear);
    // Stops the generation for good and frees what it held.
    void pararGeracao();
    void mostrarPaginas();
    void mostrarSituacao();
    // The designer's "Salvar": the report takes the layout, the template table keeps it.
    void salvarLayout(const report::Layout& layout);
    void escreverZoom();
    void marcarZoom(QToolButton* marcado);
    // A private folder for the mail's PDF, fresh for each message.
    static QString pastaEmail(QString* erro);

    report::Report* m_relatorio = nullptr;
    std::unique_ptr<report::Generation> m_geracao;
    bool m_emPasso = false;
    bool m_esperando = false;
    bool m_esperaCancelada = false;
    bool m_progressoVisivel = false;
    int m_atrasoProgresso = 1000;
    QString m_textoEspera;
    QElapsedTimer m_relogioEspera;
    std::shared_ptr<const report::Document> m_documento;
    ModelosRelatorio::Resultado m_modelo;
    EscolhaImpressora m_escolhaImpressora;
    QString m_arquivoEmail;
    bool m_preparado = false;

    report::PreviewWidget* ppViewer;
    report::PrintJob* m_impressao;
    QTimer* tmrShow;
    QTimer* tmrGeracao;
    QFrame* pnlPreviewBar;
    QToolButton* btnImprimir;
    QToolButton* spbPreviewWhole;
    QToolButton* spbPreviewWidth;
    QToolButton* spbPreview100Percent;
    QToolButton* spbPreviewFirst;
    QToolButton* spbPreviewPrior;
    QToolButton* spbPreviewNext;
    QToolButton* spbPreviewLast;
    QToolButton* btnEmail;
    QToolButton* btnEditar;
    QToolButton* spbPreviewCancel;
    QLineEdit* mskPreviewPercentage;
    QLineEdit* mskPreviewPage;
    QLabel* lblTotalPaginas;
    QLabel* pnlStatusBar;
    QProgressBar* pgbProgresso;
    QFrame* pnlEmail;
    QLineEdit* edtNome;
    QLineEdit* edtEndereco;
    QLineEdit* edtAssunto;
    QPlainTextEdit* edtCorpo;
    QPushButton* btnEnviar;
};

// Binds dtmSistema->VisualizarRelatorio to this viewer; the program calls it at start-up, once the
// system data module exists.
void instalarVisualizador();
