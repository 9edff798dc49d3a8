#pragma once

// The end-user report designer ("Editar Relatório"): edits a copy of a report's layout with
// undo; "Salvar" hands the layout back to the caller, who keeps it. Data settings (pipeline and
// field of each object) can be changed; there is no SQL to edit here.

#include "platform/report/Layout.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTreeWidget;
class QUndoStack;

namespace report {

class DesignerCanvas;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(const Report& report, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const Layout& layout() const { return m_layout; }
    QUndoStack* undoStack() const { return m_undo; }

    // Called with the layout on every "Salvar" (besides the layoutSaved signal).
    void setSaveHandler(std::function<void(const Layout&)> handler) { m_saveHandler = std::move(handler); }
    // Asked when the window closes with unsaved changes (Save, Discard or Cancel); by default a
    // question box.
    void setUnsavedQuestion(std::function<QMessageBox::StandardButton()> ask) {
        m_askUnsaved = std::move(ask);
    }

    // Selection: a band, and an object on it (-1: the band itself).
    BandRef currentBand() const { return m_band; }
    int currentObject() const { return m_object; }
    const ReportObject* selectedObject() const;
    void select(BandRef band, int object = -1);
    void clearSelection();

    // Editing, each an undoable step.
    void addObject(ObjectKind kind, BandRef band, QPointF mm);
    void deleteSelected();
    // Moves (or, with `resize`, grows) the selected object by whole grid steps.
    void nudge(int dx, int dy, bool resize);

    // The kind the next click on a band adds, if the user picked one on the tool bar.
    std::optional<ObjectKind> pendingKind() const;

    double gridSize() const { return m_grid; }
    bool snapToGrid() const { return m_snap; }
    double snap(double mm) const;
    int zoomPercent() const { return m_zoom; }
    void setZoomPercent(int percent);

public slots:
    void save();

signals:
    void layoutSaved(const report::Layout& layout);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    friend class DesignerCanvas;
    friend class LayoutCommand;

    void buildActions();
    void buildProperties();
    void loadPreferences();
    void savePreferences() const;

    // Applies a layout (and a selection) from an undo step.
    void applyLayout(const Layout& layout, BandRef band, int object);
    // Records the change from `before` to the current layout as one undo step. Steps with the
    // same merge id on the same selection fold into one (typing in a field).
    void commit(const QString& text, const Layout& before, int mergeId = -1);
    void commitFrom(const QString& text, const Layout& before, BandRef bandBefore, int objectBefore,
                    int mergeId);
    // Edits the selected object (or band, or page) through `change`, as one undo step.
    void changeObject(const QString& text, int mergeId, const std::function<void(ReportObject&)>& change);
    void changeBand(const QString& text, int mergeId, const std::function<void(Band&)>& change);
    void changeLayout(const QString& text, int mergeId, const std::function<void(Layout&)>& change);

    void refresh();
    void refreshProperties();
    void refreshTree();
    void refreshBandActions();
    void fillFieldCombo(QComboBox* combo, const QString& pipeline, const QString& current);
    QString pipelineFor(BandRef band, const QString& named) const;
    QStringList fieldsOf(const QString& pipeline) const;
    QString newObjectName(ObjectKind kind) const;
    void toggleBand(BandKind kind, bool on);
    void addGroup();
    void removeGroup();
    bool groupSelected() const;
    void preview();
    bool confirmClose();

    const Report& m_report;
    Layout m_layout;
    BandRef m_band;
    int m_object = -1;
    QUndoStack* m_undo;
    std::function<void(const Layout&)> m_saveHandler;
    std::function<QMessageBox::StandardButton()> m_askUnsaved;
    bool m_updating = false;
    bool m_closing = false;

    double m_grid = 1.0;
    bool m_snap = true;
    int m_zoom = 100;

    DesignerCanvas* m_canvas;
    QScrollArea* m_scroll;
    QTreeWidget* m_tree;
    QStatusBar* m_status;
    QActionGroup* m_tools;
    QAction* m_select;
    QAction* m_titleBand;
    QAction* m_headerBand;
    QAction* m_footerBand;
    QAction* m_summaryBand;
    QAction* m_removeGroup;

    // Property panel
    QGroupBox* m_pageBox;
    QGroupBox* m_bandBox;
    QGroupBox* m_objectBox;
    QFormLayout* m_objectForm;
    QFormLayout* m_bandForm;
    QLabel* m_kindLabel;
};

} // namespace report
