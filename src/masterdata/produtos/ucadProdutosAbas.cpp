// The product window's controls: manufacturing, lots, stock, purchases, selection, search and
// the menu.

#include "masterdata/produtos/ucadProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace produtos;
using wdg::GridColumn;
using wdg::NavButton;

// Builds the "Fabricação" page with a nested tab widget holding three pages. "Informações" edits
// the product's lot fields, "Composição" lists the components through `dtsComposicao` and shows
// the cost totals, and "Processo" lists the steps through `dtsProcessos` with the version.
void TcadProdutos::montarFabricacao() {
    // The insert index comes from TabSheet2's position at the moment of the call, so it already
    // counts pages added by earlier calls.
    tbsFabricacao = novaAba(pcClientes, QStringLiteral("tbsFabricacao"), QStringLiteral("&Fabricação"),
                            pcClientes->indexOf(TabSheet2));
    pcFabricacao = new QTabWidget(tbsFabricacao);
    pcFabricacao->setObjectName(QStringLiteral("pcFabricacao"));
    (new QVBoxLayout(tbsFabricacao))->addWidget(pcFabricacao);

    tbsFabricacaoInformacoes =
        novaAba(pcFabricacao, QStringLiteral("tbsFabricacaoInformacoes"), QStringLiteral(" Informações "));
    // The lot number is limited to 10 characters and is bound to the product record through
    // `dtsDB`.
    auto* lote = Grupo(tbsFabricacaoInformacoes, "grpLote", QStringLiteral(" Lote "));
    auto* gl = new QGridLayout(lote);
    edtLote = Texto(lote, "edtLote", dtsDB, "CD_LOTE", 10);
    Par(gl, 0, 0, QStringLiteral("Lote"), edtLote);
    // Kept apart from TP_LOTE, which says whether the product is kept in lots at all.
    chkLoteAutomatico =
        Marca(lote, "chkLoteAutomatico", QStringLiteral("Automático"), dtsDB, "TP_LOTE_AUTOMATICO");
    // Row 0 of column 2 lines the check box up with the "Lote" label that `Par` put in row 0. The
    // stretched empty column 1 keeps the edit and the check box at their natural widths.
    gl->addWidget(chkLoteAutomatico, 0, 2);
    gl->setColumnStretch(1, 1);
    auto* i = new QVBoxLayout(tbsFabricacaoInformacoes);
    i->addWidget(lote);
    // The trailing stretch keeps the group at the top of the page instead of spreading it over the
    // full height.
    i->addStretch(1);

    // "Composição"
    tbsComposicao = novaAba(pcFabricacao, QStringLiteral("tbsComposicao"), QStringLiteral("Composição"));
    navComposicao = Navegador(tbsComposicao, "navComposicao", dtsComposicao, KEditarDetalhe);
    // Code, quantity and loss can be edited. Unit value and total are read-only, so they come from
    // the data layer and not from typing.
    grdComposicao =
        Grade(tbsComposicao, "grdComposicao", dtsComposicao,
              {GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 14),
               GridColumn::of(QStringLiteral("TX_PRODUTO"),
                              QStringLiteral("Descrição Componentes / Matéria Prima"), 40),
               GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 6),
               GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quantidade"), 10)
                   .setFormat(KQuantidade),
               GridColumn::of(QStringLiteral("NR_PERDA"), QStringLiteral("Perda"), 8).setFormat(KQuantidade),
               GridColumn::of(QStringLiteral("VL_UNITARIO"), QStringLiteral("Vl.Unitário"), 10)
                   .setFormat(KMoeda)
                   .setReadOnly(),
               GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Vl.Total"), 10)
                   .setFormat(KMoeda)
                   .setReadOnly()});
    // These three fields belong to the product (`dtsDB`), not to the component rows. Only the
    // manufactured quantity can be edited; the total and unit cost are shown read-only.
    edtQuantidadeFabricada =
        Numero(tbsComposicao, "edtQuantidadeFabricada", dtsDB, "NR_FABRICACAO_QUANTIDADE", KQuantidade);
    edtCustoTotal = Numero(tbsComposicao, "edtCustoTotal", dtsDB, "VL_FABRICACAO_CUSTO", KMoeda);
    edtCustoTotal->setReadOnly(true);
    edtCustoUnitario = Numero(tbsComposicao, "edtCustoUnitario", dtsDB, "VL_FABRICACAO_UNITARIO", KMoeda);
    edtCustoUnitario->setReadOnly(true);
    btnAtualizarPrecoCusto =
        Botao(tbsComposicao, "btnAtualizarPrecoCusto", QStringLiteral("Atualizar Preço de Custo"));
    btnImprimirComposicao = Botao(tbsComposicao, "btnImprimirComposicao", QStringLiteral("Imprimir"));
    // The three label/edit pairs take rows 0–1 of columns 0–2. The buttons sit on row 1 so they
    // line up with the edits, and the stretched empty column 3 pushes them to the right edge.
    auto* rodape = new QGridLayout;
    Par(rodape, 0, 0, QStringLiteral("Quantidade Fabricada"), edtQuantidadeFabricada);
    Par(rodape, 0, 1, QStringLiteral("Valor de Custo Total"), edtCustoTotal);
    Par(rodape, 0, 2, QStringLiteral("Valor de Custo Unitário"), edtCustoUnitario);
    rodape->addWidget(btnAtualizarPrecoCusto, 1, 4);
    rodape->addWidget(btnImprimirComposicao, 1, 5);
    rodape->setColumnStretch(3, 1);
    auto* c = new QVBoxLayout(tbsComposicao);
    c->addWidget(navComposicao);
    // Stretch 1 gives the grid all spare height, leaving the navigator and the footer at their
    // natural heights.
    c->addWidget(grdComposicao, 1);
    c->addLayout(rodape);

    // "Processo"
    tbsProcesso = novaAba(pcFabricacao, QStringLiteral("tbsProcesso"), QStringLiteral("Processo"));
    // Only insert, delete, post, cancel and refresh are shown; there are no buttons for moving
    // between rows.
    navProcessos = Navegador(
        tbsProcesso, "navProcessos", dtsProcessos,
        {NavButton::Insert, NavButton::Delete, NavButton::Post, NavButton::Cancel, NavButton::Refresh});
    // `HR_TEMPO` is entered through the mask "99:99:99", three two-digit groups separated by
    // colons.
    grdProcessos = Grade(tbsProcesso, "grdProcessos", dtsProcessos,
                         {GridColumn::of(QStringLiteral("NR_SEQUENCIA"), QStringLiteral("Seq."), 5),
                          GridColumn::of(QStringLiteral("TX_OPERACAO"), QStringLiteral("Operação"), 22),
                          GridColumn::of(QStringLiteral("TX_MAQUINA"), QStringLiteral("Máquina"), 22),
                          GridColumn::of(QStringLiteral("HR_TEMPO"), QStringLiteral("Tempo"), 8)
                              .setEditMask(QStringLiteral("99:99:99"))});
    // The memo follows `dtsProcessos`, so it shows the description of the selected step. The
    // version below is bound to `dtsDB` and belongs to the product as a whole.
    mmoDescricaoOperacao =
        wdg::bound<wdg::DbMemo>(tbsProcesso, "mmoDescricaoOperacao", dtsProcessos, "TL_DESCRICAO");
    edtVersao = Texto(tbsProcesso, "edtVersao", dtsDB, "TX_PROCESSO_VERSAO", 10);
    btnImprimirProcesso = Botao(tbsProcesso, "btnImprimirProcesso", QStringLiteral("Imprimir"));
    // The navigator spans both columns of row 0, and the grid fills rows 1–4 of column 0. Column 1
    // holds the label, the memo and the version block. The 3:2 column stretch gives the grid most
    // of the spare width, and row 2's stretch lets the memo grow in height.
    auto* pr = new QGridLayout(tbsProcesso);
    pr->addWidget(navProcessos, 0, 0, 1, 2);
    pr->addWidget(grdProcessos, 1, 0, 4, 1);
    pr->addWidget(new QLabel(QStringLiteral("Descrição da Operação"), tbsProcesso), 1, 1);
    pr->addWidget(mmoDescricaoOperacao, 2, 1);
    auto* versao = new QGridLayout;
    Par(versao, 0, 0, QStringLiteral("Versão"), edtVersao);
    // Row 1 lines the button up with the version edit; column 1's stretch separates the two.
    versao->addWidget(btnImprimirProcesso, 1, 2);
    versao->setColumnStretch(1, 1);
    pr->addLayout(versao, 3, 1);
    pr->setColumnStretch(0, 3);
    pr->setColumnStretch(1, 2);
    pr->setRowStretch(2, 1);
}

// Builds the "Lotes" page. Its navigator has only post and cancel, so existing lot rows can be
// edited and their print flag ticked, but no rows can be added or removed here.
void TcadProdutos::montarLotes() {
    tbsLotes = novaAba(pcClientes, QStringLiteral("tbsLotes"), QStringLiteral("&Lotes"),
                       pcClientes->indexOf(TabSheet2));
    navLotes = Navegador(tbsLotes, "navLotes", dtsLotes, {NavButton::Post, NavButton::Cancel});
    grdLotes =
        Grade(tbsLotes, "grdLotes", dtsLotes,
              {GridColumn::of(QStringLiteral("CD_LOTE"), QStringLiteral("Lote"), 12),
               GridColumn::of(QStringLiteral("DT_FABRICACAO"), QStringLiteral("Data Fabricação"), 12),
               GridColumn::of(QStringLiteral("DT_ENTRADA"), QStringLiteral("Data Entrada"), 12),
               GridColumn::of(QStringLiteral("TX_VALIDADE"), QStringLiteral("Validade"), 14),
               GridColumn::of(QStringLiteral("NR_TOTAL_FABRICADO"), QStringLiteral("Quantidade Lote"), 12)
                   .setFormat(KQuantidade),
               GridColumn::of(QStringLiteral("TP_IMPRIMIR"), QStringLiteral("Impr"), 4).setCheck()});
    // The format "0" is passed for the shelf-life count field, and the unit it counts in is chosen
    // in the combo next to it.
    edtPrazoValidade = Numero(tbsLotes, "edtPrazoValidade", dtsDB, "NR_VALIDADE", QStringLiteral("0"));
    edtPeriodoValidade = new wdg::DbComboBox(tbsLotes);
    edtPeriodoValidade->setObjectName(QStringLiteral("edtPeriodoValidade"));
    // Each pair holds the displayed text and the one-letter value stored in `TP_VALIDADE`; for
    // example, choosing "Meses" writes "M".
    edtPeriodoValidade->setPairs({{QStringLiteral("Dias"), QStringLiteral("D")},
                                  {QStringLiteral("Meses"), QStringLiteral("M")},
                                  {QStringLiteral("Anos"), QStringLiteral("A")},
                                  {QStringLiteral("Indeterminado"), QStringLiteral("I")}});
    edtPeriodoValidade->setDataSource(dtsDB);
    edtPeriodoValidade->setDataField(QStringLiteral("TP_VALIDADE"));
    btnEtiquetas = Botao(tbsLotes, "btnEtiquetas", QStringLiteral("Etiquetas"));
    btnNumerosSerie = Botao(tbsLotes, "btnNumerosSerie", QStringLiteral("Números de Série"));
    // Same footer pattern: pairs on rows 0–1, buttons on row 1, and stretched empty column 2
    // pushing them right.
    auto* rodape = new QGridLayout;
    Par(rodape, 0, 0, QStringLiteral("Prazo de Validade"), edtPrazoValidade);
    Par(rodape, 0, 1, QStringLiteral("Período de Validade"), edtPeriodoValidade);
    rodape->addWidget(btnEtiquetas, 1, 3);
    rodape->addWidget(btnNumerosSerie, 1, 4);
    rodape->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(tbsLotes);
    l->addWidget(navLotes);
    l->addWidget(grdLotes, 1);
    l->addLayout(rodape);
}

// Builds the "Estoque" page. It holds a grid of per-stock rows from `dtsEstoques`, then the
// product's stock unit and decimals, two unit-conversion groups (purchase and manufacturing) and
// the per-stock flag, all bound to `dtsDB`.
void TcadProdutos::montarEstoque() {
    tbsEstoque = novaAba(pcClientes, QStringLiteral("tbsEstoque"), QStringLiteral("&Estoque"),
                         pcClientes->indexOf(TabSheet2));
    navEstoques = Navegador(tbsEstoque, "navEstoques", dtsEstoques, KEditarDetalhe);
    // Current, purchased and reserved quantities are read-only; maximum, ordered and minimum are
    // edited here. Addressing goes through the mask "##-##-##-##", and the regulator flag is a
    // check column.
    grdEstoques = Grade(
        tbsEstoque, "grdEstoques", dtsEstoques,
        {GridColumn::of(QStringLiteral("TX_ESTOQUE"), QStringLiteral("Estoque"), 24),
         GridColumn::of(QStringLiteral("TX_ENDERECAMENTO"), QStringLiteral("Endereçamento"), 12)
             .setEditMask(QStringLiteral("##-##-##-##")),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_ATUAL"), QStringLiteral("Qtd.Atual"), 9).setReadOnly(),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_MAXIMO"), QStringLiteral("Qtd.Máxima"), 9),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_PEDIDO"), QStringLiteral("Qtd.Pedido"), 9),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_MINIMO"), QStringLiteral("Qtd.Mínima"), 9),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_COMPRADO"), QStringLiteral("Qtd.Comprada"), 9)
             .setReadOnly(),
         GridColumn::of(QStringLiteral("NR_ESTOQUE_RESERVADO"), QStringLiteral("Qtd.Reservada"), 9)
             .setReadOnly(),
         GridColumn::of(QStringLiteral("TP_REGULADOR"), QStringLiteral("Regul."), 5).setCheck()});
    btnAtualizarEstoques = Botao(tbsEstoque, "btnAtualizarEstoques", QStringLiteral("Atualizar Estoques"));

    auto* estoque = Grupo(tbsEstoque, "grpEstoque", QStringLiteral(" Estoque "));
    auto* ge = new QGridLayout(estoque);
    ge->setVerticalSpacing(2);
    // The stock unit is forced to upper case and limited to 6 characters. Each conversion group
    // also reads this field to show its target unit.
    edtUnidade = Texto(estoque, "edtUnidade", dtsDB, "TX_UNIDADE_ESTOQUE", 6, true);
    edtDecimais = Texto(estoque, "edtDecimais", dtsDB, "NR_DECIMAIS", 1);
    edtDecimais->setMaximumWidth(40);
    Par(ge, 0, 0, QStringLiteral("Unidade"), edtUnidade);
    Par(ge, 0, 1, QStringLiteral("Decimais"), edtDecimais);

    // The displayed text and the stored value are the same, so `TP_FATOR_*` holds "X" or "/".
    const QList<QPair<QString, QString>> operacoes{{QStringLiteral("X"), QStringLiteral("X")},
                                                   {QStringLiteral("/"), QStringLiteral("/")}};
    // Builds one conversion group and writes the created controls into the member pointers passed
    // by reference, so one body serves both purchase and manufacturing. A filled group reads, for
    // example: Unidade CX, Operação X, Fator 12, Un. Estoque UN.
    const auto fator = [&](const char* nomeGrupo, const QString& titulo, wdg::DbEdit*& unidade,
                           const char* nomeUnidade, const char* campoUnidade, wdg::DbNumberEdit*& numero,
                           const char* nomeFator, const char* campoFator, wdg::DbComboBox*& operacao,
                           const char* nomeOperacao, const char* campoOperacao) {
        auto* g = Grupo(tbsEstoque, nomeGrupo, titulo);
        auto* l = new QGridLayout(g);
        l->setVerticalSpacing(2);
        unidade = Texto(g, nomeUnidade, dtsDB, campoUnidade, 6, true);
        numero = Numero(g, nomeFator, dtsDB, campoFator, QStringLiteral("#,##0.####"));
        operacao = new wdg::DbComboBox(g);
        operacao->setObjectName(QLatin1String(nomeOperacao));
        operacao->setPairs(operacoes);
        operacao->setDataSource(dtsDB);
        operacao->setDataField(QLatin1String(campoOperacao));
        // This is a display-only echo of `TX_UNIDADE_STOCK`'s source field `TX_UNIDADE_ESTOQUE`.
        // It updates with the record, so each group shows the unit it converts into.
        auto* estoqueUnidade = new wdg::DbText(g);
        estoqueUnidade->setDataSource(dtsDB);
        estoqueUnidade->setDataField(QStringLiteral("TX_UNIDADE_ESTOQUE"));
        // The sunken styled frame gives the read-only text the look of an edit box beside the real
        // edits.
        estoqueUnidade->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        estoqueUnidade->setMinimumWidth(60);
        Par(l, 0, 0, QStringLiteral("Unidade"), unidade);
        Par(l, 0, 1, QStringLiteral("Operação"), operacao);
        Par(l, 0, 2, QStringLiteral("Fator"), numero);
        Par(l, 0, 3, QStringLiteral("Un. Estoque"), estoqueUnidade);
        return g;
    };
    QGroupBox* compra =
        fator("grpFatorCompra", QStringLiteral(" Fator de Conversão de Compra "), edtUnidadeCompra,
              "edtUnidadeCompra", "TX_UNIDADE_COMPRA", edtFatorCompra, "edtFatorCompra", "NR_FATOR_COMPRA",
              edtTipoFatorCompra, "edtTipoFatorCompra", "TP_FATOR_COMPRA");
    QGroupBox* fabricacao = fator("grpFatorFabricacao", QStringLiteral(" Fator de Conversão de Fabricação "),
                                  edtUnidadeFabricacao, "edtUnidadeFabricacao", "TX_UNIDADE_FABRICACAO",
                                  edtFatorFabricacao, "edtFatorFabricacao", "NR_FATOR_FABRICACAO",
                                  edtTipoFatorFabricacao, "edtTipoFatorFabricacao", "TP_FATOR_FABRICACAO");
    chkPorEstoque = Marca(tbsEstoque, "chkPorEstoque", QStringLiteral("Produto Específico por Estoque"),
                          dtsDB, "TP_ESTOQUE");

    // The "Atualizar Estoques" button shares the navigator's row, and the navigator takes the
    // spare width.
    auto* topo = new QHBoxLayout;
    topo->addWidget(navEstoques, 1);
    topo->addWidget(btnAtualizarEstoques);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(estoque);
    baixo->addWidget(compra);
    baixo->addWidget(fabricacao);
    auto* l = new QVBoxLayout(tbsEstoque);
    l->addLayout(topo);
    l->addWidget(grdEstoques, 1);
    l->addLayout(baixo);
    l->addWidget(chkPorEstoque);
}

// Builds the "Compras" page with the supplier rows of `dtsFornecedores`; the phone column is
// read-only. It also adds an empty "Tamanhos" page at TabSheet2's position.
void TcadProdutos::montarCompras() {
    tbsCompras = novaAba(pcClientes, QStringLiteral("tbsCompras"), QStringLiteral("C&ompras"),
                         pcClientes->indexOf(TabSheet2));
    navFornecedores = Navegador(tbsCompras, "navFornecedores", dtsFornecedores, KEditarDetalhe);
    grdFornecedores = Grade(
        tbsCompras, "grdFornecedores", dtsFornecedores,
        {GridColumn::of(QStringLiteral("DT_COMPRA"), QStringLiteral("Dt.Ult.Compra"), 11),
         GridColumn::of(QStringLiteral("VL_COMPRA"), QStringLiteral("Vlr.Ult.Compra"), 11).setFormat(KMoeda),
         GridColumn::of(QStringLiteral("TX_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 36),
         GridColumn::of(QStringLiteral("TX_TELEFONE"), QStringLiteral("Telefone"), 16).setReadOnly(),
         GridColumn::of(QStringLiteral("CD_PRODUTO_FORNECEDOR"), QStringLiteral("Código do Produto"), 16)});
    auto* l = new QVBoxLayout(tbsCompras);
    l->addWidget(navFornecedores);
    l->addWidget(grdFornecedores, 1);

    tbsTamanhos = novaAba(pcClientes, QStringLiteral("tbsTamanhos"), QStringLiteral("Tamanhos"),
                          pcClientes->indexOf(TabSheet2));
}

namespace {

// Shared column set for the selection grid and the search grid, so both show the same six columns.
// A new vector is built on each call.
std::vector<GridColumn> colunasProcura() {
    return {GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 12),
            GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 46),
            GridColumn::of(QStringLiteral("VL_CUSTO"), QStringLiteral("Vl.Custo"), 10).setFormat(KMoeda),
            GridColumn::of(QStringLiteral("VL_VENDA_A"), QStringLiteral("Vlr.Venda"), 10).setFormat(KMoeda),
            GridColumn::of(QStringLiteral("CD_EAN"), QStringLiteral("Código EAN"), 14),
            GridColumn::of(QStringLiteral("CD_PRODUTO_FABRICANTE"), QStringLiteral("Código Fabricante"), 14)};
}

} // namespace

// Builds the "Selecionar" page. The supplier and manufacturer boxes list `ID_*` keys, show
// `TX_NOME`, and have no data source, so the choice is not written to any record. The grid is
// bound to `dtsDB`, the same source as the product fields, so moving through it changes the
// current product.
void TcadProdutos::montarSelecionar() {
    tbsSelecionar = novaAba(pcClientes, QStringLiteral("tbsSelecionar"), QStringLiteral("Selecionar"),
                            pcClientes->indexOf(TabSheet2));
    edtSelFornecedor = new wdg::LookupBox(tbsSelecionar);
    edtSelFornecedor->setObjectName(QStringLiteral("edtSelFornecedor"));
    edtSelFornecedor->setListDataset(&dtmKalvorin->tblFornecedores);
    edtSelFornecedor->setKeyFields(QStringLiteral("ID_FORNECEDOR"));
    edtSelFornecedor->setDisplayFields(QStringLiteral("TX_NOME"));
    edtSelFabricante = new wdg::LookupBox(tbsSelecionar);
    edtSelFabricante->setObjectName(QStringLiteral("edtSelFabricante"));
    edtSelFabricante->setListDataset(&dtmDrevo->tblFabricantes);
    edtSelFabricante->setKeyFields(QStringLiteral("ID_FABRICANTE"));
    edtSelFabricante->setDisplayFields(QStringLiteral("TX_NOME"));
    btnSelSelecionar = Botao(tbsSelecionar, "btnSelSelecionar", QStringLiteral("Selecionar"));
    btnSelTodos = Botao(tbsSelecionar, "btnSelTodos", QStringLiteral("Todos"));
    grdSelecionar = Grade(tbsSelecionar, "grdSelecionar", dtsDB, colunasProcura());
    // Whole-row selection, so a click marks the product rather than a single cell.
    grdSelecionar->setRowSelect(true);
    auto* filtros = new QGridLayout;
    Par(filtros, 0, 0, QStringLiteral("Fornecedor"), edtSelFornecedor);
    Par(filtros, 0, 1, QStringLiteral("Fabricante"), edtSelFabricante);
    filtros->addWidget(btnSelSelecionar, 1, 2);
    filtros->addWidget(btnSelTodos, 1, 3);
    filtros->setColumnStretch(0, 2);
    filtros->setColumnStretch(1, 2);
    auto* l = new QVBoxLayout(tbsSelecionar);
    l->addLayout(filtros);
    l->addWidget(grdSelecionar, 1);
}

void TcadProdutos::montarProcurar() {
    edtProcurar->setSearchField(QStringLiteral("TX_DESCRICAO"));
    grdProcurar->setColumns(colunasProcura());
    rgpProcurar = Grupo(TabSheet2, "rgpProcurar", QStringLiteral(" Procurar por: "));
    grpProcurarPor = new QButtonGroup(rgpProcurar);
    auto* r = new QHBoxLayout(rgpProcurar);
    const char* const opcoes[][2] = {{"rbDescricao", "Descrição"},
                                     {"rbCodigoEstoque", "Código no Estoque"},
                                     {"rbCodigoEAN", "Código EAN"},
                                     {"rbCodigoFabricante", "Código no Fabricante"},
                                     {"rbCodigoFornecedor", "Código no Fornecedor"}};
    // The bound 5 matches the five rows of `opcoes`. Each button's id equals its row, so 0 is
    // Descrição and 4 is Código no Fornecedor.
    for (int i = 0; i < 5; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(opcoes[i][1]), rgpProcurar);
        rb->setObjectName(QLatin1String(opcoes[i][0]));
        grpProcurarPor->addButton(rb, i);
        r->addWidget(rb);
    }
    // Id 0 is checked at start, matching the `TX_DESCRICAO` search field set above.
    grpProcurarPor->button(0)->setChecked(true);
    r->addStretch(1);
    btnProcurarSelecionar = Botao(TabSheet2, "btnProcurarSelecionar", QStringLiteral("Selecionar"));
    btnProcurarTodos = Botao(TabSheet2, "btnProcurarTodos", QStringLiteral("Todos"));
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addWidget(rgpProcurar, 1);
    linhaBotoes->addWidget(btnProcurarSelecionar, 0, Qt::AlignBottom);
    linhaBotoes->addWidget(btnProcurarTodos, 0, Qt::AlignBottom);
    // The row goes at position 1 of TabSheet2's layout only when that layout is a QVBoxLayout;
    // otherwise the new widgets stay parented to TabSheet2 without being placed in any layout.
    if (auto* l = qobject_cast<QVBoxLayout*>(TabSheet2->layout())) l->insertLayout(1, linhaBotoes);
}

// Builds the window's menu bar with three menus: the active/inactive situation choice, selection
// of products that use this one in a composition, and price and batch options. The bar is then
// passed to `DefinirMenu`.
void TcadProdutos::montarMenu() {
    mnuPrincipal = new QMenuBar(this);
    mnuPrincipal->setObjectName(QStringLiteral("mnuPrincipal"));
    const auto acao = [this](QMenu* menu, const char* nome, const QString& texto) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    QMenu* situacao = mnuPrincipal->addMenu(QStringLiteral("Selecionar Situação"));
    situacao->setObjectName(QStringLiteral("mnuSituacao"));
    mnuAtivos = acao(situacao, "mnuAtivos", QStringLiteral("Ativos"));
    mnuInativos = acao(situacao, "mnuInativos", QStringLiteral("Inativos"));
    // A QActionGroup is exclusive by default, so checking one of Ativos/Inativos unchecks the
    // other; Ativos starts checked.
    auto* exclusivos = new QActionGroup(situacao);
    for (QAction* a : {mnuAtivos, mnuInativos}) {
        a->setCheckable(true);
        exclusivos->addAction(a);
    }
    mnuAtivos->setChecked(true);
    QMenu* selecionar = mnuPrincipal->addMenu(QStringLiteral("Selecionar Produtos"));
    selecionar->setObjectName(QStringLiteral("mnuSelecionarProdutos"));
    mnuUsamComposicao =
        acao(selecionar, "mnuUsamComposicao", QStringLiteral("Que usem este produto na composição"));
    QMenu* opcoes = mnuPrincipal->addMenu(QStringLiteral("Opções"));
    opcoes->setObjectName(QStringLiteral("mnuOpcoes"));
    mnuReajustarPrecos = acao(opcoes, "mnuReajustarPrecos", QStringLiteral("Reajustar Preços de Compra"));
    opcoes->addSeparator();
    mnuAtualizarPrecosFabricacao =
        acao(opcoes, "mnuAtualizarPrecosFabricacao", QStringLiteral("Atualizar Preços de Fabricação"));
    opcoes->addSeparator();
    mnuGerarGrade = acao(opcoes, "mnuGerarGrade", QStringLiteral("Gerar Grade"));
    opcoes->addSeparator();
    mnuAcoesEmLote = acao(opcoes, "mnuAcoesEmLote", QStringLiteral("Ações em Lote"));
    DefinirMenu(mnuPrincipal);
}
