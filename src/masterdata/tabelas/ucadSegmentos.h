#pragma once

#include "core/umstLista.h"
#include "platform/dataset/MemTable.h"

class QAction;

// "Segmentos": the market segments of the suppliers, and their import from a text file.
class TcadSegmentos : public TmstLista {
    Q_OBJECT

public:
    explicit TcadSegmentos(QWidget* AOwner = nullptr);

    // The file read by the import: the one column TX_DESCRICAO (60).
    ds::MemTable txtSegmentos{QStringLiteral("txtSegmentos")};
    QAction* mnuImportarSegmentos = nullptr;

    void FormCreate() override;
    void mnuImportarSegmentosClick();
    // The import of one file, without the file dialog. False when nothing was added because the
    // file or the database refused it (the message was shown).
    bool ImportarSegmentos(const QString& arquivo);
};
