#include "core/test_base_apoio.h"
#include "core/umstMaster.h"
#include "platform/dataset/MemTable.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/StatusBar.h"

#include <QLineEdit>
#include <QPushButton>

using teste_base::BaseTest;
using teste_base::liberarPendentes;

namespace {

// A dialog with one control of every kind the keys treat differently.
class TdlgTeste : public TmstMaster {
    Q_OBJECT
public:
    explicit TdlgTeste(QWidget* owner) : TmstMaster(owner) {
        auto criar = [this](QWidget* w, const char* nome, int tag = 0) {
            w->setObjectName(QLatin1String(nome));
            if (tag) w->setProperty("tag", tag);
            Layout->addWidget(w);
            return w;
        };
        criar(new QLineEdit(this), "edtPrimeiro");
        criar(new wdg::DbEdit(this), "edtComum");
        criar(new wdg::DbEdit(this), "edtMarcado", 1);
        criar(new wdg::LookupBox(this), "lkpMarcado", 1);
        criar(new wdg::LookupBox(this), "lkpComum");
        criar(new wdg::DbComboBox(this), "cboMarcado", 1);
        criar(new wdg::DbDateEdit(this), "datMarcado", 1);
        criar(new wdg::DbMemo(this), "memObservacoes");
        criar(new wdg::DbGrid(this), "grdItens");
        criar(new QLineEdit(this), "edtUltimo");
    }
    void FormCreate() override {
        TmstMaster::FormCreate();
        ++criacoes;
    }
    int criacoes = 0;
};

class MasterTest : public BaseTest {
protected:
    TdlgTeste* abrir() {
        auto* frm = TJanela::Nova<TdlgTeste>(nullptr);
        frm->show();
        QApplication::setActiveWindow(frm);
        return frm;
    }
};

TEST_F(MasterTest, CreationNamesTheWindowForTheErrorLogOnce) {
    sistema->FormularioAtual = QStringLiteral("outra");
    QPointer<TdlgTeste> frm = TJanela::Nova<TdlgTeste>(nullptr);
    EXPECT_EQ(frm->objectName(), "dlgTeste") << "the component name is the class's without its T";
    EXPECT_EQ(sistema->FormularioAtual, "dlgTeste");
    EXPECT_EQ(frm->windowTitle(), "Master ");
    frm->show();
    frm->hide();
    frm->show();
    EXPECT_EQ(frm->criacoes, 1) << "showing again creates nothing";
    auto* status = frm->findChild<wdg::StatusBar*>("stbStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->panelCount(), 1);
    frm->close();
    liberarPendentes();
    EXPECT_TRUE(frm.isNull()) << "the window frees itself on close";
}

TEST_F(MasterTest, EnterMovesOnAndEscClosesExceptInGridsMemosAndTaggedControls) {
    const struct {
        const char* controle;
        bool isento;
    } casos[] = {
        {"edtPrimeiro", false}, {"edtComum", false},      {"lkpComum", false},
        {"edtMarcado", true},   {"lkpMarcado", true},     {"cboMarcado", true},
        {"datMarcado", true},   {"memObservacoes", true}, {"grdItens", true},
    };
    for (const auto& c : casos) {
        QPointer<TdlgTeste> frm = abrir();
        auto* controle = frm->findChild<QWidget*>(c.controle);
        ASSERT_TRUE(controle) << c.controle;
        controle->setFocus();
        QTest::keyClick(frm->focusWidget(), Qt::Key_Return);
        const bool ficou = frm->focusWidget() == controle || controle->isAncestorOf(frm->focusWidget());
        EXPECT_EQ(ficou, c.isento) << c.controle << ": Enter";

        controle->setFocus();
        QTest::keyClick(frm->focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(frm->isVisible(), c.isento) << c.controle << ": Esc";
        if (frm) frm->close();
        liberarPendentes();
    }
}

TEST_F(MasterTest, AFocusedButtonTakesEnterAsAClick) {
    QPointer<TdlgTeste> frm = abrir();
    auto* botao = new QPushButton(QStringLiteral("&OK"), frm);
    botao->setObjectName(QStringLiteral("btnOK"));
    frm->Layout->addWidget(botao);
    botao->show();
    int cliques = 0;
    QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });
    botao->setFocus();
    QTest::keyClick(botao, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(frm->focusWidget(), botao);
    frm->close();
}

TEST_F(MasterTest, ActivationAndClosingPutTheCursorBack) {
    QPointer<TdlgTeste> frm = abrir();
    CursorEspera();
    CursorEspera();
    frm->FormActivate();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    CursorEspera();
    frm->close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ListarMarcados: the values of the checked rows, joined as delimited text.
TEST_F(MasterTest, ListarMarcadosQuotesWhatWouldBreakTheList) {
    const struct {
        QStringList valores;
        QList<int> marcados;
        int itens; // items in the check list (-1: one per row)
        QString esperado;
    } casos[] = {
        {{"A B", "X", "C"}, {0, 2}, -1, QStringLiteral("\"A B\",C")},
        {{"Diz \"oi\"", "1,5", "simples"},
         {0, 1, 2},
         -1,
         QStringLiteral("\"Diz \"\"oi\"\"\",\"1,5\",simples")},
        {{"Tab\tX", "acentuação"}, {0, 1}, -1, QStringLiteral("\"Tab\tX\",acentuação")},
        {{"", "Y"}, {0}, -1, QStringLiteral("\"\"")},
        {{"", "Y"}, {0, 1}, -1, QStringLiteral(",Y")},
        {{"A", "B"}, {}, -1, QString()},
        {{"A", "B", "C"}, {0, 1}, 2, QStringLiteral("A,B")},
    };
    TdlgTeste* frm = TJanela::Nova<TdlgTeste>(nullptr);
    for (const auto& c : casos) {
        ds::MemTable tabela;
        tabela.addField(QStringLiteral("TX_VALOR"), ds::FieldType::String, 40);
        tabela.open();
        for (const QString& v : c.valores) {
            tabela.append();
            tabela.fieldByName(QStringLiteral("TX_VALOR")).setAsString(v);
            tabela.post();
        }
        wdg::CheckListBox lista;
        const int itens = c.itens < 0 ? static_cast<int>(c.valores.size()) : c.itens;
        for (int i = 0; i < itens; ++i)
            lista.addCheckItem(c.valores[i], c.marcados.contains(i));
        QString resultado = QStringLiteral("lixo");
        frm->ListarMarcados(lista, tabela, QStringLiteral("TX_VALOR"), resultado);
        EXPECT_EQ(resultado, c.esperado) << c.valores.join('|').toStdString();
        EXPECT_TRUE(tabela.eof()) << "the dataset is left at its end";
    }
    delete frm;
}

} // namespace

#include "test_base_master.moc"
