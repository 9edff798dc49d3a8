#pragma once

// What the small registration windows share: the coded lists they show, a radio group bound to a
// field, the state combo typed in capitals, the file dialogs of the text imports and exports, and
// the page frame of the printed lists.

#include "platform/report/Layout.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/GridDelegate.h"

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QRadioButton;
class QWidget;

namespace ds {
class DataSource;
} // namespace ds

namespace wdg {
class DbComboBox;
class DbGrid;
class IncrementalSearch;
} // namespace wdg

namespace cadastros {

using Pares = QList<QPair<QString, QString>>;

// "Ativo" = 'A', "Inativo" = 'I'.
const Pares& ParesSituacao();
// The 27 state codes, "AC" to "TO".
const QStringList& Estados();
// An editable combo of the state codes whose typing is raised to capitals.
void ListaEstados(wdg::DbComboBox* combo);
// The input mask of a CNPJ edit, AA.AAA.AAA/AAAA-DD: twelve letters or digits, raised to
// capitals, and two check digits.
inline const QString kMascaraCnpj = QStringLiteral(">NN.NNN.NNN/NNNN-99");

// One box of the " Procurar " group: its object name, caption, the field it searches and its share
// of the width.
struct Busca {
    const char* nome;
    QString rotulo;
    const char* campo;
    int esticar = 1;
};
// The " Procurar " group of a list window: an incremental search box per field, side by side, in
// the order given (`caixas` receives them in that order).
QGroupBox* GrupoProcurar(QWidget* dono, ds::DataSource* fonte, std::initializer_list<Busca> buscas,
                         QList<wdg::IncrementalSearch*>& caixas);

// A group of radio buttons, one per stored value, bound to a text field: a click writes the value
// (putting the row into edit when the data source allows it); a value the group does not have
// leaves every button clear.
class TGrupoOpcoes : public wdg::DataControl<QGroupBox> {
    Q_OBJECT
public:
    TGrupoOpcoes(const QString& titulo, const Pares& opcoes, int colunas, QWidget* parent = nullptr);

    QRadioButton* botao(const QString& valor) const;
    // The stored value of the button that is on; empty when none.
    QString valor() const;

signals:
    // The user chose a value and it was written.
    void escolhido(const QString& valor);

private:
    void mostrarCampo();
    void clicado(int indice);

    QList<QRadioButton*> m_botoes;
    QStringList m_valores;
};

// Draws the rows of synthetic accounts and centres (TP_CONTA 'S') in bold, every column. Set on a
// read-only grid: its cells are drawn by it, and it opens no editor.
class TNegritoSinteticas : public wdg::GridDelegate {
    Q_OBJECT
public:
    explicit TNegritoSinteticas(wdg::DbGrid* grade);

    bool negrito(const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    wdg::DbGrid* m_grade;
};

// The dialog of a text file ("Arquivo Texto (*.txt)"), starting in the program's folder; empty
// when cancelled. Saving over a file that exists asks first.
QString AbrirArquivoTexto(QWidget* owner, const QString& titulo);
QString SalvarArquivoTexto(QWidget* owner, const QString& titulo, const QString& nomePadrao);

// Runs a write of several rows as one transaction of the program's connection: committed when
// `gravar` ends, rolled back whole when it raises, so the database keeps none of it. Returns
// std::nullopt on success, else the failure's message (empty when the database error handling
// already showed it). The datasets written keep what they hold in memory: the caller reads them
// again after a failure.
std::optional<QString> EmTransacao(const std::function<void()>& gravar);

// One column of a printed list: caption, field, position and width in millimetres.
struct ColunaRelacao {
    QString titulo;
    QString campo;
    double esquerda;
    double largura;
};

// An A4 list of one pipeline: the company's name and "Sistema Kestrane" on top, the title, the
// column captions between two rules, one line per row, and the print time and page of pages at
// the foot.
report::Layout LayoutRelacao(const QString& titulo, const QString& pipeline,
                             const QList<ColunaRelacao>& colunas, double margem = 10.0);

} // namespace cadastros
