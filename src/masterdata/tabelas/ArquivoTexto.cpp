/*
 * Reads and writes the tab-separated text files of imports and exports. CarregarTexto first checks
 * the header and every data line itself, recording the file line of each row. Only then does it
 * install a truncating hook on string fields and hand the whole text to the MemTable's tab-text
 * loader. Carregar reads and decodes the file bytes before taking the same path. Escrever builds
 * the text from a dataset, and Gravar writes it encoded as Windows-1252.
 */
#include "masterdata/tabelas/ArquivoTexto.h"

#include "platform/dataset/MemTable.h"
#include "platform/os/FileIO.h"
#include "platform/os/TextCodec.h"

namespace arquivo_texto {

namespace {

// The lines as the table's loader reads them: split at line feeds, a carriage return at the end
// dropped, empty lines at the end of the file left out.
QStringList linhasDoTexto(const QString& texto) {
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // Only trailing empty lines are removed; an empty line in the middle stays and the row check
    // skips it.
    while (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    return linhas;
}

// A value longer than its column is cut as it is written, whoever writes it.
void cortarNoTamanho(ds::Dataset& tabela) {
    for (int i = 0; i < tabela.fieldCount(); ++i) {
        ds::Field& f = tabela.field(i);
        if (f.dataType() != ds::FieldType::String || f.size() <= 0) continue;
        // Assigning replaces any onChange the field already had. Example: a 10-character column
        // given "ABCDEFGHIJKL" ends as "ABCDEFGHIJ".
        f.onChange = [](ds::Field& campo) {
            const QString valor = campo.asString();
            if (valor.size() > campo.size()) campo.setValue(valor.left(campo.size()));
        };
    }
}

} // namespace

Leitura CarregarTexto(ds::MemTable& tabela, const QString& texto, const QString& campoObrigatorio) {
    Leitura leitura;
    if (!tabela.active()) tabela.open();
    // The table is emptied before any check, so a rejected file leaves it empty rather than
    // holding the previous load.
    tabela.emptyTable();
    const QStringList linhas = linhasDoTexto(texto);
    if (linhas.isEmpty()) return leitura;

    // Names are trimmed before the required-field test, which ignores case: " id_produto " matches
    // ID_PRODUTO.
    QStringList nomes = linhas.constFirst().split(QLatin1Char('\t'));
    for (QString& n : nomes)
        n = n.trimmed();
    if (!campoObrigatorio.isEmpty() && !nomes.contains(campoObrigatorio, Qt::CaseInsensitive)) {
        leitura.erro = QStringLiteral("A primeira linha do arquivo não traz o campo %1: ela deve nomear os "
                                      "campos, separados por tabulação.")
                           .arg(campoObrigatorio);
        return leitura;
    }
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.isEmpty()) continue;
        const QStringList valores = l.split(QLatin1Char('\t'));
        // Values past the named count are an error only when they hold text, so trailing tabs
        // pass. Example: names A and B with the line "1\t2\t\t" give four values, the last two
        // blank, so the line is kept.
        for (qsizetype v = nomes.size(); v < valores.size(); ++v) {
            if (valores[v].trimmed().isEmpty()) continue;
            leitura.erro = QStringLiteral("Linha %1: há %2 valores, mas a primeira linha nomeia %3 campos.")
                               .arg(i + 1)
                               .arg(valores.size())
                               .arg(nomes.size());
            return leitura;
        }
        leitura.linhas << i + 1;
    }

    cortarNoTamanho(tabela);
    // The loader parses the original text again, not the lines checked above.
    tabela.loadFromTabText(texto);
    tabela.first();
    return leitura;
}

Leitura Carregar(ds::MemTable& tabela, const QString& caminho, const QString& campoObrigatorio) {
    QByteArray bytes;
    try {
        bytes = os::readWholeFile(caminho);
    } catch (const os::FileError& e) {
        if (!tabela.active()) tabela.open();
        tabela.emptyTable();
        Leitura falha;
        falha.erro = e.message();
        return falha;
    }
    return CarregarTexto(tabela, os::decodeText(bytes), campoObrigatorio);
}

QString Escrever(const ds::Dataset& dataset, const QStringList& campos) {
    const QString fim = QStringLiteral("\r\n");
    QString texto = campos.join(QLatin1Char('\t')) + fim;
    // A closed dataset yields only the header line.
    if (!dataset.active()) return texto;
    std::vector<const ds::Field*> colunas;
    for (const QString& c : campos)
        colunas.push_back(dataset.findField(c));
    for (int linha = 0; linha < dataset.recordCount(); ++linha) {
        QStringList valores;
        for (const ds::Field* f : colunas) {
            // A field name the dataset lacks writes an empty value, keeping every line's columns
            // aligned with the header.
            QString v = f ? ds::Field::displayTextOf(*f, dataset.valueAt(linha, *f)) : QString();
            for (QChar& c : v)
                if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    c = QLatin1Char(' ');
            valores << v;
        }
        texto += valores.join(QLatin1Char('\t')) + fim;
    }
    return texto;
}

void Gravar(const QString& caminho, const QString& texto) {
    os::writeWholeFile(caminho, os::encodeWindows1252(texto));
}

} // namespace arquivo_texto
