#pragma once

#include "core/umstMaster.h"

#include <QList>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace ds {
class DataSource;
class Field;
} // namespace ds
namespace wdg {
class DbImage;
class Navigator;
} // namespace wdg

// "Galeria de Produtos": every picture of the current product, a panel each, with its
// description and its own "Inserir Imagem". Opened by the products window's "Galeria" with that
// window's pictures folder.
class TcadProdutosGaleria : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadProdutosGaleria(QWidget* AOwner = nullptr);

    // One panel per picture row, in the rows' order.
    struct Painel {
        QFrame* quadro = nullptr;
        wdg::DbImage* imagem = nullptr;
        QLabel* arquivo = nullptr;
        QLineEdit* descricao = nullptr;
        QPushButton* inserir = nullptr;
    };

    ds::DataSource* dtsFotos = nullptr;
    QScrollArea* scrFotos = nullptr;
    wdg::Navigator* navFotos = nullptr;
    QPushButton* btnPrincipal = nullptr;
    QList<Painel> Paineis;

    // The folder the pictures are read from (the products window's).
    void DefinirPasta(const QString& pasta);
    const QString& Pasta() const { return m_pasta; }

    void FormCreate() override;
    void FormCloseQuery(bool& CanClose) override;
    // "Inserir Imagem" of the panel of row `linha` (0-based).
    virtual void btnInserirImagemClick(int linha);
    virtual void edtDescricaoChange(int linha, const QString& texto);

private:
    void Montar();
    void Atualizar(int linha);
    void Destacar();
    void Selecionar(int linha);

    QWidget* m_paineis = nullptr;
    QGridLayout* m_grade = nullptr;
    QString m_pasta;
    bool m_mostrando = false;
};
