#pragma once

// The product catalogue in six layouts: plain list, by class, by class and group, a supplier's
// products, price table and stock-count form.

#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "reports/urelBase.h"

class QCheckBox;
class QComboBox;

class TrelProdutos : public TrelBase {
    Q_OBJECT

public:
    enum Formato { Relacao, PorClasse, PorClasseGrupo, PorFornecedor, TabelaPrecos, Inventario };

    explicit TrelProdutos(QWidget* AOwner = nullptr);
    ~TrelProdutos() override;

    ds::Query qryProdutos;
    report::DatasetPipeline pplProdutos;
    report::Report repProdutos, repProdutosClasse, repProdutosClasseGrupo, repProdutosFornecedor,
        repTabelaPrecos, repFormularioInventario;

    void FormCreate() override;
    // Adds TX_TABELA_A to TX_TABELA_F: the price tables' names of the purchasing configuration.
    QVariant pplConfiguracaoGetFieldValue(const QString& campo) override;

    static report::Layout LayoutRelacao();
    static report::Layout LayoutClasse();
    static report::Layout LayoutClasseGrupo();
    static report::Layout LayoutFornecedor();
    static report::Layout LayoutTabelaPrecos();
    static report::Layout LayoutInventario();

protected:
    void Executar() override;

private:
    QGroupBox* rgpSituacao = nullptr;
    QGroupBox* rgpOrdem = nullptr;
    QGroupBox* rgpFormato = nullptr;
    QCheckBox* chkSemEan = nullptr;
    QCheckBox* chkSemPreco = nullptr;
    Par* m_estoque = nullptr;
    Par* m_classe = nullptr;
    Par* m_grupo = nullptr;
    Par* m_fornecedor = nullptr;
    Par* m_consignatario = nullptr;
    Par* m_fabricante = nullptr;
    Par* m_tipo = nullptr;
    Multi* m_classes = nullptr;
};
