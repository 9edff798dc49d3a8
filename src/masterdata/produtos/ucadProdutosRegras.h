#pragma once

// The product window's rules that need no window: EAN lengths, picture file names, the codes of a
// size grid, the manufacturing cost, the search conditions and the fixed texts.

#include "platform/dataset/Condition.h"
#include "platform/money/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace produtos {

// ---- EAN codes

enum class AvisoEan { Nenhum, Curto, ForaDoPadrao, Longo };
// 1 to 4 characters: too short; 6 to 12: not the 13-digit standard; over 13: too long; 0, 5 and
// 13 pass.
AvisoEan ClassificarEan(int tamanho);
QString MensagemEan(AvisoEan aviso);

// ---- pictures

// A picture row keeps a bare file name: no folder, no "..", no separator of any system.
bool NomeFotoValido(const QString& nome);
// The picture's file in the products folder, or empty when the name is not a bare file name.
QString ArquivoFoto(const QString& pasta, const QString& nome);
// The name to keep for a file chosen anywhere: its name without the folder.
QString NomeFotoEscolhida(const QString& caminho);
// The filter list of the open-picture dialog.
QString FiltroFotos();

// ---- size grid

// The code of the product of the size in column `coluna` (1 to 10): the typed code followed by
// the column as two digits, so an empty column leaves a gap in the codes.
QString CodigoGrade(const QString& codigo, int coluna);
QString DescricaoGrade(const QString& descricao, const QString& tamanho);
// "CD_TAMANHO_01" .. "CD_TAMANHO_10".
QString ColunaTamanho(int coluna);

// ---- manufacturing cost

struct ItemComposicao {
    bool temComponente = true;
    double quantidade = 0;
    double custoComponente = 0; // the component's VL_CUSTO
};
struct CustoItem {
    money::Currency unitario; // the component's cost, to cents
    money::Currency total;    // quantity x cost, to four decimals and then to cents
};
struct CustoFabricacao {
    std::vector<CustoItem> itens; // one per item with a component, in order
    money::Currency total;        // the sum of the items' totals
    money::Currency unitario;     // total / quantity made, to cents; 0 without a quantity
};
CustoItem CalcularCustoItem(double quantidade, double custoComponente);
CustoFabricacao CalcularCustoFabricacao(const std::vector<ItemComposicao>& itens, double quantidadeFabricada);

// ---- searches

// The LIKE pattern of the typed words: in their order, anything between them, upper-cased; the
// words are matched as typed ('%' and '_' are plain characters, escaped with '\').
QString PadraoDescricao(const QString& texto);
// Active products whose description holds the typed words (PadraoDescricao), case ignored.
QString SqlDescricao(const QString& texto, QVariantMap& parametros);
// Active products a supplier sells under the typed code.
QString SqlCodigoFornecedor(const QString& codigo, QVariantMap& parametros);
// "Selecionar": active products, of a supplier and of a manufacturer when given (null: any).
QString SqlSelecionar(const QVariant& fornecedor, const QVariant& fabricante, QVariantMap& parametros);
inline const char* const SqlAtivos = "SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A'";

// ---- units offered

// The texts of a list, each once and only when not blank, in order.
QStringList Unidades(const QStringList& candidatas);

// ---- fixed texts

QString TextoLegislacao();

} // namespace produtos
