// A purchasing day at four workstations on one Firebird server: each works the document windows
// in a process of its own (qdestacao) through several cycles of requisition, quotations,
// approvals, orders, invoices with their costs and instalments, and then imports a note, two of
// them the same note at the same moment. What the server holds afterwards must be what one
// workstation alone would have left, four times over.
// QD_ESTACOES and QD_CICLOS make it a busier day (sixteen workstations, ten cycles each), outside
// the quick suite; the notes then go round the workstations, each stored once.

#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/EstacaoServidor.h"
#include "support/ServidorFirebird.h"

#include <BuildInfo.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using testing_support::ServidorFirebird;

// The day's size: four workstations through three cycles, or what the environment asks for.
int tamanho(const char* variavel, int padrao) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(variavel, &ok);
    return ok && n > 0 ? n : padrao;
}
const int kEstacoes = tamanho("QD_ESTACOES", 4);
const int kCiclos = tamanho("QD_CICLOS", 3);
const QString kBanco = QStringLiteral("compras.fdb");
const QString kBloqueio =
    QStringLiteral("CAIXA Este registro está em uso por outro usuário. Clique OK para continuar");
const QString kChaveRepetida = QStringLiteral("35240348291357000100550010000045211102938476");

QString arquivoNFe(const char* nome) {
    for (const char* pasta : {"/fiscal/", "/nfe/"}) {
        const QString caminho = QStringLiteral(QUINDAR_FIXTURES) + QLatin1String(pasta) + QLatin1String(nome);
        if (QFile::exists(caminho)) return caminho;
    }
    return {};
}

struct Estacao {
    QTemporaryDir pasta;
    std::unique_ptr<QProcess> processo;
    QStringList saida;
    QByteArray resto;
    // The lines read so far, complete ones only.
    void ler() {
        resto += processo->readAllStandardOutput();
        int fim;
        while ((fim = resto.indexOf('\n')) >= 0) {
            saida << QString::fromUtf8(resto.left(fim));
            resto.remove(0, fim + 1);
        }
    }
    QStringList com(const QString& inicio) const {
        QStringList r;
        for (const QString& l : saida)
            if (l.startsWith(inicio)) r << l.mid(inicio.size());
        return r;
    }
};

class EstacoesTest : public ::testing::Test {
protected:
    ServidorFirebird servidor;
    fb::Connection conexao;

    void SetUp() override {
        if (!ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        QString erro;
        // The workstations log in as an office would have them: a login of their own with the
        // program's role, known to this database alone.
        servidor.segurancaPropria(kBanco);
        ASSERT_TRUE(servidor.iniciar(kBanco, {}, erro)) << erro.toStdString();
        ASSERT_NO_FATAL_FAILURE(criarBanco());
        ASSERT_NO_FATAL_FAILURE(criarUsuario());
        conexao.open(servidor.parametros(kBanco));
        const QString dia = QStringLiteral(QUINDAR_FIXTURES "/compras/dia.sql");
        QFile f(dia);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << dia.toStdString();
        fb::ScriptRunner runner(conexao);
        ASSERT_TRUE(runner.run(QString::fromUtf8(f.readAll())));
        conexao.autoCommit();
    }

    // The program's schema tool creates the database on the server, as the README tells.
    void criarBanco() {
        QStringList argumentos{servidor.endereco(kBanco)};
        for (const QFileInfo& f : QDir(QStringLiteral(QUINDAR_FIXTURES "/../../schema"))
                                      .entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            argumentos << f.absoluteFilePath();
        QProcessEnvironment ambiente = ServidorFirebird::ambienteCliente();
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), servidor.senha());
        QProcess qdschema;
        qdschema.setProcessEnvironment(ambiente);
        qdschema.setProcessChannelMode(QProcess::MergedChannels);
        qdschema.start(QStringLiteral(QUINDAR_BINARY_DIR "/qdschema"), argumentos);
        ASSERT_TRUE(qdschema.waitForFinished(120000));
        ASSERT_EQ(qdschema.exitCode(), 0) << qdschema.readAll().toStdString();
    }

    // The workstations' login, made by the schema tool as the README tells.
    QTemporaryDir pastaUsuario;
    QString senhaUsuario;
    void criarUsuario() {
        ASSERT_TRUE(pastaUsuario.isValid());
        const QString arquivo = pastaUsuario.filePath(QStringLiteral("senha"));
        QProcessEnvironment ambiente = ServidorFirebird::ambienteCliente();
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), servidor.senha());
        QProcess qdschema;
        qdschema.setProcessEnvironment(ambiente);
        qdschema.setProcessChannelMode(QProcess::MergedChannels);
        qdschema.start(QStringLiteral(QUINDAR_BINARY_DIR "/qdschema"),
                       {QStringLiteral("--usuario"), QStringLiteral("COMPRAS"),
                        QStringLiteral("--arquivo-senha"), arquivo, servidor.endereco(kBanco)});
        ASSERT_TRUE(qdschema.waitForFinished(120000));
        ASSERT_EQ(qdschema.exitCode(), 0) << qdschema.readAll().toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        senhaUsuario = QString::fromUtf8(f.readLine()).trimmed();
    }

    // Two workstations read the password from a file of their own, two from ISC_PASSWORD.
    void iniciar(Estacao& e, int numero, const QString& nfe, int ciclos = kCiclos) {
        ASSERT_TRUE(e.pasta.isValid());
        QProcessEnvironment ambiente;
        QString erro;
        ASSERT_TRUE(testing_support::prepararEstacao(servidor, kBanco, e.pasta.path(), numero % 2 == 0,
                                                     ambiente, erro,
                                                     {QStringLiteral("COMPRAS"), senhaUsuario}))
            << erro.toStdString();
        e.processo = std::make_unique<QProcess>();
        e.processo->setProcessEnvironment(ambiente);
        e.processo->start(QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdestacao"),
                          {e.pasta.path(), QString::number(numero), QString::number(ciclos), nfe});
        ASSERT_TRUE(e.processo->waitForStarted(30000)) << e.processo->errorString().toStdString();
    }

    QVariant valor(const QString& sql) {
        conexao.autoCommit();
        return fb::selectValue(conexao, sql);
    }
    // Every row of a statement, its columns joined by '|'.
    QStringList linhas(const QString& sql) {
        conexao.autoCommit();
        fb::Statement s(conexao);
        s.prepare(sql);
        s.execute();
        QStringList r;
        while (s.fetch()) {
            QStringList colunas;
            for (int i = 0; i < s.columnCount(); ++i)
                colunas << s.value(i).toString();
            r << colunas.join('|');
        }
        return r;
    }
};

TEST_F(EstacoesTest, FourWorkstationsThroughAPurchasingDayLeaveTheDatabaseConsistent) {
    const char* arquivos[] = {"nfe-autorizada.xml", "nfe-autorizada.xml", "nfe-ferravento-segunda.xml",
                              "nfe-simples-sem-protocolo.xml"};
    std::vector<std::unique_ptr<Estacao>> estacoes;

    // The six products held by another transaction while the first invoices are confirmed:
    // whoever meets them waits for them and goes on once they are let go, without a word. They
    // are let go a moment after the first invoice is confirmed, however slow the build, well inside
    // the workstations' wait.
    fb::Transaction bloqueio(conexao);
    bool bloqueado = false;
    QDeadlineTimer liberar(10000);
    bool encurtado = false;

    for (int i = 0; i < kEstacoes; ++i) {
        estacoes.push_back(std::make_unique<Estacao>());
        const char* arquivo = arquivos[i % std::size(arquivos)];
        const QString nfe = arquivoNFe(arquivo);
        ASSERT_FALSE(nfe.isEmpty()) << arquivo;
        ASSERT_NO_FATAL_FAILURE(iniciar(*estacoes.back(), i, nfe));
    }
    // The four make the installation's first start together, on the new database. Then the day
    // starts, and the notes are imported, at the same moment at every workstation.
    const QString vez[] = {QStringLiteral("PRONTO"), QStringLiteral("PRONTO NFE")};
    size_t largadas = 0;
    const QDeadlineTimer prazo(std::max(240000, 6000 * kEstacoes * kCiclos));
    for (;;) {
        bool todas = true, prontas = true;
        for (auto& e : estacoes) {
            e->processo->waitForReadyRead(50);
            e->ler();
            todas = todas && e->processo->state() == QProcess::NotRunning;
            // One that ended early holds no one back: its end is reported below.
            prontas = prontas && largadas < std::size(vez) &&
                      (e->saida.contains(vez[largadas]) || e->processo->state() == QProcess::NotRunning);
            if (!encurtado && !e->com(QStringLiteral("FATURA ")).isEmpty()) {
                encurtado = true;
                liberar.setRemainingTime(3000);
            }
        }
        if (bloqueio.isActive() && liberar.hasExpired()) bloqueio.commit();
        if (prontas) {
            if (!bloqueado) {
                fb::execute(conexao, QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = VL_CUSTO"), {},
                            &bloqueio);
                bloqueado = true;
                liberar.setRemainingTime(60000);
            }
            ++largadas;
            for (auto& e : estacoes) {
                e->processo->write("VAI\n");
                e->processo->waitForBytesWritten(10000);
            }
        }
        if (todas) break;
        if (prazo.hasExpired()) {
            for (auto& e : estacoes) {
                e->processo->kill();
                e->processo->waitForFinished(10000);
            }
            QString onde;
            for (size_t i = 0; i < estacoes.size(); ++i)
                onde += QStringLiteral("\nworkstation %1: ").arg(i) +
                        estacoes[i]->saida.mid(estacoes[i]->saida.size() - 5).join(" / ") +
                        QString::fromUtf8(estacoes[i]->processo->readAllStandardError().right(2000));
            FAIL() << "the workstations did not finish" << onde.toStdString();
        }
    }
    // Every workstation's end is said below, whatever stopped them.
    EXPECT_FALSE(bloqueio.isActive()) << "no order was made";
    if (bloqueio.isActive()) bloqueio.rollback();

    int bloqueios = 0;
    QStringList importadas, recusadas;
    for (int i = 0; i < kEstacoes; ++i) {
        Estacao& e = *estacoes[size_t(i)];
        e.ler();
        const std::string erros = e.processo->readAllStandardError().toStdString();
        EXPECT_EQ(e.processo->exitStatus(), QProcess::NormalExit) << "workstation " << i;
        EXPECT_EQ(e.processo->exitCode(), 0) << "workstation " << i << ": " << erros
                                             << e.com(QStringLiteral("CAIXA ")).join('\n').toStdString();
        EXPECT_TRUE(e.saida.contains(QStringLiteral("FIM"))) << "workstation " << i << " halted: " << erros;
        // The first start went through without a box (a duplicate row, a record in use).
        const qsizetype pronto = e.saida.indexOf(QStringLiteral("PRONTO"));
        EXPECT_GE(pronto, 0) << "workstation " << i << " did not start: " << erros;
        EXPECT_EQ(e.saida.mid(0, pronto).filter(QRegularExpression(QStringLiteral("^CAIXA "))), QStringList{})
            << "workstation " << i;
        EXPECT_EQ(e.com(QStringLiteral("REQ ")).size(), kCiclos) << "workstation " << i;
        EXPECT_EQ(e.com(QStringLiteral("COT ")).size(), 3 * kCiclos) << "workstation " << i;
        EXPECT_EQ(e.com(QStringLiteral("NOTA ")).size(), e.com(QStringLiteral("ORD ")).size())
            << "workstation " << i;
        bloqueios += int(e.saida.count(kBloqueio));
        for (const QString& n : e.com(QStringLiteral("NFE ")))
            if (n == QLatin1String("importada"))
                importadas << QString::number(i);
            else if (n == QLatin1String("recusada"))
                recusadas << QString::number(i);
            else
                ADD_FAILURE() << "workstation " << i << ": the note " << n.toStdString() << "\n"
                              << e.com(QStringLiteral("CAIXA ")).join('\n').toStdString();
    }
    EXPECT_EQ(bloqueios, 0) << "a workstation that met the held products was told they were in use";

    // The first start wrote the new database's rows once: one administrator, one of each row.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TX_USUARIO FROM SIS_USUARIOS")), QStringList{"ADMIN"});
    EXPECT_EQ(linhas(QStringLiteral("SELECT TX_DESCRICAO FROM SIS_GRUPOS")),
              QStringList{"ADMINISTRADOR DO SISTEMA"});
    for (const char* tabela : {"SIS_EMPRESA", "SIS_VERSAO", "SIS_INTERNET", "SIS_BACKUP", "DVO_SERIES"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(), 1)
            << tabela;
    EXPECT_EQ(linhas(QStringLiteral("SELECT TX_DESCRICAO FROM DVO_TIPOS GROUP BY 1 HAVING COUNT(*) > 1")),
              QStringList{});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DVO_TIPOS")).toInt(), 5);
    for (const char* tabela : {"SIS_NUMERACAO", "SIS_CODIGOS"})
        EXPECT_EQ(linhas(QStringLiteral("SELECT TX_TABELA FROM %1 GROUP BY 1 HAVING COUNT(*) > 1")
                             .arg(QLatin1String(tabela))),
                  QStringList{})
            << tabela;
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM SIS_CODIGOS WHERE TX_TABELA = '#SEMEADURA'")).toInt(), 0);

    // The same note once: one workstation imported it, the others were told.
    for (size_t a = 0; a < std::size(arquivos); ++a) {
        if (a > 0 && qstrcmp(arquivos[a], arquivos[a - 1]) == 0) continue;
        QStringList deste;
        int recusas = 0;
        for (int i = 0; i < kEstacoes; ++i) {
            if (qstrcmp(arquivos[size_t(i) % std::size(arquivos)], arquivos[a]) != 0) continue;
            deste << QString::number(i);
            if (recusadas.contains(QString::number(i))) {
                ++recusas;
                EXPECT_FALSE(
                    estacoes[size_t(i)]->saida.filter(QStringLiteral("já se encontra registrada")).isEmpty())
                    << "workstation " << i;
            }
        }
        int importou = 0;
        for (const QString& i : deste)
            importou += importadas.contains(i) ? 1 : 0;
        EXPECT_EQ(importou, 1) << arquivos[a] << " at " << deste.join(',').toStdString();
        EXPECT_EQ(recusas, deste.size() - 1) << arquivos[a] << " at " << deste.join(',').toStdString();
    }
    EXPECT_TRUE(
        estacoes[0]->saida.contains(
            QStringLiteral("CAIXA A NFe \"%1\" já se encontra registrada no sistema").arg(kChaveRepetida)) ||
        estacoes[1]->saida.contains(
            QStringLiteral("CAIXA A NFe \"%1\" já se encontra registrada no sistema").arg(kChaveRepetida)));
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT CD_NFE_CHAVE, COUNT(*) FROM DVO_COMPRAS WHERE CD_NFE_CHAVE IS NOT "
                              "NULL GROUP BY 1 HAVING COUNT(*) > 1")),
        QStringList{});
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM DVO_COMPRAS WHERE CD_NFE_CHAVE IS NOT NULL")).toInt(), 3);
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT TX_CNPJ, COUNT(*) FROM KLV_FORNECEDORES WHERE TX_CNPJ IS NOT NULL "
                              "GROUP BY 1 HAVING COUNT(*) > 1")),
        QStringList{})
        << "a supplier of two notes registered twice";
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CD_PRODUTO, COUNT(*) FROM DVO_PRODUTOS GROUP BY 1 HAVING COUNT(*) > 1")),
              QStringList{})
        << "a product of two notes registered twice";

    // No number repeated within a series, every one that was said saved once.
    struct Serie {
        const char* tabela;
        const char* numero;
        const char* linha;
        int esperados;
    };
    for (const Serie& s : {Serie{"DVO_REQUISICOES", "CD_REQUISICAO", "REQ ", kEstacoes * kCiclos},
                           Serie{"DVO_COTACOES", "CD_COTACAO", "COT ", 3 * kEstacoes * kCiclos},
                           Serie{"DVO_ORDENSCOMPRA", "CD_ORDEMCOMPRA", "ORD ", -1}}) {
        QStringList ditos;
        for (auto& e : estacoes)
            ditos << e->com(QLatin1String(s.linha));
        ditos.sort();
        QStringList gravados = linhas(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                          .arg(QLatin1String(s.numero), QLatin1String(s.tabela)));
        EXPECT_EQ(gravados, ditos) << s.tabela;
        gravados.removeDuplicates();
        EXPECT_EQ(gravados.size(), ditos.size()) << s.tabela << ": a number repeated";
        if (s.esperados >= 0) {
            EXPECT_EQ(ditos.size(), s.esperados) << s.tabela;
        }
    }

    // No document without its items, nor with totals other than its items'.
    struct Documento {
        const char* tabela;
        const char* itens;
        const char* chave;
    };
    for (const Documento& d : {Documento{"DVO_REQUISICOES", "DVO_REQUISICOES_PRODUTOS", "ID_REQUISICAO"},
                               Documento{"DVO_COTACOES", "DVO_COTACOES_PRODUTOS", "ID_COTACAO"},
                               Documento{"DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA"},
                               Documento{"DVO_COMPRAS", "DVO_COMPRAS_PRODUTOS", "ID_COMPRA"}}) {
        const QString tabela = QLatin1String(d.tabela), itens = QLatin1String(d.itens),
                      chave = QLatin1String(d.chave);
        EXPECT_EQ(
            linhas(QStringLiteral("SELECT %1 FROM %2 D WHERE NOT EXISTS (SELECT 1 FROM %3 I WHERE I.%1 = "
                                  "D.%1)")
                       .arg(chave, tabela, itens)),
            QStringList{})
            << d.tabela << " without items";
        if (tabela == QLatin1String("DVO_REQUISICOES")) continue;
        EXPECT_EQ(
            linhas(QStringLiteral("SELECT D.%1, D.VL_SUBTOTAL, SUM(I.VL_TOTAL) FROM %2 D JOIN %3 I ON I.%1 = "
                                  "D.%1 GROUP BY D.%1, D.VL_SUBTOTAL HAVING ABS(D.VL_SUBTOTAL - "
                                  "SUM(I.VL_TOTAL)) > 0.005")
                       .arg(chave, tabela, itens)),
            QStringList{})
            << d.tabela << " totals";
    }

    // Each quotation ordered once: every order was made from the quotation typed for it.
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_COTACAO, COUNT(*) FROM DVO_ORDENSCOMPRA WHERE ID_COTACAO IS "
                                    "NOT NULL GROUP BY 1 HAVING COUNT(*) > 1")),
              QStringList{});

    // Instalments add up to their invoices; every invoice of an order has them.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT C.ID_COMPRA, C.VL_TOTAL, SUM(P.VL_DOCUMENTO) FROM DVO_COMPRAS C JOIN "
                              "KLV_PAGAMENTOS P ON P.ID_LANCAMENTO = C.ID_COMPRA AND P.TP_LANCAMENTO = 'SCP' "
                              "GROUP BY C.ID_COMPRA, C.VL_TOTAL HAVING ABS(C.VL_TOTAL - SUM(P.VL_DOCUMENTO)) "
                              "> 0.005")),
        QStringList{});
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT C.ID_COMPRA FROM DVO_COMPRAS C WHERE C.CD_NFE_CHAVE IS NULL AND NOT "
                              "EXISTS (SELECT 1 FROM KLV_PAGAMENTOS P WHERE P.ID_LANCAMENTO = C.ID_COMPRA "
                              "AND P.TP_LANCAMENTO = 'SCP')")),
        QStringList{});
    int notas = 0;
    for (auto& e : estacoes)
        notas += int(e->com(QStringLiteral("NOTA ")).size());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DVO_COMPRAS WHERE CD_NFE_CHAVE IS NULL")).toInt(),
              notas);

    // No invoice left unconfirmed (without its total) holds order items, and no order item is held
    // by an invoice that is gone.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT DISTINCT C.ID_COMPRA FROM DVO_COMPRAS C JOIN DVO_COMPRAS_PRODUTOS I "
                              "ON I.ID_COMPRA = C.ID_COMPRA WHERE C.VL_TOTAL IS NULL AND "
                              "COALESCE(I.ID_ORDEMCOMPRA, 0) <> 0")),
        QStringList{});
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT I.ID_ITEM FROM DVO_ORDENSCOMPRA_PRODUTOS I WHERE COALESCE(I.ID_COMPRA, "
                              "0) <> 0 AND NOT EXISTS (SELECT 1 FROM DVO_COMPRAS C WHERE C.ID_COMPRA = "
                              "I.ID_COMPRA)")),
        QStringList{});
    // Every order's state is what its invoiced items make it.
    EXPECT_EQ(
        linhas(QStringLiteral(
            "SELECT O.CD_ORDEMCOMPRA, O.TP_SITUACAO FROM DVO_ORDENSCOMPRA O WHERE O.TP_SITUACAO <> "
            "(SELECT CASE WHEN SUM(CASE WHEN COALESCE(I.ID_COMPRA, 0) <> 0 THEN 1 ELSE 0 END) = 0 THEN 'A' "
            "WHEN SUM(CASE WHEN COALESCE(I.ID_COMPRA, 0) <> 0 THEN 1 ELSE 0 END) = COUNT(*) THEN 'T' ELSE "
            "'P' END FROM DVO_ORDENSCOMPRA_PRODUTOS I WHERE I.ID_ORDEMCOMPRA = O.ID_ORDEMCOMPRA)")),
        QStringList{});
    // Each product's cost is its unit price on one invoice (every price of the day is different).
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT P.CD_PRODUTO, P.VL_CUSTO FROM DVO_PRODUTOS P WHERE P.ID_PRODUTO <= 6 AND "
                  "(SELECT COUNT(*) FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_COMPRAS C ON C.ID_COMPRA "
                  "= I.ID_COMPRA WHERE I.ID_PRODUTO = P.ID_PRODUTO AND C.CD_NFE_CHAVE IS NULL AND "
                  "ABS(I.VL_UNITARIO - P.VL_CUSTO) < 0.00005) <> 1")),
              QStringList{});
}

} // namespace
