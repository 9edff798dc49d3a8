/*
 * Helpers shared by the register windows: fixed choice lists, a search group, a data-bound option
 * group, a bold-row grid delegate, text-file pickers, a transaction wrapper and a page layout for
 * printed lists. TGrupoOpcoes keeps two parallel lists, buttons and stored values, and syncs them
 * with its field link both ways. Clicks commit the value through the link, and data or state
 * changes redraw the check marks. EmTransacao runs a write function on the system database
 * connection and commits only if that function returns. Any error except a halt request becomes
 * its returned message.
 */
#include "masterdata/tabelas/CadastrosApoio.h"

#include "core/umstMaster.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Connection.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

namespace cadastros {

// Each pair is a label and a stored code; TGrupoOpcoes shows the first and writes the second.
const Pares& ParesSituacao() {
    static const Pares pares{{QStringLiteral("Ativo"), QStringLiteral("A")},
                             {QStringLiteral("Inativo"), QStringLiteral("I")}};
    return pares;
}

QGroupBox* GrupoProcurar(QWidget* dono, ds::DataSource* fonte, std::initializer_list<Busca> buscas,
                         QList<wdg::IncrementalSearch*>& caixas) {
    auto* grupo = new QGroupBox(QStringLiteral(" Procurar "), dono);
    grupo->setObjectName(QStringLiteral("grpProcurar"));
    auto* linha = new QHBoxLayout(grupo);
    // Each entry adds one label and one search box, in the order given. Every box searches its own
    // field of the same source and is appended to `caixas` for the caller to reach.
    for (const Busca& b : buscas) {
        auto* e = new wdg::IncrementalSearch(grupo);
        e->setObjectName(QLatin1String(b.nome));
        e->setDataSource(fonte);
        e->setSearchField(QLatin1String(b.campo));
        auto* rotulo = new QLabel(b.rotulo, grupo);
        rotulo->setBuddy(e);
        linha->addWidget(rotulo);
        linha->addWidget(e, b.esticar);
        caixas << e;
    }
    return grupo;
}

// The 27 codes are built once and fill the combo that ListaEstados sets up.
const QStringList& Estados() {
    static const QStringList estados{
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    return estados;
}

namespace {

// Raises what is typed, keeping the cursor where it was.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Every input is accepted after upper-casing, so a keystroke is never rejected. With the
    // two-character limit of ListaEstados, typing "sp" shows "SP".
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void ListaEstados(wdg::DbComboBox* combo) {
    combo->setEditable(true);
    combo->setItems(Estados());
    // Typed text is capped at two characters and raised to capitals by Maiusculas.
    combo->lineEdit()->setMaxLength(2);
    combo->lineEdit()->setValidator(new Maiusculas(combo));
    combo->setMaxVisibleItems(14);
}

// ---------------------------------------------------------------------------------------------
// TGrupoOpcoes

namespace {

// The arrows go from one choice of a group to the next, as in any group of options; Space or a
// click chooses. (A group that may show none chosen is not one Qt moves through by itself.)
class SetasEntreOpcoes : public QObject {
public:
    SetasEntreOpcoes(QList<QRadioButton*> botoes, QObject* parent)
        : QObject(parent), m_botoes(std::move(botoes)) {}

protected:
    // Returns true for every arrow key on a watched button, so the button's own arrow handling
    // never runs, even when no other button can take focus. Other keys pass through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        const int passo = (tecla == Qt::Key_Right || tecla == Qt::Key_Down) ? 1
                          : (tecla == Qt::Key_Left || tecla == Qt::Key_Up)  ? -1
                                                                            : 0;
        const auto atual = m_botoes.indexOf(static_cast<QRadioButton*>(watched));
        if (!passo || atual < 0) return false;
        for (qsizetype i = 1; i < m_botoes.size(); ++i) {
            // Wraps around: with four buttons and focus on index 0, Left gives (0 - 1 + 4) % 4 =
            // 3. Hidden or disabled buttons are passed over, and at most size - 1 others are
            // tried.
            QRadioButton* b = m_botoes[(atual + passo * i + m_botoes.size()) % m_botoes.size()];
            if (b->isVisible() && b->isEnabled()) {
                // Focus moves but nothing is checked; the value changes only when Space or a click
                // fires idClicked.
                b->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QList<QRadioButton*> m_botoes;
};

} // namespace

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const Pares& opcoes, int colunas, QWidget* parent)
    : DataControl(titulo, parent) {
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(8, 4, 8, 4);
    auto* grupo = new QButtonGroup(this);
    grupo->setExclusive(false); // "none on" must be shown for a value the group lacks
    // Buttons fill columns top to bottom. For example, 5 options in 2 columns give 3 per column,
    // so indices 0-2 go in column 0 and 3-4 in column 1.
    const int porColuna = (static_cast<int>(opcoes.size()) + colunas - 1) / std::max(colunas, 1);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes[i].first, this);
        // Auto-exclusion is off too, so a click could leave two buttons on or uncheck the one that
        // was on. mostrarCampo after each click restores at most one from the field.
        b->setAutoExclusive(false);
        grade->addWidget(b, i % porColuna, i / porColuna);
        grupo->addButton(b, i);
        m_botoes << b;
        m_valores << opcoes[i].second;
    }
    auto* setas = new SetasEntreOpcoes(m_botoes, this);
    for (QRadioButton* b : std::as_const(m_botoes))
        b->installEventFilter(setas);
    connect(grupo, &QButtonGroup::idClicked, this, &TGrupoOpcoes::clicado);
    connect(m_link, &wdg::FieldLink::dataChanged, this, &TGrupoOpcoes::mostrarCampo);
    connect(m_link, &wdg::FieldLink::stateChanged, this, &TGrupoOpcoes::mostrarCampo);
    // Runs once at construction to show the field's current value, or no button when there is no
    // field yet.
    mostrarCampo();
}

QRadioButton* TGrupoOpcoes::botao(const QString& valor) const {
    const int i = static_cast<int>(m_valores.indexOf(valor));
    return i < 0 ? nullptr : m_botoes[i];
}

// Empty when no button is checked, as when the field holds a value none of the options has.
QString TGrupoOpcoes::valor() const {
    for (int i = 0; i < m_botoes.size(); ++i)
        if (m_botoes[i]->isChecked()) return m_valores[i];
    return {};
}

void TGrupoOpcoes::mostrarCampo() {
    const ds::Field* f = m_link->field();
    const QString atual = f ? f->asString() : QString();
    for (int i = 0; i < m_botoes.size(); ++i)
        m_botoes[i]->setChecked(f && m_valores[i] == atual);
}

void TGrupoOpcoes::clicado(int indice) {
    const QString novo = m_valores.value(indice);
    // The value goes through the link's commit. The buttons are then redrawn from the field
    // whether or not it was written, and escolhido fires only when commit returns true.
    const bool gravou = m_link->commit([this, novo] {
        if (ds::Field* f = m_link->field()) f->setValue(novo);
    });
    mostrarCampo();
    if (gravou) emit escolhido(novo);
}

// ---------------------------------------------------------------------------------------------
// TNegritoSinteticas

TNegritoSinteticas::TNegritoSinteticas(wdg::DbGrid* grade)
    : wdg::GridDelegate(grade->gridModel(), grade), m_grade(grade) {}

// Bold only for a row whose TP_CONTA is "S". An out-of-range row, a closed dataset or a dataset
// without that column paints normally.
bool TNegritoSinteticas::negrito(const QModelIndex& index) const {
    const ds::Dataset* d = m_grade->dataset();
    if (!d || !d->active() || index.row() < 0 || index.row() >= d->recordCount()) return false;
    const ds::Field* tipo = d->findField(QStringLiteral("TP_CONTA"));
    return tipo && d->valueAt(index.row(), *tipo).toString() == QLatin1String("S");
}

void TNegritoSinteticas::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // A copy of the style option carries the bold flag, so the caller's option stays as it was.
    QStyleOptionViewItem celula = option;
    celula.font.setBold(negrito(index));
    wdg::GridDelegate::paint(painter, celula, index);
}

// ---------------------------------------------------------------------------------------------
// file dialogs

namespace {

QString escolher(QWidget* owner, const QString& titulo, bool salvar, const QString& nomePadrao) {
    QFileDialog dialogo(owner, titulo, PastaPrograma(), QStringLiteral("Arquivo Texto (*.txt)"));
    dialogo.setObjectName(QStringLiteral("dlgArquivoTexto"));
    // Qt's own dialog is used, and its overwrite prompt is off because SalvarArquivoTexto asks its
    // own question.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    dialogo.setDefaultSuffix(QStringLiteral("txt"));
    dialogo.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!nomePadrao.isEmpty()) dialogo.selectFile(nomePadrao);
    // Cancel or no selection returns an empty string, which both callers pass on.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst();
}

} // namespace

QString AbrirArquivoTexto(QWidget* owner, const QString& titulo) {
    return escolher(owner, titulo, false, {});
}

QString SalvarArquivoTexto(QWidget* owner, const QString& titulo, const QString& nomePadrao) {
    const QString arquivo = escolher(owner, titulo, true, nomePadrao);
    // An empty choice or a file that does not exist yet is returned at once. An existing file is
    // returned only if the user confirms replacing it; otherwise the result is empty.
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return arquivo;
    const QString pergunta =
        QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QFileInfo(arquivo).fileName());
    return wdg::Dialogs::askDestructive(pergunta) ? arquivo : QString();
}

// ---------------------------------------------------------------------------------------------
// writes of several rows

std::optional<QString> EmTransacao(const std::function<void()>& gravar) {
    std::optional<QString> falha;
    {
        // The guard is scoped to this inner block, so it ends before the result is returned;
        // commit runs only when gravar returns normally.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            gravar();
            transacao.commit();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            falha = wdg::exceptionMessage(std::current_exception());
        }
    }
    return falha;
}

// ---------------------------------------------------------------------------------------------
// printed lists

namespace {

report::ReportObject texto(const QString& t, double esquerda, double topo, double largura,
                           double altura = 5) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = t;
    o.left = esquerda;
    o.top = topo;
    o.width = largura;
    o.height = altura;
    return o;
}

report::ReportObject linha(double topo, double largura) {
    // A line is a text object of height 0.5 with only its kind changed, reusing the same position
    // fields.
    report::ReportObject o = texto({}, 0, topo, largura, 0.5);
    o.kind = report::ObjectKind::Line;
    return o;
}

} // namespace

report::Layout LayoutRelacao(const QString& titulo, const QString& pipeline,
                             const QList<ColunaRelacao>& colunas, double margem) {
    report::Layout l;
    l.page = report::PageSetup::a4(report::Orientation::Portrait, margem);
    l.pipeline = pipeline;
    const double largura = l.page.printableWidth();

    // The top row splits the printable width: the company name from pplEmpresa fills all but the
    // last 45 units, and the system name is right-aligned in those 45.
    report::ReportObject empresa = texto({}, 0, 0, largura - 45, 6);
    empresa.kind = report::ObjectKind::Field;
    empresa.pipeline = QStringLiteral("pplEmpresa");
    empresa.field = QStringLiteral("TX_NOME");
    empresa.font.bold = true;
    empresa.font.size = 11;
    report::ReportObject sistema = texto(QStringLiteral("Sistema Kestrane"), largura - 45, 0, 45);
    sistema.hAlign = report::HAlign::Right;
    sistema.font.size = 8;
    report::ReportObject cabecalho = texto(titulo, 0, 8, largura, 7);
    cabecalho.hAlign = report::HAlign::Center;
    cabecalho.font.bold = true;
    cabecalho.font.size = 13;

    report::Band topo;
    topo.height = 26;
    topo.objects = {empresa, sistema, cabecalho, linha(17, largura)};
    report::Band detalhe;
    detalhe.height = 5;
    // Each column adds a bold caption at top 19 in the page header and a field in the detail band
    // at the same left and width, so every caption sits above its values.
    for (const ColunaRelacao& c : colunas) {
        report::ReportObject legenda = texto(c.titulo, c.esquerda, 19, c.largura);
        legenda.font.bold = true;
        topo.objects << legenda;
        report::ReportObject campo = texto({}, c.esquerda, 0, c.largura);
        campo.kind = report::ObjectKind::Field;
        campo.pipeline = pipeline;
        campo.field = c.campo;
        campo.font.size = 9;
        detalhe.objects << campo;
    }
    // The 26-unit header holds the company row at 0, the title at 8, a rule at 17, captions at 19
    // and this closing rule at 25.
    topo.objects << linha(25, largura);
    l.pageHeader = topo;
    l.detail = detalhe;

    report::ReportObject quando = texto({}, 0, 1, 60);
    quando.kind = report::ObjectKind::SystemVariable;
    quando.variable = report::SystemVariable::PrintDateTime;
    quando.font.size = 8;
    // The text keeps its %1 and %2 placeholders; they are not filled here.
    report::ReportObject pagina = texto(QStringLiteral("Página %1 de %2"), largura - 50, 1, 50);
    pagina.kind = report::ObjectKind::SystemVariable;
    pagina.variable = report::SystemVariable::PageOfPages;
    pagina.hAlign = report::HAlign::Right;
    pagina.font.size = 8;
    report::Band rodape;
    rodape.height = 7;
    rodape.objects = {linha(0, largura), quando, pagina};
    l.pageFooter = rodape;
    return l;
}

} // namespace cadastros
