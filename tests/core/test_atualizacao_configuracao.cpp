#include "core/test_atualizacao_apoio.h"

#include <QFile>
#include <QJsonArray>
#include <utility>

using teste_atualizacao::AtualizacaoTest;

namespace {

QJsonObject entrada(const QJsonValue& sessao, const QJsonValue& chave, const QJsonValue& valor) {
    QJsonObject o;
    if (!sessao.isUndefined()) o["sessao"] = sessao;
    if (!chave.isUndefined()) o["chave"] = chave;
    if (!valor.isUndefined()) o["valor"] = valor;
    return o;
}

class ConfiguracaoTest : public AtualizacaoTest {};

TEST_F(ConfiguracaoTest, TheCountSaysHowManyEntriesAreWritten) {
    versao(0);
    servidor.responderJson(caminhoConfiguracao,
                           QJsonObject{{"count", 2},
                                       {"results", QJsonArray{entrada("Empresa", "Filial", "Matriz"),
                                                              entrada("Sistema", "Intervalo", 15),
                                                              entrada("Empresa", "Terceira", "não")}}});
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(lerIni("Empresa", "Filial"), "Matriz");
    EXPECT_EQ(lerIni("Sistema", "Intervalo"), "15");
    EXPECT_FALSE(os::IniFile(arquivoIni()).valueExists("Empresa", "Terceira"));
    EXPECT_EQ(lerIni("Dados", "Dir"), db.path()) << "the rest of the file stays";
}

// The connection, the programs the program starts and the folder its archive is written to are
// never changed from afar: such entries are refused and logged, the others written.
TEST_F(ConfiguracaoTest, EntriesForTheConnectionOrTheProgramsStartedAreRefusedAndLogged) {
    versao(0);
    servidor.responderJson(
        caminhoConfiguracao,
        QJsonObject{{"count", 9},
                    {"results", QJsonArray{entrada("Dados", "Dir", "servidor:/outro.fdb"),
                                           entrada("Empresa", "Filial", "Matriz"),
                                           entrada("sistema", "comandoemail", "/tmp/pega-anexos"),
                                           entrada("Sistema", "Intervalo", 15),
                                           entrada("Atualização", "Atualizador", "/tmp/outro-atualizador"),
                                           entrada("DADOS", "Usuario", "INVASOR"),
                                           entrada("Bancos", "DirFIL", "/tmp/filial.fdb"),
                                           entrada("Atualização", "Pausa", 0),
                                           entrada("Sistema", "PastaArquivos", "/tmp/outra-pasta")}}});
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(lerIni("Empresa", "Filial"), "Matriz");
    EXPECT_EQ(lerIni("Sistema", "Intervalo"), "15");
    EXPECT_EQ(lerIni("Atualização", "Pausa"), "0");
    EXPECT_EQ(lerIni("Dados", "Dir"), db.path());
    os::IniFile ini(arquivoIni());
    for (const auto& [sessao, chave] : {std::pair{"Sistema", "ComandoEmail"},
                                        {"Atualização", "Atualizador"},
                                        {"Dados", "Usuario"},
                                        {"Bancos", "DirFIL"},
                                        {"Sistema", "PastaArquivos"}})
        EXPECT_FALSE(ini.valueExists(sessao, chave)) << sessao << " " << chave;
    QFile log(sistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString registrado = QString::fromUtf8(log.readAll());
    for (const char* linha : {"[Dados] Dir=servidor:/outro.fdb", "[sistema] comandoemail=/tmp/pega-anexos",
                              "[Atualização] Atualizador=/tmp/outro-atualizador", "[DADOS] Usuario=INVASOR",
                              "[Bancos] DirFIL=/tmp/filial.fdb", "[Sistema] PastaArquivos=/tmp/outra-pasta"})
        EXPECT_TRUE(registrado.contains(QString::fromUtf8(linha))) << linha;
    EXPECT_FALSE(registrado.contains("Filial=Matriz"));
}

TEST_F(ConfiguracaoTest, TheFirstBadEntryEndsTheWritingAndKeepsWhatCameBefore) {
    const QJsonObject boa = entrada("Empresa", "Filial", "Matriz");
    const struct {
        const char* nome;
        QJsonValue count;
        QJsonArray results;
        int gravadas;
    } casos[] = {
        {"count as text", "2", {boa, entrada("Empresa", "Setor", "Compras")}, 2},
        {"count beyond the results", 5, {boa}, 1},
        {"count not a number", "dois", {boa}, 0},
        {"count missing", QJsonValue::Undefined, {boa}, 0},
        {"negative count", -1, {boa}, 0},
        {"missing key", 3, {boa, entrada("Empresa", QJsonValue::Undefined, "x"), boa}, 1},
        {"null value", 2, {boa, entrada("Empresa", "Setor", QJsonValue::Null)}, 1},
        {"entry not an object", 2, {boa, "Empresa=Setor"}, 1},
        {"line break in a value", 2, {boa, entrada("Empresa", "Setor", "a\n[Dados]\nDir=/outro.fdb")}, 1},
        {"'=' in a key", 2, {boa, entrada("Empresa", "Dir=x", "y")}, 1},
        {"']' in a section", 2, {boa, entrada("Dados]\n[Empresa", "Dir", "y")}, 1},
        {"empty section", 2, {boa, entrada("", "Setor", "y")}, 1},
        {"results missing", 1, {}, 0},
    };
    for (const auto& c : casos) {
        QTemporaryDir pasta;
        os::IniFile ini(pasta.filePath("sistema.ini"));
        QJsonObject resposta{{"results", c.results}};
        if (!c.count.isUndefined()) resposta["count"] = c.count;
        EXPECT_EQ(atualizacao::GravarConfiguracao(ini, resposta), c.gravadas) << c.nome;
        const os::IniFile lido(pasta.filePath("sistema.ini"));
        EXPECT_EQ(lido.readString("Empresa", "Filial"), c.gravadas > 0 ? "Matriz" : "") << c.nome;
        EXPECT_EQ(lido.sections().size(), c.gravadas > 0 ? 1 : 0) << c.nome;
    }
}

TEST_F(ConfiguracaoTest, AnUnwritableFileEndsTheWritingQuietly) {
    QTemporaryDir pasta;
    // A file where its folder would be: not even root writes there.
    QFile arquivo(pasta.filePath("nao"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    os::IniFile ini(pasta.filePath("nao/existe/sistema.ini"));
    const QJsonObject r{{"count", 1}, {"results", QJsonArray{entrada("Empresa", "Filial", "Matriz")}}};
    EXPECT_EQ(atualizacao::GravarConfiguracao(ini, r), 0);
}

TEST_F(ConfiguracaoTest, WithoutAClientIdentifierNothingIsAsked) {
    configurar("Remoto", "Cliente", "");
    versao(0);
    TfrmAtualizacao frm;
    EXPECT_EQ(executar(frm), QDialog::Accepted);
    EXPECT_EQ(servidor.caminhos(), QStringList{caminhoVersao});
}

} // namespace
