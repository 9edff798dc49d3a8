#pragma once

// The built-in layout of "Formulário de Devoluções de Produtos": an A4 form with the company, the
// return's number and date, the supplier the goods go back to, the invoice they came on, the
// products and the totals. It reads the pipelines named below; a layout edited in the designer
// replaces it.

#include "platform/report/Layout.h"

namespace relatorio_retorno {

inline const char* const Modelo = "Formulário de Devoluções de Produtos";
// The return (one row, with its supplier, invoice, warehouse, account and document type), its
// products, the company and the system texts.
inline const char* const Cabecalho = "pplRetorno";
inline const char* const Itens = "pplRetornoProdutos";
inline const char* const Empresa = "pplEmpresa";
inline const char* const Sistema = "pplSistema";

// The return row the form reads, by :ID_RETORNO.
inline const char* const SqlCabecalho =
    "SELECT R.ID_RETORNO, R.CD_RETORNO, R.DT_RETORNO, R.VL_SUBTOTAL, R.PR_DESCONTO, R.VL_DESCONTO,\n"
    "R.VL_TOTAL, R.TP_SITUACAO, R.TL_OBSERVACOES,\n"
    "F.TX_NOME AS TX_FORNECEDOR, F.TX_FANTASIA,\n"
    "COALESCE(NULLIF(F.TX_CNPJ, ''), F.TX_CPF) AS TX_DOCUMENTO, F.TX_IE,\n"
    "F.TX_ENDERECO, F.TX_BAIRRO, F.TX_CIDADE, F.TX_ESTADO, F.TX_CEP, F.TX_TELEFONE,\n"
    "C.CD_DOCUMENTO AS CD_NOTA_COMPRA, C.DT_COMPRA AS DT_NOTA_COMPRA,\n"
    "E.TX_DESCRICAO AS TX_ESTOQUE, P.TX_TITULO AS TX_CONTA_DESPESA,\n"
    "T.TX_DESCRICAO AS TX_TIPODOCUMENTO\n"
    "FROM DVO_RETORNO R\n"
    "LEFT JOIN KLV_FORNECEDORES F ON F.ID_FORNECEDOR = R.ID_FORNECEDOR\n"
    "LEFT JOIN DVO_COMPRAS C ON C.ID_COMPRA = R.ID_COMPRA\n"
    "LEFT JOIN DVO_ESTOQUES E ON E.ID_ESTOQUE = R.ID_ESTOQUE\n"
    "LEFT JOIN KLV_PLANOCONTAS P ON P.ID_PLANOCONTA = R.ID_CONTA_DESPESA\n"
    "LEFT JOIN KLV_TIPOSDOCUMENTOS T ON T.ID_TIPODOCUMENTO = R.ID_TIPODOCUMENTO\n"
    "WHERE R.ID_RETORNO = :ID_RETORNO";

// Its products, by description as the window lists them.
inline const char* const SqlItens =
    "SELECT P.CD_PRODUTO, P.TX_DESCRICAO AS TX_PRODUTO, I.TX_UNIDADE, I.NR_QUANTIDADE,\n"
    "I.VL_UNITARIO, I.PR_DESCONTO, I.VL_TOTAL\n"
    "FROM DVO_RETORNO_PRODUTOS I\n"
    "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
    "WHERE I.ID_RETORNO = :ID_RETORNO\n"
    "ORDER BY P.TX_DESCRICAO, I.ID_ITEM";

report::Layout Layout();

} // namespace relatorio_retorno
