#pragma once

// Purchase invoices: the supplier's invoice as received, typed by hand, invoiced from open
// purchase orders or read from the NF-e file. Its totals follow every change of the items; its
// confirmation carries the purchase into the products' costs, sale prices and supplier prices;
// its instalments are raised from the payment term and apportioned over cost centres.

#include "workflow/compras/CalculoCompras.h"
#include "workflow/compras/CustosCompra.h"
#include "workflow/documento/umovDocumento.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace report {
class CallbackPipeline;
class DatasetPipeline;
} // namespace report
namespace wdg {
class DateLineEdit;
class DbDateEdit;
class DbEdit;
class DbMemo;
class Navigator;
} // namespace wdg

class TmovCompras : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovCompras(QWidget* AOwner = nullptr);
    ~TmovCompras() override;

    // The NF-e import and the DANFE reprint live in a unit of their own, set by the program: the
    // import reads the file into tblCompras (a new invoice, or with `vincular` the current one)
    // and answers whether it did, running `abrirEdicao` (the window's refusals) once the file is
    // accepted; the reprint prints the current invoice's note again.
    static std::function<bool(QWidget* owner, bool vincular, const std::function<void()>& abrirEdicao)>
        ImportarNotaCompraHook;
    static std::function<void(QWidget* owner)> ReimprimirDANFEHook;

    // ---- header
    wdg::DbLookupCombo* edtFornecedor = nullptr;
    QToolButton* btnFornecedor = nullptr;
    wdg::DbLookupCombo* edtContaDespesa = nullptr; // "Tipo de Compra"
    QToolButton* btnContaDespesa = nullptr;
    wdg::DbLookupCombo* edtTipoDocumento = nullptr;
    QToolButton* btnTipoDocumento = nullptr;
    wdg::DbLookupCombo* wwDBLookupCombo1 = nullptr; // "Centro de Custo"
    QToolButton* btnCentroCusto = nullptr;
    wdg::DbEdit* edtDocumento = nullptr;
    wdg::DbDateEdit* edtDataEmissao = nullptr; // named edtData
    wdg::DbDateEdit* edtDataLancamento = nullptr;
    wdg::DbLookupCombo* edtEstoque = nullptr;
    QToolButton* btnEstoque = nullptr;
    wdg::DbLookupCombo* edtCfopCodigo = nullptr;
    wdg::DbLookupCombo* edtCfopTitulo = nullptr;
    QToolButton* btnCfop = nullptr;
    QCheckBox* chkProdutosFornecedor = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr; // edtSituacao: hidden, read-only

    // ---- "P&rodutos"
    wdg::DbLookupCombo* edtProdutoCodigoFabricante = nullptr;
    wdg::DbNumberEdit* edtValorUnitario = nullptr;
    wdg::DbNumberEdit* edtDescontoItem = nullptr;
    wdg::DbNumberEdit* edtIpiItem = nullptr;
    wdg::DbNumberEdit* edtIcmsItem = nullptr;
    QToolButton* RxSpeedButton1 = nullptr; // "&Produtos"
    QToolButton* RxSpeedButton2 = nullptr; // the purchase orders
    QToolButton* RxSpeedButton3 = nullptr; // "&Detalhes"
    QWidget* pnlTotais = nullptr;
    wdg::DbNumberEdit* edtSubtotal = nullptr;
    wdg::DbNumberEdit* edtBaseCalculo = nullptr;
    wdg::DbNumberEdit* edtValorIcms = nullptr;
    wdg::DbNumberEdit* edtValorIpi = nullptr;
    wdg::DbNumberEdit* edtPercentualDesconto = nullptr;
    wdg::DbNumberEdit* edtValorDesconto = nullptr;
    wdg::DbNumberEdit* edtValorFrete = nullptr;
    wdg::DbNumberEdit* edtValorSeguro = nullptr;
    wdg::DbComboBox* cbxFrete = nullptr;
    wdg::DbComboBox* cbxRateio = nullptr;
    wdg::DbNumberEdit* edtValorTotal = nullptr;

    // ---- "&Informações"
    QWidget* TabSheet4 = nullptr;
    wdg::DbMemo* edtObservacoes = nullptr;
    wdg::DbLookupCombo* edtTransportadora = nullptr;
    QToolButton* btnTransportadora = nullptr;
    wdg::DbComboBox* cbxTransporte = nullptr;
    wdg::DbEdit* edtContato = nullptr;
    wdg::DbNumberEdit* edtPesoLiquido = nullptr;
    wdg::DbNumberEdit* edtPesoBruto = nullptr;
    wdg::DbComboBox* cbxIpi = nullptr;
    wdg::DbEdit* edtChaveNFE = nullptr;

    // ---- "Pagamentos"
    QWidget* TabSheet3 = nullptr;
    wdg::DbLookupCombo* edtFormaPagamento = nullptr;
    QToolButton* btnFormaPagamento = nullptr;
    wdg::DbLookupCombo* lcbPrazoPgto = nullptr;
    QToolButton* btnPrazoPagamento = nullptr;
    QPushButton* btnLancarPagamentos = nullptr;
    QPushButton* SpeedButton5 = nullptr; // "Apropriação de Custos"
    wdg::DbGrid* grdPagamentos = nullptr;
    wdg::Navigator* navPagamentos = nullptr;
    ds::DataSource* dtsPagamentos = nullptr;

    // ---- "Ordens de Compra"
    QWidget* TabSheet5 = nullptr;
    wdg::DbGrid* grdOrdens = nullptr;

    // ---- search
    QLineEdit* edtProcurarDocumento = nullptr;
    QLineEdit* edtProcurarOrdem = nullptr;
    wdg::LookupBox* edtProcurarCentroCusto = nullptr;
    wdg::LookupBox* edtProcurarFornecedor = nullptr;
    QLabel* pnlImportacao = nullptr;
    QLabel* pnlVinculacao = nullptr;
    std::unique_ptr<ds::Query> tblSelecionarFornecedor;
    std::unique_ptr<ds::Query> tblSelecionarCentroCusto;

    // ---- menus
    QAction* AtualizarPreosdeVenda1 = nullptr;
    QAction* mnuProcessar = nullptr;
    QAction* EtiquetadeIdentificao1 = nullptr;
    QAction* FormulrioparaConfernciaGuiaCega1 = nullptr;
    QAction* NotadeCompra1 = nullptr;
    QAction* mnuDANFE = nullptr;
    QMenu* mnuImportacao = nullptr;
    QAction* ImportarNotadeCompra1 = nullptr;
    QAction* VincularNotadeCompra1 = nullptr;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    void btnApagarClick() override;
    void TabSheet2Enter() override;
    void TabSheet2Exit() override;
    void dtsDBDataChange(ds::Field* Field) override;
    virtual void edtFornecedorEnter();
    virtual void edtFornecedorExit();
    virtual void wwDBLookupCombo1Enter();
    virtual void wwDBLookupCombo1Exit();
    virtual void grdProdutosEnter();
    void grdProdutosExit() override;
    virtual void grdProdutosColExit();
    void edtProdutoCodigoEnter() override;
    void edtProdutoDescricaoEnter() override;
    virtual void edtProdutoCodigoFabricanteEnter();
    void edtUnidadeEnter() override;
    void edtQuantidadeEnter() override;
    void edtQuantidadeExit() override;
    void btnProdApagarClick() override;
    void mnuRelOrdemCompraClick() override;
    // The totals; the "Desconto (%)" editor as sender makes the percentage the typed half of the
    // discount, any other sender the amount.
    virtual void CalcularTotal(QObject* Sender);
    virtual void lcbPrazoPgtoExit();
    virtual void btnLancarPagamentosClick();
    virtual void SpeedButton5Click();
    virtual void wwNavButton2Click();
    virtual void RxSpeedButton1Click();
    virtual void RxSpeedButton2Click();
    virtual void RxSpeedButton3Click();
    virtual void AtualizarPreosdeVenda1Click();
    virtual void NotadeCompra1Click();
    virtual void EtiquetadeIdentificao1Click();
    virtual void FormulrioparaConfernciaGuiaCega1Click();
    virtual QVariant pplConfiguracaoGetFieldValue(const QString& FieldName);
    virtual void ImportarNotadeCompra1Click(QObject* Sender);
    virtual void mnuDANFEClick();
    virtual void mnuProcessarClick();

    // ---- operations
    // The current item's total, then the invoice's totals when it is above zero.
    void CalcularItemCompra();
    void TotalizarCompra();
    // Text typed where the focus no longer is (a box came up meanwhile) written into the invoice,
    // and its totals following it: a discount percentage so written is the half of the pair kept.
    void EscreverPendentes();
    // Costs, sale prices and supplier prices of the invoice's products (Confirmar).
    void AtualizarCustosCompra();
    // Delivery state and forecast of the order current in the order list.
    void SituacaoOrdemCompra();

    // The colour a search result row is painted in, by its TP_NFE.
    static QColor CorNotaFiscal(const QString& tipoNfe);

protected:
    void TotalizarCabecalho() override { TotalizarCompra(); }
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;
    void HabilitarEdicao(bool habilitar) override;
    void PadroesProduto() override;
    void RecalcularItens() override;
    void PintarSituacao() override;
    std::optional<QString> RecusaApagar() override;
    QString ManterNovo() override;
    void ApagarItens() override;
    void ApagarDependentes() override;
    void DesfazerFerramentas() override;
    void AoRestaurarItens(const QList<QVariantMap>& removidos, const QList<QVariantMap>& devolvidos) override;

private:
    void montarCabecalho();
    void montarItensCompra();
    void montarTotais();
    void montarInformacoes();
    void montarPagamentos();
    void montarOrdens();
    void montarProcura();
    void montarMenus();

    // The product list on the whole table again (after the grid narrowed it).
    void listarTodosProdutos();
    // Whether the user may change or delete an invoice in this situation.
    bool PodeAlterar() const;
    std::vector<compras::ItemNota> ItensNota() const;
    // The invoice was read from an NF-e (it carries the note's key): its figures are the note's.
    bool DaNotaEletronica() const;
    // Asks the serial numbers the cost update needs, before anything is written. False when the
    // invoice holds no item at all.
    QHash<int, QString> PerguntarSeries();
    // Returns how many products kept the cost of a newer purchase.
    int GravarCustos(const QHash<int, QString>& series);
    void AvisarCustosMantidos(int mantidos);
    // The product list and its supplier rows read again after costs were written.
    void ReleituraCustos();
    void ConferirPedidoAoMudarQuantidade();
    void ApagarPagamento();
    // At Confirmar: instalments that no longer add up to the invoice's total are said so, and
    // raised again when the buyer agrees and none is settled.
    void ConferirParcelas();
    // The invoice's centre and account written to its open instalments (the apportioned ones keep
    // theirs in the apportionment).
    void ParcelasSeguemCompra();
    // A settled instalment is neither edited nor deleted: refused with a message.
    void RecusarParcelaBaixada(ds::Dataset& parcela);
    // The instalments of a term of instalments (kind 'P') or of a fixed day (kind 'F').
    void LancarParcelas(ds::Dataset& prazo);
    void LancarDiaFixo(ds::Dataset& prazo);
    QString ReferenciaParcelas();
    enum class Formulario { Nota, Conferencia, Etiqueta };
    void Imprimir(Formulario qual);

    // The invoice's items saved before Modificar: the others were written during this edit.
    std::optional<QSet<int>> m_itensAntes;
    // The products and supplier prices this invoice gave when its edit began: an item taken out
    // or a date changed hands them to their latest other purchase at Confirmar.
    std::optional<compras::Titulares> m_custosAntes;
    // The order items a new invoice split (a partial delivery) while being made, in order: taken
    // back with it, each order item whole again.
    struct Divisao {
        QVariant item, resto;
        QVariant quantidade, total;
    };
    std::vector<Divisao> m_divisoes;
    void JuntarDivisoes();
    // After a delete or a take-back: the orders and payables as the database now holds them.
    void ReleituraAposApagar();
    double m_quantidadeAoEntrar = 0;
    bool m_importando = false;
    bool m_calculando = false;
    bool m_conferirAposCancelar = false;
    Formulario m_formulario = Formulario::Nota;
    // Printing
    std::unique_ptr<ds::Query> m_impFornecedor, m_impContatos, m_impItens, m_impTransportadora;
    std::unique_ptr<report::DatasetPipeline> m_pplCompras, m_pplItens, m_pplFornecedor, m_pplContatos,
        m_pplPagamentos, m_pplTransportadora;
    std::unique_ptr<report::CallbackPipeline> m_pplConfiguracao;
};
