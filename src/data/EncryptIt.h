#pragma once

#include <QString>
#include <QtGlobal>

// The program's byte cipher, the same routine both ways: each byte is XORed with the high byte of
// a 16-bit key that then moves on with the enciphered byte. Both read the whole of `Origem` and
// create or overwrite `Destino`; they throw os::FileError when a file cannot be read or written,
// leaving the destination as it was.
void CriptografarArquivo(const QString& Origem, const QString& Destino, quint16 Chave);
void DescriptografarArquivo(const QString& Origem, const QString& Destino, quint16 Chave);
