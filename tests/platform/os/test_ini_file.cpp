#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileCamadasTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString escrever(const QString& nome, const QByteArray& texto) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return caminho;
    }
    QByteArray ler(const QString& nome) {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A user's file over a machine's: what the user's sets wins, the rest comes from below, the
// strongest of the files below first.
TEST_F(IniFileCamadasTest, WhatTheTopFileLacksComesFromBelowTheStrongestFirst) {
    const QString maquina =
        escrever("maquina.ini", "[Dados]\nDir=/srv/a.fdb\nEsperaBloqueio=7\n[Sistema]\nX=1\n");
    const QString grupo = escrever("grupo.ini", "[dados]\nesperabloqueio=9\n");
    escrever("usuario.ini", "[Dados]\nDir=/home/ana/b.fdb\n");
    const os::IniFile ini(pasta.filePath("usuario.ini"), {maquina, grupo});
    EXPECT_EQ(ini.readString("Dados", "Dir"), "/home/ana/b.fdb");
    EXPECT_EQ(ini.readInteger("Dados", "EsperaBloqueio", 15), 9);
    EXPECT_EQ(ini.readString("SISTEMA", "x"), "1");
    EXPECT_TRUE(ini.valueExists("Sistema", "X"));
    EXPECT_FALSE(ini.valueExists("Sistema", "Y"));
    EXPECT_EQ(ini.readString("Sistema", "Y", "padrão"), "padrão");
    EXPECT_EQ(ini.sections(), (QStringList{"Dados", "Sistema"}));
    EXPECT_EQ(ini.keys("Dados"), (QStringList{"Dir", "esperabloqueio"}));
}

// Writes go to the top file alone, created when missing; the files below stay as they were.
TEST_F(IniFileCamadasTest, WritesGoToTheTopFileAlone) {
    const QByteArray textoMaquina = "[Dados]\nDir=/srv/a.fdb\n";
    const QString maquina = escrever("maquina.ini", textoMaquina);
    os::IniFile ini(pasta.filePath("usuario.ini"), {maquina, pasta.filePath("nao-existe.ini")});
    EXPECT_EQ(ini.readString("Dados", "Dir"), "/srv/a.fdb");
    ASSERT_TRUE(ini.writeString("Remoto", "Cliente", "0042"));
    ASSERT_TRUE(ini.writeString("Dados", "Dir", "/home/ana/b.fdb"));
    EXPECT_EQ(ini.readString("Dados", "Dir"), "/home/ana/b.fdb");
    EXPECT_EQ(ler("maquina.ini"), textoMaquina);
    EXPECT_EQ(ler("usuario.ini"), "[Remoto]\nCliente=0042\n\n[Dados]\nDir=/home/ana/b.fdb\n");
    // Deleting the user's key shows the machine's again.
    ASSERT_TRUE(ini.deleteKey("Dados", "Dir"));
    EXPECT_EQ(ini.readString("Dados", "Dir"), "/srv/a.fdb");
}

// A first write of a user's settings makes their folder, readable by the user alone.
TEST_F(IniFileCamadasTest, AFirstWriteMakesAPrivateFolder) {
    const QString arquivo = pasta.filePath("config/quindar/sistema.ini");
    os::IniFile ini(arquivo, {pasta.filePath("maquina.ini")});
    ASSERT_TRUE(ini.writeString("Remoto", "Token", "segredo"));
    EXPECT_EQ(os::IniFile(arquivo).readString("Remoto", "Token"), "segredo");
    EXPECT_EQ(QFile::permissions(pasta.filePath("config/quindar")) &
                  (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace
