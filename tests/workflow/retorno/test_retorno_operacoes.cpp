// Selecting returns (filtered in memory, the fields cleared afterwards, "Todos"), deleting one
// (only the last number, items and header together, the number given back), cancelling it, and
// cancelling or printing refused while it is being edited.

#include "test_retorno_apoio.h"

#include <QAction>
#include <QComboBox>

using namespace retorno_teste;

namespace {

// Compared exactly, accents included, with the question the delete button asks.
const QString kConfirmaApagar = QStringLiteral("Todos os ítems lançados serão apagados. Confirma?");

// Walks the dataset from its first row to eof, so the current row is moved; sorting makes the
// result independent of the dataset's order.
QStringList numeros(ds::Dataset& d) {
    QStringList n;
    for (d.first(); !d.eof(); d.next())
        n << d.fieldByName("CD_RETORNO").asString();
    n.sort();
    return n;
}

class RetornoOperacoes : public RetornoTest {
protected:
    // Opens the window with the selection tab, TabSheet2 of pcClientes, current.
    TmovRetorno* naSelecao() {
        TmovRetorno* w = abrirRetorno();
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        return w;
    }
    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value: a
    // missing number is reported and the test goes on from whichever row is current; the messages
    // are cleared so each test sees only its own.
    TmovRetorno* noRetorno(const char* numero) {
        TmovRetorno* w = abrirRetorno();
        EXPECT_TRUE(cabecalho().locate("CD_RETORNO", QString::fromLatin1(numero)));
        mensagens.clear();
        return w;
    }
};

// An empty string stands for a field left blank; designated initializers let each case set only
// the fields it fills.
struct CasoSelecao {
    const char* nome;
    const char* numero = "";
    const char* fornecedor = "";
    const char* de = "";
    const char* ate = "";
    int situacao = 0; // 1 Aguardando, 2 Cancelada, 3 Emitida
    QStringList esperados;
    bool semInformacoes = false; // the message, then the whole list
};

TEST_F(RetornoOperacoes, SelectionFiltersByEveryFieldAndClearsThem) {
    const QStringList todos{"00001", "00002", "00003"};
    const CasoSelecao casos[] = {
        {.nome = "número", .numero = "00002", .esperados = {"00002"}},
        {.nome = "fornecedor", .fornecedor = "DISTRIBUIDORA", .esperados = {"00001", "00003"}},
        {.nome = "período", .de = "07/03/2024", .ate = "12/03/2024", .esperados = {"00002", "00003"}},
        {.nome = "um dia", .de = "08/03/2024", .ate = "08/03/2024", .esperados = {"00002"}},
        // one date alone selects nothing by date
        {.nome = "só a data inicial", .de = "10/03/2024", .esperados = todos},
        {.nome = "aguardando", .situacao = 1, .esperados = {"00001"}},
        {.nome = "cancelada", .situacao = 2, .esperados = {"00002"}},
        {.nome = "emitida", .situacao = 3, .esperados = {"00003"}},
        {.nome = "fornecedor e situação",
         .fornecedor = "DISTRIBUIDORA",
         .situacao = 3,
         .esperados = {"00003"}},
        {.nome = "número com aspa", .numero = "0000'1", .esperados = todos, .semInformacoes = true},
        {.nome = "nada confere",
         .fornecedor = "FERRAGENS",
         .situacao = 1,
         .esperados = todos,
         .semInformacoes = true},
    };
    // Each case opens its own window, so neither fields nor filter carry over from the case
    // before.
    for (const CasoSelecao& c : casos) {
        TmovRetorno* w = naSelecao();
        mensagens.clear();
        // The number is typed and the focus moved on to the initial date even when the text is
        // empty.
        digitar(w->edtProcurarNota, QString::fromUtf8(c.numero), w->edtProcurarDataInicial);
        // The supplier is typed key by key into the combo's line edit only when the case gives
        // one.
        if (*c.fornecedor) {
            focar(w->edtProcurarFornecedor);
            QTest::keyClicks(w->edtProcurarFornecedor->lineEdit(), QString::fromUtf8(c.fornecedor));
        }
        // Dates are set directly in day/month/year without typing; a case that gives only one date
        // expects no filtering by date.
        w->edtProcurarDataInicial->setText(QString::fromLatin1(c.de));
        w->edtProcurarDataFinal->setText(QString::fromLatin1(c.ate));
        // Index 0 is the empty entry, so situacao 0 leaves the situation out of the search.
        w->cbxProcurarSituacao->setCurrentIndex(c.situacao);
        clicar(w, "btnSelecionar");
        EXPECT_EQ(numeros(cabecalho()), c.esperados) << c.nome;
        EXPECT_EQ(mensagens.texts(), c.semInformacoes ? QStringList{kSemInformacoes} : QStringList{})
            << c.nome;
        // A search with results leaves the header filtered; one without leaves it unfiltered,
        // showing all three.
        EXPECT_EQ(cabecalho().filtered(), !c.semInformacoes) << c.nome;
        // The fields are empty for the next search.
        EXPECT_TRUE(w->edtProcurarNota->text().isEmpty()) << c.nome;
        EXPECT_TRUE(w->edtProcurarFornecedor->currentText().isEmpty()) << c.nome;
        EXPECT_TRUE(w->edtProcurarDataInicial->text().isEmpty()) << c.nome;
        EXPECT_TRUE(w->edtProcurarDataFinal->text().isEmpty()) << c.nome;
        EXPECT_EQ(w->cbxProcurarSituacao->currentIndex(), 0) << c.nome;
        clicar(w, "btnTodos");
        EXPECT_FALSE(cabecalho().filtered()) << c.nome;
        EXPECT_EQ(numeros(cabecalho()), todos) << c.nome;
        w->close();
        liberarPendentes();
    }
}

// The result grid names each return's situation.
TEST_F(RetornoOperacoes, TheResultGridNamesTheSituation) {
    TmovRetorno* w = naSelecao();
    QAbstractItemModel* m = w->grdProcurar->model();
    QStringList situacoes, titulos;
    for (int i = 0; i < m->columnCount(); ++i)
        titulos << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos,
              (QStringList{"Nº Devolução", "Data Devolução", "Fornecedor", "Valor Total", "Situação"}));
    for (int r = 0; r < m->rowCount(); ++r)
        situacoes << m->index(r, 4).data().toString();
    EXPECT_EQ(situacoes, (QStringList{"Aguardando", "Cancelada", "Emitida"}));
    // Row 0 is return 00001, whose supplier is one of the two found by the DISTRIBUIDORA search.
    EXPECT_EQ(m->index(0, 2).data().toString(), "DISTRIBUIDORA ALFA LTDA");
}

struct CasoRecusa {
    const char* numero;
    QString mensagem;
};

// An older number can only be cancelled; a cancelled return cannot go at all.
TEST_F(RetornoOperacoes, OlderAndCancelledReturnsAreNotDeleted) {
    // 00001 is older than the last number and 00002 is cancelled; each refusal must leave the
    // three headers and the three item rows untouched.
    for (const CasoRecusa& c :
         {CasoRecusa{"00001", "Esta DEVOLUÇÃO DE PRODUTOS não pode mais ser apagada, somente CANCELADA."},
          CasoRecusa{"00002", "Esta DEVOLUÇÃO DE PRODUTOS foi CANCELADA e não pode ser APAGADA."}}) {
        TmovRetorno* w = noRetorno(c.numero);
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.numero;
        EXPECT_EQ(contar("DVO_RETORNO"), 3) << c.numero;
        EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS"), 3) << c.numero;
        w->close();
        liberarPendentes();
    }
}

TEST_F(RetornoOperacoes, TheLastReturnGoesWithItsItemsAndItsNumberComesBack) {
    // A second item on return 3 makes four item rows; the two left after deleting show that every
    // item of return 3 went with its header.
    retornoItem(704, 3, PARAFUSO, "UN", 1, 10, 0, 10);
    TmovRetorno* w = noRetorno("00003");
    // The first question is answered No; the second click deletes, so that answer applied to the
    // first question only.
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(contar("DVO_RETORNO"), 3) << "No keeps it";

    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(contar("DVO_RETORNO", "ID_RETORNO = 3"), 0);
    EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS", "ID_RETORNO = 3"), 0);
    EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS"), 2) << "the other returns keep theirs";
    // The counter goes back from 00003 to 00002, so the next confirmed return takes 00003 again.
    EXPECT_EQ(numeracaoRetorno(), "00002");

    clicar(w, "btnNovo");
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(valor("SELECT MAX(CD_RETORNO) FROM DVO_RETORNO").toString(), "00003") << "taken again";
}

// Cancelling asks nothing and keeps items and number; while the return is being edited both
// cancelling and printing are refused with their messages, and nothing is printed.
TEST_F(RetornoOperacoes, CancellingAndPrintingWaitForTheReturnToBeConfirmed) {
    int impressos = 0;
    // Counts each report sent to the viewer, so any printing would show as a count above zero.
    sistema->visualizador = [&](report::Report&) { ++impressos; };
    TmovRetorno* w = noRetorno("00001");
    // Return 00001 is browsed, not edited, so cancelling goes ahead without a question.
    componente<QAction>(w, "CancelarDevoluodeProdutos1")->trigger();
    EXPECT_TRUE(mensagens.texts().isEmpty());
    // X is the stored code the situation combo shows as Cancelada.
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_RETORNO WHERE ID_RETORNO = 1").toString(), "X");
    EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada");
    EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS", "ID_RETORNO = 1"), 1);
    EXPECT_EQ(valor("SELECT CD_RETORNO FROM DVO_RETORNO WHERE ID_RETORNO = 1").toString(), "00001");

    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00003")));
    // With 00003 being modified, both actions are triggered, and their refusals must come in that
    // order, each with its own message.
    clicar(w, "btnModificar");
    componente<QAction>(w, "CancelarDevoluodeProdutos1")->trigger();
    componente<QAction>(w, "mnuImpNotaDevolucao")->trigger();
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"A DEVOLUÇÃO DE PRODUTOS deve ser confirmada antes do CANCELAMENTO",
                           "A DEVOLUÇÃO deve ser confirmada antes da impressão"}));
    // Return 3 still holds E, the code of the Emitida shown on opening.
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_RETORNO WHERE ID_RETORNO = 3").toString(), "E");
    EXPECT_EQ(impressos, 0);
    // The items keep their controls enabled and the window stays in editing: the refusals leave
    // the edit as it was.
    EXPECT_FALSE(itens().controlsDisabled());
    EXPECT_TRUE(w->EmEdicao());

    // A new return, never confirmed, is refused the same way.
    clicar(w, "btnCancelar");
    // A new return has never been confirmed, so printing it is refused with the same message.
    clicar(w, "btnNovo");
    mensagens.clear();
    componente<QAction>(w, "mnuImpNotaDevolucao")->trigger();
    EXPECT_EQ(mensagens.texts(), QStringList{"A DEVOLUÇÃO deve ser confirmada antes da impressão"});
    EXPECT_EQ(impressos, 0);
}

} // namespace
