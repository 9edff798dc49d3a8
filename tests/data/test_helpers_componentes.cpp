#include "data/AppVerInfo.h"
#include "data/EncryptIt.h"

#include "platform/os/FileIO.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TAppVerInfo, ReadsTheProgramsVersionBlock) {
    TAppVerInfo info;
    EXPECT_EQ(info.CompanyName(), "Tarvilon");
    EXPECT_EQ(info.FileDescription(), QString::fromUtf8("Gestão de Compras"));
    EXPECT_EQ(info.FileVersion(), "2.80.229.1");
    EXPECT_EQ(info.LegalCopyright(), "");
    EXPECT_EQ(info.OriginalFilename(), "Quindar");
    EXPECT_EQ(info.Comments(), "");
}

namespace {

class EncryptItTest : public ::testing::Test {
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
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(EncryptItTest, EnciphersWithTheKeyMovedByEachEncipheredByte) {
    // Worked by hand for the key 0x1234: 00^12=12, key (1234+12)*40127+39960 = E652; 41^E6=A7, ...
    const QString plano = write("plano", QByteArray::fromHex("0041ff10"));
    CriptografarArquivo(plano, dir.filePath("cifrado"), 0x1234);
    EXPECT_EQ(read(dir.filePath("cifrado")).toHex(), "12a7543a");
    DescriptografarArquivo(dir.filePath("cifrado"), dir.filePath("decifrado"), 0x1234);
    EXPECT_EQ(read(dir.filePath("decifrado")).toHex(), "0041ff10");
}

TEST_F(EncryptItTest, DecipheringWithTheSameKeyGivesTheFirstFileBack) {
    QByteArray all;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
    const QString plano = write("plano", all);
    for (const quint16 chave : {quint16(0), quint16(0x1234), quint16(0xFFFF)}) {
        CriptografarArquivo(plano, dir.filePath("cifrado"), chave);
        const QByteArray cifrado = read(dir.filePath("cifrado"));
        EXPECT_EQ(cifrado.size(), all.size());
        EXPECT_NE(cifrado, all);
        DescriptografarArquivo(dir.filePath("cifrado"), dir.filePath("decifrado"), chave);
        EXPECT_EQ(read(dir.filePath("decifrado")), all) << chave;
        DescriptografarArquivo(dir.filePath("cifrado"), dir.filePath("errado"), chave ^ 0x0100);
        EXPECT_NE(read(dir.filePath("errado")), all) << chave;
    }
}

TEST_F(EncryptItTest, AnEmptyFileGivesAnEmptyFile) {
    const QString vazio = write("vazio", {});
    write("cifrado", "conteudo antigo");
    CriptografarArquivo(vazio, dir.filePath("cifrado"), 0x5A5A);
    EXPECT_TRUE(read(dir.filePath("cifrado")).isEmpty());
}

TEST_F(EncryptItTest, AMissingSourceIsReportedAndTheDestinationKept) {
    const QString destino = write("destino", "intacto");
    EXPECT_THROW(CriptografarArquivo(dir.filePath("ausente"), destino, 1), os::FileError);
    EXPECT_THROW(DescriptografarArquivo(dir.filePath("ausente"), destino, 1), os::FileError);
    EXPECT_EQ(read(destino), "intacto");
}
