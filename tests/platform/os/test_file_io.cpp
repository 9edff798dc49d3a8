#include "platform/os/FileIO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    template <typename F> static QString errorOf(F f) {
        try {
            f();
        } catch (const os::FileError& e) {
            return e.message();
        }
        return {};
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileIOTest, CopyReplacesTheDestinationWithTheWholeSource) {
    QByteArray binary(70000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    const QString source = write("origem", binary);
    const QString longer = write("maior", QByteArray(100000, 'x'));
    os::copyFile(source, longer);
    EXPECT_EQ(read(longer), binary);
    os::copyFile(source, dir.filePath("novo"));
    EXPECT_EQ(read(dir.filePath("novo")), binary);
    os::copyFile(source, source); // onto itself: nothing lost
    EXPECT_EQ(read(source), binary);
}

TEST_F(FileIOTest, FailuresSayWhichFileAndLeaveTheDestination) {
    const QString destination = write("destino", "intacto");
    const QString missing = dir.filePath("ausente");
    EXPECT_EQ(errorOf([&] { os::copyFile(missing, destination); }),
              QString::fromUtf8("Não foi possível abrir o arquivo \"%1\".").arg(missing));
    EXPECT_EQ(errorOf([&] { os::copyFile(dir.path(), destination); }),
              QString::fromUtf8("Não foi possível abrir o arquivo \"%1\".").arg(dir.path()));
    EXPECT_EQ(read(destination), "intacto");

    const QString nowhere = dir.filePath("sem-pasta/destino");
    EXPECT_EQ(errorOf([&] { os::copyFile(destination, nowhere); }),
              QString::fromUtf8("Não foi possível criar o arquivo \"%1\".").arg(nowhere));
}
