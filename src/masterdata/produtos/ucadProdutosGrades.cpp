/*
 * Turns a typed code, a description, a chosen size set and three prices into one new product per
 * size. EditValor shows money and percentage values in a pattern while not focused, and Valor
 * reads them back as numbers. "Confirmar" checks code, description and size set in that order,
 * stopping at the first missing one, then parses the three prices, then GerarProdutos appends the
 * products inside one database transaction and the dialog closes as accepted. GerarProdutos
 * locates the chosen size set in tblTamanhos, which FormCreate opens.
 */
#include "masterdata/produtos/ucadProdutosGrades.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/firebird/Connection.h"
#include "platform/money/Formats.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using wdg::Dialogs;

namespace {

// A number edit that shows its value in a pattern while not being typed in.
class EditValor : public QLineEdit {
public:
    // Numbers are right-aligned, like the other value fields.
    EditValor(const QString& padrao, QWidget* pai) : QLineEdit(pai), m_padrao(padrao) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        // Typing starts from the bare number.
        QString t = text();
        // Drops every '%' and '.', so a shown "1.234,50" becomes "1234,50" when the edit gets
        // focus.
        t.remove(u'%').remove(u'.');
        setText(t.trimmed());
        QLineEdit::focusInEvent(e);
    }
    // On leaving, text that parses as a number is rewritten in the pattern; empty or unparsable
    // text stays as typed for Valor to refuse.
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        double v = 0;
        const QString t = text().trimmed();
        if (!t.isEmpty() && money::TryStrToFloat(t, v)) setText(money::FormatFloat(m_padrao, v));
    }

private:
    QString m_padrao;
};

} // namespace

TcadProdutosGrades::TcadProdutosGrades(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Gerar Grade"));
    auto* campos = new QWidget(this);
    auto* g = new QGridLayout(campos);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    // Puts the caption on row linha and the widget on row linha + 1, both spanning colunas
    // columns; the buddy lets the caption's mnemonic focus the widget.
    const auto par = [g, campos](int linha, int coluna, const QString& rotulo, QWidget* w, int colunas = 1) {
        auto* r = new QLabel(rotulo, campos);
        r->setBuddy(w);
        g->addWidget(r, linha, coluna, 1, colunas);
        g->addWidget(w, linha + 1, coluna, 1, colunas);
    };
    edtCodigo = new QLineEdit(campos);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setMaxLength(18); // two digits of the size follow
    edtDescricao = new QLineEdit(campos);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(89); // a blank and the size follow
    edtTamanhos = new wdg::LookupBox(campos);
    edtTamanhos->setObjectName(QStringLiteral("edtTamanhos"));
    // The size sets listed come from tblTamanhos, shown by TX_DESCRICAO and keyed by ID_TAMANHO.
    if (dtmDrevo) edtTamanhos->setListDataset(&dtmDrevo->tblTamanhos);
    edtTamanhos->setKeyFields(QStringLiteral("ID_TAMANHO"));
    edtTamanhos->setDisplayFields(QStringLiteral("TX_DESCRICAO"));
    edtCusto = new EditValor(QStringLiteral("#,##0.00"), campos);
    edtCusto->setObjectName(QStringLiteral("edtCusto"));
    edtMargem = new EditValor(QStringLiteral(" ,0.00%"), campos);
    edtMargem->setObjectName(QStringLiteral("edtMargem"));
    edtVenda = new EditValor(QStringLiteral("#,##0.00"), campos);
    edtVenda->setObjectName(QStringLiteral("edtVenda"));
    par(0, 0, QStringLiteral("Código"), edtCodigo);
    par(0, 1, QStringLiteral("Descrição"), edtDescricao, 2);
    par(2, 0, QStringLiteral("Tamanhos"), edtTamanhos, 3);
    par(4, 0, QStringLiteral("Valor Custo"), edtCusto);
    par(4, 1, QStringLiteral("Margem(%)"), edtMargem);
    par(4, 2, QStringLiteral("Valor de Venda"), edtVenda);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    // Columns 1 and 2 share the extra width; column 0 keeps at least 120 pixels for the code and
    // the prices under it.
    g->setColumnMinimumWidth(0, 120);

    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QWidget(this);
    auto* b = new QHBoxLayout(botoes);
    b->setContentsMargins(0, 6, 0, 0);
    b->addStretch(1);
    b->addWidget(btnConfirmar);
    b->addWidget(btnCancelar);
    InserirConteudo(campos);
    InserirConteudo(botoes);
    // The width is fixed to 560 and the height follows what the layout asks for.
    resize(560, sizeHint().height());
    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TcadProdutosGrades::btnConfirmarClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TcadProdutosGrades::btnCancelarClick);
}

void TcadProdutosGrades::FormCreate() {
    TmstMaster::FormCreate();
    // Opens the size sets table if closed, so the lookup has rows to offer.
    if (dtmDrevo && !dtmDrevo->tblTamanhos.active()) dtmDrevo->tblTamanhos.open();
}

// Removes '%' and blanks, so " 12,5% " is read as "12,5"; an empty text gives 0 and counts as
// valid, while a failed parse warns with the text as typed, focuses the edit and returns false.
bool TcadProdutosGrades::Valor(QLineEdit* edit, double& valor) {
    QString t = edit->text();
    t.remove(u'%');
    t = t.trimmed();
    valor = 0;
    if (t.isEmpty() || money::TryStrToFloat(t, valor)) return true;
    Dialogs::warning(QStringLiteral("\"%1\" não é um valor válido.").arg(edit->text().trimmed()));
    edit->setFocus();
    return false;
}

void TcadProdutosGrades::btnConfirmarClick() {
    // Warns, focuses the field and calls ds::Abort when a required field is not filled in.
    const auto exigir = [](QWidget* campo, bool preenchido, const QString& aviso) {
        if (preenchido) return;
        Dialogs::warning(aviso);
        campo->setFocus();
        ds::Abort();
    };
    exigir(edtCodigo, !edtCodigo->text().trimmed().isEmpty(), QStringLiteral("Insira o CÓDIGO do produto"));
    exigir(edtDescricao, !edtDescricao->text().trimmed().isEmpty(),
           QStringLiteral("Insira a DESCRIÇÃO do produto"));
    // A size set typed but not found counts as none chosen.
    QVariantList chave;
    QString mensagem;
    // A choice the lookup cannot confirm is treated as no choice, so the check below reports it.
    if (!edtTamanhos->pendingChoice(chave, mensagem)) chave.clear();
    exigir(edtTamanhos, !chave.isEmpty() && !chave.front().isNull(), QStringLiteral("Selecione um TAMANHO"));
    // The accepted key is written back into the lookup, since GerarProdutos locates the size set
    // through edtTamanhos->key().
    edtTamanhos->setKeyValues(chave);
    double v = 0;
    // All three prices are parsed before anything is written; the value itself is thrown away here
    // and read again in GerarProdutos.
    for (QLineEdit* e : {edtCusto, edtMargem, edtVenda})
        if (!Valor(e, v)) ds::Abort();
    GerarProdutos();
    // The dialog closes as accepted only after generation returned; the count of products made is
    // not used here.
    done(QDialog::Accepted);
}

void TcadProdutosGrades::btnCancelarClick() {
    done(QDialog::Rejected);
}

int TcadProdutosGrades::GerarProdutos() {
    ds::Query& tamanhos = dtmDrevo->tblTamanhos;
    // If the chosen size set is not found, nothing is made and 0 is returned.
    if (!tamanhos.locate(QStringLiteral("ID_TAMANHO"), edtTamanhos->key())) return 0;
    double custo = 0, margem = 0, venda = 0;
    if (!Valor(edtCusto, custo) || !Valor(edtMargem, margem) || !Valor(edtVenda, venda)) return 0;
    const QString codigo = edtCodigo->text().trimmed();
    const QString descricao = edtDescricao->text().trimmed();
    ds::Query& produtos = dtmDrevo->tblProdutos;
    // Opens the products table if closed, so append has a dataset to add to.
    if (!produtos.active()) produtos.open();
    int feitos = 0;
    CursorEspera();
    try {
        // The whole grid, or none of it.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        // Size columns 1 to 10 are read; blank ones are skipped, and the column number, not the
        // count made, goes into the code, so sizes in columns 1 and 3 make products coded with 1
        // and 3.
        for (int coluna = 1; coluna <= 10; ++coluna) {
            const QString tamanho =
                tamanhos.fieldByName(produtos::ColunaTamanho(coluna)).asString().trimmed();
            if (tamanho.isEmpty()) continue;
            produtos.append();
            const auto definir = [&produtos](const char* campo, const QVariant& valor) {
                produtos.fieldByName(QLatin1String(campo)).setValue(valor);
            };
            // The size text is stored both as the grid code and as the size.
            definir("CD_GRADE", tamanho);
            definir("TX_TAMANHO", tamanho);
            definir("CD_PRODUTO", produtos::CodigoGrade(codigo, coluna));
            definir("TX_DESCRICAO", produtos::DescricaoGrade(descricao, tamanho));
            definir("VL_CUSTO", custo);
            definir("PR_MARGEM_A", margem);
            definir("VL_VENDA_A", venda);
            // Each product is linked to the size set it was generated from.
            definir("ID_TAMANHO", tamanhos.fieldByName(QStringLiteral("ID_TAMANHO")).value());
            produtos.post();
            ++feitos;
        }
        transacao.commit();
    } catch (...) {
        if (produtos.isEditing()) produtos.cancel();
        produtos.refresh();
        CursorNormal();
        throw;
    }
    CursorNormal();
    return feitos;
}
