#include "platform/os/UserSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserSettings, AKeyPathNamesTheOrganisationAndAGroup) {
    const struct {
        const char* path;
        const char* organisation;
        const char* group;
    } cases[] = {
        {"Software\\Tarvilon\\Quindar", "Tarvilon", "Quindar"},
        {"Software\\Tarvilon", "Tarvilon", ""},
        {"software/Outra/A/B", "Outra", "A/B"},
        {"\\Software\\\\Outra\\", "Outra", ""},
        {"Outra\\A", "Outra", "A"},
        {"", "Tarvilon", ""},
        {"Software", "Tarvilon", ""},
    };
    QTemporaryDir dir;
    os::UserSettings::setRootFolder(dir.path());
    for (const auto& c : cases) {
        const os::UserSettings s(os::SettingsScope::User, c.path);
        EXPECT_EQ(s.organisation(), c.organisation) << c.path;
        EXPECT_EQ(s.group(), c.group) << c.path;
    }
    os::UserSettings::setRootFolder({});
}

namespace {
class UserSettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        os::UserSettings::setRootFolder(dir.path());
    }
    void TearDown() override { os::UserSettings::setRootFolder({}); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(UserSettingsStore, ValuesLiveInTheRootFolderByScope) {
    EXPECT_EQ(os::UserSettings::rootFolder(), dir.path());
    os::UserSettings user(os::SettingsScope::User, "Software\\Tarvilon\\Quindar");
    EXPECT_FALSE(user.contains("OcultarNotas"));
    EXPECT_FALSE(user.value("OcultarNotas").isValid());
    ASSERT_TRUE(user.setValue("OcultarNotas", 1));

    // Written at once: a second reader sees it, and so does the file.
    const os::UserSettings again(os::SettingsScope::User, "Software\\Tarvilon\\Quindar");
    EXPECT_EQ(again.value("OcultarNotas").toInt(), 1);
    QFile conf(dir.filePath("user/Tarvilon.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_EQ(conf.readAll(), "[Quindar]\nOcultarNotas=1\n");

    const os::UserSettings machine(os::SettingsScope::Machine, "Software\\Tarvilon\\Quindar");
    EXPECT_FALSE(machine.contains("OcultarNotas"));
}

TEST_F(UserSettingsStore, AUsersKeyIsNotLookedUpInTheMachinesStore) {
    ASSERT_TRUE(
        os::UserSettings(os::SettingsScope::Machine, "Software\\Tarvilon").setValue("Usuario", "root"));
    const os::UserSettings user(os::SettingsScope::User, "Software\\Tarvilon");
    EXPECT_FALSE(user.contains("Usuario"));
}

TEST_F(UserSettingsStore, AWriteThatCannotReachTheDiskAnswersFalse) {
    QFile blocker(dir.filePath("user"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    os::UserSettings user(os::SettingsScope::User, "Software\\Tarvilon");
    EXPECT_FALSE(user.setValue("Usuario", "ana"));
}
