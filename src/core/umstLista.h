#pragma once

#include "core/umstMaster.h"

#include <optional>

namespace ds {
class DataSource;
class Field;
} // namespace ds
namespace wdg {
class DbGrid;
class Navigator;
} // namespace wdg

// The editable list over one dataset: a grid, a navigator (first, last, add, modify, confirm,
// cancel, delete, refresh) and a status bar with the record count and the row's last editor.
// The descendant points dtsDB at its dataset and gives the grid its columns.
class TmstLista : public TJanela {
    Q_OBJECT

public:
    explicit TmstLista(QWidget* AOwner = nullptr);

    wdg::DbGrid* grdLista = nullptr;
    wdg::Navigator* navPrincipal = nullptr;
    wdg::StatusBar* stbStatus = nullptr;
    ds::DataSource* dtsDB = nullptr;

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose() override;
    // Navigator handlers: they run before the navigator's own action; ds::Abort() stops it.
    virtual void btnApagarClick();
    virtual void btnAtualizarClick();
    virtual void dtsDBDataChange(ds::Field* Field);
};

// The last editor of the current row of a dataset: the user's name (or the part of it a window
// shows) and " - " before the time of the change; the time alone when the user is not known.
// Nothing when the dataset has no such columns or the users are not open.
std::optional<QString> UltimoEditor(const ds::Dataset& dataset, int caracteresNome = -1);
