#pragma once

// The supplier registration window: the record with its contacts, references, payables, products
// and description; document checks, the postal-code lookup, places that grow, the selection of
// suppliers with their marks, the mailing labels and the supplier's reports.

#include "core/umstCadastro.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal/DocumentValidator.h"
#include "platform/fiscal/PostalCodeLookup.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

#include <QList>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComboFiltro;
class TComboLugar;
class TEditSaida;
namespace wdg {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class LookupBox;
} // namespace wdg

// The supplier rows as the reports read them: the extranet password and its hint are not there.
class TPipelineFornecedores : public report::Pipeline {
public:
    explicit TPipelineFornecedores(ds::DataSource& fonte) : m_linhas(fonte) {}
    report::DatasetPipeline& linhas() { return m_linhas; }

    void first() override { m_linhas.first(); }
    void next() override { m_linhas.next(); }
    bool eof() const override { return m_linhas.eof(); }
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;
    int fieldLength(const QString& field) const override;

private:
    bool visivel(const QString& field) const;
    report::DatasetPipeline m_linhas;
};

class TcadFornecedores : public TmstCadastro {
    Q_OBJECT

public:
    explicit TcadFornecedores(QWidget* AOwner = nullptr);
    ~TcadFornecedores() override;

    // ---- heading group
    QGroupBox* pnlCabecalho = nullptr;
    TEditSaida* edtNome = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr;
    TEditSaida* edtFantasia = nullptr;
    wdg::DbEdit* edtCodigo = nullptr;

    // ---- "Cadastro"
    wdg::DbComboBox* cbxTipoFornecedor = nullptr;
    QLabel* lblCnpjcpf = nullptr;
    QLabel* lblCiIe = nullptr;
    QLabel* lblDtNascDtFund = nullptr;
    TEditSaida* edtCnpjcpf = nullptr;
    TEditSaida* edtCiIe = nullptr;
    wdg::DbDateEdit* edtDtNascDtFund = nullptr;
    wdg::DbEdit* edtEndereco = nullptr;
    TEditSaida* edtCep = nullptr;
    TComboLugar* cbxBairro = nullptr;
    TComboLugar* cbxCidade = nullptr;
    TComboLugar* cbxEstado = nullptr;
    TComboLugar* cbxPais = nullptr;
    wdg::DbEdit* edtTelefone = nullptr;
    wdg::DbEdit* edtFax = nullptr;
    wdg::DbEdit* edtEmail = nullptr;
    QToolButton* btnEmail = nullptr;
    wdg::DbEdit* edtWebSite = nullptr;
    wdg::DbEdit* edtInscricaoMunicipal = nullptr;
    wdg::DbDateEdit* edtDtCadastro = nullptr;
    wdg::DbLookupCombo* cbxPerfil = nullptr;
    wdg::DbLookupCombo* cbxSegmento = nullptr;
    wdg::DbLookupCombo* cbxAtividade = nullptr;
    QToolButton* btnPerfil = nullptr;
    QToolButton* btnSegmento = nullptr;
    QToolButton* btnAtividade = nullptr;
    wdg::DbGrid* grdContatos = nullptr;
    wdg::Navigator* navContatos = nullptr;

    // ---- "Informações"
    QWidget* tabInformacoes = nullptr;
    wdg::DbMemo* memSocios = nullptr;
    wdg::DbMemo* memObservacoes = nullptr;
    wdg::DbGrid* grdComerciais = nullptr;
    wdg::Navigator* navComerciais = nullptr;
    wdg::DbGrid* grdBancos = nullptr;
    wdg::Navigator* navBancos = nullptr;
    wdg::DbEdit* edtLogin = nullptr;
    wdg::DbEdit* edtSenha = nullptr;
    wdg::DbEdit* edtLembrete = nullptr;
    wdg::DbCheckBox* chkExtranet = nullptr;

    // ---- "Financeiro", "Produtos", "Descrição", "&Histórico"
    QWidget* tabFinanceiro = nullptr;
    wdg::DbGrid* grdPagamentos = nullptr;
    QWidget* tabProdutos = nullptr;
    wdg::DbGrid* grdProdutos = nullptr;
    QWidget* tabDescricao = nullptr;
    wdg::DbMemo* memDescricao = nullptr;
    QWidget* tabHistorico = nullptr;
    wdg::DbGrid* grdHistorico = nullptr;

    // ---- "Selecionar"
    QWidget* tabSelecionar = nullptr;
    QLineEdit* edtSelNome = nullptr;
    TComboFiltro* cbxSelBairro = nullptr;
    TComboFiltro* cbxSelCidade = nullptr;
    TComboFiltro* cbxSelEstado = nullptr;
    QLineEdit* edtSelDescricao = nullptr;
    wdg::LookupBox* cbxSelCentroCusto = nullptr;
    wdg::LookupBox* cbxSelSegmento = nullptr;
    wdg::LookupBox* cbxSelAtividade = nullptr;
    QGroupBox* rgpTipoFornecedor = nullptr;
    QPushButton* btnSelecionar = nullptr;
    QPushButton* btnSelecionarAtivos = nullptr;
    QPushButton* btnMarcarTodos = nullptr;
    QPushButton* btnDesmarcarTodos = nullptr;
    wdg::DbGrid* grdSelecionar = nullptr;

    // ---- "&Procurar" (besides the base's search box and grid)
    QGroupBox* rgpProcurar = nullptr;
    QGroupBox* rgpTipo = nullptr;

    // ---- letters, menu
    QList<QToolButton*> btnLetras;
    QAction* mnuBuscarCep = nullptr;
    QAction* mnuAtivos = nullptr;
    QAction* mnuInativos = nullptr;
    QAction* mnuTodos = nullptr;
    QAction* mnuSemEmail = nullptr;
    QAction* mnuProdutosComprados = nullptr;
    QAction* mnuRelacao = nullptr;
    QAction* mnuFicha = nullptr;
    QAction* mnuEtiquetasNome = nullptr;
    QAction* mnuEtiquetasContatos = nullptr;

    // ---- components
    ds::Query qryVerificarFornecedor;
    fiscal::DocumentValidator ACBrValidador;
    // Its base address is the public lookup's unless set otherwise.
    fiscal::PostalCodeLookup* ACBrCEP = nullptr;
    ds::MemTable tblEtiquetas;
    ds::DataSource dtsEtiquetas;
    TPipelineFornecedores pplFornecedores;
    report::DatasetPipeline pplEtiquetas;
    report::Report repRelacao, repFormulario, repEtiquetas;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    void btnApagarClick() override;
    void TabSheet2Show() override;
    void dtsDBDataChange(ds::Field* Field) override;

    void edtNomeExit();
    void edtFantasiaExit();
    std::optional<fiscal::DocumentKind> DocumentoDigitado() const;
    void edtCnpjcpfExit();
    void edtCiIeExit();
    void btnEmailClick();
    void mnuBuscarCepClick();
    void ACBrCEPBuscaEfetuada(const QList<fiscal::PostalAddress>& enderecos, const QString& erro);
    void mnuAtivosClick();
    void mnuInativosClick();
    void mnuTodosClick();
    void mnuSemEmailClick();
    void rgpProcurarClick();
    void rgpTipoClick();
    void edtProcurarKeyUp();
    void grdProcurarTitleButtonClick(int coluna);
    void btnLetraClick(const QString& letra);
    void btnPerfilClick();
    void btnSegmentoClick();
    void btnAtividadeClick();
    void mnuRelacaoClick();
    void mnuFichaClick();
    // A place typed in a combo that its list lacks: added to the list (true), or refused.
    bool LugarNaoEncontrado(ds::Dataset& lista, const QString& texto);

    // ---- selection, marks, labels and purchased products (ucadFornecedoresSelecao.cpp)
    void btnSelecionarClick();
    void btnSelecionarAtivosClick();
    void btnMarcarTodosClick();
    void btnDesmarcarTodosClick();
    void grdSelecionarDblClick();
    void mnuEtiquetasClick(QAction* item);
    void mnuProdutosCompradosClick();

    // The choice of the radio group " Procurar por: " (0 Nome ... 4 CNPJ), of " Tipo " (0 Exata,
    // 1 Aproximada) and of " Tipo Fornecedor " (0 Todos ... 3 Sem Classif.).
    int ProcurarPor() const;
    int TipoProcura() const;
    int TipoFornecedor() const;
    // The field the supplier list is ordered by.
    const QString& Ordem() const { return m_ordem; }

    // Labels printed on one sheet (three across).
    int EtiquetasPorFolha() const;

private:
    void montarCabecalho();
    void montarCadastro();
    void montarInformacoes();
    void montarAbasLeitura();
    void montarSelecionar();
    void montarProcurar();
    void montarLetras();
    void montarMenu();
    void montarRelatorios();
    void ligarDados();

    // The detail grids edited with the record (contacts, commercial and bank references).
    std::vector<ds::Dataset*> Detalhes() const;
    // Enables the heading group and the tabs that edit the record.
    void HabilitarEdicao(bool sim);
    // The person/company switch: labels, fields and masks of the three edits.
    void AjustarTipoFornecedor();
    void AplicarSelecao(QAction* item, const ds::Condition& filtro, bool filtrar, const QString& painel);
    void Ordenar(const QString& campo);
    void ValidarDocumento(fiscal::DocumentKind tipo, const QString& documento, const QString& estado,
                          QWidget* edit);
    // Warns when an existing supplier's column begins with the text typed.
    void VerificarDuplicidade(const QString& coluna, const QString& texto, const QString& aviso);
    void AbrirDataset(ds::Dataset& d);
    // The module's own statement for the supplier list, put back when a selection replaced it.
    void RestaurarSQL();

    QString m_ordem = QStringLiteral("TX_NOME");
    QString m_tipoMostrado;
    bool m_documentoAvisado = false;
    QString m_sqlOriginal;
    bool m_sqlTrocado = false;
    QVariant m_cepFornecedor; // the supplier the running postal-code search is for
    QActionGroup* m_selecoes = nullptr;
    QButtonGroup* m_procurarPor = nullptr;
    QButtonGroup* m_tipoProcura = nullptr;
    QButtonGroup* m_tipoFornecedor = nullptr;
    ds::DataSource* m_dtsContatos = nullptr;
};
