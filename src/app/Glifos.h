#pragma once

#include <QIcon>

// The pictures of the main window's buttons, drawn rather than shipped as files.
enum class Glifo { Fornecedores, Produtos, Requisicoes, Cotacoes, MapaPrecos, OrdemCompra, NotaCompra };

QIcon DesenharGlifo(Glifo glifo);
