#include "platform/report/Designer.h"

#include "platform/report/DesignerCanvas.h"
#include "platform/report/PreviewWidget.h"
#include "platform/widgets/Tela.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report {

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

// Merge ids of the properties typed into (consecutive edits of one fold into one undo step).
enum MergeId {
    kLeft = 1,
    kTop,
    kWidth,
    kHeight,
    kText,
    kField,
    kFormat,
    kFontFamily,
    kFontSize,
    kLineWidth,
    kImageFile,
    kModule,
    kRatio,
    kBandHeight,
    kColumns,
    kColumnWidth,
    kGroupField,
    kPaper,
};

// The designer's own preferences, beside the program's other user settings.
QSettings designerSettings() {
    const QString org = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Tarvilon")
                                                                       : QCoreApplication::organizationName();
    return QSettings(org, QStringLiteral("Quindar"));
}

// Small drawn icons for the object tools.
QIcon toolIcon(ObjectKind kind) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 100);
    p.setPen(QPen(ink, 1.4));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    switch (kind) {
    case ObjectKind::Text:
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("A"));
        break;
    case ObjectKind::Field:
        p.drawRect(2, 4, 16, 12);
        f.setPixelSize(9);
        p.setFont(f);
        p.drawText(QRect(2, 4, 16, 12), Qt::AlignCenter, QStringLiteral("ab"));
        break;
    case ObjectKind::Memo:
        p.drawRect(2, 2, 16, 16);
        for (int y = 6; y <= 14; y += 4)
            p.drawLine(5, y, 15, y);
        break;
    case ObjectKind::SystemVariable:
        p.drawRect(3, 4, 14, 13);
        p.drawLine(3, 8, 17, 8);
        p.drawLine(7, 2, 7, 5);
        p.drawLine(13, 2, 13, 5);
        break;
    case ObjectKind::Calc:
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Σ"));
        break;
    case ObjectKind::Line:
        p.drawLine(2, 17, 18, 3);
        break;
    case ObjectKind::Box:
        p.drawRect(3, 5, 14, 10);
        break;
    case ObjectKind::Image:
        p.drawRect(2, 4, 16, 12);
        p.drawLine(3, 15, 8, 9);
        p.drawLine(8, 9, 12, 13);
        p.drawLine(12, 13, 14, 11);
        p.drawLine(14, 11, 17, 15);
        break;
    case ObjectKind::BarCode:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int x : {2, 5, 7, 11, 13, 16})
            p.drawRect(x, 3, x % 2 ? 1 : 2, 14);
        break;
    }
    return QIcon(pm);
}

QDoubleSpinBox* mmSpin(const QString& name, double min, double max) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(name);
    s->setLocale(kBrazil);
    s->setDecimals(3);
    s->setRange(min, max);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    return s;
}

template <typename E>
void addChoices(QComboBox* combo, std::initializer_list<std::pair<QString, E>> choices) {
    for (const auto& [text, value] : choices)
        combo->addItem(text, static_cast<int>(value));
}

template <typename E> E choiceOf(const QComboBox* combo) {
    return static_cast<E>(combo->currentData().toInt());
}

template <typename E> void setChoice(QComboBox* combo, E value) {
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(value))));
}

QString columnsText(const QVector<double>& cols) {
    QStringList parts;
    for (double c : cols)
        parts << kBrazil.toString(c, 'f', 3);
    return parts.join(QStringLiteral("; "));
}

// "0; 35; 70" -> positions; false when a part is not a number.
bool parseColumns(const QString& text, QVector<double>& out) {
    out.clear();
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = kBrazil.toDouble(part.trimmed(), &ok);
        if (!ok || v < 0) return false;
        out.append(v);
    }
    return true;
}

} // namespace

// One undoable change: the whole layout before and after (layouts are small).
class LayoutCommand : public QUndoCommand {
public:
    LayoutCommand(ReportDesigner* d, const QString& text, Layout before, Layout after, BandRef bandBefore,
                  int objectBefore, int mergeId)
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after)),
          m_bandBefore(bandBefore), m_objectBefore(objectBefore), m_bandAfter(d->currentBand()),
          m_objectAfter(d->currentObject()), m_merge(mergeId) {}

    int id() const override { return m_merge; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const LayoutCommand*>(other);
        if (o->m_bandAfter != m_bandAfter || o->m_objectAfter != m_objectAfter) return false;
        m_after = o->m_after;
        return true;
    }
    void redo() override { m_d->applyLayout(m_after, m_bandAfter, m_objectAfter); }
    void undo() override { m_d->applyLayout(m_before, m_bandBefore, m_objectBefore); }

private:
    ReportDesigner* m_d;
    Layout m_before;
    Layout m_after;
    BandRef m_bandBefore;
    int m_objectBefore;
    BandRef m_bandAfter;
    int m_objectAfter;
    int m_merge;
};

ReportDesigner::ReportDesigner(const Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_layout(report.layout()), m_undo(new QUndoStack(this)) {
    setObjectName(QStringLiteral("ppDesigner"));
    setWindowTitle(QStringLiteral("Editar Relatório - %1").arg(report.templateName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    resize(1280, 860);
    wdg::caberNaTela(this); // the size it takes when no longer maximised
    loadPreferences();

    auto* main = new QMainWindow(this);
    main->setWindowFlags(Qt::Widget);
    main->setObjectName(QStringLiteral("janelaEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(main);

    m_canvas = new DesignerCanvas(this);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scrPagina"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    main->setCentralWidget(m_scroll);

    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("stbStatus"));
    main->setStatusBar(m_status);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("trvEstrutura"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(200);
    auto* treeDock = new QDockWidget(QStringLiteral("Estrutura"), main);
    treeDock->setObjectName(QStringLiteral("dckEstrutura"));
    treeDock->setWidget(m_tree);
    treeDock->setFeatures(QDockWidget::DockWidgetMovable);
    main->addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_updating || !item) return;
        const QVariant band = item->data(0, Qt::UserRole);
        if (!band.isValid()) {
            clearSelection();
            return;
        }
        const QPoint ref = band.toPoint();
        select(BandRef{static_cast<BandKind>(ref.x()), ref.y()}, item->data(0, Qt::UserRole + 1).toInt());
    });

    buildActions();
    main->addToolBar(findChild<QToolBar*>(QStringLiteral("tbrArquivo")));
    main->addToolBarBreak();
    main->addToolBar(findChild<QToolBar*>(QStringLiteral("tbrObjetos")));
    main->addToolBar(findChild<QToolBar*>(QStringLiteral("tbrBandas")));

    buildProperties();

    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(
            QStringLiteral("Editar Relatório - %1%2").arg(m_report.templateName(), clean ? "" : " *"));
    });
    m_band = BandRef{BandKind::Detail, 0};
    refresh();
}

ReportDesigner::~ReportDesigner() {
    // The stack signals while it clears itself: done here, while the window is still whole, and
    // without the title update.
    m_undo->disconnect(this);
    delete m_undo;
}

void ReportDesigner::buildActions() {
    auto* file = new QToolBar(QStringLiteral("Arquivo"), this);
    file->setObjectName(QStringLiteral("tbrArquivo"));
    file->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [this](QToolBar* tb, const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        QAction* a = tb->addAction(style()->standardIcon(icon), text);
        a->setObjectName(name);
        return a;
    };
    QAction* save =
        add(file, QStringLiteral("actSalvar"), QStringLiteral("Salvar"), QStyle::SP_DialogSaveButton);
    save->setShortcut(QKeySequence::Save);
    save->setToolTip(QStringLiteral("Salvar o relatório (Ctrl+S)"));
    connect(save, &QAction::triggered, this, &ReportDesigner::save);
    QAction* show = add(file, QStringLiteral("actVisualizar"), QStringLiteral("Visualizar"),
                        QStyle::SP_FileDialogContentsView);
    connect(show, &QAction::triggered, this, &ReportDesigner::preview);
    file->addSeparator();
    // Short captions on the buttons; what would be undone goes in the tool tip.
    QAction* undo =
        add(file, QStringLiteral("actDesfazer"), QStringLiteral("Desfazer"), QStyle::SP_ArrowBack);
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, m_undo, &QUndoStack::undo);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& text) { undo->setToolTip(QStringLiteral("Desfazer: %1").arg(text)); });
    QAction* redo =
        add(file, QStringLiteral("actRefazer"), QStringLiteral("Refazer"), QStyle::SP_ArrowForward);
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& text) { redo->setToolTip(QStringLiteral("Refazer: %1").arg(text)); });
    QAction* del = add(file, QStringLiteral("actExcluir"), QStringLiteral("Excluir"), QStyle::SP_TrashIcon);
    connect(del, &QAction::triggered, this, &ReportDesigner::deleteSelected);
    file->addSeparator();
    auto* zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("cmbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        zoom->addItem(QStringLiteral("%1%").arg(z), z);
    zoom->setCurrentIndex(std::max(0, zoom->findData(m_zoom)));
    zoom->setToolTip(QStringLiteral("Zoom"));
    connect(zoom, &QComboBox::currentIndexChanged, this,
            [this, zoom] { setZoomPercent(zoom->currentData().toInt()); });
    file->addWidget(new QLabel(QStringLiteral(" Zoom: ")));
    file->addWidget(zoom);
    auto* grid = new QDoubleSpinBox;
    grid->setObjectName(QStringLiteral("spnGrade"));
    grid->setLocale(kBrazil);
    grid->setRange(0.5, 20);
    grid->setDecimals(1);
    grid->setSingleStep(0.5);
    grid->setSuffix(QStringLiteral(" mm"));
    grid->setValue(m_grid);
    connect(grid, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        m_grid = v;
        savePreferences();
        m_canvas->update();
    });
    file->addWidget(new QLabel(QStringLiteral("  Grade: ")));
    file->addWidget(grid);
    auto* snap = new QCheckBox(QStringLiteral("Alinhar à grade"));
    snap->setObjectName(QStringLiteral("chkAlinharGrade"));
    snap->setChecked(m_snap);
    connect(snap, &QCheckBox::toggled, this, [this](bool on) {
        m_snap = on;
        savePreferences();
    });
    file->addWidget(snap);

    auto* objects = new QToolBar(QStringLiteral("Objetos"), this);
    objects->setObjectName(QStringLiteral("tbrObjetos"));
    objects->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tools = new QActionGroup(this);
    m_tools->setExclusive(true);
    m_select = objects->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Selecionar"));
    m_select->setObjectName(QStringLiteral("actSelecionar"));
    m_select->setCheckable(true);
    m_select->setChecked(true);
    m_tools->addAction(m_select);
    const std::pair<ObjectKind, const char*> kinds[] = {
        {ObjectKind::Text, "actTexto"},          {ObjectKind::Field, "actCampo"},
        {ObjectKind::Memo, "actMemo"},           {ObjectKind::SystemVariable, "actVariavel"},
        {ObjectKind::Calc, "actCalculo"},        {ObjectKind::Line, "actLinha"},
        {ObjectKind::Box, "actRetangulo"},       {ObjectKind::Image, "actImagem"},
        {ObjectKind::BarCode, "actCodigoBarras"}};
    for (const auto& [kind, name] : kinds) {
        QAction* a = objects->addAction(toolIcon(kind), objectKindCaption(kind));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setData(static_cast<int>(kind));
        a->setToolTip(
            QStringLiteral("Inserir %1: clique na banda onde ele deve ficar").arg(objectKindCaption(kind)));
        m_tools->addAction(a);
    }

    auto* bands = new QToolBar(QStringLiteral("Bandas"), this);
    bands->setObjectName(QStringLiteral("tbrBandas"));
    bands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto toggle = [&](const QString& name, const QString& text, BandKind kind) {
        QAction* a = bands->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, kind](bool on) { toggleBand(kind, on); });
        return a;
    };
    m_headerBand = toggle(QStringLiteral("actCabecalho"), QStringLiteral("Cabeçalho"), BandKind::PageHeader);
    m_titleBand = toggle(QStringLiteral("actTitulo"), QStringLiteral("Título"), BandKind::Title);
    m_summaryBand = toggle(QStringLiteral("actSumario"), QStringLiteral("Sumário"), BandKind::Summary);
    m_footerBand = toggle(QStringLiteral("actRodape"), QStringLiteral("Rodapé"), BandKind::PageFooter);
    bands->addSeparator();
    QAction* group = bands->addAction(QStringLiteral("Novo Grupo"));
    group->setObjectName(QStringLiteral("actNovoGrupo"));
    connect(group, &QAction::triggered, this, &ReportDesigner::addGroup);
    m_removeGroup = bands->addAction(QStringLiteral("Excluir Grupo"));
    m_removeGroup->setObjectName(QStringLiteral("actExcluirGrupo"));
    connect(m_removeGroup, &QAction::triggered, this, &ReportDesigner::removeGroup);
}

void ReportDesigner::buildProperties() {
    auto* main = findChild<QMainWindow*>(QStringLiteral("janelaEditor"));
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlPropriedades"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 6, 6, 6);

    // ---- object
    m_objectBox = new QGroupBox(QStringLiteral("Objeto"));
    m_objectBox->setObjectName(QStringLiteral("grpObjeto"));
    m_objectForm = new QFormLayout(m_objectBox);
    m_objectForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_kindLabel = new QLabel;
    m_kindLabel->setObjectName(QStringLiteral("lblTipo"));
    QFont bold = m_kindLabel->font();
    bold.setBold(true);
    m_kindLabel->setFont(bold);
    m_objectForm->addRow(QStringLiteral("Tipo:"), m_kindLabel);

    auto spinRow = [this](const QString& name, const QString& label, double min, double max, int merge,
                          void (*apply)(ReportObject&, double)) {
        QDoubleSpinBox* s = mmSpin(name, min, max);
        m_objectForm->addRow(label, s);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, label, merge, apply](double value) {
            if (m_updating) return;
            changeObject(QStringLiteral("Alterar %1").arg(label.chopped(1).toLower()), merge,
                         [&](ReportObject& o) { apply(o, value); });
        });
        return s;
    };
    spinRow(QStringLiteral("spnEsquerda"), QStringLiteral("Esquerda:"), -500, 1000, kLeft,
            [](ReportObject& o, double v) { o.left = v; });
    spinRow(QStringLiteral("spnTopo"), QStringLiteral("Topo:"), -500, 1000, kTop,
            [](ReportObject& o, double v) { o.top = v; });
    spinRow(QStringLiteral("spnLargura"), QStringLiteral("Largura:"), 0, 1000, kWidth,
            [](ReportObject& o, double v) { o.width = v; });
    spinRow(QStringLiteral("spnAltura"), QStringLiteral("Altura:"), 0, 1000, kHeight,
            [](ReportObject& o, double v) { o.height = v; });

    auto lineRow = [this](const QString& name, const QString& label, int merge,
                          void (*apply)(ReportObject&, const QString&)) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        m_objectForm->addRow(label, e);
        connect(e, &QLineEdit::textEdited, this, [this, label, merge, apply](const QString& text) {
            if (m_updating) return;
            changeObject(QStringLiteral("Alterar %1").arg(label.chopped(1).toLower()), merge,
                         [&](ReportObject& o) { apply(o, text); });
        });
        return e;
    };
    lineRow(QStringLiteral("edtTexto"), QStringLiteral("Texto:"), kText,
            [](ReportObject& o, const QString& t) { o.text = t; });

    auto* pipeline = new QComboBox;
    pipeline->setObjectName(QStringLiteral("cmbPipeline"));
    pipeline->addItem(QStringLiteral("(da banda)"), QString());
    for (const QString& name : m_report.pipelineNames())
        pipeline->addItem(name, name);
    m_objectForm->addRow(QStringLiteral("Pipeline:"), pipeline);
    connect(pipeline, &QComboBox::currentIndexChanged, this, [this, pipeline] {
        if (m_updating) return;
        const QString name = pipeline->currentData().toString();
        changeObject(QStringLiteral("Alterar pipeline"), -1, [&](ReportObject& o) { o.pipeline = name; });
    });
    auto* field = new QComboBox;
    field->setObjectName(QStringLiteral("cmbCampo"));
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    m_objectForm->addRow(QStringLiteral("Campo:"), field);
    connect(field, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_updating) return;
        changeObject(QStringLiteral("Alterar campo"), kField, [&](ReportObject& o) { o.field = text; });
    });
    auto* format = new QComboBox;
    format->setObjectName(QStringLiteral("cmbFormato"));
    format->setEditable(true);
    format->setInsertPolicy(QComboBox::NoInsert);
    format->addItems({QString(), QStringLiteral("#,0.00;-#,0.00"), QStringLiteral("#,##0.00"),
                      QStringLiteral("0.00"), QStringLiteral("00000"), QStringLiteral("dd/mm/yyyy"),
                      QStringLiteral("dd/mm/yyyy hh:nn"), QStringLiteral("hh:nn:ss")});
    m_objectForm->addRow(QStringLiteral("Formato:"), format);
    connect(format, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_updating) return;
        changeObject(QStringLiteral("Alterar formato"), kFormat,
                     [&](ReportObject& o) { o.displayFormat = text; });
    });

    // Font: family, size, bold, italic, underline on one row
    auto* fontRow = new QWidget;
    fontRow->setObjectName(QStringLiteral("pnlFonte"));
    auto* fh = new QHBoxLayout(fontRow);
    fh->setContentsMargins(0, 0, 0, 0);
    auto* family = new QComboBox;
    family->setObjectName(QStringLiteral("cmbFonte"));
    family->setEditable(true);
    family->addItems(
        {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")});
    auto* size = new QDoubleSpinBox;
    size->setObjectName(QStringLiteral("spnTamanhoFonte"));
    size->setLocale(kBrazil);
    size->setRange(1, 200);
    size->setDecimals(1);
    size->setKeyboardTracking(false);
    fh->addWidget(family, 1);
    fh->addWidget(size);
    m_objectForm->addRow(QStringLiteral("Fonte:"), fontRow);
    connect(family, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_updating || text.isEmpty()) return;
        changeObject(QStringLiteral("Alterar fonte"), kFontFamily,
                     [&](ReportObject& o) { o.font.family = text; });
    });
    connect(size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_updating) return;
        changeObject(QStringLiteral("Alterar tamanho da fonte"), kFontSize,
                     [&](ReportObject& o) { o.font.size = v; });
    });
    auto* styleRow = new QWidget;
    styleRow->setObjectName(QStringLiteral("pnlEstilo"));
    auto* sh = new QHBoxLayout(styleRow);
    sh->setContentsMargins(0, 0, 0, 0);
    auto check = [this](QBoxLayout* box, const QString& name, const QString& text,
                        void (*apply)(ReportObject&, bool)) {
        auto* c = new QCheckBox(text);
        c->setObjectName(name);
        box->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this, text, apply](bool on) {
            if (m_updating) return;
            changeObject(QStringLiteral("Alterar %1").arg(text.toLower()), -1,
                         [&](ReportObject& o) { apply(o, on); });
        });
        return c;
    };
    check(sh, QStringLiteral("chkNegrito"), QStringLiteral("Negrito"),
          [](ReportObject& o, bool on) { o.font.bold = on; });
    check(sh, QStringLiteral("chkItalico"), QStringLiteral("Itálico"),
          [](ReportObject& o, bool on) { o.font.italic = on; });
    check(sh, QStringLiteral("chkSublinhado"), QStringLiteral("Sublinhado"),
          [](ReportObject& o, bool on) { o.font.underline = on; });
    sh->addStretch();
    m_objectForm->addRow(QString(), styleRow);

    auto comboRow = [this](const QString& name, const QString& label, auto fill, auto apply) {
        auto* c = new QComboBox;
        c->setObjectName(name);
        fill(c);
        m_objectForm->addRow(label, c);
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, label, apply] {
            if (m_updating) return;
            const int value = c->currentData().toInt();
            changeObject(QStringLiteral("Alterar %1").arg(label.chopped(1).toLower()), -1,
                         [&](ReportObject& o) { apply(o, value); });
        });
        return c;
    };
    comboRow(
        QStringLiteral("cmbAlinhamento"), QStringLiteral("Alinhamento:"),
        [](QComboBox* c) {
            addChoices<HAlign>(c, {{QStringLiteral("Esquerda"), HAlign::Left},
                                   {QStringLiteral("Centro"), HAlign::Center},
                                   {QStringLiteral("Direita"), HAlign::Right}});
        },
        [](ReportObject& o, int v) { o.hAlign = static_cast<HAlign>(v); });
    comboRow(
        QStringLiteral("cmbAlinhamentoVertical"), QStringLiteral("Vertical:"),
        [](QComboBox* c) {
            addChoices<VAlign>(c, {{QStringLiteral("Topo"), VAlign::Top},
                                   {QStringLiteral("Centro"), VAlign::Center},
                                   {QStringLiteral("Base"), VAlign::Bottom}});
        },
        [](ReportObject& o, int v) { o.vAlign = static_cast<VAlign>(v); });
    comboRow(
        QStringLiteral("cmbRotacao"), QStringLiteral("Rotação:"),
        [](QComboBox* c) {
            c->addItem(QStringLiteral("Nenhuma"), 0);
            c->addItem(QStringLiteral("90° (de baixo para cima)"), 90);
            c->addItem(QStringLiteral("180°"), 180);
            c->addItem(QStringLiteral("270° (de cima para baixo)"), 270);
        },
        [](ReportObject& o, int v) { o.rotation = v; });
    comboRow(
        QStringLiteral("cmbVariavel"), QStringLiteral("Variável:"),
        [](QComboBox* c) {
            addChoices<SystemVariable>(
                c, {{QStringLiteral("Data de impressão"), SystemVariable::PrintDate},
                    {QStringLiteral("Hora de impressão"), SystemVariable::PrintTime},
                    {QStringLiteral("Data e hora de impressão"), SystemVariable::PrintDateTime},
                    {QStringLiteral("Número da página"), SystemVariable::PageNumber},
                    {QStringLiteral("Total de páginas"), SystemVariable::PageCount},
                    {QStringLiteral("Página N de M"), SystemVariable::PageOfPages}});
        },
        [](ReportObject& o, int v) { o.variable = static_cast<SystemVariable>(v); });
    comboRow(
        QStringLiteral("cmbFuncao"), QStringLiteral("Função:"),
        [](QComboBox* c) {
            addChoices<CalcFunction>(c, {{QStringLiteral("Soma"), CalcFunction::Sum},
                                         {QStringLiteral("Contagem"), CalcFunction::Count}});
        },
        [](ReportObject& o, int v) { o.function = static_cast<CalcFunction>(v); });
    comboRow(
        QStringLiteral("cmbDirecao"), QStringLiteral("Direção:"),
        [](QComboBox* c) {
            addChoices<LineDirection>(c, {{QStringLiteral("Horizontal"), LineDirection::Horizontal},
                                          {QStringLiteral("Vertical"), LineDirection::Vertical}});
        },
        [](ReportObject& o, int v) { o.lineDirection = static_cast<LineDirection>(v); });
    spinRow(QStringLiteral("spnEspessura"), QStringLiteral("Espessura:"), 0, 10, kLineWidth,
            [](ReportObject& o, double v) { o.lineWidth = v; });
    comboRow(
        QStringLiteral("cmbOrigemImagem"), QStringLiteral("Origem:"),
        [](QComboBox* c) {
            addChoices<ImageSource>(c, {{QStringLiteral("Campo"), ImageSource::Field},
                                        {QStringLiteral("Arquivo"), ImageSource::File}});
        },
        [](ReportObject& o, int v) { o.imageSource = static_cast<ImageSource>(v); });
    lineRow(QStringLiteral("edtArquivo"), QStringLiteral("Arquivo:"), kImageFile,
            [](ReportObject& o, const QString& t) { o.imageFile = t; });
    spinRow(QStringLiteral("spnModulo"), QStringLiteral("Módulo:"), 0.05, 5, kModule,
            [](ReportObject& o, double v) { o.barModule = v; });
    auto* ratio = spinRow(QStringLiteral("spnProporcao"), QStringLiteral("Barra larga:"), 2, 3.5, kRatio,
                          [](ReportObject& o, double v) { o.barRatio = v; });
    ratio->setSuffix(QStringLiteral(" x"));
    ratio->setSingleStep(0.1);

    auto* flags = new QWidget;
    flags->setObjectName(QStringLiteral("pnlOpcoes"));
    auto* grid = new QGridLayout(flags);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* flagBox = new QVBoxLayout;
    auto* flagBox2 = new QVBoxLayout;
    grid->addLayout(flagBox, 0, 0);
    grid->addLayout(flagBox2, 0, 1);
    check(flagBox, QStringLiteral("chkQuebraLinha"), QStringLiteral("Quebrar linhas"),
          [](ReportObject& o, bool on) { o.wordWrap = on; });
    check(flagBox, QStringLiteral("chkRecortar"), QStringLiteral("Recortar"),
          [](ReportObject& o, bool on) { o.clip = on; });
    check(flagBox, QStringLiteral("chkEsticar"), QStringLiteral("Esticar com o texto"),
          [](ReportObject& o, bool on) { o.stretch = on; });
    check(flagBox2, QStringLiteral("chkBrancoSeZero"), QStringLiteral("Em branco se zero"),
          [](ReportObject& o, bool on) { o.blankWhenZero = on; });
    check(flagBox2, QStringLiteral("chkManterProporcao"), QStringLiteral("Manter proporção"),
          [](ReportObject& o, bool on) { o.keepAspect = on; });
    check(flagBox2, QStringLiteral("chkMostrarTexto"), QStringLiteral("Mostrar o código"),
          [](ReportObject& o, bool on) { o.barShowText = on; });
    m_objectForm->addRow(QStringLiteral("Opções:"), flags);
    v->addWidget(m_objectBox);

    // ---- band
    m_bandBox = new QGroupBox(QStringLiteral("Banda"));
    m_bandBox->setObjectName(QStringLiteral("grpBanda"));
    m_bandForm = new QFormLayout(m_bandBox);
    auto* height = mmSpin(QStringLiteral("spnAlturaBanda"), 0, 2000);
    m_bandForm->addRow(QStringLiteral("Altura:"), height);
    connect(height, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_updating) return;
        changeBand(QStringLiteral("Altura da banda"), kBandHeight, [&](Band& b) { b.height = value; });
    });
    auto* first = new QCheckBox(QStringLiteral("Imprimir na primeira página"));
    first->setObjectName(QStringLiteral("chkPrimeiraPagina"));
    m_bandForm->addRow(QString(), first);
    connect(first, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        changeBand(QStringLiteral("Imprimir na primeira página"), -1,
                   [&](Band& b) { b.printOnFirstPage = on; });
    });
    auto* columns = new QLineEdit;
    columns->setObjectName(QStringLiteral("edtColunas"));
    columns->setPlaceholderText(QStringLiteral("ex.: 0; 35; 70"));
    columns->setToolTip(QStringLiteral("Posições das colunas em mm, a partir da borda esquerda da folha"));
    m_bandForm->addRow(QStringLiteral("Colunas:"), columns);
    connect(columns, &QLineEdit::editingFinished, this, [this, columns] {
        if (m_updating) return;
        QVector<double> cols;
        if (!parseColumns(columns->text(), cols)) {
            m_status->showMessage(
                QStringLiteral("Posições de colunas inválidas: use números separados por ';'."), 5000);
            return;
        }
        changeBand(QStringLiteral("Colunas"), kColumns, [&](Band& b) { b.columnPositions = cols; });
    });
    auto* columnWidth = mmSpin(QStringLiteral("spnLarguraColuna"), 0, 2000);
    m_bandForm->addRow(QStringLiteral("Largura da coluna:"), columnWidth);
    connect(columnWidth, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_updating) return;
        changeBand(QStringLiteral("Largura da coluna"), kColumnWidth,
                   [&](Band& b) { b.columnWidth = value; });
    });
    auto* perRow = new QCheckBox(QStringLiteral("Nova página a cada registro"));
    perRow->setObjectName(QStringLiteral("chkNovaPaginaPorLinha"));
    m_bandForm->addRow(QString(), perRow);
    connect(perRow, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        changeBand(QStringLiteral("Nova página a cada registro"), -1, [&](Band& b) { b.newPagePerRow = on; });
    });
    auto* groupField = new QComboBox;
    groupField->setObjectName(QStringLiteral("cmbCampoGrupo"));
    groupField->setEditable(true);
    groupField->setInsertPolicy(QComboBox::NoInsert);
    m_bandForm->addRow(QStringLiteral("Quebra pelo campo:"), groupField);
    connect(groupField, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_updating) return;
        const int g = m_band.index;
        changeLayout(QStringLiteral("Campo do grupo"), kGroupField, [&](Layout& l) {
            if (g < l.groups.size()) l.groups[g].field = text;
        });
    });
    auto groupFlag = [this](const QString& name, const QString& text, bool Group::*member) {
        auto* c = new QCheckBox(text);
        c->setObjectName(name);
        m_bandForm->addRow(QString(), c);
        connect(c, &QCheckBox::toggled, this, [this, text, member](bool on) {
            if (m_updating) return;
            const int g = m_band.index;
            changeLayout(text, -1, [&](Layout& l) {
                if (g < l.groups.size()) l.groups[g].*member = on;
            });
        });
    };
    groupFlag(QStringLiteral("chkNovaPaginaGrupo"), QStringLiteral("Cada grupo em nova página"),
              &Group::newPage);
    groupFlag(QStringLiteral("chkRepetirCabecalho"),
              QStringLiteral("Repetir o cabeçalho nas páginas seguintes"), &Group::reprintHeader);
    v->addWidget(m_bandBox);

    // ---- page
    m_pageBox = new QGroupBox(QStringLiteral("Página"));
    m_pageBox->setObjectName(QStringLiteral("grpPagina"));
    auto* pf = new QFormLayout(m_pageBox);
    auto* paper = new QComboBox;
    paper->setObjectName(QStringLiteral("cmbPapel"));
    addChoices<Paper>(paper, {{QStringLiteral("A4 (210 x 297 mm)"), Paper::A4},
                              {QStringLiteral("Carta (216 x 279 mm)"), Paper::Letter},
                              {QStringLiteral("Personalizado"), Paper::Custom}});
    pf->addRow(QStringLiteral("Papel:"), paper);
    connect(paper, &QComboBox::currentIndexChanged, this, [this, paper] {
        if (m_updating) return;
        const Paper p = choiceOf<Paper>(paper);
        changeLayout(QStringLiteral("Papel"), -1, [&](Layout& l) {
            l.page.paper = p;
            if (p != Paper::Custom) {
                const PageSetup standard = p == Paper::A4 ? PageSetup::a4() : PageSetup::letter();
                l.page.width = standard.width;
                l.page.height = standard.height;
            }
        });
    });
    auto* orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("cmbOrientacao"));
    addChoices<Orientation>(orientation, {{QStringLiteral("Retrato"), Orientation::Portrait},
                                          {QStringLiteral("Paisagem"), Orientation::Landscape}});
    pf->addRow(QStringLiteral("Orientação:"), orientation);
    connect(orientation, &QComboBox::currentIndexChanged, this, [this, orientation] {
        if (m_updating) return;
        const Orientation o = choiceOf<Orientation>(orientation);
        changeLayout(QStringLiteral("Orientação"), -1, [&](Layout& l) { l.page.orientation = o; });
    });
    auto pageSpin = [this, pf](const QString& name, const QString& label, double min,
                               double PageSetup::*member) {
        QDoubleSpinBox* s = mmSpin(name, min, 2000);
        pf->addRow(label, s);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, label, member](double value) {
            if (m_updating) return;
            changeLayout(QStringLiteral("Alterar %1").arg(label.chopped(1).toLower()), kPaper,
                         [&](Layout& l) { l.page.*member = value; });
        });
    };
    pageSpin(QStringLiteral("spnLarguraPapel"), QStringLiteral("Largura:"), 10, &PageSetup::width);
    pageSpin(QStringLiteral("spnAlturaPapel"), QStringLiteral("Altura:"), 10, &PageSetup::height);
    pageSpin(QStringLiteral("spnMargemSuperior"), QStringLiteral("Margem superior:"), 0,
             &PageSetup::marginTop);
    pageSpin(QStringLiteral("spnMargemInferior"), QStringLiteral("Margem inferior:"), 0,
             &PageSetup::marginBottom);
    pageSpin(QStringLiteral("spnMargemEsquerda"), QStringLiteral("Margem esquerda:"), 0,
             &PageSetup::marginLeft);
    pageSpin(QStringLiteral("spnMargemDireita"), QStringLiteral("Margem direita:"), 0,
             &PageSetup::marginRight);
    auto* mainPipeline = new QComboBox;
    mainPipeline->setObjectName(QStringLiteral("cmbPipelinePrincipal"));
    mainPipeline->addItem(QStringLiteral("(nenhum)"), QString());
    for (const QString& name : m_report.pipelineNames())
        mainPipeline->addItem(name, name);
    pf->addRow(QStringLiteral("Dados do detalhe:"), mainPipeline);
    connect(mainPipeline, &QComboBox::currentIndexChanged, this, [this, mainPipeline] {
        if (m_updating) return;
        const QString name = mainPipeline->currentData().toString();
        changeLayout(QStringLiteral("Dados do detalhe"), -1, [&](Layout& l) { l.pipeline = name; });
    });
    v->addWidget(m_pageBox);
    v->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrPropriedades"));
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(380);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* dock = new QDockWidget(QStringLiteral("Propriedades"), main);
    dock->setObjectName(QStringLiteral("dckPropriedades"));
    dock->setWidget(scroll);
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    main->addDockWidget(Qt::RightDockWidgetArea, dock);
}

void ReportDesigner::loadPreferences() {
    QSettings s = designerSettings();
    s.beginGroup(QStringLiteral("EditorRelatorio"));
    m_grid = std::clamp(s.value(QStringLiteral("Grade"), 1.0).toDouble(), 0.5, 20.0);
    m_snap = s.value(QStringLiteral("AlinharGrade"), true).toBool();
    m_zoom = std::clamp(s.value(QStringLiteral("Zoom"), 100).toInt(), 25, 400);
}

void ReportDesigner::savePreferences() const {
    QSettings s = designerSettings();
    s.beginGroup(QStringLiteral("EditorRelatorio"));
    s.setValue(QStringLiteral("Grade"), m_grid);
    s.setValue(QStringLiteral("AlinharGrade"), m_snap);
    s.setValue(QStringLiteral("Zoom"), m_zoom);
}

void ReportDesigner::setZoomPercent(int percent) {
    m_zoom = std::clamp(percent, 25, 400);
    savePreferences();
    m_canvas->relayout();
}

double ReportDesigner::snap(double mm) const {
    if (!m_snap || m_grid <= 0) return mm;
    return std::round(mm / m_grid) * m_grid;
}

std::optional<ObjectKind> ReportDesigner::pendingKind() const {
    QAction* a = m_tools->checkedAction();
    if (!a || a == m_select) return std::nullopt;
    return static_cast<ObjectKind>(a->data().toInt());
}

const ReportObject* ReportDesigner::selectedObject() const {
    const Band* b = findBand(m_layout, m_band);
    if (!b || m_object < 0 || m_object >= b->objects.size()) return nullptr;
    return &b->objects[m_object];
}

void ReportDesigner::select(BandRef band, int object) {
    if (!findBand(m_layout, band)) return;
    m_band = band;
    m_object = object;
    refreshProperties();
    refreshTree();
    m_canvas->update();
}

void ReportDesigner::clearSelection() {
    m_object = -1;
    m_band = BandRef{BandKind::GroupHeader, -1}; // no band: the page itself
    refreshProperties();
    refreshTree();
    m_canvas->update();
}

void ReportDesigner::applyLayout(const Layout& layout, BandRef band, int object) {
    m_layout = layout;
    const Band* b = findBand(m_layout, band);
    m_band = band;
    m_object = b && object < b->objects.size() ? object : -1;
    refresh();
}

void ReportDesigner::commit(const QString& text, const Layout& before, int mergeId) {
    commitFrom(text, before, m_band, m_object, mergeId);
}

void ReportDesigner::commitFrom(const QString& text, const Layout& before, BandRef bandBefore,
                                int objectBefore, int mergeId) {
    if (before == m_layout) return;
    m_undo->push(new LayoutCommand(this, text, before, m_layout, bandBefore, objectBefore, mergeId));
}

void ReportDesigner::changeObject(const QString& text, int mergeId,
                                  const std::function<void(ReportObject&)>& change) {
    Band* b = findBand(m_layout, m_band);
    if (!b || m_object < 0 || m_object >= b->objects.size()) return;
    const Layout before = m_layout;
    change(b->objects[m_object]);
    commit(text, before, mergeId);
}

void ReportDesigner::changeBand(const QString& text, int mergeId, const std::function<void(Band&)>& change) {
    Band* b = findBand(m_layout, m_band);
    if (!b) return;
    const Layout before = m_layout;
    change(*b);
    commit(text, before, mergeId);
}

void ReportDesigner::changeLayout(const QString& text, int mergeId,
                                  const std::function<void(Layout&)>& change) {
    const Layout before = m_layout;
    change(m_layout);
    commit(text, before, mergeId);
}

QString ReportDesigner::newObjectName(ObjectKind kind) const {
    QString base = objectKindCaption(kind);
    base.remove(QLatin1Char(' ')).remove(QLatin1Char('/'));
    QSet<QString> used;
    for (const BandRef& ref : bandOrder(m_layout))
        for (const ReportObject& o : findBand(m_layout, ref)->objects)
            used.insert(o.name);
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!used.contains(name)) return name;
    }
}

void ReportDesigner::addObject(ObjectKind kind, BandRef band, QPointF mm) {
    Band* b = findBand(m_layout, band);
    if (!b) return;
    const Layout before = m_layout;
    const BandRef bandBefore = m_band;
    const int objectBefore = m_object;
    ReportObject o;
    o.kind = kind;
    o.name = newObjectName(kind);
    o.left = std::max(0.0, snap(mm.x()));
    o.top = std::max(0.0, snap(mm.y()));
    switch (kind) {
    case ObjectKind::Text:
        o.text = QStringLiteral("Texto");
        break;
    case ObjectKind::Field:
        o.width = 30;
        break;
    case ObjectKind::Memo:
        o.width = 60;
        o.height = 10;
        o.stretch = true;
        break;
    case ObjectKind::SystemVariable:
        o.width = 40;
        break;
    case ObjectKind::Calc:
        o.width = 30;
        o.displayFormat = QStringLiteral("#,0.00;-#,0.00");
        o.hAlign = HAlign::Right;
        break;
    case ObjectKind::Line:
        o.width = 50;
        o.height = 1;
        break;
    case ObjectKind::Box:
        o.width = 40;
        o.height = 15;
        break;
    case ObjectKind::Image:
        o.width = 30;
        o.height = 20;
        break;
    case ObjectKind::BarCode:
        o.width = 45;
        o.height = 12;
        o.text = QStringLiteral("123");
        break;
    }
    if (o.isDataBound() || kind == ObjectKind::Field || kind == ObjectKind::Memo ||
        kind == ObjectKind::Calc || kind == ObjectKind::BarCode) {
        // Starts on the band's own data; the user picks the field.
        const QStringList fields = fieldsOf(pipelineFor(band, QString()));
        if (!fields.isEmpty() && kind != ObjectKind::BarCode) o.field = fields.first();
    }
    if (o.top + o.height > b->height) b->height = o.top + o.height;
    b->objects.append(o);
    m_band = band;
    m_object = static_cast<int>(b->objects.size()) - 1;
    m_select->setChecked(true);
    commitFrom(QStringLiteral("Inserir %1").arg(objectKindCaption(kind).toLower()), before, bandBefore,
               objectBefore, -1);
}

void ReportDesigner::deleteSelected() {
    Band* b = findBand(m_layout, m_band);
    if (!b || m_object < 0 || m_object >= b->objects.size()) return;
    const Layout before = m_layout;
    const int objectBefore = m_object;
    b->objects.removeAt(m_object);
    m_object = -1;
    commitFrom(QStringLiteral("Excluir objeto"), before, m_band, objectBefore, -1);
}

void ReportDesigner::nudge(int dx, int dy, bool resize) {
    const double step = m_grid > 0 ? m_grid : 1.0;
    changeObject(resize ? QStringLiteral("Redimensionar objeto") : QStringLiteral("Mover objeto"), -1,
                 [&](ReportObject& o) {
                     if (resize) {
                         o.width = std::max(0.5, o.width + dx * step);
                         o.height = std::max(0.5, o.height + dy * step);
                     } else {
                         o.left += dx * step;
                         o.top += dy * step;
                     }
                 });
}

void ReportDesigner::toggleBand(BandKind kind, bool on) {
    changeLayout(on ? QStringLiteral("Incluir banda") : QStringLiteral("Excluir banda"), -1, [&](Layout& l) {
        std::optional<Band>* slot = kind == BandKind::PageHeader ? &l.pageHeader
                                    : kind == BandKind::Title    ? &l.title
                                    : kind == BandKind::Summary  ? &l.summary
                                                                 : &l.pageFooter;
        if (on && !*slot) {
            Band b;
            b.height = 10;
            *slot = b;
        } else if (!on) {
            slot->reset();
        }
    });
    if (!findBand(m_layout, m_band)) clearSelection();
}

void ReportDesigner::addGroup() {
    const Layout before = m_layout;
    const BandRef bandBefore = m_band;
    const int objectBefore = m_object;
    Group g;
    const QStringList fields = fieldsOf(m_layout.pipeline);
    g.field = fields.isEmpty() ? QString() : fields.first();
    g.header.height = 6;
    g.footer.height = 6;
    m_layout.groups.append(g);
    m_band = BandRef{BandKind::GroupHeader, static_cast<int>(m_layout.groups.size()) - 1};
    m_object = -1;
    commitFrom(QStringLiteral("Novo grupo"), before, bandBefore, objectBefore, -1);
}

void ReportDesigner::removeGroup() {
    if (!groupSelected()) return;
    const Layout before = m_layout;
    const BandRef bandBefore = m_band;
    const int objectBefore = m_object;
    m_layout.groups.removeAt(m_band.index);
    m_band = BandRef{BandKind::Detail, 0};
    m_object = -1;
    commitFrom(QStringLiteral("Excluir grupo"), before, bandBefore, objectBefore, -1);
}

bool ReportDesigner::groupSelected() const {
    return (m_band.kind == BandKind::GroupHeader || m_band.kind == BandKind::GroupFooter) &&
           m_band.index >= 0 && m_band.index < m_layout.groups.size();
}

QString ReportDesigner::pipelineFor(BandRef band, const QString& named) const {
    if (!named.isEmpty()) return named;
    if (band.kind == BandKind::SubHeader || band.kind == BandKind::SubDetail ||
        band.kind == BandKind::SubFooter)
        return band.index < m_layout.subReports.size() ? m_layout.subReports[band.index].pipeline : QString();
    return m_layout.pipeline;
}

QStringList ReportDesigner::fieldsOf(const QString& pipeline) const {
    if (Pipeline* p = m_report.pipeline(pipeline)) return p->fieldNames();
    return {};
}

void ReportDesigner::fillFieldCombo(QComboBox* combo, const QString& pipeline, const QString& current) {
    combo->clear();
    combo->addItems(fieldsOf(pipeline));
    combo->setCurrentText(current);
}

void ReportDesigner::refresh() {
    m_canvas->relayout();
    refreshProperties();
    refreshTree();
    refreshBandActions();
}

void ReportDesigner::refreshBandActions() {
    m_updating = true;
    m_headerBand->setChecked(m_layout.pageHeader.has_value());
    m_titleBand->setChecked(m_layout.title.has_value());
    m_summaryBand->setChecked(m_layout.summary.has_value());
    m_footerBand->setChecked(m_layout.pageFooter.has_value());
    m_removeGroup->setEnabled(groupSelected());
    m_updating = false;
}

void ReportDesigner::refreshProperties() {
    m_updating = true;
    const ReportObject* o = selectedObject();
    const Band* band = findBand(m_layout, m_band);
    m_objectBox->setVisible(o != nullptr);
    m_bandBox->setVisible(band && !o);
    m_pageBox->setVisible(!band);

    auto spin = [this](const char* name, double v) {
        findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(v);
    };
    auto checkBox = [this](const char* name, bool v) {
        findChild<QCheckBox*>(QLatin1String(name))->setChecked(v);
    };
    auto combo = [this](const char* name) { return findChild<QComboBox*>(QLatin1String(name)); };
    auto row = [this](const char* name, bool visible) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) m_objectForm->setRowVisible(w, visible);
    };

    if (o) {
        m_objectBox->setTitle(
            QStringLiteral("Objeto: %1").arg(o->name.isEmpty() ? objectKindCaption(o->kind) : o->name));
        m_kindLabel->setText(objectKindCaption(o->kind));
        spin("spnEsquerda", o->left);
        spin("spnTopo", o->top);
        spin("spnLargura", o->width);
        spin("spnAltura", o->height);
        findChild<QLineEdit*>(QStringLiteral("edtTexto"))->setText(o->text);
        QComboBox* pipeline = combo("cmbPipeline");
        pipeline->setCurrentIndex(std::max(0, pipeline->findData(o->pipeline)));
        fillFieldCombo(combo("cmbCampo"), pipelineFor(m_band, o->pipeline), o->field);
        combo("cmbFormato")->setCurrentText(o->displayFormat);
        combo("cmbFonte")->setCurrentText(o->font.family);
        spin("spnTamanhoFonte", o->font.size);
        checkBox("chkNegrito", o->font.bold);
        checkBox("chkItalico", o->font.italic);
        checkBox("chkSublinhado", o->font.underline);
        setChoice(combo("cmbAlinhamento"), o->hAlign);
        setChoice(combo("cmbAlinhamentoVertical"), o->vAlign);
        combo("cmbRotacao")->setCurrentIndex(std::max(0, combo("cmbRotacao")->findData(o->rotation)));
        setChoice(combo("cmbVariavel"), o->variable);
        setChoice(combo("cmbFuncao"), o->function);
        setChoice(combo("cmbDirecao"), o->lineDirection);
        spin("spnEspessura", o->lineWidth);
        setChoice(combo("cmbOrigemImagem"), o->imageSource);
        findChild<QLineEdit*>(QStringLiteral("edtArquivo"))->setText(o->imageFile);
        spin("spnModulo", o->barModule);
        spin("spnProporcao", o->barRatio);
        checkBox("chkQuebraLinha", o->wordWrap);
        checkBox("chkRecortar", o->clip);
        checkBox("chkEsticar", o->stretch);
        checkBox("chkBrancoSeZero", o->blankWhenZero);
        checkBox("chkManterProporcao", o->keepAspect);
        checkBox("chkMostrarTexto", o->barShowText);

        const ObjectKind k = o->kind;
        const bool texty = k != ObjectKind::Line && k != ObjectKind::Box && k != ObjectKind::Image;
        const bool data = k == ObjectKind::Field || k == ObjectKind::Memo || k == ObjectKind::Calc ||
                          k == ObjectKind::BarCode ||
                          (k == ObjectKind::Image && o->imageSource == ImageSource::Field);
        row("edtTexto", k == ObjectKind::Text || k == ObjectKind::Memo || k == ObjectKind::BarCode ||
                            k == ObjectKind::SystemVariable);
        row("cmbPipeline", data);
        row("cmbCampo", data);
        row("cmbFormato", k == ObjectKind::Field || k == ObjectKind::Memo || k == ObjectKind::Calc ||
                              k == ObjectKind::SystemVariable);
        row("pnlFonte", texty);
        row("pnlEstilo", texty);
        row("cmbAlinhamento", texty);
        row("cmbAlinhamentoVertical", texty && k != ObjectKind::BarCode);
        row("cmbRotacao", texty);
        row("cmbVariavel", k == ObjectKind::SystemVariable);
        row("cmbFuncao", k == ObjectKind::Calc);
        row("cmbDirecao", k == ObjectKind::Line);
        row("spnEspessura", k == ObjectKind::Line || k == ObjectKind::Box);
        row("cmbOrigemImagem", k == ObjectKind::Image);
        row("edtArquivo", k == ObjectKind::Image && o->imageSource == ImageSource::File);
        row("spnModulo", k == ObjectKind::BarCode);
        row("spnProporcao", k == ObjectKind::BarCode);
        row("pnlOpcoes", k != ObjectKind::Line && k != ObjectKind::Box);
        auto flag = [this](const char* name, bool visible) {
            findChild<QCheckBox*>(QLatin1String(name))->setVisible(visible);
        };
        flag("chkQuebraLinha", texty && k != ObjectKind::BarCode && k != ObjectKind::Memo);
        flag("chkRecortar", texty && k != ObjectKind::BarCode);
        flag("chkEsticar", k == ObjectKind::Memo);
        flag("chkBrancoSeZero", k == ObjectKind::Field || k == ObjectKind::Calc);
        flag("chkManterProporcao", k == ObjectKind::Image);
        flag("chkMostrarTexto", k == ObjectKind::BarCode);
        m_status->showMessage(QStringLiteral("%1 %2   X: %3 mm   Y: %4 mm   L: %5 mm   A: %6 mm")
                                  .arg(objectKindCaption(k), o->name, kBrazil.toString(o->left, 'f', 2),
                                       kBrazil.toString(o->top, 'f', 2), kBrazil.toString(o->width, 'f', 2),
                                       kBrazil.toString(o->height, 'f', 2)));
    } else if (band) {
        m_bandBox->setTitle(bandCaption(m_layout, m_band));
        spin("spnAlturaBanda", band->height);
        checkBox("chkPrimeiraPagina", band->printOnFirstPage);
        findChild<QLineEdit*>(QStringLiteral("edtColunas"))->setText(columnsText(band->columnPositions));
        spin("spnLarguraColuna", band->columnWidth);
        checkBox("chkNovaPaginaPorLinha", band->newPagePerRow);
        const bool isGroup = m_band.kind == BandKind::GroupHeader || m_band.kind == BandKind::GroupFooter;
        const bool isPage = m_band.kind == BandKind::PageHeader || m_band.kind == BandKind::PageFooter;
        const bool isDetail = m_band.kind == BandKind::Detail || m_band.kind == BandKind::SubDetail;
        if (isGroup) {
            const Group& g = m_layout.groups[m_band.index];
            fillFieldCombo(combo("cmbCampoGrupo"), m_layout.pipeline, g.field);
            checkBox("chkNovaPaginaGrupo", g.newPage);
            checkBox("chkRepetirCabecalho", g.reprintHeader);
        }
        auto brow = [this](const char* name, bool visible) {
            m_bandForm->setRowVisible(findChild<QWidget*>(QLatin1String(name)), visible);
        };
        brow("chkPrimeiraPagina", isPage);
        brow("edtColunas", isDetail);
        brow("spnLarguraColuna", isDetail);
        brow("chkNovaPaginaPorLinha", m_band.kind == BandKind::Detail);
        brow("cmbCampoGrupo", isGroup);
        brow("chkNovaPaginaGrupo", isGroup);
        brow("chkRepetirCabecalho", isGroup);
    }
    if (!band) {
        const PageSetup& p = m_layout.page;
        setChoice(combo("cmbPapel"), p.paper);
        setChoice(combo("cmbOrientacao"), p.orientation);
        spin("spnLarguraPapel", p.width);
        spin("spnAlturaPapel", p.height);
        findChild<QDoubleSpinBox*>(QStringLiteral("spnLarguraPapel"))->setEnabled(p.paper == Paper::Custom);
        findChild<QDoubleSpinBox*>(QStringLiteral("spnAlturaPapel"))->setEnabled(p.paper == Paper::Custom);
        spin("spnMargemSuperior", p.marginTop);
        spin("spnMargemInferior", p.marginBottom);
        spin("spnMargemEsquerda", p.marginLeft);
        spin("spnMargemDireita", p.marginRight);
        QComboBox* mainPipeline = combo("cmbPipelinePrincipal");
        mainPipeline->setCurrentIndex(std::max(0, mainPipeline->findData(m_layout.pipeline)));
    }
    m_updating = false;
    refreshBandActions();
}

void ReportDesigner::refreshTree() {
    m_updating = true;
    m_tree->clear();
    auto* page = new QTreeWidgetItem(m_tree, {QStringLiteral("Página")});
    QTreeWidgetItem* current = findBand(m_layout, m_band) ? nullptr : page;
    for (const BandRef& ref : bandOrder(m_layout)) {
        auto* bandItem = new QTreeWidgetItem(page, {bandCaption(m_layout, ref)});
        bandItem->setData(0, Qt::UserRole, QPoint(static_cast<int>(ref.kind), ref.index));
        bandItem->setData(0, Qt::UserRole + 1, -1);
        if (ref == m_band && m_object < 0) current = bandItem;
        const Band* b = findBand(m_layout, ref);
        for (int i = 0; i < b->objects.size(); ++i) {
            const ReportObject& o = b->objects[i];
            QString label = objectKindCaption(o.kind);
            const QString detail = o.kind == ObjectKind::Text ? o.text : o.field;
            if (!detail.isEmpty()) label += QStringLiteral(": ") + detail;
            auto* item = new QTreeWidgetItem(bandItem, {label});
            item->setData(0, Qt::UserRole, QPoint(static_cast<int>(ref.kind), ref.index));
            item->setData(0, Qt::UserRole + 1, i);
            if (ref == m_band && i == m_object) current = item;
        }
    }
    m_tree->expandAll();
    if (current) m_tree->setCurrentItem(current);
    m_updating = false;
}

void ReportDesigner::preview() {
    Report copy = m_report;
    copy.setLayout(m_layout);
    auto doc = std::make_shared<const Document>(copy.generate());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmVisualizarEdicao"));
    dialog.setWindowTitle(QStringLiteral("Visualizar - %1").arg(m_report.templateName()));
    dialog.resize(900, 1000);
    wdg::caberNaTela(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new PreviewWidget(&dialog);
    view->setDocument(doc);
    layout->addWidget(view);
    if (!doc->problems.isEmpty()) {
        auto* problems = new QLabel(doc->problems.join(QLatin1Char('\n')));
        problems->setWordWrap(true);
        problems->setStyleSheet(QStringLiteral("color: #a00000;"));
        layout->addWidget(problems);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

void ReportDesigner::save() {
    if (m_saveHandler) m_saveHandler(m_layout);
    emit layoutSaved(m_layout);
    m_undo->setClean();
    m_status->showMessage(QStringLiteral("Relatório salvo."), 4000);
}

bool ReportDesigner::confirmClose() {
    if (m_undo->isClean()) return true;
    QMessageBox::StandardButton answer;
    if (m_askUnsaved) {
        answer = m_askUnsaved();
    } else {
        answer = QMessageBox::question(
            this, QStringLiteral("Editar Relatório"),
            QStringLiteral("O relatório foi alterado. Deseja salvar as alterações?"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    }
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Save) save();
    return true;
}

void ReportDesigner::reject() {
    if (!m_closing && !confirmClose()) return;
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void ReportDesigner::closeEvent(QCloseEvent* event) {
    if (!m_closing && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

} // namespace report
