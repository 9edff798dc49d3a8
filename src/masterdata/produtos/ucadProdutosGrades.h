#pragma once

#include "core/umstMaster.h"

class QLineEdit;
class QPushButton;

namespace wdg {
class LookupBox;
}

// "Gerar Grade": one new product per size of a size set, coded with the typed code and the
// size's column, described with the typed description and the size. Opened by the products
// window's "Gerar Grade"; the products join the shared product dataset.
class TcadProdutosGrades : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadProdutosGrades(QWidget* AOwner = nullptr);

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    wdg::LookupBox* edtTamanhos = nullptr;
    QLineEdit* edtCusto = nullptr;
    QLineEdit* edtMargem = nullptr;
    QLineEdit* edtVenda = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void FormCreate() override;
    virtual void btnConfirmarClick();
    virtual void btnCancelarClick();

    // The products of the size set chosen, as "Confirmar" makes them; how many were made.
    int GerarProdutos();

private:
    // The value typed in a money or percentage edit (empty: zero); a text that is no number is
    // refused with a message and the focus.
    bool Valor(QLineEdit* edit, double& valor);
};
