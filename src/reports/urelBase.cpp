#include "reports/urelBase.h"

#include "data/udtmSistema.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs an action whenever the user moves into a control (not when the window merely comes back
// to the front, which is no choice of the user's).
class AoEntrar : public QObject {
public:
    AoEntrar(QObject* parent, std::function<void()> acao) : QObject(parent), m_acao(std::move(acao)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) return false;
        wdg::runGuarded(m_acao);
        return false;
    }

private:
    std::function<void()> m_acao;
};

void aoEntrar(QWidget* controle, std::function<void()> acao) {
    auto* filtro = new AoEntrar(controle, std::move(acao));
    controle->installEventFilter(filtro);
    if (auto* combo = qobject_cast<QComboBox*>(controle); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filtro);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// statement

void SqlRelatorio::onde(const QString& fixa) {
    m_condicoes << fixa;
}

void SqlRelatorio::onde(const ds::Condition& condicao) {
    if (condicao.isEmpty()) return;
    m_condicoes << condicao.toSql(m_parametros);
}

void SqlRelatorio::onde(const QString& fragmento, const QVariant& valor) {
    QString nome;
    int n = static_cast<int>(m_parametros.size());
    do {
        nome = QStringLiteral("F%1").arg(++n);
    } while (m_parametros.contains(nome));
    m_parametros.insert(nome, valor);
    m_condicoes << fragmento.arg(QLatin1Char(':') + nome);
}

void SqlRelatorio::colunas(const QString& tabela, const QStringList& sempre) {
    m_tabela = tabela;
    m_sempre = sempre;
}

QString SqlRelatorio::texto(const QStringList& colunas) const {
    QStringList qualificadas;
    for (const QString& c : colunas)
        qualificadas << m_tabela + QLatin1Char('.') + c;
    QStringList linhas{m_tabela.isEmpty() ? m_selecao
                                          : m_selecao.arg(qualificadas.join(QStringLiteral(", ")))};
    if (!m_condicoes.isEmpty())
        linhas << QStringLiteral("WHERE ") + m_condicoes.join(QStringLiteral("\nAND "));
    linhas << m_finais;
    return linhas.join(QLatin1Char('\n'));
}

void SqlRelatorio::aplicar(ds::Query& consulta, const QStringList& colunas) const {
    consulta.setSQL(texto(colunas));
    for (auto it = m_parametros.constBegin(); it != m_parametros.constEnd(); ++it)
        consulta.setParam(it.key(), it.value());
}

ds::Condition Periodo::condicao(const QString& campo) const {
    ds::Condition c;
    if (inicial.isValid()) c &= ds::Condition::ge(campo, QDateTime(inicial, QTime(0, 0)));
    if (final.isValid()) c &= ds::Condition::lt(campo, QDateTime(final.addDays(1), QTime(0, 0)));
    return c;
}

void Periodo::parametros(SqlRelatorio& sql, const QString& campo) const {
    sql.onde(QStringLiteral("%1 >= :DT_INICIAL AND %1 < :DT_FINAL").arg(campo));
    sql.parametro(QStringLiteral("DT_INICIAL"), QDateTime(inicial, QTime(0, 0)));
    sql.parametro(QStringLiteral("DT_FINAL"), QDateTime(final.addDays(1), QTime(0, 0)));
}

void AdicionarConsulta(ds::Query& consulta, const char* campo, const char* chave, ds::Dataset& lista,
                       const char* chaveLista, const char* resultado, int tamanho) {
    consulta.addLookupField(QLatin1String(campo), ds::FieldType::String, tamanho, QLatin1String(chave), lista,
                            QLatin1String(chaveLista), QLatin1String(resultado));
}

ds::Condition CondicaoCodigos(const QString& campo, const QStringList& codigos) {
    if (codigos.isEmpty()) return {};
    if (codigos.size() == 1) return ds::Condition::eq(campo, codigos.front());
    QVariantList valores;
    for (const QString& c : codigos)
        valores << c;
    return ds::Condition::in(campo, valores);
}

QString TextoData(const QDate& data) {
    return money::DateToStr(data);
}

// ---------------------------------------------------------------------------------------------
// the window

bool TrelBase::Par::aplica() const {
    return chk && !chk->isChecked();
}

TrelBase::TrelBase(QWidget* AOwner, const QStringList& campos)
    : TmstMaster(AOwner),
      pplConfiguracao(
          [&campos] {
              QVector<report::CallbackPipeline::Field> lista{{QStringLiteral("TX_TITULO"), 255},
                                                             {QStringLiteral("TX_PERIODO"), 100}};
              for (const QString& c : campos)
                  lista.append({c, 100});
              return lista;
          }(),
          [this](const QString& campo) { return pplConfiguracaoGetFieldValue(campo); }, 99999999) {
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pnlFiltros"));
    m_grade = new QGridLayout(m_area);
    m_grade->setContentsMargins(0, 0, 0, 0);
    m_grade->setHorizontalSpacing(8);
    m_grade->setVerticalSpacing(6);
    InserirConteudo(m_area, 1);
}

TrelBase::~TrelBase() = default;

void TrelBase::FormCreate() {
    TmstMaster::FormCreate();
    // The first control must not be a lookup: moving into one unchecks its "Todos".
    QWidget* inicio = edtDataInicial ? static_cast<QWidget*>(edtDataInicial) : btnVisualizar;
    if (inicio) QTimer::singleShot(0, inicio, [inicio] { inicio->setFocus(Qt::OtherFocusReason); });
}

void TrelBase::adicionar(QWidget* controle, int linha, int coluna, int colunas, int linhas) {
    m_grade->addWidget(controle, linha, coluna, linhas, colunas);
}

QGroupBox* TrelBase::criarPeriodo(int linha, int coluna) {
    grpPeriodo = new QGroupBox(QStringLiteral(" Período "), m_area);
    grpPeriodo->setObjectName(QStringLiteral("grpPeriodo"));
    auto* h = new QHBoxLayout(grpPeriodo);
    edtDataInicial = new wdg::DateLineEdit(grpPeriodo);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new wdg::DateLineEdit(grpPeriodo);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    const QDate hoje = QDate::currentDate();
    edtDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
    edtDataFinal->setDate(hoje);
    h->addWidget(edtDataInicial);
    h->addWidget(new QLabel(QStringLiteral("até"), grpPeriodo));
    h->addWidget(edtDataFinal);
    h->addStretch(1);
    adicionar(grpPeriodo, linha, coluna);
    return grpPeriodo;
}

TrelBase::Par& TrelBase::criarPar(const QString& rotulo, const char* edt, const char* chk, ds::Dataset& lista,
                                  const QString& chave, const QString& mostrado, int linha, int coluna,
                                  const QString& todos) {
    Par& par = m_pares.emplace_back();
    par.rotulo = rotulo;
    par.lista = &lista;
    par.chave = chave;
    par.mostrado = mostrado;
    par.grupo = new QGroupBox(QLatin1Char(' ') + rotulo + QLatin1Char(' '), m_area);
    par.grupo->setObjectName(QStringLiteral("grp") + QLatin1String(edt).mid(3));
    auto* h = new QHBoxLayout(par.grupo);
    par.edt = new wdg::LookupBox(par.grupo);
    par.edt->setObjectName(QLatin1String(edt));
    par.edt->setListDataset(&lista);
    par.edt->setKeyFields(chave);
    par.edt->setDisplayFields(mostrado);
    par.edt->setMinimumContentsLength(24);
    par.chk = new QCheckBox(todos, par.grupo);
    par.chk->setObjectName(QLatin1String(chk));
    par.chk->setChecked(true);
    h->addWidget(par.edt, 1);
    h->addWidget(par.chk);
    Par* p = &par; // a deque keeps its elements where they are
    aoEntrar(par.chk, [this, p] { chkTodosEnter(*p); });
    aoEntrar(par.edt, [this, p] { edtFiltroEnter(*p); });
    adicionar(par.grupo, linha, coluna);
    return par;
}

void TrelBase::criarSituacao(const QVector<QPair<QString, QStringList>>& entradas, int linha, int coluna) {
    grpSituacao = new QGroupBox(QStringLiteral(" Situação "), m_area);
    grpSituacao->setObjectName(QStringLiteral("grpSituacao"));
    auto* h = new QHBoxLayout(grpSituacao);
    edtSituacao = new QComboBox(grpSituacao);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    m_codigosSituacao.clear();
    for (const auto& [texto, codigos] : entradas) {
        edtSituacao->addItem(texto);
        m_codigosSituacao << codigos;
    }
    edtSituacao->setCurrentIndex(-1);
    chkSituacao = new QCheckBox(QStringLiteral("Todas"), grpSituacao);
    chkSituacao->setObjectName(QStringLiteral("chkSituacao"));
    chkSituacao->setChecked(true);
    h->addWidget(edtSituacao, 1);
    h->addWidget(chkSituacao);
    aoEntrar(chkSituacao, [this] { chkSituacaoEnter(); });
    aoEntrar(edtSituacao, [this] { edtSituacaoEnter(); });
    adicionar(grpSituacao, linha, coluna);
}

QGroupBox* TrelBase::criarOpcoes(const char* nome, const QString& titulo, const QStringList& itens, int linha,
                                 int coluna, int colunas, int linhas) {
    auto* grupo = new QGroupBox(titulo, m_area);
    grupo->setObjectName(QLatin1String(nome));
    auto* v = new QVBoxLayout(grupo);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], grupo);
        r->setObjectName(QLatin1String(nome) + QString::number(i));
        r->setChecked(i == 0);
        v->addWidget(r);
    }
    v->addStretch(1);
    adicionar(grupo, linha, coluna, colunas, linhas);
    return grupo;
}

TrelBase::Multi& TrelBase::criarMulti(const QString& rotulo, const char* chk, const char* lista,
                                      ds::Dataset& dados, const QString& chave, const QString& mostrado,
                                      int linha, int coluna) {
    Multi& m = m_multis.emplace_back();
    m.rotulo = rotulo;
    m.dados = &dados;
    m.chave = chave;
    m.mostrado = mostrado;
    auto* caixa = new QWidget(m_area);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    m.chk = new QCheckBox(QStringLiteral("Multiseleção"), caixa);
    m.chk->setObjectName(QLatin1String(chk));
    m.lista = new wdg::CheckListBox(caixa);
    m.lista->setObjectName(QLatin1String(lista));
    m.lista->setVisible(false);
    m.lista->setMinimumHeight(110);
    v->addWidget(m.chk);
    v->addWidget(m.lista, 1);
    Multi* p = &m;
    wdg::connectGuarded(m.chk, &QCheckBox::clicked, this, [this, p] { chkMultiClick(*p); });
    adicionar(caixa, linha, coluna);
    return m;
}

void TrelBase::criarBotao(const QString& texto) {
    auto* rodape = new QWidget(this);
    auto* h = new QHBoxLayout(rodape);
    h->setContentsMargins(0, 4, 0, 0);
    h->addStretch(1);
    btnVisualizar = new QPushButton(texto, rodape);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setMinimumWidth(110);
    h->addWidget(btnVisualizar);
    InserirConteudo(rodape);
    wdg::connectGuarded(btnVisualizar, &QPushButton::clicked, this, &TrelBase::btnVisualizarClick);
}

void TrelBase::abrirListas(const std::vector<ds::Dataset*>& listas) {
    for (ds::Dataset* d : listas) {
        if (!d || d->active()) continue;
        d->open();
        m_abertas.push_back(d);
    }
}

void TrelBase::FecharListas() {
    for (ds::Dataset* d : m_abertas)
        if (d->active() && !d->isEditing()) d->close();
    m_abertas.clear();
}

void TrelBase::preencherMultis() {
    for (Multi& m : m_multis)
        m.lista->fillFrom(*m.dados, m.mostrado);
}

// ---------------------------------------------------------------------------------------------
// handlers

void TrelBase::chkTodosEnter(Par& par) {
    par.edt->setKey(QVariant());
}

void TrelBase::edtFiltroEnter(Par& par) {
    par.chk->setChecked(false);
}

void TrelBase::chkSituacaoEnter() {
    edtSituacao->setCurrentIndex(-1);
}

void TrelBase::edtSituacaoEnter() {
    chkSituacao->setChecked(false);
}

void TrelBase::chkMultiClick(Multi& multi) {
    multi.lista->setVisible(multi.chk->isChecked());
}

void TrelBase::btnVisualizarClick() {
    Executar();
}

QVariant TrelBase::pplConfiguracaoGetFieldValue(const QString& campo) {
    if (campo == QLatin1String("TX_TITULO")) return m_titulo;
    if (campo == QLatin1String("TX_PERIODO")) return m_periodo;
    return QString();
}

// ---------------------------------------------------------------------------------------------
// reading

int TrelBase::Opcao(const QGroupBox* grupo) {
    const QList<QRadioButton*> botoes = grupo->findChildren<QRadioButton*>();
    for (int i = 0; i < botoes.size(); ++i)
        if (botoes[i]->isChecked()) return i;
    return 0;
}

void TrelBase::DefinirOpcao(QGroupBox* grupo, int indice) {
    const QList<QRadioButton*> botoes = grupo->findChildren<QRadioButton*>();
    if (indice >= 0 && indice < botoes.size()) botoes[indice]->setChecked(true);
}

void TrelBase::Recusar(QWidget* controle, const QString& mensagem) {
    wdg::Dialogs::warning(mensagem);
    if (controle && controle->isVisible()) controle->setFocus(Qt::OtherFocusReason);
    ds::Abort();
}

Periodo TrelBase::LerPeriodo(bool obrigatorio) {
    Periodo p;
    const auto ler = [&](wdg::DateLineEdit* edt, const char* falta) {
        QDate d;
        try {
            d = edt->date();
        } catch (const ds::DatasetError& e) {
            Recusar(edt, e.message());
        }
        if (!d.isValid() && obrigatorio) Recusar(edt, QString::fromUtf8(falta));
        return d;
    };
    p.inicial = ler(edtDataInicial, "Informe a data inicial do período.");
    p.final = ler(edtDataFinal, "Informe a data final do período.");
    return p;
}

TrelBase::Escolha TrelBase::Ler(const Par& par) {
    Escolha e;
    // A choice made in the lookup, while its row is still in the list (a group list follows its
    // class and may have moved on).
    const QVariantList chaves = par.edt->keyValues();
    if (!chaves.isEmpty()) {
        const QString texto = par.edt->displayOf(chaves);
        if (!texto.isEmpty()) {
            e.chave = chaves.front();
            e.texto = texto;
            return e;
        }
    }
    ds::Dataset& lista = *par.lista;
    if (!lista.active() || lista.isEmpty())
        Recusar(par.edt, QStringLiteral("A lista \"%1\" não tem registros: marque \"%2\".")
                             .arg(par.rotulo, par.chk->text()));
    e.chave = lista.fieldByName(par.chave).value();
    e.texto = lista.fieldByName(par.mostrado).asString();
    return e;
}

QStringList TrelBase::LerSituacao(QString* texto) {
    if (!chkSituacao || chkSituacao->isChecked()) return {};
    const int i = edtSituacao->currentIndex();
    if (i < 0 || i >= m_codigosSituacao.size())
        Recusar(edtSituacao, QStringLiteral("Escolha a situação na lista ou marque \"Todas\"."));
    if (texto) *texto = edtSituacao->itemText(i);
    return m_codigosSituacao[i];
}

QVariantList TrelBase::LerMulti(const Multi& multi, QStringList* textos) {
    if (!multi.chk->isChecked()) return {};
    QVariantList chaves;
    const ds::Dataset& d = *multi.dados;
    const ds::Field* chave = d.findField(multi.chave);
    const ds::Field* mostrado = d.findField(multi.mostrado);
    for (int i : multi.lista->checkedIndexes()) {
        if (!chave || i >= d.recordCount()) continue;
        chaves << d.valueAt(i, *chave);
        if (textos && mostrado) *textos << d.valueAt(i, *mostrado).toString();
    }
    if (chaves.isEmpty())
        Recusar(multi.lista, QStringLiteral("Marque ao menos um item da lista \"%1\" ou desmarque "
                                            "\"Multiseleção\".")
                                 .arg(multi.rotulo));
    return chaves;
}

// ---------------------------------------------------------------------------------------------
// the run

void TrelBase::DefinirTextos(const QStringList& partesTitulo, const QString& separador,
                             const QString& periodo) {
    m_titulo = partesTitulo.join(separador).trimmed();
    m_periodo = periodo;
}

void TrelBase::LigarRelatorio(report::Report& relatorio, const QString& nome, report::Pipeline& dados) {
    relatorio.setPipeline(nome, &dados);
    relatorio.setPipeline(QStringLiteral("pplConfiguracao"), &pplConfiguracao);
    if (!dtmSistema) return;
    relatorio.setPipeline(QStringLiteral("pplEmpresa"), &dtmSistema->pplEmpresa);
    relatorio.setPipeline(QStringLiteral("pplSistema"), &dtmSistema->pplSistema);
}

void TrelBase::AbrirSistema() {
    if (!dtmSistema) return;
    abrirListas({&dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios});
}

void TrelBase::VisualizarEmDataset(ds::Query& dataset, const SqlRelatorio& sql, report::Report& relatorio) {
    const QString anterior = dataset.sql();
    const auto devolver = qScopeGuard([&dataset, anterior] {
        dataset.setSQL(anterior);
        dataset.clearParams();
    });
    sql.aplicar(dataset);
    dataset.open();
    Visualizar(relatorio);
}

namespace {

// The columns of the statement's table that a layout reads from the query, with those the code
// always needs; in the table's order.
QStringList colunasLidas(const SqlRelatorio& sql, ds::Query& consulta, const report::Layout& layout) {
    QStringList lidas = sql.sempre();
    for (const QString& campo : report::fieldsRead(layout, layout.pipeline)) {
        const ds::Field* f = consulta.findField(campo);
        if (f && f->kind() == ds::FieldKind::Lookup)
            lidas << f->lookup.keyFields;
        else if (!f || f->kind() == ds::FieldKind::Data)
            lidas << campo;
    }
    QStringList colunas;
    for (const QString& c : consulta.database().columns(sql.tabela()))
        if (lidas.contains(c, Qt::CaseInsensitive)) colunas << c;
    return colunas;
}

} // namespace

void TrelBase::VisualizarConsulta(ds::Query& consulta, const SqlRelatorio& sql, report::Report& relatorio) {
    auto* dados = dynamic_cast<report::DatasetPipeline*>(relatorio.pipeline(relatorio.layout().pipeline));
    if (dados && dados->dataset() != &consulta) dados = nullptr;
    const auto fechar = qScopeGuard([&] {
        relatorio.setBeforeGenerate({});
        if (dados) dados->setOfferedFields({});
        consulta.close();
    });
    if (sql.tabela().isEmpty()) {
        sql.aplicar(consulta);
        consulta.open();
        Visualizar(relatorio);
        return;
    }
    // Only the columns the layout prints; a layout that prints others (a saved one, or one just
    // edited in the designer) has the query read again with them.
    QStringList abertas;
    const auto abrir = [&](const report::Layout& layout) {
        const QStringList lidas = colunasLidas(sql, consulta, layout);
        bool faltam = !consulta.active();
        for (const QString& c : lidas)
            if (!abertas.contains(c)) {
                abertas << c;
                faltam = true;
            }
        if (!faltam) return;
        sql.aplicar(consulta, abertas);
        consulta.open();
    };
    abrir(relatorio.layout());
    relatorio.setBeforeGenerate(abrir);
    if (dados) dados->setOfferedFields(consulta.database().columns(sql.tabela()));
    Visualizar(relatorio);
}

void TrelBase::Visualizar(report::Report& relatorio) {
    CursorNormal();
    if (dtmSistema) dtmSistema->VisualizarRelatorio(relatorio);
}
