#pragma once

// The built-in layout of "Formulário de Cotação de Preços": an A4 form with the company, the
// number, the supplier, the quotation's products with prices, discounts and IPI, its totals and
// its commercial conditions. It reads the pipelines named below; a layout edited in the designer
// replaces it.

#include "platform/report/Layout.h"

namespace relatorio_cotacao {

inline const char* const Modelo = "Formulário de Cotação de Preços";
// The quotation (one row), its products, its supplier (one row), texts the window works out
// (freight payer, requisition number, warehouse) and the company.
inline const char* const Cabecalho = "pplCotacoes";
inline const char* const Itens = "pplCotacoesProdutos";
inline const char* const Fornecedor = "pplFornecedor";
inline const char* const Textos = "pplCotacaoTextos";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout Layout();

} // namespace relatorio_cotacao
