/*
 * Implements the helpers and controls declared in its header: a caption stacked above its control,
 * an input box that falls back to its default, an edit that clears its field when only mask
 * literals were typed and then signals that the user left, and two editable place combos filled
 * from a list dataset's TX_NOME column. Each combo watches its list through a DataSource of its
 * own, so any change to the list's rows refills its items. Both hand typed text the list lacks to
 * aoNaoEncontrar: TComboLugar does so while writing its field, TComboFiltro when it loses the
 * focus.
 */
#include "masterdata/fornecedores/ucadFornecedoresControles.h"

#include "platform/dataset/Errors.h"
#include "platform/widgets/Guard.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QWidget* Rotular(const QString& texto, QWidget* controle, QLabel** rotulo) {
    auto* caixa = new QWidget;
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* l = new QLabel(texto, caixa);
    // The buddy lets a mnemonic in the caption move the focus to the control.
    l->setBuddy(controle);
    v->addWidget(l);
    v->addWidget(controle);
    if (rotulo) *rotulo = l;
    return caixa;
}

QString CaixaEntrada(QWidget* dono, const QString& titulo, const QString& pergunta, const QString& padrao) {
    QInputDialog caixa(dono);
    caixa.setObjectName(QStringLiteral("InputBox"));
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(pergunta);
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancelled box gives back padrao, so the caller cannot tell a cancel from accepting the
    // default unchanged.
    return caixa.exec() == QDialog::Accepted ? caixa.textValue() : padrao;
}

// ---------------------------------------------------------------------------------------------
// TEditSaida

TEditSaida::TEditSaida(QWidget* parent) : wdg::DbEdit(parent) {}

void TEditSaida::write() {
    ds::Field* f = field();
    if (!f) return;
    // Only a masked edit is checked; an unmasked one always writes through the base class.
    if (!inputMask().isEmpty()) {
        bool preenchido = false;
        // Looks for any letter or digit. For example, with the mask "99999-999;_" an untouched
        // edit reads "-", nothing counts as filled, and the field is cleared rather than given
        // that text.
        for (QChar c : text())
            preenchido = preenchido || c.isLetterOrNumber();
        if (!preenchido) {
            f->clear();
            return;
        }
    }
    wdg::DbEdit::write();
}

void TEditSaida::focusOutEvent(QFocusEvent* event) {
    wdg::DbEdit::focusOutEvent(event);
    // Focus taken by another window or by a popup is not a real exit, so saiu is not emitted.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // A refused value keeps the focus here: the user has not left yet.
    if (link().modified()) return;
    emit saiu();
}

// ---------------------------------------------------------------------------------------------
// TComboLugar

TComboLugar::TComboLugar(QWidget* parent)
    : wdg::DbComboBox(parent), m_lista(new ds::DataSource(nullptr, this)) {
    setEditable(true);
    // Inline completion fills in the rest of the first list name matching the typed start,
    // ignoring case.
    auto* completar = new QCompleter(model(), this);
    completar->setCaseSensitivity(Qt::CaseInsensitive);
    completar->setCompletionMode(QCompleter::InlineCompletion);
    setCompleter(completar);
    // The link writes through gravar instead of the edit's default, so typed text is matched
    // against the list before it reaches the field.
    link().setWriter([this] { gravar(); });
    // Any reset, insert, removal or update of the list's rows refills the items.
    const auto mudou = [this] { recarregar(); };
    connect(m_lista, &ds::DataSource::dataSetChanged, this, mudou);
    connect(m_lista, &ds::DataSource::rowInserted, this, mudou);
    connect(m_lista, &ds::DataSource::rowRemoved, this, mudou);
    connect(m_lista, &ds::DataSource::rowUpdated, this, mudou);
}

TComboLugar::~TComboLugar() {
    m_lista->setDataset(nullptr);
}

void TComboLugar::setLista(ds::Dataset* lista) {
    m_lista->setDataset(lista);
    recarregar();
}

ds::Dataset* TComboLugar::lista() const {
    return m_lista->dataset();
}

QStringList NomesDaLista(const ds::Dataset* d) {
    QStringList nomes;
    const ds::Field* nome = d && d->active() ? d->findField(QStringLiteral("TX_NOME")) : nullptr;
    if (nome)
        for (int i = 0; i < d->recordCount(); ++i)
            nomes << d->valueAt(i, *nome).toString();
    return nomes;
}

void TComboLugar::recarregar() {
    const QStringList nomes = NomesDaLista(lista());
    // The names are unchanged, for example after an update to another column of a row, so the
    // items are left as they are.
    if (nomes == m_nomes) return;
    m_nomes = nomes;
    setItems(nomes);
}

int TComboLugar::indiceDe(const QString& texto) const {
    // An exact spelling wins first. Otherwise the first name equal while ignoring case is taken,
    // so "CURITIBA" typed finds "Curitiba".
    const qsizetype exato = m_nomes.indexOf(texto);
    if (exato >= 0) return static_cast<int>(exato);
    for (qsizetype i = 0; i < m_nomes.size(); ++i)
        if (m_nomes.at(i).compare(texto, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TComboLugar::gravar() {
    ds::Field* f = link().field();
    if (!f) return;
    const QString texto = currentText().trimmed();
    // Blank text clears the field instead of writing an empty string.
    if (texto.isEmpty()) {
        f->clear();
        return;
    }
    int i = indiceDe(texto);
    // The list lacks the text. A refusal calls ds::Abort(); an acceptance reloads the names and
    // looks again, so a name just added is written in the list's own spelling.
    if (i < 0 && aoNaoEncontrar) {
        if (!aoNaoEncontrar(texto)) ds::Abort();
        recarregar();
        i = indiceDe(texto);
    }
    // Still not found, either with no handler or when the handler added nothing that matches: the
    // typed text is written as it stands.
    f->setValue(i >= 0 ? m_nomes.at(i) : texto);
}

// ---------------------------------------------------------------------------------------------
// TComboFiltro

TComboFiltro::TComboFiltro(QWidget* parent) : QComboBox(parent), m_lista(new ds::DataSource(nullptr, this)) {
    setEditable(true);
    // Pressing Enter does not add the typed text to the items, so they stay the list's names
    // alone.
    setInsertPolicy(QComboBox::NoInsert);
    auto* sugerir = new QCompleter(model(), this);
    sugerir->setCaseSensitivity(Qt::CaseInsensitive);
    // Suggestions contain the typed text anywhere, so "paulo" offers "São Paulo".
    sugerir->setFilterMode(Qt::MatchContains);
    sugerir->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(sugerir);
    const auto mudou = [this] { recarregar(); };
    connect(m_lista, &ds::DataSource::dataSetChanged, this, mudou);
    connect(m_lista, &ds::DataSource::rowInserted, this, mudou);
    connect(m_lista, &ds::DataSource::rowRemoved, this, mudou);
    connect(m_lista, &ds::DataSource::rowUpdated, this, mudou);
}

TComboFiltro::~TComboFiltro() {
    m_lista->setDataset(nullptr);
}

void TComboFiltro::setLista(ds::Dataset* lista) {
    m_lista->setDataset(lista);
    recarregar();
}

void TComboFiltro::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // A box or the suggestions taking the focus for a moment is not leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    const QString t = texto();
    // Nothing to check when the text is empty or no handler is set.
    if (t.isEmpty() || !aoNaoEncontrar) return;
    for (const QString& nome : std::as_const(m_nomes))
        if (nome.compare(t, Qt::CaseInsensitive) == 0) return;
    // The handler's answer is ignored. The text stays, and the reload shows any name the handler
    // added.
    wdg::runGuarded([&] { aoNaoEncontrar(t); });
    recarregar();
}

void TComboFiltro::recarregar() {
    const QStringList nomes = NomesDaLista(m_lista->dataset());
    if (nomes == m_nomes) return;
    m_nomes = nomes;
    // clear() and addItems() replace the edit text, so the typed text is saved first. It is then
    // put back with no item current, so no name looks picked.
    const QString digitado = currentText();
    clear();
    addItems(nomes);
    setCurrentIndex(-1);
    setEditText(digitado);
}
