#pragma once

// What the six document windows of the purchasing cycle (requisitions, price inquiries,
// quotations, purchase orders, purchase invoices, returns) share on top of the record window: the
// selection of the header list, the item grid with its entry line, the clean-up and merge of the
// items, the product defaults, the quantity rule, deleting with the number given back,
// cancelling, printing, the situation colour and the line count.

#include "core/umstCadastro.h"
#include "platform/dataset/Condition.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ds {
class Query;
}
namespace wdg {
class DbComboBox;
class DbLookupCombo;
class DbNumberEdit;
class DateLineEdit;
class LookupBox;
} // namespace wdg

// A caption for `campo`, right-aligned; its shortcut key focuses the field.
QLabel* rotulo(const QString& texto, QWidget* campo, QWidget* pai);
// A field and its shortcut button side by side.
QHBoxLayout* comAtalho(QWidget* campo, QWidget* atalho);

// One kind of document: its datasets and columns, how its list is selected, which rules of the
// items apply to it and the words its messages use.
struct TDocumento {
    enum class Selecao {
        Filtro, // the header dataset keeps every row and is filtered in memory
        Sql,    // the header dataset's statement is replaced by the selection
    };
    enum class Mesclagem { Nenhuma, Produto, ProdutoObservacao };

    ds::Query* Cabecalho = nullptr;
    ds::Query* Itens = nullptr;
    QString TabelaItens; // "DVO_REQUISICOES_PRODUTOS"
    QString Chave;       // "ID_REQUISICAO"
    QString CampoNumero; // "CD_REQUISICAO"
    QString CampoData;   // "DT_REQUISICAO"
    QString Serie;       // numbering series; empty when the number is typed
    QString Modelo;      // template name of the printed form
    Selecao ModoSelecao = Selecao::Filtro;
    QString SqlSelecao;   // SQL mode: the statement the conditions are added to
    QString OrdemSelecao; // SQL mode: its ORDER BY, if any
    QString SqlInicial;   // SQL mode: the empty list the window starts with
    bool UltimaLinhaAoMostrar = true;
    Mesclagem Mesclar = Mesclagem::Produto;
    // The quantity rule also for rows without a product.
    bool QuantidadeSemProduto = false;
    // Product defaults only while the item is being edited (a saved row only when its product
    // changed); otherwise whenever the product differs from the one it had on entering the
    // lookup, putting the row into edit.
    bool PadroesSoEmEdicao = true;
    bool FiltrarProdutos = true;
    bool FocarDataAoModificar = true;
    // A negative unit price is said as it is typed (a window with a rule of its own says it itself).
    bool AvisarPrecoNegativo = true;

    struct Textos {
        QString Nome; // "NOTA DE COMPRA", in the messages every document shares
        QString SemRegistros = QStringLiteral("NÃO EXISTEM REGISTROS PARA ESTA SELEÇÃO");
        QString Cancelado;       // "Esta ... foi CANCELADA e não pode ser APAGADA."
        QString SomenteCancelar; // "Esta ... não pode mais ser apagada, somente CANCELADA."
        QString ConfirmarApagar = QStringLiteral("Todos os produtos lançados serão apagados. Confirma?");
        QString FalhaApagar;      // "Não foi possível APAGAR completamente esta ..."
        QString CancelarEmEdicao; // "A ... deve ser confirmada antes do CANCELAMENTO"
        QString ImprimirEmEdicao; // "A ... deve ser confirmada antes da impressão"
        QString FalhaNumeracao = QStringLiteral("Ocorreu um ERRO no CANCELAMENTO da numeração.");
    } Mensagens;
};

// The conditions of a selection, built from the search fields. Empty fields add nothing; typed
// text and dates stay values of the condition, never text of a statement.
class TSelecao {
public:
    // The field equals the typed text (nothing when it is empty).
    void Texto(const QString& campo, const QString& digitado);
    // The field holds the typed text anywhere, case ignored.
    void Contem(const QString& campo, const QString& digitado);
    // The field equals an id (nothing when null).
    void Inteiro(const QString& campo, const QVariant& id);
    // From the start of the first day; up to the end of the last one (a time of day on that day
    // still counts).
    void DataInicial(const QString& campo, const QDate& data);
    void DataFinal(const QString& campo, const QDate& data);
    void Adicionar(const ds::Condition& condicao);
    // The key is one of these ids: none at all selects nothing.
    void Entre(const QString& campo, const QVariantList& ids);

    const ds::Condition& Condicao() const { return m_condicao; }
    bool Vazia() const { return m_condicao.isEmpty(); }

private:
    ds::Condition m_condicao;
};

// Pauses a dataset's controls for the life of a block, however it ends.
class TPausaControles {
public:
    explicit TPausaControles(ds::Dataset& dataset) : m_dataset(dataset) { m_dataset.disableControls(); }
    ~TPausaControles() { m_dataset.enableControls(); }
    TPausaControles(const TPausaControles&) = delete;
    TPausaControles& operator=(const TPausaControles&) = delete;

private:
    ds::Dataset& m_dataset;
};

class TmovDocumento : public TmstCadastro {
    Q_OBJECT

public:
    TmovDocumento(QWidget* AOwner, const TDocumento& documento);
    ~TmovDocumento() override;

    const TDocumento& Documento() const { return m_doc; }

    // ---- components
    QWidget* pnlBarra = nullptr;        // print button and shortcuts, above the tabs
    QToolButton* btnImprimir = nullptr; // "&Imprimir"
    QToolButton* btnProdutos = nullptr; // "&Produtos" (TcadProdutos)
    QGroupBox* GroupBox1 = nullptr;     // the header panel; descendants fill its grid
    // The period of the search ("Data Emissão "), made by CampoPeriodo.
    wdg::DateLineEdit* edtProcurarDataInicial = nullptr;
    wdg::DateLineEdit* edtProcurarDataFinal = nullptr;
    QGridLayout* LayoutCabecalho = nullptr;
    QTabWidget* pcProdutos = nullptr; // the items tab and the document's further tabs
    QWidget* tshProdutos = nullptr;   // "P&rodutos"
    QWidget* pnlItens = nullptr;      // grid and entry line: leaving it is leaving the grid
    wdg::DbGrid* grdProdutos = nullptr;
    QWidget* pnlItem = nullptr; // the entry line of the current item
    wdg::DbLookupCombo* edtProdutoCodigo = nullptr;
    wdg::DbLookupCombo* edtProdutoDescricao = nullptr;
    wdg::DbComboBox* edtUnidade = nullptr;
    wdg::DbNumberEdit* edtQuantidade = nullptr;
    wdg::Navigator* navProdutos = nullptr;
    QHBoxLayout* LayoutRodapeItens = nullptr; // beside navProdutos
    // The product list by class and group, in the documents that offer it (CriarFiltroClasseGrupo).
    wdg::LookupBox* edtClasse = nullptr;
    wdg::LookupBox* edtGrupo = nullptr;
    QPushButton* Button1 = nullptr; // "Filtrar"
    QPushButton* Button2 = nullptr; // "Todos"
    QWidget* pnlSelecao = nullptr;  // the search fields above grdProcurar
    QGridLayout* LayoutSelecao = nullptr;
    QPushButton* btnSelecionar = nullptr;  // "&Selecionar"
    ds::DataSource* dtsProdutos = nullptr; // the items, as the window's controls see them
    QMenu* mnuOperacoes = nullptr;         // "Operações"
    QMenu* mnuImpressao = nullptr;         // "Impressão"

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    virtual void btnSelecionarClick();
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    void btnApagarClick() override;
    virtual void grdProdutosExit();
    virtual void edtProdutoCodigoEnter();
    virtual void edtProdutoDescricaoEnter();
    virtual void edtProdutoDescricaoExit();
    virtual void edtUnidadeEnter();
    virtual void edtQuantidadeEnter();
    virtual void edtQuantidadeExit();
    virtual void btnProdApagarClick();
    virtual void Button1Click();
    virtual void Button2Click();
    virtual void Cancelada1Click();
    virtual void mnuRelOrdemCompraClick();
    void dtsDBDataChange(ds::Field* Field) override;
    virtual void dtsProdutosDataChange(ds::Field* Field);
    virtual void TabSheet2Enter();
    virtual void TabSheet2Exit();

    // Master-data windows the shortcut buttons open, by class name ("TcadCentrosCusto"). A button
    // whose window is not registered stays disabled.
    using AbrirCadastro = std::function<void(QWidget* owner)>;
    static void RegistrarCadastro(const QString& classe, AbrirCadastro abrir);
    static void RemoverCadastro(const QString& classe);
    static bool CadastroRegistrado(const QString& classe);
    static QStringList CadastrosRegistrados();
    static AbrirCadastro Cadastro(const QString& classe);

    // A product's column: from the product list when it holds the product, otherwise from the
    // database (the list may be filtered). Null when there is no such product.
    static QVariant CampoProduto(const QVariant& produtoId, const QString& campo);

    // Whether the items are being edited or inserted.
    bool ItemEmEdicao() const;

    // While a lookup field has the focus its list offers active rows only; leaving it gives the
    // whole list back, so that older documents still show theirs.
    static void SomenteAtivos(ds::Query& lista, bool somente);
    // A read-only statement of the window's own (the search's lists, the printed forms).
    static std::unique_ptr<ds::Query> ConsultaLeitura(const QString& nome, const QString& sql);
    // The search's suppliers and cost centres by name, every one whatever its situation.
    static std::unique_ptr<ds::Query> ListaFornecedores(const QString& nome);
    static std::unique_ptr<ds::Query> ListaCentrosCusto(const QString& nome);
    // A search box choosing a row of `lista` by its `exibir` column.
    static wdg::LookupBox* CaixaProcura(QWidget* pai, const char* nome, ds::Dataset* lista, const char* chave,
                                        const char* exibir);

protected:
    // ---- what each document adds
    // The conditions of the search fields, in the document's order.
    virtual void MontarSelecao(TSelecao& selecao) = 0;
    // The window's printed form, its pipelines bound to the current document; null: no form.
    virtual std::unique_ptr<report::Report> CriarRelatorio() { return nullptr; }
    // Enables or disables the header panel, the items tab and the document's further tabs.
    virtual void HabilitarEdicao(bool habilitar);
    // Switches the lists filtered while a document is edited (the products bought and active).
    virtual void FiltrarListas(bool filtrar);
    // The defaults a chosen product gives the item (unit, quantity; prices in some documents).
    virtual void PadroesProduto();
    // After the merge: totals of the items and of the document, where a document has them.
    virtual void RecalcularItens() {}
    // Inside the delete's transaction: the items, each one giving back what it took.
    virtual void ApagarItens();
    // Inside the delete's transaction, after the items and before the header (payments...).
    virtual void ApagarDependentes() {}
    // Why the saved document may not be deleted, since something outside it holds it (an invoice
    // that received an order, an order made from a quotation, a settled instalment); none when it
    // may. "Apagar" refuses with it, and Cancelar of a new document keeps the document for it.
    virtual std::optional<QString> RecusaApagar() { return std::nullopt; }
    // A new document that Cancelar keeps for that reason, as saved so far: left whole by its own
    // rules. Returns what the buyer is told of it besides; nothing when it needs nothing.
    virtual QString ManterNovo() { return {}; }
    // Cancelar of a document that existed before Modificar: what a tool of this edit wrote into
    // other documents is given back (the edit itself is cancelled as usual).
    virtual void DesfazerFerramentas() {}
    // Cancelar of a document that existed before Modificar puts its items back as they were then,
    // in one transaction with this: the rows taken away and the rows put back, for what they had
    // written into other documents.
    virtual void AoRestaurarItens(const QList<QVariantMap>& removidos, const QList<QVariantMap>& devolvidos) {
        Q_UNUSED(removidos);
        Q_UNUSED(devolvidos);
    }
    // Columns of the items that other documents write (an order item's receiving invoice): a
    // Cancelar leaves them as they are.
    virtual QStringList ColunasDeOutros() const { return {}; }
    // The further steps of a cancel, after the header was posted as 'X'.
    virtual void AposCancelar() {}
    // The situation field painted by the header's TP_SITUACAO.
    virtual void PintarSituacao();
    // The header's totals from its items, written into the header being edited (nothing saved).
    virtual void TotalizarCabecalho() {}

    // ---- building blocks for the descendants
    // The field painted by the situation (red when cancelled), and the document's date (the
    // focus goes there on Adicionar and Modificar).
    QWidget* edtSituacao = nullptr;
    QWidget* edtData = nullptr;
    // Runs entrar when the focus comes into the control (or one of its children) from elsewhere
    // in this window, and sair when it leaves it for another control of this window. A message
    // box or another window taking the focus meanwhile is neither.
    void Vigiar(QWidget* controle, std::function<void()> entrar, std::function<void()> sair);
    // Lays out the entry line: rows of captioned controls, in tab order.
    struct CampoItem {
        QString rotulo;
        QWidget* controle;
        int esticar = 0;
    };
    void MontarLinhaItem(const std::vector<std::vector<CampoItem>>& linhas);
    // "Classe", "Grupo", "Filtrar" and "Todos" beside the items' navigator.
    void CriarFiltroClasseGrupo();
    // The header's situation (TP_SITUACAO of dtsDB) by its names: read-only, named "edtSituacao"
    // and painted as edtSituacao.
    wdg::DbComboBox* CriarSituacao(QWidget* pai, const QList<QPair<QString, QString>>& nomes);
    // A shortcut button to a master-data window, enabled while that window is registered. A
    // click opens it (or runs aoClicar, the window's own handler).
    QToolButton* CriarAtalho(const QString& nome, const QString& texto, const QString& classe, QWidget* pai,
                             std::function<void()> aoClicar = {});
    // Opens a registered master-data window modally, owned by this one; false when none is.
    bool AbrirCadastroRegistrado(const QString& classe);
    // The menus' entries: cancel under "Operações", print under "Impressão".
    QAction* AdicionarCancelamento(const QString& nome, const QString& texto);
    QAction* AdicionarImpressao(const QString& nome, const QString& texto);
    // A search field with its caption, in the next free place of the search panel.
    void AdicionarCampoSelecao(const QString& rotulo, QWidget* campo, int colunas = 1);
    // The period of the search: its two dates side by side, "a" between them.
    QWidget* CampoPeriodo(QWidget* pai);
    // The period's condition on the document's date (CampoData), each end when given.
    void SelecionarPeriodo(TSelecao& selecao) const;
    // Opens a dataset that is not open yet.
    static void Abrir(ds::Dataset& dataset);
    // The linked documents of a selection: the ids (colunaId of tabela) whose colunaVinculo is the
    // id of the document numbered `codigo` in `vinculados`. A code that is not there adds nothing;
    // one without linked rows selects nothing.
    void SelecionarVinculado(TSelecao& selecao, ds::Dataset& vinculados, const QString& campoCodigo,
                             const QString& chaveVinculados, const QString& codigo, const QString& tabela,
                             const QString& colunaId, const QString& colunaVinculo);
    // Leaves the items: posts the pending row, drops rows without product, merges. Quiet when
    // there is nothing to do.
    void SairDosItens();
    // Posts the pending item row; false (the row still in edit) when it was refused.
    bool GravarItemPendente();
    // On entering a product lookup: the product list in that lookup's order (the list is read
    // again only when the order changes), and the item's product as it was.
    void OrdenarProdutos(const QString& ordem);
    void LembrarProduto();
    // After a post or cancel: the window leaves editing (nothing while the header is still edited).
    void fimDaEdicao();
    // Deletes the current document with its items and dependants in one transaction, then gives
    // its number back (checking first that it is still the series' last, unless the caller did).
    // False, with the failure shown and the document listed as the database kept it, when it fails.
    bool ApagarDocumento(bool numeracaoConferida);
    // The document being edited was made in this editing (Adicionar, or an import that saved
    // it): Cancelar takes back all it wrote.
    void MarcarNovo() { m_novo = true; }
    // The items as they are now are what Cancelar puts back (Modificar takes them; a tool that saved
    // the whole document for good, header and items, takes them again).
    void LembrarItens();
    bool Novo() const { return m_novo; }
    // Every Confirmar saves the document's total: a saved header whose total is empty was never
    // confirmed (a crash, a halt or a lost connection interrupted it after its items were saved).
    bool Interrompido() const;

    // ---- a Confirmar that meets a lost server
    // Confirmar runs as one step from its first call to the header's post: when the connection
    // is lost and taken again before its work was committed, the document goes back into edit as
    // it was typed and the buyer is told that nothing was saved; Confirmar again stores it once.
    // What this Confirmar writes was committed (a document saving it all in one transaction says
    // so after its commit): a loss after this point finds the work saved.
    void ConfirmacaoGravada() { m_confirmacao.gravada = true; }
    // Whether the connection was lost and taken again since this Confirmar began.
    bool ConexaoRetomada() const;
    // The header as typed, for a Confirmar the lost server undoes. Taken once the pending item is
    // saved; a document whose checks change the header takes it again before it writes.
    void LembrarDigitado();

private:
    void montarJanela();
    void montarItens();
    void montarSelecao();
    // The shared product list on a statement of active products, in the order it had.
    void listarProdutos(const QVariant& classe, const QVariant& grupo);
    void aoMudarFoco(QWidget* antigo, QWidget* novo);
    void mesclarItens();
    void restaurarItens();
    std::optional<QHash<qint64, QVariantMap>> m_itensAoModificar;
    void conferirQuantidadeAoGravar(ds::Dataset& itens);
    void atualizarAtalhos();

    TDocumento m_doc;
    struct Vigia {
        QPointer<QWidget> controle;
        std::function<void()> entrar;
        std::function<void()> sair;
    };
    std::vector<Vigia> m_vigias;
    QPointer<QWidget> m_focoAtual;
    // The items' before-post while the window lives: the quantity check, then what was there.
    // Another window may wrap it in turn; each one only undoes its own.
    struct ConferenciaQuantidade {
        QPointer<TmovDocumento> janela;
        std::function<void(ds::Dataset&)> anterior;
        void operator()(ds::Dataset& d) const;
    };
    QVariant m_produtoAoEntrar;
    bool m_novo = false;
    // The totals of an interrupted document, shown in place of its empty ones; never saved from
    // here, since another workstation may still be writing that document.
    void mostrarTotaisCalculados();
    bool m_calculandoTotais = false;
    QWidget* m_abaAnterior = nullptr;
    int m_camposSelecao = 0;
    struct Atalho {
        QPointer<QToolButton> botao;
        QString classe;
    };
    std::vector<Atalho> m_atalhos;

    // The navigator's Confirmar: btnConfirmarClick and the header's post, given back to the edit
    // as typed when a lost connection undid them.
    void confirmar();
    void retomarEdicao();
    struct Confirmacao {
        bool gravada = false;
        unsigned conexao = 0;
        QVariant id;
        QList<QPair<QString, QVariant>> digitado;
    } m_confirmacao;
};
