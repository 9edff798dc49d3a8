#pragma once

// The built-in layout of "Formulário de Requisição de Compras": an A4 form with the company,
// the number, the requisition's header, its products and the boxes the supplier fills by hand.
// It reads the pipelines named below; a layout edited in the designer replaces it.

#include "platform/report/Layout.h"

namespace relatorio_requisicao {

inline const char* const Modelo = "Formulário de Requisição de Compras";
// The requisition (one row), its products and the company.
inline const char* const Cabecalho = "pplRequisicoes";
inline const char* const Itens = "pplRequisicoesProdutos";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

report::Layout Layout();

} // namespace relatorio_requisicao
