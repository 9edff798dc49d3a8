#include "reports/ufrmVisualizarRelatorio.h"

#include "data/uFuncoes.h"
#include "data/udtmSistema.h"
#include "platform/os/Messages.h"
#include "platform/report/Designer.h"
#include "platform/report/Paint.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/PrintJob.h"
#include "platform/report/Report.h"
#include "platform/widgets/Tela.h"
#include "reports/IconesVisualizador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kTitulo = QStringLiteral("Visualizar Relatório");
// Pages laid out at a time while the buyer reads: a few milliseconds, so that the window answers.
constexpr int kPaginasPorFatia = 10;

// The busy cursor for a scope; message boxes are shown after release(), with the normal one.
class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { release(); }
    void release() {
        if (m_ativo) QApplication::restoreOverrideCursor();
        m_ativo = false;
    }

private:
    bool m_ativo = true;
};

bool dialogoImpressao(QPrinter& impressora, int paginas, QWidget* pai) {
    QPrintDialog dialogo(&impressora, pai);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogo.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialogo.setMinMax(1, paginas);
    return dialogo.exec() == QDialog::Accepted;
}

// The number typed in a masked field; false when it holds none.
bool numeroDigitado(const QLineEdit* campo, int& numero) {
    QString digitos;
    for (const QChar c : campo->text())
        if (c.isDigit()) digitos += c;
    bool ok = false;
    numero = digitos.toInt(&ok);
    return ok;
}

QFrame* separador() {
    auto* linha = new QFrame;
    linha->setFrameShape(QFrame::VLine);
    linha->setFrameShadow(QFrame::Sunken);
    linha->setFixedHeight(26);
    return linha;
}

} // namespace

TfrmVisualizarRelatorio::TfrmVisualizarRelatorio(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmVisualizarRelatorio"));
    setWindowTitle(kTitulo);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1180, 860);
    wdg::caberNaTela(this);
    setWindowState(Qt::WindowMaximized);

    m_impressao = new report::PrintJob(this);
    m_impressao->setObjectName(QStringLiteral("prnImpressao"));
    montarJanela();

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(1);
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, &TfrmVisualizarRelatorio::tmrShowTimer);
    tmrGeracao = new QTimer(this);
    tmrGeracao->setObjectName(QStringLiteral("tmrGeracao"));
    tmrGeracao->setInterval(0);
    connect(tmrGeracao, &QTimer::timeout, this, &TfrmVisualizarRelatorio::tmrGeracaoTimer);
    ppViewer->setPageRequest([this](int pagina) { return gerarAte(pagina); });

    connect(ppViewer, &report::PreviewWidget::pageChanged, this,
            &TfrmVisualizarRelatorio::ppViewerPageChange);
    connect(ppViewer, &report::PreviewWidget::zoomChanged, this, [this] { escreverZoom(); });
    connect(m_impressao, &report::PrintJob::printingChanged, this,
            &TfrmVisualizarRelatorio::ppViewerPrintStateChange);
    connect(m_impressao, &report::PrintJob::statusChanged, this,
            &TfrmVisualizarRelatorio::ppViewerStatusChange);
    connect(m_impressao, &report::PrintJob::progress, this, &TfrmVisualizarRelatorio::mostrarProgresso);

    FormCreate();
}

TfrmVisualizarRelatorio::~TfrmVisualizarRelatorio() {
    // Dropped, not stopped: what the report reads may be gone by now (closing the window stopped
    // the layout and gave back the cursor it had moved).
    tmrGeracao->stop();
    m_geracao.reset();
}

// ---------------------------------------------------------------------------------------------
// the window

QToolButton* TfrmVisualizarRelatorio::botao(const QString& nome, IconeVisualizador icone, const QString& dica,
                                            const QString& texto) {
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setIcon(iconeVisualizador(icone));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    // The buttons with a text are what a buyer reaches by Tab; the page buttons have their keys.
    b->setFocusPolicy(texto.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    if (!texto.isEmpty()) b->installEventFilter(this);
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

QFrame* TfrmVisualizarRelatorio::montarBarra() {
    pnlPreviewBar = new QFrame;
    pnlPreviewBar->setObjectName(QStringLiteral("pnlPreviewBar"));
    pnlPreviewBar->setFocusPolicy(Qt::StrongFocus);
    // Panels in the palette's colours, light or dark as the desktop is.
    pnlPreviewBar->setAutoFillBackground(true);
    pnlPreviewBar->setBackgroundRole(QPalette::Button);
    pnlPreviewBar->setFrameShape(QFrame::StyledPanel);
    auto* barra = new QHBoxLayout(pnlPreviewBar);
    barra->setContentsMargins(6, 3, 6, 3);
    barra->setSpacing(2);

    btnImprimir = botao(QStringLiteral("btnImprimir"), IconeVisualizador::Imprimir,
                        QStringLiteral("Imprimir Windows"), QStringLiteral("Imprimir"));
    spbPreviewWhole = botao(QStringLiteral("spbPreviewWhole"), IconeVisualizador::PaginaInteira,
                            QStringLiteral("Página Inteira"));
    spbPreviewWidth = botao(QStringLiteral("spbPreviewWidth"), IconeVisualizador::LarguraPagina,
                            QStringLiteral("Largura da Página"));
    spbPreview100Percent =
        botao(QStringLiteral("spbPreview100Percent"), IconeVisualizador::Cem, QStringLiteral("100%"));
    for (QToolButton* b : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent})
        b->setCheckable(true);
    spbPreviewFirst = botao(QStringLiteral("spbPreviewFirst"), IconeVisualizador::Primeira,
                            QStringLiteral("Primeira Página"));
    spbPreviewPrior = botao(QStringLiteral("spbPreviewPrior"), IconeVisualizador::Anterior,
                            QStringLiteral("Página Anterior"));
    spbPreviewNext =
        botao(QStringLiteral("spbPreviewNext"), IconeVisualizador::Proxima, QStringLiteral("Próxima Página"));
    spbPreviewLast =
        botao(QStringLiteral("spbPreviewLast"), IconeVisualizador::Ultima, QStringLiteral("Última Página"));
    btnEmail = botao(QStringLiteral("btnEmail"), IconeVisualizador::Email,
                     QStringLiteral("Enviar Relatório por E-Mail"), QStringLiteral("E-mail"));
    btnEditar = botao(QStringLiteral("btnEditar"), IconeVisualizador::Editar,
                      QStringLiteral("Editar o Relatório"), QStringLiteral("Editar"));
    spbPreviewCancel = botao(QStringLiteral("spbPreviewCancel"), IconeVisualizador::Cancelar,
                             QStringLiteral("Cancelar o Relatório"), QStringLiteral("Cancelar"));
    spbPreviewCancel->setEnabled(false);

    mskPreviewPercentage = new QLineEdit;
    mskPreviewPercentage->setObjectName(QStringLiteral("mskPreviewPercentage"));
    mskPreviewPercentage->setInputMask(QStringLiteral("000 %; "));
    mskPreviewPercentage->setMaxLength(5);
    mskPreviewPercentage->setToolTip(QStringLiteral("Zoom"));
    mskPreviewPercentage->setAlignment(Qt::AlignRight);
    mskPreviewPercentage->setFixedWidth(58);
    mskPreviewPage = new QLineEdit;
    mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
    mskPreviewPage->setInputMask(QStringLiteral("00000; "));
    mskPreviewPage->setMaxLength(5);
    mskPreviewPage->setToolTip(QStringLiteral("Página"));
    mskPreviewPage->setAlignment(Qt::AlignRight);
    mskPreviewPage->setFixedWidth(58);
    for (QLineEdit* campo : {mskPreviewPercentage, mskPreviewPage})
        campo->installEventFilter(this);
    lblTotalPaginas = new QLabel;
    lblTotalPaginas->setObjectName(QStringLiteral("lblTotalPaginas"));
    lblTotalPaginas->setMinimumWidth(56);

    barra->addWidget(btnImprimir);
    barra->addWidget(separador());
    barra->addWidget(spbPreviewWhole);
    barra->addWidget(spbPreviewWidth);
    barra->addWidget(spbPreview100Percent);
    barra->addWidget(mskPreviewPercentage);
    barra->addWidget(separador());
    barra->addWidget(spbPreviewFirst);
    barra->addWidget(spbPreviewPrior);
    barra->addWidget(mskPreviewPage);
    barra->addWidget(lblTotalPaginas);
    barra->addWidget(spbPreviewNext);
    barra->addWidget(spbPreviewLast);
    barra->addWidget(separador());
    barra->addWidget(btnEmail);
    barra->addWidget(btnEditar);
    barra->addStretch(1);
    barra->addWidget(spbPreviewCancel);

    connect(btnImprimir, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::btnImprimirClick);
    btnImprimir->setToolTip(btnImprimir->toolTip() + QStringLiteral(" (Ctrl+P)"));
    auto* imprimir = new QShortcut(QKeySequence::Print, this);
    imprimir->setObjectName(QStringLiteral("atalhoImprimir"));
    connect(imprimir, &QShortcut::activated, this, [this] {
        if (btnImprimir->isEnabled()) btnImprimir->click();
    });
    connect(spbPreviewWhole, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewWholeClick);
    connect(spbPreviewWidth, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewWidthClick);
    connect(spbPreview100Percent, &QToolButton::clicked, this,
            &TfrmVisualizarRelatorio::spbPreview100PercentClick);
    connect(spbPreviewFirst, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewFirstClick);
    connect(spbPreviewPrior, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewPriorClick);
    connect(spbPreviewNext, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewNextClick);
    connect(spbPreviewLast, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewLastClick);
    connect(spbPreviewCancel, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::spbPreviewCancelClick);
    connect(btnEmail, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::btnEmailClick);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmVisualizarRelatorio::btnEditarClick);
    return pnlPreviewBar;
}

QFrame* TfrmVisualizarRelatorio::montarPainelEmail() {
    pnlEmail = new QFrame;
    pnlEmail->setObjectName(QStringLiteral("pnlEmail"));
    pnlEmail->setFixedWidth(330);
    pnlEmail->setFrameShape(QFrame::StyledPanel);
    auto* painel = new QVBoxLayout(pnlEmail);
    painel->setContentsMargins(12, 10, 12, 12);
    painel->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Enviar Relatório por E-Mail"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.1);
    titulo->setFont(negrito);
    painel->addWidget(titulo);
    painel->addSpacing(6);

    auto campo = [&](const QString& nome, const QString& rotulo) {
        auto* e = new QLineEdit;
        e->setObjectName(nome);
        auto* l = new QLabel(rotulo);
        l->setBuddy(e);
        painel->addWidget(l);
        painel->addWidget(e);
        painel->addSpacing(4);
        return e;
    };
    edtNome = campo(QStringLiteral("edtNome"), QStringLiteral("Nome do Destinatário"));
    edtEndereco = campo(QStringLiteral("edtEndereco"), QStringLiteral("Endereço do Destinatário"));
    edtAssunto = campo(QStringLiteral("edtAssunto"), QStringLiteral("Assunto:"));
    edtCorpo = new QPlainTextEdit;
    edtCorpo->setObjectName(QStringLiteral("edtCorpo"));
    edtCorpo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtCorpo->setTabChangesFocus(true);
    painel->addWidget(new QLabel(QStringLiteral("Mensagem:")));
    painel->addWidget(edtCorpo, 1);

    btnEnviar = new QPushButton(iconeVisualizador(IconeVisualizador::Enviar), QStringLiteral("Enviar"));
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnEnviar->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(btnEnviar);
    painel->addSpacing(6);
    painel->addLayout(linha);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmVisualizarRelatorio::btnEnviarClick);
    pnlEmail->hide();
    return pnlEmail;
}

void TfrmVisualizarRelatorio::montarJanela() {
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(montarBarra());

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    ppViewer = new report::PreviewWidget;
    ppViewer->setZoomMode(report::PreviewWidget::ZoomMode::PageWidth);
    meio->addWidget(ppViewer, 1);
    meio->addWidget(montarPainelEmail());
    janela->addLayout(meio, 1);

    pnlStatusBar = new QLabel;
    pnlStatusBar->setObjectName(QStringLiteral("pnlStatusBar"));
    pnlStatusBar->setContentsMargins(8, 3, 8, 3);
    pnlStatusBar->setAutoFillBackground(true);
    pnlStatusBar->setBackgroundRole(QPalette::Button);
    pnlStatusBar->setFrameShape(QFrame::StyledPanel);
    pnlStatusBar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pgbProgresso = new QProgressBar;
    pgbProgresso->setObjectName(QStringLiteral("pgbProgresso"));
    pgbProgresso->setMaximumWidth(260);
    pgbProgresso->hide();
    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(0, 0, 0, 0);
    rodape->setSpacing(0);
    rodape->addWidget(pnlStatusBar, 1);
    rodape->addWidget(pgbProgresso);
    janela->addLayout(rodape);
}

// ---------------------------------------------------------------------------------------------
// life

void TfrmVisualizarRelatorio::Visualizar(report::Report& relatorio, QWidget* owner) {
    QPointer<TfrmVisualizarRelatorio> janela =
        new TfrmVisualizarRelatorio(owner ? owner : QApplication::activeWindow());
    const auto liberar = qScopeGuard([&janela] { delete janela.data(); });
    janela->setRelatorio(&relatorio);
    janela->exec();
}

void instalarVisualizador() {
    if (!dtmSistema) return;
    dtmSistema->visualizador = [](report::Report& relatorio) {
        TfrmVisualizarRelatorio::Visualizar(relatorio);
    };
}

void TfrmVisualizarRelatorio::FormCreate() {
    if (dtmSistema) {
        try {
            dtmSistema->tblImpressoras.open();
            dtmSistema->tblRelatorios.open();
        } catch (const ds::AbortException&) {
            // Shown by the data module; the template step says what it could not do.
        } catch (const std::exception& e) {
            os::error(QString::fromUtf8(e.what()));
        }
    }
    tmrShow->start();
}

void TfrmVisualizarRelatorio::FormShow() {
    if (m_relatorio && !m_relatorio->templateName().isEmpty()) setWindowTitle(m_relatorio->templateName());
    if (!m_preparado && !tmrShow->isActive()) tmrShow->start();
}

void TfrmVisualizarRelatorio::FormActivate() {
    unsetCursor();
}

bool TfrmVisualizarRelatorio::FormClose() {
    if (imprimindo() || m_esperando) return false;
    pararGeracao();
    if (dtmSistema) dtmSistema->tblRelatorios.setFiltered(false);
    return true;
}

void TfrmVisualizarRelatorio::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TfrmVisualizarRelatorio::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

void TfrmVisualizarRelatorio::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmVisualizarRelatorio::reject() {
    // Esc and the close button end here too: no way out while a print or a wait runs.
    if (!FormClose()) return;
    QDialog::reject();
}

bool TfrmVisualizarRelatorio::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (watched == mskPreviewPercentage && mskPreviewPercentageKeyPress(tecla)) return true;
        if (watched == mskPreviewPage && mskPreviewPageKeyPress(tecla)) return true;
        // A button reached by Tab takes Enter as a click, as Space.
        if (auto* b = qobject_cast<QToolButton*>(watched);
            b && b->isEnabled() && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            b->click();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // A masked field takes a new number only over a selection.
        if (auto* campo = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, campo, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// preparing and showing the report

void TfrmVisualizarRelatorio::tmrShowTimer() {
    tmrShow->stop();
    if (m_preparado || !m_relatorio) return;
    m_preparado = true;
    {
        CursorOcupado ocupado;
        if (dtmSistema) m_modelo = ModelosRelatorio(*dtmSistema).aplicar(*m_relatorio);
    }
    // Lets the window paint before the pages are laid out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ppViewer->setZoomMode(report::PreviewWidget::ZoomMode::PageWidth);
    marcarZoom(spbPreviewWidth);
    gerar();
}

void TfrmVisualizarRelatorio::gerar() {
    if (!m_relatorio) return;
    pararGeracao();
    m_documento.reset();
    ppViewer->setDocument(nullptr);
    {
        CursorOcupado ocupado;
        avancar([this] {
            m_geracao = m_relatorio->start(report::Report::PageStore::Packed);
            m_documento = m_geracao->document();
            // The first page only: it is painted before the rest is laid out.
            m_geracao->step(1);
        });
    }
    ppViewer->setDocument(m_documento);
    mostrarPaginas();
}

void TfrmVisualizarRelatorio::avancar(const std::function<void()>& passo) {
    QString falha;
    bool falhou = false;
    m_emPasso = true;
    try {
        passo();
    } catch (const ds::AbortException&) {
        // The data module has shown why.
        falhou = true;
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
        falhou = true;
    }
    m_emPasso = false;
    if (falhou) {
        pararGeracao();
        m_documento.reset();
        ppViewer->setDocument(nullptr);
    } else if (m_geracao && (m_geracao->finished() || m_geracao->cancelled())) {
        // Finished, or stopped meanwhile (the window closed from within the step).
        tmrGeracao->stop();
        m_geracao.reset();
    } else if (m_geracao && !tmrGeracao->isActive()) {
        tmrGeracao->start();
    }
    if (!falha.isEmpty()) os::error(QStringLiteral("O relatório não pôde ser gerado.\r%1").arg(falha));
}

void TfrmVisualizarRelatorio::tmrGeracaoTimer() {
    if (!m_geracao) {
        tmrGeracao->stop();
        return;
    }
    // A wait lays out the pages itself.
    if (m_emPasso || m_esperando) return;
    avancar([this] { m_geracao->step(kPaginasPorFatia); });
    mostrarPaginas();
}

bool TfrmVisualizarRelatorio::gerarAte(int pagina) {
    if (m_esperando) return false;
    if (!m_geracao || m_emPasso || !m_documento || m_documento->readyPages() >= pagina) return true;
    iniciarEspera({});
    bool cancelada = false;
    while (m_geracao && m_documento && m_documento->readyPages() < pagina) {
        avancar([this] { m_geracao->step(kPaginasPorFatia); });
        mostrarPaginas();
        if (!m_documento) break;
        if (!progredir(m_documento->readyPages(), 0)) {
            // The pages laid out so far stay; the rest follows from the event loop as before.
            cancelada = true;
            break;
        }
    }
    terminarEspera();
    mostrarPaginas();
    return !cancelada;
}

bool TfrmVisualizarRelatorio::concluir() {
    return gerarAte(std::numeric_limits<int>::max()) && m_documento && m_documento->complete;
}

void TfrmVisualizarRelatorio::iniciarEspera(const QString& texto) {
    m_esperando = true;
    m_esperaCancelada = false;
    m_progressoVisivel = false;
    m_textoEspera = texto;
    m_relogioEspera.start();
    // A short wait keeps the busy cursor alone, as any other.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bloquearDuranteEspera(true);
}

bool TfrmVisualizarRelatorio::progredir(int feitas, int total) {
    if (!m_esperando) return true;
    if (m_relogioEspera.elapsed() >= m_atrasoProgresso) {
        if (!m_progressoVisivel) {
            // "Cancelar" must be reachable with the normal pointer.
            QApplication::restoreOverrideCursor();
            m_progressoVisivel = true;
        }
        // Pages are counted before they are written: their total is not known until then.
        pnlStatusBar->setText(total > 0 ? m_textoEspera.arg(feitas).arg(total)
                                        : QStringLiteral("Preparando as páginas: %1 prontas").arg(feitas));
        mostrarProgresso(feitas, total);
    }
    // Paints the window and takes the click on "Cancelar".
    QCoreApplication::processEvents();
    return !m_esperaCancelada;
}

void TfrmVisualizarRelatorio::terminarEspera() {
    if (!m_esperando) return;
    if (!m_progressoVisivel) QApplication::restoreOverrideCursor();
    m_esperando = false;
    m_progressoVisivel = false;
    pgbProgresso->hide();
    bloquearDuranteEspera(false);
}

void TfrmVisualizarRelatorio::mostrarProgresso(int feitas, int total) {
    if (m_relogioEspera.isValid() && m_relogioEspera.elapsed() < m_atrasoProgresso) return;
    // An unknown total shows a busy bar; the pages done are in the status bar.
    pgbProgresso->setRange(0, std::max(total, 0));
    pgbProgresso->setValue(total > 0 ? std::min(feitas, total) : 0);
    pgbProgresso->setFormat(QStringLiteral("%v de %m"));
    pgbProgresso->show();
}

void TfrmVisualizarRelatorio::bloquearDuranteEspera(bool bloquear) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnImprimir, btnEmail, btnEditar, btnEnviar, spbPreviewFirst,
                                         spbPreviewPrior, spbPreviewNext, spbPreviewLast, mskPreviewPage})
        w->setEnabled(!bloquear);
    for (QWidget* w : {static_cast<QWidget*>(pnlPreviewBar), static_cast<QWidget*>(ppViewer),
                       static_cast<QWidget*>(pnlStatusBar)}) {
        if (bloquear)
            w->setCursor(Qt::BusyCursor);
        else
            w->unsetCursor();
    }
    spbPreviewCancel->setEnabled(bloquear);
    if (bloquear)
        spbPreviewCancel->setCursor(Qt::ArrowCursor);
    else
        spbPreviewCancel->unsetCursor();
}

void TfrmVisualizarRelatorio::pararGeracao() {
    tmrGeracao->stop();
    if (!m_geracao) return;
    m_geracao->cancel();
    // A step under way lets go of it once it returns.
    if (!m_emPasso) m_geracao.reset();
}

void TfrmVisualizarRelatorio::mostrarPaginas() {
    ppViewer->pagesChanged();
    const int paginas = ppViewer->pageCount();
    const bool completo = !m_documento || m_documento->complete;
    lblTotalPaginas->setText(completo ? QStringLiteral(" de %1 ").arg(paginas)
                                      : QStringLiteral(" de %1... ").arg(paginas));
    ppViewerPageChange(ppViewer->currentPage());
    mostrarSituacao();
}

void TfrmVisualizarRelatorio::mostrarSituacao() {
    QStringList partes;
    if (!m_modelo.aviso.isEmpty()) partes << m_modelo.aviso;
    if (m_documento) partes << m_documento->problems;
    if (partes.isEmpty() && m_documento) {
        const int paginas = m_documento->readyPages();
        QString texto = paginas == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(paginas);
        if (!m_documento->complete) texto += QStringLiteral("...");
        partes << texto;
    }
    pnlStatusBar->setText(partes.join(QLatin1Char(' ')));
}

bool TfrmVisualizarRelatorio::imprimindo() const {
    return m_impressao->isPrinting();
}

// ---------------------------------------------------------------------------------------------
// zoom and pages

void TfrmVisualizarRelatorio::escreverZoom() {
    mskPreviewPercentage->setText(
        QString::number(ppViewer->zoomPercent()).rightJustified(3, QLatin1Char(' ')));
}

void TfrmVisualizarRelatorio::marcarZoom(QToolButton* marcado) {
    for (QToolButton* b : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent})
        b->setChecked(b == marcado);
}

void TfrmVisualizarRelatorio::spbPreviewWholeClick() {
    ppViewer->setZoomMode(report::PreviewWidget::ZoomMode::WholePage);
    marcarZoom(spbPreviewWhole);
    escreverZoom();
    pnlPreviewBar->setFocus();
}

void TfrmVisualizarRelatorio::spbPreviewWidthClick() {
    ppViewer->setZoomMode(report::PreviewWidget::ZoomMode::PageWidth);
    marcarZoom(spbPreviewWidth);
    escreverZoom();
    pnlPreviewBar->setFocus();
}

void TfrmVisualizarRelatorio::spbPreview100PercentClick() {
    ppViewer->setZoomPercent(100);
    marcarZoom(spbPreview100Percent);
    escreverZoom();
    pnlPreviewBar->setFocus();
}

bool TfrmVisualizarRelatorio::mskPreviewPercentageKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    int percentual = 0;
    if (!numeroDigitado(mskPreviewPercentage, percentual)) percentual = 100;
    ppViewer->setZoomPercent(percentual);
    marcarZoom(nullptr);
    escreverZoom();
    return true;
}

void TfrmVisualizarRelatorio::spbPreviewFirstClick() {
    ppViewer->firstPage();
}

void TfrmVisualizarRelatorio::spbPreviewPriorClick() {
    ppViewer->priorPage();
}

void TfrmVisualizarRelatorio::spbPreviewNextClick() {
    ppViewer->nextPage();
}

void TfrmVisualizarRelatorio::spbPreviewLastClick() {
    ppViewer->lastPage();
}

bool TfrmVisualizarRelatorio::mskPreviewPageKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Beyond the last page means the last one; an empty field stays where it is.
    int pagina = 0;
    if (numeroDigitado(mskPreviewPage, pagina)) ppViewer->setPage(pagina);
    ppViewerPageChange(ppViewer->currentPage());
    return true;
}

void TfrmVisualizarRelatorio::ppViewerPageChange(int pagina) {
    mskPreviewPage->setText(pagina > 0 ? QString::number(pagina) : QString());
    escreverZoom();
}

// ---------------------------------------------------------------------------------------------
// printing

void TfrmVisualizarRelatorio::btnImprimirClick() {
    if (imprimindo() || m_esperando || !concluir() || m_documento->pageCount() == 0) return;
    // The pages being printed live on whatever the window does meanwhile.
    const std::shared_ptr<const report::Document> documento = m_documento;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(report::pageLayoutFor(documento->pageSize));
    impressora.setDocName(documento->title);
    const bool escolhida = m_escolhaImpressora ? m_escolhaImpressora(impressora, documento->pageCount())
                                               : dialogoImpressao(impressora, documento->pageCount(), this);
    if (!escolhida) return;
    if (m_impressao->print(*documento, impressora) == report::PrintJob::Outcome::Failed)
        os::error(m_impressao->statusText());
}

void TfrmVisualizarRelatorio::spbPreviewCancelClick() {
    if (imprimindo())
        m_impressao->cancel();
    else if (m_esperando)
        m_esperaCancelada = true;
}

void TfrmVisualizarRelatorio::ppViewerPrintStateChange(bool emImpressao) {
    // A long print shows its progress as a long wait does.
    if (emImpressao)
        m_relogioEspera.start();
    else
        pgbProgresso->hide();
    mskPreviewPercentage->setEnabled(!emImpressao);
    mskPreviewPage->setEnabled(!emImpressao);
    // The layout stays as it is until the print ends.
    btnImprimir->setEnabled(!emImpressao);
    btnEditar->setEnabled(!emImpressao);
    for (QWidget* w : {static_cast<QWidget*>(pnlPreviewBar), static_cast<QWidget*>(ppViewer),
                       static_cast<QWidget*>(pnlStatusBar)}) {
        if (emImpressao)
            w->setCursor(Qt::BusyCursor);
        else
            w->unsetCursor();
    }
    spbPreviewCancel->setEnabled(emImpressao);
    if (emImpressao)
        spbPreviewCancel->setCursor(Qt::ArrowCursor);
    else
        spbPreviewCancel->unsetCursor();
    // Refreshes the pointer's shape where it stands.
    QCursor::setPos(QCursor::pos());
}

void TfrmVisualizarRelatorio::ppViewerStatusChange(const QString& texto) {
    pnlStatusBar->setText(texto);
}

// ---------------------------------------------------------------------------------------------
// designer

void TfrmVisualizarRelatorio::salvarLayout(const report::Layout& layout) {
    m_relatorio->setLayout(layout);
    if (dtmSistema && ModelosRelatorio(*dtmSistema).gravar(m_relatorio->templateName(), layout)) {
        m_modelo.origem = ModelosRelatorio::Origem::Banco;
        m_modelo.aviso.clear();
    } else {
        m_modelo.origem = ModelosRelatorio::Origem::Padrao;
        m_modelo.aviso = QStringLiteral("O modelo editado não foi gravado no banco de dados; vale somente "
                                        "enquanto esta janela estiver aberta.");
    }
}

void TfrmVisualizarRelatorio::btnEditarClick() {
    if (!m_relatorio || imprimindo()) return;
    // The designer previews through the same pipelines: nothing else may be walking them.
    pararGeracao();
    report::ReportDesigner ppDesigner(*m_relatorio, this);
    ppDesigner.setSaveHandler([this](const report::Layout& layout) { salvarLayout(layout); });
    ppDesigner.setUnsavedQuestion([] {
        switch (
            os::messages().show(os::MessageKind::Confirmation,
                                QStringLiteral("O relatório foi alterado. Deseja salvar as alterações?"),
                                {os::MessageButton::Yes, os::MessageButton::No, os::MessageButton::Cancel},
                                QStringLiteral("Editar Relatório"))) {
        case os::MessageButton::Yes:
            return QMessageBox::Save;
        case os::MessageButton::No:
            return QMessageBox::Discard;
        default:
            return QMessageBox::Cancel;
        }
    });
    ppDesigner.exec();
    gerar();
}

// ---------------------------------------------------------------------------------------------
// mail

void TfrmVisualizarRelatorio::btnEmailClick() {
    pnlEmail->setHidden(!pnlEmail->isHidden());
    edtNome->clear();
    edtEndereco->clear();
    edtAssunto->setText(m_relatorio ? m_relatorio->templateName() : QString());
    if (!pnlEmail->isHidden()) edtNome->setFocus();
}

QString TfrmVisualizarRelatorio::pastaEmail(QString* erro) {
    // Private to the user (0700), one per message: the mail client may read the file after the
    // viewer or the program has closed, so it is left for the system's temporary-file cleaning.
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/quindar-relatorio-XXXXXX"));
    if (!pasta.isValid()) {
        *erro = pasta.errorString();
        return {};
    }
    pasta.setAutoRemove(false);
    return pasta.path();
}

void TfrmVisualizarRelatorio::btnEnviarClick() {
    if (!m_relatorio || m_esperando || imprimindo()) return;
    m_esperaCancelada = false;
    const QString endereco = edtEndereco->text().trimmed();
    if (endereco.isEmpty()) {
        os::error(QStringLiteral("Informe o e-mail do destinatário."));
        edtEndereco->setFocus();
        return;
    }
    // The pages previewed, once all are laid out.
    const bool completo = concluir();
    if (m_esperaCancelada) {
        pnlStatusBar->setText(QStringLiteral("Envio cancelado."));
        return;
    }
    QString erro;
    const QString pasta = pastaEmail(&erro);
    if (pasta.isEmpty()) {
        os::error(QStringLiteral("Não foi possível criar a pasta temporária do relatório.\r%1").arg(erro));
        return;
    }
    const QString arquivo = pasta + QStringLiteral("/relatorio.pdf");
    bool gerado = false;
    {
        iniciarEspera(QStringLiteral("Gravando o PDF: página %1 de %2"));
        const auto fim = qScopeGuard([this] { terminarEspera(); });
        const auto progresso = [this](int feitas, int total) { return progredir(feitas, total); };
        try {
            gerado = completo ? report::writePdf(*m_documento, arquivo, &erro, progresso)
                              : m_relatorio->exportPdf(arquivo, &erro, progresso);
        } catch (const ds::AbortException&) {
            QDir(pasta).removeRecursively();
            return;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
    }
    if (!gerado) {
        // Nothing half-written is left for the mail program.
        QDir(pasta).removeRecursively();
        if (m_esperaCancelada) {
            pnlStatusBar->setText(QStringLiteral("Envio cancelado."));
            return;
        }
        os::error(QStringLiteral("O arquivo PDF do relatório não pôde ser gerado.\r%1").arg(erro));
        return;
    }
    m_arquivoEmail = arquivo;
    mostrarSituacao();
    QStringList anexos{arquivo};
    const bool entregue = EnviarEmail(endereco, edtAssunto->text(), edtCorpo->toPlainText(), anexos, true);
    if (entregue)
        os::information(QStringLiteral("Email entregue ao programa de e-mail."));
    else
        os::warning(QStringLiteral("Problema no envio do Email"));
}
