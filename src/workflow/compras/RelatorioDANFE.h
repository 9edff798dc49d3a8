#pragma once

// The DANFE of an NF-e: the receipt stub, the issuer with the note's number, access key and its
// Code 128 C bar code, the recipient, the duplicates, the tax totals, the carrier and volumes,
// the products and the additional data, on A4. The layout reads only the pipelines named below,
// so a layout kept under the template name serves every note; each note fills them anew.

#include "platform/fiscal/NFe.h"
#include "platform/report/Layout.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace relatorio_danfe {

inline const char* const Modelo = "DANFE";
// The note (one row: every text of the header blocks, the bar code as a picture), its
// duplicates (a row per line of the billing block) and its products.
inline const char* const Nota = "pplNFe";
inline const char* const Duplicatas = "pplNFeDuplicatas";
inline const char* const Produtos = "pplNFeProdutos";

// Duplicates side by side on one line of the billing block.
inline constexpr int DuplicatasPorLinha = 6;

report::Layout Layout();

// Code 128 of a text of printable ASCII characters: the widths, in modules, of bar, space,
// bar... from the start character to the stop character, check character included. Runs of
// digits go in set C, two to a symbol, the rest (the letters of an issuer's CNPJ in the key) in
// set B. Empty for an empty text or one with other characters.
QVector<int> Code128(const QString& texto);
// Set C alone, of an even number of digits (the same symbol Code128 makes of it); empty for any
// other text.
QVector<int> Code128C(const QString& digitos);
// The code as a black-and-white picture, `pixels` wide per module, with the ten-module quiet
// zone on each side.
QImage ImagemCode128(const QString& texto, int pixels = 3);

// The texts the DANFE prints, in its own formats.
QString FormatarChave(const QString& chave);          // eleven groups of four characters
QString FormatarNumero(int numero);                   // "000.004.521"
QString FormatarDocumento(const fiscal::NFeParty& p); // CNPJ or CPF with its mask
QString FormatarCep(const QString& cep);              // "04571-010"
QString FormatarTelefone(const QString& fone);        // "(11) 3333-4444"

// One note's DANFE: the pipelines filled from the note and the report that reads them.
class TDanfe {
public:
    explicit TDanfe(const fiscal::NFe& nota);
    TDanfe(const TDanfe&) = delete;
    TDanfe& operator=(const TDanfe&) = delete;

    report::Report& relatorio() { return m_relatorio; }

private:
    void preencherNota(const fiscal::NFe& nota);
    void preencherDuplicatas(const fiscal::NFe& nota);
    void preencherProdutos(const fiscal::NFe& nota);

    report::MemoryPipeline m_nota;
    report::MemoryPipeline m_duplicatas;
    report::MemoryPipeline m_produtos;
    report::Report m_relatorio;
};

} // namespace relatorio_danfe
