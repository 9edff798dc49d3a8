// "Selecionar": the requisitions filtered in memory, the quotations read again by a statement
// with parameters, linked documents, and typed text that holds a quote.

#include "documentos_apoio.h"

#include <QComboBox>

using namespace documentos_teste;

namespace {

// Walks the dataset from first to eof collecting the field as text, then sorts it so the
// comparison ignores row order; it leaves the dataset's cursor at eof.
QStringList numeros(ds::Dataset& d, const char* campo) {
    QStringList n;
    for (d.first(); !d.eof(); d.next())
        n << d.fieldByName(QString::fromLatin1(campo)).asString();
    n.sort();
    return n;
}

class Selecao : public DocumentosTest {
protected:
    // Opens the requisitions window and brings TabSheet2 to the front of pcClientes before the
    // search fields are typed.
    TmovRequisicoes* janela() {
        TmovRequisicoes* w = abrirRequisicoes();
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        return w;
    }
};

// Each field defaults to empty or zero, so a case sets only the fragments it tests through
// designated initializers; the others are typed as empty, which searches nothing.
struct CasoFiltro {
    const char* nome;
    const char* numero = "";
    const char* documento = "";
    const char* solicitante = "";
    const char* centro = "";
    const char* de = "";
    const char* ate = "";
    int situacao = 0; // 1 Aguardando, 2 Finalizada
    QStringList esperados;
    // When set, the case expects exactly the kSemRegistros box, the whole list in esperados and an
    // unfiltered table.
    bool semRegistros = false; // the message, then the whole list
};

// Every search fragment on its own and together; what matches nothing leaves the whole list.
TEST_F(Selecao, FilterModeSelectsByEveryField) {
    // All three requisitions the fixture holds, which is what an unmatched search must leave on
    // screen.
    const QStringList todas{"00001", "00002", "00003"};
    const CasoFiltro casos[] = {
        {.nome = "número", .numero = "00002", .esperados = {"00002"}},
        {.nome = "documento", .documento = "NF-10", .esperados = {"00001"}},
        {.nome = "solicitante com aspa", .solicitante = "d'ávila", .esperados = {"00002"}},
        {.nome = "centro de custo", .centro = "MANUT", .esperados = {"00001", "00003"}},
        {.nome = "um dia, com hora", .de = "05/03/2024", .ate = "05/03/2024", .esperados = {"00002"}},
        {.nome = "a partir de", .de = "02/03/2024", .esperados = {"00002", "00003"}},
        {.nome = "até", .ate = "04/03/2024", .esperados = {"00001"}},
        {.nome = "aguardando", .situacao = 1, .esperados = {"00001"}},
        {.nome = "finalizada", .situacao = 2, .esperados = {"00003"}},
        {.nome = "centro e situação", .centro = "MANUT", .situacao = 1, .esperados = {"00001"}},
        {.nome = "número com aspa", .numero = "0000'1", .esperados = todas, .semRegistros = true},
        {.nome = "nada confere",
         .documento = "NF-10",
         .situacao = 2,
         .esperados = todas,
         .semRegistros = true},
    };
    // One window serves every case, so each pass writes every search field, empty ones included,
    // to keep the previous case's values out.
    TmovRequisicoes* w = janela();
    for (const CasoFiltro& c : casos) {
        w->edtProcurarNumero->setText(QString::fromUtf8(c.numero));
        w->edtProcurarDocumento->setText(QString::fromUtf8(c.documento));
        w->edtProcurarSolicitante->setText(QString::fromUtf8(c.solicitante));
        // The cost-centre combo is cleared and typed through its line edit with key events, as a
        // user would, rather than set directly.
        focar(w->edtProcurarCentroCusto);
        w->edtProcurarCentroCusto->lineEdit()->selectAll();
        QTest::keyClick(w->edtProcurarCentroCusto->lineEdit(), Qt::Key_Delete);
        if (*c.centro) QTest::keyClicks(w->edtProcurarCentroCusto->lineEdit(), QString::fromUtf8(c.centro));
        // Focus leaves the combo before Selecionar, as when the buyer moves on to another field.
        focar(w->edtProcurarNumero);
        w->edtProcurarDataInicial->setText(QString::fromUtf8(c.de));
        w->edtProcurarDataFinal->setText(QString::fromUtf8(c.ate));
        // The index follows CasoFiltro::situacao: 0 for none, 1 Aguardando, 2 Finalizada.
        w->cbxProcurarSituacao->setCurrentIndex(c.situacao);
        // Cleared so that only the boxes Selecionar raises are compared.
        mensagens.clear();
        clicar(w, "btnSelecionar");
        const bool vazia = c.semRegistros;
        EXPECT_EQ(numeros(drevo->tblRequisicoes, "CD_REQUISICAO"), c.esperados) << c.nome;
        EXPECT_EQ(mensagens.texts(), vazia ? QStringList{kSemRegistros} : QStringList{}) << c.nome;
        // An empty result must drop the filter rather than leave an empty list.
        if (vazia) {
            EXPECT_FALSE(drevo->tblRequisicoes.filtered()) << c.nome << ": the whole table again";
        }
    }
}

TEST_F(Selecao, ADateThatIsNoDateIsRefusedWithItsMessage) {
    TmovRequisicoes* w = janela();
    // Narrowing to 00002 first makes an unchanged list distinguishable from the whole list.
    w->edtProcurarNumero->setText("00002");
    clicar(w, "btnSelecionar");
    ASSERT_EQ(numeros(drevo->tblRequisicoes, "CD_REQUISICAO"), QStringList{"00002"});
    w->edtProcurarNumero->clear();
    w->edtProcurarDataInicial->setText("31/02/2024");
    mensagens.clear();
    clicar(w, "btnSelecionar");
    // Exactly one box, and it must name the date as typed.
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_TRUE(mensagens.boxes.front().text.contains("31/02/2024"))
        << mensagens.boxes.front().text.toStdString();
    EXPECT_EQ(numeros(drevo->tblRequisicoes, "CD_REQUISICAO"), QStringList{"00002"}) << "the list as it was";
}

// Selecionar while the document is in edit is refused with the pending-changes box, leaving the
// filter off and the edit open.
TEST_F(Selecao, NoSelectionWhileTheDocumentIsBeingEdited) {
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnModificar");
    w->edtProcurarNumero->setText("00001");
    clicar(w, "btnSelecionar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    EXPECT_FALSE(drevo->tblRequisicoes.filtered());
    EXPECT_TRUE(w->EmEdicao());
}

// mensagem is true where the kSemRegistros box is expected.
struct CasoSql {
    const char* nome;
    const char* numero;
    const char* requisicao;
    QStringList esperados;
    bool mensagem;
};

// In SQL mode an empty result stays empty; a linked code that does not exist adds nothing, one
// without linked documents selects none. The typed text never becomes text of the statement.
TEST_F(Selecao, SqlModeReadsTheListAgainWithParameters) {
    auto* w = abrir<TmovCotacoesTeste>();
    EXPECT_TRUE(drevo->tblCotacoes.isEmpty()) << "the window starts on an empty list";
    // A linked code that does not exist, 99999 or 0'1, adds no condition and yields all three;
    // 00002 exists without quotations and yields none with the box; a quote in the number matches
    // nothing.
    const CasoSql casos[] = {
        {"nenhum campo", "", "", {"00001", "00002", "00003"}, false},
        {"número", "00002", "", {"00002"}, false},
        {"requisição com cotações", "", "00001", {"00001", "00002"}, false},
        {"requisição sem cotações", "", "00002", {}, true},
        {"requisição que não existe", "", "99999", {"00001", "00002", "00003"}, false},
        {"número e requisição", "00003", "00003", {"00003"}, false},
        {"número com aspa", "0'1", "", {}, true},
        {"requisição com aspa", "", "0'1", {"00001", "00002", "00003"}, false},
    };
    for (const CasoSql& c : casos) {
        w->edtNumero->setText(QString::fromUtf8(c.numero));
        w->edtRequisicao->setText(QString::fromUtf8(c.requisicao));
        mensagens.clear();
        clicar(w, "btnSelecionar");
        EXPECT_EQ(numeros(drevo->tblCotacoes, "CD_COTACAO"), c.esperados) << c.nome;
        EXPECT_EQ(mensagens.texts(), c.mensagem ? QStringList{kSemRegistros} : QStringList{}) << c.nome;
        // No quote may appear in the statement's text, even for 0'1: typed values reach the query
        // only as parameters.
        EXPECT_FALSE(drevo->tblCotacoes.sql().contains('\''))
            << c.nome << ": " << drevo->tblCotacoes.sql().toStdString();
    }
}

} // namespace
