/*
 * Tests the message-box layer. Each Dialogs call goes to the current message service. A
 * ScriptedAnswerer, current for its scope, records the box it would show and answers from a queue
 * of scripted buttons. Most tests install one and check the recorded kind, text, buttons, caption
 * and default button. Two tests leave none installed, so a real QMessageBox appears, and a
 * zero-delay timer finds it as the active modal widget and clicks or presses keys. The Guard tests
 * check that runGuarded and connectGuarded turn a handler's exception into an error box, or into
 * nothing for an abort or halt.
 */
#include "platform/dataset/Errors.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/money/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/ScriptedAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace wdg;

namespace {

// One row of the first test: the call that shows a box and what its recorded box must hold.
// Buttons is compared as a whole value, so Ok must be the only button offered.
struct BoxCase {
    std::function<void()> show;
    BoxKind kind;
    QString text;
    Buttons buttons;
    QString caption;
};

TEST(Dialogs, EachKindIsRecordedWithItsTextButtonsAndCaption) {
    // A plain box takes the application title as its caption, as the Plain case expects, so the
    // title is set before the cases run.
    Dialogs::setApplicationTitle(QStringLiteral("Quindar"));
    // The text keeps its \r line breaks. The answerer records the text as given, while the real
    // box shows \r as \n, as the real-box test checks.
    const QString update = QStringLiteral("O Tarvilon está sendo atualizado no momento.\r\rPor favor, "
                                          "aguarde alguns instantes para tentar novamente.");
    const BoxCase cases[] = {
        {[] { Dialogs::information(QStringLiteral("Fim da execução")); }, BoxKind::Information,
         QStringLiteral("Fim da execução"), Button::Ok, QStringLiteral("Informação")},
        {[&] { Dialogs::warning(update); }, BoxKind::Warning, update, Button::Ok, QStringLiteral("Aviso")},
        {[] { Dialogs::error(QStringLiteral("CEP inválido")); }, BoxKind::Error,
         QStringLiteral("CEP inválido"), Button::Ok, QStringLiteral("Erro")},
        {[] { Dialogs::showMessage(QStringLiteral("Este usuário não tem acesso a este módulo")); },
         BoxKind::Plain, QStringLiteral("Este usuário não tem acesso a este módulo"), Button::Ok,
         QStringLiteral("Quindar")},
        {[] {
             // confirm given only Ok records a confirmation box offering just that button,
             // captioned Confirmação.
             Dialogs::confirm(
                 QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."),
                 Button::Ok);
         },
         BoxKind::Confirmation,
         QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."), Button::Ok,
         QStringLiteral("Confirmação")},
    };
    for (const BoxCase& c : cases) {
        // A fresh answerer for each case, so records() holds only that case's box. No answer is
        // queued, yet each Ok-only box is answered Ok, as the last check requires.
        ScriptedAnswerer answers;
        c.show();
        ASSERT_EQ(answers.records().size(), 1);
        const Box& box = answers.last().box;
        EXPECT_EQ(box.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, c.buttons) << c.text.toStdString();
        EXPECT_EQ(box.caption, c.caption) << c.text.toStdString();
        EXPECT_EQ(answers.last().answer, Button::Ok);
    }
    // Clearing the title keeps it from reaching the tests that follow.
    Dialogs::setApplicationTitle({});
}

TEST(Dialogs, QuestionsTakeTheirAnswersFromTheQueueInOrder) {
    ScriptedAnswerer answers;
    // Consumed in order by the questions only: No to the first ask, Yes to the second, Cancel to
    // the three-button confirm. The information box between them takes none.
    answers.enqueue({Button::No, Button::Yes, Button::Cancel});
    EXPECT_FALSE(Dialogs::ask(QStringLiteral("Deseja apagar este registro?")));
    Dialogs::information(QStringLiteral("não consome resposta"));
    EXPECT_TRUE(Dialogs::ask(QStringLiteral("Deseja cancelar as modificações?")));
    EXPECT_EQ(Dialogs::confirm(QStringLiteral("Salvar?"), Button::Yes | Button::No | Button::Cancel),
              Button::Cancel);
    // Nothing is left over. A leftover answer would mean some question took no answer.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // texts() lists every box in the order shown, questions and plain messages alike.
    EXPECT_EQ(answers.texts(), (QStringList{"Deseja apagar este registro?", "não consome resposta",
                                            "Deseja cancelar as modificações?", "Salvar?"}));
    // ask offers exactly Yes and No. The three-button set given to confirm is recorded as passed.
    EXPECT_EQ(answers.records()[0].box.buttons, Button::Yes | Button::No);
    EXPECT_EQ(answers.records()[3].box.buttons, Button::Yes | Button::No | Button::Cancel);
}

TEST(Dialogs, AQuestionWithoutAScriptedAnswerIsReportedAndAnsweredCautiously) {
    ScriptedAnswerer answers;
    QStringList problems;
    // The callback receives a reason each time the script cannot answer a question. Each of the
    // three calls below reports one.
    answers.onScriptError = [&](const QString& reason) { problems << reason; };
    // With an empty queue a Yes/No question gets the cautious answer, No.
    EXPECT_EQ(Dialogs::confirm(QStringLiteral("Apagar?")), Button::No);
    // When Cancel is offered, Cancel is the cautious answer.
    EXPECT_EQ(Dialogs::confirm(QStringLiteral("Sair?"), Button::Yes | Button::No | Button::Cancel),
              Button::Cancel);
    answers.enqueue(Button::Ok); // not offered by a Yes/No question
    // The queued Ok is not among Yes and No, so it is reported and No is returned instead.
    EXPECT_EQ(Dialogs::confirm(QStringLiteral("Gravar?")), Button::No);
    EXPECT_EQ(problems.size(), 3);
}

TEST(Dialogs, AnswererIsRemovedWithItsScope) {
    // Created on the heap, so its removal can be checked at delete, apart from any scope.
    auto* outer = new ScriptedAnswerer;
    {
        // Answerers nest: the newest is current while it lives, and destroying it makes the one
        // before it current again.
        ScriptedAnswerer inner;
        EXPECT_EQ(os::currentMessageService(), &inner);
    }
    EXPECT_EQ(os::currentMessageService(), outer);
    // With the last answerer gone no service is current, which the real-box tests assert at their
    // start.
    delete outer;
    EXPECT_EQ(os::currentMessageService(), nullptr);
}

TEST(Dialogs, HaltIsRecordedAndNothingAfterItRuns) {
    ScriptedAnswerer answers;
    bool after = false;
    try {
        Dialogs::error(QStringLiteral("Servidor de banco de dados Firebird não disponível."));
        // halt throws HaltRequested carrying the exit code, so the assignment after it is skipped.
        Dialogs::halt(3);
        after = true;
    } catch (const HaltRequested& h) {
        EXPECT_EQ(h.code, 3);
    }
    EXPECT_FALSE(after);
    EXPECT_TRUE(answers.halted());
    EXPECT_EQ(answers.haltCode(), 3);
    // A halt inside a window's handler ends the handler quietly: no box of its own.
    answers.clear();
    bool rest = false;
    // runGuarded returns false because the handler ended by throwing, and shows nothing for a
    // halt.
    EXPECT_FALSE(runGuarded([&] {
        Dialogs::halt(0);
        rest = true;
    }));
    EXPECT_FALSE(rest);
    EXPECT_TRUE(answers.halted());
    EXPECT_TRUE(answers.empty());
}

// The real box: Portuguese buttons, "\r" as line breaks, Esc and the answers.
TEST(Dialogs, RealBoxHasPortugueseButtonsAndLineBreaks) {
    // With no service current, Dialogs shows a real QMessageBox. An answerer left installed would
    // take the box instead.
    ASSERT_EQ(os::currentMessageService(), nullptr);
    QString shownText, shownTitle;
    QStringList buttons;
    // The box runs its own modal loop, so confirm blocks. This callback runs inside that loop and
    // rearms itself for the next turn until the box is the active modal widget.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, answer);
            return;
        }
        shownText = box->text();
        shownTitle = box->windowTitle();
        buttons.clear();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // Clicking &Não closes the box, so confirm returns No.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Não")) b->click();
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(
        Dialogs::confirm(QStringLiteral("A conexão com o banco de dados foi perdida.\rDeseja reconectar?")),
        Button::No);
    EXPECT_EQ(shownText, QStringLiteral("A conexão com o banco de dados foi perdida.\nDeseja reconectar?"));
    EXPECT_EQ(shownTitle, QStringLiteral("Confirmação"));
    // Sorted so only the set of labels is compared, not their order in the box.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Não", "&Sim"}));

    // The lambda captures answer by reference, so after this reassignment its retries call the new
    // body.
    answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, answer);
            return;
        }
        buttons.clear();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // On a box that offers Cancel, reject() answers Cancel.
        box->reject(); // Esc
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(Dialogs::confirm(QStringLiteral("Salvar?"), Button::Yes | Button::No | Button::Cancel),
              Button::Cancel);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Não", "&Sim", "Cancelar"}));
}

// Enter on a box answers its default button: "Sim" for a plain question, "Não" for one whose "Sim"
// deletes, cancels or overwrites. The default is asked of the message service too.
TEST(Dialogs, EnterAnswersNaoToAQuestionThatDestroys) {
    ASSERT_EQ(os::currentMessageService(), nullptr);
    QString padrao;
    // Stores the default button's label, then presses Return, which the box answers with that
    // default button.
    std::function<void()> enter = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, enter);
            return;
        }
        padrao = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    };
    const struct {
        const char* nome;
        std::function<bool()> perguntar;
        bool resposta;
        QString padrao;
    } casos[] = {
        {"ask", [] { return Dialogs::ask(QStringLiteral("Deseja realizar o BACKUP agora?")); }, true,
         QStringLiteral("&Sim")},
        {"askDestructive",
         [] { return Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?")); }, false,
         QStringLiteral("&Não")},
        {"os::confirmDestructive",
         [] { return os::confirmDestructive(QStringLiteral("Isso irá apagar todos os recebimentos.")); },
         false, QStringLiteral("&Não")},
    };
    // Makes the real boxes the current service for the three questions. The service is set back to
    // none after the loop.
    installMessageBoxes();
    for (const auto& c : casos) {
        padrao.clear();
        // Armed before each question, because each question runs its own modal loop.
        QTimer::singleShot(0, enter);
        EXPECT_EQ(c.perguntar(), c.resposta) << c.nome;
        EXPECT_EQ(padrao, c.padrao) << c.nome;
    }
    os::setMessageService(nullptr);

    ScriptedAnswerer answers;
    // Both questions are answered Yes. What matters is the recorded default: none for a plain ask,
    // No for a destructive one.
    answers.enqueue({Button::Yes, Button::Yes});
    Dialogs::ask(QStringLiteral("Continuar?"));
    Dialogs::askDestructive(QStringLiteral("Apagar?"));
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_EQ(answers.records()[0].box.defaultButton, Button::None);
    EXPECT_EQ(answers.records()[1].box.defaultButton, Button::No);
}

struct GuardCase {
    const char* name;
    std::function<void()> handler;
    // Used to choose between expecting no box and expecting exactly one error box with this text.
    QString shown; // empty: nothing shown
};

TEST(Guard, AbortIsSilentAndOtherExceptionsAreShownWithTheirMessage) {
    // ds::Abort ends a handler with no box. The other exceptions show an error box with their own
    // message, except the Firebird error, which shows a fixed refusal text, and the thrown int,
    // which shows a generic text.
    const GuardCase cases[] = {
        {"abort", [] { ds::Abort(); }, {}},
        {"dataset",
         [] { throw ds::DatasetError(QStringLiteral("O campo 'Descrição' precisa ser preenchido.")); },
         QStringLiteral("O campo 'Descrição' precisa ser preenchido.")},
        {"convert", [] { throw money::ConvertError(QStringLiteral("'abc' não é um valor numérico válido")); },
         QStringLiteral("'abc' não é um valor numérico válido")},
        {"firebird",
         [] {
             throw fb::FirebirdError({335544665},
                                     {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")});
         },
         QStringLiteral("O banco de dados recusou esta operação.")},
        {"std", [] { throw std::runtime_error("falha de leitura"); }, QStringLiteral("falha de leitura")},
        {"unknown", [] { throw 42; }, QStringLiteral("Ocorreu um erro inesperado.")},
    };
    for (const GuardCase& c : cases) {
        ScriptedAnswerer answers;
        // False for every case, whatever was thrown. The empty handler after the loop shows that
        // true comes only from a handler that returns normally.
        EXPECT_FALSE(runGuarded(c.handler)) << c.name;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(answers.empty()) << c.name;
        } else {
            ASSERT_EQ(answers.records().size(), 1) << c.name;
            EXPECT_EQ(answers.last().box.kind, BoxKind::Error) << c.name;
            EXPECT_EQ(answers.last().box.text, c.shown) << c.name;
        }
    }
    ScriptedAnswerer answers;
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_TRUE(answers.empty());
}

// Its slots are wired through connectGuarded. The delete slot asks a question, then throws a
// dataset error on Yes or aborts on No, so reachedEnd shows whether anything after the abort ran.
class Window : public QObject {
public:
    int clicks = 0;
    bool lastChecked = false;
    bool reachedEnd = false;
    void btnConfirmarClick() { ++clicks; }
    void chkClick(bool checked) { lastChecked = checked; }
    void btnApagarClick() {
        if (Dialogs::ask(QStringLiteral("Deseja apagar este registro?")))
            throw ds::DatasetError(QStringLiteral("falhou"));
        ds::Abort();
        reachedEnd = true;
    }
};

TEST(Guard, ConnectedHandlersRunThroughTheGuard) {
    ScriptedAnswerer answers;
    Window w;
    QPushButton confirmar, apagar;
    apagar.setCheckable(true);
    // connectGuarded takes member slots with or without the signal's argument, and lambdas too.
    connectGuarded(&confirmar, &QPushButton::clicked, &w, &Window::btnConfirmarClick);
    connectGuarded(&apagar, &QPushButton::toggled, &w, &Window::chkClick);
    // apagar is checkable, so a click emits both toggled(true) and clicked, and both slots run.
    connectGuarded(&apagar, &QPushButton::clicked, &w, &Window::btnApagarClick);
    int lambdaRuns = 0;
    connectGuarded(&confirmar, &QPushButton::clicked, &w, [&] { ++lambdaRuns; });

    confirmar.click();
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(lambdaRuns, 1);

    answers.enqueue(Button::No); // the handler aborts: nothing shown, the program goes on
    apagar.click();
    EXPECT_TRUE(w.lastChecked);
    EXPECT_FALSE(w.reachedEnd);
    // Only the question was recorded: the abort added no box.
    EXPECT_EQ(answers.records().size(), 1);

    answers.enqueue(Button::Yes); // the handler fails: its message is shown
    apagar.click();
    // Three records: the earlier question, this question, and the error box carrying the thrown
    // message.
    ASSERT_EQ(answers.records().size(), 3);
    EXPECT_EQ(answers.last().box.kind, BoxKind::Error);
    EXPECT_EQ(answers.last().box.text, QStringLiteral("falhou"));
    // The failed handler leaves the window's other connections working.
    confirmar.click();
    EXPECT_EQ(w.clicks, 2);
}

} // namespace
