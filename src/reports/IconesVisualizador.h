#pragma once

// The tool bar glyphs of the report viewer, drawn here so that they look the same on every
// desktop theme (and offscreen).

#include <QIcon>

enum class IconeVisualizador {
    Imprimir,
    PaginaInteira,
    LarguraPagina,
    Cem,
    Primeira,
    Anterior,
    Proxima,
    Ultima,
    Email,
    Editar,
    Cancelar,
    Enviar,
};

QIcon iconeVisualizador(IconeVisualizador icone);
