#pragma once

// The built-in layout of "Formulário de Ordem de Compra": an A4 form per order with the company,
// the number, the supplier and the order's data, its products, and the totals with the payment,
// carrier and delivery terms. Several orders print one after another, each from a new page. It
// reads the pipelines named below; a layout edited in the designer replaces it.

#include "platform/report/Layout.h"

namespace relatorio_ordem_compra {

inline const char* const Modelo = "Formulário de Ordem de Compra";
// The orders (with their supplier, cost centre, payment and carrier texts), the products of the
// order being printed, the company.
inline const char* const Ordens = "pplOrdensCompra";
inline const char* const Itens = "pplOrdensCompraProdutos";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout Layout();

} // namespace relatorio_ordem_compra
