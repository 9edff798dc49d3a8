#include "data/ModelosRelatorio.h"

#include "data/udtmSistema.h"
#include "platform/os/Messages.h"
#include "platform/os/TextCodec.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

namespace {

const QString kNome = QStringLiteral("TX_RELATORIO");
const QString kModelo = QStringLiteral("TL_RELATORIO");
const QString kId = QStringLiteral("ID_RELATORIO");

const QString kLidoDoBancoFalhou =
    QStringLiteral("O modelo do relatório não pôde ser lido do banco de dados; foi usado o modelo padrão.");

// An edit left open by a failed post would be posted by the next move of the cursor.
void desfazerEdicao(ds::Dataset& tabela) {
    if (tabela.isEditing()) tabela.cancel();
}

} // namespace

ModelosRelatorio::ModelosRelatorio(TdtmSistema& sistema) : m_sistema(sistema) {}

QString ModelosRelatorio::textoModelo(const report::Layout& layout) {
    const QString json = QString::fromUtf8(report::writeTemplate(layout));
    QString ascii;
    ascii.reserve(json.size());
    // Characters beyond ASCII only occur inside JSON strings, where \uXXXX stands for them.
    for (const QChar c : json) {
        if (c.unicode() < 0x80)
            ascii += c;
        else
            ascii += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return ascii;
}

QString ModelosRelatorio::problemaNome(const QString& nome) {
    if (nome.isEmpty())
        return QStringLiteral(
            "O relatório não tem nome de modelo; o modelo não é guardado no banco de dados.");
    if (nome.size() > TamanhoNome)
        return QStringLiteral("O nome do modelo \"%1\" passa de %2 caracteres; o modelo não é guardado no "
                              "banco de dados.")
            .arg(nome)
            .arg(TamanhoNome);
    if (os::decodeWindows1252(os::encodeWindows1252(nome)) != nome)
        return QStringLiteral("O nome do modelo \"%1\" tem caracteres que o banco de dados não guarda; o "
                              "modelo não é guardado no banco de dados.")
            .arg(nome);
    return {};
}

ModelosRelatorio::Linha ModelosRelatorio::localizar(const QString& nome) {
    ds::Query& t = m_sistema.tblRelatorios;
    t.setFiltered(false);
    if (!t.active())
        t.open();
    else if (!t.isEditing())
        t.refresh();
    const ds::Field& fNome = t.fieldByName(kNome);
    const ds::Field& fId = t.fieldByName(kId);
    Linha achada;
    for (int i = 0; i < t.recordCount(); ++i) {
        // Exact: case, accents and blanks count, whatever the column's collation says.
        if (t.valueAt(i, fNome).toString() != nome) continue;
        const int id = t.valueAt(i, fId).toInt();
        if (achada.id == 0 || id < achada.id) achada = Linha{id, i + 1, false};
    }
    if (achada.id != 0) t.setRecNo(achada.recNo);
    return achada;
}

ModelosRelatorio::Linha ModelosRelatorio::inserir(const QString& nome, const QString& texto) {
    ds::Query& t = m_sistema.tblRelatorios;
    // Name and layout go in one post, so another workstation never finds the row without its
    // layout.
    t.append();
    t.fieldByName(kNome).setAsString(nome);
    t.fieldByName(kModelo).setAsString(texto);
    t.post();
    const int nosso = t.fieldByName(kId).asInteger();
    Linha linha = localizar(nome);
    if (linha.id == nosso) {
        linha.nossa = true;
        return linha;
    }
    // Another workstation appended the same name meanwhile and its id is lower: its row is the
    // one every workstation uses, ours goes.
    if (t.locate(kId, nosso)) t.remove();
    return localizar(nome);
}

QString ModelosRelatorio::textoDaLinha() const {
    return m_sistema.tblRelatorios.fieldByName(kModelo).asString();
}

void ModelosRelatorio::escreverTexto(const QString& texto) {
    ds::Query& t = m_sistema.tblRelatorios;
    t.edit();
    t.fieldByName(kModelo).setAsString(texto);
    t.post();
}

ModelosRelatorio::Resultado ModelosRelatorio::aplicar(report::Report& relatorio) {
    Resultado r;
    const QString nome = relatorio.templateName();
    r.aviso = problemaNome(nome);
    if (!r.aviso.isEmpty()) return r;
    try {
        Linha linha = localizar(nome);
        if (linha.id == 0) {
            linha = inserir(nome, textoModelo(relatorio.layout()));
            r.idRelatorio = linha.id;
            if (linha.nossa) {
                r.origem = Origem::Gravado;
                return r;
            }
        }
        r.idRelatorio = linha.id;
        const report::TemplateResult lido = relatorio.loadTemplate(textoDaLinha().toUtf8());
        switch (lido.status) {
        case report::TemplateStatus::Loaded:
            r.origem = Origem::Banco;
            break;
        case report::TemplateStatus::Empty:
            // A row without a layout (left by an older program): it takes ours, as on first use.
            escreverTexto(textoModelo(relatorio.layout()));
            r.origem = Origem::Gravado;
            break;
        case report::TemplateStatus::Foreign:
        case report::TemplateStatus::NewerVersion:
        case report::TemplateStatus::Damaged:
            r.origem = Origem::Padrao;
            r.aviso = lido.message +
                      QStringLiteral(" Foi usado o modelo padrão; o modelo gravado não foi alterado.");
            break;
        }
    } catch (const ds::AbortException&) {
        desfazerEdicao(m_sistema.tblRelatorios);
        r = Resultado{Origem::Padrao, 0, kLidoDoBancoFalhou};
    } catch (const ds::DatasetError& e) {
        desfazerEdicao(m_sistema.tblRelatorios);
        os::error(e.message());
        r = Resultado{Origem::Padrao, 0, kLidoDoBancoFalhou};
    }
    return r;
}

bool ModelosRelatorio::gravar(const QString& nome, const report::Layout& layout) {
    if (const QString problema = problemaNome(nome); !problema.isEmpty()) {
        os::warning(problema);
        return false;
    }
    try {
        const QString texto = textoModelo(layout);
        Linha linha = localizar(nome);
        if (linha.id == 0) {
            linha = inserir(nome, texto);
            if (linha.nossa) return true;
        }
        report::Layout gravado;
        const report::TemplateStatus situacao = report::readTemplate(textoDaLinha().toUtf8(), gravado).status;
        if (situacao == report::TemplateStatus::Foreign || situacao == report::TemplateStatus::NewerVersion) {
            os::warning(QStringLiteral("O modelo \"%1\" gravado no banco de dados é %2 e não foi "
                                       "substituído.\rAs alterações valem somente enquanto o relatório "
                                       "estiver aberto.")
                            .arg(nome, situacao == report::TemplateStatus::Foreign
                                           ? QStringLiteral("de outro programa")
                                           : QStringLiteral("de uma versão mais nova do programa")));
            return false;
        }
        escreverTexto(texto);
        return true;
    } catch (const ds::AbortException&) {
        desfazerEdicao(m_sistema.tblRelatorios);
    } catch (const ds::DatasetError& e) {
        desfazerEdicao(m_sistema.tblRelatorios);
        os::error(e.message());
    }
    return false;
}
