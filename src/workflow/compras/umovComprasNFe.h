#pragma once

// The NF-e of purchase invoices, for the invoice window's menus: "Importar Nota de Compra" makes a
// new invoice from a supplier's NF-e file, "Vincular Nota de Compra" fills the current invoice
// from it; both archive the file and print its DANFE. "DANFE" prints the archived file again.
// They work on the purchasing module's invoice datasets (tblCompras and its details), whatever
// window shows them.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fiscal {
struct NFe;
}

// The open dialog of the import, filter "Nota Fiscal Eletrônica|*.xml": the file chosen, empty
// when cancelled. Tests put their own in its place.
using TEscolherArquivoNFe = std::function<QString(QWidget* owner)>;
extern TEscolherArquivoNFe EscolherArquivoNFe;
QString EscolherArquivoNFePadrao(QWidget* owner);

// Reads the chosen NF-e into the invoices: with `vincular` into the invoice current in
// tblCompras (its items replaced, its instalments kept), otherwise into a new one with the note's
// instalments; the supplier, carrier and products the note names are found or registered. All of
// it is written in one transaction, the file archived (ArquivoNFeRecebida), and the DANFE shown
// through dtmSistema->VisualizarRelatorio. True when an invoice was written.
//
// `abrirEdicao` is the window's Adicionar (import) or Modificar (link) handler, run once the file
// has been accepted; a silent abort from it stops the import. Without it the same refusals apply
// here: pending changes for an import, an invoice in situation 'P' without the right
// "05.02.14.99" for a link.
bool ImportarNotaCompra(QWidget* owner, bool vincular, const std::function<void()>& abrirEdicao = {});

// Prints again the DANFE of the invoice current in tblCompras from its archived file; "Arquivo da
// NFe inexistente!" when there is none to print.
void ReimprimirDANFE(QWidget* owner);

// The folders the archived copies live in, in the order they are tried: "NFe/Recebidas/" under
// the archive's folder (dtmSistema->DiretorioArquivos: the program's folder, the user's data
// folder once installed, or a shared one), then under the user's data folder, for a workstation
// where the first cannot be written to.
QStringList PastasNFeRecebidas();
// The archived copy of a note: "<pasta><CNPJ>/<key>-nfe.xml", the CNPJ's 14 characters in
// capitals without punctuation (only the digits of a text that is no CNPJ). Only those letters
// and digits and a valid 44-character key make the name, so no text of a file can lead it
// elsewhere; empty when the key is not valid or the CNPJ has neither.
QString ArquivoNFeRecebida(const QString& pasta, const QString& cnpj, const QString& chave);

// Shows the DANFE of a note through the system's report routine.
void ImprimirDANFE(const fiscal::NFe& nota);
