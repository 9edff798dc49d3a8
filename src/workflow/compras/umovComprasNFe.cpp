#include "workflow/compras/umovComprasNFe.h"

#include "core/ufrmGauge.h"
#include "data/Reparos.h"
#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/fiscal/DocumentValidator.h"
#include "platform/fiscal/NFeReader.h"
#include "platform/money/Formats.h"
#include "platform/money/Masks.h"
#include "platform/money/Rounding.h"
#include "platform/os/FileIO.h"
#include "platform/os/TextCodec.h"
#include "platform/widgets/Dialogs.h"
#include "workflow/compras/NotaGravada.h"
#include "workflow/compras/RelatorioDANFE.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/documento/umovDocumento.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <optional>

using money::Currency;
using wdg::Dialogs;

namespace {

const QString kFiltro = QStringLiteral("Nota Fiscal Eletrônica|*.xml");
const QString kNaoENFe = QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida");
const QString kInexistente = QStringLiteral("Arquivo da NFe inexistente!");
const QString kPendencias = QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR.");
const QString kNaoImportada = QStringLiteral("A NF-e não foi importada: nada foi gravado.");
const QString kAcessoProcessada = QStringLiteral("05.02.14.99");
// Notes of this many items show their progress; smaller ones are written before it could be read.
constexpr qsizetype kItensComProgresso = 50;

// The busy cursor while the note is written; boxes are shown after release(), with the normal one.
class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { release(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
    void release() {
        if (m_ativo) QApplication::restoreOverrideCursor();
        m_ativo = false;
    }

private:
    bool m_ativo = true;
};

ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

QVariant consultar(const QString& sql, const QVariantMap& parametros) {
    ds::Database& db = banco();
    return db.run([&] { return fb::selectValue(db.connection(), sql, parametros); });
}

void abrir(ds::Dataset& d) {
    if (!d.active()) d.open();
}

// Texts of the note go into WIN1252 columns of limited size: what the column cannot hold is left
// out rather than failing the whole import.
void texto(ds::Dataset& d, const char* coluna, const QString& valor) {
    ds::Field& f = d.fieldByName(QLatin1String(coluna));
    const QString cabe = os::decodeWindows1252(os::encodeWindows1252(valor));
    f.setAsString(f.size() > 0 ? cabe.left(f.size()) : cabe);
}

void valor(ds::Dataset& d, const char* coluna, const QVariant& v) {
    d.fieldByName(QLatin1String(coluna)).setValue(v);
}

void dinheiro(ds::Dataset& d, const char* coluna, Currency v) {
    d.fieldByName(QLatin1String(coluna)).setAsCurrency(v);
}

QDateTime meiaNoite(QDate dia) {
    return QDateTime(dia, QTime(0, 0));
}

// A register row by its CNPJ's 14 characters (fiscal::plainCnpj), however its punctuation and
// case were typed; the lowest id of several. The suppliers keep an index of this very expression
// (IX_KLV_FORNECEDORES_CNPJ_PURO), so it is found without reading the table.
QVariant porCnpj(const char* tabela, const char* chave, const QString& cnpj) {
    return consultar(
        QStringLiteral("SELECT %1 FROM %2\nWHERE %3 = :CNPJ\nORDER BY %1")
            .arg(QLatin1String(chave), QLatin1String(tabela), QLatin1String(reparos::kCnpjPuroFornecedores)),
        {{QStringLiteral("CNPJ"), cnpj}});
}

// The CNPJ of a supplier as registered now.
QString cnpjDoFornecedor(const QVariant& idFornecedor) {
    if (idFornecedor.isNull()) return {};
    return consultar(QStringLiteral("SELECT TX_CNPJ FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = :ID"),
                     {{QStringLiteral("ID"), idFornecedor}})
        .toString();
}

// The folder of a CNPJ in the archive: its 14 characters, letters kept (two CNPJs that differ
// only in a letter are two folders); the digits of a text that is no CNPJ, as ever.
QString pastaCnpj(const QString& cnpj) {
    const QString caracteres = fiscal::plainCnpj(cnpj);
    return caracteres.isEmpty() ? SomenteNumeros(cnpj) : caracteres;
}

// The issuer's document inside the access key: the archive's folder when the invoice's supplier
// has no CNPJ.
QString cnpjDaChave(const QString& chave) {
    return chave.mid(6, 14);
}

// "Descrição|*.ext" as the Qt dialogs write it.
QString filtroQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros << QStringLiteral("%1 (%2)").arg(partes[i], QString(partes[i + 1]).replace(';', ' '));
    return filtros.join(QStringLiteral(";;"));
}

// A supplier posted here gets its ledger account, as from the supplier window: the instalments
// of the same note are credited to it.
class ContaDoFornecedor {
public:
    ContaDoFornecedor() : m_antes(dtmKalvorin->TelaOrigem) { dtmKalvorin->TelaOrigem = QStringLiteral("C"); }
    ~ContaDoFornecedor() { dtmKalvorin->TelaOrigem = m_antes; }
    ContaDoFornecedor(const ContaDoFornecedor&) = delete;
    ContaDoFornecedor& operator=(const ContaDoFornecedor&) = delete;

private:
    QString m_antes;
};

// The value the note states for an item, as its total adds up from it.
Currency totalDoItem(const fiscal::NFeProduct& p) {
    return p.vProd != 0 ? p.vProd : Currency(p.qCom * p.vUnCom);
}

// What the note's total holds beyond products, freight, insurance, discount, ST and IPI, and how
// it lies on the items: each det's other charges and poverty-fund ST, and the import duty, the
// IPI returned and the exempted ICMS taken off as far as the note's total counts them (notes
// differ on these). Whatever the items do not explain is spread over them by value.
struct OutrosDaNota {
    Currency total;
    std::vector<Currency> itens;
    // What the layout's formula does not explain of the note's total (vNF).
    Currency diferenca;
};

// Who pays the freight as the note says; the note's total holds its freight and insurance
// whenever it states them, so those are the issuer's to charge.
bool freteDoEmitente(const fiscal::NFe& nota) {
    const fiscal::NFeIcmsTotal& t = nota.total.ICMSTot;
    const int modFrete = nota.transport.modFrete;
    return modFrete == 0 || modFrete == 3 || t.vFrete > 0 || t.vSeg > 0;
}

// A note of goods brought from abroad (CFOP 3xxx, or an issuer abroad): its total carries customs
// charges the formula does not name.
bool notaDeImportacao(const fiscal::NFe& nota) {
    // The importer issues such a note itself, to the supplier abroad; a supplier abroad may issue it.
    for (const fiscal::NFeAddress* e : {&nota.issuer.address, &nota.recipient.address}) {
        if (e->UF.trimmed().compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0) return true;
        if (!e->cPais.trimmed().isEmpty() && e->cPais.trimmed() != QLatin1String("1058")) return true;
    }
    for (const fiscal::NFeItem& item : nota.items)
        if (item.prod.CFOP.trimmed().startsWith(QLatin1Char('3'))) return true;
    return false;
}

OutrosDaNota outrosDaNota(const fiscal::NFe& nota, bool freteDoEmitente) {
    const fiscal::NFeIcmsTotal& t = nota.total.ICMSTot;
    OutrosDaNota o;
    Currency produtos;
    for (const fiscal::NFeItem& item : nota.items)
        produtos += totalDoItem(item.prod);
    // What working the invoice out again leaves out of the note's total.
    o.total =
        t.vNF - (produtos + (freteDoEmitente ? t.vFrete + t.vSeg : Currency()) + t.vIPI + t.vST - t.vDesc);

    // Items the note says its total leaves out (indTot 0) explain their own part.
    Currency foraDoTotal;
    for (const fiscal::NFeItem& item : nota.items)
        if (item.prod.indTot == 0) foraDoTotal += totalDoItem(item.prod);
    const Currency aExplicar = o.total + foraDoTotal;
    bool ii = true, devolvido = true, desonerado = true;
    // Without a reading that adds up, the layout's own: each of the three counted.
    o.diferenca = aExplicar - (t.vOutro + t.vFCPST + t.vII + t.vIPIDevol - t.vICMSDeson);
    for (const int conta : {0b111, 0b011, 0b101, 0b110, 0b001, 0b010, 0b100, 0b000}) {
        const bool comII = conta & 0b100, comDevolvido = conta & 0b010, comDesonerado = conta & 0b001;
        Currency soma = t.vOutro + t.vFCPST;
        if (comII) soma += t.vII;
        if (comDevolvido) soma += t.vIPIDevol;
        if (comDesonerado) soma -= t.vICMSDeson;
        if (soma == aExplicar) {
            ii = comII;
            devolvido = comDevolvido;
            desonerado = comDesonerado;
            o.diferenca = Currency();
            break;
        }
    }
    Currency explicado;
    Currency valorItens;
    for (const fiscal::NFeItem& item : nota.items) {
        Currency e = item.prod.vOutro + item.imposto.ICMS.vFCPST;
        if (ii) e += item.imposto.II.vII;
        if (devolvido) e += item.vIPIDevol;
        if (desonerado) e -= item.imposto.ICMS.vICMSDeson;
        o.itens.push_back(e);
        explicado += e;
        valorItens += totalDoItem(item.prod);
    }
    const Currency resto = o.total - explicado;
    if (resto != 0 && !o.itens.empty()) {
        Currency espalhado;
        for (size_t i = 0; i + 1 < o.itens.size(); ++i) {
            if (valorItens == 0) break;
            const Currency parte(resto.toDouble() *
                                 totalDoItem(nota.items[static_cast<qsizetype>(i)].prod).toDouble() /
                                 valorItens.toDouble());
            o.itens[i] += parte;
            espalhado += parte;
        }
        o.itens.back() += resto - espalhado;
    }
    return o;
}

// The writes of one note into the invoice datasets, in the order the rows depend on each other.
class Importacao {
public:
    Importacao(const fiscal::NFe& nota, bool vincular, TfrmGauge* gauge)
        : m_nota(nota), m_vincular(vincular), m_gauge(gauge) {}

    // The texts of the note cut to their column, one line each for the buyer.
    const QStringList& cortados() const { return m_cortados; }

    void executar() {
        ds::Query& compras = dtmDrevo->tblCompras;
        // What the invoice gave its products before the note replaces its items and its date.
        compras::Titulares antes;
        if (m_vincular) {
            antes = compras::DefinidosPor(compras.fieldByName(QStringLiteral("ID_COMPRA")).asInteger());
            if (!compras.isEditing()) compras.edit();
            texto(compras, "TP_NFE", QStringLiteral("V"));
        } else {
            compras.append();
            texto(compras, "TP_NFE", QStringLiteral("I"));
        }
        cabecalho();
        cfop();
        fornecedor();
        transportadora();
        pesos();
        compras.post();
        itens();
        if (!m_vincular) {
            parcelas();
            return;
        }
        // The note is saved now, whatever the window does next: the products follow it at once,
        // in the link's own transaction.
        compras::SeguirItensTrocados(compras.fieldByName(QStringLiteral("ID_COMPRA")).asInteger(), antes);
    }

private:
    // A text of the note kept as far as its column goes; what was left out is told afterwards.
    void nota(ds::Dataset& d, const char* coluna, const QString& valor, const QString& rotulo, int item = 0) {
        texto(d, coluna, valor);
        const int largura = d.fieldByName(QLatin1String(coluna)).size();
        const qsizetype tamanho = os::decodeWindows1252(os::encodeWindows1252(valor)).size();
        if (largura <= 0 || tamanho <= largura) return;
        m_cortados << QStringLiteral(
                          "%1%2: %3 caracteres a mais do que os %4 do campo; ficaram os %4 primeiros.")
                          .arg(rotulo, item > 0 ? QStringLiteral(" do item %1").arg(item) : QString())
                          .arg(tamanho - largura)
                          .arg(largura);
    }

    void cabecalho() {
        ds::Query& c = dtmDrevo->tblCompras;
        const fiscal::NFeIde& ide = m_nota.ide;
        const fiscal::NFeIcmsTotal& t = m_nota.total.ICMSTot;
        texto(c, "CD_DOCUMENTO", QString::number(ide.nNF));
        texto(c, "CD_COMPRA", QString::number(ide.cNF));
        // The day of the note where it was issued, not where it is read.
        if (ide.dhEmi.isValid()) valor(c, "DT_COMPRA", meiaNoite(ide.dhEmi.date()));
        texto(c, "TP_SITUACAO", QStringLiteral("E"));
        texto(c, "CD_NFE_CHAVE", m_nota.key);
        dinheiro(c, "VL_SUBTOTAL", t.vProd);
        dinheiro(c, "VL_FRETE", t.vFrete);
        dinheiro(c, "VL_DESCONTO", t.vDesc);
        dinheiro(c, "VL_TOTAL", t.vNF);
        dinheiro(c, "VL_ICMS", t.vICMS);
        dinheiro(c, "VL_SEGURO", t.vSeg);
        dinheiro(c, "VL_IPI", t.vIPI);
        dinheiro(c, "VL_BASE_CALCULO", t.vBC);
        dinheiro(c, "VL_BASE_SUBSTITUICAO", t.vBCST);
        dinheiro(c, "VL_ICMS_SUBSTITUICAO", t.vST);
        if (t.vProd > 0) valor(c, "PR_DESCONTO", t.vDesc.toDouble() / t.vProd.toDouble() * 100);
        const bool doEmitente = freteDoEmitente(m_nota);
        texto(c, "TP_FRETE", doEmitente ? QStringLiteral("E") : QStringLiteral("D"));
        m_outros = outrosDaNota(m_nota, doEmitente);
        dinheiro(c, "VL_OUTROS", m_outros.total);
        // The note's freight is spread over its items' costs by their value unless the invoice
        // says otherwise; the IPI is the note's, on the items' value.
        if (c.fieldByName(QStringLiteral("TP_RATEIO")).asString().trimmed().isEmpty())
            texto(c, "TP_RATEIO", QStringLiteral("V"));
        if (c.fieldByName(QStringLiteral("TP_IPI")).asString().trimmed().isEmpty())
            texto(c, "TP_IPI", QStringLiteral("T"));

        const fiscal::NFeAdditionalInfo& a = m_nota.additionalInfo;
        QString obs = a.infAdFisco + QLatin1Char('\n');
        for (const auto* lista : {&a.obsFisco, &a.obsCont})
            for (const fiscal::NFeObservation& o : *lista)
                obs += QStringLiteral("%1: %2\n").arg(o.xCampo, o.xTexto);
        obs += a.infCpl + QLatin1Char('\n');
        nota(c, "TL_OBSERVACOES", obs, QStringLiteral("Observações (infAdic)"));
    }

    void cfop() {
        if (m_nota.items.isEmpty()) return;
        const QString cfop = m_nota.items.first().prod.CFOP;
        if (cfop.isEmpty()) return;
        const QVariant id = consultar(
            QStringLiteral("SELECT ID_CFOP FROM DVO_CFOP WHERE CD_CFOP = :COM_PONTO OR CD_CFOP = :SEM_PONTO "
                           "ORDER BY ID_CFOP"),
            {{QStringLiteral("COM_PONTO"), money::FormatMaskText(QStringLiteral("0\\.000;0;"), cfop)},
             {QStringLiteral("SEM_PONTO"), cfop}});
        if (!id.isNull()) valor(dtmDrevo->tblCompras, "ID_CFOP", id);
    }

    void fornecedor() {
        const fiscal::NFeParty& emitente = m_nota.issuer;
        // A document that is not a CNPJ names no supplier.
        const QString cnpj = fiscal::plainCnpj(emitente.CNPJ);
        if (cnpj.isEmpty()) return;
        ds::Query& f = dtmKalvorin->tblFornecedores;
        QVariant id = porCnpj("KLV_FORNECEDORES", "ID_FORNECEDOR", cnpj);
        if (id.isNull()) {
            abrir(f);
            ContaDoFornecedor conta;
            f.append();
            nota(f, "TX_NOME", emitente.xNome, QStringLiteral("Nome do emitente (xNome)"));
            nota(f, "TX_FANTASIA", emitente.xFant, QStringLiteral("Nome fantasia do emitente (xFant)"));
            texto(f, "TX_CNPJ", fiscal::formatCnpj(cnpj));
            nota(f, "TX_IE", emitente.IE, QStringLiteral("Inscrição estadual do emitente (IE)"));
            nota(f, "TX_IM", emitente.IM, QStringLiteral("Inscrição municipal do emitente (IM)"));
            nota(f, "TX_ENDERECO", QStringLiteral("%1 %2").arg(emitente.address.xLgr, emitente.address.nro),
                 QStringLiteral("Endereço do emitente (xLgr e nro)"));
            nota(f, "TX_BAIRRO", emitente.address.xBairro, QStringLiteral("Bairro do emitente (xBairro)"));
            nota(f, "TX_CIDADE", emitente.address.xMun, QStringLiteral("Município do emitente (xMun)"));
            texto(f, "TX_ESTADO", emitente.address.UF);
            nota(f, "TX_PAIS", emitente.address.xPais, QStringLiteral("País do emitente (xPais)"));
            f.post();
            id = f.fieldByName(QStringLiteral("ID_FORNECEDOR")).value();
        } else if (f.active()) {
            // The supplier list stays on the invoice's supplier, as choosing it would leave it.
            f.locate(QStringLiteral("ID_FORNECEDOR"), id);
        }
        valor(dtmDrevo->tblCompras, "ID_FORNECEDOR", id);
    }

    void transportadora() {
        const fiscal::NFeCarrier& t = m_nota.transport.transporta;
        const QString cnpj = fiscal::plainCnpj(t.CNPJ);
        if (cnpj.isEmpty()) return;
        ds::Query& tr = dtmDrevo->tblTransportadoras;
        QVariant id = porCnpj("DVO_TRANSPORTADORAS", "ID_TRANSPORTADORA", cnpj);
        if (id.isNull()) {
            abrir(tr);
            tr.append();
            nota(tr, "TX_NOME", t.xNome, QStringLiteral("Nome da transportadora (xNome)"));
            texto(tr, "TX_CNPJ", fiscal::formatCnpj(cnpj));
            nota(tr, "TX_IE", t.IE, QStringLiteral("Inscrição estadual da transportadora (IE)"));
            nota(tr, "TX_ENDERECO", t.xEnder, QStringLiteral("Endereço da transportadora (xEnder)"));
            nota(tr, "TX_CIDADE", t.xMun, QStringLiteral("Município da transportadora (xMun)"));
            texto(tr, "TX_ESTADO", t.UF);
            tr.post();
            id = tr.fieldByName(QStringLiteral("ID_TRANSPORTADORA")).value();
        }
        valor(dtmDrevo->tblCompras, "ID_TRANSPORTADORA", id);
    }

    // Each volume adds its weights to those the invoice already has.
    void pesos() {
        ds::Query& c = dtmDrevo->tblCompras;
        double liquido = c.fieldByName(QStringLiteral("NR_PESO_LIQUIDO")).asFloat();
        double bruto = c.fieldByName(QStringLiteral("NR_PESO_BRUTO")).asFloat();
        for (const fiscal::NFeVolume& v : m_nota.transport.vol) {
            liquido = money::roundHalfEven(liquido + v.pesoL, 4);
            bruto = money::roundHalfEven(bruto + v.pesoB, 4);
        }
        valor(c, "NR_PESO_LIQUIDO", liquido);
        valor(c, "NR_PESO_BRUTO", bruto);
    }

    // The products the note's codes name already, by the maker's code (the lowest id of several);
    // ids and numbers for those to be registered and for the items are drawn at once.
    void localizarProdutos() {
        fb::Connection& c = banco().connection();
        banco().run([&] {
            fb::Statement s(c);
            s.prepare(
                QStringLiteral("SELECT ID_PRODUTO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = :CODIGO "
                               "ORDER BY ID_PRODUTO ROWS 1"));
            for (const fiscal::NFeItem& item : m_nota.items) {
                const QString& codigo = item.prod.cProd;
                if (codigo.isEmpty() || m_produtos.contains(codigo)) continue;
                s.setParam(QStringLiteral("CODIGO"), codigo);
                s.execute();
                m_produtos.insert(codigo, s.fetch() ? s.value(0) : QVariant());
                s.closeCursor();
            }
        });
        int novos = 0;
        QSet<QString> contados;
        for (const fiscal::NFeItem& item : m_nota.items) {
            const QString& codigo = item.prod.cProd;
            if (codigo.isEmpty())
                ++novos;
            else if (m_produtos.value(codigo).isNull() && !contados.contains(codigo)) {
                contados.insert(codigo);
                ++novos;
            }
        }
        dtmSistema->ReservarCodigos(QStringLiteral("DVO_PRODUTOS"), novos);
        dtmSistema->ReservarNumeracao(QStringLiteral("DVO_PRODUTOS"), novos);
        dtmSistema->ReservarCodigos(QStringLiteral("DVO_COMPRAS_PRODUTOS"),
                                    static_cast<int>(m_nota.items.size()));
    }

    // The supplier's code of the item is kept as the maker's code of the product.
    QVariant produto(const fiscal::NFeItem& item) {
        const fiscal::NFeProduct& p = item.prod;
        if (!p.cProd.isEmpty()) {
            const QVariant id = m_produtos.value(p.cProd);
            if (!id.isNull()) return id;
        }
        ds::Query& prod = dtmDrevo->tblProdutos;
        abrir(prod);
        prod.append();
        texto(prod, "CD_PRODUTO_FABRICANTE", p.cProd);
        // "SEM GTIN" says the product has no bar code; only a GTIN is one.
        if (!p.cEAN.isEmpty() && SomenteNumeros(p.cEAN) == p.cEAN) texto(prod, "CD_EAN", p.cEAN);
        nota(prod, "TX_DESCRICAO", p.xProd, QStringLiteral("Descrição do produto (xProd)"), item.nItem);
        texto(prod, "CD_CLASSIFICACAO_FISCAL", p.NCM);
        nota(prod, "TX_UNIDADE_ESTOQUE", p.uCom, QStringLiteral("Unidade do produto (uCom)"), item.nItem);
        dinheiro(prod, "VL_COMPRA", Currency(p.vUnCom));
        dinheiro(prod, "VL_ICMS_COMPRA", item.imposto.ICMS.vICMS);
        valor(prod, "PR_ICMS_COMPRA", item.imposto.ICMS.pICMS);
        dinheiro(prod, "VL_IPI_COMPRA", item.imposto.IPI.vIPI);
        valor(prod, "PR_IPI_COMPRA", item.imposto.IPI.pIPI);
        prod.post();
        const QVariant id = prod.fieldByName(QStringLiteral("ID_PRODUTO")).value();
        if (!p.cProd.isEmpty()) m_produtos.insert(p.cProd, id);
        return id;
    }

    // The note's products take the place of whatever items the invoice had; the header keeps the
    // note's totals.
    void itens() {
        ds::Query& itens = dtmDrevo->tblComprasProdutos;
        // What the replaced items delivered stays delivered by this invoice: the note's item of the
        // same product takes the order item over, so the order is never open to be billed twice.
        struct Entrega {
            QVariant ordem, itemOrdem;
        };
        QHash<int, QList<Entrega>> entregas;
        if (itens.active()) {
            itens.refresh();
            for (itens.first(); !itens.eof(); itens.next()) {
                const QVariant ordem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
                if (ordem.isNull() || ordem.toInt() == 0) continue;
                entregas[itens.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger()]
                    << Entrega{ordem, itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA_ITEM")).value()};
            }
        }
        ds::executeSql(banco(),
                       QStringLiteral("DELETE FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = :ID_COMPRA"),
                       {{QStringLiteral("ID_COMPRA"),
                         dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_COMPRA")).value()}});
        if (itens.active())
            itens.refresh();
        else
            itens.open();
        localizarProdutos();
        // The lists show the rows once written, not each one as it goes in.
        const TPausaControles pausaItens(itens);
        const TPausaControles pausaProdutos(dtmDrevo->tblProdutos);
        // Each step paints the dialog: a few a second are enough to see it move.
        QElapsedTimer pintado;
        pintado.start();
        qsizetype feitos = 0;
        if (m_gauge) m_gauge->setProgress(0);
        for (const fiscal::NFeItem& item : m_nota.items) {
            const QVariant idProduto = produto(item);
            const fiscal::NFeProduct& p = item.prod;
            itens.append();
            valor(itens, "ID_PRODUTO", idProduto);
            nota(itens, "TX_UNIDADE", p.uCom, QStringLiteral("Unidade (uCom)"), item.nItem);
            valor(itens, "NR_QUANTIDADE", p.qCom);
            dinheiro(itens, "VL_UNITARIO", Currency(p.vUnCom));
            dinheiro(itens, "VL_TOTAL", totalDoItem(p));
            if (feitos < static_cast<qsizetype>(m_outros.itens.size()))
                dinheiro(itens, "VL_OUTROS", m_outros.itens[static_cast<size_t>(feitos)]);
            valor(itens, "PR_IPI", item.imposto.IPI.pIPI);
            valor(itens, "PR_ICMS", item.imposto.ICMS.pICMS);
            if (auto e = entregas.find(idProduto.toInt()); e != entregas.end() && !e->isEmpty()) {
                const Entrega entrega = e->takeFirst();
                valor(itens, "ID_ORDEMCOMPRA", entrega.ordem);
                valor(itens, "ID_ORDEMCOMPRA_ITEM", entrega.itemOrdem);
            }
            itens.post();
            ++feitos;
            if (m_gauge && (pintado.elapsed() >= 100 || feitos == m_nota.items.size())) {
                m_gauge->setProgress(static_cast<int>(feitos));
                pintado.restart();
            }
        }
    }

    void parcelas() {
        ds::Query& pag = dtmDrevo->tblComprasPagamentos;
        abrir(pag);
        const QList<fiscal::NFeDuplicate>& dups = m_nota.billing.dup;
        const QString numero = money::FormatFloat(QStringLiteral("00000"), m_nota.ide.nNF);
        for (qsizetype i = 0; i < dups.size(); ++i) {
            const fiscal::NFeDuplicate& d = dups[i];
            pag.append();
            if (m_nota.ide.dhEmi.isValid()) valor(pag, "DT_EMISSAO", meiaNoite(m_nota.ide.dhEmi.date()));
            valor(pag, "DT_LANCAMENTO", meiaNoite(QDate::currentDate()));
            if (d.dVenc.isValid()) valor(pag, "DT_VENCIMENTO", meiaNoite(d.dVenc));
            dinheiro(pag, "VL_DOCUMENTO", d.vDup);
            nota(pag, "CD_CREDITO", numero + d.nDup,
                 QStringLiteral("Número da parcela (nDup) %1").arg(d.nDup));
            // Open payables with nothing paid, numbered as the instalments the window raises: an
            // amount paid would read as settled once the instalment is apportioned.
            texto(pag, "TP_SITUACAO", QStringLiteral("A"));
            valor(pag, "NR_PARCELA", static_cast<int>(i + 1));
            valor(pag, "NR_PARCELAS", static_cast<int>(dups.size()));
            pag.post();
        }
    }

    const fiscal::NFe& m_nota;
    bool m_vincular;
    QPointer<TfrmGauge> m_gauge;
    QHash<QString, QVariant> m_produtos; // by the maker's code; null: none yet
    OutrosDaNota m_outros;
    QStringList m_cortados;
};

// The archived copy of a note, until the import's commit decides whether it stays.
struct CopiaArquivada {
    QString caminho;
    std::optional<QByteArray> anterior; // what the file held before, when it existed

    // The import was not saved: the folder goes back to what it held.
    void desfazer() const {
        if (caminho.isEmpty()) return;
        try {
            if (anterior)
                os::writeWholeFile(caminho, *anterior);
            else
                QFile::remove(caminho);
        } catch (const os::FileError&) {
            QFile::remove(caminho);
        }
    }
};

// Keeps the file as it was read and accepted, under the first archive folder that takes it.
CopiaArquivada arquivar(const QByteArray& conteudo, const QString& cnpj, const QString& chave) {
    QString falha;
    for (const QString& pasta : PastasNFeRecebidas()) {
        const QString destino = ArquivoNFeRecebida(pasta, cnpj, chave);
        if (destino.isEmpty()) break;
        if (!QDir().mkpath(QFileInfo(destino).path())) {
            falha = QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QFileInfo(destino).path());
            continue;
        }
        CopiaArquivada copia{destino, std::nullopt};
        if (QFileInfo(destino).isFile()) {
            QFile antigo(destino);
            if (antigo.open(QIODevice::ReadOnly)) copia.anterior = antigo.readAll();
        }
        try {
            os::writeWholeFile(destino, conteudo);
            return copia;
        } catch (const os::FileError& e) {
            falha = e.message();
        }
    }
    throw os::FileError(falha.isEmpty() ? QStringLiteral("A NF-e não pôde ser arquivada.") : falha);
}

// After a rolled-back import: nothing the transaction wrote may stay in memory.
void ressincronizar() {
    ds::Dataset* datasets[] = {&dtmDrevo->tblComprasPagamentos, &dtmDrevo->tblComprasProdutos,
                               &dtmDrevo->tblCompras,           &dtmDrevo->tblProdutos,
                               &dtmDrevo->tblTransportadoras,   &dtmKalvorin->tblFornecedores,
                               &dtmKalvorin->tblPlanoContas};
    for (ds::Dataset* d : datasets)
        if (d->isEditing()) d->cancel();
    for (ds::Dataset* d : datasets) {
        try {
            if (d->active()) d->refresh();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            // The error was shown; the next refresh of the window reads it again.
        }
    }
}

// The note of a file: its bytes (kept for the archive) and its first note.
bool lerNota(const QString& caminho, QByteArray& conteudo, fiscal::NFe& nota, QString& erro) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(QFileInfo(caminho).fileName());
        return false;
    }
    if (arquivo.size() > fiscal::NFeList::MaxFileSize) {
        erro = QStringLiteral("O arquivo \"%1\" é grande demais para uma NF-e.")
                   .arg(QFileInfo(caminho).fileName());
        return false;
    }
    conteudo = arquivo.readAll();
    fiscal::NFeList lista;
    lista.clear();
    if (!lista.loadFromData(conteudo)) {
        erro = lista.errorString();
        return false;
    }
    nota = lista.at(0);
    return true;
}

bool jaRegistrada(const QString& chave) {
    ds::Query& q = dtmSistema->qryConsulta;
    q.close();
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS NR_COMPRAS FROM DVO_COMPRAS WHERE CD_NFE_CHAVE = :CHAVE"));
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.open();
    const int n = q.fieldByName(QStringLiteral("NR_COMPRAS")).asInteger();
    q.close();
    return n >= 1;
}

// The ids and numbers the note's products and items will take, drawn before the imports' turn:
// each draw commits on its own, and other workstations waiting for the turn need not wait for
// them too. Under the turn the import finds what it needs (another workstation may have
// registered one of the products meanwhile): an id left over is a gap, one missing is drawn then.
void reservarAntesDaVez(const fiscal::NFe& nota) {
    QSet<QString> codigos;
    int semCodigo = 0;
    for (const fiscal::NFeItem& item : nota.items) {
        if (item.prod.cProd.isEmpty())
            ++semCodigo;
        else
            codigos.insert(item.prod.cProd);
    }
    int novos = 0;
    banco().run([&] {
        novos = semCodigo;
        fb::Connection& c = banco().connection();
        fb::Statement s(c);
        s.prepare(QStringLiteral("SELECT FIRST 1 1 FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = :CODIGO"));
        for (const QString& codigo : codigos) {
            s.setParam(QStringLiteral("CODIGO"), codigo);
            s.execute();
            if (!s.fetch()) ++novos;
            s.closeCursor();
        }
    });
    dtmSistema->ReservarCodigos(QStringLiteral("DVO_PRODUTOS"), novos);
    dtmSistema->ReservarNumeracao(QStringLiteral("DVO_PRODUTOS"), novos);
    dtmSistema->ReservarCodigos(QStringLiteral("DVO_COMPRAS_PRODUTOS"), static_cast<int>(nota.items.size()));
}

// Imports take this row first, one workstation at a time: two importing one note at once (or
// two notes of one new supplier) would each find it missing and register it twice.
const QString kVezDeImportar = QStringLiteral("NFE_IMPORTACAO");

// Waits while another workstation imports; raises its conflict once that one has saved.
void aguardarVez() {
    fb::execute(
        banco().connection(),
        QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO, DT_ATUALIZACAO) "
                       "VALUES (:T, 0, :AGORA) MATCHING (TX_TABELA)"),
        {{QStringLiteral("T"), kVezDeImportar}, {QStringLiteral("AGORA"), QDateTime::currentDateTime()}});
}

bool outraImportacao(const fb::FirebirdError& e) {
    return e.hasCode(fb::isc::deadlock) || e.hasCode(fb::isc::update_conflict) ||
           e.hasCode(fb::isc::lock_conflict) || e.hasCode(fb::isc::unique_key_violation);
}

// Why a note that was read cannot be booked as a purchase; empty when it can.
QString recusaDaNota(const fiscal::NFe& nota) {
    const QString chave = QLatin1Char('"') + nota.key + QLatin1Char('"');
    // Only an authorisation (100, or 150 when granted late) makes a note valid; a note without
    // its protocol is taken as it comes.
    if (nota.hasProtocol && nota.protocol.cStat != 100 && nota.protocol.cStat != 150) {
        const QString motivo =
            nota.protocol.xMotivo.isEmpty()
                ? QString::number(nota.protocol.cStat)
                : QStringLiteral("%1 - %2").arg(nota.protocol.cStat).arg(nota.protocol.xMotivo);
        return QStringLiteral("A NF-e %1 não está autorizada: o protocolo do arquivo traz a situação %2.")
            .arg(chave, motivo);
    }
    // A cancellation of this note in the same file, unless the tax authority refused every one.
    bool enviado = false, registrado = false, respondido = false;
    for (const fiscal::NFeEvent& e : nota.cancellations) {
        if (e.chNFe != nota.key) continue;
        if (e.cStat == 0)
            enviado = true;
        else
            respondido = true;
        if (e.cStat == 135 || e.cStat == 136 || e.cStat == 155) registrado = true;
    }
    if (registrado || (enviado && !respondido))
        return QStringLiteral("A NF-e %1 foi cancelada: o arquivo traz o evento de cancelamento dela.")
            .arg(chave);

    // The issuer is the one whose document the key carries (a CPF with three zeros before it).
    const QString daChave = nota.key.mid(6, 14);
    const fiscal::NFeParty& emitente = nota.issuer;
    if (!emitente.CNPJ.isEmpty()) {
        const QString cnpj = fiscal::plainCnpj(emitente.CNPJ);
        if (cnpj != daChave)
            return QStringLiteral("O CNPJ do emitente da NF-e (%1) não é o da sua chave de acesso (%2).")
                .arg(emitente.CNPJ, fiscal::formatCnpj(daChave));
        if (!fiscal::isValidCnpj(cnpj))
            return QStringLiteral("O CNPJ do emitente da NF-e (%1) é inválido: os dígitos verificadores não "
                                  "conferem.")
                .arg(fiscal::formatCnpj(cnpj));
    } else if (!emitente.CPF.isEmpty() && QStringLiteral("000") + emitente.CPF != daChave) {
        return QStringLiteral("O CPF do emitente da NF-e (%1) não é o da sua chave de acesso (%2).")
            .arg(emitente.CPF, daChave);
    }

    // The supplier's code finds the product: cut short, it could find another.
    const int largura = banco().run([] {
        return reparos::larguraColuna(banco().connection(), QStringLiteral("DVO_PRODUTOS"),
                                      QStringLiteral("CD_PRODUTO_FABRICANTE"));
    });
    for (const fiscal::NFeItem& item : nota.items) {
        const qsizetype tamanho = item.prod.cProd.size();
        if (largura > 0 && tamanho > largura)
            return QStringLiteral(
                       "O código do produto (cProd) do item %1, \"%2\", tem %3 caracteres: %4 a mais "
                       "do que os %5 que o campo aceita.")
                .arg(item.nItem)
                .arg(item.prod.cProd)
                .arg(tamanho)
                .arg(tamanho - largura)
                .arg(largura);
    }
    return {};
}

// A note addressed to another company than this one (when its CNPJ is registered) is booked
// only if the buyer says so.
bool aceitarDestinatario(const fiscal::NFe& nota) {
    const QString destinatario = fiscal::plainCnpj(nota.recipient.CNPJ);
    if (destinatario.isEmpty()) return true;
    const QString empresa = fiscal::plainCnpj(
        consultar(QStringLiteral("SELECT FIRST 1 TX_CNPJ FROM SIS_EMPRESA ORDER BY ID_EMPRESA"), {})
            .toString());
    // A number that fails its check digits is no company's: a placeholder, not a CNPJ known.
    if (!fiscal::isValidCnpj(empresa) || empresa == destinatario) return true;
    const QString nome =
        nota.recipient.xNome.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nota.recipient.xNome);
    return Dialogs::confirm(
               QStringLiteral("A NF-e \"%1\" foi emitida para o CNPJ %2%3, que não é o da empresa "
                              "(CNPJ %4).\r\rDeseja importá-la assim mesmo?")
                   .arg(nota.key, fiscal::formatCnpj(destinatario), nome, fiscal::formatCnpj(empresa))) ==
           wdg::Button::Yes;
}

// An item whose share of what the note's total does not explain would leave it costing less than
// nothing: the file says something other than what was bought. Empty when none does.
QString recusaDoRateio(const fiscal::NFe& nota, const OutrosDaNota& outros) {
    if (outros.diferenca >= 0) return {};
    for (size_t i = 0; i < outros.itens.size() && i < static_cast<size_t>(nota.items.size()); ++i) {
        const fiscal::NFeItem& item = nota.items[static_cast<qsizetype>(i)];
        const Currency valor = totalDoItem(item.prod) - item.prod.vDesc + item.prod.vFrete + item.prod.vSeg +
                               item.imposto.IPI.vIPI + item.imposto.ICMS.vICMSST + outros.itens[i];
        if (valor < 0)
            return QStringLiteral("Os valores da NF-e não somam o total informado: diferença de R$ %1. "
                                  "Distribuída pelos itens, ela deixaria negativo o custo do item %2.")
                .arg(money::FormatFloat(QStringLiteral("#,##0.00"), outros.diferenca.toDouble()))
                .arg(item.nItem);
    }
    return {};
}

// A difference of more than a cent that the note does not explain is the buyer's to accept as
// other charges, unless the note is of imported goods, whose customs charges it is.
bool aceitarDiferenca(const fiscal::NFe& nota, const OutrosDaNota& outros) {
    if (outros.diferenca.abs() <= Currency(0.01) || notaDeImportacao(nota)) return true;
    return Dialogs::confirm(QStringLiteral("Os valores da NF-e não somam o total informado: diferença de R$ "
                                           "%1.\r\rDeseja importá-la lançando a diferença como outras "
                                           "despesas, distribuída pelos itens?")
                                .arg(money::FormatFloat(QStringLiteral("#,##0.00"),
                                                        outros.diferenca.toDouble()))) == wdg::Button::Yes;
}

void avisarRegistrada(const QString& chave) {
    Dialogs::warning(QStringLiteral("A NFe \"%1\" já se encontra registrada no sistema").arg(chave));
}

bool importar(QWidget* owner, bool vincular, const std::function<void()>& abrirEdicao) {
    ds::Query& compras = dtmDrevo->tblCompras;
    if (vincular && (!compras.active() || compras.isEmpty())) {
        Dialogs::warning(QStringLiteral("Selecione a NOTA DE COMPRA à qual a NF-e será vinculada."));
        return false;
    }

    const QString caminho = EscolherArquivoNFe ? EscolherArquivoNFe(owner) : QString();
    if (caminho.isEmpty()) return false;

    QByteArray conteudo;
    fiscal::NFe nota;
    QString erro;
    if (!lerNota(caminho, conteudo, nota, erro)) {
        Dialogs::error(erro == kNaoENFe ? kNaoENFe : kNaoENFe + QLatin1Char('\r') + erro);
        return false;
    }
    if (const QString recusa = recusaDaNota(nota); !recusa.isEmpty()) {
        Dialogs::error(kNaoImportada + QLatin1Char('\r') + recusa);
        return false;
    }
    if (jaRegistrada(nota.key)) {
        avisarRegistrada(nota.key);
        return false;
    }
    if (!aceitarDestinatario(nota)) return false;
    // Asked and refused before anything is written.
    const OutrosDaNota outros = outrosDaNota(nota, freteDoEmitente(nota));
    if (const QString recusa = recusaDoRateio(nota, outros); !recusa.isEmpty()) {
        Dialogs::error(kNaoImportada + QLatin1Char('\r') + recusa);
        return false;
    }
    if (!aceitarDiferenca(nota, outros)) return false;

    CursorOcupado cursor;
    if (abrirEdicao) {
        abrirEdicao();
    } else if (!vincular && compras.isEditing()) {
        cursor.release();
        Dialogs::messageBox(wdg::BoxKind::Confirmation, kPendencias, wdg::Button::Ok);
        return false;
    } else if (vincular &&
               compras.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("P") &&
               !dtmSistema->VerificarAcesso(kAcessoProcessada)) {
        return false;
    }

    QPointer<TfrmGauge> gauge;
    if (nota.items.size() >= kItensComProgresso) {
        gauge = new TfrmGauge(owner);
        gauge->setWindowTitle(QStringLiteral("Importação de NF-e"));
        gauge->setMessage(QStringLiteral("Importando itens da NF-e..."));
        gauge->setMaximum(static_cast<int>(nota.items.size()));
        gauge->start();
    }
    const auto fecharGauge = qScopeGuard([&gauge] {
        if (gauge) gauge->close();
    });

    // Supplier, carrier, products, header, items, instalments and the archived copy go together
    // or not at all.
    bool gravado = false;
    bool mostrado = false;
    bool registrada = false;
    QString motivo;
    QStringList cortados;
    CopiaArquivada copia;
    const unsigned conexao = banco().connection().attachments();
    const auto soltarReservas = qScopeGuard([] { dtmSistema->DescartarReservas(); });
    // A refusal or a lost server here ends the import as one met in it would: nothing written,
    // the window read again.
    try {
        reservarAntesDaVez(nota);
    } catch (const ds::AbortException&) {
        mostrado = true;
    } catch (const ds::DatasetError& e) {
        motivo = e.message();
    }
    // Another workstation's import of the same note may have been saved while this one waited.
    for (int tentativa = 0; !gravado && !registrada && motivo.isEmpty() && !mostrado; ++tentativa) {
        fb::TransactionGuard transacao(banco().connection());
        try {
            try {
                aguardarVez();
            } catch (const fb::FirebirdError& e) {
                if (banco().connectionLost(e) || !outraImportacao(e) || tentativa >= 5) throw;
                continue;
            }
            if (jaRegistrada(nota.key)) {
                registrada = true;
                break;
            }
            abrir(compras);
            const auto descartar = qScopeGuard([] { dtmSistema->DescartarReservas(); });
            Importacao importacao(nota, vincular, gauge);
            importacao.executar();
            cortados = importacao.cortados();
            const QVariant fornecedor = compras.fieldByName(QStringLiteral("ID_FORNECEDOR")).value();
            QString cnpj = pastaCnpj(cnpjDoFornecedor(fornecedor));
            if (cnpj.isEmpty()) cnpj = cnpjDaChave(nota.key);
            copia = arquivar(conteudo, cnpj, nota.key);
            transacao.commit();
            gravado = true;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (const ds::AbortException&) {
            mostrado = true; // whoever stopped it has said why
        } catch (const fb::FirebirdError& e) {
            // A lost connection met outside the datasets (the turn, the commit) is asked about
            // here, once, like any other.
            if (banco().connectionLost(e)) {
                try {
                    banco().handleError(e);
                } catch (const ds::AbortException&) {
                }
                mostrado = true;
            } else {
                motivo = QString::fromUtf8(e.what());
            }
        } catch (const ds::DatasetError& e) {
            motivo = e.message();
        } catch (const os::FileError& e) {
            motivo = e.message();
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
    }
    if (gauge) gauge->close();
    // An import whose commit reached the server while its answer was lost is saved whole: the
    // note is found registered once the connection is back.
    if (!gravado && !registrada && banco().connection().attachments() != conexao && jaRegistrada(nota.key)) {
        ressincronizar();
        cursor.release();
        Dialogs::warning(
            QStringLiteral("A NF-e foi importada, mas a conexão com o banco de dados foi perdida "
                           "antes da resposta do servidor.\r\rSelecione a nota de compra na "
                           "lista para conferi-la e confirmá-la."));
        return false;
    }
    if (!gravado) {
        copia.desfazer();
        ressincronizar();
        cursor.release();
        if (registrada)
            avisarRegistrada(nota.key);
        else if (mostrado)
            Dialogs::warning(kNaoImportada);
        else
            Dialogs::error(kNaoImportada + QLatin1Char('\r') + motivo);
        return false;
    }

    cursor.release();
    if (!cortados.isEmpty())
        Dialogs::information(
            QStringLiteral("A NF-e foi importada. Textos maiores do que os campos que os guardam "
                           "ficaram com o que cabe:\r") +
            cortados.join(QLatin1Char('\r')));
    ImprimirDANFE(nota);
    return true;
}

} // namespace

TEscolherArquivoNFe EscolherArquivoNFe = &EscolherArquivoNFePadrao;

QString EscolherArquivoNFePadrao(QWidget* owner) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Abrir"), QString(), filtroQt(kFiltro));
}

bool ImportarNotaCompra(QWidget* owner, bool vincular, const std::function<void()>& abrirEdicao) {
    const unsigned conexao = banco().connection().attachments();
    try {
        return importar(owner, vincular, abrirEdicao);
    } catch (const ds::AbortException&) {
        // A connection lost before the import began writing: nothing of the note was saved.
        if (banco().connection().attachments() != conexao) Dialogs::warning(kNaoImportada);
        return false;
    } catch (const ds::DatasetError& e) {
        Dialogs::error(e.message());
        return false;
    }
}

QStringList PastasNFeRecebidas() {
    const QString sub = QStringLiteral("NFe/Recebidas/");
    QStringList pastas;
    if (dtmSistema) pastas << dtmSistema->DiretorioArquivos + sub;
    // The last one is where earlier versions kept the notes of a read-only program folder.
    for (const QString& pasta :
         {LocaisPrograma::pastaDadosUsuario() + sub,
          QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/') + sub})
        if (!pastas.contains(pasta)) pastas << pasta;
    return pastas;
}

QString ArquivoNFeRecebida(const QString& pasta, const QString& cnpj, const QString& chave) {
    const QString nome = pastaCnpj(cnpj);
    if (nome.isEmpty() || !fiscal::isValidAccessKey(chave)) return {};
    return pasta + nome + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml");
}

void ImprimirDANFE(const fiscal::NFe& nota) {
    relatorio_danfe::TDanfe danfe(nota);
    dtmSistema->VisualizarRelatorio(danfe.relatorio());
}

void ReimprimirDANFE(QWidget* owner) {
    Q_UNUSED(owner)
    ds::Query& compras = dtmDrevo->tblCompras;
    if (!compras.active() || compras.isEmpty()) return;
    const QString chave = compras.fieldByName(QStringLiteral("CD_NFE_CHAVE")).asString().trimmed();

    bool impresso = false;
    try {
        // The key may have been typed: only a valid one names a file.
        QStringList cnpjs{
            pastaCnpj(cnpjDoFornecedor(compras.fieldByName(QStringLiteral("ID_FORNECEDOR")).value())),
            cnpjDaChave(chave)};
        cnpjs.removeAll(QString());
        cnpjs.removeDuplicates();
        for (const QString& pasta : PastasNFeRecebidas()) {
            for (const QString& cnpj : cnpjs) {
                const QString caminho = ArquivoNFeRecebida(pasta, cnpj, chave);
                if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) continue;
                fiscal::NFeList lista;
                lista.clear();
                if (!lista.loadFromFile(caminho)) continue;
                for (const fiscal::NFe& nota : lista.notes()) {
                    if (nota.key != chave) continue;
                    ImprimirDANFE(nota);
                    impresso = true;
                    break;
                }
                lista.clear();
                if (impresso) break;
            }
            if (impresso) break;
        }
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        impresso = false;
    }
    if (!impresso) Dialogs::error(kInexistente);
    try {
        if (compras.active() && !compras.isEditing()) compras.refresh();
    } catch (const ds::AbortException&) {
        // The data module has shown why.
    }
}
