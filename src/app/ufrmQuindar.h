#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace wdg {
class StatusBar;
}

// The background of the main window: the company's logo, centred and scaled to fit.
class TImagemFundo : public QWidget {
    Q_OBJECT
public:
    explicit TImagemFundo(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// The program's shell: menu, tool bar, the logo on the background, two status panels (user and
// database). When first shown, and after each logoff, a one-shot timer runs the update step, the
// release notes, the login, and shows each menu item and tool-bar button by the user's rights.
//
// Every window of the menu is opened through a table the program fills at start:
//   TfrmQuindar::registrarJanela("mnuMovRequisicoes", [](QWidget* owner) { ... exec ... });
// An item without a window registered stays disabled, and so do the buttons that repeat it.
class TfrmQuindar : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmQuindar(QWidget* parent = nullptr);
    ~TfrmQuindar() override;

    // Opens a window modally with the given owner (the main window).
    using AbrirJanela = std::function<void(QWidget* owner)>;
    static void registrarJanela(const QString& item, AbrirJanela abrir);
    static void removerJanela(const QString& item);
    static bool janelaRegistrada(const QString& item);
    // The items with a window, and what opens each (empty for an item without one).
    static QStringList janelasRegistradas();
    static AbrirJanela janela(const QString& item);

    TImagemFundo* imgFundo = nullptr;
    QToolBar* toolCadastro = nullptr;
    QToolButton* RxSpeedButton1 = nullptr;
    QToolButton* RxSpeedButton4 = nullptr;
    wdg::StatusBar* StatusBar = nullptr;
    QTimer* tmrLogin = nullptr;

    // The steps of the login sequence that show windows of their own (tests replace them).
    std::function<void(QWidget* owner)> passoVerificarSistema;
    // True when a user logged in; a refusal ends the program inside it.
    std::function<bool(QWidget* owner)> passoLogin;
    // What the steps do unless replaced: VerificarSistema, and the login dialog.
    static void VerificarSistemaPadrao(QWidget* owner);
    static bool LoginPadrao(QWidget* owner);

    // A menu item or tool-bar button by its component name.
    QAction* acao(const QString& nome) const;
    QMenu* menu(const QString& nome) const;

    void FormCreate();
    void FormShow();
    void FormClose();
    void tmrLoginTimer();
    // Shows each gated item and button by the logged user's rights.
    void AplicarAcessos();
    // Another start asked this copy to come to the front.
    void Mostrar();

    void mnuEfetuarLogoffClick();
    void mnuSairClick();
    void mnuSobreClick();
    void NotasdasVerses1Click();
    void reinamentoOnline1Click();
    void mnuCadFornecedoresClick();
    void mnuCadTransportadorasClick();
    void mnuCadFabricantesClick();
    void mnuCadEstoquesClick();
    void mnuCadClassesClick();
    void mnuCadProdutosClick();
    void Aplicaes1Click();
    void mnuCadCFOPClick();
    void mnuCadUnidadesClick();
    void mnuCadFormasPagamentoClick();
    void mnuCadPrazosPagamentoClick();
    void mnuCadConfiguracaoClick();
    void ConsultasdePreos1Click();
    void mnuMovRequisicoesClick();
    void mnuMovCotacoesClick();
    void mnuMovMapaPrecosClick();
    void mnuMovOrdensCompraClick();
    void mnuMovComprasClick();
    void btnMovComprasClick();
    void DevoluesaFornecedores1Click();
    void Produtos1Click();
    void RelatriodeRequisiesdeCompras1Click();
    void RelatriodeCotaodePreos1Click();
    void RelatriodeOrdensdeCompra1Click();
    void mnuRelComprasFinanceiroClick();
    void mnuRelComprasProdutosClick();

    // The access code of each gated item, in the order they are checked.
    struct ItemAcesso {
        const char* item;
        const char* codigo;
    };
    static const QList<ItemAcesso>& ItensAcesso();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void criarMenu();
    void criarBarraFerramentas();
    void criarFundo();
    QAction* item(QMenu* menu, const char* nome, const QString& texto, void (TfrmQuindar::*handler)());
    QAction* botao(const char* nome, const QString& texto, const QString& dica, const char* segue,
                   void (TfrmQuindar::*handler)());
    void abrir(const QString& item, bool ampulheta = true);
    void atualizarItensRegistrados();
    void seguirItem(const QString& item);

    QHash<QString, QAction*> m_acoes;
    QHash<QString, QMenu*> m_menus;
    // Buttons that repeat a menu item: the item's name for each.
    QList<QPair<QObject*, QString>> m_repeticoes;
    bool m_mostrada = false;
};

extern TfrmQuindar* frmQuindar;
