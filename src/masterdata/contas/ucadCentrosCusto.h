#pragma once

#include "core/umstLista.h"

#include <memory>

class QAction;
class QActionGroup;
class QGroupBox;

namespace report {
class DatasetPipeline;
class Report;
} // namespace report
namespace wdg {
class IncrementalSearch;
}

// "Centros de Custo": lists and keeps the cost centres of the finance module (the shared
// tblCentrosCusto, whose active or inactive selection stays for the other windows), one centre
// at a time through its editor.
//
// The document windows open it from a shortcut button:
//   TJanela::Nova<TcadCentrosCusto>(this)->exec();
class TcadCentrosCusto : public TmstLista {
    Q_OBJECT

public:
    explicit TcadCentrosCusto(QWidget* AOwner = nullptr);
    ~TcadCentrosCusto() override;

    std::unique_ptr<report::DatasetPipeline> pplCentrosCusto;
    std::unique_ptr<report::Report> repCentrosCusto;

    QGroupBox* grpProcurar = nullptr;
    wdg::IncrementalSearch* edtProcurarCodigo = nullptr;
    wdg::IncrementalSearch* edtProcurarClassificacao = nullptr;
    wdg::IncrementalSearch* edtProcurarTitulo = nullptr;
    QActionGroup* grpSelecionar = nullptr;
    QAction* mnuAtivos = nullptr;
    QAction* mnuInativos = nullptr;
    QAction* mnuRelacaoCentrosCusto = nullptr;

    void FormCreate() override;
    void btnNovoClick();
    void btnModificarClick();
    void btnApagarClick() override;
    void mnuAtivosClick();
    void mnuInativosClick();
    void mnuRelacaoCentrosCustoClick();

private:
    void Selecionar(const QString& situacao);
    void MostrarEditor();
};
