#include "core/ufrmNotas.h"

#include "data/udtmSistema.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmNotas::TfrmNotas(QWidget* AOwner) : TDialogoTeclas(AOwner) {
    setObjectName(QStringLiteral("frmNotas"));
    setWindowTitle(QStringLiteral("Notas da Versão"));
    if (dtmSistema) dtmSistema->FormularioAtual = objectName();

    memNotas = new QPlainTextEdit(this);
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->setReadOnly(true);
    memNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memNotas->setMinimumSize(520, 340);

    chkOcultarNotas = new QCheckBox(QStringLiteral("Não mostrar novamente"), this);
    chkOcultarNotas->setObjectName(QStringLiteral("chkOcultarNotas"));

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(chkOcultarNotas);
    rodape->addStretch();
    rodape->addWidget(btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memNotas);
    layout->addLayout(rodape);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    VigiarTeclas();

    FormCreate();
    btnFechar->setFocus();
}

void TfrmNotas::FormCreate() {
    if (!dtmSistema) return;
    const TAppVerInfo& v = dtmSistema->AppVerInfo;
    QStringList linhas{QStringLiteral("%1 %2").arg(v.CompanyName(), v.OriginalFilename()), QString(),
                       QStringLiteral("Versão %1").arg(v.FileVersion()), QString()};
    if (dtmSistema->NotasVersao.isEmpty())
        linhas << QStringLiteral("* Notas não informada para esta versão");
    else
        linhas << dtmSistema->NotasVersao;
    memNotas->setPlainText(linhas.join('\n'));
    chkOcultarNotas->setChecked(dtmSistema->LerOcultarNotas());
}

void TfrmNotas::FormClose() {
    // Checked hides the notes at every later start, until an update clears it.
    if (dtmSistema) dtmSistema->GravarOcultarNotas(chkOcultarNotas->isChecked());
}

void TfrmNotas::done(int r) {
    // Every way out (Fechar, Esc, the window's close box) passes here.
    QDialog::done(r);
    FormClose();
}
