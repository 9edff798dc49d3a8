#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QVBoxLayout>
#include <functional>
#include <utility>
#include <vector>

class QMenuBar;

namespace ds {
class Dataset;
}
namespace wdg {
class CheckListBox;
class Navigator;
class StatusBar;
} // namespace wdg

// The screen cursor: the hourglass while a window is being made (the menu sets it), normal as
// soon as the window is up or closes (the base windows set it back).
void CursorEspera();
void CursorNormal();

// Programs and documents that live beside the executable (backup, training, calculator, help
// file). They start from that folder with an argument list, never through a shell; a missing one
// is not reported. A program named "x.exe" is also found as "x" where programs carry no suffix.
bool ExecutarPrograma(const QString& nome, const QStringList& argumentos = {});
bool AbrirDocumento(const QString& nome);
// Where ExecutarPrograma hands the start over (QProcess::startDetached unless replaced; tests
// record the calls). Returns the one it replaced.
using IniciadorProgramas =
    std::function<bool(const QString& programa, const QStringList& argumentos, const QString& pasta)>;
IniciadorProgramas DefinirIniciadorProgramas(IniciadorProgramas iniciador);
// The folder of the executable (of sistema.ini), with a trailing '/'.
QString PastaPrograma();
// Where ExecutarPrograma looks for `nome` (the name without ".exe" where that one is missing).
QString CaminhoPrograma(const QString& nome);

// The program's form: what every window of the program has (the base windows below derive from
// it). Its events are virtual handlers that descendants override, calling the inherited one
// first:
//   FormCreate     once, after every constructor ran (Nova<T>(), or the first showing)
//   FormShow       each time the window is shown
//   FormActivate   each time the window becomes the active one
//   FormKeyDown    every key pressed in the window, before the control that has the focus
//                  (setting Key to 0 swallows it)
//   FormCloseQuery before closing, whatever closes it (CanClose := false keeps it open)
//   FormClose      when it closes; the window then frees itself
// Windows are made on the heap and delete themselves after closing; exec() returns with the window
// already gone, so what a caller needs of it must be left in a dataset (or read before it closes).
class TJanela : public QDialog {
    Q_OBJECT

public:
    explicit TJanela(QWidget* AOwner = nullptr);
    ~TJanela() override;

    // Makes a window as the program does: built, then its FormCreate.
    template <class T, class... Args> static T* Nova(QWidget* owner, Args&&... args) {
        auto* janela = new T(owner, std::forward<Args>(args)...);
        janela->Criar();
        return janela;
    }
    // Runs FormCreate the first time only. False when it raised (its message was shown).
    bool Criar();
    bool Criada() const { return m_criada; }

    // The window's body, top to bottom: descendants' controls, then the base window's own (the
    // navigator). InserirConteudo puts a control above the base window's own. A menu bar and the
    // status bar sit outside the body, flush with the window's edges.
    QVBoxLayout* Layout = nullptr;
    void InserirConteudo(QWidget* controle, int stretch = 0);
    void DefinirMenu(QMenuBar* menu);

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormCloseQuery(bool& CanClose);
    virtual void FormClose();
    // Inside the activation that ends the window's opening, the count of dataset reads before
    // FormCreate ran (ds::Dataset::readCount()): what its making read holds what a refresh would
    // read. 0 in any other activation, and when the opening took long.
    quint64 LidasAntesDeAbrir() const;

    // Moves the focus to the next control in tab order.
    void ProximoControle();
    // Puts the focus where the user types when it is nowhere, on a tab bar, on a control that
    // cannot take it or on a button while there is a field to type in: on the first such field of
    // the window (the tab shown, or its grid); with none, on the first control that takes the focus.
    // Runs by itself when (record windows) the mode changes; when the window opens a button keeps
    // the focus; a tab chosen gets it on its first field. Each time after the window's own handlers
    // placed it.
    void FocarCampo();
    // Tab goes through the controls of `area` as they are seen: row by row, left to right. Returns
    // them in that order.
    static std::vector<QWidget*> OrdenarTabulacao(QWidget* area);
    // The controls of `area` the focus may go to now (shown, enabled, taking it by Tab), as they
    // are seen: row by row, left to right.
    static std::vector<QWidget*> ControlesComoVistos(QWidget* area);
    // The first control of `area` that takes the focus in tab order; with `digitavel`, only one the
    // user types in or picks from (no button, nothing read-only). Null when there is none.
    static QWidget* PrimeiroCampo(QWidget* area, bool digitavel = true);
    // Controls that keep Enter and Esc to themselves: a grid, a memo or rich edit, and an edit,
    // lookup, combo box or date edit whose tag is 1 (the control or one it is part of).
    static bool ControleIsento(const QWidget* focado);

    int exec() override;
    void done(int r) override;
    // Opens within the work area of its screen (wdg::caberNaTela).
    void setVisible(bool visible) override;

protected:
    // The number of controls at the bottom of Layout that stay below the descendants' ones.
    void DefinirRodape(int controles) { m_rodape = controles; }
    // FocarCampo once the events now waiting have run (the handlers that place the focus);
    // `pagina`: the tab just chosen; without `botaoCede` a focused button keeps the focus.
    void AgendarFoco(QWidget* pagina = nullptr, bool botaoCede = true);
    void DefinirBarraStatus(QWidget* barra);
    // Ctrl+Enter presses the navigator's "Confirmar" from anywhere in the window (its tooltip
    // says so).
    void AtalhoConfirmar(wdg::Navigator* navegador);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Fechar();
    void FocarCampo(QWidget* pagina, QWidget* antes, bool botaoCede);

    QVBoxLayout* m_externo = nullptr;
    bool m_criada = false;
    bool m_falhou = false;
    bool m_fechando = false;
    bool m_abasLigadas = false;
    bool m_molduraPendente = false;
    int m_rodape = 0;
    quint64 m_lidasAntesDeAbrir = 0;
    QElapsedTimer m_abertura;
    bool m_ativada = false;
    bool m_ativandoAoAbrir = false;
};

// The plain modal window: Enter moves to the next control, Esc closes (but not from a grid, a
// memo or a control tagged 1); a one-panel status bar; `ListarMarcados` for check lists.
class TmstMaster : public TJanela {
    Q_OBJECT

public:
    explicit TmstMaster(QWidget* AOwner = nullptr);

    wdg::StatusBar* stbStatus = nullptr;

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;

    // The values of `campo` in the rows whose item is checked (item i stands for row i + 1),
    // joined by commas; an item holding a blank or a character below it, a double quote or a comma
    // is quoted, inner quotes doubled. The dataset is left at its end.
    virtual void ListarMarcados(const wdg::CheckListBox& lista, ds::Dataset& dataset, const QString& campo,
                                QString& resultado);
};

// The text of a list joined as ListarMarcados joins it.
QString TextoDelimitado(const QStringList& itens);
