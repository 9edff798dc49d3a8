#pragma once

// Two controls of the supplier window that the widget layer does not offer as they are needed
// here: an edit that tells when the user left it, and a combo of places that grows.

#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"

#include <functional>

namespace ds {
class Dataset;
}

class QLabel;

// A caption above its control, as the supplier window's forms set them out (the caption's label
// is given back when asked for).
QWidget* Rotular(const QString& texto, QWidget* controle, QLabel** rotulo = nullptr);

// Names a component, for the window's code and its tests to find it by.
template <class T> T* Nomear(T* componente, const char* nome) {
    componente->setObjectName(QLatin1String(nome));
    return componente;
}

// The input box: a title, a prompt and a default answer. Returns what was typed, or the default
// when the box is cancelled. The box is named "InputBox".
QString CaixaEntrada(QWidget* dono, const QString& titulo, const QString& pergunta, const QString& padrao);

// An edit that reports leaving it once its text is in the field (the checks of duplicates and
// documents run then). With an input mask, text made of the mask's literals alone is no value:
// the field is cleared instead of keeping "-" or "../-".
class TEditSaida : public wdg::DbEdit {
    Q_OBJECT
public:
    explicit TEditSaida(QWidget* parent = nullptr);

signals:
    // The user left the edit (not a box or popup taking the focus for a moment).
    void saiu();

protected:
    void write() override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A place of an address (district, city, state, country) kept as plain text in the record, chosen
// from a list dataset's TX_NOME or typed. The record's text shows even when the list lacks it;
// typed text that the list lacks goes to aoNaoEncontrar, which may add it to the list and answer
// true (the list's spelling is then written), or refuse it with false.
class TComboLugar : public wdg::DbComboBox {
    Q_OBJECT
public:
    explicit TComboLugar(QWidget* parent = nullptr);
    ~TComboLugar() override;

    void setLista(ds::Dataset* lista);
    ds::Dataset* lista() const;
    std::function<bool(const QString& texto)> aoNaoEncontrar;

    // Reads the list's names again.
    void recarregar();

private:
    void gravar();
    int indiceDe(const QString& texto) const;

    ds::DataSource* m_lista;
    QStringList m_nomes;
};

// A place to search by: any text typed, or a name of the list picked. Typing suggests the list's
// names that contain it, without changing what is typed. Leaving it with a text the list lacks
// hands the text to aoNaoEncontrar, which may add it to the list; the text stays either way.
class TComboFiltro : public QComboBox {
    Q_OBJECT
public:
    explicit TComboFiltro(QWidget* parent = nullptr);
    ~TComboFiltro() override;

    void setLista(ds::Dataset* lista);
    // What to search for: the text, without blanks at its ends.
    QString texto() const { return currentText().trimmed(); }
    void recarregar();
    std::function<bool(const QString& texto)> aoNaoEncontrar;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    ds::DataSource* m_lista;
    QStringList m_nomes;
};

// The TX_NOME of every row of a list, in its order (none while it is closed).
QStringList NomesDaLista(const ds::Dataset* lista);
