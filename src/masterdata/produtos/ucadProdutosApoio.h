#pragma once

// Small builders and focus helpers shared by the product windows' units.

#include "platform/widgets/GridColumn.h"
#include "platform/widgets/Navigator.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QGridLayout;
class QGroupBox;
class QPushButton;
class QWidget;

namespace ds {
class Dataset;
class DataSource;
} // namespace ds
namespace wdg {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
} // namespace wdg

namespace produtos {

// Display formats of the product's money, percentages and quantities.
inline const QString KMoeda = QStringLiteral("#,##0.00");
inline const QString KPercentual = QStringLiteral("#,##0.00");
inline const QString KQuantidade = QStringLiteral("#,##0.000");
// The buttons of a detail grid's navigator.
inline const QList<wdg::NavButton> KEditarDetalhe{wdg::NavButton::Insert, wdg::NavButton::Delete,
                                                  wdg::NavButton::Post, wdg::NavButton::Cancel};

QGroupBox* Grupo(QWidget* pai, const char* nome, const QString& titulo);
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto);
// A small "..." button beside a list, opening the list's own window.
QPushButton* BotaoCadastro(QWidget* pai, const char* nome);
// Controls side by side, the first one stretching.
QWidget* Linha(QWidget* pai, std::initializer_list<QWidget*> controles, bool esticarPrimeiro = true);

wdg::DbEdit* Texto(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo, int tamanho = 0,
                   bool maiusculas = false);
wdg::DbNumberEdit* Numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          const QString& formato = {});
wdg::DbCheckBox* Marca(QWidget* pai, const char* nome, const QString& texto, ds::DataSource* fonte,
                       const char* campo);
wdg::DbLookupCombo* Lista(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          ds::Dataset* lista, const char* chave, const char* mostrado);
wdg::DbGrid* Grade(QWidget* pai, const char* nome, ds::DataSource* fonte,
                   const std::vector<wdg::GridColumn>& colunas);
// A navigator of a detail grid: its buttons carry the navigator's name before their own, so they
// never pass for the window's main navigator's.
wdg::Navigator* Navegador(QWidget* pai, const char* nome, ds::DataSource* fonte,
                          const QList<wdg::NavButton>& botoes);

// A caption over its control, in two rows of a grid layout from `linha`.
void Par(QGridLayout* grade, int linha, int coluna, const QString& rotulo, QWidget* controle,
         int colunas = 1);

// Runs `acao` when the focus goes from outside `controle` to it or to a control inside it
// (entrar), or from there to another control of the same window (sair). Focus going to another
// window (a message box, a list's drop-down) neither enters nor leaves. The action runs guarded.
void AoEntrar(QWidget* controle, std::function<void()> acao);
void AoSair(QWidget* controle, std::function<void()> acao);

// Opens a dataset that is closed.
void Abrir(ds::Dataset& dataset);
// A column of the current row; null when the dataset is closed or empty.
QVariant Atual(const ds::Dataset& dataset, const char* campo);

} // namespace produtos
