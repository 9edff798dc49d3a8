/*
 * Shows each row of the product pictures dataset as a framed panel in a three-column grid inside a
 * scroll area, with the picture loaded from the pictures folder, its file name, an editable
 * description and a button to choose a file. Montar throws away and rebuilds every panel whenever
 * rows are added or removed or the dataset changes as a whole. Atualizar refreshes one panel when
 * a row or a field changes, and Destacar sinks the frame of the current row when the cursor or the
 * state moves. An edit in a panel first moves the dataset to that panel's row through Selecionar
 * and then writes the field. The folder given to DefinirPasta is where picture names are looked
 * up, and setting it rebuilds the panels.
 */
#include "masterdata/produtos/ucadProdutosGaleria.h"

#include "data/udtmDrevo.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using wdg::Dialogs;

namespace {

// Panels per grid row: panel i goes to grid row i / 3, column i % 3, so the fifth panel (i = 4)
// sits at row 1, column 1.
constexpr int kColunas = 3;

// Reads the stored value of a field at a 0-based row as text, without moving the dataset's cursor.
QString valor(const ds::Dataset& d, int linha, const char* campo) {
    return d.valueAt(linha, d.fieldByName(QLatin1String(campo))).toString();
}

} // namespace

TcadProdutosGaleria::TcadProdutosGaleria(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Galeria de Produtos"));
    resize(780, 560);
    // With no data module the source gets no dataset, and every method below checks the dataset
    // for null before using it.
    dtsFotos = new ds::DataSource(dtmDrevo ? &dtmDrevo->tblProdutosFotos : nullptr, this);
    dtsFotos->setObjectName(QStringLiteral("dtsFotos"));

    scrFotos = new QScrollArea(this);
    scrFotos->setObjectName(QStringLiteral("scrFotos"));
    // Resizable, so the panel container follows the viewport and scrollbars appear only once the
    // grid outgrows it.
    scrFotos->setWidgetResizable(true);
    m_paineis = new QWidget(scrFotos);
    m_grade = new QGridLayout(m_paineis);
    // Top-left alignment keeps a few panels packed in the corner instead of spread over the whole
    // area.
    m_grade->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scrFotos->setWidget(m_paineis);

    navFotos = produtos::Navegador(
        this, "navFotos", dtsFotos,
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    // New picture rows go to the end, so a new panel shows up last in the grid, in the same row
    // order Montar uses.
    navFotos->setInsertAppends(true);
    btnPrincipal = new QPushButton(QStringLiteral("Principal"), this);
    btnPrincipal->setObjectName(QStringLiteral("btnPrincipal"));
    auto* rodape = new QWidget(this);
    auto* r = new QHBoxLayout(rodape);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(navFotos, 1);
    r->addWidget(btnPrincipal);
    // The scroll area takes all spare height; the footer with the navigator and "Principal" keeps
    // its natural height.
    InserirConteudo(scrFotos, 1);
    InserirConteudo(rodape);

    // A change to the whole dataset can alter the row count and order, so every panel is rebuilt.
    for (auto sinal : {&ds::DataSource::dataSetChanged, &ds::DataSource::layoutChanged})
        connect(dtsFotos, sinal, this, [this] { Montar(); });
    // An insert or removal shifts the row index that each panel's handlers captured, so the panels
    // are rebuilt rather than patched.
    connect(dtsFotos, &ds::DataSource::rowInserted, this, [this] { Montar(); });
    connect(dtsFotos, &ds::DataSource::rowRemoved, this, [this] { Montar(); });
    // An updated row only needs its own panel refreshed.
    connect(dtsFotos, &ds::DataSource::rowUpdated, this, [this](int linha) { Atualizar(linha); });
    // fieldChanged carries no row, so the current row is used; recNo is 1-based, so recNo 3
    // refreshes panel 2, and recNo 0 (no current record) refreshes nothing.
    connect(dtsFotos, &ds::DataSource::fieldChanged, this, [this] {
        if (const ds::Dataset* d = dtsFotos->dataset(); d && d->recNo() > 0) Atualizar(d->recNo() - 1);
    });
    // Moving the cursor or changing the state only changes which frame is sunken.
    connect(dtsFotos, &ds::DataSource::scrolled, this, [this] { Destacar(); });
    connect(dtsFotos, &ds::DataSource::stateChanged, this, [this] { Destacar(); });
}

void TcadProdutosGaleria::DefinirPasta(const QString& pasta) {
    m_pasta = pasta;
    // Picture paths depend on the folder, so every panel is rebuilt and reloaded.
    Montar();
}

void TcadProdutosGaleria::FormCreate() {
    TmstMaster::FormCreate();
    // The pictures table is opened before the first Montar, so the panels reflect its rows from
    // the start.
    if (dtmDrevo && !dtmDrevo->tblProdutosFotos.active()) dtmDrevo->tblProdutosFotos.open();
    Montar();
}

void TcadProdutosGaleria::FormCloseQuery(bool& CanClose) {
    TmstMaster::FormCloseQuery(CanClose);
    // A description being typed is kept, not lost with the window.
    if (ds::Dataset* fotos = dtsFotos->dataset(); fotos && fotos->isEditing()) fotos->checkBrowseMode();
}

void TcadProdutosGaleria::Montar() {
    // A panel may be the one whose button is being handled: it goes once that is over.
    for (const Painel& p : std::as_const(Paineis)) {
        p.quadro->hide();
        p.quadro->setParent(nullptr);
        p.quadro->deleteLater();
    }
    Paineis.clear();
    const ds::Dataset* fotos = dtsFotos->dataset();
    // A missing or closed dataset counts as zero rows and leaves the grid empty.
    const int linhas = fotos && fotos->active() ? fotos->recordCount() : 0;
    for (int i = 0; i < linhas; ++i) {
        Painel p;
        auto* quadro = new QFrame(m_paineis);
        // Object names are 1-based: row 0 gets pnlFoto1, imgFoto1, edtDescricao1 and
        // btnInserirImagem1.
        quadro->setObjectName(QStringLiteral("pnlFoto%1").arg(i + 1));
        quadro->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        quadro->setLineWidth(2);
        p.quadro = quadro;
        p.imagem = new wdg::DbImage(quadro);
        p.imagem->setObjectName(QStringLiteral("imgFoto%1").arg(i + 1));
        p.imagem->setFixedSize(220, 220);
        p.arquivo = new QLabel(quadro);
        p.arquivo->setAlignment(Qt::AlignCenter);
        p.descricao = new QLineEdit(quadro);
        p.descricao->setObjectName(QStringLiteral("edtDescricao%1").arg(i + 1));
        p.descricao->setMaxLength(60);
        p.inserir = new QPushButton(QStringLiteral("Inserir Imagem"), quadro);
        p.inserir->setObjectName(QStringLiteral("btnInserirImagem%1").arg(i + 1));
        auto* l = new QVBoxLayout(quadro);
        l->addWidget(p.imagem, 0, Qt::AlignHCenter);
        l->addWidget(p.arquivo);
        l->addWidget(new QLabel(QStringLiteral("Descrição"), quadro));
        l->addWidget(p.descricao);
        l->addWidget(p.inserir, 0, Qt::AlignHCenter);
        m_grade->addWidget(quadro, i / kColunas, i % kColunas);
        // Each handler captures its row index by value, which stays right until the next rebuild.
        wdg::connectGuarded(p.inserir, &QPushButton::clicked, this, [this, i] { btnInserirImagemClick(i); });
        // textEdited fires only when the user types, not on setText, so Atualizar filling this
        // edit never writes back into the dataset.
        connect(p.descricao, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { wdg::runGuarded([&] { edtDescricaoChange(i, t); }); });
        Paineis << p;
        // The panel is filled only after it is in Paineis, because Atualizar ignores rows at or
        // beyond Paineis.size().
        Atualizar(i);
    }
    Destacar();
}

void TcadProdutosGaleria::Atualizar(int linha) {
    const ds::Dataset* fotos = dtsFotos->dataset();
    // Calls for rows that have no panel or no record, such as an update arriving before a rebuild,
    // are ignored.
    if (!fotos || linha < 0 || linha >= Paineis.size() || linha >= fotos->recordCount()) return;
    const Painel& p = Paineis[linha];
    // The row being edited shows its buffer; the others their saved values.
    const bool atual = fotos->recNo() - 1 == linha;
    const QString nome = atual ? fotos->fieldByName(QStringLiteral("TX_IMAGEM")).asString()
                               : valor(*fotos, linha, "TX_IMAGEM");
    const QString descricao = atual ? fotos->fieldByName(QStringLiteral("TX_DESCRICAO")).asString()
                                    : valor(*fotos, linha, "TX_DESCRICAO");
    const QString arquivo = produtos::ArquivoFoto(m_pasta, nome);
    // An empty path or a file that fails to load clears the picture instead of leaving the one
    // shown before.
    if (arquivo.isEmpty() || !p.imagem->loadFile(arquivo)) p.imagem->clearImage();
    p.arquivo->setText(nome);
    // Only a differing text is set, because setText would move the cursor of an edit the user is
    // typing in.
    if (p.descricao->text() != descricao) p.descricao->setText(descricao);
}

void TcadProdutosGaleria::Destacar() {
    const ds::Dataset* fotos = dtsFotos->dataset();
    // With no active dataset the current row is -1, so every frame is raised.
    const int atual = fotos && fotos->active() ? fotos->recNo() - 1 : -1;
    for (int i = 0; i < Paineis.size(); ++i)
        Paineis[i].quadro->setFrameStyle(QFrame::StyledPanel |
                                         (i == atual ? QFrame::Sunken : QFrame::Raised));
}

void TcadProdutosGaleria::Selecionar(int linha) {
    ds::Dataset* fotos = dtsFotos->dataset();
    // setRecNo is 1-based, so panel 2 selects record 3; the cursor is moved only when it is
    // elsewhere.
    if (fotos && fotos->recNo() - 1 != linha) fotos->setRecNo(linha + 1);
}

// Puts the dataset on the panel's row, enters edit mode once and keeps the typed text in the
// record buffer until it is posted.
void TcadProdutosGaleria::edtDescricaoChange(int linha, const QString& texto) {
    ds::Dataset* fotos = dtsFotos->dataset();
    if (!fotos) return;
    Selecionar(linha);
    if (!fotos->isEditing()) fotos->edit();
    fotos->fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(texto);
}

void TcadProdutosGaleria::btnInserirImagemClick(int linha) {
    ds::Dataset* fotos = dtsFotos->dataset();
    if (!fotos) return;
    Selecionar(linha);
    // When TcadProdutos::EscolherFoto is not set, the choice counts as cancelled and nothing
    // changes.
    const QString escolhido =
        TcadProdutos::EscolherFoto ? TcadProdutos::EscolherFoto(this, m_pasta) : QString();
    if (escolhido.isEmpty()) return;
    const QString nome = produtos::NomeFotoEscolhida(escolhido);
    // Names that fail NomeFotoValido or are longer than 60 characters are refused with a warning,
    // and the row is left as it was.
    if (!produtos::NomeFotoValido(nome) || nome.length() > 60) {
        Dialogs::warning(QStringLiteral("O nome do arquivo \"%1\" não pode ser usado como foto do produto: "
                                        "use um nome de até 60 caracteres, sem \"..\".")
                             .arg(nome));
        return;
    }
    if (!fotos->isEditing()) fotos->edit();
    fotos->fieldByName(QStringLiteral("TX_IMAGEM")).setAsString(nome);
    // The picture name is posted at once, unlike a description, which stays in the edit buffer.
    fotos->post();
}
