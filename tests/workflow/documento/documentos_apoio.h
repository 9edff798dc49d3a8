/*
 * Shared ground for the document-window tests: DocumentosTest gives each test its own settings
 * folder and data modules in SetUp, seeds fixed rows whose ids the enums name, and in TearDown
 * closes every window opened through abrir before freeing the modules. The SQL helpers write and
 * read through the system module's connection, and valor calls autoCommit on it before reading.
 * TmovCotacoesTeste sets up the generic TmovDocumento for quotations through a TDocumento
 * description. ImpressaoPdf and olharVisualizador take over printing so a test can inspect the
 * report that was produced.
 */
#pragma once

// The document windows on a fresh database: every data module of the program in start-up order,
// a small purchasing world (warehouses, cost centres, classes, products, a cleaning contract,
// three requisitions, three quotations) and helpers that work the windows as a person does:
// focus, typing, buttons by name, the scripted boxes.

#include "data/ModulosDados.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "reports/ufrmVisualizarRelatorio.h"
#include "support/AoAbrirModal.h"
#include "support/CommitRecusado.h"
#include "support/Operador.h"
#include "support/SistemaTest.h"
#include "workflow/documento/umovDocumento.h"
#include "workflow/requisicoes/umovRequisicoes.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// PrintTo overloads placed in Qt's namespace are found by argument-dependent lookup, so gtest
// prints a failing QString quoted and a QStringList joined with " | ".
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace documentos_teste {

// Ids of the fixture.
enum Produto { PARAFUSO = 1, LUVA = 2, DETERGENTE = 3, ALCOOL = 4, INATIVO = 5, NAO_COMPRADO = 6 };
// Ids of the cost centres seeded by semear; centre 9 is seeded inactive and has no name here.
enum Centro { MANUTENCAO = 5, LIMPEZA = 6, OBRAS = 7, ADMINISTRACAO = 8 };
enum Estoque { ALMOXARIFADO = 1, FILIAL = 2 };

// Texts of the program's boxes that tests compare with exactly.
inline const QString kSemRegistros = QStringLiteral("NÃO EXISTEM REGISTROS PARA ESTA SELEÇÃO");
inline const QString kPerguntaContrato =
    QStringLiteral("Deseja carregar todos os produtos cadastrados nesse contrato?");
inline const QString kQuantidadeMinima = QStringLiteral("A quantidade deve ser maior ou igual a 1");
inline const QString kQuantidadeRecusada =
    QStringLiteral("O produto não pode ser gravado com a quantidade zero ou negativa. Informe a quantidade.");

// A day of March 2024, at midnight.
inline QDateTime dia(int d) {
    // A day outside March's range gives an invalid date.
    return QDateTime(QDate(2024, 3, d), QTime(0, 0));
}

// Deletes what deleteLater() left for the event loop.
inline void liberarPendentes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A quotation window in its simplest form: the list selected by SQL, linked to requisitions.
class TmovCotacoesTeste : public TmovDocumento {
public:
    // The search fields are created on the selection panel and given object names so tests can
    // find them; the contact edit is bound to TX_CONTATO through the header's data source.
    explicit TmovCotacoesTeste(QWidget* owner) : TmovDocumento(owner, documento()) {
        edtNumero = new QLineEdit(pnlSelecao);
        edtNumero->setObjectName("edtProcurarNumero");
        edtRequisicao = new QLineEdit(pnlSelecao);
        edtRequisicao->setObjectName("edtProcurarRequisicao");
        edtContato = new wdg::DbEdit(GroupBox1);
        edtContato->setObjectName("edtContato");
        edtContato->setDataSource(dtsDB);
        edtContato->setDataField("TX_CONTATO");
        LayoutCabecalho->addWidget(edtContato, 0, 0);
        AdicionarCampoSelecao("Nº Cotação", edtNumero);
        AdicionarCampoSelecao("Requisição", edtRequisicao);
        grdProcurar->setColumns({wdg::GridColumn::of("CD_COTACAO", "Cotação")});
        grdProdutos->setColumns({wdg::GridColumn::of("CD_PRODUTO", "Cód.Prod."),
                                 wdg::GridColumn::of("TX_PRODUTO", "Descrição"),
                                 wdg::GridColumn::of("NR_QUANTIDADE", "Quant.")});
    }
    // Describes the quotation tables to the generic document window: header and item datasets,
    // key, number and date fields, the numbering series, and SQL-driven selection.
    static TDocumento documento() {
        TDocumento d;
        d.Cabecalho = &dtmDrevo->tblCotacoes;
        d.Itens = &dtmDrevo->tblCotacoesProdutos;
        d.TabelaItens = "DVO_COTACOES_PRODUTOS";
        d.Chave = "ID_COTACAO";
        d.CampoNumero = "CD_COTACAO";
        d.CampoData = "DT_COTACAO";
        d.Serie = "DVO_COTACOES";
        d.ModoSelecao = TDocumento::Selecao::Sql;
        d.SqlSelecao = "SELECT * FROM DVO_COTACOES WHERE 1=1 ";
        // 1=2 matches no row, so the list opened with it is empty until Selecionar.
        d.SqlInicial = "SELECT * FROM DVO_COTACOES WHERE 1=2";
        d.Mesclar = TDocumento::Mesclagem::Produto;
        d.PadroesSoEmEdicao = false;
        return d;
    }
    // The requisitions are opened after the base set-up because MontarSelecao searches them.
    void FormCreate() override {
        TmovDocumento::FormCreate();
        Abrir(dtmDrevo->tblRequisicoes);
    }
    QLineEdit* edtNumero;
    QLineEdit* edtRequisicao;
    wdg::DbEdit* edtContato;

protected:
    // Filters by the quotation number as typed, and by the requisition through its number, going
    // from CD_REQUISICAO to the quotation's ID_REQUISICAO.
    void MontarSelecao(TSelecao& s) override {
        s.Texto("CD_COTACAO", edtNumero->text());
        SelecionarVinculado(s, dtmDrevo->tblRequisicoes, "CD_REQUISICAO", "ID_REQUISICAO",
                            edtRequisicao->text(), "DVO_COTACOES", "ID_COTACAO", "ID_REQUISICAO");
    }
};

// The printed form as the report routine is handed it: written as PDF into its own folder, with
// its template's name, how many were printed and whether the items' display was paused meanwhile.
struct ImpressaoPdf {
    // Replaces the system's viewer with a lambda that records the template name, counts the call
    // and exports the report to the PDF path; the lambda captures this, so the ImpressaoPdf must
    // outlive any printing done afterwards.
    void capturarImpressao(TdtmSistema& sistema, const QString& nomePdf, ds::Dataset* itens = nullptr) {
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath(nomePdf);
        sistema.visualizador = [this, itens](report::Report& r) {
            modelo = r.templateName();
            // Whether the items' display is paused is read at the moment of printing, not
            // afterwards.
            if (itens) pausados = itens->controlsDisabled();
            ++impressoes;
            QString erro;
            EXPECT_TRUE(r.exportPdf(pdf(), &erro)) << erro.toStdString();
        };
    }
    QString pdf() const { return arquivo; }
    // The line of the PDF's text that holds `contendo`, its blanks squeezed.
    static QString linha(const QString& texto, const QString& contendo) {
        // Returns the first line that contains the text, or an empty string when none does.
        for (const QString& l : texto.split('\n'))
            if (l.contains(contendo)) return l.simplified();
        return {};
    }

    QTemporaryDir pasta;
    QString arquivo;
    QString modelo;
    bool pausados = false;
    int impressoes = 0;
};

// The real viewer opened by `imprimir`: its pages and title, looked at and closed at once.
struct VistoNoVisualizador {
    bool fechou = false;
    int paginas = -1;
    QString titulo;
};
// Runs imprimir with a hook on modal dialogs that expects the report viewer, runs its show timer
// so pages are built, records page count and title, and closes it; paginas stays -1 without a
// document and fechou stays false if no dialog opened.
template <typename F> VistoNoVisualizador olharVisualizador(F imprimir) {
    VistoNoVisualizador visto;
    testing_support::AoAbrirModal aoAbrir([&](QDialog* d) {
        auto* viewer = qobject_cast<TfrmVisualizarRelatorio*>(d);
        ASSERT_TRUE(viewer) << d->objectName().toStdString();
        viewer->tmrShowTimer();
        if (viewer->documento()) visto.paginas = viewer->documento()->pageCount();
        visto.titulo = viewer->windowTitle();
        visto.fechou = true;
        viewer->close();
    });
    imprimir();
    return visto;
}

class DocumentosTest : public testing_support::SistemaTest {
protected:
    // The settings root is set before the base set-up, antesDosModulos runs before the other
    // modules are created, and seeding comes after them; messages are cleared so only the test's
    // own boxes are compared.
    void SetUp() override {
        ASSERT_TRUE(registro.isValid());
        os::UserSettings::setRootFolder(registro.path());
        SistemaTest::SetUp();
        antesDosModulos();
        modulos.criarDemais();
        semear();
        mensagens.clear();
    }
    // Teardown mirrors set-up: windows closed, deferred deletes run, modules freed, base torn
    // down, settings root reset.
    void TearDown() override {
        for (const QPointer<QWidget>& w : janelas)
            if (w) w->close();
        liberarPendentes();
        modulos.liberar();
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }
    // DDL a test needs before the modules prepare their statements.
    virtual void antesDosModulos() {}
    // Runs `acao` with the database refusing its commit: nothing of it stays in the tables, even
    // after a later save, no file is left in the program's folder, and the user is told.
    void semGravarComRecusa(const QStringList& tabelas, const std::function<void()>& acao) {
        // Cleared first so the final check counts only boxes shown by acao.
        mensagens.clear();
        testing_support::CommitRecusado::conferir(dtmSistema->IBODatabase.connection(), tabelas,
                                                  pastaPrograma(), acao);
        EXPECT_FALSE(mensagens.texts().isEmpty()) << "the failure is shown";
    }

    // ---- the database
    void exec(const QString& sql, const QVariantMap& params = {}) {
        ds::executeSql(dtmSistema->IBODatabase, sql, params);
    }
    // From now on `coluna` of `tabela` takes only the values listed (a foreign key to a table of
    // them, of `tipo`): a write of any other is refused, to see what a refusal leaves behind.
    void somentePermitidos(const QString& tabela, const QString& coluna, const QString& tipo,
                           const QVariantList& valores) {
        // The helper table and constraint have fixed names, so this works once per test.
        exec(QStringLiteral("CREATE TABLE TST_PERMITIDOS (V %1 NOT NULL PRIMARY KEY)").arg(tipo));
        for (const QVariant& v : valores)
            exec(QStringLiteral("INSERT INTO TST_PERMITIDOS (V) VALUES (:V)"), {{"V", v}});
        exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT FK_TST_PERMITIDOS FOREIGN KEY (%2) REFERENCES "
                            "TST_PERMITIDOS (V)")
                 .arg(tabela, coluna));
    }
    QVariant valor(const QString& sql, const QVariantMap& params = {}) {
        dtmSistema->IBODatabase.connection().autoCommit();
        return fb::selectValue(dtmSistema->IBODatabase.connection(), sql, params);
    }
    // The condition is pasted into the SQL as written; the default counts every row.
    int contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1")) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao)).toInt();
    }
    // The requisitions' series, for tests that check which number was drawn.
    QString numeracao() {
        return valor(QStringLiteral(
                         "SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_REQUISICOES'"))
            .toString();
    }
    // "ID_PRODUTO:QUANTIDADE[:OBSERVACAO]" of a requisition's rows, by item id.
    QStringList itensGravados(int requisicao) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(
            QStringLiteral("SELECT ID_PRODUTO, NR_QUANTIDADE, TX_OBSERVACAO FROM DVO_REQUISICOES_PRODUTOS "
                           "WHERE ID_REQUISICAO = :R ORDER BY ID_ITEM"));
        q.setParam(QStringLiteral("R"), requisicao);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            // QString::number drops trailing zeros, so item 101 reads "1:5" and a quantity of 2.5
            // reads "2.5".
            QString l = q.fieldByName(QStringLiteral("ID_PRODUTO")).asString() + ':' +
                        QString::number(q.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat());
            const QString obs = q.fieldByName(QStringLiteral("TX_OBSERVACAO")).asString();
            if (!obs.isEmpty()) l += ':' + obs;
            linhas << l;
        }
        return linhas;
    }

    void semear() {
        exec("UPDATE SIS_EMPRESA SET TX_NOME = 'COMERCIAL BOA VISTA LTDA', TX_ENDERECO = 'RUA DAS FLORES, "
             "120', "
             "TX_CIDADE = 'CAMPINAS', TX_ESTADO = 'SP', TX_CNPJ = '12.345.678/0001-90', "
             "TX_TELEFONE = '(19) 3232-4545'");
        exec("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'ALMOXARIFADO "
             "CENTRAL', "
             "'A')");
        exec("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, TP_SITUACAO) VALUES (2, 'DEPÓSITO FILIAL', "
             "'A')");
        // Centres 5 to 8 are active; 9 is seeded inactive to check that such centres are excluded.
        const char* centros[][3] = {{"5", "MANUTENÇÃO", "A"},
                                    {"6", "LIMPEZA", "A"},
                                    {"7", "OBRAS", "A"},
                                    {"8", "ADMINISTRAÇÃO", "A"},
                                    {"9", "ANTIGO DEPÓSITO", "I"}};
        for (const auto& c : centros)
            exec("INSERT INTO KLV_CENTROSCUSTO (ID_CENTROCUSTO, CD_CLASSIFICACAO, TX_TITULO, TP_SITUACAO) "
                 "VALUES (:I, :I, :T, :S)",
                 {{"I", QString::fromUtf8(c[0]).toInt()}, {"T", QString::fromUtf8(c[1])}, {"S", c[2]}});
        exec("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (1, 'FERRAGENS')");
        exec("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (2, 'LIMPEZA')");
        exec("INSERT INTO DVO_GRUPOS (ID_GRUPO, ID_CLASSE, TX_DESCRICAO) VALUES (11, 1, 'PARAFUSOS')");
        exec("INSERT INTO DVO_GRUPOS (ID_GRUPO, ID_CLASSE, TX_DESCRICAO) VALUES (21, 2, 'EPI')");
        exec("INSERT INTO DVO_GRUPOS (ID_GRUPO, ID_CLASSE, TX_DESCRICAO) VALUES (22, 2, 'QUÍMICOS')");
        exec("INSERT INTO DVO_APLICACOES (ID_APLICACAO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'MANUTENÇÃO "
             "PREDIAL', "
             "'A')");
        produto(PARAFUSO, "P0001", "PARAFUSO SEXTAVADO 10MM", "CX", "UN", 12.5, "S", "A", 1, 11, "F-100");
        produto(LUVA, "P0002", "LUVA DE PROTEÇÃO", "", "PAR", 3.2, "S", "A", 2, 21, "F-200");
        produto(DETERGENTE, "P0003", "DETERGENTE NEUTRO 5L", "GL", "UN", 18.9, "S", "A", 2, 22, "F-300");
        produto(ALCOOL, "P0004", "ÁLCOOL 70%", "FR", "UN", 7.35, "S", "A", 2, 22, "F-400");
        produto(INATIVO, "P0005", "PANO DE CHÃO (FORA DE LINHA)", "UN", "UN", 1, "S", "I", 2, 21, "F-500");
        produto(NAO_COMPRADO, "P0006", "MÃO DE OBRA INTERNA", "UN", "UN", 1, "N", "A", 1, 11, "F-600");

        // The cleaning contract of the cleaning cost centre, and one without products.
        exec("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME) VALUES (1, 'HOSPITAL SANTA LUZIA')");
        exec("INSERT INTO GMB_CONTRATOS (ID_CONTRATO, ID_CLIENTE, TX_DESCRICAO, ID_CENTROCUSTO, TP_SITUACAO) "
             "VALUES (1, 1, 'CONTRATO LIMPEZA HOSPITALAR', 6, 'A')");
        exec("INSERT INTO GMB_CONTRATOS (ID_CONTRATO, ID_CLIENTE, TX_DESCRICAO, ID_CENTROCUSTO, TP_SITUACAO) "
             "VALUES (2, 1, 'CONTRATO ADMINISTRATIVO', 8, 'A')");
        // Contract 1 holds three products; contract 2 has none.
        contratoProduto(1, 1, DETERGENTE, 10, "GL");
        contratoProduto(2, 1, ALCOOL, 24, "FR");
        contratoProduto(3, 1, LUVA, 50, "PAR");

        // Three requisitions: waiting, cancelled, closed; the series stands at the last one.
        requisicao(1, "00001", dia(1), MANUTENCAO, "ANA PAULA", "NF-10", "A");
        // Requisition 2 is dated 15:30 on the 5th.
        requisicao(2, "00002", dia(5).addSecs(15 * 3600 + 30 * 60), LIMPEZA, "JOÃO D'ÁVILA", "NF-20", "X");
        requisicao(3, "00003", dia(10), MANUTENCAO, "CARLOS", "", "E");
        item(101, 1, PARAFUSO, "CX", 5);
        item(102, 1, LUVA, "PAR", 10);
        item(103, 2, DETERGENTE, "GL", 2);
        item(104, 3, PARAFUSO, "CX", 1);
        // The series stands at 00003, so the next requisition saved gets 00004.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('DVO_REQUISICOES', '00003', 'S') MATCHING (TX_TABELA)");
        // Ids drawn from here on do not meet the fixture's.
        for (const char* tabela :
             {"DVO_REQUISICOES", "DVO_REQUISICOES_PRODUTOS", "DVO_COTACOES", "DVO_COTACOES_PRODUTOS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});

        // Quotations of requisition 1 (two) and 3 (one); none of requisition 2.
        cotacao(1, "00001", 1, dia(2));
        cotacao(2, "00002", 1, dia(3));
        cotacao(3, "00003", 3, dia(11));
    }
    void produto(int id, const char* codigo, const char* descricao, const char* compra, const char* estoque,
                 double preco, const char* compras, const char* situacao, int classe, int grupo,
                 const char* fabricante) {
        exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, TX_UNIDADE_COMPRA, "
             "TX_UNIDADE_ESTOQUE, "
             "VL_COMPRA, TP_COMPRAS, TP_SITUACAO, ID_CLASSE, ID_GRUPO, CD_PRODUTO_FABRICANTE) "
             "VALUES (:I, :C, :D, :UC, :UE, :V, :TC, :S, :CL, :G, :F)",
             {{"I", id},
              {"C", QString::fromUtf8(codigo)},
              {"D", QString::fromUtf8(descricao)},
              {"UC", QString::fromUtf8(compra)},
              {"UE", QString::fromUtf8(estoque)},
              {"V", preco},
              {"TC", QString::fromUtf8(compras)},
              {"S", QString::fromUtf8(situacao)},
              {"CL", classe},
              {"G", grupo},
              {"F", QString::fromUtf8(fabricante)}});
    }
    void contratoProduto(int item, int contrato, int produtoId, double quantidade, const char* unidade) {
        exec("INSERT INTO GMB_CONTRATOS_PRODUTOS (ID_ITEM, ID_CONTRATO, ID_PRODUTO, NR_QUANTIDADE, "
             "TX_UNIDADE) "
             "VALUES (:I, :C, :P, :Q, :U)",
             {{"I", item}, {"C", contrato}, {"P", produtoId}, {"Q", quantidade}, {"U", unidade}});
    }
    void requisicao(int id, const char* numero, const QDateTime& data, int centro, const QString& solicitante,
                    const char* documento, const char* situacao) {
        exec("INSERT INTO DVO_REQUISICOES (ID_REQUISICAO, CD_REQUISICAO, DT_REQUISICAO, ID_CENTROCUSTO, "
             "TX_SOLICITANTE, CD_DOCUMENTO, TP_SITUACAO, ID_ESTOQUE) VALUES (:I, :N, :D, :C, :S, :DOC, :SIT, "
             "1)",
             {{"I", id},
              {"N", numero},
              {"D", data},
              {"C", centro},
              {"S", solicitante},
              {"DOC", documento},
              {"SIT", situacao}});
    }
    void item(int id, int requisicaoId, int produtoId, const char* unidade, double quantidade,
              const QString& observacao = {}) {
        // An empty observation is stored as NULL rather than as an empty string.
        exec("INSERT INTO DVO_REQUISICOES_PRODUTOS (ID_ITEM, ID_REQUISICAO, ID_PRODUTO, TX_UNIDADE, "
             "NR_QUANTIDADE, "
             "TX_OBSERVACAO) VALUES (:I, :R, :P, :U, :Q, :O)",
             {{"I", id},
              {"R", requisicaoId},
              {"P", produtoId},
              {"U", unidade},
              {"Q", quantidade},
              {"O", observacao.isEmpty() ? QVariant() : QVariant(observacao)}});
    }
    void cotacao(int id, const char* numero, int requisicaoId, const QDateTime& data) {
        // Every seeded quotation starts in situation A.
        exec("INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, DT_COTACAO, TP_SITUACAO) "
             "VALUES (:I, :N, :R, :D, 'A')",
             {{"I", id}, {"N", numero}, {"R", requisicaoId}, {"D", data}});
    }

    // ---- the windows
    template <class T> T* abrir() {
        // Each window is kept in janelas so TearDown closes it.
        T* w = testing_support::mostrarJanela<T>(QSize(1100, 720));
        janelas << w;
        return w;
    }
    TmovRequisicoes* abrirRequisicoes() { return abrir<TmovRequisicoes>(); }

    // A missing child is recorded as a test failure and null is returned, so callers check before
    // using it.
    template <class T = QPushButton> static T* componente(QWidget* w, const char* nome) {
        T* c = w->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    static void clicar(QWidget* w, const char* nome) {
        // A missing button fails the test and nothing is clicked.
        if (auto* b = componente<QAbstractButton>(w, nome)) b->click();
    }
    static void focar(QWidget* w) { testing_support::focar(w); }
    static void escolher(wdg::DbLookupCombo* lookup, const QString& texto, QWidget* depois) {
        testing_support::escolher(lookup, texto, depois);
    }
    static void digitar(QLineEdit* campo, const QString& texto, QWidget* depois) {
        testing_support::digitar(campo, texto, depois);
    }
    // A new item row typed in the entry line and confirmed with the items' navigator.
    static void lancarItem(TmovRequisicoes* w, const QString& codigo, const QString& quantidade,
                           const QString& observacao = {}) {
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        digitar(w->edtQuantidade, quantidade, w->edtObservacao);
        if (!observacao.isEmpty()) digitar(w->edtObservacao, observacao, w->edtItemAplicacao);
        clicar(w, "btnProdConfirmar");
    }
    // Wraps the panel's text in a one-element list so it compares with a QStringList.
    static QStringList painel(TmovDocumento* w, int i) { return {w->stbStatus->panelText(i)}; }
    // A product in the document's items, one unit of it, left for Confirmar to save with the rest.
    static void umItem(TmovDocumento* w, int produto = PARAFUSO) {
        clicar(w, "btnProdInserir");
        ds::Query& itens = *w->Documento().Itens;
        itens.fieldByName("ID_PRODUTO").setAsInteger(produto);
        // The quantity is set only when the items dataset has that field.
        if (ds::Field* q = itens.findField("NR_QUANTIDADE")) q->setAsFloat(1);
    }

    // The PDF of a report as text (what a person reads on the page).
    static QString textoPdf(const QString& arquivo) {
        // Runs pdftotext with its layout option, writing to standard output, and waits up to 60 s;
        // if the tool cannot run, the text comes back empty.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Where pictures of windows and forms go when asked for (QUINDAR_CAPTURAS names a folder).
    static QString pastaCapturas() { return qEnvironmentVariable("QUINDAR_CAPTURAS"); }

    // Temporary folder used as the settings root, so each test starts with fresh settings.
    QTemporaryDir registro;
    // The modules after the system one (which SistemaTest holds).
    ModulosDados modulos;
    // References to the modules' pointers, so they follow when the modules are created or freed.
    std::unique_ptr<TdtmKalvorin>& kalvorin = modulos.kalvorin;
    std::unique_ptr<TdtmDrevo>& drevo = modulos.drevo;
    // QPointer becomes null when a window is destroyed, so TearDown skips windows already gone.
    QList<QPointer<QWidget>> janelas;
};

} // namespace documentos_teste
