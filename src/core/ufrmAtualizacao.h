#pragma once

#include "core/DialogoTeclas.h"
#include "data/udtmRemoto.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QLabel;
class QPushButton;
class QStatusBar;
class QEventLoop;

namespace os {
class IniFile;
}

// The installation's settings of the update step, from sistema.ini.
struct ConfiguracaoAtualizacao {
    QString endereco;        // [Remoto] Api: the endpoint's base address; empty skips the step
    QString cliente;         // [Remoto] Cliente: the installation's client identifier
    int tempoLimite = 20000; // milliseconds; [Remoto] TempoLimite gives seconds
    QString atualizador = QStringLiteral("Updater.exe"); // [Atualização] Atualizador
    int pausa = 1000;                                    // [Atualização] Pausa, milliseconds

    static ConfiguracaoAtualizacao Ler(const QString& arquivoIni);
    static ConfiguracaoAtualizacao Ler(const os::IniFile& ini);
};

// The release data of the running module.
struct DadosVersao {
    QString notas;
    int migracao = 0;
    QString modoAtualizacao;
    QString versao;
};

namespace atualizacao {

// A request or an answer that ends the step; its lines go to the day's log.
struct Falha : std::runtime_error {
    explicit Falha(QStringList linhas_) : std::runtime_error("atualizacao"), linhas(std::move(linhas_)) {}
    QStringList linhas;
};

// The "data" member of the release answer; raises Falha when it is missing.
DadosVersao LerDadosVersao(const QJsonObject& resposta);
// The lines of a text as a string list takes them (CR LF, LF or CR; no empty last line).
QStringList Linhas(const QString& texto);
// Whether the offered version is newer than the running one (dotted numbers compared in order).
bool VersaoMaisNova(const QString& disponivel, const QString& atual);
// Whether a configuration entry is one the update step may not write: the database connection
// ([Dados], [Bancos]) or a program the program starts ([Sistema] ComandoEmail, [Atualização]
// Atualizador).
bool EntradaProtegida(const QString& sessao, const QString& chave);
// Writes the entries of a configuration answer into the INI file, as many as "count" says; the
// first bad entry (or a bad count) ends the writing; a protected entry is skipped and listed in
// *recusadas. Returns how many were written.
int GravarConfiguracao(os::IniFile& ini, const QJsonObject& resposta, QStringList* recusadas = nullptr);

} // namespace atualizacao

// The update window: asks the vendor's endpoint for the release data of the running module, then
// brings the database up to date (notes, migrations, configuration) or offers the newer version.
class TfrmAtualizacao : public TDialogoTeclas {
    Q_OBJECT

public:
    // Result of "Não": go on with the running version.
    static constexpr int mrIgnore = 5;

    explicit TfrmAtualizacao(QWidget* AOwner = nullptr);
    ~TfrmAtualizacao() override;

    QLabel* txtMensagem = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* lblAtualizar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnNaoAtualizar = nullptr;
    remoto::ClienteHttp IdHTTP;

    // Read from sistema.ini on creation.
    ConfiguracaoAtualizacao configuracao;
    // Starts the updater without a shell; the default is QProcess::startDetached.
    std::function<bool(const QString& programa, const QStringList& argumentos, const QString& pasta)>
        iniciarPrograma;

    // The whole step (runs by itself when the window is shown).
    void Verificar();
    void AplicarAtualizacoes(const DadosVersao& dados);
    int UltimaMigracao();
    void AplicarMigracoes(int ultimaDisponivel);
    void BaixarConfiguracao();
    void OferecerAtualizacao(const DadosVersao& dados);
    void btnAtualizarClick();

    // Whether the configured address may be used; a refused one is written to the day's log.
    static bool EnderecoUtilizavel(const ConfiguracaoAtualizacao& c);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QJsonObject consultar(const QString& endereco);
    void aguardar(int ms);
    void verificarInterrupcao() const;

    bool m_iniciado = false;
    bool m_emAndamento = false;
    bool m_interrompido = false;
    QEventLoop* m_pausa = nullptr;
};
