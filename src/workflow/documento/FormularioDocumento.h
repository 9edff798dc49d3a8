#pragma once

// The pieces every printed document form of the purchasing cycle is made of: an A4 sheet with the
// company and the document's number at the top, the products in ruled columns and the printing
// moment with the page count at the foot. Each form adds only its own header data and totals.

#include "platform/report/Layout.h"

#include <QColor>
#include <QString>

#include <span>

namespace formulario {

constexpr double kLargura = 190.0; // A4 inside margins of 10 mm
inline const char* const Empresa = "pplEmpresa";
inline const QString kDinheiro = QStringLiteral("#,##0.00");
inline const QString kQuantidade = QStringLiteral("#,##0.###");
inline const QString kData = QStringLiteral("dd/mm/yyyy");

report::ReportObject texto(const QString& t, double left, double top, double width, double height = 4.5,
                           double pontos = 8, bool negrito = true);
report::ReportObject campo(const QString& pipeline, const QString& nome, double left, double top,
                           double width, double height = 4.5, double pontos = 9);
// A number, right-aligned.
report::ReportObject valor(const QString& pipeline, const QString& nome, double left, double top,
                           double width, const QString& formato = kDinheiro, double pontos = 9);
report::ReportObject data(const QString& pipeline, const QString& nome, double left, double top,
                          double width);
// Text that wraps and grows its band to show all of it.
report::ReportObject memo(const QString& pipeline, const QString& nome, double left, double top, double width,
                          double pontos = 9);
report::ReportObject caixa(double left, double top, double width, double height, QColor fundo = {});
report::ReportObject linha(double top, double left = 0, double width = kLargura, QColor cor = Qt::black);

// The logo, name, address and CNPJ of the company, the number framed at the right, the title.
report::Band CabecalhoEmpresa(const QString& titulo, const QString& pipelineNumero,
                              const QString& campoNumero, const QString& rotuloNumero = QStringLiteral("Nº"));

// A column of the products' table.
struct Coluna {
    const char* titulo;
    double left;
    double width;
    report::HAlign alinhamento;
};
// The captions of the columns on a grey strip, repeated on every page.
report::Band TitulosColunas(std::span<const Coluna> colunas, double pontos = 7.5);
// One column's value in the product line.
report::ReportObject celula(const QString& pipeline, const QString& nome, const Coluna& coluna,
                            const QString& formato = {});
// The grey rule under a product line, which moves down with a long description.
report::ReportObject reguaItem(double top = 5.8);

// The printing moment at the left and "page of pages" at the right of a sheet `largura` wide.
report::Band Rodape(double largura = kLargura);

// An A4 portrait layout over `pipeline`, with the company header and the foot.
report::Layout A4(const QString& pipeline, report::Band cabecalho);

} // namespace formulario
