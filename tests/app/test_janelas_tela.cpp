// Every window the program opens, as a buyer meets it on a small screen: it opens inside a 1024×768
// screen (also at scale 2) and fits a 1024×700 work area, its grids show all their columns at the
// size it opens with, and the focus starts where the
// buyer types and goes through the fields in the order they are seen.

#include "app/Program.h"
#include "app/ufrmQuindar.h"
#include "core/umstCadastro.h"
#include "support/AoAbrirModal.h"
#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"
#include "support/Tabulacao.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/documento/documentos_apoio.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

using testing_support::AoAbrirModal;

namespace {

struct Janela {
    QString nome;
    std::function<void(QWidget*)> abrir;
};

void processar() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A control a buyer types in or picks from, shown and free to take the focus.
bool campo(const QWidget* w) {
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return !m->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QCheckBox*>(w);
}

bool temCampo(const QWidget* area) {
    const auto filhos = area->findChildren<QWidget*>();
    return std::any_of(filhos.begin(), filhos.end(), [](const QWidget* w) { return campo(w); });
}

bool naBarraDeAbas(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QTabBar*>(w)) return true;
    return false;
}

// Shows the page holding `w` in every tab set above it.
void mostrarAte(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget());
        if (pilha && qobject_cast<QTabWidget*>(pilha->parentWidget()))
            static_cast<QTabWidget*>(pilha->parentWidget())->setCurrentWidget(p);
    }
}

// Each tab of each tab set in turn, `olhar` seeing the window with that tab shown.
void emCadaAba(QWidget* janela, const std::function<void(const QString& aba)>& olhar) {
    olhar(QStringLiteral("inicial"));
    for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
        mostrarAte(abas);
        const int atual = abas->currentIndex();
        for (int i = 0; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            processar();
            olhar(abas->objectName() + '/' + abas->tabText(i).remove('&'));
        }
        abas->setCurrentIndex(atual);
    }
    processar();
}

// The window's picture, when QUINDAR_CAPTURAS names a folder to keep them in.
void guardar(QWidget* janela, const QString& nome) {
    const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    QString arquivo = nome;
    arquivo.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    janela->grab().save(QDir(pasta).filePath(arquivo + QStringLiteral(".png")));
}

// A control the buyer works with: one that takes the focus by Tab, shown and enabled.
bool controle(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
           !w->isWindow();
}

// Seen in the window as it is, or brought into view by the scroll area it sits in.
bool aoAlcance(const QWidget* w, const QWidget* janela) {
    const QRect dentro = janela->rect();
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (auto* rolagem = qobject_cast<const QScrollArea*>(p))
            return dentro.contains(
                QRect(rolagem->viewport()->mapTo(janela, QPoint()), rolagem->viewport()->size()));
    return dentro.contains(QRect(w->mapTo(janela, QPoint()), w->size()));
}

// Shown whole in the window as it is drawn now: not cut by what holds it (a scroll area's view).
bool inteiroNaJanela(const QWidget* w, const QRect& r, const QWidget* janela) {
    const QRect lugar(w->mapTo(janela, r.topLeft()), r.size());
    for (const QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (!QRect(p->mapTo(janela, QPoint()), p->size()).contains(lugar)) return false;
    return janela->rect().contains(lugar);
}

// The texts a buyer reads in the window, where they are drawn: labels and the fields showing data,
// greyed ones too (a window browsing greys its captions and locks its fields).
std::vector<std::pair<QString, QRect>> textos(QWidget* janela) {
    std::vector<std::pair<QString, QRect>> lidos;
    const auto lugar = [janela](const QWidget* w, const QRect& r) {
        return QRect(w->mapTo(janela, r.topLeft()), r.size());
    };
    for (QLabel* l : janela->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().trimmed().isEmpty() || Qt::mightBeRichText(l->text())) continue;
        const QRect r = l->contentsRect();
        if (!inteiroNaJanela(l, r, janela)) continue;
        lidos.emplace_back(l->objectName().isEmpty() ? l->text() : l->objectName(), lugar(l, r));
    }
    for (QLineEdit* e : janela->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || e->text().trimmed().isEmpty()) continue;
        if (e->echoMode() != QLineEdit::Normal) continue;
        const QRect r = e->rect().adjusted(3, 3, -3, -3);
        if (!inteiroNaJanela(e, r, janela)) continue;
        lidos.emplace_back(e->objectName(), lugar(e, r));
    }
    return lidos;
}

// Every text of the window drawn at least 4.5 times as light or dark as what is behind it.
void contrastes(QWidget* janela, const QString& onde) {
    const QPixmap foto = janela->grab();
    const QImage imagem = foto.toImage();
    const qreal escala = foto.devicePixelRatio();
    for (const auto& [nome, r] : textos(janela)) {
        const QRect px(r.topLeft() * escala, r.size() * escala);
        const testing_support::TextoNoFundo t = testing_support::textoNoFundo(imagem, px);
        EXPECT_GE(t.razao, 4.5) << onde.toStdString() << ": " << nome.toStdString() << " "
                                << t.texto.name().toStdString() << " sobre " << t.fundo.name().toStdString();
    }
}

// The letter an "&" names in a text, lower case; none for "&&" or no "&".
QChar atalho(const QString& texto) {
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != u'&') continue;
        if (texto[i + 1] == u'&') {
            ++i;
            continue;
        }
        return texto[i + 1].toLower();
    }
    return {};
}

// The Alt+letters the window answers to now, with who claims each.
QMultiHash<QChar, QString> atalhos(QWidget* janela) {
    QMultiHash<QChar, QString> vistos;
    const auto anotar = [&](const QString& texto, const QString& quem) {
        if (const QChar c = atalho(texto); !c.isNull()) vistos.insert(c, quem + " \"" + texto + '"');
    };
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != janela) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            anotar(b->text(), b->objectName());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            anotar(l->text(), l->buddy()->objectName());
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
            anotar(g->title(), g->objectName());
        else if (auto* barra = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < barra->count(); ++i)
                if (barra->isTabEnabled(i) && barra->isTabVisible(i)) anotar(barra->tabText(i), "aba");
        } else if (auto* menu = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->isEnabled()) anotar(a->text(), "menu");
        }
    }
    return vistos;
}

class JanelasTest : public documentos_teste::DocumentosTest {
protected:
    void SetUp() override {
        DocumentosTest::SetUp();
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, CD_FORNECEDOR, TX_NOME, TX_FANTASIA, "
             "TP_FORNECEDOR, "
             "TX_CNPJ, TX_CIDADE, TX_ESTADO, TP_SITUACAO) VALUES (1, '0001', 'DISTRIBUIDORA PAULISTA LTDA', "
             "'DISPAUL', 'J', '11.222.333/0001-81', 'CAMPINAS', 'SP', 'A')");
        RegistrarJanelas();
        for (const QString& item : TfrmQuindar::janelasRegistradas())
            todas.push_back({item, TfrmQuindar::janela(item)});
        for (const QString& classe : TmovDocumento::CadastrosRegistrados())
            todas.push_back({classe, TmovDocumento::Cadastro(classe)});
    }
    void TearDown() override {
        for (const QString& item : TfrmQuindar::janelasRegistradas())
            TfrmQuindar::removerJanela(item);
        for (const QString& classe : TmovDocumento::CadastrosRegistrados())
            TmovDocumento::RemoverCadastro(classe);
        DocumentosTest::TearDown();
    }

    // Opens each window as the menu does and hands it to `olhar` while it is up; closes it after.
    void emCadaJanela(const std::function<void(TJanela*, const QString&)>& olhar) {
        ASSERT_GE(todas.size(), 25u);
        for (const Janela& j : todas) {
            SCOPED_TRACE(j.nome.toStdString());
            int vistas = 0;
            AoAbrirModal modal([&](QDialog* d) {
                if (vistas++) return; // a box the window itself opens
                auto* janela = qobject_cast<TJanela*>(d);
                ASSERT_TRUE(janela);
                processar();
                const QPointer<TJanela> aberta(janela);
                olhar(janela, j.nome);
                if (!aberta || !aberta->isVisible()) return; // closed by what `olhar` did
                if (auto* cadastro = qobject_cast<TmstCadastro*>(janela); cadastro && cadastro->EmEdicao())
                    cadastro->dtsDB->dataset()->cancel();
                janela->reject();
            });
            j.abrir(nullptr);
            documentos_teste::liberarPendentes();
            EXPECT_GE(vistas, 1);
        }
    }
    // Adicionar of a record window, as a click; false when the window does not offer it.
    static bool adicionar(TmstCadastro* janela) {
        QPushButton* b = janela->navPrincipal->button(wdg::NavButton::Insert);
        if (!b->isVisible() || !b->isEnabled()) return false;
        b->click();
        processar();
        return janela->EmEdicao();
    }

    std::vector<Janela> todas;
};

TEST_F(JanelasTest, EveryWindowOpensWithinTheScreenAndItsGridsShowEveryColumn) {
    // Run on a 1024×768 screen, and on a 2048×1536 one at scale 2: the same area in the
    // program's units.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 768));
    emCadaJanela([&](TJanela* janela, const QString& nome) {
        const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
        EXPECT_LE(minimo.width(), 1024) << "largura mínima";
        EXPECT_LE(minimo.height(), 700) << "altura mínima";
        // As it opens: inside the screen's work area, frame and all.
        EXPECT_TRUE(area.contains(janela->frameGeometry()))
            << "abre em " << janela->frameGeometry().x() << "," << janela->frameGeometry().y() << " "
            << janela->frameGeometry().width() << "x" << janela->frameGeometry().height();
        const auto olharGrades = [&](const QString& aba) {
            for (wdg::DbGrid* grade : janela->findChildren<wdg::DbGrid*>()) {
                if (!grade->isVisible() || grade->model()->columnCount() == 0) continue;
                EXPECT_EQ(grade->horizontalScrollBar()->maximum(), 0)
                    << aba.toStdString() << ": a grade " << grade->objectName().toStdString()
                    << " esconde colunas (" << grade->viewport()->width() << " px visíveis)";
            }
        };
        emCadaAba(janela, olharGrades);
        emCadaAba(janela, [&](const QString& aba) {
            guardar(janela, nome + "-consulta-" + aba);
            contrastes(janela, aba);
        });
        auto* cadastro = qobject_cast<TmstCadastro*>(janela);
        if (cadastro && adicionar(cadastro))
            emCadaAba(janela, [&](const QString& aba) { guardar(janela, nome + "-edicao-" + aba); });

        janela->resize(1024, 700);
        processar();
        EXPECT_EQ(janela->size(), QSize(1024, 700));
    });
}

TEST_F(JanelasTest, TheFocusStartsInTheFieldsOfTheTabShownNeverOnATabBar) {
    int cadastros = 0;
    emCadaJanela([&](TJanela* janela, const QString&) {
        auto* cadastro = qobject_cast<TmstCadastro*>(janela);
        if (!cadastro) return;
        ++cadastros;
        const auto focoNaAba = [&](const char* quando) {
            QWidget* foco = janela->focusWidget();
            ASSERT_TRUE(foco) << quando;
            EXPECT_FALSE(naBarraDeAbas(foco)) << quando;
            EXPECT_TRUE(foco->isVisible() && foco->isEnabled())
                << quando << ": " << foco->objectName().toStdString();
            QWidget* pagina = cadastro->pcClientes->currentWidget();
            if (temCampo(pagina)) {
                EXPECT_TRUE(pagina->isAncestorOf(foco)) << quando << ": " << foco->metaObject()->className()
                                                        << " " << foco->objectName().toStdString();
            }
        };
        focoNaAba("ao abrir");
        for (int i = cadastro->pcClientes->count() - 1; i >= 0; --i) {
            cadastro->pcClientes->setCurrentIndex(i);
            processar();
            focoNaAba(qPrintable("na aba " + cadastro->pcClientes->tabText(i)));
        }
        if (!adicionar(cadastro)) return;
        QWidget* foco = janela->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_TRUE(campo(foco)) << "ao adicionar: " << foco->metaObject()->className() << " "
                                 << foco->objectName().toStdString();
        cadastro->navPrincipal->button(wdg::NavButton::Cancel)->click();
        processar();
        ASSERT_FALSE(cadastro->EmEdicao());
        focoNaAba("ao cancelar");
    });
    EXPECT_GE(cadastros, 13);
}

// Tab from the field where Adicionar leaves the focus goes through every header field, each one
// after those left of it on its row and those on the rows above.
TEST_F(JanelasTest, TabFromTheFirstFocusReachesEveryHeaderFieldInVisualOrder) {
    int documentos = 0;
    emCadaJanela([&](TJanela* janela, const QString&) {
        auto* documento = qobject_cast<TmovDocumento*>(janela);
        if (!documento || !adicionar(documento)) return;
        ++documentos;
        QWidget* cabecalho = documento->GroupBox1;
        QList<QWidget*> visitados;
        for (QWidget* foco = janela->focusWidget();
             foco && cabecalho->isAncestorOf(foco) && !visitados.contains(foco);
             foco = janela->focusWidget()) {
            visitados << foco;
            QTest::keyClick(foco, Qt::Key_Tab);
            processar();
        }
        for (QWidget* w : cabecalho->findChildren<QWidget*>()) {
            if (campo(w) && !qobject_cast<QAbstractItemView*>(w)) {
                EXPECT_TRUE(visitados.contains(w) ||
                            std::any_of(visitados.begin(), visitados.end(),
                                        [w](QWidget* v) { return v->isAncestorOf(w) || w->isAncestorOf(v); }))
                    << "Tab não chega a " << w->objectName().toStdString();
            }
        }
        for (qsizetype i = 1; i < visitados.size(); ++i) {
            const QRect a(visitados[i - 1]->mapTo(janela, QPoint()), visitados[i - 1]->size());
            const QRect b(visitados[i]->mapTo(janela, QPoint()), visitados[i]->size());
            const bool mesmaLinha = std::abs(a.center().y() - b.center().y()) < a.height() / 2;
            EXPECT_TRUE(mesmaLinha ? b.left() > a.left() : b.center().y() > a.center().y())
                << visitados[i - 1]->objectName().toStdString() << " -> "
                << visitados[i]->objectName().toStdString();
        }
    });
    EXPECT_GE(documentos, 5);
}

// With the font a buyer may choose (11 points) and a dark desktop: every window still opens within
// the screen, its form scrolling where it cannot give way, every control is in reach, and every
// text is legible on its background.
TEST_F(JanelasTest, AtElevenPointsOnADarkDesktopEveryWindowFitsKeepsItsControlsInReachAndIsLegible) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QFont antes = QApplication::font();
    QFont onze = antes;
    onze.setPointSize(11);
    QApplication::setFont(onze);
    testing_support::PaletaDaAreaDeTrabalho escura(testing_support::paletaEscura());
    emCadaJanela([&](TJanela* janela, const QString& nome) {
        EXPECT_TRUE(area.contains(janela->frameGeometry()))
            << "abre em " << janela->frameGeometry().width() << "x" << janela->frameGeometry().height();
        const auto olhar = [&](const QString& aba) {
            guardar(janela, nome + "-11pt-escura-" + aba);
            for (QWidget* w : janela->findChildren<QWidget*>()) {
                if (controle(w)) {
                    EXPECT_TRUE(aoAlcance(w, janela))
                        << aba.toStdString() << ": " << w->metaObject()->className() << " "
                        << w->objectName().toStdString() << " fora da janela";
                }
            }
            if (auto* rolagem = janela->findChild<QScrollArea*>(QStringLiteral("rolCorpo"))) {
                // The form scrolls whole: nothing of it squeezed below what it needs.
                const QWidget* corpo = rolagem->widget();
                EXPECT_GE(corpo->width(), corpo->minimumSizeHint().width());
                EXPECT_GE(corpo->height(), corpo->minimumSizeHint().height());
            }
            contrastes(janela, aba);
        };
        emCadaAba(janela, olhar);
    });
    QApplication::setFont(antes);
}

} // namespace

namespace {

class TeclasTest : public JanelasTest {};

// Enter on a button that has the focus presses it, as Space does: the navigator's, and
// "Selecionar" of the document windows.
TEST_F(TeclasTest, EnterOnAFocusedButtonPressesIt) {
    int apertados = 0;
    emCadaJanela([&](TJanela* janela, const QString&) {
        auto* cadastro = qobject_cast<TmstCadastro*>(janela);
        if (!cadastro) return;
        struct Caso {
            const char* nome;
            QWidget* aba;
            QPushButton* botao;
        };
        std::vector<Caso> casos{
            {"Último", cadastro->TabSheet1, cadastro->navPrincipal->button(wdg::NavButton::Last)},
            {"Primeiro", cadastro->TabSheet1, cadastro->navPrincipal->button(wdg::NavButton::First)}};
        if (auto* documento = qobject_cast<TmovDocumento*>(janela))
            casos.push_back({"Selecionar", documento->TabSheet2, documento->btnSelecionar});
        casos.push_back(
            {"Adicionar", cadastro->TabSheet1, cadastro->navPrincipal->button(wdg::NavButton::Insert)});
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            cadastro->pcClientes->setCurrentWidget(caso.aba);
            processar();
            if (!caso.botao->isVisible() || !caso.botao->isEnabled()) continue;
            QSignalSpy cliques(caso.botao, &QAbstractButton::clicked);
            caso.botao->setFocus();
            QTest::keyClick(caso.botao, Qt::Key_Return);
            processar();
            EXPECT_EQ(cliques.size(), 1);
            ++apertados;
        }
        // Adicionar left the record being inserted: Enter on a field moves on, pressing nothing.
        if (cadastro->EmEdicao()) {
            QWidget* campo = janela->focusWidget();
            ASSERT_TRUE(campo);
            std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> botoes;
            for (QPushButton* b : janela->findChildren<QPushButton*>())
                botoes.emplace_back(b, std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
            if (!TJanela::ControleIsento(campo)) QTest::keyClick(campo, Qt::Key_Return);
            processar();
            for (const auto& [b, cliques] : botoes)
                EXPECT_EQ(cliques->size(), 0) << "Enter em " << campo->objectName().toStdString()
                                              << " apertou " << b->objectName().toStdString();
            EXPECT_TRUE(cadastro->EmEdicao());
        }
    });
    EXPECT_GE(apertados, 25);
}

// Saved by Ctrl+Enter or given up by Enter on "Cancelar", a record leaves the focus on a field or
// on "Adicionar", never one Enter away from "Apagar".
TEST_F(TeclasTest, AfterAKeyboardSaveOrCancelTheFocusIsNeverOnApagar) {
    int salvos = 0;
    emCadaJanela([&](TJanela* janela, const QString&) {
        auto* cadastro = qobject_cast<TmstCadastro*>(janela);
        if (!cadastro || !adicionar(cadastro)) return;
        QPushButton* confirmar = cadastro->navPrincipal->button(wdg::NavButton::Post);
        EXPECT_TRUE(confirmar->toolTip().contains(QStringLiteral("Ctrl+Enter")));
        // Whatever Adicionar required is typed where the focus is.
        if (auto* e = qobject_cast<QLineEdit*>(janela->focusWidget()))
            QTest::keyClicks(e, QStringLiteral("NOVO"));
        QTest::keyClick(janela->focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        processar();
        if (!cadastro->EmEdicao()) {
            ++salvos;
        } else {
            QPushButton* cancelar = cadastro->navPrincipal->button(wdg::NavButton::Cancel);
            cancelar->setFocus();
            QTest::keyClick(cancelar, Qt::Key_Return);
            processar();
            ASSERT_FALSE(cadastro->EmEdicao());
        }
        QWidget* foco = janela->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_NE(foco, cadastro->navPrincipal->button(wdg::NavButton::Delete));
        EXPECT_TRUE(foco->isEnabled() && foco->isVisible()) << foco->objectName().toStdString();
    });
    EXPECT_GE(salvos, 3);
}

// No Alt+letter is claimed twice in a window: on opening, on each tab, and while a record is typed.
TEST_F(TeclasTest, NoAltLetterIsClaimedTwiceInAWindow) {
    emCadaJanela([&](TJanela* janela, const QString&) {
        const auto olhar = [&](const QString& aba) {
            const QMultiHash<QChar, QString> vistos = atalhos(janela);
            for (const QChar c : vistos.uniqueKeys())
                EXPECT_EQ(vistos.count(c), 1)
                    << aba.toStdString() << ": Alt+" << QString(c).toStdString() << " em "
                    << QStringList(vistos.values(c)).join(", ").toStdString();
        };
        emCadaAba(janela, olhar);
        if (auto* cadastro = qobject_cast<TmstCadastro*>(janela); cadastro && adicionar(cadastro))
            olhar(QStringLiteral("edição"));
    });
}

// Each document window by keyboard, read as it is seen: Tab from the header's last field goes to
// the items' grid, through the item's fields, and only then to the buttons.
TEST_F(TeclasTest, InADocumentTabGoesFromTheHeaderToTheItemsThenToTheButtons) {
    int documentos = 0;
    emCadaJanela([&](TJanela* janela, const QString& nome) {
        auto* documento = qobject_cast<TmovDocumento*>(janela);
        if (!documento || !adicionar(documento)) return;
        ++documentos;
        // The header's last field, in tab order.
        QWidget* foco = janela->focusWidget();
        QList<QWidget*> vistos;
        while (foco && documento->GroupBox1->isAncestorOf(foco) && !vistos.contains(foco)) {
            vistos << foco;
            QTest::keyClick(foco, Qt::Key_Tab);
            processar();
            foco = janela->focusWidget();
        }
        ASSERT_TRUE(foco) << nome.toStdString();
        EXPECT_EQ(foco, documento->grdProdutos)
            << nome.toStdString() << ": Tab do cabeçalho vai a " << testing_support::focado().toStdString();
        // Out of the grid, through the item's fields, and on through what follows them to the
        // window's buttons before the header comes round again.
        ASSERT_TRUE(testing_support::tabularAteSair(documento->grdProdutos, 40));
        bool botao = false;
        for (int i = 0; i < 60 && !documento->GroupBox1->isAncestorOf(janela->focusWidget()); ++i) {
            if (documento->pnlItens->isAncestorOf(janela->focusWidget()) && botao) break;
            botao = botao || documento->navPrincipal->isAncestorOf(janela->focusWidget());
            QTest::keyClick(janela->focusWidget(), Qt::Key_Tab);
            processar();
        }
        EXPECT_TRUE(botao) << nome.toStdString() << ": Tab não chega aos botões depois dos itens";
    });
    EXPECT_GE(documentos, 5);
}

// The desktop's keys where a window has what they stand for: F5 "Atualizar", Ctrl+F the search,
// Esc closes a list with nothing pending.
TEST_F(TeclasTest, TheDesktopsKeysDoWhatTheirButtonsDo) {
    int atualizados = 0, procurados = 0, fechados = 0;
    emCadaJanela([&](TJanela* janela, const QString& nome) {
        SCOPED_TRACE(nome.toStdString());
        wdg::Navigator* nav = janela->findChild<wdg::Navigator*>(QStringLiteral("navPrincipal"));
        if (!nav) return;
        QPushButton* atualizar = nav->button(wdg::NavButton::Refresh);
        QWidget* foco = janela->focusWidget() ? janela->focusWidget() : janela;
        if (atualizar->isVisible() && atualizar->isEnabled()) {
            QSignalSpy cliques(atualizar, &QAbstractButton::clicked);
            QTest::keyClick(foco, Qt::Key_F5);
            processar();
            EXPECT_EQ(cliques.size(), 1) << "F5";
            ++atualizados;
        }
        if (auto* cadastro = qobject_cast<TmstCadastro*>(janela)) {
            cadastro->pcClientes->setCurrentWidget(cadastro->TabSheet1);
            processar();
            QTest::keyClick(janela->focusWidget(), Qt::Key_F, Qt::ControlModifier);
            processar();
            EXPECT_EQ(cadastro->pcClientes->currentWidget(), cadastro->TabSheet2) << "Ctrl+F";
            ++procurados;
        } else if (janela->inherits("TmstLista")) {
            QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela, Qt::Key_Escape);
            processar();
            EXPECT_FALSE(janela->isVisible()) << "Esc";
            ++fechados;
        }
    });
    EXPECT_GE(atualizados, 10);
    EXPECT_GE(procurados, 10);
    EXPECT_GE(fechados, 1);
}

// Every question whose "Sim" deletes or gives up what was typed has "Não" as its default: Enter
// alone never destroys.
TEST_F(TeclasTest, QuestionsThatDestroyDefaultToNao) {
    int perguntas = 0;
    emCadaJanela([&](TJanela* janela, const QString&) {
        auto* cadastro = qobject_cast<TmstCadastro*>(janela);
        if (!cadastro || !adicionar(cadastro)) return;
        if (auto* e = qobject_cast<QLineEdit*>(janela->focusWidget()))
            QTest::keyClicks(e, QStringLiteral("NOVO"));
        mensagens.clear();
        mensagens.answer(os::MessageButton::No);
        cadastro->navPrincipal->button(wdg::NavButton::Cancel)->click();
        processar();
        if (cadastro->EmEdicao()) {
            mensagens.answer(os::MessageButton::Yes);
            cadastro->navPrincipal->button(wdg::NavButton::Cancel)->click();
            processar();
        }
        if (cadastro->dtsDB->dataset() && !cadastro->dtsDB->dataset()->isEmpty()) {
            QPushButton* apagar = cadastro->navPrincipal->button(wdg::NavButton::Delete);
            mensagens.answer(os::MessageButton::No);
            if (apagar->isVisible() && apagar->isEnabled()) apagar->click();
            processar();
        }
        for (const auto& caixa : mensagens.boxes) {
            if (caixa.buttons.size() < 2) continue;
            const QString texto = caixa.text.toLower();
            if (!texto.contains(QStringLiteral("apag")) && !texto.contains(QStringLiteral("cancelar")))
                continue;
            ++perguntas;
            EXPECT_EQ(caixa.defaultButton, os::MessageButton::No) << caixa.text.toStdString();
        }
        mensagens.answers.clear();
    });
    EXPECT_GE(perguntas, 10);
}

} // namespace
