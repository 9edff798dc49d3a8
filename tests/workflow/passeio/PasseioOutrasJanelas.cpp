// The buyer's walk through the windows around the documents: returns of an invoice's goods, price
// inquiries and the searches, the price map's approvals, the readjustment of costs, and another
// workstation ordering the quotation the buyer is ordering.

#include "PasseioCompras.h"

#include "data/Contadores.h"
#include "masterdata/produtos/ufrmReajustePrecoCompra.h"
#include "platform/firebird/Statement.h"
#include "platform/widgets/LookupBox.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/mapa/umovMapaPrecos.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/retorno/umovRetorno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace passeio_compras {

using namespace compras_teste;
using money::Currency;

namespace {

// Another workstation meeting a row the buyer holds is refused at once, as a lock timeout would.
const fb::TransactionOptions kSemEspera{
    .readCommitted = true, .wait = false, .lockTimeout = 0, .readOnly = false};

// The tables a return step hands to gravaSo. If any other table differs between that snapshot and
// the next conferirGravados, it is reported; numbering tables are included because a new return
// draws its number from them.
const QSet<QString> kTabelasRetorno{"DVO_RETORNO", "DVO_RETORNO_PRODUTOS", "SIS_NUMERACAO", "SIS_CODIGOS"};

// Selecting all first makes the typed text replace the field's value instead of being appended to
// it. Focus then moves to `depois`, so the field is left the way a buyer would leave it.
void digitarNumero(QLineEdit* campo, const QString& texto, QWidget* depois) {
    testing_support::focar(campo);
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    testing_support::focar(depois);
}

// Two decimals with a comma as separator: 12.5 gives "12,50" and -3.4 gives "-3,40".
QString decimal(double v) {
    return QString::number(v, 'f', 2).replace('.', ',');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// what a step may write

void PasseioCompras::gravaSo(const QSet<QString>& suas) {
    // The snapshot covers every table and replaces any earlier one not yet checked. From here
    // until conferirGravados, only the tables in `suas` may change.
    m_fotografia = regras_compras::Fotografar(conn());
    m_podeGravar = suas;
}

void PasseioCompras::conferirGravados() {
    // Without a pending gravaSo there is nothing to compare, so no violation is added.
    if (!m_fotografia) return;
    // Each table outside m_podeGravar whose rows differ between the two snapshots adds one
    // violation to the step's list.
    for (regras_compras::Violacao& v :
         regras_compras::GravadoFora(*m_fotografia, regras_compras::Fotografar(conn()), m_podeGravar))
        m_violacoesDoPasso.push_back(std::move(v));
    // Clearing both makes a later conferirGravados without a new gravaSo a no-op, and leaves no
    // permission over for the next step.
    m_fotografia.reset();
    m_podeGravar.clear();
}

// ---------------------------------------------------------------------------------------------
// returns

TmovRetorno* PasseioCompras::retornos() {
    // The window is opened once and kept; each call only brings it forward.
    if (!m_retornos) m_retornos = abrir<TmovRetorno>();
    ativar(m_retornos);
    return m_retornos;
}

// Refreshes the list through the search tab's Selecionar, then positions drevo->tblRetorno on the
// id. The search fields are not cleared, so whatever consultaProcurar last typed into this window
// still applies to the listing. False, with a note, when the id is not in it.
bool PasseioCompras::noRetorno(int id) {
    TmovRetorno* w = retornos();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    clicar(w, "btnSelecionar");
    w->pcClientes->setCurrentWidget(w->TabSheet1);
    if (drevo->tblRetorno.locate("ID_RETORNO", id)) return true;
    anotar(QStringLiteral("não listada"));
    return false;
}

// What a buyer changes in a return being edited: a quantity, an item gone, a reading of the bar
// code reader, the discount as value or percentage.
void PasseioCompras::mexerNoRetorno(TmovRetorno* w) {
    // The items of the return on screen, held in the shared drevo dataset that the window edits.
    ds::Query& itens = drevo->tblRetornoProdutos;
    if (chance(35) && !itens.isEmpty()) {
        // Record numbers are 1-based, so entre(1, recordCount) ranges over the existing items.
        itens.setRecNo(entre(1, itens.recordCount()));
        const QString q = quantidade();
        anotar(QStringLiteral("item %1 quantidade %2").arg(itens.fieldByName("ID_ITEM").asInteger()).arg(q));
        digitar(w->edtQuantidade, q, w->edtValorUnitario);
        clicar(w, "btnProdConfirmar");
    }
    // An item is deleted only while more than one remains, so this path never leaves a return
    // without items, which the RetornoSemItens rule would report.
    if (chance(15) && itens.recordCount() > 1) {
        itens.setRecNo(entre(1, itens.recordCount()));
        anotar(QStringLiteral("apaga o item %1").arg(itens.fieldByName("ID_ITEM").asInteger()));
        clicar(w, "btnProdApagar");
    }
    if (chance(20)) {
        // A product code of the form P000 followed by 1 to 4, typed into the bar code reader field
        // and sent with Return.
        const QString codigo = QStringLiteral("P000%1").arg(entre(1, 4));
        anotar(QStringLiteral("lê %1").arg(codigo));
        focar(w->edtLeituraCodigo);
        QTest::keyClicks(w->edtLeituraCodigo, codigo);
        QTest::keyClick(w->edtLeituraCodigo, Qt::Key_Return);
    }
    if (chance(25)) {
        // Either a value from 0,00 to 30,00 or a percentage from 0,00 to 25,00. Each is typed into
        // its own field and focus moves to the other, as a buyer tabbing between them would.
        if (chance(50)) {
            const QString v = decimal(entre(0, 3000) / 100.0);
            anotar(QStringLiteral("desconto de %1").arg(v));
            digitarNumero(w->edtValorDesconto, v, w->edtDescontoPercentual);
        } else {
            const QString v = decimal(entre(0, 2500) / 100.0);
            anotar(QStringLiteral("desconto de %1 %").arg(v));
            digitarNumero(w->edtDescontoPercentual, v, w->edtValorDesconto);
        }
    }
}

// A return of an invoice's goods: the invoice chosen in "Nota de Compra" copies its items, which
// the buyer may then change; the return window changes nothing but returns.
void PasseioCompras::retornoDaNota() {
    // Invoices in situation A or E that have at least one item to copy.
    const std::vector<int> notas = ids(QStringLiteral(
        "SELECT N.ID_COMPRA FROM DVO_COMPRAS N WHERE N.TP_SITUACAO IN ('A', 'E') AND EXISTS (SELECT 1 FROM "
        "DVO_COMPRAS_PRODUTOS I WHERE I.ID_COMPRA = N.ID_COMPRA) ORDER BY N.ID_COMPRA"));
    // Returning the void anotar ends the step with only the note.
    if (notas.empty()) return anotar(QStringLiteral("nenhuma nota"));
    const int compra = um(notas);
    const QString documento =
        valor("SELECT CD_DOCUMENTO FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", compra}}).toString();
    const int fornecedor =
        valor("SELECT ID_FORNECEDOR FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", compra}}).toInt();
    anotar(QStringLiteral("nota %1 doc %2").arg(compra).arg(documento));
    // The snapshot is taken before btnNovo, so everything the new return writes is checked against
    // kTabelasRetorno.
    gravaSo(kTabelasRetorno);
    TmovRetorno* w = retornos();
    clicar(w, "btnNovo");
    // If btnNovo did not put the window in edit, the step stops here.
    if (!w->EmEdicao()) return;
    // Only the two suppliers with known lookup texts can be chosen by hand, and then only when
    // chance(50) holds; otherwise the copy from the invoice fills the supplier.
    if ((fornecedor == SILVA || fornecedor == QUIMICA) && chance(50))
        escolher(w->edtFornecedor,
                 fornecedor == SILVA ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"),
                 w->edtDataDevolucao);
    escolher(w->edtPedido, documento, w->edtDataDevolucao);
    // The note reads the copied header's ID_COMPRA and the item count from the datasets, so the
    // log shows what the copy really produced.
    anotar(QStringLiteral("copiou a nota %1, %2 itens")
               .arg(drevo->tblRetorno.fieldByName("ID_COMPRA").asString())
               .arg(drevo->tblRetornoProdutos.recordCount()));
    mexerNoRetorno(w);
    if (chance(15)) {
        anotar(QStringLiteral("Cancelar"));
        clicar(w, "btnCancelar");
    } else {
        clicar(w, "btnConfirmar");
    }
}

namespace {
// Every return, oldest id first; um draws one of them.
const QString kRetornos = QStringLiteral("SELECT ID_RETORNO FROM DVO_RETORNO ORDER BY ID_RETORNO");
}

// The order is gravaSo, find in the list, Modificar, then edit. If the return is not listed or
// will not enter edit, the step ends with the snapshot still pending.
void PasseioCompras::retornoModificar() {
    const std::vector<int> todos = ids(kRetornos);
    if (todos.empty()) return anotar(QStringLiteral("nenhum retorno"));
    const int id = um(todos);
    anotar(QStringLiteral("retorno %1").arg(id));
    gravaSo(kTabelasRetorno);
    if (!noRetorno(id)) return;
    TmovRetorno* w = retornos();
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    mexerNoRetorno(w);
    clicar(w, "btnConfirmar");
}

// Cancelling goes through the window's action rather than a button, applied to the return that
// noRetorno positioned.
void PasseioCompras::retornoCancelar() {
    const std::vector<int> todos = ids(kRetornos);
    if (todos.empty()) return anotar(QStringLiteral("nenhum retorno"));
    const int id = um(todos);
    anotar(QStringLiteral("retorno %1").arg(id));
    gravaSo(kTabelasRetorno);
    if (!noRetorno(id)) return;
    acao(retornos(), "CancelarDevoluodeProdutos1")->trigger();
}

// Apagar is clicked with no queued answer, unlike apagarDocumento.
void PasseioCompras::retornoApagar() {
    const std::vector<int> todos = ids(kRetornos);
    if (todos.empty()) return anotar(QStringLiteral("nenhum retorno"));
    const int id = um(todos);
    anotar(QStringLiteral("retorno %1").arg(id));
    gravaSo(kTabelasRetorno);
    if (!noRetorno(id)) return;
    clicar(retornos(), "btnApagar");
}

// ---------------------------------------------------------------------------------------------
// price inquiries and the searches

void PasseioCompras::consultaNova() {
    // The same m_consultas that consultas() and consultaProcurar use, opened lazily.
    if (!m_consultas) m_consultas = abrir<TmovConsultas>();
    TmovConsultas* w = m_consultas;
    ativar(w);
    // The snapshot is taken after the window is opened, so only the writes of btnNovo onward are
    // checked.
    gravaSo({"QDR_CONSULTAS", "QDR_CONSULTAS_PRODUTOS", "SIS_NUMERACAO", "SIS_CODIGOS"});
    clicar(w, "btnNovo");
    if (!w->EmEdicao()) return;
    const bool silva = chance(50);
    anotar(silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"));
    escolher(w->edtFornecedor, silva ? QStringLiteral("FERRAGENS") : QStringLiteral("QUÍMICA"),
             w->edtDataConsulta);
    // One to three items, each inserted, given a product and a unit price, and confirmed before
    // the next.
    for (int i = entre(1, 3); i > 0; --i) {
        const QString codigo = QStringLiteral("P000%1").arg(entre(1, 4)), p = preco();
        anotar(QStringLiteral("item %1 a %2").arg(codigo, p));
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        // Focus goes back to the product code, which leaves the price field before
        // btnProdConfirmar.
        digitar(w->edtValorUnitario, p, w->edtProdutoCodigo);
        clicar(w, "btnProdConfirmar");
    }
    clicar(w, "btnConfirmar");
}

// A search with the fields a buyer fills: it only reads.
void PasseioCompras::consultaProcurar() {
    // An empty set: a search may change no table at all, so any change is reported.
    gravaSo({});
    // `ate` is 0 to 20 days after `de`, so the date range is never reversed.
    const QDate de = dia(entre(1, 28)).date(), ate = de.addDays(entre(0, 20));
    // When chance(40) fails, the number field is searched empty.
    const QString numero = chance(40) ? contadores::cincoDigitos(entre(1, 8)) : QString();
    const bool comDatas = chance(50);
    anotar(QStringLiteral("número '%1'%2")
               .arg(numero)
               .arg(comDatas ? QStringLiteral(" de %1 a %2")
                                   .arg(de.toString("dd/MM/yyyy"), ate.toString("dd/MM/yyyy"))
                             : QString()));
    if (chance(50)) {
        // A fresh window now and then: opening one reads too.
        if (m_consultas && chance(30)) {
            m_consultas->close();
            liberarPendentes();
        }
        if (!m_consultas) m_consultas = abrir<TmovConsultas>();
        TmovConsultas* w = m_consultas;
        ativar(w);
        // A window in edit is left alone; the search is skipped and the note is not written.
        if (w->EmEdicao()) return;
        anotar(QStringLiteral("consultas"));
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        w->edtProcurarNumero->setText(numero);
        w->edtProcurarDataInicial->setText(comDatas ? de.toString("dd/MM/yyyy") : QString());
        w->edtProcurarDataFinal->setText(comDatas ? ate.toString("dd/MM/yyyy") : QString());
        // Any entry of the situation combo, from the first to the last.
        w->cbxProcurarSituacao->setCurrentIndex(entre(0, w->cbxProcurarSituacao->count() - 1));
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
    } else {
        TmovRetorno* w = retornos();
        if (w->EmEdicao()) return;
        anotar(QStringLiteral("retornos"));
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        w->edtProcurarNota->setText(numero);
        w->edtProcurarDataInicial->setText(comDatas ? de.toString("dd/MM/yyyy") : QString());
        w->edtProcurarDataFinal->setText(comDatas ? ate.toString("dd/MM/yyyy") : QString());
        w->cbxProcurarSituacao->setCurrentIndex(entre(0, w->cbxProcurarSituacao->count() - 1));
        clicar(w, "btnSelecionar");
        // btnTodos is tried only on the returns window, after the selection.
        if (chance(30)) clicar(w, "btnTodos");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
    }
}

// ---------------------------------------------------------------------------------------------
// requisitions, quotations and price inquiries changed and deleted

namespace {
// Tables each document's Modificar or Apagar may write, the numbering tables included.
const QSet<QString> kTabelasRequisicao{"DVO_REQUISICOES", "DVO_REQUISICOES_PRODUTOS", "SIS_NUMERACAO",
                                       "SIS_CODIGOS"};
const QSet<QString> kTabelasCotacao{"DVO_COTACOES", "DVO_COTACOES_PRODUTOS", "SIS_NUMERACAO", "SIS_CODIGOS"};
const QSet<QString> kTabelasConsulta{"QDR_CONSULTAS", "QDR_CONSULTAS_PRODUTOS", "SIS_NUMERACAO",
                                     "SIS_CODIGOS"};
} // namespace

// The document drawn from `sql`, found in its window's list; false, with why, when none or not there.
bool PasseioCompras::escolherDocumento(TmovDocumento* w, const QString& sql, const QString& nome) {
    // Draws from the database first and only then looks in the window's list. A document that
    // exists but is not listed is reported as "não listada".
    const std::vector<int> todos = ids(sql);
    if (todos.empty()) {
        anotar(QStringLiteral("nenhuma %1").arg(nome));
        return false;
    }
    const int id = um(todos);
    anotar(QStringLiteral("%1 %2").arg(nome).arg(id));
    ativar(w);
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    clicar(w, "btnSelecionar");
    w->pcClientes->setCurrentWidget(w->TabSheet1);
    // Documento() provides the header dataset and its key column, so the same lookup serves
    // requisitions, quotations and inquiries.
    if (w->Documento().Cabecalho->locate(w->Documento().Chave, id)) return true;
    anotar(QStringLiteral("não listada"));
    return false;
}

// What a buyer changes in one of these documents being edited: an item's quantity or price, an
// item gone, an item more; then Confirmar, or now and then Cancelar, which must put it all back.
void PasseioCompras::mexerNoDocumento(TmovDocumento* w, wdg::DbNumberEdit* valorUnitario,
                                      bool comQuantidade) {
    // valorUnitario is null when the window has no unit price field (requisitions); comQuantidade
    // is false when it has no quantity (inquiries).
    ds::Query& itens = *w->Documento().Itens;
    if (chance(60) && !itens.isEmpty()) {
        itens.setRecNo(entre(1, itens.recordCount()));
        const int item = itens.fieldByName("ID_ITEM").asInteger();
        // With both fields available, chance(50) picks quantity or price. With neither, nothing is
        // typed and the item is still confirmed.
        if (comQuantidade && (!valorUnitario || chance(50))) {
            const QString q = quantidade();
            anotar(QStringLiteral("item %1 quantidade %2").arg(item).arg(q));
            // The cast gives both branches of the conditional the common type QWidget*. Focus
            // lands on the price field when there is one, else on the product code.
            digitar(w->edtQuantidade, q,
                    valorUnitario ? static_cast<QWidget*>(valorUnitario) : w->edtProdutoCodigo);
        } else if (valorUnitario) {
            const QString p = preco();
            anotar(QStringLiteral("item %1 a %2").arg(item).arg(p));
            digitar(valorUnitario, p, w->edtProdutoCodigo);
        }
        clicar(w, "btnProdConfirmar");
    }
    // As with returns, deletion needs more than one item, so the document keeps at least one.
    if (chance(20) && itens.recordCount() > 1) {
        itens.setRecNo(entre(1, itens.recordCount()));
        anotar(QStringLiteral("apaga o item %1").arg(itens.fieldByName("ID_ITEM").asInteger()));
        clicar(w, "btnProdApagar");
    }
    // The new item gets only the fields this window has, following the same null and false tests
    // as above.
    if (chance(25)) {
        const QString codigo = QStringLiteral("P000%1").arg(entre(1, 4));
        anotar(QStringLiteral("item novo %1").arg(codigo));
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        if (comQuantidade) {
            const QString q = quantidade();
            anotar(QStringLiteral("quantidade %1").arg(q));
            digitar(w->edtQuantidade, q,
                    valorUnitario ? static_cast<QWidget*>(valorUnitario) : w->edtProdutoCodigo);
        }
        if (valorUnitario) {
            const QString p = preco();
            anotar(QStringLiteral("a %1").arg(p));
            digitar(valorUnitario, p, w->edtProdutoCodigo);
        }
        clicar(w, "btnProdConfirmar");
    }
    if (chance(15)) {
        anotar(QStringLiteral("Cancelar"));
        clicar(w, "btnCancelar");
    } else {
        clicar(w, "btnConfirmar");
    }
}

// Apagar asks first; now and then the buyer answers "Não". A refusal of the program (a document
// already carried on) is an answer too, noted with the step.
void PasseioCompras::apagarDocumento(TmovDocumento* w) {
    // The answer is queued before the click, so the program's question, if it comes, gets "Não".
    if (chance(25)) {
        anotar(QStringLiteral("Não"));
        mensagens.answer(os::MessageButton::No);
    }
    clicar(w, "btnApagar");
    // A refusal comes before the question: the "Não" it left unasked must not answer a later step.
    mensagens.answers.clear();
}

// Requisitions open through abrirRequisicoes, not the generic abrir, and are kept like the other
// windows.
TmovRequisicoes* PasseioCompras::requisicoes() {
    if (!m_requisicoes) m_requisicoes = abrirRequisicoes();
    ativar(m_requisicoes);
    return m_requisicoes;
}
TmovCotacoes* PasseioCompras::cotacoes() {
    if (!m_cotacoes) m_cotacoes = abrir<TmovCotacoes>();
    ativar(m_cotacoes);
    return m_cotacoes;
}
TmovConsultas* PasseioCompras::consultas() {
    if (!m_consultas) m_consultas = abrir<TmovConsultas>();
    ativar(m_consultas);
    return m_consultas;
}

namespace {
// Each statement lists all ids of one document kind in id order, for escolherDocumento to draw
// from.
const QString kRequisicoes =
    QStringLiteral("SELECT ID_REQUISICAO FROM DVO_REQUISICOES ORDER BY ID_REQUISICAO");
const QString kCotacoes = QStringLiteral("SELECT ID_COTACAO FROM DVO_COTACOES ORDER BY ID_COTACAO");
const QString kConsultas = QStringLiteral("SELECT ID_CONSULTA FROM QDR_CONSULTAS ORDER BY ID_CONSULTA");
} // namespace

// One of the documents the window lists, drawn and found there; false when none or still in edit.
bool PasseioCompras::documentoEscolhido(TmovDocumento* w, const QSet<QString>& tabelas, const QString& sql,
                                        const QString& nome) {
    // A window still in edit is refused before any snapshot, so no gravaSo is left pending for it.
    // After this, a false from escolherDocumento still leaves the snapshot taken.
    if (w->EmEdicao()) return false;
    gravaSo(tabelas);
    return escolherDocumento(w, sql, nome);
}

void PasseioCompras::modificarDocumento(TmovDocumento* w, const QSet<QString>& tabelas, const QString& sql,
                                        const QString& nome, wdg::DbNumberEdit* valorUnitario,
                                        bool comQuantidade) {
    // Modificar is clicked only on a document that was found and positioned in the list.
    if (!documentoEscolhido(w, tabelas, sql, nome)) return;
    clicar(w, "btnModificar");
    if (!w->EmEdicao()) return;
    mexerNoDocumento(w, valorUnitario, comQuantidade);
}

void PasseioCompras::requisicaoModificar() {
    // Requisitions have quantities but no unit price field.
    modificarDocumento(requisicoes(), kTabelasRequisicao, kRequisicoes, QStringLiteral("requisição"), nullptr,
                       true);
}

void PasseioCompras::requisicaoApagar() {
    TmovRequisicoes* w = requisicoes();
    if (documentoEscolhido(w, kTabelasRequisicao, kRequisicoes, QStringLiteral("requisição")))
        apagarDocumento(w);
}

void PasseioCompras::cotacaoModificar() {
    TmovCotacoes* w = cotacoes();
    // Quotations take both quantity and unit price.
    modificarDocumento(w, kTabelasCotacao, kCotacoes, QStringLiteral("cotação"), w->edtValorUnitario, true);
}

void PasseioCompras::cotacaoApagar() {
    TmovCotacoes* w = cotacoes();
    if (documentoEscolhido(w, kTabelasCotacao, kCotacoes, QStringLiteral("cotação"))) apagarDocumento(w);
}

void PasseioCompras::consultaModificar() {
    TmovConsultas* w = consultas();
    // Inquiries take a unit price but no quantity.
    modificarDocumento(w, kTabelasConsulta, kConsultas, QStringLiteral("consulta"), w->edtValorUnitario,
                       false);
}

void PasseioCompras::consultaApagar() {
    TmovConsultas* w = consultas();
    if (documentoEscolhido(w, kTabelasConsulta, kConsultas, QStringLiteral("consulta"))) apagarDocumento(w);
}

// ---------------------------------------------------------------------------------------------
// the price map

// The map of a waiting requisition: a few cells approved or withdrawn, "Confirmar Aprovações",
// which writes only the quotations; then, mostly, an order of one of them.
void PasseioCompras::mapaAprovar() {
    // Requisitions in situation A with at least one quotation that has items, so the map has
    // something to show.
    const std::vector<int> requisicoes = ids(QStringLiteral(
        "SELECT R.ID_REQUISICAO FROM DVO_REQUISICOES R WHERE R.TP_SITUACAO = 'A' AND EXISTS (SELECT 1 FROM "
        "DVO_COTACOES C JOIN DVO_COTACOES_PRODUTOS I ON I.ID_COTACAO = C.ID_COTACAO WHERE C.ID_REQUISICAO = "
        "R.ID_REQUISICAO) ORDER BY R.ID_REQUISICAO"));
    if (requisicoes.empty()) return anotar(QStringLiteral("nenhuma requisição cotada"));
    const int requisicao = um(requisicoes);
    const QString numero =
        valor("SELECT CD_REQUISICAO FROM DVO_REQUISICOES WHERE ID_REQUISICAO = :R", {{"R", requisicao}})
            .toString();
    anotar(QStringLiteral("requisição %1").arg(numero));
    // Confirmar Aprovações may write only quotations and their items; the order placed afterwards
    // is outside this snapshot.
    gravaSo({"DVO_COTACOES", "DVO_COTACOES_PRODUTOS"});
    // A new map window is opened on every call and never kept. janela tracks it, so a window that
    // went away after Confirmar is told apart from one left open.
    auto* w = abrir<TmovMapaPrecos>();
    ativar(w);
    QPointer<TmovMapaPrecos> janela(w);
    w->resize(1280, 760);
    focar(w->edtRequisicao);
    w->edtRequisicao->lineEdit()->selectAll();
    // The requisition number is typed into the lookup's line edit, and focus moves to the map
    // button before it is clicked.
    QTest::keyClicks(w->edtRequisicao->lineEdit(), numero);
    focar(w->btnMapaPrecos);
    w->btnMapaPrecos->click();
    // The columns per quotation and the rows are read after the map is built. With either one at
    // zero, no cell is double-clicked.
    const int cotacoes = w->CotacoesMostradas(), linhas = w->tblMapaPrecos.recordCount();
    if (cotacoes > 0 && linhas > 0)
        for (int i = entre(1, 4); i > 0; --i) {
            // Rows are 0-based and quotations 1-based. The column is 2 * cotacao + 1 or one more:
            // quotation 1 gives 3 or 4, quotation 2 gives 5 or 6.
            const int linha = entre(0, linhas - 1), cotacao = entre(1, cotacoes);
            anotar(QStringLiteral("linha %1 cotação %2").arg(linha + 1).arg(cotacao));
            testing_support::duploClique(w->grdMapaPrecos, linha, 2 * cotacao + 1 + entre(0, 1));
        }
    clicar(w, "btnConfirmar");
    liberarPendentes();
    // A window still alive after Confirmar is noted and closed, so the next map call starts from a
    // fresh one.
    if (janela) {
        anotar(QStringLiteral("o mapa ficou aberto"));
        janela->close();
        liberarPendentes();
    }
    // Checked before ordemDe, so the order's writes are not counted against the map's allowed
    // tables.
    conferirGravados();
    // With chance(70), an approved quotation of this same requisition is chosen through the extra
    // SQL condition and ordered.
    if (chance(70))
        if (const auto cotacao =
                escolherCotacaoAprovada(QStringLiteral("AND C.ID_REQUISICAO = %1").arg(requisicao)))
            ordemDe(*cotacao);
}

// ---------------------------------------------------------------------------------------------
// the readjustment

void PasseioCompras::reajuste() {
    reajustar(true);
}

void PasseioCompras::reajusteRecusado() {
    reajustar(false);
}

// Every product, or one group's, raised or lowered by a percentage; asked first, "Sim" or "Não".
// It writes the products' costs and sale prices only, each product by the program's own
// arithmetic from the cost it had.
void PasseioCompras::reajustar(bool confirmar) {
    // Group ids paired with the text typed into the group lookup. g of -1 means every product.
    static const std::pair<int, const char*> grupos[] = {{11, "PARAFUSOS"}, {21, "EPI"}, {22, "QUÍMICOS"}};
    const int g = chance(40) ? entre(0, int(std::size(grupos)) - 1) : -1;
    // Either one decimal step from -20,00 to 30,00 (entre giving 125 yields "12,50") or a whole
    // number from -20 to 30, such as "-7".
    const QString percentual =
        chance(30) ? decimal(entre(-200, 300) / 10.0) : QString::number(entre(-20, 30));
    anotar(percentual + QLatin1Char('%') +
           (g < 0 ? QString() : QStringLiteral(" grupo ") + QString::fromUtf8(grupos[g].second)) +
           (confirmar ? QString() : QStringLiteral(", Não")));
    // Only DVO_PRODUTOS may change, whether the buyer confirms or refuses.
    gravaSo({"DVO_PRODUTOS"});
    auto* w = abrir<TfrmReajustePrecoCompra>();
    ativar(w);
    if (g >= 0) {
        focar(w->edtGrupo);
        w->edtGrupo->lineEdit()->selectAll();
        QTest::keyClicks(w->edtGrupo->lineEdit(), QString::fromUtf8(grupos[g].second));
        focar(w->edtPercentual);
        // If the group box is still marked "all" after typing, the note records it. The expected
        // results below still follow g.
        if (w->chkGrupoTodos->isChecked()) anotar(QStringLiteral("grupo não escolhido"));
    }
    // Each product's cost and purchase date before Confirmar, and whether the readjustment is
    // expected to reach it.
    struct Antes {
        double custo;
        QDate data;
        bool alcancado;
    };
    QMap<int, Antes> produtos;
    {
        // The readjustment reaches the products the product list's statement selects as it
        // confirms: whatever statement the windows opened before left there.
        conn().autoCommit();
        QSet<int> daLista;
        ds::Query& lista = drevo->tblProdutos;
        if (!lista.active()) lista.open();
        fb::Statement l(conn());
        // The list's statement, taken as splitOrderBy's first part and wrapped as a derived table,
        // yields only its product ids.
        l.prepare(QStringLiteral("SELECT Q.ID_PRODUTO FROM (%1) Q").arg(ds::splitOrderBy(lista.sql()).first));
        // The list's current parameter values are copied, so the ids are the rows the list selects
        // now.
        for (const QString& nome : l.paramNames())
            l.setParam(nome, lista.param(nome));
        l.execute();
        while (l.fetch())
            daLista.insert(l.value(0).toInt());
        l.closeCursor();
        fb::Statement s(conn());
        // Every product is read, reached or not, so each one gets an expectation.
        s.prepare("SELECT ID_PRODUTO, VL_CUSTO, DT_COMPRA, ID_GRUPO FROM DVO_PRODUTOS");
        s.execute();
        while (s.fetch())
            produtos.insert(s.value(0).toInt(), {s.value(1).toDouble(), s.value(2).toDateTime().date(),
                                                 daLista.contains(s.value(0).toInt()) &&
                                                     (g < 0 || s.value(3).toInt() == grupos[g].first)});
    }
    w->edtPercentual->setText(percentual);
    // "Não" is queued only for the refusal; when confirming, the question is left to whatever
    // mensagens answers.
    if (!confirmar) mensagens.answer(os::MessageButton::No);
    w->btnConfirmar->click();
    // The window's result text, whitespace collapsed, goes into the log.
    anotar(w->mmoResultado->toPlainText().simplified());
    clicar(w, "btnFechar");
    liberarPendentes();
    const Currency taxa = Currency::fromString(percentual);
    for (auto it = produtos.cbegin(); it != produtos.cend(); ++it) {
        // A reached product on a confirmed run expects CustoReajustado of its old cost; every
        // other product expects its cost unchanged. All keep the old purchase date.
        const bool reajustado = confirmar && it->alcancado;
        regras_compras::Reajuste r;
        r.custo = reajustado ? CustoReajustado(Currency(it->custo), taxa).toDouble() : it->custo;
        r.dataCompra = it->data;
        r.conferirAgora = true;
        r.vale = confirmar && it->alcancado;
        // Keyed by product id. conferirAgora marks each entry to be compared with what was stored.
        m_reajustesDoPasso.insert(it.key(), r);
    }
}

// ---------------------------------------------------------------------------------------------
// another workstation ordering the quotation the buyer orders

// The buyer orders an approved quotation while another workstation orders the same one, before
// the buyer picks it or between the copy and Confirmar; now and then the buyer takes it back.
void PasseioCompras::estacaoOrdenaCotacao() {
    // Any approved quotation; the step ends when there is none.
    const auto cotacao = escolherCotacaoAprovada();
    if (!cotacao) return;
    // Decides whether the other workstation orders before the quotation is picked in edtCotacao or
    // after its items are copied.
    const bool antes = chance(50);
    TmovOrdensCompra* w = ordens();
    clicar(w, "btnNovo");
    // The supplier is chosen first, then the quotation lookup is used.
    escolher(w->edtFornecedor, cotacao->fornecedor, w->wwDBLookupCombo1);
    // ordenarForaCotacao returns false when the quotation has no approved items, and then nothing
    // is noted.
    if (antes && ordenarForaCotacao(cotacao->id)) anotar(QStringLiteral("outra estação ordena antes"));
    escolher(w->edtCotacao, cotacao->numero, w->wwDBLookupCombo6);
    if (!antes && ordenarForaCotacao(cotacao->id))
        anotar(QStringLiteral("outra estação ordena depois da cópia"));
    if (chance(20)) {
        anotar(QStringLiteral("Cancelar"));
        clicar(w, "btnCancelar");
    } else {
        clicar(w, "btnConfirmar");
    }
}

// What another workstation's order from a quotation writes, in one transaction of its own
// connection: a number and ids drawn as the program draws them, the quotation's header, its
// approved items and the order's totals by the order's own arithmetic.
bool PasseioCompras::ordenarForaCotacao(int cotacao) {
    // The number and the header id are drawn before t exists, from the connection in autocommit.
    fb::Connection& c = conn();
    c.autoCommit();
    const QString numero = contadores::gerarNumeracao(c, QStringLiteral("DVO_ORDENSCOMPRA"), 1);
    const int ordem = contadores::proximoCodigo(c, QStringLiteral("DVO_ORDENSCOMPRA"));
    // kSemEspera makes a conflict with rows the buyer holds fail at once instead of waiting.
    fb::Transaction t(c, kSemEspera);
    // The header is copied from the quotation, with situation A, now as the date, and null
    // discounts taken as 0. The casts give the parameters a type in the select list.
    fb::execute(c,
                "INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, DT_ORDEMCOMPRA, TP_SITUACAO, "
                "ID_COTACAO, ID_FORNECEDOR, ID_REQUISICAO, ID_CENTROCUSTO, ID_ESTOQUE, ID_TRANSPORTADORA, "
                "VL_FRETE, ID_FORMAPAGAMENTO, ID_PRAZOPAGAMENTO, PR_DESCONTO, VL_DESCONTO, DT_ENTREGA, "
                "TP_FRETE) SELECT CAST(:O AS INTEGER), CAST(:N AS VARCHAR(10)), CURRENT_TIMESTAMP, 'A', "
                "ID_COTACAO, ID_FORNECEDOR, ID_REQUISICAO, "
                "ID_CENTROCUSTO, ID_ESTOQUE, ID_TRANSPORTADORA, VL_FRETE, ID_FORMAPAGAMENTO, "
                "ID_PRAZOPAGAMENTO, COALESCE(PR_DESCONTO, 0), COALESCE(VL_DESCONTO, 0), DT_ENTREGA, TP_FRETE "
                "FROM DVO_COTACOES WHERE ID_COTACAO = :C",
                {{"O", ordem}, {"N", numero}, {"C", cotacao}}, &t);
    fb::Statement s(c, &t);
    // Only approved items, in their item order.
    s.prepare("SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, PR_DESCONTO, PR_IPI FROM "
              "DVO_COTACOES_PRODUTOS WHERE ID_COTACAO = :C AND TP_APROVADO = 'S' ORDER BY ID_ITEM");
    s.setParam("C", cotacao);
    s.execute();
    std::vector<std::vector<QVariant>> aprovados;
    // All rows are held and the cursor closed before inserting through the same transaction.
    while (s.fetch())
        aprovados.push_back(s.row());
    s.closeCursor();
    // With no approved items, the header insert is rolled back and nothing of this order remains.
    if (aprovados.empty()) {
        t.rollback();
        return false;
    }
    std::vector<ordem_compra::ValoresItem> valores;
    for (const std::vector<QVariant>& i : aprovados) {
        // Each item draws its own id and copies the quotation item's values as they are, its total
        // included.
        fb::execute(
            c,
            "INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
            "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, PR_DESCONTO, PR_IPI) VALUES (:I, :O, :P, :U, :Q, :V, "
            ":T, :D, :IPI)",
            {{"I", contadores::proximoCodigo(c, QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS"))},
             {"O", ordem},
             {"P", i[0]},
             {"U", i[1]},
             {"Q", i[2]},
             {"V", i[3]},
             {"T", i[4]},
             {"D", i[5]},
             {"IPI", i[6]}},
            &t);
        // Each item's stored total and IPI percentage go into SomarItens, as totaisOrdens does
        // when checking.
        valores.push_back({Currency(i[4].toDouble()), i[6].toDouble()});
    }
    const ordem_compra::SomaItens soma = ordem_compra::SomarItens(valores);
    fb::Statement h(c, &t);
    // Freight and discounts are read back from the header as inserted, after the COALESCE.
    h.prepare("SELECT VL_FRETE, PR_DESCONTO, VL_DESCONTO, TP_FRETE FROM DVO_ORDENSCOMPRA WHERE "
              "ID_ORDEMCOMPRA = :O");
    h.setParam("O", ordem);
    h.execute();
    h.fetch();
    ordem_compra::Totais totais;
    totais.subtotal = soma.subtotal.toDouble();
    totais.ipi = soma.ipi.toDouble();
    totais.frete = h.value(0).toDouble();
    totais.prDesconto = h.value(1).toDouble();
    totais.vlDesconto = h.value(2).toDouble();
    // Trimmed so that a padded freight type compares as the bare code.
    totais.tpFrete = h.value(3).toString().trimmed();
    h.closeCursor();
    // Origem::Outra is the mode totaisOrdens checks with. The update writes back both discount
    // fields along with the total, so whatever CalcularTotal leaves in them is stored.
    ordem_compra::CalcularTotal(totais, ordem_compra::Origem::Outra);
    fb::execute(
        c,
        "UPDATE DVO_ORDENSCOMPRA SET VL_SUBTOTAL = :S, VL_IPI = :IPI, PR_DESCONTO = :P, VL_DESCONTO = :D, "
        "VL_TOTAL = :T WHERE ID_ORDEMCOMPRA = :O",
        {{"S", totais.subtotal},
         {"IPI", totais.ipi},
         {"P", totais.prDesconto},
         {"D", totais.vlDesconto},
         {"T", totais.total},
         {"O", ordem}},
        &t);
    t.commit();
    anotar(QStringLiteral("ordem %1 (%2)").arg(ordem).arg(numero));
    return true;
}

} // namespace passeio_compras
