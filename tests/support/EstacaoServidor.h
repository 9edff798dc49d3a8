#pragma once

#include "support/ServidorFirebird.h"

#include <QProcessEnvironment>
#include <QString>

namespace testing_support {

// What a workstation of a server's database starts with, in one place for every program that
// starts them (the workstation test and the benchmarks): the sistema.ini of its folder, naming
// the database and how it logs in, and the environment of its process. The password comes from
// a file of the folder's own or, with `senhaEmArquivo` false, from ISC_PASSWORD. False, with
// `erro`, when the folder could not be written.
// The login: SYSDBA by default, or a workstation's login (made by qdschema --usuario) with the
// program's role.
struct LoginEstacao {
    QString usuario;
    QString senha;
};
bool prepararEstacao(const ServidorFirebird& servidor, const QString& banco, const QString& pasta,
                     bool senhaEmArquivo, QProcessEnvironment& ambiente, QString& erro,
                     const LoginEstacao& login = {});

} // namespace testing_support
