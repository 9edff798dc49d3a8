#pragma once

#include <QString>

// Passwords are never kept in the clear: a salted, slow hash (Argon2id) of the text.
// The login compares passwords ignoring case, so TX_SENHA holds the hash of the text in capitals;
// TX_SENHA2 holds the hash of the text as typed, for the "same as before" check of a change.
namespace senhas {

// A new hash of the text exactly as given.
QString gerarHash(const QString& texto);
// Whether a stored value is one of our hashes (older databases hold the text itself).
bool ehHash(const QString& armazenado);
// Whether `texto` matches a stored value: a hash is checked against the text as given; an older
// row in the clear is compared ignoring case, as the login always did.
bool confere(const QString& texto, const QString& armazenado);

// TX_SENHA of a password: the hash of its capitals.
QString hashLogin(const QString& senha);
// TX_SENHA2 of a password: the hash of the text as typed.
QString hashExato(const QString& senha);
// The login's check: the typed password against TX_SENHA, ignoring case.
bool confereLogin(const QString& digitada, const QString& txSenha);

} // namespace senhas
