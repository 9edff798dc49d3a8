#pragma once

// The built-in layouts of the purchase invoice's printed forms: the invoice form, the blind
// check form (the counted quantities and prices are written in by hand) and the identification
// label. Each reads the pipelines named below; a layout edited in the designer replaces it.

#include "platform/report/Layout.h"

namespace relatorio_compra {

inline const char* const ModeloNota = "Formulário de Nota de Compra";
inline const char* const ModeloConferencia = "Formulário de Conferência";
inline const char* const ModeloEtiqueta = "Etiqueta para Nota de Compra";

// The invoice (one row), its items, the supplier ("Fornecedores") and its contacts, the
// instalments, the carrier, the texts the window supplies and the company.
inline const char* const Compras = "pplCompras";
inline const char* const Itens = "pplComprasProdutos";
inline const char* const Fornecedor = "pplClientes";
inline const char* const Contatos = "pplClientesContatos";
inline const char* const Recebimentos = "pplComprasRecebimentos";
inline const char* const Transportadora = "pplTransportadoras";
inline const char* const Configuracao = "pplConfiguracao";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout LayoutNota();
report::Layout LayoutConferencia();
report::Layout LayoutEtiqueta();

} // namespace relatorio_compra
