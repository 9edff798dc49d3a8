/*
 * Lists and edits the segment table in the base list window and adds a Ferramentas menu that
 * imports descriptions from a text file. The constructor builds the one-column memory table, the
 * menu and the grid. FormCreate opens the tables and binds the grid's data source. The menu action
 * asks for a file and hands it to ImportarSegmentos, which loads the file into txtSegmentos and
 * appends each new description inside one transaction, so a failure leaves none of them.
 */
#include "masterdata/tabelas/ucadSegmentos.h"

#include "core/ufrmGauge.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/ArquivoTexto.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>

TcadSegmentos::TcadSegmentos(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Segmentos"));
    resize(520, 460);
    // The name must match the column that ImportarSegmentos passes to arquivo_texto::Carregar and
    // later reads back with fieldByName.
    txtSegmentos.addField(QStringLiteral("TX_DESCRICAO"), ds::FieldType::String, 60);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* ferramentas = menu->addMenu(QStringLiteral("Ferramentas"));
    ferramentas->setObjectName(QStringLiteral("mnuFerramentas"));
    mnuImportarSegmentos = ferramentas->addAction(QStringLiteral("Importar Segmentos"));
    mnuImportarSegmentos->setObjectName(QStringLiteral("mnuImportarSegmentos"));
    wdg::connectGuarded(mnuImportarSegmentos, &QAction::triggered, this,
                        &TcadSegmentos::mnuImportarSegmentosClick);
    DefinirMenu(menu);

    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 50)});
}

void TcadSegmentos::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmBrenmolt->tblSegmentos.open();
    dtsDB->setDataset(&dtmBrenmolt->tblSegmentos);
}

void TcadSegmentos::mnuImportarSegmentosClick() {
    const QString arquivo = cadastros::AbrirArquivoTexto(this, QStringLiteral("Importar Recebimentos"));
    // With an empty path nothing is imported and no message is shown.
    if (arquivo.isEmpty()) return;
    ImportarSegmentos(arquivo);
}

bool TcadSegmentos::ImportarSegmentos(const QString& arquivo) {
    ds::Query& segmentos = dtmBrenmolt->tblSegmentos;
    if (!segmentos.active()) segmentos.open();
    // A row left pending in the grid is the user's, not the import's.
    segmentos.checkBrowseMode();

    // Held in a QPointer so that, if the gauge window is destroyed during the import, the checks
    // below see null instead of a dangling pointer.
    QPointer<TfrmGauge> gauge = new TfrmGauge(this);
    gauge->setWindowTitle(QStringLiteral("Importação de Segmentos"));
    gauge->setMessage(QStringLiteral("Importando Segmentos"));
    gauge->start();
    const auto fecharGauge = [&gauge] {
        if (gauge) gauge->close();
    };

    const arquivo_texto::Leitura leitura =
        arquivo_texto::Carregar(txtSegmentos, arquivo, QStringLiteral("TX_DESCRICAO"));
    if (!leitura.ok()) {
        fecharGauge();
        wdg::Dialogs::warning(leitura.erro + QStringLiteral("\rNenhum segmento foi importado."));
        return false;
    }
    // The gauge counts one step per row read, skipped rows included, so it reaches the row count
    // at the end.
    if (gauge) gauge->setMaximum(txtSegmentos.recordCount());

    const ds::Field& descricao = txtSegmentos.fieldByName(QStringLiteral("TX_DESCRICAO"));
    // Zero-based index of the row being read. It is advanced in the loop header, so after a
    // failure it still points at the row that failed and picks that row's file line from
    // leitura.linhas.
    int linha = 0;
    const std::optional<QString> falha = cadastros::EmTransacao([&] {
        for (txtSegmentos.first(); !txtSegmentos.eof(); txtSegmentos.next(), ++linha) {
            const QString texto = descricao.asString();
            // Exact and case-sensitive: only a description already there is left out.
            if (!texto.isEmpty() && !segmentos.locate(QStringLiteral("TX_DESCRICAO"), texto)) {
                segmentos.append();
                segmentos.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(texto);
                segmentos.post();
            }
            if (gauge) {
                gauge->setProgress(gauge->progress() + 1);
                gauge->setMessage(texto);
            }
        }
    });
    fecharGauge();
    if (!falha) return true;

    // A failure between append and post can leave the row in insert, so it is cancelled before the
    // refresh.
    if (segmentos.isEditing()) segmentos.cancel();
    // What was written before the failure went with the transaction.
    segmentos.refresh();
    QString texto =
        QStringLiteral("A importação parou na linha %1 do arquivo e foi desfeita: nenhum segmento "
                       "foi importado.")
            .arg(leitura.linhas.value(linha));
    if (!falha->isEmpty()) texto += QStringLiteral("\r") + *falha;
    wdg::Dialogs::warning(texto);
    return false;
}
