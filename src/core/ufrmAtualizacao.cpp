#include "core/ufrmAtualizacao.h"

#include "data/udtmSistema.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/os/IniFile.h"
#include "platform/os/Messages.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QString kPrefixoLog = QStringLiteral("Atualização do sistema: ");

// The user closed the window while the step was running.
struct Interrompido {};

std::optional<qint64> inteiro(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d))) return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

QString texto(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return v.toVariant().toString();
    return {};
}

bool temQuebra(const QString& s) {
    return s.contains('\n') || s.contains('\r');
}

QString trecho(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact).left(300));
}

// Database errors of this step are written to the log and end it: neither a box nor a halt may
// come before the login for a fault of the vendor's data.
class ErrosDoBancoNoLog {
public:
    ErrosDoBancoNoLog()
        : m_anterior(std::exchange(dtmSistema->IBODatabase.onError,
                                   [](ds::Database&, ds::Database::ErrorEvent&) {})) {}
    ~ErrosDoBancoNoLog() { dtmSistema->IBODatabase.onError = std::move(m_anterior); }
    ErrosDoBancoNoLog(const ErrosDoBancoNoLog&) = delete;
    ErrosDoBancoNoLog& operator=(const ErrosDoBancoNoLog&) = delete;

private:
    std::function<void(ds::Database&, ds::Database::ErrorEvent&)> m_anterior;
};

QStringList linhasDoErro(const std::exception& e) {
    if (const auto* fbErro = dynamic_cast<const fb::FirebirdError*>(&e)) return fbErro->lines();
    if (const auto* dsErro = dynamic_cast<const ds::DatasetError*>(&e)) return {dsErro->message()};
    return {QString::fromUtf8(e.what())};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// settings and answers

ConfiguracaoAtualizacao ConfiguracaoAtualizacao::Ler(const QString& arquivoIni) {
    return Ler(os::IniFile(arquivoIni));
}

ConfiguracaoAtualizacao ConfiguracaoAtualizacao::Ler(const os::IniFile& ini) {
    ConfiguracaoAtualizacao c;
    c.endereco = remoto::NormalizarEndereco(ini.readString(QStringLiteral("Remoto"), QStringLiteral("Api")));
    c.cliente = ini.readString(QStringLiteral("Remoto"), QStringLiteral("Cliente"));
    const int segundos = ini.readInteger(QStringLiteral("Remoto"), QStringLiteral("TempoLimite"), 20);
    c.tempoLimite = (segundos > 0 ? segundos : 20) * 1000;
    c.atualizador =
        ini.readString(QStringLiteral("Atualização"), QStringLiteral("Atualizador"), c.atualizador);
    c.pausa = std::max(0, ini.readInteger(QStringLiteral("Atualização"), QStringLiteral("Pausa"), c.pausa));
    return c;
}

namespace atualizacao {

DadosVersao LerDadosVersao(const QJsonObject& resposta) {
    const QJsonValue data = resposta.value(QLatin1String("data"));
    if (!data.isObject())
        throw Falha({kPrefixoLog + QStringLiteral("a resposta dos dados da versão não traz \"data\"."),
                     trecho(resposta)});
    const QJsonObject o = data.toObject();
    DadosVersao d;
    d.notas = texto(o.value(QLatin1String("notes")));
    const auto migracao = inteiro(o.value(QLatin1String("migration")));
    d.migracao = migracao && *migracao > 0 && *migracao <= std::numeric_limits<int>::max()
                     ? static_cast<int>(*migracao)
                     : 0;
    d.modoAtualizacao = texto(o.value(QLatin1String("update_mode")));
    d.versao = texto(o.value(QLatin1String("version"))).trimmed();
    return d;
}

QStringList Linhas(const QString& t) {
    if (t.isEmpty()) return {};
    QString s = t;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace('\r', '\n');
    QStringList linhas = s.split('\n');
    if (s.endsWith('\n')) linhas.removeLast();
    return linhas;
}

bool VersaoMaisNova(const QString& disponivel, const QString& atual) {
    const QVersionNumber d = QVersionNumber::fromString(disponivel.trimmed()).normalized();
    const QVersionNumber a = QVersionNumber::fromString(atual.trimmed()).normalized();
    // Unreadable on either side: nothing to offer, the database is brought up to date instead.
    if (disponivel.trimmed().isEmpty() || atual.trimmed().isEmpty() || d.isNull() || a.isNull() ||
        d.segmentCount() == 0)
        return false;
    return QVersionNumber::compare(d, a) > 0;
}

bool EntradaProtegida(const QString& sessao, const QString& chave) {
    const auto igual = [](const QString& a, const char* b) {
        return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    };
    // The database connection, and the programs this one starts, are the installation's alone.
    if (igual(sessao, "Dados") || igual(sessao, "Bancos")) return true;
    if (igual(sessao, "Sistema") && (igual(chave, "ComandoEmail") || igual(chave, "PastaArquivos")))
        return true;
    return (igual(sessao, "Atualização") || igual(sessao, "Atualizacao")) && igual(chave, "Atualizador");
}

int GravarConfiguracao(os::IniFile& ini, const QJsonObject& resposta, QStringList* recusadas) {
    const auto total = inteiro(resposta.value(QLatin1String("count")));
    if (!total) return 0;
    const QJsonArray resultados = resposta.value(QLatin1String("results")).toArray();
    int gravadas = 0;
    for (qint64 i = 0; i < *total; ++i) {
        if (i >= resultados.size() || !resultados.at(i).isObject()) break;
        const QJsonObject e = resultados.at(i).toObject();
        const QJsonValue sessao = e.value(QLatin1String("sessao"));
        const QJsonValue chave = e.value(QLatin1String("chave"));
        const QJsonValue valor = e.value(QLatin1String("valor"));
        if (!sessao.isString() || !chave.isString() || !(valor.isString() || valor.isDouble())) break;
        const QString s = sessao.toString().trimmed();
        const QString k = chave.toString().trimmed();
        const QString v = texto(valor);
        // A name the file could not hold as it is would write a different entry than the one sent.
        if (s.isEmpty() || k.isEmpty() || temQuebra(s) || temQuebra(k) || temQuebra(v) || s.contains(']') ||
            k.contains('=') || k.startsWith(';') || k.startsWith('['))
            break;
        if (EntradaProtegida(s, k)) {
            if (recusadas) *recusadas << QStringLiteral("[%1] %2=%3").arg(s, k, v);
            continue;
        }
        if (!ini.writeString(s, k, v)) break;
        ++gravadas;
    }
    return gravadas;
}

} // namespace atualizacao

// ---------------------------------------------------------------------------------------------
// the window

TfrmAtualizacao::TfrmAtualizacao(QWidget* AOwner) : TDialogoTeclas(AOwner) {
    setObjectName(QStringLiteral("frmAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização do Sistema"));
    if (dtmSistema) dtmSistema->FormularioAtual = objectName();

    txtMensagem = new QLabel(QStringLiteral("Verificando atualizações do sistema, aguarde..."), this);
    txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
    txtMensagem->setAlignment(Qt::AlignCenter);
    txtMensagem->setMinimumSize(420, 60);

    lblAtualizar = new QLabel(this);
    lblAtualizar->setObjectName(QStringLiteral("lblAtualizar"));
    lblAtualizar->setMinimumWidth(420);
    lblAtualizar->hide();

    btnAtualizar = new QPushButton(QStringLiteral("Sim"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnNaoAtualizar = new QPushButton(QStringLiteral("Não"), this);
    btnNaoAtualizar->setObjectName(QStringLiteral("btnNaoAtualizar"));
    for (QPushButton* b : {btnAtualizar, btnNaoAtualizar}) {
        b->setAutoDefault(false);
        b->hide();
    }
    // "Sim" stops the program to update it: Enter, pressed on the way, never does.
    EnterNuncaPressiona();

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAtualizar);
    botoes->addWidget(btnNaoAtualizar);
    botoes->addStretch();
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 16, 16, 8);
    corpo->addWidget(txtMensagem);
    corpo->addWidget(lblAtualizar);
    corpo->addLayout(botoes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(corpo);
    layout->addWidget(stbStatus);

    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnNaoAtualizar, &QPushButton::clicked, this, [this] { done(mrIgnore); });

    if (dtmSistema) configuracao = ConfiguracaoAtualizacao::Ler(dtmSistema->Configuracao());
    IdHTTP.tempoLimite = configuracao.tempoLimite;
    IdHTTP.cabecalhos = {
        {"Connection", "keep-alive"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"Accept-Charset", "UTF-8,UTF-16,ISO-8859-1"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Accept-Language", "pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/56.0.2924.87 Safari/537.36"},
    };
    iniciarPrograma = [](const QString& programa, const QStringList& argumentos, const QString& pasta) {
        return QProcess::startDetached(programa, argumentos, pasta);
    };

    VigiarTeclas();
}

TfrmAtualizacao::~TfrmAtualizacao() = default;

bool TfrmAtualizacao::EnderecoUtilizavel(const ConfiguracaoAtualizacao& c) {
    if (c.endereco.isEmpty()) return false;
    QString motivo;
    if (remoto::EnderecoPermitido(c.endereco, &motivo)) return true;
    if (dtmSistema)
        dtmSistema->RegistrarErro({kPrefixoLog + QStringLiteral("endereço do servidor recusado."), motivo});
    return false;
}

void TfrmAtualizacao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the window is painted, inside its own modal loop.
    if (!m_iniciado) QTimer::singleShot(0, this, [this] { Verificar(); });
}

void TfrmAtualizacao::Verificar() {
    // Once per window: the check runs when it is first shown, or when called before that.
    if (m_iniciado || !dtmSistema) return;
    m_iniciado = true;
    m_emAndamento = true;
    m_interrompido = false;
    struct Fim {
        bool& emAndamento;
        ~Fim() { emAndamento = false; }
    } fim{m_emAndamento};
    const ErrosDoBancoNoLog errosNoLog;
    try {
        if (EnderecoUtilizavel(configuracao)) {
            const QString modulo = dtmSistema->Modulo.isEmpty()
                                       ? dtmSistema->AppVerInfo.OriginalFilename().toUpper()
                                       : dtmSistema->Modulo;
            const DadosVersao dados = atualizacao::LerDadosVersao(consultar(
                QStringLiteral("%1/api/versao/%2/")
                    .arg(configuracao.endereco, QString::fromLatin1(QUrl::toPercentEncoding(modulo)))));
            if (atualizacao::VersaoMaisNova(dados.versao, dtmSistema->AppVerInfo.FileVersion()))
                OferecerAtualizacao(dados);
            else
                AplicarAtualizacoes(dados);
            return;
        }
    } catch (const Interrompido&) {
    } catch (const atualizacao::Falha& f) {
        dtmSistema->RegistrarErro(f.linhas);
    } catch (const std::exception& e) {
        dtmSistema->RegistrarErro(QStringList{kPrefixoLog + QStringLiteral("a etapa foi interrompida.")} +
                                  linhasDoErro(e));
    }
    done(QDialog::Rejected);
}

void TfrmAtualizacao::AplicarAtualizacoes(const DadosVersao& dados) {
    dtmSistema->NotasVersao = atualizacao::Linhas(dados.notas);
    AplicarMigracoes(dados.migracao);
    BaixarConfiguracao();
    done(QDialog::Accepted);
}

int TfrmAtualizacao::UltimaMigracao() {
    ds::Query& q = dtmSistema->qryConsulta;
    q.close();
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$FLAGS=1 and "
                            "RDB$RELATION_NAME='SIS_MIGRACOES'"));
    q.open();
    const int existe = q.field(0).asInteger();
    q.close();
    if (existe == 0) return 0;
    ds::Query& t = dtmSistema->tblMigracoes;
    if (t.active())
        t.refresh();
    else
        t.open();
    // The largest number recorded: the rows come in no guaranteed order, so the last one read
    // need not be the newest.
    int ultima = 0;
    for (t.first(); !t.eof(); t.next())
        ultima = std::max(ultima, t.fieldByName(QStringLiteral("ID_MIGRACAO")).asInteger());
    return ultima;
}

void TfrmAtualizacao::AplicarMigracoes(int ultimaDisponivel) {
    const int ultima = UltimaMigracao();
    if (ultima >= ultimaDisponivel) return;
    txtMensagem->setText(QStringLiteral("Atualizando banco de dados"));
    aguardar(configuracao.pausa);
    ds::Query& t = dtmSistema->tblMigracoes;
    for (int n = ultima + 1; n <= ultimaDisponivel; ++n) {
        const QJsonObject m =
            consultar(QStringLiteral("%1/api/migracao/%2/").arg(configuracao.endereco).arg(n));
        // Recording another number than the one asked for would skip or repeat migrations.
        const auto id = inteiro(m.value(QLatin1String("id")));
        if (!id || *id != n || !m.value(QLatin1String("script")).isString())
            throw atualizacao::Falha(
                {kPrefixoLog + QStringLiteral("a migração %1 veio incompleta.").arg(n), trecho(m)});
        const QString descricao = texto(m.value(QLatin1String("descricao")));
        QCoreApplication::processEvents();
        stbStatus->showMessage(
            QStringLiteral("Aplicando migração %1 - %2").arg(QString::number(*id).left(2), descricao));
        aguardar(configuracao.pausa);
        try {
            dtmSistema->IB_Script.run(m.value(QLatin1String("script")).toString());
            if (!t.active()) {
                dtmSistema->IBODatabase.commitAndRefresh();
                t.open();
            }
            t.append();
            t.fieldByName(QStringLiteral("ID_MIGRACAO")).setAsInteger(n);
            // The column holds 40 characters; a longer text would leave the migration unrecorded.
            t.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(descricao.left(40));
            t.post();
        } catch (const std::exception& e) {
            if (t.isEditing()) t.cancel();
            // A failed open leaves the prepared statement behind: start it afresh next time.
            if (!t.active()) t.setSQL(t.sql());
            dtmSistema->RegistrarErro(
                QStringList{kPrefixoLog + QStringLiteral("a migração %1 não foi registrada.").arg(n)} +
                linhasDoErro(e));
        }
    }
}

void TfrmAtualizacao::BaixarConfiguracao() {
    // Without the installation's identifier there is nothing to ask for.
    if (configuracao.cliente.isEmpty()) return;
    const QJsonObject resposta = consultar(
        QStringLiteral("%1/api/v2/configuracao/%2/")
            .arg(configuracao.endereco, QString::fromLatin1(QUrl::toPercentEncoding(configuracao.cliente))));
    os::IniFile ini = dtmSistema->Configuracao();
    QStringList recusadas;
    atualizacao::GravarConfiguracao(ini, resposta, &recusadas);
    if (!recusadas.isEmpty()) {
        recusadas.prepend(
            kPrefixoLog +
            QStringLiteral("entradas de configuração recusadas (conexão com o banco de dados ou "
                           "programas iniciados pelo sistema não mudam pela atualização):"));
        dtmSistema->RegistrarErro(recusadas);
    }
}

void TfrmAtualizacao::OferecerAtualizacao(const DadosVersao& dados) {
    if (dados.modoAtualizacao == QLatin1String("A")) {
        btnAtualizarClick();
        return;
    }
    txtMensagem->hide();
    lblAtualizar->setText(QStringList{
        QStringLiteral("Versão em execução atualmente: %1").arg(dtmSistema->AppVerInfo.FileVersion()),
        QStringLiteral("Versão disponível para atualização: %1").arg(dados.versao), QString(),
        QStringLiteral("Deseja atualizar a versão?")}
                              .join('\n'));
    lblAtualizar->show();
    btnAtualizar->show();
    btnNaoAtualizar->show();
    btnAtualizar->setFocus();
}

void TfrmAtualizacao::btnAtualizarClick() {
    // The notes of the new version are shown after it, whatever was chosen before.
    dtmSistema->GravarOcultarNotas(false);
    QString programa = configuracao.atualizador;
    if (QFileInfo(programa).isRelative()) programa = dtmSistema->DiretorioSistema + programa;
    const QString executavel = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (iniciarPrograma && iniciarPrograma(programa, {executavel}, dtmSistema->DiretorioSistema)) os::halt(0);
    // Halting without an updater would stop every later start the same way.
    dtmSistema->RegistrarErro(
        {kPrefixoLog + QStringLiteral("não foi possível iniciar o atualizador."), programa});
    os::warning(QStringLiteral("Não foi possível iniciar o programa de atualização:\r%1\r\rO sistema "
                               "continuará com a versão atual.")
                    .arg(QDir::toNativeSeparators(programa)));
    done(mrIgnore);
}

QJsonObject TfrmAtualizacao::consultar(const QString& endereco) {
    const remoto::Resposta r = IdHTTP.Get(endereco);
    if (r.interrompida || m_interrompido) throw Interrompido{};
    if (!r.ok)
        throw atualizacao::Falha({kPrefixoLog + QStringLiteral("a consulta ao servidor falhou."), r.erro});
    return r.json;
}

void TfrmAtualizacao::aguardar(int ms) {
    if (ms > 0) {
        QEventLoop espera;
        m_pausa = &espera;
        QTimer::singleShot(ms, &espera, &QEventLoop::quit);
        espera.exec();
        m_pausa = nullptr;
    }
    verificarInterrupcao();
}

void TfrmAtualizacao::verificarInterrupcao() const {
    if (m_interrompido) throw Interrompido{};
}

void TfrmAtualizacao::reject() {
    // Esc or closing the window while the step runs ends it where it stands.
    if (m_emAndamento) {
        m_interrompido = true;
        IdHTTP.Abortar();
        if (m_pausa) m_pausa->quit();
    }
    QDialog::reject();
}
