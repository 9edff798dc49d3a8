#pragma once

// The built-in layout of "Consultas de Preços": an A4 page with the company, the number, the
// supplier and the unit prices it gave for each product. It reads the pipelines named below; a
// layout edited in the designer replaces it.

#include "platform/report/Layout.h"

namespace relatorio_consulta {

inline const char* const Modelo = "Consultas de Preços";
// The inquiry (one row), its products, its supplier (one row) and the company.
inline const char* const Cabecalho = "pplConsultas";
inline const char* const Itens = "pplConsultasProdutos";
inline const char* const Fornecedor = "pplFornecedor";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout Layout();

} // namespace relatorio_consulta
