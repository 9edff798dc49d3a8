// A new order made from a quotation or requisition another order already bought, as the buyer
// goes through the header by the focus: whatever is answered to each question on the way, the
// window shows what is saved (the order's number and its items, also after Confirmar), or, when
// nothing was saved, the new order still open with nothing of the other orders lost.

#include "test_ordens_apoio.h"

#include "support/AoAbrirModal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <optional>

using namespace ordens_teste;

namespace {

// The program's own boxes, modal over the window and taking the focus while they are up, each
// answered by a click on the button named or, with a single button, on it; their texts kept.
class CaixasDeVerdade {
public:
    CaixasDeVerdade() : m_antes(os::currentMessageService()) { os::setMessageService(&m_caixas); }
    ~CaixasDeVerdade() { os::setMessageService(m_antes); }
    CaixasDeVerdade(const CaixasDeVerdade&) = delete;
    CaixasDeVerdade& operator=(const CaixasDeVerdade&) = delete;

    void responder(os::MessageButton resposta) {
        m_respostas.push_back(resposta == os::MessageButton::Yes ? QStringLiteral("&Sim")
                                                                 : QStringLiteral("&Não"));
    }
    QStringList textos;

private:
    wdg::MessageBoxService m_caixas;
    os::MessageService* m_antes;
    std::deque<QString> m_respostas;
    testing_support::AoAbrirModal m_modal{[this](QDialog* d) {
        auto* caixa = qobject_cast<QMessageBox*>(d);
        ASSERT_TRUE(caixa);
        textos << caixa->text();
        const QList<QAbstractButton*> botoes = caixa->buttons();
        ASSERT_FALSE(botoes.isEmpty());
        QAbstractButton* alvo = botoes.first();
        if (botoes.size() > 1 && !m_respostas.empty()) {
            for (QAbstractButton* b : botoes)
                if (b->text() == m_respostas.front()) alvo = b;
            m_respostas.pop_front();
        }
        // As the desktop does, the window under the box is active again once it closes.
        const QPointer<QWidget> janela = caixa->parentWidget() ? caixa->parentWidget()->window() : nullptr;
        alvo->click();
        if (janela) QTimer::singleShot(0, janela, [janela] { janela->activateWindow(); });
    }};
};

class OrdensCopiaNaJanela : public OrdensTest {
protected:
    // The products of an order's items as saved, in the order the window lists them.
    QStringList produtosSalvos(const QVariant& ordemId) {
        QStringList codigos;
        if (ordemId.isNull()) return codigos;
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT P.CD_PRODUTO FROM DVO_ORDENSCOMPRA_PRODUTOS I JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = "
                 "I.ID_PRODUTO WHERE I.ID_ORDEMCOMPRA = :O ORDER BY P.CD_PRODUTO");
        q.setParam("O", ordemId);
        q.open();
        for (; !q.eof(); q.next())
            codigos << q.fieldByName("CD_PRODUTO").asString();
        return codigos;
    }
    // The products the items' grid shows, each row by the code in it.
    static QStringList produtosNaGrade(TmovOrdensCompra* w) {
        QStringList codigos;
        const QAbstractItemModel* m = w->grdProdutos->model();
        for (int l = 0; l < m->rowCount(); ++l) {
            QString codigo;
            for (int c = 0; c < m->columnCount() && codigo.isEmpty(); ++c) {
                const QString texto = m->index(l, c).data().toString();
                if (texto.startsWith(QLatin1String("P000"))) codigo = texto;
            }
            codigos << codigo;
        }
        codigos.sort();
        return codigos;
    }
    // The window shows the order it stands on as the database holds it: its number, and the
    // items saved with it; a new order not saved yet has neither.
    void conferirJanela(TmovOrdensCompra* w, const std::string& onde) {
        const QVariant id = campoOrdem("ID_ORDEMCOMPRA");
        const QString numero =
            id.isNull() ? QString()
                        : valor(QStringLiteral(
                                    "SELECT CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1")
                                    .arg(id.toInt()))
                              .toString();
        EXPECT_EQ(w->edtCodigo->text(), numero) << onde;
        EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), numero) << onde;
        EXPECT_EQ(produtosNaGrade(w), produtosSalvos(id)) << onde;
    }
};

struct Passo {
    wdg::DbLookupCombo* TmovOrdensCompra::*origem;
    const char* numero;
    os::MessageButton resposta;
    QStringList mensagens; // what the step says, the question first
};

struct Caso {
    const char* nome;
    const char* comprou7; // what order 00007 bought
    const char* comprou8; // what order 00008 bought
    std::vector<Passo> passos;
    bool salva;           // a new order is saved
    QStringList produtos; // its items
    int requisicao;       // the requisition it keeps (0: none)
};

const QString kCotacaoComprada =
    QStringLiteral("Esta COTAÇÃO já foi comprada na ORDEM DE COMPRA 00007. Deseja copiá-la novamente?");
const QString kRequisicaoComprada =
    QStringLiteral("Esta REQUISIÇÃO já foi comprada na ORDEM DE COMPRA %1. Deseja copiá-la novamente?");
const QString kRateio = QStringLiteral(
    "Nem todos os produtos da COTAÇÃO foram aprovados: o frete (14,57 de 20,00) e o desconto (7,28 "
    "de 10,00) foram rateados pelo valor dos produtos aprovados.");

TEST_F(OrdensCopiaNaJanela, AfterEveryAnswerTheWindowShowsTheOrderAsSaved) {
    using os::MessageButton;
    const auto cotacao = &TmovOrdensCompra::edtCotacao;
    const auto requisicao = &TmovOrdensCompra::wwDBLookupCombo6;
    const Caso casos[] = {
        {"cotação comprada, Sim",
         "ID_COTACAO = 1, ID_REQUISICAO = 1",
         nullptr,
         {{cotacao, "00001", MessageButton::Yes, {kCotacaoComprada, kRateio}}},
         true,
         {"P0001", "P0003"},
         1},
        {"cotação comprada, Não",
         "ID_COTACAO = 1, ID_REQUISICAO = 1",
         nullptr,
         {{cotacao, "00001", MessageButton::No, {kCotacaoComprada}}},
         false,
         {},
         0},
        {"só a requisição da cotação comprada",
         "ID_REQUISICAO = 1",
         nullptr,
         {{cotacao, "00001", MessageButton::None, {kRateio}}},
         true,
         {"P0001", "P0003"},
         1},
        {"requisição comprada, Sim",
         "ID_REQUISICAO = 1",
         nullptr,
         {{requisicao, "00001", MessageButton::Yes, {kRequisicaoComprada.arg("00007")}}},
         true,
         {"P0001", "P0002"},
         1},
        {"requisição comprada, Não",
         "ID_REQUISICAO = 1",
         nullptr,
         {{requisicao, "00001", MessageButton::No, {kRequisicaoComprada.arg("00007")}}},
         false,
         {},
         0},
        {"cotação comprada, Sim; outra requisição comprada, Não",
         "ID_COTACAO = 1, ID_REQUISICAO = 1",
         "ID_REQUISICAO = 3",
         {{cotacao, "00001", MessageButton::Yes, {kCotacaoComprada, kRateio}},
          {requisicao, "00003", MessageButton::No, {kRequisicaoComprada.arg("00008")}}},
         true,
         {"P0001", "P0003"},
         1},
        {"cotação comprada, Sim; outra requisição comprada, Sim",
         "ID_COTACAO = 1, ID_REQUISICAO = 1",
         "ID_REQUISICAO = 3",
         {{cotacao, "00001", MessageButton::Yes, {kCotacaoComprada, kRateio}},
          {requisicao, "00003", MessageButton::Yes, {kRequisicaoComprada.arg("00008")}}},
         true,
         {"P0001", "P0001", "P0003"},
         3},
        {"requisição comprada, Não; a cotação dela comprada, Sim",
         "ID_COTACAO = 1, ID_REQUISICAO = 1",
         nullptr,
         {{requisicao, "00001", MessageButton::No, {kRequisicaoComprada.arg("00007")}},
          {cotacao, "00001", MessageButton::Yes, {kCotacaoComprada, kRateio}}},
         true,
         {"P0001", "P0003"},
         1},
    };
    // The window as the menu opens it, with no order listed, and with every order listed; the last
    // field left by Tab, or by a click on Confirmar with the focus still in it.
    struct Modo {
        const char* nome;
        bool todas, pelaConfirmacao, caixas;
    };
    for (const Modo& m :
         {Modo{"lista vazia", false, false, false}, Modo{"todas listadas", true, false, false},
          Modo{"Confirmar no campo", false, true, false}, Modo{"caixas de verdade", false, false, true}})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + ", " + m.nome);
            exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS");
            exec("DELETE FROM DVO_ORDENSCOMPRA");
            ordem(60, "00007", SILVA, dia(1), "A", 100);
            itemOrdem(601, 60, PARAFUSO, 5, 10.1);
            exec(QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET %1 WHERE ID_ORDEMCOMPRA = 60")
                     .arg(QLatin1String(c.comprou7)));
            if (c.comprou8) {
                ordem(61, "00008", SILVA, dia(2), "A", 50);
                exec(QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET %1 WHERE ID_ORDEMCOMPRA = 61")
                         .arg(QLatin1String(c.comprou8)));
            }
            const int antes = contar("DVO_ORDENSCOMPRA");
            const int itensAntes = contar("DVO_ORDENSCOMPRA_PRODUTOS");

            std::optional<CaixasDeVerdade> caixas;
            if (m.caixas) caixas.emplace();
            TmovOrdensCompra* w = m.todas ? abrirComTodas() : abrirOrdens();
            clicar(w, "btnNovo");
            escolher(w->edtFornecedor, QStringLiteral("FERRAGENS"), w->wwDBLookupCombo1);
            bool confirmada = false;
            for (size_t i = 0; i < c.passos.size(); ++i) {
                const Passo& p = c.passos[i];
                const std::string onde =
                    std::string(p.origem == cotacao ? "cotação " : "requisição ") + p.numero;
                mensagens.clear();
                mensagens.answers.clear();
                if (p.resposta != MessageButton::None) mensagens.answer(p.resposta);
                if (caixas) {
                    caixas->textos.clear();
                    if (p.resposta != MessageButton::None) caixas->responder(p.resposta);
                }
                QStringList esperadas = p.mensagens;
                if (m.pelaConfirmacao && i + 1 == c.passos.size()) {
                    // The field is left for the button as the mouse takes the focus to it.
                    escolher(w->*p.origem, QString::fromLatin1(p.numero), w->*p.origem);
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnConfirmar")),
                                      Qt::LeftButton);
                    confirmada = c.salva;
                    if (!c.salva)
                        esperadas << QStringLiteral(
                            "Lance ao menos um produto antes de confirmar a ORDEM DE COMPRA.");
                } else {
                    // As Tab goes: the quotation, then the requisition field after it, then on.
                    escolher(w->*p.origem, QString::fromLatin1(p.numero), w->wwDBLookupCombo6);
                    focar(w->edtContaDespesa);
                }
                EXPECT_EQ(caixas ? caixas->textos : mensagens.texts(), esperadas) << onde;
                EXPECT_EQ(w->EmEdicao(), !confirmada) << onde;
                conferirJanela(w, onde);
                // An order saved on the way is the one the window stands on, never a blank one.
                const QVariant salva =
                    valor("SELECT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA NOT IN (60, 61)");
                if (!salva.isNull()) {
                    EXPECT_EQ(campoOrdem("ID_ORDEMCOMPRA").toInt(), salva.toInt()) << onde;
                    EXPECT_FALSE(w->edtCodigo->text().isEmpty()) << onde;
                }
            }
            EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), antes + (c.salva ? 1 : 0));
            EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA IN (60, 61)"), 1)
                << "the other orders keep their items";
            if (!c.salva) {
                // Nothing saved: the new order is still open, empty; Cancelar leaves the orders as they were.
                EXPECT_TRUE(campoOrdem("ID_COTACAO").isNull());
                EXPECT_TRUE(campoOrdem("ID_REQUISICAO").isNull());
                mensagens.clear();
                clicar(w, "btnCancelar");
                EXPECT_FALSE(w->EmEdicao());
                EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), antes);
                EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS"), itensAntes);
                conferirJanela(w, "depois de Cancelar");
                w->close();
                liberarPendentes();
                continue;
            }
            const QVariant id = campoOrdem("ID_ORDEMCOMPRA");
            const QString numero = valor(QStringLiteral("SELECT CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE "
                                                        "ID_ORDEMCOMPRA = %1")
                                             .arg(id.toInt()))
                                       .toString();
            EXPECT_FALSE(numero.isEmpty());
            EXPECT_EQ(w->edtCodigo->text(), numero);
            EXPECT_EQ(produtosNaGrade(w), c.produtos);
            EXPECT_EQ(campoOrdem("ID_REQUISICAO").toInt(), c.requisicao);

            if (!confirmada) {
                mensagens.clear();
                mensagens.answers.clear();
                clicar(w, "btnConfirmar");
            }
            EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
            EXPECT_EQ(campoOrdem("ID_ORDEMCOMPRA"), id) << "the window stays on the order saved";
            EXPECT_EQ(w->edtCodigo->text(), numero);
            EXPECT_EQ(produtosNaGrade(w), c.produtos);
            conferirJanela(w, "depois de Confirmar");
            EXPECT_EQ(
                valor(QStringLiteral("SELECT ID_REQUISICAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1")
                          .arg(id.toInt()))
                    .toInt(),
                c.requisicao);
            w->close();
            liberarPendentes();
        }
}

} // namespace
