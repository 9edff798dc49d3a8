#pragma once

#include "core/umstMaster.h"

class QTabWidget;

namespace ds {
class DataSource;
class Field;
} // namespace ds
namespace wdg {
class DbGrid;
class IncrementalSearch;
class Navigator;
} // namespace wdg

// The record window: a "&Cadastro" tab for the descendant's fields and a "&Procurar" tab with an
// incremental search and a result grid; a navigator with the Adicionar / Modificar / Confirmar /
// Cancelar / Apagar lifecycle that refuses to move, add, close or delete while the record has
// unsaved changes; a five-panel status bar (panel 1: the last editor, panel 4: the document
// identification; 0, 2 and 3 are the descendant's). The descendant points dtsDB at its dataset.
class TmstCadastro : public TJanela {
    Q_OBJECT

public:
    explicit TmstCadastro(QWidget* AOwner = nullptr);

    QTabWidget* pcClientes = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    wdg::IncrementalSearch* edtProcurar = nullptr;
    wdg::DbGrid* grdProcurar = nullptr;
    wdg::Navigator* navPrincipal = nullptr;
    wdg::StatusBar* stbStatus = nullptr;
    ds::DataSource* dtsDB = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose() override;
    // Navigator handlers: they run before the navigator's own action; ds::Abort() stops it.
    virtual void btnPrimeiroClick();
    virtual void btnAnteriorClick();
    virtual void btnProximoClick();
    virtual void btnUltimoClick();
    virtual void btnNovoClick();
    virtual void btnModificarClick();
    virtual void btnConfirmarClick();
    virtual void btnCancelarClick();
    virtual void btnApagarClick();
    virtual void btnAtualizarClick();
    virtual void TabSheet2Show();
    virtual void dtsDBDataChange(ds::Field* Field);

    // Whether the record of the navigator's data source is being edited or inserted.
    bool EmEdicao() const;
    // While it is: "Existem alterações pendentes..." and the silent abort.
    void RecusarPendencias() const;

protected:
    // Tab goes through the window as it is seen now, row by row (the heading, the tab shown with
    // its grids, the navigator), and round. For windows that set no order of their own.
    void TabularComoVisto() { m_comoVisto = true; }
    // While the window is open, a search that moves its list reads of the rows around the match
    // only what grdProcurar shows (the row found is read whole). For lists of many columns.
    void ListaPelaGrade() { m_pelaGrade = true; }
    bool focusNextPrevChild(bool next) override;

private:
    void FocoForaDoNavegador();

    bool m_comoVisto = false;
    bool m_pelaGrade = false;
};
