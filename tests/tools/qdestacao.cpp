// One workstation of a purchasing day, in a process of its own, so that several can share one
// database server: the program's data modules on the database its folder's sistema.ini names,
// and the windows worked offscreen as a buyer does, `ciclos` times over: a requisition, its
// quotations from three suppliers, the approvals on the price map, an order per approved
// quotation, an invoice from each order confirmed (the product costs) and its instalments. Then
// one NF-e imported (none for "-"). The cycles and the import each start when a line comes on
// stdin, so that several workstations start them at the same moment. Given a folder of notes
// instead, the workstation imports the next one of them (in name order) at the end of each cycle,
// as a buyer does when a supplier's note arrives, waiting for no line.
//   qdestacao <pasta> <estação> <ciclos> <nfe.xml|pasta de notas|->
// Prints "PRONTO" and "PRONTO NFE" before waiting, each message box ("CAIXA <text>"), what it
// saved ("REQ", "COT", "ORD", "NOTA" with the number or id), "FATURA <order>" as an invoice is
// confirmed, "CICLO <n> <nanoseconds spent in the database> <nanoseconds in all> <commits>
// <statements prepared> <statements executed>",
// "NFE importada|recusada|falhou" and "FIM"; a step that did not happen is written to stderr and
// the exit code is 1.
// Each timed action says "ACAO <janela|confirmar|copiar|faturar|importar> <nanoseconds>": a window
// opened, a Confirmar, a quotation copied into an order, an order billed ("Faturar Ordem") and a
// note imported. With QD_PAUSA=<min>-<max> (milliseconds) the buyer pauses that long, drawn at
// random, before each of them, as a person at the keyboard does.
// With QD_INTERROMPER set the workstation kills itself, as a crash or a halt would, at one point of
// the first document of that kind: "requisicao" once the first requisition's header and two items
// are saved; "cotacao" once the first quotation's items are priced and saved,
// before Confirmar; "fatura" once the first order is billed into an invoice, before Confirmar;
// "confirmar" inside the first invoice's Confirmar, after the product costs and the header were
// written and before the commit. It says "INTERROMPIDA <point>" first.
#include "app/Program.h"
#include "data/ModulosDados.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/TempoBanco.h"
#include "platform/os/UserSettings.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbNumberEdit.h"
#include "support/AoAbrirModal.h"
#include "support/Operador.h"
#include "support/ScriptedMessages.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasNFe.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

// A record another workstation was saving, or saved since this one read it: confirmed again.
const QString kBloqueios[] = {
    QStringLiteral("Este registro está em uso por outro usuário. Clique OK para continuar"),
    QStringLiteral("Ocorreu uma atualização simultânea de registro."),
    QStringLiteral("Este registro foi alterado por outro usuário depois que você o leu.\r\r"
                   "Cancele as modificações e clique em Atualizar para ver a alteração.")};

const char* const kFornecedores[] = {"ACME", "BRASFER", "CASA DA"};
const char* const kProdutos[] = {"P0001", "P0002", "P0003", "P0004", "P0005", "P0006"};

void linha(const QString& texto) {
    std::printf("%s\n", qPrintable(texto));
    std::fflush(stdout);
}

// Dies at once, as a killed process does: nothing is closed, nothing committed.
void interromperEm(const char* ponto) {
    if (qEnvironmentVariable("QD_INTERROMPER") != QLatin1String(ponto)) return;
    linha(QStringLiteral("INTERROMPIDA ") + QLatin1String(ponto));
    std::raise(SIGKILL);
}

// The buyer's pause before an action, when QD_PAUSA asks for one.
void pausar() {
    static const QStringList faixa = qEnvironmentVariable("QD_PAUSA").split(QLatin1Char('-'));
    if (faixa.size() != 2) return;
    const int minimo = faixa[0].toInt(), maximo = std::max(minimo, faixa[1].toInt());
    QTest::qWait(minimo + int(QRandomGenerator::global()->bounded(maximo - minimo + 1)));
}

// The CPU time this process has had, and the time its threads waited for a core of this machine
// while ready to run (nanoseconds): the first is what the action costs here, the second what the
// other processes of this machine made it wait.
struct Processador {
    qint64 cpu = 0, fila = 0;
    static Processador agora() {
        Processador p;
        timespec t{};
        if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
            p.cpu = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        const QDir tarefas(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(tarefas.filePath(tid + QStringLiteral("/schedstat")));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QList<QByteArray> campos = f.readAll().split(' ');
            if (campos.size() >= 2) p.fila += campos[1].toLongLong();
        }
        return p;
    }
};

// What this workstation asked of the database so far: calls, prepares, executions, rows fetched,
// transactions started, commits, and the time spent in them.
struct Pedidos {
    qint64 v[7] = {};
    static Pedidos agora() {
        return {{fb::chamadasAoBanco(), fb::preparosNoBanco(), fb::execucoesNoBanco(), fb::buscasNoBanco(),
                 fb::transacoesNoBanco(), fb::commitsNoBanco(), fb::tempoNoBanco()}};
    }
};

// With QD_MONITORAR set, the server's own counts of this workstation's connection (pages read
// from disk, written, fetched from the cache and marked; records read in order and by index,
// inserted, updated, deleted; lock waits and update conflicts met), read outside the timed part.
constexpr int kMonitorados = 11;
struct Servidor {
    qint64 v[kMonitorados] = {};
    static bool ligado() { return qEnvironmentVariableIsSet("QD_MONITORAR"); }
    static Servidor agora() {
        Servidor r;
        fb::Connection& c = dtmSistema->IBODatabase.connection();
        // The monitoring tables are a snapshot of their transaction's start: a new one each time.
        fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        opcoes.readCommitted = false;
        fb::Transaction tr(c, opcoes);
        fb::Statement s(c, &tr);
        s.prepare(QStringLiteral(
            "SELECT I.MON$PAGE_READS, I.MON$PAGE_WRITES, I.MON$PAGE_FETCHES, I.MON$PAGE_MARKS, "
            "R.MON$RECORD_SEQ_READS, R.MON$RECORD_IDX_READS, R.MON$RECORD_INSERTS, R.MON$RECORD_UPDATES, "
            "R.MON$RECORD_DELETES, R.MON$RECORD_WAITS, R.MON$RECORD_CONFLICTS "
            "FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
            "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
            "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        s.execute();
        if (s.fetch())
            for (int i = 0; i < kMonitorados; ++i)
                r.v[i] = s.value(i).toLongLong();
        s.closeCursor();
        tr.commit();
        return r;
    }
};

// Runs one action of the buyer's, after the pause, and says how long it took, then what it asked
// of the database and of this machine:
// "CONTA <action> <calls> <prepares> <executions> <fetches> <transactions> <commits> <ns in the
// database> <ns of CPU> <ns waiting for a core>", and with QD_MONITORAR
// "SERVIDOR <action> <the server's counts of the connection>".
template <class F> auto medir(const char* acao, F&& f) {
    pausar();
    const Servidor servidorAntes = Servidor::ligado() ? Servidor::agora() : Servidor{};
    const Pedidos antes = Pedidos::agora();
    const Processador processadorAntes = Processador::agora();
    QElapsedTimer relogio;
    relogio.start();
    struct Dizer {
        const char* acao;
        QElapsedTimer& relogio;
        const Pedidos& antes;
        const Processador& processadorAntes;
        const Servidor& servidorAntes;
        ~Dizer() {
            const qint64 tempo = relogio.nsecsElapsed();
            const Processador processador = Processador::agora();
            const Pedidos depois = Pedidos::agora();
            std::printf("ACAO %s %lld\n", acao, static_cast<long long>(tempo));
            QString conta = QStringLiteral("CONTA ") + QLatin1String(acao);
            for (int i = 0; i < 7; ++i)
                conta += QStringLiteral(" %1").arg(depois.v[i] - antes.v[i]);
            conta += QStringLiteral(" %1 %2")
                         .arg(processador.cpu - processadorAntes.cpu)
                         .arg(processador.fila - processadorAntes.fila);
            std::printf("%s\n", qPrintable(conta));
            if (Servidor::ligado()) {
                const Servidor servidor = Servidor::agora();
                QString linha = QStringLiteral("SERVIDOR ") + QLatin1String(acao);
                for (int i = 0; i < kMonitorados; ++i)
                    linha += QStringLiteral(" %1").arg(servidor.v[i] - servidorAntes.v[i]);
                std::printf("%s\n", qPrintable(linha));
            }
            std::fflush(stdout);
        }
    } dizer{acao, relogio, antes, processadorAntes, servidorAntes};
    return f();
}

int falhas = 0;
void exigir(bool condicao, const QString& passo) {
    if (condicao) return;
    ++falhas;
    std::fprintf(stderr, "%s\n", qPrintable(passo));
}

// Every box is said on stdout, answered as the scripted boxes are (OK, Yes).
class Caixas : public ScriptedMessages {
public:
    os::MessageButton show(os::MessageKind kind, const QString& text,
                           const std::vector<os::MessageButton>& buttons, const QString& caption,
                           os::MessageButton padrao = os::MessageButton::None) override {
        QString t = text;
        t.replace('\r', ' ').replace('\n', ' ');
        linha(QStringLiteral("CAIXA ") + t);
        return ScriptedMessages::show(kind, text, buttons, caption, padrao);
    }
    // True when a box since `desde` said a record was held by another workstation.
    bool bloqueio(size_t desde) const {
        for (size_t i = desde; i < boxes.size(); ++i)
            for (const QString& b : kBloqueios)
                if (boxes[i].text.startsWith(b.section(QLatin1Char('\r'), 0, 0))) return true;
        return false;
    }
};

class Estacao {
public:
    Estacao(const QString& pasta, int numero, int ciclos) : m_numero(numero), m_ciclos(ciclos) {
        os::UserSettings::setRootFolder(m_registro.path());
        TdtmSistemaOptions options;
        options.diretorioSistema = pasta;
        options.manterVezSemeadura = true;
        modulos.criar(options);
        modulos.sistema->LiberarVezSemeadura();
        modulos.sistema->visualizador = [](report::Report&) {};
        RegistrarJanelas();
    }
    ~Estacao() {
        fecharJanelas();
        modulos.liberar();
    }

    void ciclo(int n) {
        const qint64 antes = fb::tempoNoBanco();
        const qint64 commits = fb::commitsNoBanco();
        const qint64 preparos = fb::preparosNoBanco();
        const qint64 execucoes = fb::execucoesNoBanco();
        QElapsedTimer relogio;
        relogio.start();
        cicloSemMedida(n);
        linha(QStringLiteral("CICLO %1 %2 %3 %4 %5 %6")
                  .arg(n)
                  .arg(fb::tempoNoBanco() - antes)
                  .arg(relogio.nsecsElapsed())
                  .arg(fb::commitsNoBanco() - commits)
                  .arg(fb::preparosNoBanco() - preparos)
                  .arg(fb::execucoesNoBanco() - execucoes));
    }

    void importar(const QString& nfe, bool juntas) {
        EscolherArquivoNFe = [nfe](QWidget*) { return nfe; };
        auto* w = abrir<TmovCompras>();
        if (juntas) esperarVez(QStringLiteral("PRONTO NFE"));
        const size_t antes = caixas.boxes.size();
        QAction* acao = w->findChild<QAction*>(QStringLiteral("ImportarNotadeCompra1"));
        exigir(acao, QStringLiteral("no import action"));
        medir("importar", [&] {
            if (acao) acao->trigger();
        });
        // A note imported waits in the window for Confirmar, as one typed does: the buyer looks it
        // over first, and the Confirmar is timed as any other.
        if (w->EmEdicao()) confirmar(w, QStringLiteral("the imported invoice"));
        QString resultado = QStringLiteral("importada");
        for (size_t i = antes; i < caixas.boxes.size(); ++i) {
            if (caixas.boxes[i].text.contains(QStringLiteral("já se encontra registrada")))
                resultado = QStringLiteral("recusada");
            else if (caixas.boxes[i].text.contains(QStringLiteral("não foi importada")))
                resultado = QStringLiteral("falhou");
        }
        linha(QStringLiteral("NFE ") + resultado);
        fecharJanelas();
    }

    // Says it is ready and waits for the line that lets it go.
    static void esperarVez(const QString& pronto) {
        linha(pronto);
        std::string vai;
        std::getline(std::cin, vai);
    }

private:
    void cicloSemMedida(int n) {
        const QString requisicao = requisitar(n);
        if (requisicao.isEmpty()) return;
        QStringList cotacoes;
        for (int f = 0; f < 3; ++f)
            cotacoes << cotar(requisicao, f, n);
        if (cotacoes.contains(QString())) return;
        aprovar(requisicao, n);
        for (int f = 0; f < 3; ++f) {
            const QString ordem = ordenar(cotacoes[f]);
            if (!ordem.isEmpty()) faturar(ordem, f, n);
        }
        fecharJanelas();
    }

    // The program's windows are modal: a buyer closes one before the menu opens the next.
    template <class T> T* abrir() {
        fecharJanelas();
        T* w = medir("janela", [] { return testing_support::mostrarJanela<T>(QSize(1280, 760)); });
        m_janelas << w;
        return w;
    }
    void fecharJanelas() {
        for (const QPointer<QWidget>& w : m_janelas)
            if (w) w->close();
        m_janelas.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Confirmar until it saves: a record another workstation holds is waited for and said, and
    // the same edit confirmed again; any other refusal ends the step.
    bool confirmar(TmstCadastro* w, const QString& passo) {
        for (int tentativa = 0; tentativa < 50; ++tentativa) {
            const size_t antes = caixas.boxes.size();
            medir("confirmar", [&] { return clicar(w, "btnConfirmar"); });
            if (!w->EmEdicao()) return true;
            if (!caixas.bloqueio(antes)) break;
        }
        exigir(false, QStringLiteral("%1 was not saved").arg(passo));
        return false;
    }

    QString requisitar(int ciclo) {
        auto* w = abrir<TmovRequisicoes>();
        clicar(w, "btnNovo");
        escolher(w->edtCentroCusto, QStringLiteral("MANUTEN"), w->edtDocumento);
        escolher(w->edtEstoque, QStringLiteral("ALMOX"), w->edtDocumento);
        // Four of the six products, a different four each time.
        for (int i = 0; i < 4; ++i) {
            clicar(w, "btnProdInserir");
            escolher(w->edtProdutoCodigo, QString::fromLatin1(kProdutos[(m_numero + ciclo + i) % 6]),
                     w->edtUnidade);
            digitar(w->edtQuantidade, QString::number(1 + i + ciclo), w->edtObservacao);
            clicar(w, "btnProdConfirmar");
            if (i == 1) interromperEm("requisicao");
        }
        if (!confirmar(w, QStringLiteral("requisition"))) return {};
        const QString numero =
            dtmDrevo->tblRequisicoes.fieldByName(QStringLiteral("CD_REQUISICAO")).asString();
        linha(QStringLiteral("REQ ") + numero);
        return numero;
    }

    // Each supplier's price of a product differs from every other price of the day: the cost a
    // product ends with names the invoice it came from.
    QString preco(int fornecedor, int item, int ciclo) const {
        const int centavos = 1000 + ((m_numero * std::max(m_ciclos, 1) + ciclo) * 3 + fornecedor) * 4 + item;
        return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
    }

    QString cotar(const QString& requisicao, int fornecedor, int ciclo) {
        auto* w = abrir<TmovCotacoes>();
        clicar(w, "btnNovo");
        escolher(w->lcbFornecedor, QString::fromLatin1(kFornecedores[fornecedor]), w->edtRequisicao);
        escolher(w->edtRequisicao, requisicao, w->wwDBLookupCombo1);
        escolher(w->edtFormaPagamento, QStringLiteral("BOLETO"), w->edtPrazoPagamento);
        escolher(w->edtPrazoPagamento, QStringLiteral("30/60"), w->wwDBLookupCombo1);
        ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
        int item = 0;
        for (itens.first(); !itens.eof(); itens.next(), ++item) {
            digitar(w->edtValorUnitario, preco(fornecedor, item, ciclo), w->edtItemDesconto);
            clicar(w, "btnProdConfirmar");
        }
        exigir(item == 4, QStringLiteral("quotation of %1 copied %2 items").arg(requisicao).arg(item));
        interromperEm("cotacao");
        if (!confirmar(w, QStringLiteral("quotation"))) return {};
        const QString numero = dtmDrevo->tblCotacoes.fieldByName(QStringLiteral("CD_COTACAO")).asString();
        linha(QStringLiteral("COT ") + numero);
        return numero;
    }

    // Each product approved at one of the three suppliers, in turn.
    void aprovar(const QString& requisicao, int ciclo) {
        auto* w = abrir<TmovMapaPrecos>();
        focar(w->edtRequisicao);
        w->edtRequisicao->lineEdit()->selectAll();
        QTest::keyClicks(w->edtRequisicao->lineEdit(), requisicao);
        focar(w->btnMapaPrecos);
        w->btnMapaPrecos->click();
        exigir(
            w->CotacoesMostradas() == 3,
            QStringLiteral("the map of %1 shows %2 quotations").arg(requisicao).arg(w->CotacoesMostradas()));
        const int linhas = w->grdMapaPrecos->model()->rowCount();
        for (int l = 0; l < linhas; ++l)
            duploClique(w->grdMapaPrecos, l, 3 + 2 * ((l + ciclo + m_numero) % 3));
        QPointer<TmovMapaPrecos> mapa(w);
        clicar(w, "btnConfirmar");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exigir(!mapa || !mapa->isVisible(),
               QStringLiteral("the approvals of %1 were not saved").arg(requisicao));
    }

    // The order of an approved quotation; empty when it had no approval.
    QString ordenar(const QString& cotacao) {
        auto* w = abrir<TmovOrdensCompra>();
        clicar(w, "btnNovo");
        medir("copiar", [&] { escolher(w->edtCotacao, cotacao, w->wwDBLookupCombo6); });
        const QVariant escolhida =
            dtmDrevo->tblOrdensCompra.fieldByName(QStringLiteral("ID_COTACAO")).value();
        const QString origem = escolhida.isNull()
                                   ? QString()
                                   : fb::selectValue(dtmSistema->IBODatabase.connection(),
                                                     QStringLiteral("SELECT CD_COTACAO FROM DVO_COTACOES "
                                                                    "WHERE ID_COTACAO = :ID"),
                                                     {{QStringLiteral("ID"), escolhida}})
                                         .toString();
        exigir(origem == cotacao,
               QStringLiteral("the order of quotation %1 was made from quotation '%2'").arg(cotacao, origem));
        if (dtmDrevo->tblOrdensCompraProdutos.isEmpty()) {
            clicar(w, "btnCancelar");
            return {};
        }
        if (!confirmar(w, QStringLiteral("order"))) return {};
        const QString numero =
            dtmDrevo->tblOrdensCompra.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString();
        linha(QStringLiteral("ORD ") + numero);
        return numero;
    }

    void faturar(const QString& ordem, int fornecedor, int ciclo) {
        auto* w = abrir<TmovCompras>();
        clicar(w, "btnNovo");
        escolher(w->edtFornecedor, QString::fromLatin1(kFornecedores[fornecedor]), w->edtDocumento);
        digitar(w->edtDocumento,
                QStringLiteral("%1%2%3")
                    .arg(m_numero, 3, 10, QLatin1Char('0'))
                    .arg(ciclo, 4, 10, QLatin1Char('0'))
                    .arg(fornecedor),
                w->edtDataEmissao);
        AoMostrar<TmovComprasOrdens> dialogo([ordem](TmovComprasOrdens* d) {
            if (dtmDrevo->tblOrdensCompra.locate(QStringLiteral("CD_ORDEMCOMPRA"), ordem))
                d->btnFaturarOrdem->click();
        });
        medir("faturar", [&] { return clicar(w, "RxSpeedButton2"); });
        exigir(dialogo.mostrado, QStringLiteral("no orders dialog for %1").arg(ordem));
        exigir(!dtmDrevo->tblComprasProdutos.isEmpty(),
               QStringLiteral("order %1 brought no items").arg(ordem));
        linha(QStringLiteral("FATURA ") + ordem);
        interromperEm("fatura");
        if (qEnvironmentVariable("QD_INTERROMPER") == QLatin1String("confirmar")) {
            // The header is saved inside Confirmar's transaction, after the products' costs.
            auto& compra = dtmDrevo->tblCompras;
            compra.afterPost = [antes = compra.afterPost](ds::Dataset& d) {
                if (antes) antes(d);
                interromperEm("confirmar");
            };
        }
        if (!confirmar(w, QStringLiteral("invoice of order %1").arg(ordem))) return;
        const int id = dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_COMPRA")).asInteger();
        // The instalments of the order's term.
        clicar(w, "btnModificar");
        w->pcProdutos->setCurrentWidget(w->TabSheet3);
        clicar(w, "btnLancarPagamentos");
        if (!confirmar(w, QStringLiteral("instalments of order %1").arg(ordem))) return;
        linha(QStringLiteral("NOTA %1").arg(id));
    }

    int m_numero;
    int m_ciclos;
    QTemporaryDir m_registro;
    QList<QPointer<QWidget>> m_janelas;

public:
    Caixas caixas;
    ModulosDados modulos;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = false;
    const int ciclos = args.size() == 4 ? args.at(2).toInt(&ok) : 0;
    if (!ok || ciclos < 0) {
        std::fprintf(stderr, "uso: qdestacao <pasta> <estação> <ciclos> <nfe.xml|pasta de notas|->\n");
        return 2;
    }
    try {
        Estacao estacao(args.at(0), args.at(1).toInt(), ciclos);
        Estacao::esperarVez(QStringLiteral("PRONTO"));
        const QFileInfo nfe(args.at(3));
        QStringList notas;
        if (nfe.isDir())
            for (const QFileInfo& f : QDir(nfe.filePath()).entryInfoList(QDir::Files, QDir::Name))
                notas << f.filePath();
        for (int c = 0; c < ciclos; ++c) {
            estacao.ciclo(c);
            if (c < notas.size()) estacao.importar(notas.at(c), false);
        }
        if (args.at(3) != QLatin1String("-") && !nfe.isDir()) estacao.importar(args.at(3), true);
    } catch (const os::HaltRequested& h) {
        std::fprintf(stderr, "halted (%d)\n", h.code);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    linha(QStringLiteral("FIM"));
    return falhas == 0 ? 0 : 1;
}
