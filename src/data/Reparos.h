#pragma once

#include "platform/firebird/Connection.h"

#include <QStringList>

// What a database made by another module of the family needs before this program writes to it:
// password columns wide enough for the hashes, one id counter row per name, the columns of an
// invoice's other charges and of when it was first confirmed, room for a supplier's whole product
// code, and the index the NF-e import finds suppliers by. Each repair made is described by one
// line of the result (for the day's log); a repair that fails is described too and the start
// goes on.
namespace reparos {

// Characters the password columns must hold (an Argon2id string is about a hundred).
constexpr int kLarguraSenha = 128;
// Characters of a supplier's product code in an NF-e (cProd), kept whole as the maker's code.
constexpr int kLarguraCodigoFornecedor = 60;

QStringList repararBanco(fb::Connection& c);

// The expression of the suppliers' index by CNPJ: the NF-e import's lookup must be written the same.
inline constexpr char kCnpjPuroFornecedores[] =
    "UPPER(REPLACE(REPLACE(REPLACE(REPLACE(TX_CNPJ, '.', ''), '/', ''), '-', ''), ' ', ''))";

// The declared length of a text column, 0 when the column does not exist.
int larguraColuna(fb::Connection& c, const QString& tabela, const QString& coluna);

} // namespace reparos
