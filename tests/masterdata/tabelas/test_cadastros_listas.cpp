/*
 * Tests the small list windows. Each Lista entry describes one window: how it is made, its
 * caption, the dataset it should bind, the grid headers, and the table, key and columns a new row
 * takes. The tests loop over these entries, so every window is checked the same way. The list
 * tests open and close each window, add a row through the navigator and read it back with its user
 * and defaults, and read the display text of coded columns. The segment import tests go through
 * the file dialog or call the import directly, spy on the progress window, and check that a bad
 * file or a refused row leaves the table as it was.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/fornecedores/ucadPerfisFornecedores.h"
#include "masterdata/tabelas/ucadAplicacoes.h"
#include "masterdata/tabelas/ucadAtividades.h"
#include "masterdata/tabelas/ucadCFOP.h"
#include "masterdata/tabelas/ucadEstoques.h"
#include "masterdata/tabelas/ucadFabricantes.h"
#include "masterdata/tabelas/ucadFormasPagamento.h"
#include "masterdata/tabelas/ucadGrupos.h"
#include "masterdata/tabelas/ucadSegmentos.h"
#include "masterdata/tabelas/ucadTiposDocumentos.h"
#include "masterdata/tabelas/ucadUnidades.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/StatusBar.h"
#include "support/EspiaoProgresso.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <functional>

using cadastros_teste::AoAbrirModal;
using cadastros_teste::CadastrosTest;
using cadastros_teste::fixture;

namespace {

// One list window: how it is made, what it shows and the row a new line becomes.
struct Lista {
    // Used only to label failures.
    const char* nome;
    // The factories capture the fixture so they can call its abrir template.
    std::function<TmstLista*()> abrir;
    const char* titulo;
    // Read when called, from the data modules that SetUp made; the window under test must bind
    // this same object.
    std::function<ds::Dataset*()> dataset;
    // The expected grid headers, in column order.
    QStringList colunas;
    const char* tabela;
    // Together with tabela, builds the SQL that counts the new row and requires a positive key.
    const char* chave;
    const char* descricao; // the column typed into a new row
    const char* padroes;   // what the new row holds besides, as "COLUNA=valor;..."; empty: nothing
};

class ListasTest : public CadastrosTest {
protected:
    // Built on each call. The lambdas capture this, so the entries are only usable while the
    // fixture lives.
    std::vector<Lista> listas() {
        return {
            {"Grupos",
             [this] { return abrir<TcadGrupos>(); },
             "Grupos",
             [this] { return &drevo->tblGrupos; },
             {"Código", "Descrição", "Classe", "Site"},
             "DVO_GRUPOS",
             "ID_GRUPO",
             "TX_DESCRICAO",
             ""},
            {"Unidades",
             [this] { return abrir<TcadUnidades>(); },
             "Unidades",
             [this] { return &drevo->tblUnidades; },
             {"Unidade", "Decimais"},
             "DVO_UNIDADES",
             "ID_UNIDADE",
             "TX_UNIDADE",
             ""},
            {"Estoques",
             [this] { return abrir<TcadEstoques>(); },
             "Estoques",
             [this] { return &drevo->tblEstoques; },
             {"Descrição", "Centro de Custo"},
             "DVO_ESTOQUES",
             "ID_ESTOQUE",
             "TX_DESCRICAO",
             ""},
            {"CFOP",
             [this] { return abrir<TcadCFOP>(); },
             "CFOP",
             [this] { return &drevo->tblCFOP; },
             {"Código", "Título", "Tipo", "ICMS", "IPI", "Venda", "Comissão", "Importação", "Exportação"},
             "DVO_CFOP",
             "ID_CFOP",
             "TX_TITULO",
             "TP_ICMS=S;TP_IPI=S"},
            {"Fabricantes",
             [this] { return abrir<TcadFabricantes>(); },
             "Fabricantes",
             [this] { return &drevo->tblFabricantes; },
             {"Nome", "Código", "Comissão(%)", "Situação"},
             "DVO_FABRICANTES",
             "ID_FABRICANTE",
             "TX_NOME",
             "TP_SITUACAO=A"},
            {"Aplicacoes",
             [this] { return abrir<TcadAplicacoes>(); },
             "Cadastro de Aplicações",
             [this] { return &drevo->tblAplicacoes; },
             {"Descrição", "Situação"},
             "DVO_APLICACOES",
             "ID_APLICACAO",
             "TX_DESCRICAO",
             "TP_SITUACAO=A"},
            {"TiposDocumentos",
             [this] { return abrir<TcadTiposDocumentos>(); },
             "Tipos de Documentos",
             [this] { return &kalvorin->tblTiposDocumentos; },
             {"Descrição", "Numeração", "Auto", "Situação"},
             "KLV_TIPOSDOCUMENTOS",
             "ID_TIPODOCUMENTO",
             "TX_DESCRICAO",
             "TP_SITUACAO=A"},
            {"PerfisFornecedores",
             [this] { return abrir<TcadPerfisFornecedores>(); },
             "Perfis de Fornecedores",
             [this] { return &brenmolt->tblPerfisFornecedores; },
             {"Descrição", "Código", "Situação"},
             "BRN_PERFISFORNECEDORES",
             "ID_PERFIL",
             "TX_DESCRICAO",
             "TP_SITUACAO=A"},
            {"Segmentos",
             [this] { return abrir<TcadSegmentos>(); },
             "Segmentos",
             [this] { return &brenmolt->tblSegmentos; },
             {"Descrição"},
             "BRN_SEGMENTOS",
             "ID_SEGMENTO",
             "TX_DESCRICAO",
             ""},
            {"Atividades",
             [this] { return abrir<TcadAtividades>(); },
             "Atividades",
             [this] { return &brenmolt->tblAtividades; },
             {"Descrição"},
             "BRN_ATIVIDADES",
             "ID_ATIVIDADE",
             "TX_DESCRICAO",
             ""},
            {"FormasPagamento",
             [this] { return abrir<TcadFormasPagamento>(); },
             "Formas de Pagamento",
             [this] { return &kalvorin->tblFormasPagamento; },
             {"Descrição", "Situação"},
             "KLV_FORMASPAGAMENTO",
             "ID_FORMAPAGAMENTO",
             "TX_DESCRICAO",
             "TP_SITUACAO=A"},
        };
    }
    // The horizontal header text of each model column, in order, compared whole with
    // Lista::colunas.
    static QStringList titulos(const wdg::DbGrid* grade) {
        QStringList t;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            t << grade->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    // The model's display text of a cell, so formatted values such as "2,50" are compared as the
    // grid shows them.
    QString celula(const wdg::DbGrid* grade, int linha, int coluna) {
        return grade->model()->data(grade->model()->index(linha, coluna)).toString();
    }
};

TEST_F(ListasTest, EachListShowsItsTableUnderItsCaptionAndColumns) {
    for (const Lista& l : listas()) {
        // QPointer turns null when the window is deleted; after close and liberarPendentes, a null
        // pointer shows the window was freed.
        QPointer<TmstLista> frm = l.abrir();
        EXPECT_EQ(frm->windowTitle(), QString::fromUtf8(l.titulo)) << l.nome;
        EXPECT_EQ(frm->dtsDB->dataset(), l.dataset()) << l.nome;
        EXPECT_TRUE(l.dataset()->active()) << l.nome;
        EXPECT_EQ(titulos(frm->grdLista), l.colunas) << l.nome;
        // The database is fresh, so every list starts with zero rows.
        EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 0") << l.nome;
        frm->close();
        cadastros_teste::liberarPendentes();
        EXPECT_TRUE(frm.isNull()) << l.nome;
    }
}

TEST_F(ListasTest, ARowAddedThroughTheNavigatorIsKeyedDefaultedAndStamped) {
    for (const Lista& l : listas()) {
        TmstLista* frm = l.abrir();
        // Only the description is typed; the key, the user and the defaults must come from the
        // program.
        clicar(frm, "btnNovo");
        ds::Dataset* d = l.dataset();
        ASSERT_TRUE(d->isEditing()) << l.nome;
        d->fieldByName(QLatin1String(l.descricao)).setValue(QStringLiteral("NOVO"));
        clicar(frm, "btnConfirmar");
        const QString tabela = QLatin1String(l.tabela);
        // The count requires the typed text, user 7 as set in SetUp, and a positive key, so a row
        // saved without its key or user stamp fails.
        EXPECT_EQ(contar(tabela, QStringLiteral("%1 = 'NOVO' AND ID_USUARIO = 7 AND %2 > 0")
                                     .arg(QLatin1String(l.descricao), QLatin1String(l.chave))),
                  1)
            << l.nome;
        // padroes is split at ';' and each part at '='; for CFOP, "TP_ICMS=S;TP_IPI=S" gives two
        // checks. A SELECT without WHERE is enough because the table holds only this row.
        for (const QString& par : QString::fromLatin1(l.padroes).split(';', Qt::SkipEmptyParts)) {
            const QStringList p = par.split('=');
            EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2").arg(p[0], tabela)).toString(), p[1])
                << l.nome;
        }
        EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 1") << l.nome;
        // Panel 2 must begin with the logged user's name followed by " - ".
        EXPECT_TRUE(frm->stbStatus->panelText(2).startsWith("MARIA DAS DORES SOUZA - ")) << l.nome;
        frm->close();
    }
}

TEST_F(ListasTest, CodedColumnsShowTheirTextsAndListsShowTheRowsTheyPointTo) {
    // Rows the lists point to or decode: a class, a cost centre, and coded status, percentage and
    // note type.
    executar(QStringLiteral("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (3, 'FERRAGENS')"));
    executar(QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE, TP_SITE) "
                            "VALUES (1, 'PARAFUSOS', 3, 'S')"));
    executar(QStringLiteral("INSERT INTO KLV_CENTROSCUSTO (ID_CENTROCUSTO, TX_TITULO, TP_SITUACAO) "
                            "VALUES (4, 'LOJA CENTRO', 'A')"));
    executar(QStringLiteral("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, ID_CENTROCUSTO) "
                            "VALUES (1, 'DEPOSITO', 4)"));
    executar(
        QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME, TP_SITUACAO, PR_REPRESENTANTE) "
                       "VALUES (1, 'ACME', 'I', 2.5)"));
    executar(
        QStringLiteral("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO, TP_NF, TL_DESCRICAO) "
                       "VALUES (1, '1102', 'COMPRA PARA COMERCIALIZACAO', 'E', 'Compra de mercadoria')"));
    executar(QStringLiteral("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO, TP_NF, TL_DESCRICAO) "
                            "VALUES (2, '5102', 'VENDA DE MERCADORIA', 'S', 'Venda de mercadoria')"));
    const struct {
        std::function<TmstLista*()> abrir;
        int coluna;
        const char* esperado;
    } casos[] = {
        {[this] { return abrir<TcadGrupos>(); }, 2, "FERRAGENS"},
        {[this] { return abrir<TcadEstoques>(); }, 1, "LOJA CENTRO"},
        {[this] { return abrir<TcadFabricantes>(); }, 3, "Inativo"},
        {[this] { return abrir<TcadFabricantes>(); }, 2, "2,50"},
        {[this] { return abrir<TcadCFOP>(); }, 2, "Entrada"},
    };
    for (const auto& c : casos) {
        TmstLista* frm = c.abrir();
        EXPECT_EQ(celula(frm->grdLista, 0, c.coluna), c.esperado) << frm->windowTitle().toStdString();
        frm->close();
    }

    auto* cfop = abrir<TcadCFOP>();
    // The memo shows TL_DESCRICAO of the current CFOP, the first seeded one.
    EXPECT_EQ(cfop->edtDescricao->text(), "Compra de mercadoria");
    drevo->tblCFOP.next();
    EXPECT_EQ(cfop->edtDescricao->text(), "Venda de mercadoria") << "the memo follows the row";
    // A picture for inspection only; nothing checks it.
    cadastros_teste::CadastrosTest::fotografar(cfop, QStringLiteral("cfop"));
    cfop->close();
}

// ---------------------------------------------------------------------------------------------
// segment import

class SegmentosTest : public CadastrosTest {
protected:
    QStringList segmentos() {
        conn().autoCommit();
        fb::Statement s(conn());
        // Ordered by key: seeded rows take ids below 500, which SetUp reserves, so they come
        // before the imported ones.
        s.prepare(QStringLiteral("SELECT TX_DESCRICAO FROM BRN_SEGMENTOS ORDER BY ID_SEGMENTO"));
        s.execute();
        QStringList out;
        while (s.fetch())
            out << s.value(0).toString();
        return out;
    }
};

TEST_F(SegmentosTest, ImportAddsEachNewDescriptionOnceAndLeavesTheOthers) {
    executar(QStringLiteral("INSERT INTO BRN_SEGMENTOS (ID_SEGMENTO, TX_DESCRICAO) VALUES (50, 'VAREJO')"));
    auto* frm = abrir<TcadSegmentos>();
    // Answers the file dialog as it opens; vistas records the object name of every modal that was
    // shown.
    AoAbrirModal dialogo([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Importar Recebimentos");
        cadastros_teste::escolherArquivo(d, fixture(QStringLiteral("segmentos.txt")));
    });
    frm->mnuImportarSegmentos->trigger();
    EXPECT_EQ(dialogo.vistas, QStringList{"dlgArquivoTexto"});
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
    // The seeded VAREJO stays single, Varejo is added because it differs only in case, and the
    // long description is expected cut to 60 characters.
    EXPECT_EQ(segmentos(), (QStringList{"VAREJO", "ATACADO", "Varejo",
                                        "INDÚSTRIA DE TRANSFORMAÇÃO DE PRODUTOS ALIMENTÍCIOS E BEBIDA"}))
        << "exact and case-sensitive; cut to 60 characters";
    // The list is refreshed after the import: one seeded row plus three imported.
    EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 4");
    frm->close();
}

TEST_F(SegmentosTest, TheProgressWindowShowsTheImportAsItGoes) {
    auto* frm = abrir<TcadSegmentos>();
    // The spy works as an application event filter; it is removed before its records are read.
    testing_support::EspiaoProgresso espiao;
    ASSERT_TRUE(frm->ImportarSegmentos(fixture(QStringLiteral("segmentos.txt"))));
    qApp->removeEventFilter(&espiao);
    const QStringList& v = espiao.vistos;
    // First a general text at 0 out of 100, then each line with its position out of 5.
    EXPECT_TRUE(v.contains("Importação de Segmentos|Importando Segmentos|0/100"))
        << v.join('\n').toStdString();
    EXPECT_TRUE(v.contains("Importação de Segmentos|ATACADO|1/5")) << v.join('\n').toStdString();
    EXPECT_TRUE(v.contains("Importação de Segmentos|Varejo|4/5")) << v.join('\n').toStdString();
    // No visible gauge window may be left once the import returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "frmGauge" && w->isVisible()) << "closed at the end";
    frm->close();
}

TEST_F(SegmentosTest, AWrongFileOrARefusedLineAddsNothing) {
    // Must come before anything opens the table, which would then refuse the new constraint.
    unico(QStringLiteral("BRN_SEGMENTOS"), QStringLiteral("TX_DESCRICAO"));
    executar(QStringLiteral("INSERT INTO BRN_SEGMENTOS (ID_SEGMENTO, TX_DESCRICAO) VALUES (50, 'SERVIÇOS')"));
    auto* frm = abrir<TcadSegmentos>();
    EXPECT_FALSE(frm->ImportarSegmentos(fixture(QStringLiteral("segmentos_valores_demais.txt"))));
    EXPECT_EQ(mensagens.texts(), QStringList{"Linha 3: há 2 valores, mas a primeira linha nomeia 1 campos.\r"
                                             "Nenhum segmento foi importado."});
    EXPECT_EQ(segmentos(), QStringList{"SERVIÇOS"});

    // Another workstation adds "Varejo" meanwhile: the database refuses the file's (line 6), and
    // the whole file goes back.
    executar(QStringLiteral("INSERT INTO BRN_SEGMENTOS (ID_SEGMENTO, TX_DESCRICAO) VALUES (51, 'Varejo')"));
    mensagens.clear();
    EXPECT_FALSE(frm->ImportarSegmentos(fixture(QStringLiteral("segmentos.txt"))));
    // Asserted first, because back() on an empty list could not be read.
    ASSERT_FALSE(mensagens.texts().isEmpty());
    EXPECT_EQ(mensagens.texts().back(),
              "A importação parou na linha 6 do arquivo e foi desfeita: nenhum segmento foi importado.");
    EXPECT_EQ(segmentos(), (QStringList{"SERVIÇOS", "Varejo"}));
    EXPECT_EQ(brenmolt->tblSegmentos.recordCount(), 2) << "the list shows what the database kept";
    frm->close();
}

} // namespace
