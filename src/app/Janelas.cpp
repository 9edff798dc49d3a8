#include "app/Program.h"
#include "app/ufrmQuindar.h"
#include "core/ucadConfiguracao.h"
#include "masterdata/contas/ucadCentrosCusto.h"
#include "masterdata/contas/ucadPlanoContas.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/fornecedores/ucadTransportadoras.h"
#include "masterdata/produtos/ucadProdutos.h"
#include "masterdata/tabelas/ucadAplicacoes.h"
#include "masterdata/tabelas/ucadCFOP.h"
#include "masterdata/tabelas/ucadClasses.h"
#include "masterdata/tabelas/ucadEstoques.h"
#include "masterdata/tabelas/ucadFabricantes.h"
#include "masterdata/tabelas/ucadFormasPagamento.h"
#include "masterdata/tabelas/ucadPrazosPagamento.h"
#include "masterdata/tabelas/ucadTiposDocumentos.h"
#include "masterdata/tabelas/ucadUnidades.h"
#include "reports/urelComprasFinanceiro.h"
#include "reports/urelComprasProdutos.h"
#include "reports/urelCotacoes.h"
#include "reports/urelOrdensCompra.h"
#include "reports/urelProdutos.h"
#include "reports/urelRequisicoes.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasNFe.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/documento/umovDocumento.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"
#include "workflow/retorno/umovRetorno.h"

// One line per window of the menu, as each window is written:
//   TfrmQuindar::registrarJanela("mnuMovRequisicoes", [](QWidget* owner) {
//       TJanela::Nova<TmovRequisicoes>(owner)->exec();
//   });
// An item not listed here stays disabled in the menu.
void RegistrarJanelas() {
    const auto janela = [](const char* item, auto abrir) {
        TfrmQuindar::registrarJanela(QString::fromLatin1(item), abrir);
    };

    janela("mnuMovRequisicoes", [](QWidget* o) { TJanela::Nova<TmovRequisicoes>(o)->exec(); });
    janela("ConsultasdePreos1", [](QWidget* o) { TJanela::Nova<TmovConsultas>(o)->exec(); });
    janela("mnuMovCotacoes", [](QWidget* o) { TJanela::Nova<TmovCotacoes>(o)->exec(); });
    janela("mnuMovMapaPrecos", [](QWidget* o) { TJanela::Nova<TmovMapaPrecos>(o)->exec(); });
    janela("mnuMovOrdensCompra", [](QWidget* o) { TJanela::Nova<TmovOrdensCompra>(o)->exec(); });
    janela("mnuMovCompras", [](QWidget* o) { TJanela::Nova<TmovCompras>(o)->exec(); });
    janela("DevoluesaFornecedores1", [](QWidget* o) { TJanela::Nova<TmovRetorno>(o)->exec(); });
    TmovCompras::ImportarNotaCompraHook = [](QWidget* o, bool vincular,
                                             const std::function<void()>& abrirEdicao) {
        return ImportarNotaCompra(o, vincular, abrirEdicao);
    };
    TmovCompras::ReimprimirDANFEHook = [](QWidget* o) { ReimprimirDANFE(o); };

    janela("mnuCadFornecedores", [](QWidget* o) { TJanela::Nova<TcadFornecedores>(o)->exec(); });
    janela("mnuCadProdutos", [](QWidget* o) { TJanela::Nova<TcadProdutos>(o)->exec(); });
    janela("mnuCadTransportadoras", [](QWidget* o) { TJanela::Nova<TcadTransportadoras>(o)->exec(); });
    janela("mnuCadFabricantes", [](QWidget* o) { TJanela::Nova<TcadFabricantes>(o)->exec(); });
    janela("mnuCadEstoques", [](QWidget* o) { TJanela::Nova<TcadEstoques>(o)->exec(); });
    janela("mnuCadClasses", [](QWidget* o) { TJanela::Nova<TcadClasses>(o)->exec(); });
    janela("Aplicaes1", [](QWidget* o) { TJanela::Nova<TcadAplicacoes>(o)->exec(); });
    janela("mnuCadCFOP", [](QWidget* o) { TJanela::Nova<TcadCFOP>(o)->exec(); });
    janela("mnuCadUnidades", [](QWidget* o) { TJanela::Nova<TcadUnidades>(o)->exec(); });
    janela("mnuCadFormasPagamento", [](QWidget* o) { TJanela::Nova<TcadFormasPagamento>(o)->exec(); });
    janela("mnuCadPrazosPagamento", [](QWidget* o) { TJanela::Nova<TcadPrazosPagamento>(o)->exec(); });
    janela("mnuCadConfiguracao", [](QWidget* o) { TJanela::Nova<TcadConfiguracao>(o)->exec(); });

    // Reports
    janela("Produtos1", [](QWidget* o) { TJanela::Nova<TrelProdutos>(o)->exec(); });
    janela("RelatriodeRequisiesdeCompras1", [](QWidget* o) { TJanela::Nova<TrelRequisicoes>(o)->exec(); });
    janela("RelatriodeCotaodePreos1", [](QWidget* o) { TJanela::Nova<TrelCotacoes>(o)->exec(); });
    janela("RelatriodeOrdensdeCompra1", [](QWidget* o) { TJanela::Nova<TrelOrdensCompra>(o)->exec(); });
    janela("mnuRelComprasFinanceiro", [](QWidget* o) { TJanela::Nova<TrelComprasFinanceiro>(o)->exec(); });
    janela("mnuRelComprasProdutos", [](QWidget* o) { TJanela::Nova<TrelComprasProdutos>(o)->exec(); });

    // The shortcut buttons of the document windows open these registration windows.
    const auto cadastro = [](const char* classe, auto abrir) {
        TmovDocumento::RegistrarCadastro(QString::fromLatin1(classe), abrir);
    };
    cadastro("TcadProdutos", [](QWidget* o) { TJanela::Nova<TcadProdutos>(o)->exec(); });
    cadastro("TcadFornecedores", [](QWidget* o) { TJanela::Nova<TcadFornecedores>(o)->exec(); });
    cadastro("TcadCentrosCusto", [](QWidget* o) { TJanela::Nova<TcadCentrosCusto>(o)->exec(); });
    cadastro("TcadPlanoContas", [](QWidget* o) { TJanela::Nova<TcadPlanoContas>(o)->exec(); });
    cadastro("TcadTransportadoras", [](QWidget* o) { TJanela::Nova<TcadTransportadoras>(o)->exec(); });
    cadastro("TcadEstoques", [](QWidget* o) { TJanela::Nova<TcadEstoques>(o)->exec(); });
    cadastro("TcadCFOP", [](QWidget* o) { TJanela::Nova<TcadCFOP>(o)->exec(); });
    cadastro("TcadPrazosPagamento", [](QWidget* o) { TJanela::Nova<TcadPrazosPagamento>(o)->exec(); });
    cadastro("TcadTiposDocumentos", [](QWidget* o) { TJanela::Nova<TcadTiposDocumentos>(o)->exec(); });
    cadastro("TcadFormasPagamento", [](QWidget* o) { TJanela::Nova<TcadFormasPagamento>(o)->exec(); });
}
