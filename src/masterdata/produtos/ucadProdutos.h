/*
 * Declares the product registration window, a TmstCadastro form. It exposes the widgets of each
 * tab as public members, along with the detail data sources and overridable handlers grouped by
 * tab. The static openers and the picture chooser are plain function objects, so they can be
 * swapped before the window is used. The private section lists the builders and helpers under the
 * unit that implements each of them, and keeps the state of the panel switch and of the cached
 * manufacturing access.
 */
#pragma once

#include "core/umstCadastro.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ds {
class Dataset;
class DataSource;
class Field;
} // namespace ds
namespace wdg {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbImage;
class DbLookupCombo;
class DbMemo;
class DbNumberEdit;
class DbText;
class LookupBox;
class Navigator;
} // namespace wdg

// "Produtos": the product registration window over the purchasing data module's products and
// their details, with the composition and process of the manufacturing data module. Opened by the
// main window's menu and by the shortcut buttons of the document windows:
//   TJanela::Nova<TcadProdutos>(owner)->exec();
// It works on the shared product dataset as its opener left it (one product type, active ones).
class TcadProdutos : public TmstCadastro {
    Q_OBJECT

public:
    // Throws ds::DatasetError when any of the three data modules is missing.
    explicit TcadProdutos(QWidget* AOwner = nullptr);
    // Detaches the quantity validator from the shared components table.
    ~TcadProdutos() override;

    // Windows of other units that this one opens (classes, groups, manufacturers, the purchase
    // price readjustment and the product labels). An unbound one leaves its button disabled.
    // Tests put their own in place.
    using AbrirJanela = std::function<void(QWidget* owner)>;
    // An empty opener disables its button, and AbrirOutra then does nothing with it.
    static AbrirJanela JanelaClasses, JanelaGrupos, JanelaFabricantes, JanelaReajustePrecoCompra,
        JanelaEtiquetas;
    // The open-picture dialog: the chosen file, or empty when cancelled.
    using EscolherArquivo = std::function<QString(QWidget* owner, const QString& pasta)>;
    // Bound to EscolherFotoPadrao by default.
    static EscolherArquivo EscolherFoto;
    static QString EscolherFotoPadrao(QWidget* owner, const QString& pasta);

    // ---- heading, letters, tabs
    QGroupBox* grpCabecalho = nullptr;
    wdg::DbEdit* edtDescricao = nullptr;
    wdg::DbComboBox* edtSituacao = nullptr;
    // Holds one button per letter, A at index 0 through Z at index 25.
    std::array<QPushButton*, 26> btnLetras{};
    QWidget* tbsInformacoes = nullptr;
    QWidget* tbsPrecos = nullptr;
    QWidget* tbsFabricacao = nullptr;
    QWidget* tbsLotes = nullptr;
    QWidget* tbsEstoque = nullptr;
    QWidget* tbsCompras = nullptr;
    QWidget* tbsTamanhos = nullptr;
    QWidget* tbsSelecionar = nullptr;
    // While this tab widget is null, dtsDBDataChange returns without touching any tab.
    QTabWidget* pcInformacoes = nullptr;
    QWidget* tbsDescricao = nullptr;
    QWidget* tbsTributarias = nullptr;
    QWidget* tbsLegislacao = nullptr;
    QWidget* tbsComponentes = nullptr;
    QWidget* tbsFormatos = nullptr;
    QWidget* tbsSite = nullptr;
    QTabWidget* pcPrecos = nullptr;
    QWidget* tbsFixo = nullptr;
    QWidget* tbsVariavel = nullptr;
    QWidget* tbsAplicacoes = nullptr;
    QWidget* tbsHistorico = nullptr;
    QTabWidget* pcFabricacao = nullptr;
    QWidget* tbsFabricacaoInformacoes = nullptr;
    QWidget* tbsComposicao = nullptr;
    QWidget* tbsProcesso = nullptr;

    // ---- "&Cadastro"
    wdg::DbLookupCombo* edtClasse = nullptr;
    QPushButton* btnClasse = nullptr;
    wdg::DbLookupCombo* edtGrupo = nullptr;
    QPushButton* btnGrupo = nullptr;
    wdg::DbLookupCombo* edtFabricante = nullptr;
    QPushButton* btnFabricante = nullptr;
    wdg::DbLookupCombo* edtTipo = nullptr;
    wdg::DbEdit* edtEAN = nullptr;
    wdg::DbEdit* edtCodigoFabricante = nullptr;
    wdg::DbEdit* edtCodigoEstoque = nullptr;
    wdg::DbNumberEdit *edtPesoBruto = nullptr, *edtPesoLiquido = nullptr;
    wdg::DbEdit* edtLocalizacao = nullptr;
    wdg::DbNumberEdit *edtLargura = nullptr, *edtAltura = nullptr, *edtComprimento = nullptr;
    wdg::DbNumberEdit *edtValorCusto = nullptr, *edtValorVenda = nullptr, *edtMargem = nullptr;
    wdg::DbEdit* edtUnidadeEstoque = nullptr;
    wdg::DbCheckBox *chkVendas = nullptr, *chkCompras = nullptr, *chkFabricacao = nullptr;
    QGroupBox* grpFoto = nullptr;
    wdg::DbImage* imgProduto = nullptr;
    wdg::DbText* lblImagem = nullptr;
    QPushButton *btnInserirImagem = nullptr, *btnLimpar = nullptr, *btnGaleria = nullptr;
    wdg::DbLookupCombo* edtConsignatario = nullptr;
    wdg::DbCheckBox* chkConsignado = nullptr;

    // ---- "Informações"
    wdg::DbEdit* edtDescricaoReduzida = nullptr;
    wdg::DbMemo* edtDescricaoCompleta = nullptr;
    wdg::DbEdit* edtConteudo = nullptr;
    wdg::DbLookupCombo* edtContaDespesa = nullptr;
    wdg::DbCheckBox *chkSerie = nullptr, *chkGarantia = nullptr, *chkComponentes = nullptr,
                    *chkLote = nullptr, *chkBalanca = nullptr;
    wdg::DbNumberEdit* edtGarantia = nullptr;
    wdg::DbEdit *edtNormaTecnica = nullptr, *edtAtalho = nullptr, *edtDescricaoIngles = nullptr,
                *edtDescricaoEspanhol = nullptr;
    wdg::DbEdit *edtClassificacaoFiscal = nullptr, *edtClassificacaoExportacao = nullptr,
                *edtSituacaoTributaria = nullptr, *edtMinisterioSaude = nullptr, *edtCSOSN = nullptr;
    wdg::DbNumberEdit* edtIPI = nullptr;
    wdg::DbCheckBox* chkICMSVenda = nullptr;
    QPlainTextEdit* mmoLegislacao = nullptr;
    wdg::DbGrid* grdComponentes = nullptr;
    wdg::Navigator* navComponentes = nullptr;
    wdg::DbGrid* grdFormatos = nullptr;
    wdg::DbCheckBox *chkSite = nullptr, *chkVitrine = nullptr;

    // ---- "Preços"
    wdg::DbNumberEdit *edtCusto = nullptr, *edtDescontoCusto = nullptr, *edtValorDescontoCusto = nullptr,
                      *edtFinanceiroCusto = nullptr, *edtValorFinanceiroCusto = nullptr,
                      *edtICMSCompra = nullptr, *edtValorICMSCompra = nullptr;
    wdg::DbCheckBox* chkAutomatico = nullptr;
    // There is one label per price table, A to F, with titles taken from the configuration or the
    // default "Tabela X".
    std::array<QLabel*, 6> lblTabelas{};
    // Leaving any of these margin edits recalculates the sale prices, and leaving any of the sale
    // edits below recalculates the margins.
    std::array<wdg::DbNumberEdit*, 6> edtMargens{};
    std::array<wdg::DbNumberEdit*, 6> edtVendas{};
    wdg::DbNumberEdit* edtPromocao = nullptr;
    wdg::DbDateEdit* edtValidadePromocao = nullptr;
    wdg::DbNumberEdit *edtComissao = nullptr, *edtCompra = nullptr, *edtFrete = nullptr,
                      *edtSubstituicao = nullptr, *edtDiferencaICMS = nullptr, *edtOutros = nullptr,
                      *edtValorIPI = nullptr, *edtFabricacaoProdutos = nullptr,
                      *edtFabricacaoServicos = nullptr, *edtICMSVenda = nullptr;
    // Its fourteen columns are set by TitularTabelas: two quantities, then a margin and a value
    // for each table.
    wdg::DbGrid* grdPrecos = nullptr;
    wdg::Navigator* navPrecos = nullptr;
    wdg::DbGrid* grdAplicacoes = nullptr;
    wdg::Navigator* navAplicacoes = nullptr;
    wdg::DbNumberEdit *edtPerdaLargura = nullptr, *edtPerdaComprimento = nullptr;

    // ---- "&Fabricação"
    wdg::DbEdit* edtLote = nullptr;
    wdg::DbCheckBox* chkLoteAutomatico = nullptr;
    wdg::DbGrid* grdComposicao = nullptr;
    wdg::Navigator* navComposicao = nullptr;
    wdg::DbNumberEdit *edtQuantidadeFabricada = nullptr, *edtCustoTotal = nullptr,
                      *edtCustoUnitario = nullptr;
    QPushButton *btnAtualizarPrecoCusto = nullptr, *btnImprimirComposicao = nullptr;
    wdg::DbGrid* grdProcessos = nullptr;
    wdg::DbMemo* mmoDescricaoOperacao = nullptr;
    wdg::DbEdit* edtVersao = nullptr;
    wdg::Navigator* navProcessos = nullptr;
    QPushButton* btnImprimirProcesso = nullptr;

    // ---- "&Lotes"
    wdg::DbGrid* grdLotes = nullptr;
    wdg::Navigator* navLotes = nullptr;
    wdg::DbNumberEdit* edtPrazoValidade = nullptr;
    wdg::DbComboBox* edtPeriodoValidade = nullptr;
    QPushButton *btnEtiquetas = nullptr, *btnNumerosSerie = nullptr;

    // ---- "&Estoque"
    wdg::DbGrid* grdEstoques = nullptr;
    wdg::Navigator* navEstoques = nullptr;
    QPushButton* btnAtualizarEstoques = nullptr;
    wdg::DbEdit* edtUnidade = nullptr;
    wdg::DbEdit* edtDecimais = nullptr;
    wdg::DbEdit *edtUnidadeCompra = nullptr, *edtUnidadeFabricacao = nullptr;
    wdg::DbNumberEdit *edtFatorCompra = nullptr, *edtFatorFabricacao = nullptr;
    wdg::DbComboBox *edtTipoFatorCompra = nullptr, *edtTipoFatorFabricacao = nullptr;
    wdg::DbCheckBox* chkPorEstoque = nullptr;

    // ---- "&Compras"
    wdg::DbGrid* grdFornecedores = nullptr;
    wdg::Navigator* navFornecedores = nullptr;

    // ---- "Selecionar" and "&Procurar"
    wdg::LookupBox *edtSelFornecedor = nullptr, *edtSelFabricante = nullptr;
    QPushButton *btnSelSelecionar = nullptr, *btnSelTodos = nullptr;
    wdg::DbGrid* grdSelecionar = nullptr;
    QGroupBox* rgpProcurar = nullptr;
    // Its idClicked signal runs rgpProcurarClick.
    QButtonGroup* grpProcurarPor = nullptr;
    QPushButton *btnProcurarSelecionar = nullptr, *btnProcurarTodos = nullptr;

    // ---- menu
    QMenuBar* mnuPrincipal = nullptr;
    QAction *mnuAtivos = nullptr, *mnuInativos = nullptr, *mnuUsamComposicao = nullptr,
            *mnuReajustarPrecos = nullptr, *mnuAtualizarPrecosFabricacao = nullptr, *mnuGerarGrade = nullptr,
            *mnuAcoesEmLote = nullptr;

    // ---- data sources of the details
    ds::DataSource *dtsFotos = nullptr, *dtsEstoques = nullptr, *dtsLotes = nullptr,
                   *dtsFornecedores = nullptr, *dtsComponentes = nullptr, *dtsPrecos = nullptr,
                   *dtsAplicacoes = nullptr, *dtsFormatos = nullptr, *dtsComposicao = nullptr,
                   *dtsProcessos = nullptr;

    // ---- form and record lifecycle
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    void btnApagarClick() override;
    // A null field asks for a full refresh of the tabs that follow the product's flags.
    void dtsDBDataChange(ds::Field* Field) override;

    // ---- checks on leaving edits
    virtual void edtEANExit();
    virtual void edtDescricaoExit();
    virtual void edtCodigoFabricanteExit();
    virtual void edtCodigoEstoqueExit();
    // ---- prices and margins
    virtual void edtMargemExit();
    virtual void edtVendaExit();
    virtual void edtCustoExit();

    // ---- first tab
    virtual void btnClasseClick();
    virtual void btnGrupoClick();
    virtual void btnFabricanteClick();
    virtual void edtGrupoEnter();
    virtual void edtGrupoExit();
    // A class typed that is not in the list: true when it was added.
    virtual bool edtClasseNotInList(const QString& texto);
    virtual void chkConsignadoClick();
    virtual void btnLetraClick(QChar letra);

    // ---- pictures
    virtual void btnInserirImagemClick();
    virtual void btnLimparClick();
    virtual void btnGaleriaClick();

    // ---- search and selection
    virtual void rgpProcurarClick();
    virtual void btnProcurarSelecionarClick();
    virtual void btnProcurarTodosClick();
    virtual void btnSelSelecionarClick();
    virtual void btnSelTodosClick();
    virtual void grdDblClick();

    // ---- menus
    virtual void mnuAtivosClick();
    virtual void mnuInativosClick();
    virtual void mnuUsamComposicaoClick();
    virtual void mnuReajustarPrecosClick();
    virtual void mnuAtualizarPrecosFabricacaoClick();
    virtual void mnuGerarGradeClick();
    virtual void mnuAcoesEmLoteClick();

    // ---- manufacturing
    // Recomputes the composition costs and the manufacturing cost of the current product.
    void CalcularPrecoFabricacao();
    virtual void btnAtualizarPrecoCustoClick();
    virtual void btnImprimirComposicaoClick();
    virtual void btnImprimirProcessoClick();
    // An operation (a machine) typed that is not in its list: added, true.
    virtual bool OperacaoNaoCadastrada(const QString& texto);
    virtual bool MaquinaNaoCadastrada(const QString& texto);

    // ---- details
    virtual void btnAtualizarEstoquesClick();
    virtual void btnEtiquetasClick();
    virtual void btnNumerosSerieClick();
    // "Apagar" of a detail grid: asks, deletes, and always stops the navigator's own delete.
    void ApagarDetalhe(ds::Dataset& detalhe);

    // The heading group and the data tabs: enabled while adding or modifying.
    void HabilitarEdicao(bool habilitar);
    // Reports the last value given to HabilitarEdicao, not whether the dataset is editing.
    bool EdicaoHabilitada() const { return m_edicaoHabilitada; }

private:
    // ucadProdutosLayout.cpp
    void montarCabecalho();
    void montarCadastro();
    void montarInformacoes();
    void montarPrecos();
    void montarFabricacao();
    void montarLotes();
    void montarEstoque();
    void montarCompras();
    void montarSelecionar();
    void montarProcurar();
    void montarMenu();
    void ligarEventos();
    QWidget* novaAba(QTabWidget* pagina, const QString& nome, const QString& titulo, int posicao = -1);
    // Reads tblConfiguracao, so it needs that dataset open first.
    void TitularTabelas();

    // ucadProdutosDetalhes.cpp
    void ligarDetalhes();
    void EntrarDetalhe();
    void SairDetalhe(ds::Dataset& detalhe);
    void SairComposicao();
    void MostrarFoto();
    void UnidadeDoComponente(ds::Dataset& detalhe);

    // ucadProdutos.cpp
    void AbrirDatasets();
    // Runs a check on the scratch query, left on its answer: true when a row came back.
    bool Consultar(const QString& sql, const QVariantMap& parametros);
    // Returns true to keep inserting; on false the product has been cancelled and the panels
    // locked.
    bool ContinuarCadastrando(const QString& pergunta);
    void AbrirProdutos(const QString& sql, const QVariantMap& parametros = {});
    // Changes a tab's visibility only when it belongs to the given tab widget and is in the other
    // state.
    void MostrarAba(QTabWidget* paginas, QWidget* aba, bool mostrar);
    // Calls the opener with this window as owner; an empty one is skipped.
    void AbrirOutra(const AbrirJanela& janela);

    // Refers to dtmDrevo->tblProdutos, so it requires that module to exist.
    ds::Dataset& Produtos() const;
    // This is the value last passed to HabilitarEdicao.
    bool m_edicaoHabilitada = false;
    // 1 means access was granted and 0 means it was refused.
    int m_acessoFabricacao = -1; // -1: not asked yet
    // Filled once in the constructor after the builders; HabilitarEdicao enables or disables
    // exactly these pages together with the heading group.
    QList<QWidget*> m_paginasEdicao;
};
