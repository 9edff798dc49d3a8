#include "app/ufrmQuindar.h"

#include "app/Glifos.h"
#include "app/ufrmSelecionarTipo.h"
#include "core/VerificarSistema.h"
#include "core/ufrmLogin.h"
#include "core/ufrmSplash.h"
#include "core/umstMaster.h"
#include "data/Senhas.h"
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/StatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

TfrmQuindar* frmQuindar = nullptr;

namespace {

QHash<QString, TfrmQuindar::AbrirJanela>& janelas() {
    static QHash<QString, TfrmQuindar::AbrirJanela> tabela;
    return tabela;
}

void definirVisivel(QObject* objeto, bool visivel) {
    if (auto* a = qobject_cast<QAction*>(objeto))
        a->setVisible(visivel);
    else if (auto* w = qobject_cast<QWidget*>(objeto))
        w->setVisible(visivel);
}

void definirHabilitado(QObject* objeto, bool habilitado) {
    if (auto* a = qobject_cast<QAction*>(objeto))
        a->setEnabled(habilitado);
    else if (auto* w = qobject_cast<QWidget*>(objeto))
        w->setEnabled(habilitado);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// background

TImagemFundo::TImagemFundo(QWidget* parent) : QWidget(parent) {
    // The panel of a document, white on a light desktop and dark on a dark one; its buttons'
    // texts keep the desktop's colour for text on it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TImagemFundo::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void TImagemFundo::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Proportional and centred; never larger than the picture itself.
    QSize tamanho = m_picture.size();
    if (tamanho.width() > width() || tamanho.height() > height()) tamanho.scale(size(), Qt::KeepAspectRatio);
    const QRect alvo(QPoint((width() - tamanho.width()) / 2, (height() - tamanho.height()) / 2), tamanho);
    p.drawPixmap(alvo, m_picture);
}

// ---------------------------------------------------------------------------------------------
// window table

void TfrmQuindar::registrarJanela(const QString& item, AbrirJanela abrir) {
    janelas().insert(item, std::move(abrir));
    if (frmQuindar) frmQuindar->atualizarItensRegistrados();
}

void TfrmQuindar::removerJanela(const QString& item) {
    janelas().remove(item);
    if (frmQuindar) frmQuindar->atualizarItensRegistrados();
}

bool TfrmQuindar::janelaRegistrada(const QString& item) {
    return janelas().contains(item);
}

QStringList TfrmQuindar::janelasRegistradas() {
    QStringList itens = janelas().keys();
    itens.sort();
    return itens;
}

TfrmQuindar::AbrirJanela TfrmQuindar::janela(const QString& item) {
    return janelas().value(item);
}

const QList<TfrmQuindar::ItemAcesso>& TfrmQuindar::ItensAcesso() {
    static const QList<ItemAcesso> itens = {
        {"mnuCadastro", "QDR.01"},
        {"mnuCadFornecedores", "QDR.01.02"},
        {"mnuCadTransportadoras", "QDR.01.03"},
        {"mnuCadFabricantes", "QDR.01.04"},
        {"mnuCadEstoques", "QDR.01.05"},
        {"mnuCadClasses", "QDR.01.06"},
        {"mnuCadProdutos", "QDR.01.07"},
        {"mnuCadCFOP", "QDR.01.10"},
        {"mnuCadUnidades", "QDR.01.11"},
        {"mnuCadFormasPagamento", "QDR.01.30"},
        {"mnuCadPrazosPagamento", "QDR.01.31"},
        {"mnuCadConfiguracao", "01.01.50"},
        {"mnuMovimento", "QDR.02"},
        {"mnuMovRequisicoes", "QDR.02.10"},
        {"mnuMovCotacoes", "QDR.02.11"},
        {"mnuMovMapaPrecos", "QDR.02.12"},
        {"mnuMovOrdensCompra", "QDR.02.13"},
        {"mnuMovCompras", "QDR.02.14"},
        {"mnuRelatorios", "QDR.05"},
        {"mnuRelComprasFinanceiro", "QDR.05.10.01"},
        {"mnuRelComprasProdutos", "QDR.05.10.02"},
    };
    return itens;
}

// ---------------------------------------------------------------------------------------------
// construction

TfrmQuindar::TfrmQuindar(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmQuindar"));
    setWindowTitle(QStringLiteral("Quindar"));
    resize(1024, 720);

    passoVerificarSistema = &TfrmQuindar::VerificarSistemaPadrao;
    passoLogin = &TfrmQuindar::LoginPadrao;

    criarMenu();
    criarBarraFerramentas();
    criarFundo();

    StatusBar = new wdg::StatusBar({300, 0}, this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    tmrLogin = new QTimer(this);
    tmrLogin->setObjectName(QStringLiteral("tmrLogin"));
    tmrLogin->setInterval(1);
    wdg::connectGuarded(tmrLogin, &QTimer::timeout, this, &TfrmQuindar::tmrLoginTimer);

    frmQuindar = this;
    atualizarItensRegistrados();
    wdg::runGuarded([this] { FormCreate(); });
}

void TfrmQuindar::VerificarSistemaPadrao(QWidget* owner) {
    VerificarSistema(owner);
}

bool TfrmQuindar::LoginPadrao(QWidget* owner) {
    return TJanela::Nova<TfrmLogin>(owner)->exec() == QDialog::Accepted;
}

TfrmQuindar::~TfrmQuindar() {
    if (frmQuindar == this) frmQuindar = nullptr;
}

QAction* TfrmQuindar::item(QMenu* menu, const char* nome, const QString& texto,
                           void (TfrmQuindar::*handler)()) {
    auto* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    if (handler) wdg::connectGuarded(a, &QAction::triggered, this, handler);
    m_acoes.insert(a->objectName(), a);
    return a;
}

void TfrmQuindar::criarMenu() {
    QMenuBar* MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    auto novoMenu = [&](const char* nome, const QString& texto) {
        QMenu* m = MainMenu->addMenu(texto);
        m->setObjectName(QLatin1String(nome));
        m->menuAction()->setObjectName(QLatin1String(nome) + QStringLiteral("Item"));
        m_menus.insert(m->objectName(), m);
        return m;
    };

    QMenu* cadastro = novoMenu("mnuCadastro", QStringLiteral("&Cadastro"));
    item(cadastro, "mnuCadFornecedores", QStringLiteral("Fo&rnecedores"),
         &TfrmQuindar::mnuCadFornecedoresClick);
    item(cadastro, "mnuCadTransportadoras", QStringLiteral("&Transportadoras"),
         &TfrmQuindar::mnuCadTransportadorasClick);
    cadastro->addSeparator();
    item(cadastro, "mnuCadFabricantes", QStringLiteral("Fabr&icantes"), &TfrmQuindar::mnuCadFabricantesClick);
    item(cadastro, "mnuCadEstoques", QStringLiteral("&Estoques"), &TfrmQuindar::mnuCadEstoquesClick);
    item(cadastro, "mnuCadClasses", QStringLiteral("Classes e &Grupos"), &TfrmQuindar::mnuCadClassesClick);
    item(cadastro, "mnuCadProdutos", QStringLiteral("&Produtos"), &TfrmQuindar::mnuCadProdutosClick);
    item(cadastro, "Aplicaes1", QStringLiteral("Aplicações"), &TfrmQuindar::Aplicaes1Click);
    cadastro->addSeparator();
    item(cadastro, "mnuCadCFOP", QStringLiteral("CFOP"), &TfrmQuindar::mnuCadCFOPClick);
    item(cadastro, "mnuCadUnidades", QStringLiteral("Unidades"), &TfrmQuindar::mnuCadUnidadesClick);
    cadastro->addSeparator();
    item(cadastro, "mnuCadFormasPagamento", QStringLiteral("For&mas de Pagamento"),
         &TfrmQuindar::mnuCadFormasPagamentoClick);
    item(cadastro, "mnuCadPrazosPagamento", QStringLiteral("Pra&zos de Pagamento"),
         &TfrmQuindar::mnuCadPrazosPagamentoClick);
    cadastro->addSeparator();
    item(cadastro, "mnuCadConfiguracao", QStringLiteral("Co&nfiguração"),
         &TfrmQuindar::mnuCadConfiguracaoClick);
    cadastro->addSeparator();
    item(cadastro, "mnuEfetuarLogoff", QStringLiteral("Efetuar &Logoff"),
         &TfrmQuindar::mnuEfetuarLogoffClick);
    QAction* sair = item(cadastro, "mnuSair", QStringLiteral("&Sair"), &TfrmQuindar::mnuSairClick);
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    QMenu* movimento = novoMenu("mnuMovimento", QStringLiteral("&Movimento"));
    item(movimento, "ConsultasdePreos1", QStringLiteral("Consultas de Preços"),
         &TfrmQuindar::ConsultasdePreos1Click);
    movimento->addSeparator();
    item(movimento, "mnuMovRequisicoes", QStringLiteral("Requisições de Compras"),
         &TfrmQuindar::mnuMovRequisicoesClick);
    item(movimento, "mnuMovCotacoes", QStringLiteral("Cotações de Preços"),
         &TfrmQuindar::mnuMovCotacoesClick);
    item(movimento, "mnuMovMapaPrecos", QStringLiteral("Mapa de Preços"),
         &TfrmQuindar::mnuMovMapaPrecosClick);
    movimento->addSeparator();
    item(movimento, "mnuMovOrdensCompra", QStringLiteral("Ordens de Compra"),
         &TfrmQuindar::mnuMovOrdensCompraClick);
    item(movimento, "mnuMovCompras", QStringLiteral("Notas de &Compra"), &TfrmQuindar::mnuMovComprasClick);
    movimento->addSeparator();
    item(movimento, "DevoluesaFornecedores1", QStringLiteral("Notas de Devolução"),
         &TfrmQuindar::DevoluesaFornecedores1Click);

    QMenu* consulta = novoMenu("mnuConsulta", QStringLiteral("Consulta"));
    // An entry of the menu that opens nothing yet.
    item(consulta, "Compras1", QStringLiteral("Compras"), nullptr)->setEnabled(false);

    QMenu* relatorios = novoMenu("mnuRelatorios", QStringLiteral("&Relatórios"));
    item(relatorios, "Produtos1", QStringLiteral("Produtos"), &TfrmQuindar::Produtos1Click);
    relatorios->addSeparator();
    item(relatorios, "RelatriodeRequisiesdeCompras1", QStringLiteral("Requisições de Compras"),
         &TfrmQuindar::RelatriodeRequisiesdeCompras1Click);
    item(relatorios, "RelatriodeCotaodePreos1", QStringLiteral("Cotações de Preços"),
         &TfrmQuindar::RelatriodeCotaodePreos1Click);
    item(relatorios, "RelatriodeOrdensdeCompra1", QStringLiteral("Ordens de Compra"),
         &TfrmQuindar::RelatriodeOrdensdeCompra1Click);
    relatorios->addSeparator();
    item(relatorios, "mnuRelComprasFinanceiro", QStringLiteral("Financeiro de Compras"),
         &TfrmQuindar::mnuRelComprasFinanceiroClick);
    item(relatorios, "mnuRelComprasProdutos", QStringLiteral("Produtos Comprados"),
         &TfrmQuindar::mnuRelComprasProdutosClick);

    QMenu* ajuda = novoMenu("mnuAjuda", QStringLiteral("Ajuda"));
    item(ajuda, "NotasdasVerses1", QStringLiteral("Manual do Usuário"), &TfrmQuindar::NotasdasVerses1Click);
    item(ajuda, "reinamentoOnline1", QStringLiteral("Treinamento Online"),
         &TfrmQuindar::reinamentoOnline1Click);
    ajuda->addSeparator();
    item(ajuda, "mnuSobre", QStringLiteral("&Sobre"), &TfrmQuindar::mnuSobreClick);
}

QAction* TfrmQuindar::botao(const char* nome, const QString& texto, const QString& dica, const char* segue,
                            void (TfrmQuindar::*handler)()) {
    auto* a = new QAction(texto, toolCadastro);
    a->setObjectName(QLatin1String(nome));
    a->setToolTip(dica.isEmpty() ? QString(texto).remove('&') : dica);
    a->setStatusTip(dica);
    toolCadastro->addAction(a);
    if (QWidget* w = toolCadastro->widgetForAction(a))
        w->setObjectName(QLatin1String(nome) + QStringLiteral("Botao"));
    wdg::connectGuarded(a, &QAction::triggered, this, handler);
    m_acoes.insert(a->objectName(), a);
    m_repeticoes.append({a, QLatin1String(segue)});
    return a;
}

void TfrmQuindar::criarBarraFerramentas() {
    toolCadastro = new QToolBar(QStringLiteral("Cadastro"), this);
    toolCadastro->setObjectName(QStringLiteral("toolCadastro"));
    toolCadastro->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolCadastro->setIconSize(QSize(32, 32));
    toolCadastro->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolCadastro);

    botao("btnCadFornecedores", QStringLiteral("&Fornecedores"), {}, "mnuCadFornecedores",
          &TfrmQuindar::mnuCadFornecedoresClick)
        ->setIcon(DesenharGlifo(Glifo::Fornecedores));
    botao("btnCadProdutos", QStringLiteral("&Produtos"), QStringLiteral("Cadastro de Produtos"),
          "mnuCadProdutos", &TfrmQuindar::mnuCadProdutosClick)
        ->setIcon(DesenharGlifo(Glifo::Produtos));
    toolCadastro->addSeparator();
    botao("btnMovRequisicoes", QStringLiteral("&Requisições"),
          QStringLiteral("Requisições de Compra de Produtos para Revenda"), "mnuMovRequisicoes",
          &TfrmQuindar::mnuMovRequisicoesClick)
        ->setIcon(DesenharGlifo(Glifo::Requisicoes));
    botao("btnMovCotacoes", QStringLiteral("Cotações"),
          QStringLiteral("Cotações de Preços de Produtos para Revenda"), "mnuMovCotacoes",
          &TfrmQuindar::mnuMovCotacoesClick)
        ->setIcon(DesenharGlifo(Glifo::Cotacoes));
    botao("btnMovMapaPrecos", QStringLiteral("Mapa de Preços "),
          QStringLiteral("Mapas de Preços de Produtos para Revenda"), "mnuMovMapaPrecos",
          &TfrmQuindar::mnuMovMapaPrecosClick)
        ->setIcon(DesenharGlifo(Glifo::MapaPrecos));
    toolCadastro->addSeparator();
    botao("btnMovOrdensCompra", QStringLiteral("&Ordem de Compra"),
          QStringLiteral("Ordens de Compra de Produtos para Revenda"), "mnuMovOrdensCompra",
          &TfrmQuindar::mnuMovOrdensCompraClick)
        ->setIcon(DesenharGlifo(Glifo::OrdemCompra));
    botao("btnMovCompras", QStringLiteral("&Notas de Compra"),
          QStringLiteral("Notas de Compra de Produtos para Revenda"), "mnuMovCompras",
          &TfrmQuindar::btnMovComprasClick)
        ->setIcon(DesenharGlifo(Glifo::NotaCompra));
}

void TfrmQuindar::criarFundo() {
    imgFundo = new TImagemFundo(this);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    setCentralWidget(imgFundo);

    auto grande = [&](const char* nome, const QString& texto, Glifo glifo, const char* segue,
                      void (TfrmQuindar::*handler)()) {
        auto* b = new QToolButton(imgFundo);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setIcon(DesenharGlifo(glifo));
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setMinimumSize(230, 64);
        b->setCursor(Qt::PointingHandCursor);
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 3);
        b->setFont(f);
        wdg::connectGuarded(b, &QToolButton::clicked, this, handler);
        m_repeticoes.append({b, QLatin1String(segue)});
        return b;
    };
    RxSpeedButton1 = grande("RxSpeedButton1", QStringLiteral("&Ordens de Compra"), Glifo::OrdemCompra,
                            "mnuMovOrdensCompra", &TfrmQuindar::mnuMovOrdensCompraClick);
    RxSpeedButton4 = grande("RxSpeedButton4", QStringLiteral(" Notas de Compra"), Glifo::NotaCompra,
                            "mnuMovCompras", &TfrmQuindar::btnMovComprasClick);
    auto* coluna = new QVBoxLayout(imgFundo);
    coluna->setContentsMargins(24, 24, 24, 24);
    coluna->setSpacing(8);
    coluna->addWidget(RxSpeedButton1, 0, Qt::AlignLeft);
    coluna->addWidget(RxSpeedButton4, 0, Qt::AlignLeft);
    coluna->addStretch(1);
}

QAction* TfrmQuindar::acao(const QString& nome) const {
    if (QMenu* m = m_menus.value(nome)) return m->menuAction();
    return m_acoes.value(nome);
}

QMenu* TfrmQuindar::menu(const QString& nome) const {
    return m_menus.value(nome);
}

// Items that open a window are enabled once one is registered for them; the buttons that repeat
// an item follow it.
void TfrmQuindar::atualizarItensRegistrados() {
    static const char* const abreJanela[] = {"mnuCadFornecedores",
                                             "mnuCadTransportadoras",
                                             "mnuCadFabricantes",
                                             "mnuCadEstoques",
                                             "mnuCadClasses",
                                             "mnuCadProdutos",
                                             "Aplicaes1",
                                             "mnuCadCFOP",
                                             "mnuCadUnidades",
                                             "mnuCadFormasPagamento",
                                             "mnuCadPrazosPagamento",
                                             "mnuCadConfiguracao",
                                             "ConsultasdePreos1",
                                             "mnuMovRequisicoes",
                                             "mnuMovCotacoes",
                                             "mnuMovMapaPrecos",
                                             "mnuMovOrdensCompra",
                                             "mnuMovCompras",
                                             "DevoluesaFornecedores1",
                                             "Produtos1",
                                             "RelatriodeRequisiesdeCompras1",
                                             "RelatriodeCotaodePreos1",
                                             "RelatriodeOrdensdeCompra1",
                                             "mnuRelComprasFinanceiro",
                                             "mnuRelComprasProdutos"};
    for (const char* nome : abreJanela)
        if (QAction* a = m_acoes.value(QLatin1String(nome))) a->setEnabled(janelaRegistrada(a->objectName()));
    for (const auto& [botao, segue] : m_repeticoes)
        definirHabilitado(botao, janelaRegistrada(segue));
}

void TfrmQuindar::seguirItem(const QString& nome) {
    const QAction* a = acao(nome);
    if (!a) return;
    for (const auto& [botao, segue] : m_repeticoes)
        if (segue == nome) definirVisivel(botao, a->isVisible());
}

// ---------------------------------------------------------------------------------------------
// events

void TfrmQuindar::FormCreate() {
    if (dtmSistema) dtmSistema->Modulo = QStringLiteral("QUINDAR");
}

void TfrmQuindar::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once: bringing the window back later must not log anyone in again.
    if (m_mostrada) return;
    m_mostrada = true;
    wdg::runGuarded([this] { FormShow(); });
}

void TfrmQuindar::FormShow() {
    if (!dtmSistema) return;
    ds::Query& versao = dtmSistema->tblVersao;
    versao.open();
    StatusBar->setPanelText(1, QStringLiteral("Dados: %1 (%2)")
                                   .arg(dtmSistema->IBODatabase.databaseName(),
                                        versao.fieldByName(QStringLiteral("CD_VERSAO")).asString()));
    versao.close();

    ds::Query& empresa = dtmSistema->tblEmpresa;
    empresa.open();
    setWindowTitle(QStringLiteral("%1 - %2").arg(wdg::Dialogs::applicationTitle(),
                                                 empresa.fieldByName(QStringLiteral("TX_NOME")).asString()));
    QPixmap logo;
    const QByteArray bytes = empresa.fieldByName(QStringLiteral("BL_LOGOMARCA")).asBytes();
    if (!bytes.isEmpty()) logo.loadFromData(bytes);
    imgFundo->setPicture(logo);
    empresa.close();

    tmrLogin->start();
}

void TfrmQuindar::tmrLoginTimer() {
    tmrLogin->stop();
    if (!dtmSistema) return;
    if (passoVerificarSistema) passoVerificarSistema(this);

    ds::Query& usuarios = dtmSistema->tblUsuarios;
    if (!usuarios.active()) usuarios.open();
    // Never without a login: a database whose users were all removed gets its first user again.
    if (usuarios.isEmpty()) {
        struct Vez {
            Vez() { dtmSistema->TomarVezSemeadura(); }
            ~Vez() {
                if (dtmSistema) dtmSistema->LiberarVezSemeadura();
            }
        } vez;
        usuarios.refresh();
        if (dtmSistema->tblGrupos.active()) dtmSistema->tblGrupos.refresh();
        dtmSistema->SemearPrimeiroUsuario();
    }
    if (!passoLogin || !passoLogin(this)) return;

    StatusBar->setPanelText(
        0, QStringLiteral("Usuário: %1").arg(usuarios.fieldByName(QStringLiteral("TX_NOME")).asString()));
    dtmSistema->CarregarAcessos();
    dtmSistema->tblGrupos.locate(QStringLiteral("ID_GRUPO"), dtmSistema->GrupoId);
    if (!dtmSistema->VerificarAcesso(QStringLiteral("QDR"))) {
        wdg::Dialogs::showMessage(QStringLiteral("Este usuário não tem acesso a este módulo"));
        wdg::Dialogs::halt(0);
    }
    AplicarAcessos();
    // Whoever may change the configuration is told, once a day, that this workstation logs in to
    // the server as its administrator.
    const QAction* configuracao = acao(QStringLiteral("mnuCadConfiguracao"));
    const ds::Database& banco = dtmSistema->IBODatabase;
    if (configuracao && configuracao->isVisible() &&
        senhas::conectadoComoAdministrador(banco.params.database, banco.params.user) &&
        senhas::avisoAdministradorDoDia(
            QStringLiteral("Software\\%1\\%2")
                .arg(dtmSistema->AppVerInfo.CompanyName(), dtmSistema->AppVerInfo.OriginalFilename())))
        wdg::Dialogs::warning(senhas::avisoAdministrador(banco.databaseName()));
    dtmSistema->RegistrarEntrada();
}

void TfrmQuindar::AplicarAcessos() {
    for (const ItemAcesso& i : ItensAcesso()) {
        const QString nome = QLatin1String(i.item);
        if (QAction* a = acao(nome)) a->setVisible(dtmSistema->VerificarAcesso(QLatin1String(i.codigo)));
        seguirItem(nome);
    }
}

void TfrmQuindar::closeEvent(QCloseEvent* event) {
    wdg::runGuarded([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TfrmQuindar::FormClose() {
    if (!dtmSistema) return;
    dtmSistema->RegistrarSaida();
    if (dtmSistema->AvisoBackup == QLatin1String("S") &&
        wdg::Dialogs::ask(QStringLiteral("Deseja realizar o BACKUP agora?")))
        ExecutarPrograma(QStringLiteral("backup.exe"), {QStringLiteral("manual")});
}

void TfrmQuindar::Mostrar() {
    if (isHidden()) show();
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // A window open over it stays in front.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// ---------------------------------------------------------------------------------------------
// menu

void TfrmQuindar::abrir(const QString& item, bool ampulheta) {
    const AbrirJanela abrirJanela = janelas().value(item);
    if (!abrirJanela) return;
    if (ampulheta) CursorEspera();
    try {
        abrirJanela(this);
    } catch (...) {
        CursorNormal();
        throw;
    }
    CursorNormal();
}

void TfrmQuindar::mnuEfetuarLogoffClick() {
    tmrLogin->start();
}

void TfrmQuindar::mnuSairClick() {
    close();
}

void TfrmQuindar::mnuSobreClick() {
    auto* sobre = new TfrmSplash(this);
    sobre->setAttribute(Qt::WA_DeleteOnClose);
    sobre->tmrClose->start();
    sobre->exec();
}

namespace {

// Help and training are asked for by the user: a missing one is named, not passed over.
void executarPedido(const QString& nome, const QStringList& argumentos, const QString& ausente) {
    const QString caminho = CaminhoPrograma(nome);
    if (!QFileInfo(caminho).isFile()) {
        wdg::Dialogs::warning(ausente.arg(QDir::toNativeSeparators(caminho)));
        return;
    }
    if (!ExecutarPrograma(nome, argumentos))
        wdg::Dialogs::warning(
            QStringLiteral("Não foi possível abrir %1.").arg(QDir::toNativeSeparators(caminho)));
}

} // namespace

void TfrmQuindar::NotasdasVerses1Click() {
    executarPedido(QStringLiteral("quindar.chm"), {},
                   QStringLiteral("O manual do usuário não foi encontrado: %1"));
}

void TfrmQuindar::reinamentoOnline1Click() {
    executarPedido(QStringLiteral("morquel.exe"), {QStringLiteral("stock")},
                   QStringLiteral("O programa de treinamento não foi encontrado: %1"));
}

void TfrmQuindar::mnuCadProdutosClick() {
    if (!janelaRegistrada(QStringLiteral("mnuCadProdutos"))) return;
    std::optional<std::pair<QString, bool>> antes;
    if (dtmDrevo) {
        ds::Query& tipos = dtmDrevo->tblTipos;
        if (!tipos.active()) tipos.open();
        if (tipos.recordCount() > 1) {
            if (TJanela::Nova<TfrmSelecionarTipo>(this, &tipos)->exec() != QDialog::Accepted) return;
            ds::Query& produtos = dtmDrevo->tblProdutos;
            antes.emplace(produtos.sql(), produtos.active());
            produtos.setSQL(
                QStringLiteral(
                    "SELECT * FROM DVO_PRODUTOS WHERE ID_TIPO=%1 AND TP_SITUACAO='A'\nORDER BY TX_DESCRICAO")
                    .arg(tipos.fieldByName(QStringLiteral("ID_TIPO")).asInteger()));
        }
    }
    // The products list is shared: the documents' items find their products in it, whatever their
    // type. The choice narrows it for the products window alone.
    const auto devolver = qScopeGuard([&antes] {
        if (!antes || !dtmDrevo) return;
        ds::Query& produtos = dtmDrevo->tblProdutos;
        if (produtos.isEditing()) produtos.cancel();
        produtos.setSQL(antes->first);
        if (antes->second) produtos.open();
    });
    abrir(QStringLiteral("mnuCadProdutos"), false);
}

void TfrmQuindar::mnuCadFornecedoresClick() {
    abrir(QStringLiteral("mnuCadFornecedores"));
}
void TfrmQuindar::mnuCadTransportadorasClick() {
    abrir(QStringLiteral("mnuCadTransportadoras"));
}
void TfrmQuindar::mnuCadFabricantesClick() {
    abrir(QStringLiteral("mnuCadFabricantes"));
}
void TfrmQuindar::mnuCadEstoquesClick() {
    abrir(QStringLiteral("mnuCadEstoques"));
}
void TfrmQuindar::mnuCadClassesClick() {
    abrir(QStringLiteral("mnuCadClasses"));
}
void TfrmQuindar::Aplicaes1Click() {
    abrir(QStringLiteral("Aplicaes1"));
}
void TfrmQuindar::mnuCadCFOPClick() {
    abrir(QStringLiteral("mnuCadCFOP"));
}
void TfrmQuindar::mnuCadUnidadesClick() {
    abrir(QStringLiteral("mnuCadUnidades"));
}
void TfrmQuindar::mnuCadFormasPagamentoClick() {
    abrir(QStringLiteral("mnuCadFormasPagamento"));
}
void TfrmQuindar::mnuCadPrazosPagamentoClick() {
    abrir(QStringLiteral("mnuCadPrazosPagamento"));
}
void TfrmQuindar::mnuCadConfiguracaoClick() {
    abrir(QStringLiteral("mnuCadConfiguracao"));
}
void TfrmQuindar::ConsultasdePreos1Click() {
    abrir(QStringLiteral("ConsultasdePreos1"));
}
void TfrmQuindar::mnuMovRequisicoesClick() {
    abrir(QStringLiteral("mnuMovRequisicoes"));
}
void TfrmQuindar::mnuMovCotacoesClick() {
    abrir(QStringLiteral("mnuMovCotacoes"));
}
void TfrmQuindar::mnuMovMapaPrecosClick() {
    abrir(QStringLiteral("mnuMovMapaPrecos"));
}
void TfrmQuindar::mnuMovOrdensCompraClick() {
    abrir(QStringLiteral("mnuMovOrdensCompra"));
}
void TfrmQuindar::mnuMovComprasClick() {
    abrir(QStringLiteral("mnuMovCompras"));
}
void TfrmQuindar::btnMovComprasClick() {
    abrir(QStringLiteral("mnuMovCompras"));
}
void TfrmQuindar::DevoluesaFornecedores1Click() {
    abrir(QStringLiteral("DevoluesaFornecedores1"));
}
void TfrmQuindar::Produtos1Click() {
    abrir(QStringLiteral("Produtos1"));
}
void TfrmQuindar::RelatriodeRequisiesdeCompras1Click() {
    abrir(QStringLiteral("RelatriodeRequisiesdeCompras1"));
}
void TfrmQuindar::RelatriodeCotaodePreos1Click() {
    abrir(QStringLiteral("RelatriodeCotaodePreos1"));
}
void TfrmQuindar::RelatriodeOrdensdeCompra1Click() {
    abrir(QStringLiteral("RelatriodeOrdensdeCompra1"));
}
void TfrmQuindar::mnuRelComprasFinanceiroClick() {
    abrir(QStringLiteral("mnuRelComprasFinanceiro"));
}
void TfrmQuindar::mnuRelComprasProdutosClick() {
    abrir(QStringLiteral("mnuRelComprasProdutos"));
}
