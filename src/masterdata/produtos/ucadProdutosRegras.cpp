/*
 * Holds the product window's rules that need no window open, so they can be checked on plain
 * values. The EAN length check feeds a fixed warning text, and the picture-name checks keep only a
 * bare file name that is then joined to the products folder. The size-grid helpers build two-digit
 * suffixed codes and column names. The cost functions sum rounded component costs. The search
 * builders return SQL and fill a parameter map that the window's AbrirProdutos binds before
 * opening.
 */
#include "masterdata/produtos/ucadProdutosRegras.h"

#include "data/uFuncoes.h"

#include <QFileInfo>

using money::Currency;

namespace produtos {

// Negative lengths, 0, 5 and 13 fall through every range to Nenhum, so an empty field gives no
// warning. For example, 8 gives ForaDoPadrao and 14 gives Longo.
AvisoEan ClassificarEan(int tamanho) {
    if (tamanho >= 1 && tamanho <= 4) return AvisoEan::Curto;
    if (tamanho >= 6 && tamanho <= 12) return AvisoEan::ForaDoPadrao;
    if (tamanho > 13) return AvisoEan::Longo;
    return AvisoEan::Nenhum;
}

// Nenhum gives an empty string, so a caller can treat an empty message as "nothing to warn about".
QString MensagemEan(AvisoEan aviso) {
    switch (aviso) {
    case AvisoEan::Curto:
        return QStringLiteral("NÃO SÃO PERMITIDOS CÓDIGOS EAN COM MENOS DE 5 DÍGITOS");
    case AvisoEan::ForaDoPadrao:
        return QStringLiteral("ESTE CÓDIGO EAN NÃO SEGUE O PADRÃO DE 13 DÍGITOS");
    case AvisoEan::Longo:
        return QStringLiteral("ESTE CÓDIGO EAN TEM MAIS DE 13 DÍGITOS - POR FAVOR VERIFIQUE");
    case AvisoEan::Nenhum:
        break;
    }
    return {};
}

bool NomeFotoValido(const QString& nome) {
    const QString n = nome.trimmed();
    // Any "..", even inside a name such as "a..b.jpg", is refused, as is a name that trims to
    // nothing.
    if (n.isEmpty() || n == QLatin1String(".") || n.contains(QLatin1String(".."))) return false;
    return !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':');
}

QString ArquivoFoto(const QString& pasta, const QString& nome) {
    // An empty folder also gives an empty result. For example, pasta "/fotos" and nome " a.jpg "
    // give "/fotos/a.jpg", and the separator is added only when the folder lacks one.
    if (pasta.isEmpty() || !NomeFotoValido(nome)) return {};
    QString caminho = pasta;
    if (!caminho.endsWith(u'/')) caminho += u'/';
    return caminho + nome.trimmed();
}

QString NomeFotoEscolhida(const QString& caminho) {
    // Backslashes become slashes first so that a Windows path splits on any platform, for example
    // "C:\x\foto.png" gives "foto.png".
    return QFileInfo(QString(caminho).replace(u'\\', u'/')).fileName();
}

QString FiltroFotos() {
    static const char* const formatos[][2] = {
        {"TIFF", "*.tif *.tiff"},
        {"JPEG", "*.jpg *.jpeg *.jpe"},
        {"PCX", "*.pcx"},
        {"BMP", "*.bmp *.dib"},
        {"ICO", "*.ico"},
        {"CUR", "*.cur"},
        {"PNG", "*.png"},
        {"WMF", "*.wmf"},
        {"EMF", "*.emf"},
        {"TGA", "*.tga"},
        {"PXM", "*.pxm *.ppm *.pgm *.pbm"},
        {"AVI", "*.avi"},
    };
    QStringList todas;
    QStringList linhas;
    for (const auto& f : formatos) {
        todas << QLatin1String(f[1]);
        linhas << QStringLiteral("%1 (%2)").arg(QLatin1String(f[0]), QLatin1String(f[1]));
    }
    // The "all images" entry goes first and lists every pattern, for example "Todas as Imagens
    // (*.tif *.tiff *.jpg ...)", followed by one line per format. ";;" is the separator
    // QFileDialog expects between filters.
    linhas.prepend(QStringLiteral("Todas as Imagens (%1)").arg(todas.join(u' ')));
    return linhas.join(QStringLiteral(";;"));
}

QString ColunaTamanho(int coluna) {
    // The number is zero-padded to width 2, so 3 gives "CD_TAMANHO_03" and 10 gives
    // "CD_TAMANHO_10".
    return QStringLiteral("CD_TAMANHO_%1").arg(coluna, 2, 10, QLatin1Char('0'));
}

QString CodigoGrade(const QString& codigo, int coluna) {
    // "ABC" with column 7 gives "ABC07".
    return codigo + QStringLiteral("%1").arg(coluna, 2, 10, QLatin1Char('0'));
}

QString DescricaoGrade(const QString& descricao, const QString& tamanho) {
    return descricao + u' ' + tamanho;
}

CustoItem CalcularCustoItem(double quantidade, double custoComponente) {
    CustoItem item;
    item.unitario = ArredondarValor(Currency(custoComponente));
    item.total = ArredondarValor(Currency(quantidade * custoComponente));
    return item;
}

CustoFabricacao CalcularCustoFabricacao(const std::vector<ItemComposicao>& itens,
                                        double quantidadeFabricada) {
    CustoFabricacao custo;
    for (const ItemComposicao& i : itens) {
        // Items without a component add nothing and leave no entry in itens.
        if (!i.temComponente) continue;
        custo.itens.push_back(CalcularCustoItem(i.quantidade, i.custoComponente));
        custo.total += custo.itens.back().total;
    }
    // With a quantity of zero or less, unitario keeps its default. For example, items (2 × 1.50)
    // and (0.5 × 3.00) give totals 3.00 and 1.50, a total of 4.50, and 1.50 each for 3 made.
    if (quantidadeFabricada > 0)
        custo.unitario = ArredondarValor(Currency(custo.total.toDouble() / quantidadeFabricada));
    return custo;
}

QString PadraoDescricao(const QString& texto) {
    QStringList palavras;
    // The text is split on single spaces, and each word is upper-cased before escaping. "caneta
    // azul" gives "%CANETA%AZUL%", and an empty text gives "%%", which matches every description.
    for (const QString& p : texto.split(u' '))
        palavras << ds::escapeLike(p.toUpper());
    return u'%' + palavras.join(u'%') + u'%';
}

QString SqlDescricao(const QString& texto, QVariantMap& parametros) {
    // The pattern travels as a parameter; the collation makes UPPER reach accented letters.
    parametros.insert(QStringLiteral("DESCRICAO"), PadraoDescricao(texto));
    return QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A' AND UPPER(TX_DESCRICAO COLLATE "
                          "PXW_INTL850) LIKE :DESCRICAO ESCAPE '\\' ORDER BY TX_DESCRICAO ");
}

QString SqlCodigoFornecedor(const QString& codigo, QVariantMap& parametros) {
    // The subquery's condition is written by ds::Condition from the typed code, with parametros
    // passed along for it.
    return QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A' AND ID_PRODUTO IN (SELECT "
                          "ID_PRODUTO FROM DVO_PRODUTOS_FORNECEDORES WHERE ") +
           ds::Condition::eq(QStringLiteral("CD_PRODUTO_FORNECEDOR"), codigo).toSql(parametros) + u')';
}

QString SqlSelecionar(const QVariant& fornecedor, const QVariant& fabricante, QVariantMap& parametros) {
    QString sql = QLatin1String(SqlAtivos);
    // A null key adds no condition. The two conditions get the prefixes "F" and "M" when written
    // into the shared parametros.
    if (!fornecedor.isNull())
        sql +=
            QStringLiteral("\nAND ID_PRODUTO IN (SELECT ID_PRODUTO FROM DVO_PRODUTOS_FORNECEDORES WHERE ") +
            ds::Condition::eq(QStringLiteral("ID_FORNECEDOR"), fornecedor)
                .toSql(parametros, QStringLiteral("F")) +
            u')';
    if (!fabricante.isNull())
        sql += QStringLiteral("\nAND ") + ds::Condition::eq(QStringLiteral("ID_FABRICANTE"), fabricante)
                                              .toSql(parametros, QStringLiteral("M"));
    return sql;
}

QStringList Unidades(const QStringList& candidatas) {
    QStringList unidades;
    for (const QString& u : candidatas) {
        const QString t = u.trimmed();
        // The comparison is made after trimming and is case-sensitive, so "un", " UN" and "un "
        // give "un" and "UN".
        if (!t.isEmpty() && !unidades.contains(t)) unidades << t;
    }
    return unidades;
}

QString TextoLegislacao() {
    return QStringLiteral(
        "NCM/SH - Classificação Fiscal\n"
        "  Atacadistas e varejistas informam os 2 primeiros dígitos do NCM.\n"
        "  Indústrias informam o NCM completo, com 8 dígitos.\n"
        "\n"
        "CST - Código de Situação Tributária\n"
        "  Tem 3 dígitos: o primeiro indica a origem da mercadoria e os dois seguintes a tributação "
        "do ICMS.\n"
        "\n"
        "CRT - Código de Regime Tributário\n"
        "  1 - Simples Nacional\n"
        "  2 - Simples Nacional - excesso de sublimite da receita bruta\n"
        "  3 - Regime Normal\n"
        "\n"
        "CSOSN - Código de Situação da Operação no Simples Nacional (empresas com CRT 1)\n"
        "  101 - Tributada pelo Simples Nacional com permissão de crédito\n"
        "  102 - Tributada pelo Simples Nacional sem permissão de crédito\n"
        "  103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta\n"
        "  201 - Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por "
        "substituição tributária\n"
        "  202 - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por "
        "substituição tributária\n"
        "  203 - Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS "
        "por substituição tributária\n"
        "  300 - Imune\n"
        "  400 - Não tributada pelo Simples Nacional\n"
        "  500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação\n"
        "  900 - Outros\n");
}

} // namespace produtos
