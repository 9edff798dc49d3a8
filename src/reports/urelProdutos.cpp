#include "reports/urelProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

const QString Pipeline = QStringLiteral("pplProdutos");

report::ReportObject negrito(report::ReportObject o, double tamanho = 8.5) {
    o.font.bold = true;
    o.font.size = tamanho;
    return o;
}

QVector<modelo::Coluna> colunasRelacao() {
    return {{QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
            {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 120},
            {QStringLiteral("Código EAN"), QStringLiteral("CD_EAN"), 40}};
}

} // namespace

TrelProdutos::TrelProdutos(QWidget* AOwner)
    : TrelBase(AOwner,
               {QStringLiteral("TX_TABELA_A"), QStringLiteral("TX_TABELA_B"), QStringLiteral("TX_TABELA_C"),
                QStringLiteral("TX_TABELA_D"), QStringLiteral("TX_TABELA_E"), QStringLiteral("TX_TABELA_F")}),
      qryProdutos(dtmSistema->IBODatabase, QStringLiteral("qryProdutos")), pplProdutos(qryProdutos),
      repProdutos(QStringLiteral("Relação de Produtos"), LayoutRelacao()),
      repProdutosClasse(QStringLiteral("Relação de Produtos por Classe"), LayoutClasse()),
      repProdutosClasseGrupo(QStringLiteral("Relação de Produtos por Classe e Grupo"), LayoutClasseGrupo()),
      repProdutosFornecedor(QStringLiteral("Relação de Produtos por Fornecedor"), LayoutFornecedor()),
      repTabelaPrecos(QStringLiteral("Tabela de Preços"), LayoutTabelaPrecos()),
      repFormularioInventario(QStringLiteral("Formulário para Inventário"), LayoutInventario()) {
    setWindowTitle(QStringLiteral("Relatório de Produtos"));
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    qryProdutos.setReadOnly(true);
    qryProdutos.addLookupField(QStringLiteral("TX_CLASSE"), ds::FieldType::String, 60,
                               QStringLiteral("ID_CLASSE"), d.tblClasses, QStringLiteral("ID_CLASSE"),
                               QStringLiteral("TX_DESCRICAO"));
    qryProdutos.addLookupField(QStringLiteral("TX_GRUPO"), ds::FieldType::String, 60,
                               QStringLiteral("ID_GRUPO"), d.tblGrupos, QStringLiteral("ID_GRUPO"),
                               QStringLiteral("TX_DESCRICAO"));

    m_estoque = &criarPar(QStringLiteral("Estoque"), "edtEstoque", "chkEstoque", d.tblEstoques,
                          QStringLiteral("ID_ESTOQUE"), QStringLiteral("TX_DESCRICAO"), 0, 0);
    m_tipo = &criarPar(QStringLiteral("Tipo de Produto"), "edtTipo", "chkTipo", d.tblTipos,
                       QStringLiteral("ID_TIPO"), QStringLiteral("TX_DESCRICAO"), 0, 1);
    m_classe =
        &criarPar(QStringLiteral("Classe"), "edtClasse", "chkClasse", d.tblClasses,
                  QStringLiteral("ID_CLASSE"), QStringLiteral("TX_DESCRICAO"), 1, 0, QStringLiteral("Todas"));
    m_grupo = &criarPar(QStringLiteral("Grupo"), "edtGrupo", "chkGrupo", d.tblClassesGrupos,
                        QStringLiteral("ID_GRUPO"), QStringLiteral("TX_DESCRICAO"), 1, 1);
    m_fornecedor =
        &criarPar(QStringLiteral("Fornecedor"), "edtFornecedor", "chkFornecedor", k.tblFornecedores,
                  QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"), 2, 0);
    m_consignatario =
        &criarPar(QStringLiteral("Consignatário"), "edtConsignatario", "chkConsignatario", k.tblFornecedores,
                  QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"), 2, 1);
    m_fabricante = &criarPar(QStringLiteral("Fabricante"), "edtFabricante", "chkFabricante", d.tblFabricantes,
                             QStringLiteral("ID_FABRICANTE"), QStringLiteral("TX_NOME"), 3, 0);
    m_classes = &criarMulti(QStringLiteral("Classe"), "chkMultiClasses", "lstClasses", d.tblClasses,
                            QStringLiteral("ID_CLASSE"), QStringLiteral("TX_DESCRICAO"), 3, 1);

    auto* opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    opcoes->setObjectName(QStringLiteral("grpOpcoes"));
    auto* v = new QVBoxLayout(opcoes);
    chkSemEan = new QCheckBox(QStringLiteral("Produtos sem EAN"), opcoes);
    chkSemEan->setObjectName(QStringLiteral("chkSemEan"));
    chkSemPreco = new QCheckBox(QStringLiteral("Produtos sem preço"), opcoes);
    chkSemPreco->setObjectName(QStringLiteral("chkSemPreco"));
    v->addWidget(chkSemEan);
    v->addWidget(chkSemPreco);
    v->addStretch(1);
    adicionar(opcoes, 4, 0);

    // Not offered yet: shown as the family's other programs show it, adding no condition.
    auto* disponibilidade = new QGroupBox(QStringLiteral(" Disponibilidade "), this);
    disponibilidade->setObjectName(QStringLiteral("grpDisponibilidade"));
    auto* f = new QFormLayout(disponibilidade);
    for (const char* nome : {"Vendas", "Compras", "Fabricação"}) {
        auto* c = new QComboBox(disponibilidade);
        c->addItems({QStringLiteral("Todos"), QStringLiteral("Sim"), QStringLiteral("Não")});
        f->addRow(QString::fromUtf8(nome), c);
    }
    disponibilidade->setEnabled(false);
    adicionar(disponibilidade, 4, 1);

    rgpSituacao =
        criarOpcoes("rgpSituacao", QStringLiteral(" Situação "),
                    {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")}, 5, 0);
    rgpOrdem = criarOpcoes("rgpOrdem", QStringLiteral(" Ordem "),
                           {QStringLiteral("Código"), QStringLiteral("Descrição")}, 6, 0);
    rgpFormato =
        criarOpcoes("rgpFormato", QStringLiteral(" Formato "),
                    {QStringLiteral("Relação de Produtos"), QStringLiteral("Relação de Produtos por Classe"),
                     QStringLiteral("Relação de Produtos por Classe e Grupo"),
                     QStringLiteral("Relação de Produtos por Fornecedor"), QStringLiteral("Tabela de Preços"),
                     QStringLiteral("Formulário para Inventário")},
                    5, 1, 1, 2);
    criarBotao(QStringLiteral("Visualizar"));
    for (report::Report* r : {&repProdutos, &repProdutosClasse, &repProdutosClasseGrupo,
                              &repProdutosFornecedor, &repTabelaPrecos, &repFormularioInventario})
        LigarRelatorio(*r, Pipeline, pplProdutos);
    resize(720, 0);
}

TrelProdutos::~TrelProdutos() = default;

void TrelProdutos::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    abrirListas({&k.tblFornecedores, &d.tblConfiguracao, &d.tblTipos, &d.tblClasses, &d.tblClassesGrupos,
                 &d.tblGrupos, &d.tblProdutos, &d.tblFabricantes, &d.tblEstoques});
    preencherMultis();
}

QVariant TrelProdutos::pplConfiguracaoGetFieldValue(const QString& campo) {
    if (campo.startsWith(QLatin1String("TX_TABELA_")) && campo.size() == 11) {
        const QChar letra = campo.back();
        if (letra < u'A' || letra > u'F') return QString();
        ds::Dataset& c = dtmDrevo->tblConfiguracao;
        if (!c.active()) c.open();
        const QString nome = c.isEmpty() ? QString() : c.fieldByName(campo).asString().trimmed();
        // A table without a name still needs a heading over its prices.
        return nome.isEmpty() ? QStringLiteral("Tabela ") + letra : nome;
    }
    return TrelBase::pplConfiguracaoGetFieldValue(campo);
}

void TrelProdutos::Executar() {
    const int formato = Opcao(rgpFormato);
    const bool porDescricao = Opcao(rgpOrdem) == 1;
    const int situacao = Opcao(rgpSituacao);

    QStringList titulo;
    if (situacao == 0) titulo << QStringLiteral("Situação: Ativos");
    if (situacao == 1) titulo << QStringLiteral("Situação: Inativos");

    // The supplier's price rows join in; every other choice still narrows the list.
    Escolha fornecedor;
    const bool comFornecedor = m_fornecedor->aplica();
    if (comFornecedor) fornecedor = Ler(*m_fornecedor);
    SqlRelatorio sql(
        comFornecedor ? QStringLiteral("SELECT DVO_PRODUTOS_FORNECEDORES.VL_COMPRA AS VL_COMPRA_FORNECEDOR, "
                                       "%1\nFROM DVO_PRODUTOS\nJOIN DVO_PRODUTOS_FORNECEDORES ON "
                                       "DVO_PRODUTOS.ID_PRODUTO = DVO_PRODUTOS_FORNECEDORES.ID_PRODUTO")
                      : QStringLiteral("SELECT %1 FROM DVO_PRODUTOS"));
    // What the layout prints, with the key, the orders and the breaks.
    sql.colunas(QStringLiteral("DVO_PRODUTOS"),
                {QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"), QStringLiteral("TX_DESCRICAO"),
                 QStringLiteral("ID_CLASSE"), QStringLiteral("ID_GRUPO")});
    if (comFornecedor)
        sql.onde(
            ds::Condition::eq(QStringLiteral("DVO_PRODUTOS_FORNECEDORES.ID_FORNECEDOR"), fornecedor.chave));

    Escolha estoque;
    if (m_estoque->aplica()) {
        estoque = Ler(*m_estoque);
        // Products that do not control stock count in every warehouse.
        sql.onde(QStringLiteral(
                     "(\n  DVO_PRODUTOS.TP_ESTOQUE = 'N'\n  OR DVO_PRODUTOS.TP_ESTOQUE IS NULL\n"
                     "  OR DVO_PRODUTOS.ID_PRODUTO IN (\n    SELECT ID_PRODUTO FROM DVO_PRODUTOS_ESTOQUES\n"
                     "    WHERE DVO_PRODUTOS_ESTOQUES.ID_ESTOQUE = %1\n  )\n)"),
                 estoque.chave);
    }
    QStringList classes;
    const QVariantList idsClasses = LerMulti(*m_classes, &classes);
    if (!idsClasses.isEmpty())
        sql.onde(ds::Condition::in(QStringLiteral("DVO_PRODUTOS.ID_CLASSE"), idsClasses));

    const auto filtro = [&](Par* par, const char* coluna, const QString& rotulo) {
        if (!par->aplica()) return;
        const Escolha e = Ler(*par);
        sql.onde(ds::Condition::eq(QLatin1String(coluna), e.chave));
        titulo << rotulo + QStringLiteral(": ") + e.texto;
    };
    filtro(m_tipo, "DVO_PRODUTOS.ID_TIPO", QStringLiteral("Tipo"));
    filtro(m_classe, "DVO_PRODUTOS.ID_CLASSE", QStringLiteral("Classe"));
    if (!classes.isEmpty()) titulo << QStringLiteral("Classes: ") + classes.join(QStringLiteral(", "));
    filtro(m_grupo, "DVO_PRODUTOS.ID_GRUPO", QStringLiteral("Grupo"));
    filtro(m_fabricante, "DVO_PRODUTOS.ID_FABRICANTE", QStringLiteral("Fabricante"));
    filtro(m_consignatario, "DVO_PRODUTOS.ID_CONSIGNATARIO", QStringLiteral("Consignatário"));
    if (comFornecedor) titulo << QStringLiteral("Fornecedor: ") + fornecedor.texto;
    if (m_estoque->aplica()) titulo << QStringLiteral(" Estoque: ") + estoque.texto;

    if (chkSemEan->isChecked())
        sql.onde(QStringLiteral("((DVO_PRODUTOS.CD_EAN IS NULL) OR (DVO_PRODUTOS.CD_EAN = ''))"));
    if (chkSemPreco->isChecked())
        sql.onde(QStringLiteral("(DVO_PRODUTOS.VL_VENDA_A IS NULL OR DVO_PRODUTOS.VL_VENDA_A = 0)"));
    if (situacao == 0)
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_PRODUTOS.TP_SITUACAO"), QStringLiteral("A")));
    if (situacao == 1)
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_PRODUTOS.TP_SITUACAO"), QStringLiteral("I")));

    const QString ordem = porDescricao ? QStringLiteral("DVO_PRODUTOS.TX_DESCRICAO, DVO_PRODUTOS.CD_PRODUTO")
                                       : QStringLiteral("DVO_PRODUTOS.CD_PRODUTO");
    if (formato == PorClasse)
        sql.depois(QStringLiteral("ORDER BY DVO_PRODUTOS.ID_CLASSE, ") + ordem);
    else if (formato == PorClasseGrupo)
        sql.depois(QStringLiteral("ORDER BY DVO_PRODUTOS.ID_CLASSE, DVO_PRODUTOS.ID_GRUPO, ") + ordem);
    else
        sql.depois(QStringLiteral("ORDER BY ") + ordem);
    DefinirTextos(titulo, QStringLiteral("   "), QString());

    report::Report* const relatorios[] = {
        &repProdutos,           &repProdutosClasse, &repProdutosClasseGrupo,
        &repProdutosFornecedor, &repTabelaPrecos,   &repFormularioInventario};
    VisualizarConsulta(qryProdutos, sql, *relatorios[formato]);
}

// ---------------------------------------------------------------------------------------------
// built-in layouts

report::Layout TrelProdutos::LayoutRelacao() {
    return modelo::Moldura(QStringLiteral("Relação de Produtos"), Pipeline, colunasRelacao(),
                           report::Orientation::Portrait, false);
}

report::Layout TrelProdutos::LayoutClasse() {
    report::Layout l = modelo::Moldura(QStringLiteral("Relação de Produtos por Classe"), Pipeline,
                                       colunasRelacao(), report::Orientation::Portrait, false);
    report::Group g;
    g.field = QStringLiteral("ID_CLASSE");
    g.reprintHeader = true;
    g.header.height = 7.5;
    g.header.objects << negrito(modelo::Texto(QStringLiteral("Classe:"), 0.5, 2, 14))
                     << negrito(modelo::Campo(Pipeline, QStringLiteral("TX_CLASSE"), 14.5, 2, 170));
    g.footer.height = 2;
    l.groups << g;
    return l;
}

report::Layout TrelProdutos::LayoutClasseGrupo() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 110},
        {QStringLiteral("Data da Compra"), QStringLiteral("DT_COMPRA"), 24, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Vlr da Compra"), QStringLiteral("VL_CUSTO"), 26, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l = modelo::Moldura(QStringLiteral("Relação de Produtos por Classe e Grupo"), Pipeline, c,
                                       report::Orientation::Portrait, false);
    report::Group classe;
    classe.field = QStringLiteral("ID_CLASSE");
    classe.reprintHeader = true;
    classe.header.height = 7.5;
    classe.header.objects << negrito(modelo::Texto(QStringLiteral("Classe:"), 0.5, 2, 14))
                          << negrito(modelo::Campo(Pipeline, QStringLiteral("TX_CLASSE"), 14.5, 2, 170));
    classe.footer.height = 2;
    report::Group grupo;
    grupo.field = QStringLiteral("ID_GRUPO");
    grupo.reprintHeader = true;
    grupo.header.height = 6;
    grupo.header.objects << negrito(modelo::Texto(QStringLiteral("Grupo:"), 6, 1, 14), 8)
                         << negrito(modelo::Campo(Pipeline, QStringLiteral("TX_GRUPO"), 20, 1, 165), 8);
    grupo.footer.height = 1.5;
    l.groups << classe << grupo;
    return l;
}

report::Layout TrelProdutos::LayoutFornecedor() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 100},
        {QStringLiteral("Código EAN"), QStringLiteral("CD_EAN"), 32},
        {QStringLiteral("Vlr. Compra"), QStringLiteral("VL_COMPRA_FORNECEDOR"), 28, report::HAlign::Right,
         QStringLiteral("#,0.00##;-#,0.00##")},
    };
    return modelo::Moldura(QStringLiteral("Relação de Produtos por Fornecedor"), Pipeline, c,
                           report::Orientation::Portrait, false);
}

report::Layout TrelProdutos::LayoutTabelaPrecos() {
    using modelo::Coluna;
    QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 104},
        {QString(), QStringLiteral("VL_VENDA_A"), 28, report::HAlign::Right, modelo::FormatoValor},
        {QString(), QStringLiteral("VL_VENDA_B"), 28, report::HAlign::Right, modelo::FormatoValor},
    };
    c[2].tituloCampo = QStringLiteral("TX_TABELA_A");
    c[3].tituloCampo = QStringLiteral("TX_TABELA_B");
    return modelo::Moldura(QStringLiteral("Tabela de Preços"), Pipeline, c, report::Orientation::Portrait,
                           false);
}

report::Layout TrelProdutos::LayoutInventario() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 110},
        {QStringLiteral("Unid."), QStringLiteral("TX_UNIDADE_ESTOQUE"), 14},
        {QStringLiteral("Quantidade"), QString(), 36, report::HAlign::Center},
    };
    report::Layout l = modelo::Moldura(QStringLiteral("Formulário para Contagem de Estoque"), Pipeline, c,
                                       report::Orientation::Portrait, false);
    // Room to write the count by hand on a line of its own.
    l.detail.height = 7.5;
    for (report::ReportObject& o : l.detail.objects)
        o.top = 2.8;
    l.detail.objects << modelo::Linha(modelo::Esquerda(c, 3) + 3, 7.0, c[3].largura - 6, 0.25);
    return l;
}
