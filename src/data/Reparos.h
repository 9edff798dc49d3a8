#pragma once

#include "platform/firebird/Connection.h"

#include <QStringList>

// What a database made by another module of the family needs before this program writes to it:
// password columns wide enough for the hashes, one id counter row per name, the columns of an
// invoice's other charges and of when it was first confirmed, room for a supplier's whole product
// code, the indexes later versions rely on, and no amount paid on the open instalments of
// invoices earlier imports wrote. Each repair made is described by one line (for
// the day's log); a repair that fails is described too and the start goes on.
namespace reparos {

// The role the workstations' logins on a server are given (schema/zz_papel.sql grants it).
inline constexpr char kPapelSistema[] = "QUINDAR";

// Characters the password columns must hold (an Argon2id string is about a hundred).
constexpr int kLarguraSenha = 128;
// Characters of a supplier's product code in an NF-e (cProd), kept whole as the maker's code.
constexpr int kLarguraCodigoFornecedor = 60;

struct Resultado {
    QStringList feitos; // lines for the day's log: repairs made, and those that failed
    QStringList faltam; // repairs this login has no right to make, one short description each
};

// The changes of the schema: columns and indexes. Needs the right to change the schema (the
// database's owner or the server's administrator); see Resultado::faltam.
Resultado repararEsquema(fb::Connection& c);
// The changes of rows, which the program's role may make.
QStringList repararDados(fb::Connection& c);
// What a workstation says when `faltam` is not empty: which repairs, and the command that makes them.
QString mensagemFaltam(const QString& banco, const QStringList& faltam);

// The expression of the suppliers' index by CNPJ: the NF-e import's lookup must be written the same.
inline constexpr char kCnpjPuroFornecedores[] =
    "UPPER(REPLACE(REPLACE(REPLACE(REPLACE(TX_CNPJ, '.', ''), '/', ''), '-', ''), ' ', ''))";

// The declared length of a text column, 0 when the column does not exist.
int larguraColuna(fb::Connection& c, const QString& tabela, const QString& coluna);

} // namespace reparos
