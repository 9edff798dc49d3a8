#pragma once

// The built-in layout of "Mapa de Preços": an A4 landscape sheet with the requisition, the
// suppliers over their columns, one row per product with each quotation's unit price and total
// (approved ones marked), the approved sums and the commercial conditions. It reads the pipelines
// named below; a layout edited in the designer replaces it.

#include "platform/report/Layout.h"

namespace relatorio_mapa_precos {

inline const char* const Modelo = "Mapa de Preços";
// The products with their prices, the conditions, the window's texts (title, suppliers, approved
// sums; one row) and the company.
inline const char* const Mapa = "pplMapaPrecos";
inline const char* const Condicoes = "pplCondicoes";
inline const char* const Configuracao = "pplConfiguracao";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout Layout();

} // namespace relatorio_mapa_precos
