#pragma once

#include "core/umstLista.h"
#include "platform/dataset/MemTable.h"

#include <memory>
#include <optional>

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

// "Plano de Contas": lists and keeps the chart of accounts of the finance module (the shared
// tblPlanoContas, with whatever selection the calling window or a "Selecionar" item gave it),
// one account at a time through its editor, and with the tools that work on the whole
// selection: clean-up of unused register accounts, import and export of a text file, deletion
// and a new post of every account. Its creation makes the finance module mirror analytic
// accounts under a register root into that register (TelaOrigem 'P').
//
// The document windows open it from a shortcut button:
//   TJanela::Nova<TcadPlanoContas>(this)->exec();
class TcadPlanoContas : public TmstLista {
    Q_OBJECT

public:
    explicit TcadPlanoContas(QWidget* AOwner = nullptr);
    ~TcadPlanoContas() override;

    // The text-file buffer of the import: CD_CLASSIFICACAO (20), TP_CONTA (1), TX_TITULO (60),
    // CD_PLANOCONTA (20), TP_SITUACAO (1).
    ds::MemTable txtPlanoContas{QStringLiteral("txtPlanoContas")};
    std::unique_ptr<report::DatasetPipeline> pplPlanoContas;
    std::unique_ptr<report::Report> repPlanoContas;

    QGroupBox* grpProcurar = nullptr;
    wdg::IncrementalSearch* edtProcurarCodigo = nullptr;
    wdg::IncrementalSearch* edtProcurarClassificacao = nullptr;
    wdg::IncrementalSearch* edtProcurarTitulo = nullptr;
    QActionGroup* grpSelecionar = nullptr;
    QAction* mnuAtivos = nullptr;
    QAction* mnuInativos = nullptr;
    QAction* mnuContabeis = nullptr;
    QAction* mnuNaoContabeis = nullptr;
    QAction* mnuSemCodigo = nullptr;
    QAction* mnuGrupoAtivo = nullptr;
    QAction* mnuGrupoPassivo = nullptr;
    QAction* mnuGrupoReceitas = nullptr;
    QAction* mnuGrupoDespesas = nullptr;
    QAction* mnuTodos = nullptr;
    QAction* mnuRelacaoPlanoContas = nullptr;
    QAction* mnuVerificarContas = nullptr;
    QAction* mnuImportarPlanoContas = nullptr;
    QAction* mnuExportarPlanoContas = nullptr;
    QAction* mnuApagarPlanoContas = nullptr;
    QAction* mnuReeditarPlanoContas = nullptr;

    // The file's column names, in the buffer's order.
    static const QStringList& CamposArquivo();

    void FormCreate() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose() override;
    void btnNovoClick();
    void btnModificarClick();
    void btnApagarClick() override;
    void mnuTodosClick();
    void mnuRelacaoPlanoContasClick();
    void mnuVerificarContasClick();
    void mnuImportarPlanoContasClick();
    void mnuExportarPlanoContasClick();
    void mnuApagarPlanoContasClick();
    void mnuReeditarPlanoContasClick();

    // The tools without their file dialogs. Each writes all its rows or, when the database refuses
    // one, none (the message says so); false then.
    bool ImportarPlanoContas(const QString& arquivo);
    // The accounts the chart shows now (its selection and filter), in the file layout.
    void ExportarPlanoContas(const QString& arquivo);

private:
    // Replaces the shared dataset's statement with one of the fixed selections and reopens it.
    void Selecionar(QAction* item, const QString& sql);
    void MostrarEditor();
    // After a write of several rows was rolled back: the chart and the registers it feeds are
    // read again.
    void Reler();
    // Tells that a tool's rows were all given back, with the reason when there is one.
    static void AvisarDesfeito(const QString& oQue, const std::optional<QString>& motivo);
};
