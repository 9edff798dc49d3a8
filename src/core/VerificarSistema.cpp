#include "core/VerificarSistema.h"

#include "core/ufrmAtualizacao.h"
#include "core/ufrmNotas.h"
#include "data/udtmSistema.h"

void VerificarModulo(QWidget* owner) {
    const ConfiguracaoAtualizacao c = ConfiguracaoAtualizacao::Ler(dtmSistema->Configuracao());
    if (!TfrmAtualizacao::EnderecoUtilizavel(c)) return;
    TfrmAtualizacao frmAtualizacao(owner);
    frmAtualizacao.exec();
}

void VerificarSistema(QWidget* owner) {
    VerificarModulo(owner);
    if (!dtmSistema->LerOcultarNotas()) {
        TfrmNotas frmNotas(owner);
        frmNotas.exec();
    }
}
