// How the supplier window is set out: the heading group, the record's tabs, the letters and the
// menu. The selection and search tabs are set out with their handlers (ucadFornecedoresSelecao).

#include "data/udtmBrenmolt.h"
#include "data/udtmKalvorin.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The value that TP_FORNECEDOR stores for "Física".
const QString F = QStringLiteral("F");

// A row of captioned controls; each stretch factor weighs its control's width.
QHBoxLayout* linha(std::initializer_list<std::pair<QWidget*, int>> controles) {
    auto* h = new QHBoxLayout;
    // The spacing is set here; the caller gives each control's stretch weight.
    h->setSpacing(8);
    for (const auto& [w, peso] : controles)
        h->addWidget(w, peso);
    return h;
}

// A plain data-bound edit, for fields whose exit runs no check.
wdg::DbEdit* editar(QWidget* pai, const char* nome, ds::DataSource* fonte, const QString& campo) {
    auto* e = Nomear(new wdg::DbEdit(pai), nome);
    e->setDataSource(fonte);
    e->setDataField(campo);
    return e;
}

// A data-bound TEditSaida, for fields whose saiu signal the window connects to a handler.
TEditSaida* editarSaida(QWidget* pai, const char* nome, ds::DataSource* fonte, const QString& campo) {
    auto* e = Nomear(new TEditSaida(pai), nome);
    e->setDataSource(fonte);
    e->setDataField(campo);
    return e;
}

QToolButton* botaoLista(QWidget* pai, const char* nome, const QString& dica) {
    auto* b = Nomear(new QToolButton(pai), nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    // Clicking the button leaves the focus where it is, so the edit being typed in is not left and
    // its exit check does not run.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A navigator of a detail grid: insert, delete, confirm, cancel.
wdg::Navigator* navegadorDetalhe(QWidget* pai, const char* nome, ds::DataSource* fonte) {
    auto* n = Nomear(new wdg::Navigator(pai), nome);
    // Only the four editing buttons are shown; the detail grids have no navigation buttons of
    // their own.
    n->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    n->setInsertAppends(true);
    n->setDataSource(fonte);
    return n;
}

wdg::DbGrid* gradeDetalhe(QWidget* pai, const char* nome, ds::DataSource* fonte,
                          const std::vector<wdg::GridColumn>& colunas) {
    auto* g = Nomear(new wdg::DbGrid(pai), nome);
    // Shared by every detail grid built here: it names the grid, binds it to its source and sets
    // its columns.
    g->setDataSource(fonte);
    g->setColumns(colunas);
    return g;
}

// The window's own source for a detail shown on one page: the detail reads for the supplier the
// buyer lands on only while that page is in view.
ds::DataSource* fonteDaPagina(QWidget* janela, ds::Dataset& detalhe, QWidget* pagina, const char* nome) {
    // The window owns the new source, which wraps the data module's detail dataset.
    auto* f = Nomear(new ds::DataSource(&detalhe, janela), nome);
    wdg::followWhenShown(f, pagina);
    return f;
}

} // namespace

void TcadFornecedores::montarCabecalho() {
    // The heading holds the name fields and is inserted at index 0 of the base's Layout, above
    // everything else.
    pnlCabecalho = Nomear(new QGroupBox(this), "pnlCabecalho");
    edtNome = editarSaida(pnlCabecalho, "edtNome", dtsDB, QStringLiteral("TX_NOME"));
    cbxSituacao = Nomear(new wdg::DbComboBox(pnlCabecalho), "cbxSituacao");
    // Shows "Ativo" and "Inativo" and stores "A" or "I" in TP_SITUACAO.
    cbxSituacao->setPairs(
        {{QStringLiteral("Ativo"), QStringLiteral("A")}, {QStringLiteral("Inativo"), QStringLiteral("I")}});
    cbxSituacao->setDataSource(dtsDB);
    cbxSituacao->setDataField(QStringLiteral("TP_SITUACAO"));
    edtFantasia = editarSaida(pnlCabecalho, "edtFantasia", dtsDB, QStringLiteral("TX_FANTASIA"));
    edtCodigo = editar(pnlCabecalho, "edtCodigo", dtsDB, QStringLiteral("CD_FORNECEDOR"));

    auto* grade = new QGridLayout(pnlCabecalho);
    grade->setContentsMargins(9, 6, 9, 9);
    grade->setHorizontalSpacing(8);
    grade->addWidget(Rotular(QStringLiteral("Nome / Razão Social"), edtNome), 0, 0);
    grade->addWidget(Rotular(QStringLiteral("Situação"), cbxSituacao), 0, 1);
    grade->addWidget(Rotular(QStringLiteral("Nome Fantasia"), edtFantasia), 1, 0);
    grade->addWidget(Rotular(QStringLiteral("Código"), edtCodigo), 1, 1);
    // With stretches of 5 and 1, the name column gets five sixths of the width and the
    // Situação/Código column one sixth.
    grade->setColumnStretch(0, 5);
    grade->setColumnStretch(1, 1);
    Layout->insertWidget(0, pnlCabecalho);

    // Leaving the name or the trade name runs its handler, which the header describes as the
    // duplicate check.
    wdg::connectGuarded(edtNome, &TEditSaida::saiu, this, &TcadFornecedores::edtNomeExit);
    wdg::connectGuarded(edtFantasia, &TEditSaida::saiu, this, &TcadFornecedores::edtFantasiaExit);
}

void TcadFornecedores::montarCadastro() {
    QWidget* pagina = TabSheet1;
    ds::DataSource* f = dtsDB;

    cbxTipoFornecedor = Nomear(new wdg::DbComboBox(pagina), "cbxTipoFornecedor");
    // Shows "Física" and "Jurídica" and stores F or J.
    cbxTipoFornecedor->setPairs(
        {{QStringLiteral("Física"), F}, {QStringLiteral("Jurídica"), QStringLiteral("J")}});
    cbxTipoFornecedor->setDataSource(f);
    cbxTipoFornecedor->setDataField(QStringLiteral("TP_FORNECEDOR"));
    // The captions given below fit a company; the labels kept in lblCnpjcpf, lblCiIe and
    // lblDtNascDtFund let the person/company switch rename them.
    edtCnpjcpf = editarSaida(pagina, "edtCnpjcpf", f, QStringLiteral("TX_CNPJ"));
    edtCiIe = editarSaida(pagina, "edtCiIe", f, QStringLiteral("TX_IE"));
    edtDtNascDtFund = Nomear(new wdg::DbDateEdit(pagina), "edtDtNascDtFund");
    edtDtNascDtFund->setDataSource(f);
    // A single date field sits behind the date edit whose caption the switch can change.
    edtDtNascDtFund->setDataField(QStringLiteral("DT_FUNDACAO"));
    edtEndereco = editar(pagina, "edtEndereco", f, QStringLiteral("TX_ENDERECO"));
    edtCep = editarSaida(pagina, "edtCep", f, QStringLiteral("TX_CEP"));
    // Five digits, a hyphen and three digits, with '_' as the blank. An untouched mask is cleared
    // by TEditSaida::write.
    edtCep->setEditMask(QStringLiteral("99999-999;_"));

    cbxBairro = Nomear(new TComboLugar(pagina), "cbxBairro");
    cbxCidade = Nomear(new TComboLugar(pagina), "cbxCidade");
    cbxEstado = Nomear(new TComboLugar(pagina), "cbxEstado");
    cbxPais = Nomear(new TComboLugar(pagina), "cbxPais");
    // Only the field of each place combo is bound here; no list is set, so until setLista a combo
    // shows just the record's text.
    const std::pair<TComboLugar*, const char*> lugares[] = {
        {cbxBairro, "TX_BAIRRO"}, {cbxCidade, "TX_CIDADE"}, {cbxEstado, "TX_ESTADO"}, {cbxPais, "TX_PAIS"}};
    for (const auto& [combo, campo] : lugares) {
        combo->setDataSource(f);
        combo->setDataField(QLatin1String(campo));
    }

    edtTelefone = editar(pagina, "edtTelefone", f, QStringLiteral("TX_TELEFONE"));
    edtFax = editar(pagina, "edtFax", f, QStringLiteral("TX_FAX"));
    edtEmail = editar(pagina, "edtEmail", f, QStringLiteral("TX_EMAIL"));
    // E-mail and web site are lowercased as they are typed.
    edtEmail->setCharCase(wdg::DbEdit::CharCase::Lower);
    btnEmail = Nomear(new QToolButton(pagina), "btnEmail");
    btnEmail->setText(QStringLiteral("@"));
    btnEmail->setToolTip(QStringLiteral("Enviar e-mail"));
    // NoFocus as on the list buttons, so clicking it does not take the focus out of an edit.
    btnEmail->setFocusPolicy(Qt::NoFocus);
    edtWebSite = editar(pagina, "edtWebSite", f, QStringLiteral("TX_WEBSITE"));
    edtWebSite->setCharCase(wdg::DbEdit::CharCase::Lower);
    edtInscricaoMunicipal = editar(pagina, "edtInscricaoMunicipal", f, QStringLiteral("TX_IM"));
    edtDtCadastro = Nomear(new wdg::DbDateEdit(pagina), "edtDtCadastro");
    edtDtCadastro->setDataSource(f);
    edtDtCadastro->setDataField(QStringLiteral("DT_CADASTRO"));
    // Stamped with the moment the supplier was added.
    edtDtCadastro->setShowsTime(true);

    // Binds the three id fields; the lists these lookups offer are not set here.
    const auto lookup = [&](const char* nome, const QString& campo) {
        auto* c = Nomear(new wdg::DbLookupCombo(pagina), nome);
        c->setDataSource(f);
        c->setDataField(campo);
        return c;
    };
    cbxPerfil = lookup("cbxPerfil", QStringLiteral("ID_PERFIL"));
    cbxSegmento = lookup("cbxSegmento", QStringLiteral("ID_SEGMENTO"));
    cbxAtividade = lookup("cbxAtividade", QStringLiteral("ID_ATIVIDADE"));
    btnPerfil = botaoLista(pagina, "btnPerfil", QStringLiteral("Perfis de Fornecedores"));
    btnSegmento = botaoLista(pagina, "btnSegmento", QStringLiteral("Segmentos"));
    btnAtividade = botaoLista(pagina, "btnAtividade", QStringLiteral("Atividades"));

    // Puts a control and its button side by side: the control stretches and the button keeps its
    // size.
    const auto comBotao = [&](QWidget* controle, QToolButton* botao) {
        auto* caixa = new QWidget(pagina);
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(controle, 1);
        h->addWidget(botao);
        return caixa;
    };

    auto* contatos = new QGroupBox(QStringLiteral(" Contatos "), pagina);
    // Kept in a member, unlike the sources of the commercial and bank references, which stay local
    // to montarInformacoes.
    m_dtsContatos = fonteDaPagina(this, dtmKalvorin->tblFornecedoresContatos, pagina, "dtsContatos");
    wdg::GridColumn nascimento =
        wdg::GridColumn::of(QStringLiteral("DT_NASCIMENTO"), QStringLiteral("Nascimento"), 11);
    // Applied to the birth-date column only; the other contact columns use no format.
    nascimento.setFormat(QStringLiteral("dd/mm/yyyy"));
    grdContatos = gradeDetalhe(
        contatos, "grdContatos", m_dtsContatos,
        {wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 22),
         wdg::GridColumn::of(QStringLiteral("TX_SETOR"), QStringLiteral("Setor / Cargo"), 13),
         wdg::GridColumn::of(QStringLiteral("TX_COMERCIAL"), QStringLiteral("Telefone / Ramal"), 13),
         wdg::GridColumn::of(QStringLiteral("TX_CELULAR"), QStringLiteral("Celular"), 11),
         wdg::GridColumn::of(QStringLiteral("TX_EMAIL"), QStringLiteral("E-Mail"), 18), nascimento,
         // No other window marks the contacts that get a mailing label.
         wdg::GridColumn::of(QStringLiteral("TP_IMPRESSAO"), QStringLiteral("Etiqueta"), 7).setCheck()});
    // The navigator edits the same contacts source as the grid above it.
    navContatos = navegadorDetalhe(contatos, "navContatos", m_dtsContatos);
    auto* lc = new QVBoxLayout(contatos);
    lc->addWidget(grdContatos, 1);
    lc->addWidget(navContatos);

    auto* v = new QVBoxLayout(pagina);
    v->setSpacing(6);
    // The stretch weights 2, 3, 3 and 2 give this row's controls 20%, 30%, 30% and 20% of its
    // width.
    v->addLayout(
        linha({{Rotular(QStringLiteral("Tipo de Fornecedor"), cbxTipoFornecedor), 2},
               {Rotular(QStringLiteral("CNPJ"), edtCnpjcpf, &lblCnpjcpf), 3},
               {Rotular(QStringLiteral("Inscrição Estadual"), edtCiIe, &lblCiIe), 3},
               {Rotular(QStringLiteral("Data de Fundação"), edtDtNascDtFund, &lblDtNascDtFund), 2}}));
    // The "[F2]" in the CEP caption matches the F2 shortcut that montarMenu gives to "Buscar CEP".
    v->addLayout(linha({{Rotular(QStringLiteral("Endereço"), edtEndereco), 8},
                        {Rotular(QStringLiteral("CEP [F2]"), edtCep), 2}}));
    // Estado has weight 1 against 3 for the others, so it gets 1/10 of the row.
    v->addLayout(linha({{Rotular(QStringLiteral("Bairro"), cbxBairro), 3},
                        {Rotular(QStringLiteral("Cidade"), cbxCidade), 3},
                        {Rotular(QStringLiteral("Estado"), cbxEstado), 1},
                        {Rotular(QStringLiteral("País"), cbxPais), 3}}));
    v->addLayout(linha({{Rotular(QStringLiteral("Telefone"), edtTelefone), 3},
                        {Rotular(QStringLiteral("FAX"), edtFax), 3},
                        {Rotular(QStringLiteral("Inscrição Municipal"), edtInscricaoMunicipal), 2},
                        {Rotular(QStringLiteral("Data Cadastro"), edtDtCadastro), 2}}));
    v->addLayout(linha({{Rotular(QStringLiteral("E-Mail"), comBotao(edtEmail, btnEmail)), 1},
                        {Rotular(QStringLiteral("Web Site"), edtWebSite), 1}}));
    v->addLayout(linha({{Rotular(QStringLiteral("Perfil"), comBotao(cbxPerfil, btnPerfil)), 1},
                        {Rotular(QStringLiteral("Segmento"), comBotao(cbxSegmento, btnSegmento)), 1},
                        {Rotular(QStringLiteral("Atividade"), comBotao(cbxAtividade, btnAtividade)), 1}}));
    // The contacts box alone has a stretch, so it takes the page's spare height.
    v->addWidget(contatos, 1);

    // The document edits run their checks on saiu, that is after their text has reached the field.
    wdg::connectGuarded(edtCnpjcpf, &TEditSaida::saiu, this, &TcadFornecedores::edtCnpjcpfExit);
    wdg::connectGuarded(edtCiIe, &TEditSaida::saiu, this, &TcadFornecedores::edtCiIeExit);
    wdg::connectGuarded(btnEmail, &QToolButton::clicked, this, &TcadFornecedores::btnEmailClick);
    wdg::connectGuarded(btnPerfil, &QToolButton::clicked, this, &TcadFornecedores::btnPerfilClick);
    wdg::connectGuarded(btnSegmento, &QToolButton::clicked, this, &TcadFornecedores::btnSegmentoClick);
    wdg::connectGuarded(btnAtividade, &QToolButton::clicked, this, &TcadFornecedores::btnAtividadeClick);
}

void TcadFornecedores::montarInformacoes() {
    // The page's parent is the tab widget, and it becomes a tab at the end of this method.
    tabInformacoes = Nomear(new QWidget(pcClientes), "tabInformacoes");
    QWidget* pagina = tabInformacoes;
    memSocios = Nomear(new wdg::DbMemo(pagina), "memSocios");
    memSocios->setDataSource(dtsDB);
    memSocios->setDataField(QStringLiteral("TL_SOCIOS"));
    memObservacoes = Nomear(new wdg::DbMemo(pagina), "memObservacoes");
    memObservacoes->setDataSource(dtsDB);
    memObservacoes->setDataField(QStringLiteral("TL_OBSERVACOES"));

    auto* comerciais = new QGroupBox(QStringLiteral(" Referências Comerciais "), pagina);
    ds::DataSource* dtsComerciais =
        fonteDaPagina(this, dtmKalvorin->tblFornecedoresComerciais, pagina, "dtsComerciais");
    grdComerciais =
        gradeDetalhe(comerciais, "grdComerciais", dtsComerciais,
                     {wdg::GridColumn::of(QStringLiteral("TX_EMPRESA"), QStringLiteral("Empresa"), 20),
                      wdg::GridColumn::of(QStringLiteral("TX_TELEFONE"), QStringLiteral("Telefone"), 13),
                      wdg::GridColumn::of(QStringLiteral("TX_CONTATO"), QStringLiteral("Contato"), 16)});
    navComerciais = navegadorDetalhe(comerciais, "navComerciais", dtsComerciais);
    auto* lc = new QVBoxLayout(comerciais);
    lc->addWidget(grdComerciais, 1);
    lc->addWidget(navComerciais);

    auto* bancos = new QGroupBox(QStringLiteral(" Referências Bancárias "), pagina);
    ds::DataSource* dtsBancos = fonteDaPagina(this, dtmKalvorin->tblFornecedoresBancos, pagina, "dtsBancos");
    grdBancos =
        gradeDetalhe(bancos, "grdBancos", dtsBancos,
                     {wdg::GridColumn::of(QStringLiteral("TX_BANCO"), QStringLiteral("Banco"), 11),
                      wdg::GridColumn::of(QStringLiteral("CD_BANCO"), QStringLiteral("Nº "), 3),
                      wdg::GridColumn::of(QStringLiteral("CD_AGENCIA"), QStringLiteral("Ag."), 5),
                      wdg::GridColumn::of(QStringLiteral("CD_AGENCIA_DV"), QStringLiteral("Dv."), 3),
                      wdg::GridColumn::of(QStringLiteral("CD_CONTA"), QStringLiteral("Conta"), 7),
                      wdg::GridColumn::of(QStringLiteral("CD_CONTA_DV"), QStringLiteral("Dv."), 3),
                      wdg::GridColumn::of(QStringLiteral("TX_CONTATO"), QStringLiteral("Contato"), 10)});
    navBancos = navegadorDetalhe(bancos, "navBancos", dtsBancos);
    auto* lb = new QVBoxLayout(bancos);
    lb->addWidget(grdBancos, 1);
    lb->addWidget(navBancos);

    // The extranet access: the password and its hint are typed blind and never listed.
    auto* acesso = Nomear(new QGroupBox(QStringLiteral(" Acesso "), pagina), "grpAcesso");
    edtLogin = editar(acesso, "edtLogin", dtsDB, QStringLiteral("TX_LOGIN"));
    edtSenha = editar(acesso, "edtSenha", dtsDB, QStringLiteral("TX_SENHA"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtLembrete = editar(acesso, "edtLembrete", dtsDB, QStringLiteral("TX_LEMBRETE"));
    edtLembrete->setEchoMode(QLineEdit::Password);
    chkExtranet = Nomear(new wdg::DbCheckBox(QStringLiteral("Acesso On-Line"), acesso), "chkExtranet");
    // The check stores "S" when ticked and "N" when not.
    chkExtranet->setValues(QStringLiteral("S"), QStringLiteral("N"));
    chkExtranet->setDataSource(dtsDB);
    chkExtranet->setDataField(QStringLiteral("TP_EXTRANET"));
    auto* la = new QHBoxLayout(acesso);
    la->addWidget(Rotular(QStringLiteral("Login"), edtLogin), 2);
    la->addWidget(Rotular(QStringLiteral("Senha"), edtSenha), 2);
    la->addWidget(Rotular(QStringLiteral("Lembrete da Senha"), edtLembrete), 4);
    la->addWidget(chkExtranet, 0, Qt::AlignBottom);

    auto* g = new QGridLayout(pagina);
    g->addWidget(Rotular(QStringLiteral("Sócios"), memSocios), 0, 0);
    g->addWidget(Rotular(QStringLiteral("Observações"), memObservacoes), 0, 1);
    g->addWidget(comerciais, 1, 0);
    g->addWidget(bancos, 1, 1);
    // The access group spans both columns of the bottom row.
    g->addWidget(acesso, 2, 0, 1, 2);
    // Row stretches of 2 and 3 give the memos two fifths and the reference grids three fifths of
    // the spare height.
    g->setRowStretch(0, 2);
    g->setRowStretch(1, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    // Inserting at TabSheet2's index puts Informações just before it and moves TabSheet2 one place
    // right.
    pcClientes->insertTab(pcClientes->indexOf(TabSheet2), pagina, QStringLiteral("Informações"));
}

void TcadFornecedores::montarAbasLeitura() {
    // TabSheet2's index is read once; each new tab goes in at posicao, which then grows. If
    // TabSheet2 sat at 2, Financeiro, Produtos, Descrição and Histórico take 2 to 5 in that order,
    // and TabSheet2 ends at 6.
    const int antesDeProcurar = pcClientes->indexOf(TabSheet2);
    int posicao = antesDeProcurar;
    const auto aba = [&](const char* nome, const QString& titulo) {
        auto* w = Nomear(new QWidget(pcClientes), nome);
        pcClientes->insertTab(posicao++, w, titulo);
        return w;
    };

    tabFinanceiro = aba("tabFinanceiro", QStringLiteral("Financeiro"));
    // Every date column is 11 wide and shown as dd/mm/yyyy.
    const auto data = [](const char* campo, const QString& titulo) {
        wdg::GridColumn c = wdg::GridColumn::of(QLatin1String(campo), titulo, 11);
        return c.setFormat(QStringLiteral("dd/mm/yyyy"));
    };
    // Unlike the other detail grids, this grid takes the data module's own source directly rather
    // than one from fonteDaPagina.
    grdPagamentos = gradeDetalhe(
        tabFinanceiro, "grdPagamentos", &dtmKalvorin->dtsFornecedoresPagamentos,
        {wdg::GridColumn::of(QStringLiteral("CD_DEBITO"), QStringLiteral("Doc. Débito"), 11),
         wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 26),
         data("DT_VENCIMENTO", QStringLiteral("Dt. Vencimento")),
         wdg::GridColumn::of(QStringLiteral("CD_CREDITO"), QStringLiteral("Doc. Crédito"), 11),
         data("DT_PAGAMENTO", QStringLiteral("Dt. Pagamento")),
         wdg::GridColumn::of(QStringLiteral("VL_DOCUMENTO"), QStringLiteral("Vl. Documento"), 12)
             .setFormat(QStringLiteral("#,##0.00")),
         wdg::GridColumn::of(QStringLiteral("TX_FORMA_CREDITO"), QStringLiteral("Forma de Crédito"), 18)});
    // The payables grid cannot be edited and selects whole rows.
    grdPagamentos->setReadOnly(true);
    grdPagamentos->setRowSelect(true);
    (new QVBoxLayout(tabFinanceiro))->addWidget(grdPagamentos);

    tabProdutos = aba("tabProdutos", QStringLiteral("Produtos"));
    grdProdutos = gradeDetalhe(
        tabProdutos, "grdProdutos",
        fonteDaPagina(this, dtmKalvorin->tblFornecedoresProdutos, tabProdutos, "dtsProdutosComprados"),
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição do Produto"), 40),
         wdg::GridColumn::of(QStringLiteral("CD_PRODUTO_FORNECEDOR"), QStringLiteral("Código do Produto"),
                             16),
         data("DT_COMPRA", QStringLiteral("Dt.Compra")),
         wdg::GridColumn::of(QStringLiteral("VL_COMPRA"), QStringLiteral("Vlr.Compra"), 12)
             .setFormat(QStringLiteral("#,##0.00"))});
    // The purchase invoices keep these rows; the tab only shows them.
    grdProdutos->setReadOnly(true);
    grdProdutos->setRowSelect(true);
    (new QVBoxLayout(tabProdutos))->addWidget(grdProdutos);

    tabDescricao = aba("tabDescricao", QStringLiteral("Descrição"));
    memDescricao = Nomear(new wdg::DbMemo(tabDescricao), "memDescricao");
    memDescricao->setDataSource(dtsDB);
    memDescricao->setDataField(QStringLiteral("TL_DESCRICAO"));
    (new QVBoxLayout(tabDescricao))
        ->addWidget(Rotular(QStringLiteral("Descrição dos Produtos e Serviços:"), memDescricao));

    // The '&' makes Alt+H open the history tab.
    tabHistorico = aba("tabHistorico", QStringLiteral("&Histórico"));
    grdHistorico =
        gradeDetalhe(tabHistorico, "grdHistorico",
                     fonteDaPagina(this, dtmBrenmolt->tblFornecedoresHistorico, tabHistorico, "dtsHistorico"),
                     {data("DT_HISTORICO", QStringLiteral("Data")),
                      wdg::GridColumn::of(QStringLiteral("HR_HISTORICO"), QStringLiteral("Hora"), 6),
                      wdg::GridColumn::of(QStringLiteral("TX_ACAO"), QStringLiteral("Ação"), 20),
                      wdg::GridColumn::of(QStringLiteral("TX_ATENDENTE"), QStringLiteral("Atendente"), 20),
                      wdg::GridColumn::of(QStringLiteral("TX_CONTATO"), QStringLiteral("Contato"), 16)});
    (new QVBoxLayout(tabHistorico))->addWidget(grdHistorico);
}

void TcadFornecedores::montarLetras() {
    auto* barra = Nomear(new QWidget(this), "pnlLetras");
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    // One button per letter from A to Z (26 in all), each named btnLetra plus its letter and added
    // to btnLetras in that order.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letra(QLatin1Char{c});
        auto* b = new QToolButton(barra);
        b->setObjectName(QStringLiteral("btnLetra") + letra);
        b->setText(letra);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        h->addWidget(b);
        btnLetras << b;
        // Each lambda captures its own letter by value, and the click runs inside wdg::runGuarded.
        connect(b, &QToolButton::clicked, this,
                [this, letra] { wdg::runGuarded([&] { btnLetraClick(letra); }); });
    }
    // The bar goes into the window through the base's InserirConteudo.
    InserirConteudo(barra);
}

void TcadFornecedores::montarMenu() {
    auto* barra = Nomear(new QMenuBar(this), "mnuPrincipal");
    QMenu* opcoes = barra->addMenu(QStringLiteral("Opções"));
    mnuBuscarCep = opcoes->addAction(QStringLiteral("Buscar CEP"));
    mnuBuscarCep->setObjectName(QStringLiteral("mnuBuscarCep"));
    mnuBuscarCep->setShortcut(Qt::Key_F2);
    // A window-wide context makes F2 work from any control of this window.
    mnuBuscarCep->setShortcutContext(Qt::WindowShortcut);
    // The window takes F2 wherever the focus is, menu bar shown or not.
    addAction(mnuBuscarCep);
    wdg::connectGuarded(mnuBuscarCep, &QAction::triggered, this, &TcadFornecedores::mnuBuscarCepClick);

    QMenu* selecionar = barra->addMenu(QStringLiteral("Selecionar"));
    // QActionGroup is exclusive by default, so checking one selection unchecks the others.
    m_selecoes = new QActionGroup(this);
    const auto radio = [&](const char* nome, const QString& texto, void (TcadFornecedores::*acao)()) {
        QAction* a = selecionar->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        a->setCheckable(true);
        m_selecoes->addAction(a);
        wdg::connectGuarded(a, &QAction::triggered, this, acao);
        return a;
    };
    mnuAtivos = radio("mnuAtivos", QStringLiteral("Ativos"), &TcadFornecedores::mnuAtivosClick);
    mnuInativos = radio("mnuInativos", QStringLiteral("Inativos"), &TcadFornecedores::mnuInativosClick);
    mnuTodos = radio("mnuTodos", QStringLiteral("Todos"), &TcadFornecedores::mnuTodosClick);
    selecionar->addSeparator();
    mnuSemEmail =
        radio("mnuSemEmail", QStringLiteral("Fornecedores sem E-Mail"), &TcadFornecedores::mnuSemEmailClick);

    QMenu* consulta = barra->addMenu(QStringLiteral("Consulta"));
    mnuProdutosComprados = consulta->addAction(QStringLiteral("Produtos Comprados"));
    mnuProdutosComprados->setObjectName(QStringLiteral("mnuProdutosComprados"));
    wdg::connectGuarded(mnuProdutosComprados, &QAction::triggered, this,
                        &TcadFornecedores::mnuProdutosCompradosClick);

    QMenu* impressao = barra->addMenu(QStringLiteral("Impressão"));
    mnuRelacao = impressao->addAction(QStringLiteral("Relação de Fornecedores"));
    mnuRelacao->setObjectName(QStringLiteral("mnuRelacao"));
    wdg::connectGuarded(mnuRelacao, &QAction::triggered, this, &TcadFornecedores::mnuRelacaoClick);
    mnuFicha = impressao->addAction(QStringLiteral("Ficha do Fornecedor"));
    mnuFicha->setObjectName(QStringLiteral("mnuFicha"));
    wdg::connectGuarded(mnuFicha, &QAction::triggered, this, &TcadFornecedores::mnuFichaClick);
    impressao->addSeparator();
    mnuEtiquetasNome = impressao->addAction(QStringLiteral("Etiquetas para Mala Direta (Nome)"));
    mnuEtiquetasNome->setObjectName(QStringLiteral("mnuEtiquetasNome"));
    mnuEtiquetasContatos = impressao->addAction(QStringLiteral("Etiquetas para Mala Direta (Contatos)"));
    mnuEtiquetasContatos->setObjectName(QStringLiteral("mnuEtiquetasContatos"));
    // Both label items go to one handler, which is told which item was triggered, so it can tell
    // names from contacts.
    for (QAction* item : {mnuEtiquetasNome, mnuEtiquetasContatos})
        connect(item, &QAction::triggered, this,
                [this, item] { wdg::runGuarded([&] { mnuEtiquetasClick(item); }); });

    // The base's DefinirMenu receives the built bar.
    DefinirMenu(barra);
}
