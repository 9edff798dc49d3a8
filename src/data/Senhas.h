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

// The server's password of a workstation is kept in a file of its user's ([Dados] ArquivoSenha).
// Why such a file is refused (others may read or change it), with the command that mends it;
// empty when it is its owner's alone, or missing (the login then says the password is wrong).
QString recusaArquivoSenha(const QString& arquivo);

// Logged in to a server as its administrator: whoever reads the workstation's password can
// change anything on that server. The warning says so and how to mend it.
bool conectadoComoAdministrador(const QString& banco, const QString& usuario);
QString avisoAdministrador(const QString& banco);
// Whether the warning is due today in the user's settings under `chave` (a registry path); marks
// it said when it is.
bool avisoAdministradorDoDia(const QString& chave);

} // namespace senhas
