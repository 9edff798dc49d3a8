#pragma once

// The layouts of the reports, kept by template name in SIS_RELATORIOS (tblRelatorios of the
// system data module): the first preview of a name saves the report's built-in layout, later
// previews load the saved one, and the designer's saves replace it. A row holding a layout this
// program does not understand (another program's, a newer version's) is never written over.

#include <QString>

class TdtmSistema;

namespace report {
class Report;
struct Layout;
} // namespace report

class ModelosRelatorio {
public:
    enum class Origem {
        Banco,   // the saved layout was loaded
        Gravado, // first use: the report's own layout was saved under its name
        Padrao,  // the report's own layout is used; `aviso` says why the table did not give one
    };

    struct Resultado {
        Origem origem = Origem::Padrao;
        int idRelatorio = 0; // the row of the name (0: none)
        QString aviso;       // for the viewer's status panel; empty when all went as expected
    };

    explicit ModelosRelatorio(TdtmSistema& sistema);

    // Looks the report's template name up (exact match; of several rows the lowest id) and puts
    // its saved layout into the report, or saves the report's layout there on first use. Database
    // errors have been shown by the data module by then; they end in Padrao with an aviso.
    Resultado aplicar(report::Report& relatorio);

    // Saves a layout under a template name, in its row or in a new one. False when nothing was
    // written: the row holds a layout of another program or of a newer version (a warning says
    // so), the name cannot be kept, or the database refused (its message has been shown).
    bool gravar(const QString& nome, const report::Layout& layout);

    // The text kept in TL_RELATORIO: our template with every character beyond ASCII escaped, so
    // that the WIN1252 column takes whatever a user types in the designer.
    static QString textoModelo(const report::Layout& layout);

    static constexpr int TamanhoNome = 100; // TX_RELATORIO

private:
    struct Linha {
        int id = 0;
        int recNo = 0;
        bool nossa = false; // appended just now by this workstation
    };
    // Reads the table again (other workstations may have written) and finds the name's row.
    Linha localizar(const QString& nome);
    // Appends a row for the name holding `texto`; when another workstation appended the same name
    // at the same time, the lowest id wins and our row is taken out again.
    Linha inserir(const QString& nome, const QString& texto);
    QString textoDaLinha() const;
    void escreverTexto(const QString& texto);
    static QString problemaNome(const QString& nome);

    TdtmSistema& m_sistema;
};
