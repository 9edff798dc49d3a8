#include "data/RegistrySetting.h"

#include "platform/os/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString ChaveQuindar = QStringLiteral("Software\\Tarvilon\\Quindar");

// Every store goes to a temporary folder, never to the user's real settings.
class TRegistrySettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        os::UserSettings::setRootFolder(dir.path());
    }
    void TearDown() override { os::UserSettings::setRootFolder({}); }

    static void configure(TRegistrySetting& r, const QString& path, const QString& name, TKeyType type) {
        r.setPath(path);
        r.setValueName(name);
        r.setValueType(type);
    }
    static QVariant stored(const QString& path, const QString& name,
                           os::SettingsScope scope = os::SettingsScope::User) {
        return os::UserSettings(scope, path).value(name);
    }
    static void store(const QString& path, const QString& name, const QVariant& value) {
        ASSERT_TRUE(os::UserSettings(os::SettingsScope::User, path).setValue(name, value));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TRegistrySettingTest, ActivatingCreatesAMissingValueFromTheProperty) {
    TRegistrySetting ocultar;
    configure(ocultar, ChaveQuindar, "OcultarNotas", vtInteger);
    ocultar.setActive(true);
    EXPECT_TRUE(ocultar.Active());
    EXPECT_EQ(ocultar.AsInteger(), 0);
    EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), "0");

    TRegistrySetting usuario;
    configure(usuario, "Software\\Tarvilon", "Usuario", vtString);
    usuario.setActive(true);
    EXPECT_EQ(usuario.AsString(), "");
    EXPECT_TRUE(os::UserSettings(os::SettingsScope::User, "Software\\Tarvilon").contains("Usuario"));

    // Both live in the company's store, the flag in the program's group.
    QFile conf(dir.filePath("user/Tarvilon.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(text.contains("[Quindar]\nOcultarNotas=0")) << text.toStdString();
    EXPECT_TRUE(text.contains("Usuario=")) << text.toStdString();
}

TEST_F(TRegistrySettingTest, ActivatingReadsAnExistingValueWithoutOverwritingIt) {
    store(ChaveQuindar, "OcultarNotas", 1);
    TRegistrySetting r;
    configure(r, ChaveQuindar, "OcultarNotas", vtInteger);
    r.setAsInteger(7); // inactive: only the property changes
    r.setActive(true);
    EXPECT_EQ(r.AsInteger(), 1);
    EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), "1");
}

TEST_F(TRegistrySettingTest, WritesOnlyWhileActiveAndOnlyTheMatchingType) {
    TRegistrySetting r;
    configure(r, ChaveQuindar, "OcultarNotas", vtInteger);
    r.setAsInteger(1);
    EXPECT_FALSE(stored(ChaveQuindar, "OcultarNotas").isValid());

    r.setActive(true); // created with the 1 of the property
    r.setAsInteger(0);
    EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), "0");

    r.setAsString("abc");
    EXPECT_EQ(r.AsString(), "abc");
    r.setAsFloat(2.5);
    r.setAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), "0");

    r.setActive(false);
    r.setAsInteger(1);
    EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), "0");
}

TEST_F(TRegistrySettingTest, ChangingTheTypeDeactivates) {
    TRegistrySetting r;
    configure(r, ChaveQuindar, "Valor", vtString);
    r.setActive(true);
    r.setValueType(vtString);
    EXPECT_FALSE(r.Active());
    r.setAsString("depois");
    EXPECT_EQ(stored(ChaveQuindar, "Valor").toString(), "");
}

TEST_F(TRegistrySettingTest, EachTypeReadsBackAsWritten) {
    const QDateTime quando(QDate(2024, 2, 29), QTime(13, 45, 10, 123));
    TRegistrySetting escrita;
    escrita.setPath(ChaveQuindar);

    escrita.setValueName("Data");
    escrita.setValueType(vtDateTime);
    escrita.setAsDateTime(quando);
    escrita.setActive(true);
    escrita.setValueName("Real");
    escrita.setValueType(vtFloat);
    escrita.setAsFloat(0.1);
    escrita.setActive(true);
    escrita.setValueName("Grande");
    escrita.setAsFloat(-1.5e300);
    escrita.setActive(true);
    escrita.setValueName("Inteiro");
    escrita.setValueType(vtInteger);
    escrita.setAsInteger(std::numeric_limits<int>::min());
    escrita.setActive(true);
    escrita.setValueName("Texto");
    escrita.setValueType(vtString);
    escrita.setAsString(QString::fromUtf8("Silva, João\n= [Seção] ; #"));
    escrita.setActive(true);

    TRegistrySetting leitura;
    configure(leitura, ChaveQuindar, "Data", vtDateTime);
    leitura.setActive(true);
    EXPECT_EQ(leitura.AsDateTime(), quando);
    configure(leitura, ChaveQuindar, "Real", vtFloat);
    leitura.setActive(true);
    EXPECT_EQ(leitura.AsFloat(), 0.1);
    configure(leitura, ChaveQuindar, "Grande", vtFloat);
    leitura.setActive(true);
    EXPECT_EQ(leitura.AsFloat(), -1.5e300);
    configure(leitura, ChaveQuindar, "Inteiro", vtInteger);
    leitura.setActive(true);
    EXPECT_EQ(leitura.AsInteger(), std::numeric_limits<int>::min());
    configure(leitura, ChaveQuindar, "Texto", vtString);
    leitura.setActive(true);
    EXPECT_EQ(leitura.AsString(), QString::fromUtf8("Silva, João\n= [Seção] ; #"));
}

TEST_F(TRegistrySettingTest, AMissingDateTimeIsCreatedAsTheZeroDate) {
    TRegistrySetting r;
    configure(r, ChaveQuindar, "Ultima", vtDateTime);
    r.setActive(true);
    EXPECT_EQ(r.AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(stored(ChaveQuindar, "Ultima").toString(), "1899-12-30T00:00:00.000");
}

TEST_F(TRegistrySettingTest, AValueOfAnotherTypeIsRefusedAndKept) {
    const struct {
        TKeyType tipo;
        const char* gravado;
    } casos[] = {
        {vtInteger, "abc"}, {vtInteger, "1,5"},         {vtInteger, "99999999999"},
        {vtFloat, "x"},     {vtDateTime, "31/12/2024"},
    };
    for (const auto& caso : casos) {
        store(ChaveQuindar, "OcultarNotas", caso.gravado);
        TRegistrySetting r;
        configure(r, ChaveQuindar, "OcultarNotas", caso.tipo);
        try {
            r.setActive(true);
            ADD_FAILURE() << caso.gravado << " was read";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Tipo de dado inválido para 'OcultarNotas'"));
        }
        EXPECT_FALSE(r.Active());
        EXPECT_EQ(r.AsInteger(), 0);
        EXPECT_EQ(stored(ChaveQuindar, "OcultarNotas").toString(), caso.gravado);
    }
}

TEST_F(TRegistrySettingTest, AWriteThatFailsIsReported) {
    // A file where the user's folder of stores should be: nothing can be written there.
    QFile blocker(dir.filePath("user"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistrySetting r;
    configure(r, ChaveQuindar, "OcultarNotas", vtInteger);
    try {
        r.setActive(true);
        ADD_FAILURE() << "the write was taken";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.message(),
                  QString::fromUtf8(
                      "Não foi possível gravar o valor 'OcultarNotas' em 'Software\\Tarvilon\\Quindar'"));
    }
    EXPECT_FALSE(r.Active());
}

TEST_F(TRegistrySettingTest, TheMachineRootsAreKeptApartFromTheUsers) {
    TRegistrySetting maquina;
    configure(maquina, ChaveQuindar, "Servidor", vtString);
    maquina.setRootKey(rHKEY_LOCAL_MACHINE);
    maquina.setAsString("srv");
    maquina.setActive(true);
    EXPECT_EQ(stored(ChaveQuindar, "Servidor", os::SettingsScope::Machine).toString(), "srv");
    EXPECT_FALSE(stored(ChaveQuindar, "Servidor").isValid());

    TRegistrySetting usuario;
    configure(usuario, ChaveQuindar, "Servidor", vtString);
    EXPECT_EQ(usuario.RootKey(), rHKEY_CURRENT_USER);
    usuario.setActive(true);
    EXPECT_EQ(usuario.AsString(), "");
}

TEST_F(TRegistrySettingTest, ReadsTheValuesAnEarlierRunLeftOnDisk) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("user")));
    QFile conf(dir.filePath("user/Tarvilon.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nUsuario=\"Silva, Jo\\xe3o\"\n\n"
               "[Quindar]\nOcultarNotas=1\nData=2024-02-29T13:45:10.123\nReal=-0.1\n");
    conf.close();

    TRegistrySetting r;
    configure(r, ChaveQuindar, "OcultarNotas", vtInteger);
    r.setActive(true);
    EXPECT_EQ(r.AsInteger(), 1);
    configure(r, ChaveQuindar, "Data", vtDateTime);
    r.setActive(true);
    EXPECT_EQ(r.AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 123)));
    configure(r, ChaveQuindar, "Real", vtFloat);
    r.setActive(true);
    EXPECT_EQ(r.AsFloat(), -0.1);
    configure(r, "Software\\Tarvilon", "Usuario", vtString);
    r.setActive(true);
    EXPECT_EQ(r.AsString(), QString::fromUtf8("Silva, João"));
}
