#pragma once

// What the report windows share: the period, the filter pairs (a lookup and its "Todos" box), the
// situation pair, the option groups and the multi-selection list; the statement of a run with its
// values as parameters; the texts the reports read through pplConfiguracao; and the frame of the
// built-in layouts.

#include "core/umstMaster.h"
#include "platform/dataset/Condition.h"
#include "platform/report/Layout.h"
#include "platform/report/Pipeline.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <deque>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace ds {
class Dataset;
class Query;
} // namespace ds
namespace report {
class Report;
}
namespace wdg {
class CheckListBox;
class DateLineEdit;
class LookupBox;
} // namespace wdg

// The statement of one run: fixed text and conditions whose values travel as parameters, so that
// nothing chosen in a window is ever written into the SQL.
class SqlRelatorio {
public:
    explicit SqlRelatorio(QString selecao = {}) : m_selecao(std::move(selecao)) {}

    // A condition without values (a join).
    void onde(const QString& fixa);
    void onde(const ds::Condition& condicao);
    // A fixed fragment (a sub-select) whose only value stands as %1.
    void onde(const QString& fragmento, const QVariant& valor);
    // A named parameter of a fixed condition (":DT_INICIAL").
    void parametro(const QString& nome, const QVariant& valor) { m_parametros.insert(nome, valor); }
    // GROUP BY and ORDER BY lines, in order.
    void depois(const QString& linha) { m_finais << linha; }
    // The selection's %1 stands for the columns of `tabela` a run reads: those the report's
    // layout prints (a looked-up field by its key) and `sempre` (keys, breaks, what calculated
    // fields read), each as TABELA.COLUNA.
    void colunas(const QString& tabela, const QStringList& sempre);
    const QString& tabela() const { return m_tabela; }
    const QStringList& sempre() const { return m_sempre; }

    // `colunas`: the columns of the table that %1 stands for.
    QString texto(const QStringList& colunas = {}) const;
    const QVariantMap& parametros() const { return m_parametros; }
    // Replaces the query's statement and gives it the values.
    void aplicar(ds::Query& consulta, const QStringList& colunas = {}) const;

private:
    QString m_selecao;
    QString m_tabela;
    QStringList m_sempre;
    QStringList m_condicoes;
    QStringList m_finais;
    QVariantMap m_parametros;
};

// The period of a run: days, both ends included (an empty end is open).
struct Periodo {
    QDate inicial;
    QDate final;
    // Start of the first day and start of the day after the last, so that documents stamped with
    // a time on the last day count too.
    ds::Condition condicao(const QString& campo) const;
    // The same through the parameters DT_INICIAL and DT_FINAL of a fixed condition.
    void parametros(SqlRelatorio& sql, const QString& campo) const;
};

class TrelBase : public TmstMaster {
    Q_OBJECT

public:
    // `campos`: the fields of pplConfiguracao besides TX_TITULO and TX_PERIODO.
    explicit TrelBase(QWidget* AOwner = nullptr, const QStringList& campos = {});
    ~TrelBase() override;

    // A filter pair: a lookup on a list of a data module and its "Todos" box.
    struct Par {
        QString rotulo; // "Fornecedor": title texts and messages
        QGroupBox* grupo = nullptr;
        wdg::LookupBox* edt = nullptr;
        QCheckBox* chk = nullptr;
        ds::Dataset* lista = nullptr;
        QString chave;
        QString mostrado;
        bool aplica() const;
    };
    // The row a pair stands for in a run.
    struct Escolha {
        QVariant chave;
        QString texto;
    };
    // A multi-selection: its "Multiseleção" box and the check list of a list's rows.
    struct Multi {
        QString rotulo;
        QCheckBox* chk = nullptr;
        wdg::CheckListBox* lista = nullptr;
        ds::Dataset* dados = nullptr;
        QString chave;
        QString mostrado;
    };

    QGroupBox* grpPeriodo = nullptr;
    wdg::DateLineEdit* edtDataInicial = nullptr;
    wdg::DateLineEdit* edtDataFinal = nullptr;
    QGroupBox* grpSituacao = nullptr;
    QComboBox* edtSituacao = nullptr;
    QCheckBox* chkSituacao = nullptr;
    QPushButton* btnVisualizar = nullptr;
    // The texts of the last run, read by the reports while they print.
    report::CallbackPipeline pplConfiguracao;

    void FormCreate() override;

    // ---- handlers
    // Entering a "Todos" box clears the lookup's shown value; entering the lookup unchecks it.
    void chkTodosEnter(Par& par);
    void edtFiltroEnter(Par& par);
    void chkSituacaoEnter();
    void edtSituacaoEnter();
    void chkMultiClick(Multi& multi);
    void btnVisualizarClick();
    // TX_TITULO and TX_PERIODO; windows add their own fields. Unknown names give nothing.
    virtual QVariant pplConfiguracaoGetFieldValue(const QString& campo);

    const QString& TextoTitulo() const { return m_titulo; }
    const QString& TextoPeriodo() const { return m_periodo; }

protected:
    // One run: reads the filters (refusing with a message), builds and opens the query, shows the
    // report and puts the query back.
    virtual void Executar() = 0;

    // ---- building the window (call in the constructor, in reading order)
    // The filter area: a grid of group boxes, two across.
    void adicionar(QWidget* controle, int linha, int coluna, int colunas = 1, int linhas = 1);
    QGroupBox* criarPeriodo(int linha, int coluna);
    Par& criarPar(const QString& rotulo, const char* edt, const char* chk, ds::Dataset& lista,
                  const QString& chave, const QString& mostrado, int linha, int coluna,
                  const QString& todos = QStringLiteral("Todos"));
    // Entries of the situation combo with their codes (several codes for one entry are allowed).
    void criarSituacao(const QVector<QPair<QString, QStringList>>& entradas, int linha, int coluna);
    QGroupBox* criarOpcoes(const char* nome, const QString& titulo, const QStringList& itens, int linha,
                           int coluna, int colunas = 1, int linhas = 1);
    Multi& criarMulti(const QString& rotulo, const char* chk, const char* lista, ds::Dataset& dados,
                      const QString& chave, const QString& mostrado, int linha, int coluna);
    void criarBotao(const QString& texto = QStringLiteral("&Visualizar"));
    // Opens the lists that are closed, remembering them for FecharListas.
    void abrirListas(const std::vector<ds::Dataset*>& listas);
    // Closes again the lists this window opened.
    void FecharListas();
    // Fills the multi-selection lists from their datasets (FormCreate, once the lists are open).
    void preencherMultis();

    // ---- reading the filters
    static int Opcao(const QGroupBox* grupo);
    static void DefinirOpcao(QGroupBox* grupo, int indice);
    // The period; a required end left empty, or a text that is no date, is refused.
    Periodo LerPeriodo(bool obrigatorio);
    // The pair's row: the lookup's own choice, or else the row its list stands on. Refused when
    // "Todos" is unchecked and the list has no row.
    Escolha Ler(const Par& par);
    // The codes of the situation chosen and its text; empty when "Todas" is checked.
    QStringList LerSituacao(QString* texto);
    // The keys of the checked rows; empty when "Multiseleção" is unchecked. Refused when it is
    // checked and nothing is.
    QVariantList LerMulti(const Multi& multi, QStringList* textos = nullptr);
    // Shows the message, puts the focus on the control and stops the run.
    [[noreturn]] static void Recusar(QWidget* controle, const QString& mensagem);

    // ---- the run
    void DefinirTextos(const QStringList& partesTitulo, const QString& separador, const QString& periodo);
    // Gives a report its data pipeline and the company, system and configuration pipelines.
    void LigarRelatorio(report::Report& relatorio, const QString& nome, report::Pipeline& dados);
    // Opens the company row and the template table the viewer and the layouts read.
    void AbrirSistema();
    // Shows the report in the viewer (the texts are ready by then).
    void Visualizar(report::Report& relatorio);
    // Runs the statement on a data module's dataset and shows the report. The dataset gets its
    // own statement back (closed) whatever happens, so the windows sharing it never run the
    // report's.
    void VisualizarEmDataset(ds::Query& dataset, const SqlRelatorio& sql, report::Report& relatorio);
    // Runs the statement on the window's own query, shows the report and closes the query.
    void VisualizarConsulta(ds::Query& consulta, const SqlRelatorio& sql, report::Report& relatorio);

    std::deque<Par> m_pares;
    std::deque<Multi> m_multis;
    QVector<QStringList> m_codigosSituacao;
    QString m_titulo;
    QString m_periodo;

private:
    std::vector<ds::Dataset*> m_abertas;
    QGridLayout* m_grade = nullptr;
    QWidget* m_area = nullptr;
};

// The field holding one of the codes (nothing when there are none).
ds::Condition CondicaoCodigos(const QString& campo, const QStringList& codigos);

// A looked-up text column of a window's query (the supplier's name of ID_FORNECEDOR).
void AdicionarConsulta(ds::Query& consulta, const char* campo, const char* chave, ds::Dataset& lista,
                       const char* chaveLista, const char* resultado, int tamanho = 40);

// Shorthand for a period's text "dd/mm/yyyy".
QString TextoData(const QDate& data);

// ---- the frame of the built-in layouts (urelBaseLayout.cpp)
namespace modelo {

inline const QString FormatoValor = QStringLiteral("#,0.00;-#,0.00");
inline const QString FormatoQuantidade = QStringLiteral("#,0.###;-#,0.###");

struct Coluna {
    QString titulo = {};
    QString campo = {}; // empty: an empty column (filled by hand)
    double largura = 20.0;
    report::HAlign alinhamento = report::HAlign::Left;
    QString formato = {};
    // The field's pipeline when it is not the report's own (a text of pplConfiguracao).
    QString pipeline = {};
    // A text that wraps and grows its line.
    bool quebra = false;
    // A caption read from pplConfiguracao instead of `titulo` (the price tables' names).
    QString tituloCampo = {};
};

report::ReportObject Texto(const QString& texto, double left, double top, double width, double height = 4.5,
                           double tamanho = 8.0, bool negrito = false);
report::ReportObject Campo(const QString& pipeline, const QString& campo, double left, double top,
                           double width, double height = 4.5, const QString& formato = {});
report::ReportObject Soma(const QString& pipeline, const QString& campo, double left, double top,
                          double width, const QString& formato = FormatoValor);
report::ReportObject Linha(double left, double top, double width, double espessura = 0.2);

// The left edge of column `indice`.
double Esquerda(const QVector<Coluna>& colunas, int indice);
double Largura(const QVector<Coluna>& colunas);

// A page header with the company and system texts, the report's title, TX_TITULO and, when
// asked, TX_PERIODO of pplConfiguracao, and the column captions; a detail band of the columns on
// `pipeline`; a page footer with the printing moment and "Página n de N".
report::Layout Moldura(const QString& titulo, const QString& pipeline, const QVector<Coluna>& colunas,
                       report::Orientation orientacao = report::Orientation::Portrait, bool periodo = true);
// A band holding, under the columns named, the sums of their fields, and a caption at the left.
report::Band Totais(const QString& rotulo, const QString& pipeline, const QVector<Coluna>& colunas,
                    const QStringList& campos, bool linhaAcima = true);

} // namespace modelo
