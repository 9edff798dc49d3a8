// The product window's controls: heading, letters, "&Cadastro", "Informações" and "Preços".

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

// Creates a named page; a negative position appends the tab, otherwise it is inserted before that
// index, and indexOf returning -1 for a missing tab makes it append.
QWidget* TcadProdutos::novaAba(QTabWidget* pagina, const QString& nome, const QString& titulo, int posicao) {
    auto* aba = new QWidget(pagina);
    aba->setObjectName(nome);
    if (posicao < 0)
        pagina->addTab(aba, titulo);
    else
        pagina->insertTab(posicao, aba, titulo);
    return aba;
}

// Puts the heading group at index 0 of Layout, above everything, and the letter row right after
// the page control pcClientes.
void TcadProdutos::montarCabecalho() {
    grpCabecalho = Grupo(this, "grpCabecalho", QString());
    auto* g = new QGridLayout(grpCabecalho);
    g->setContentsMargins(8, 4, 8, 6);
    edtDescricao = Texto(grpCabecalho, "edtDescricao", dtsDB, "TX_DESCRICAO", 100);
    edtSituacao = new wdg::DbComboBox(grpCabecalho);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    // The combo shows a caption and stores its code: "Ativo" stores "A", "Inativo" stores "I".
    edtSituacao->setPairs(
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")}});
    edtSituacao->setDataSource(dtsDB);
    edtSituacao->setDataField(QStringLiteral("TP_SITUACAO"));
    edtSituacao->setMinimumWidth(110);
    Par(g, 0, 0, QStringLiteral("Descrição"), edtDescricao);
    Par(g, 0, 1, QStringLiteral("Situação"), edtSituacao);
    // The description takes the spare width; the situation combo keeps its 110-pixel minimum.
    g->setColumnStretch(0, 1);
    Layout->insertWidget(0, grpCabecalho);

    auto* letras = new QWidget(this);
    letras->setObjectName(QStringLiteral("pnlLetras"));
    auto* l = new QHBoxLayout(letras);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    // Builds 26 buttons, i = 0 giving "A" and btnLetraA up to i = 25 giving "Z", stored in
    // btnLetras by the same index; they take no focus, so clicking one leaves the focus where it
    // was.
    for (int i = 0; i < 26; ++i) {
        const QChar letra(u'A' + i);
        auto* b = Botao(letras, "", QString(letra));
        b->setObjectName(QStringLiteral("btnLetra") + letra);
        b->setFixedWidth(26);
        b->setFocusPolicy(Qt::NoFocus);
        btnLetras[static_cast<size_t>(i)] = b;
        l->addWidget(b);
    }
    l->addStretch(1);
    // indexOf + 1 places the letters directly under the page control.
    Layout->insertWidget(Layout->indexOf(pcClientes) + 1, letras);
}

// Fills TabSheet1: a four-column grid of product fields on the left and the picture group on the
// right; Par uses two grid rows per caption and field, so field rows go 0, 2, 4 and so on.
void TcadProdutos::montarCadastro() {
    QWidget* aba = TabSheet1;
    auto* pagina = new QHBoxLayout(aba);
    auto* esquerda = new QWidget(aba);
    auto* g = new QGridLayout(esquerda);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);

    ds::Query& classes = dtmDrevo->tblClasses;
    // Each Lista binds a product field of dtsDB to a list dataset, giving the list's key field and
    // the field it shows, here ID_CLASSE and TX_DESCRICAO of tblClasses.
    edtClasse = Lista(esquerda, "edtClasse", dtsDB, "ID_CLASSE", &classes, "ID_CLASSE", "TX_DESCRICAO");
    btnClasse = BotaoCadastro(esquerda, "btnClasse");
    edtGrupo =
        Lista(esquerda, "edtGrupo", dtsDB, "ID_GRUPO", &dtmDrevo->tblGrupos, "ID_GRUPO", "TX_DESCRICAO");
    btnGrupo = BotaoCadastro(esquerda, "btnGrupo");
    edtFabricante = Lista(esquerda, "edtFabricante", dtsDB, "ID_FABRICANTE", &dtmDrevo->tblFabricantes,
                          "ID_FABRICANTE", "TX_NOME");
    btnFabricante = BotaoCadastro(esquerda, "btnFabricante");
    edtTipo = Lista(esquerda, "edtTipo", dtsDB, "ID_TIPO", &dtmDrevo->tblTipos, "ID_TIPO", "TX_DESCRICAO");
    // Each lookup is joined to its button on one line and spans two columns, so two of them fit in
    // a row.
    Par(g, 0, 0, QStringLiteral("Classe"), Linha(esquerda, {edtClasse, btnClasse}), 2);
    Par(g, 0, 2, QStringLiteral("Grupo"), Linha(esquerda, {edtGrupo, btnGrupo}), 2);
    Par(g, 2, 0, QStringLiteral("Fabricante"), Linha(esquerda, {edtFabricante, btnFabricante}), 2);
    Par(g, 2, 2, QStringLiteral("Tipo de Produto"), edtTipo, 2);

    edtEAN = Texto(esquerda, "edtEAN", dtsDB, "CD_EAN", 20, true);
    edtCodigoFabricante = Texto(esquerda, "edtCodigoFabricante", dtsDB, "CD_PRODUTO_FABRICANTE", 60, true);
    edtCodigoEstoque = Texto(esquerda, "edtCodigoEstoque", dtsDB, "CD_PRODUTO", 20);
    edtLocalizacao = Texto(esquerda, "edtLocalizacao", dtsDB, "TX_LOCALIZACAO", 60);
    Par(g, 4, 0, QStringLiteral("Código EAN"), edtEAN, 2);
    Par(g, 4, 2, QStringLiteral("Código do Produto no Fabricante"), edtCodigoFabricante, 2);
    Par(g, 6, 0, QStringLiteral("Código do Produto no Estoque"), edtCodigoEstoque, 2);
    Par(g, 6, 2, QStringLiteral("Localização no Estoque"), edtLocalizacao, 2);

    edtPesoBruto = Numero(esquerda, "edtPesoBruto", dtsDB, "NR_PESO_BRUTO", KQuantidade);
    edtPesoLiquido = Numero(esquerda, "edtPesoLiquido", dtsDB, "NR_PESO_LIQUIDO", KQuantidade);
    edtLargura = Numero(esquerda, "edtLargura", dtsDB, "NR_LARGURA", KQuantidade);
    edtAltura = Numero(esquerda, "edtAltura", dtsDB, "NR_ALTURA", KQuantidade);
    edtComprimento = Numero(esquerda, "edtComprimento", dtsDB, "NR_COMPRIMENTO", KQuantidade);
    Par(g, 8, 0, QStringLiteral("Peso Bruto"), edtPesoBruto);
    Par(g, 8, 1, QStringLiteral("Peso Líquido"), edtPesoLiquido);
    Par(g, 10, 0, QStringLiteral("Largura"), edtLargura);
    Par(g, 10, 1, QStringLiteral("Altura / Bitola"), edtAltura);
    Par(g, 10, 2, QStringLiteral("Comprimento"), edtComprimento);

    edtValorCusto = Numero(esquerda, "edtValorCusto", dtsDB, "VL_CUSTO", KMoeda);
    edtValorVenda = Numero(esquerda, "edtValorVenda", dtsDB, "VL_VENDA_A", KMoeda);
    edtMargem = Numero(esquerda, "edtMargem", dtsDB, "PR_MARGEM_A", KPercentual);
    edtUnidadeEstoque = Texto(esquerda, "edtUnidadeEstoque", dtsDB, "TX_UNIDADE_ESTOQUE", 6, true);
    Par(g, 12, 0, QStringLiteral("Valor de Custo"), edtValorCusto);
    Par(g, 12, 1, QStringLiteral("Valor de Venda"), edtValorVenda);
    Par(g, 12, 2, QStringLiteral("Margem"), edtMargem);
    Par(g, 12, 3, QStringLiteral("Un. de Estoque"), edtUnidadeEstoque);

    // The usage checkboxes sit in one group spanning all four columns on row 14.
    auto* utilizacao = Grupo(esquerda, "grpUtilizacao", QStringLiteral(" Utilização "));
    auto* u = new QHBoxLayout(utilizacao);
    chkVendas = Marca(utilizacao, "chkVendas", QStringLiteral("Vendas"), dtsDB, "TP_VENDAS");
    chkCompras = Marca(utilizacao, "chkCompras", QStringLiteral("Compras"), dtsDB, "TP_COMPRAS");
    chkFabricacao = Marca(utilizacao, "chkFabricacao", QStringLiteral("Fabricação"), dtsDB, "TP_FABRICACAO");
    u->addWidget(chkVendas);
    u->addWidget(chkCompras);
    u->addWidget(chkFabricacao);
    u->addStretch(1);
    g->addWidget(utilizacao, 14, 0, 1, 4);

    edtConsignatario = Lista(esquerda, "edtConsignatario", dtsDB, "ID_CONSIGNATARIO",
                             &dtmKalvorin->tblFornecedores, "ID_FORNECEDOR", "TX_NOME");
    chkConsignado =
        Marca(esquerda, "chkConsignado", QStringLiteral("Produto Consignado"), dtsDB, "TP_CONSIGNADO");
    // Its field takes the codes "P" and "A".
    chkConsignado->setValues(QStringLiteral("P"), QStringLiteral("A"));
    Par(g, 15, 0, QStringLiteral("Consignatário"), edtConsignatario, 3);
    g->addWidget(chkConsignado, 16, 3);
    // Row 17 takes the spare height, keeping the fields at the top, and the four columns share the
    // width equally.
    g->setRowStretch(17, 1);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 1);

    grpFoto = Grupo(aba, "grpFoto", QStringLiteral(" Produto (220 x 220 pixels)"));
    auto* f = new QVBoxLayout(grpFoto);
    imgProduto = new wdg::DbImage(grpFoto);
    imgProduto->setObjectName(QStringLiteral("imgProduto"));
    imgProduto->setFixedSize(224, 224);
    // The file name comes from the pictures source dtsFotos, not from the product source, so it
    // names the current picture row.
    lblImagem = wdg::bound<wdg::DbText>(grpFoto, "lblImagem", dtsFotos, "TX_IMAGEM");
    lblImagem->setAlignment(Qt::AlignCenter);
    btnInserirImagem = Botao(grpFoto, "btnInserirImagem", QStringLiteral("Inserir Imagem"));
    btnLimpar = Botao(grpFoto, "btnLimpar", QStringLiteral("Limpar"));
    btnGaleria = Botao(grpFoto, "btnGaleria", QStringLiteral("Galeria"));
    f->addWidget(imgProduto, 0, Qt::AlignHCenter);
    f->addWidget(lblImagem);
    f->addWidget(Linha(grpFoto, {btnInserirImagem, btnLimpar, btnGaleria}, false), 0, Qt::AlignHCenter);
    f->addStretch(1);

    pagina->addWidget(esquerda, 1);
    // The field grid takes the spare width; the picture group keeps its natural size, aligned to
    // the top.
    pagina->addWidget(grpFoto, 0, Qt::AlignTop);
}

void TcadProdutos::montarInformacoes() {
    // Inserted before TabSheet2 in the main page control, with its own inner tab widget for the
    // sections below.
    tbsInformacoes = novaAba(pcClientes, QStringLiteral("tbsInformacoes"), QStringLiteral("Informações"),
                             pcClientes->indexOf(TabSheet2));
    pcInformacoes = new QTabWidget(tbsInformacoes);
    pcInformacoes->setObjectName(QStringLiteral("pcInformacoes"));
    (new QVBoxLayout(tbsInformacoes))->addWidget(pcInformacoes);

    // "Descrição"
    tbsDescricao = novaAba(pcInformacoes, QStringLiteral("tbsDescricao"), QStringLiteral("Descrição"));
    auto* g = new QGridLayout(tbsDescricao);
    g->setVerticalSpacing(2);
    // The caption promises 30 characters, and 30 is what the field takes.
    edtDescricaoReduzida = Texto(tbsDescricao, "edtDescricaoReduzida", dtsDB, "TX_DESCRICAO_REDUZIDA", 29);
    edtDescricaoCompleta =
        wdg::bound<wdg::DbMemo>(tbsDescricao, "edtDescricaoCompleta", dtsDB, "TL_DESCRICAO_COMPLETA");
    edtConteudo = Texto(tbsDescricao, "edtConteudo", dtsDB, "TX_CONTEUDO", 40);
    edtContaDespesa = Lista(tbsDescricao, "edtContaDespesa", dtsDB, "ID_CONTA_DESPESA",
                            &dtmKalvorin->tblContasDespesas, "ID_PLANOCONTA", "TX_TITULO");
    Par(g, 0, 0, QStringLiteral("Descrição Reduzida  (30 caracteres)"), edtDescricaoReduzida, 2);
    Par(g, 0, 2, QStringLiteral("Conteúdo"), edtConteudo, 2);
    // The full description spans four columns; Par puts it on row 3, which is the row given the
    // spare height further down.
    Par(g, 2, 0, QStringLiteral("Descrição Completa"), edtDescricaoCompleta, 4);
    Par(g, 4, 0, QStringLiteral("Conta de Despesa"), edtContaDespesa, 2);

    auto* marcas = new QWidget(tbsDescricao);
    auto* m = new QGridLayout(marcas);
    m->setContentsMargins(0, 4, 0, 4);
    chkSerie = Marca(marcas, "chkSerie", QStringLiteral("Produto com Número de Série"), dtsDB, "TP_SERIE");
    chkGarantia =
        Marca(marcas, "chkGarantia", QStringLiteral("Produto com Garantia de"), dtsDB, "TP_GARANTIA");
    edtGarantia = Numero(marcas, "edtGarantia", dtsDB, "NR_GARANTIA", QStringLiteral("0"));
    edtGarantia->setMaximumWidth(70);
    edtGarantia->setMinimumWidth(50);
    chkComponentes = Marca(marcas, "chkComponentes", QStringLiteral("Produto Formado por Componentes"), dtsDB,
                           "TP_COMPONENTES");
    chkLote = Marca(marcas, "chkLote", QStringLiteral("Produto com Lote"), dtsDB, "TP_LOTE");
    chkBalanca =
        Marca(marcas, "chkBalanca", QStringLiteral("Produto Calculado na Balança"), dtsDB, "TP_BALANCA");
    m->addWidget(chkSerie, 0, 0);
    // The warranty checkbox, the days field and the "dias" caption sit on one line.
    m->addWidget(Linha(marcas, {chkGarantia, edtGarantia, new QLabel(QStringLiteral("dias"))}, false), 1, 0);
    m->addWidget(chkComponentes, 2, 0);
    m->addWidget(chkLote, 0, 1);
    m->addWidget(chkBalanca, 1, 1);
    m->setColumnStretch(2, 1);
    // The checkboxes span all four columns on row 6, a single row because they have no caption
    // above them.
    g->addWidget(marcas, 6, 0, 1, 4);

    edtNormaTecnica = Texto(tbsDescricao, "edtNormaTecnica", dtsDB, "TX_NORMA_TECNICA", 20);
    edtAtalho = Texto(tbsDescricao, "edtAtalho", dtsDB, "CD_ATALHO", 10);
    edtDescricaoIngles = Texto(tbsDescricao, "edtDescricaoIngles", dtsDB, "TX_DESCRICAO_INGLES", 29);
    edtDescricaoEspanhol = Texto(tbsDescricao, "edtDescricaoEspanhol", dtsDB, "TX_DESCRICAO_ESPANHOL", 29);
    Par(g, 7, 0, QStringLiteral("Norma Técnica"), edtNormaTecnica);
    Par(g, 7, 1, QStringLiteral("Tecla de Atalho"), edtAtalho);
    Par(g, 9, 0, QStringLiteral("Descrição em Inglês"), edtDescricaoIngles, 2);
    Par(g, 9, 2, QStringLiteral("Descrição em Espanhol"), edtDescricaoEspanhol, 2);
    // Row 3 holds the complete description memo, so it grows with the window while the other rows
    // keep their height.
    g->setRowStretch(3, 1);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 1);

    // "Tributárias"
    tbsTributarias = novaAba(pcInformacoes, QStringLiteral("tbsTributarias"), QStringLiteral("Tributárias"));
    auto* t = new QGridLayout(tbsTributarias);
    t->setVerticalSpacing(2);
    edtClassificacaoFiscal =
        Texto(tbsTributarias, "edtClassificacaoFiscal", dtsDB, "CD_CLASSIFICACAO_FISCAL", 20);
    edtClassificacaoExportacao =
        Texto(tbsTributarias, "edtClassificacaoExportacao", dtsDB, "CD_CLASSIFICACAO_EXPORTACAO", 20);
    edtSituacaoTributaria =
        Texto(tbsTributarias, "edtSituacaoTributaria", dtsDB, "CD_SITUACAO_TRIBUTARIA", 10);
    edtMinisterioSaude = Texto(tbsTributarias, "edtMinisterioSaude", dtsDB, "CD_MINISTERIO_SAUDE", 20);
    edtIPI = Numero(tbsTributarias, "edtIPI", dtsDB, "PR_IPI_VENDA", KPercentual);
    chkICMSVenda = Marca(tbsTributarias, "chkICMSVenda",
                         QStringLiteral("Produto com incidência de ICMS na venda"), dtsDB, "TP_ICMS_VENDA");
    edtCSOSN = Texto(tbsTributarias, "edtCSOSN", dtsDB, "CD_CSOSN", 10);
    // Two columns of tax fields; column 2 below takes the spare width so these keep their natural
    // size.
    Par(t, 0, 0, QStringLiteral("(NCM/SH) - Classificação Fiscal "), edtClassificacaoFiscal);
    Par(t, 0, 1, QStringLiteral("(NCM/SH) - Class Fiscal Exportação"), edtClassificacaoExportacao);
    Par(t, 2, 0, QStringLiteral("(CST) Sit.Tributária"), edtSituacaoTributaria);
    Par(t, 2, 1, QStringLiteral("Registro Ministério da Saúde"), edtMinisterioSaude);
    Par(t, 4, 0, QStringLiteral("IPI"), edtIPI);
    Par(t, 4, 1, QStringLiteral("CSOSN"), edtCSOSN);
    t->addWidget(chkICMSVenda, 6, 0, 1, 2);
    t->setRowStretch(7, 1);
    t->setColumnStretch(2, 1);

    // "Legislação"
    tbsLegislacao = novaAba(pcInformacoes, QStringLiteral("tbsLegislacao"), QStringLiteral("Legislação"));
    // The text is fixed when the tab is built and cannot be edited.
    mmoLegislacao = new QPlainTextEdit(TextoLegislacao(), tbsLegislacao);
    mmoLegislacao->setObjectName(QStringLiteral("mmoLegislacao"));
    mmoLegislacao->setReadOnly(true);
    (new QVBoxLayout(tbsLegislacao))->addWidget(mmoLegislacao);

    // "Componentes"
    tbsComponentes = novaAba(pcInformacoes, QStringLiteral("tbsComponentes"), QStringLiteral("Componentes"));
    // The navigator and grid both work on dtsComponentes, with the buttons of KEditarDetalhe.
    navComponentes = Navegador(tbsComponentes, "navComponentes", dtsComponentes, KEditarDetalhe);
    grdComponentes =
        Grade(tbsComponentes, "grdComponentes", dtsComponentes,
              {GridColumn::of(QStringLiteral("NR_ITEM"), QStringLiteral("Nº Ítem"), 6),
               GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 14),
               GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição Produto"), 40),
               GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 6),
               GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quantidade"), 10)
                   .setFormat(KQuantidade)});
    auto* c = new QVBoxLayout(tbsComponentes);
    c->addWidget(navComponentes);
    c->addWidget(grdComponentes, 1);

    // "Formatos": kept for the family's other programs, not shown here.
    tbsFormatos = novaAba(pcInformacoes, QStringLiteral("tbsFormatos"), QStringLiteral("Formatos"));
    // Of the four columns, only the description is read-only; quantity, width and length can be
    // typed in.
    grdFormatos = Grade(
        tbsFormatos, "grdFormatos", dtsFormatos,
        {GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quantidade"), 8),
         GridColumn::of(QStringLiteral("NR_LARGURA"), QStringLiteral("Largura"), 10),
         GridColumn::of(QStringLiteral("NR_COMPRIMENTO"), QStringLiteral("Comprimento"), 10),
         GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 30).setReadOnly()});
    (new QVBoxLayout(tbsFormatos))->addWidget(grdFormatos);

    // "Site"
    tbsSite = novaAba(pcInformacoes, QStringLiteral("tbsSite"), QStringLiteral("Site"));
    // Both site options are checkboxes bound to the product record.
    chkSite = Marca(tbsSite, "chkSite", QStringLiteral("Publicar Produto"), dtsDB, "TP_SITE");
    chkVitrine = Marca(tbsSite, "chkVitrine", QStringLiteral("Vitrine"), dtsDB, "TP_VITRINE");
    auto* s = new QVBoxLayout(tbsSite);
    s->addWidget(chkSite);
    s->addWidget(chkVitrine);
    s->addStretch(1);
}

void TcadProdutos::montarPrecos() {
    // Also inserted before TabSheet2, so the later of montarInformacoes and montarPrecos sits
    // nearest to it; Informações first, then Preços, gives Informações, Preços, TabSheet2.
    tbsPrecos = novaAba(pcClientes, QStringLiteral("tbsPrecos"), QStringLiteral("Preços"),
                        pcClientes->indexOf(TabSheet2));
    pcPrecos = new QTabWidget(tbsPrecos);
    pcPrecos->setObjectName(QStringLiteral("pcPrecos"));
    // Narrow margins: the columns of the band prices fit a 1024-wide screen.
    auto* precos = new QVBoxLayout(tbsPrecos);
    precos->setContentsMargins(4, 4, 4, 4);
    precos->addWidget(pcPrecos);

    // "Fixo"
    tbsFixo = novaAba(pcPrecos, QStringLiteral("tbsFixo"), QStringLiteral("Fixo"));
    auto* fixo = new QHBoxLayout(tbsFixo);
    auto* formacao = Grupo(tbsFixo, "grpFormacao", QStringLiteral(" Formação dos Preços de Venda "));
    auto* f = new QGridLayout(formacao);
    f->setVerticalSpacing(3);
    // Bound to VL_CUSTO, the same field as edtValorCusto on "&Cadastro", so both show one value.
    edtCusto = Numero(formacao, "edtCusto", dtsDB, "VL_CUSTO", KMoeda);
    edtDescontoCusto = Numero(formacao, "edtDescontoCusto", dtsDB, "PR_DESCONTO_CUSTO", KPercentual);
    edtValorDescontoCusto = Numero(formacao, "edtValorDescontoCusto", dtsDB, "VL_DESCONTO_CUSTO", KMoeda);
    edtFinanceiroCusto = Numero(formacao, "edtFinanceiroCusto", dtsDB, "PR_FINANCEIRO_CUSTO", KPercentual);
    edtValorFinanceiroCusto =
        Numero(formacao, "edtValorFinanceiroCusto", dtsDB, "VL_FINANCEIRO_CUSTO", KMoeda);
    edtICMSCompra = Numero(formacao, "edtICMSCompra", dtsDB, "PR_ICMS_COMPRA", KPercentual);
    edtValorICMSCompra = Numero(formacao, "edtValorICMSCompra", dtsDB, "VL_ICMS_COMPRA", KMoeda);
    chkAutomatico = Marca(formacao, "chkAutomatico", QStringLiteral("Automático"), dtsDB, "TP_CALCULO");
    const auto rotulo = [formacao](const QString& t) { return new QLabel(t, formacao); };
    f->addWidget(rotulo(QStringLiteral("Valor Custo")), 0, 0);
    f->addWidget(edtCusto, 0, 2);
    // The automatic calculation checkbox sits between the cost caption and the cost field.
    f->addWidget(chkAutomatico, 0, 1);
    f->addWidget(rotulo(QStringLiteral("Desconto")), 1, 0);
    f->addWidget(edtDescontoCusto, 1, 1);
    f->addWidget(edtValorDescontoCusto, 1, 2);
    f->addWidget(rotulo(QStringLiteral("Custo Financeiro")), 2, 0);
    f->addWidget(edtFinanceiroCusto, 2, 1);
    f->addWidget(edtValorFinanceiroCusto, 2, 2);
    f->addWidget(rotulo(QStringLiteral("ICMS Compra")), 3, 0);
    f->addWidget(edtICMSCompra, 3, 1);
    f->addWidget(edtValorICMSCompra, 3, 2);
    auto* margem = rotulo(QStringLiteral("Margem(%)"));
    auto* venda = rotulo(QStringLiteral("Valor de Venda"));
    margem->setAlignment(Qt::AlignRight);
    venda->setAlignment(Qt::AlignRight);
    f->addWidget(margem, 4, 1);
    f->addWidget(venda, 4, 2);
    // Builds the six price tables A to F: i = 0 makes "Tabela A", edtMargemA bound to PR_MARGEM_A
    // and edtVendaA bound to VL_VENDA_A on grid row 5, and i = 5 makes table F on row 10; table
    // A's fields are the same ones edtMargem and edtValorVenda show on "&Cadastro".
    for (int i = 0; i < 6; ++i) {
        const char letra = static_cast<char>('A' + i);
        const QByteArray sufixo(1, letra);
        lblTabelas[static_cast<size_t>(i)] = rotulo(QStringLiteral("Tabela %1").arg(QLatin1Char(letra)));
        lblTabelas[static_cast<size_t>(i)]->setObjectName(QStringLiteral("lblTabela") + QLatin1Char(letra));
        edtMargens[static_cast<size_t>(i)] =
            Numero(formacao, QByteArray("edtMargem" + sufixo).constData(), dtsDB,
                   QByteArray("PR_MARGEM_" + sufixo).constData(), KPercentual);
        edtVendas[static_cast<size_t>(i)] =
            Numero(formacao, QByteArray("edtVenda" + sufixo).constData(), dtsDB,
                   QByteArray("VL_VENDA_" + sufixo).constData(), KMoeda);
        f->addWidget(lblTabelas[static_cast<size_t>(i)], 5 + i, 0);
        f->addWidget(edtMargens[static_cast<size_t>(i)], 5 + i, 1);
        f->addWidget(edtVendas[static_cast<size_t>(i)], 5 + i, 2);
    }
    // Row 11, just after table F, takes the spare height.
    f->setRowStretch(11, 1);

    auto* direita = new QWidget(tbsFixo);
    auto* d = new QGridLayout(direita);
    d->setContentsMargins(0, 0, 0, 0);
    auto* promocao = Grupo(direita, "grpPromocao", QStringLiteral(" Venda Promocional "));
    auto* p = new QGridLayout(promocao);
    p->setVerticalSpacing(2);
    edtPromocao = Numero(promocao, "edtPromocao", dtsDB, "VL_PROMOCAO", KMoeda);
    edtValidadePromocao = wdg::bound<wdg::DbDateEdit>(promocao, "edtValidadePromocao", dtsDB, "DT_PROMOCAO");
    edtComissao = Numero(promocao, "edtComissao", dtsDB, "PR_COMISSAO", KPercentual);
    Par(p, 0, 0, QStringLiteral("Valor com Desconto"), edtPromocao);
    Par(p, 0, 1, QStringLiteral("Validade Desconto"), edtValidadePromocao);
    Par(p, 0, 2, QStringLiteral("Comissão"), edtComissao);

    auto* compra = Grupo(direita, "grpCustoCompra", QStringLiteral(" Cálculo do Custo de Compra "));
    auto* cc = new QGridLayout(compra);
    cc->setVerticalSpacing(2);
    edtCompra = Numero(compra, "edtCompra", dtsDB, "VL_COMPRA", KMoeda);
    edtFrete = Numero(compra, "edtFrete", dtsDB, "VL_FRETE", KMoeda);
    edtSubstituicao = Numero(compra, "edtSubstituicao", dtsDB, "VL_SUBSTITUICAO_TRIBUTARIA", KMoeda);
    edtDiferencaICMS = Numero(compra, "edtDiferencaICMS", dtsDB, "VL_DIFERENCA_ICMS", KMoeda);
    edtOutros = Numero(compra, "edtOutros", dtsDB, "VL_OUTROS", KMoeda);
    edtValorIPI = Numero(compra, "edtValorIPI", dtsDB, "VL_IPI", KMoeda);
    Par(cc, 0, 0, QStringLiteral("Valor Compra"), edtCompra);
    Par(cc, 0, 1, QStringLiteral("Valor Frete"), edtFrete);
    Par(cc, 0, 2, QStringLiteral("Subst. Tributária"), edtSubstituicao);
    Par(cc, 2, 0, QStringLiteral("Diferença ICMS"), edtDiferencaICMS);
    Par(cc, 2, 1, QStringLiteral("Valor Outros"), edtOutros);
    Par(cc, 2, 2, QStringLiteral("Valor IPI"), edtValorIPI);

    auto* fabricacao =
        Grupo(direita, "grpCustoFabricacao", QStringLiteral(" Cálculo do Custo de Fabricação"));
    auto* cf = new QGridLayout(fabricacao);
    cf->setVerticalSpacing(2);
    edtFabricacaoProdutos =
        Numero(fabricacao, "edtFabricacaoProdutos", dtsDB, "VL_FABRICACAO_PRODUTOS", KMoeda);
    edtFabricacaoServicos =
        Numero(fabricacao, "edtFabricacaoServicos", dtsDB, "VL_FABRICACAO_SERVICOS", KMoeda);
    Par(cf, 0, 0, QStringLiteral("Produtos"), edtFabricacaoProdutos);
    Par(cf, 0, 1, QStringLiteral("Serviços"), edtFabricacaoServicos);

    auto* icms = Grupo(direita, "grpICMSVenda", QStringLiteral("ICMS de Venda"));
    auto* ci = new QGridLayout(icms);
    ci->setVerticalSpacing(2);
    edtICMSVenda = Numero(icms, "edtICMSVenda", dtsDB, "PR_ICMS_VENDA", KPercentual);
    Par(ci, 0, 0, QStringLiteral("Taxa (%)"), edtICMSVenda);
    ci->setColumnStretch(1, 1);

    // Promotion and purchase cost span both columns; fabrication cost and sales ICMS share row 2,
    // and row 3 takes the spare height.
    d->addWidget(promocao, 0, 0, 1, 2);
    d->addWidget(compra, 1, 0, 1, 2);
    d->addWidget(fabricacao, 2, 0);
    d->addWidget(icms, 2, 1);
    d->setRowStretch(3, 1);
    fixo->addWidget(formacao);
    // The price formation group keeps its natural width and the right-hand groups take the rest.
    fixo->addWidget(direita, 1);

    // "Variável": the columns take the price tables' names (TitularTabelas).
    tbsVariavel = novaAba(pcPrecos, QStringLiteral("tbsVariavel"), QStringLiteral("Variável"));
    navPrecos = Navegador(tbsVariavel, "navPrecos", dtsPrecos, KEditarDetalhe);
    grdPrecos = Grade(tbsVariavel, "grdPrecos", dtsPrecos, {});
    auto* v = new QVBoxLayout(tbsVariavel);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(navPrecos);
    v->addWidget(grdPrecos, 1);

    // "Aplicações"
    tbsAplicacoes = novaAba(pcPrecos, QStringLiteral("tbsAplicacoes"), QStringLiteral("Aplicações"));
    // The applications grid shows each description with its percentage in the percentage format.
    navAplicacoes = Navegador(tbsAplicacoes, "navAplicacoes", dtsAplicacoes, KEditarDetalhe);
    grdAplicacoes = Grade(tbsAplicacoes, "grdAplicacoes", dtsAplicacoes,
                          {GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 40),
                           GridColumn::of(QStringLiteral("PR_CALCULO"), QStringLiteral("Percentual"), 10)
                               .setFormat(KPercentual)});
    auto* a = new QVBoxLayout(tbsAplicacoes);
    a->addWidget(navAplicacoes);
    a->addWidget(grdAplicacoes, 1);

    // "Histórico": what the purchases left; the loss is typed.
    tbsHistorico = novaAba(pcPrecos, QStringLiteral("tbsHistorico"), QStringLiteral("Histórico"));
    auto* h = new QHBoxLayout(tbsHistorico);
    auto* custo = Grupo(tbsHistorico, "grpValorCusto", QStringLiteral(" Valor de Custo "));
    auto* hc = new QGridLayout(custo);
    hc->setVerticalSpacing(2);
    // Builds a read-only number edit bound to dtsDB; returned as QWidget* so number and date edits
    // share the campos array.
    const auto historico = [this, custo](const char* nome, const char* campo, const QString& formato) {
        wdg::DbNumberEdit* e = Numero(custo, nome, dtsDB, campo, formato);
        e->setReadOnly(true);
        return static_cast<QWidget*>(e);
    };
    const auto data = [this, custo](const char* nome, const char* campo) {
        auto* e = wdg::bound<wdg::DbDateEdit>(custo, nome, dtsDB, campo);
        e->setReadOnly(true);
        return static_cast<QWidget*>(e);
    };
    // The order matters: campos is read in pairs below, value then date or percentage, so
    // campos[4] (lowest cost) sits beside campos[5] (its date).
    QWidget* campos[] = {historico("edtHistoricoCusto", "VL_CUSTO", KMoeda),
                         data("edtHistoricoData", "DT_COMPRA"),
                         historico("edtHistoricoIPI", "PR_IPI_COMPRA", KPercentual),
                         historico("edtHistoricoICMS", "PR_ICMS_COMPRA", KPercentual),
                         historico("edtMenorCusto", "VL_MENOR_CUSTO", KMoeda),
                         data("edtDataMenorCusto", "DT_MENOR_CUSTO"),
                         historico("edtMaiorCusto", "VL_MAIOR_CUSTO", KMoeda),
                         data("edtDataMaiorCusto", "DT_MAIOR_CUSTO")};
    Par(hc, 0, 0, QStringLiteral("Valor Custo"), campos[0]);
    Par(hc, 0, 1, QStringLiteral("Registrado Em"), campos[1]);
    Par(hc, 2, 0, QStringLiteral("IPI (%)"), campos[2]);
    Par(hc, 2, 1, QStringLiteral("ICMS (%)"), campos[3]);
    Par(hc, 4, 0, QStringLiteral("Menor Custo"), campos[4]);
    // The date column has no caption and stays in line with the value to its left.
    Par(hc, 4, 1, QString(), campos[5]);
    Par(hc, 6, 0, QStringLiteral("Maior Custo"), campos[6]);
    Par(hc, 6, 1, QString(), campos[7]);
    auto* perda = Grupo(tbsHistorico, "grpPerda", QStringLiteral(" Perda "));
    auto* hp = new QGridLayout(perda);
    hp->setVerticalSpacing(2);
    edtPerdaLargura = Numero(perda, "edtPerdaLargura", dtsDB, "NR_PERDA_LARGURA", KMoeda);
    edtPerdaComprimento = Numero(perda, "edtPerdaComprimento", dtsDB, "PR_PERDA_COMPRIMENTO", KPercentual);
    Par(hp, 0, 0, QStringLiteral("Perda Largura (cm)"), edtPerdaLargura);
    Par(hp, 2, 0, QStringLiteral("Perda Comprimento (%)"), edtPerdaComprimento);
    // Both groups keep their natural size at the top, and the stretch takes the rest of the width.
    h->addWidget(custo, 0, Qt::AlignTop);
    h->addWidget(perda, 0, Qt::AlignTop);
    h->addStretch(1);
}
