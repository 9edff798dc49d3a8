// Hostile files up to the reader's size limit, each read in a child process whose address space
// is capped at 1 GB: the reader reads the note or refuses the file, and never ends the program.
#include "platform/fiscal/NFeReader.h"
#include "support/HostileNfe.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace fiscal;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int fail(const char* shape, const QString& what) {
    std::fprintf(stderr, "%s: %s\n", shape, qPrintable(what));
    return 1;
}

// Runs in the child: 0 when the file was read with the right figures or refused as it must be.
int readCapped(const hostile::Shape& shape) {
    // The sanitizers reserve terabytes of address space for themselves: no cap under them.
    if (!kSanitized) {
        const rlimit cap{1024L * 1024 * 1024, 1024L * 1024 * 1024};
        if (setrlimit(RLIMIT_AS, &cap) != 0) return fail(shape.name, QStringLiteral("sem limite de memória"));
    }
    const QByteArray xml = shape.make(NFeList::MaxFileSize - 4096);
    if (xml.size() > NFeList::MaxFileSize) return fail(shape.name, QStringLiteral("arquivo grande demais"));
    NFeList list;
    const bool read = list.loadFromData(xml);
    if (!shape.readable) {
        if (read) return fail(shape.name, QStringLiteral("lido, devia ser recusado"));
        const QString& e = list.errorString();
        if (e != QStringLiteral("O arquivo XML não é uma Nota Fiscal Eletrônica válida") &&
            !e.contains(QStringLiteral("não é um XML válido")))
            return fail(shape.name, QStringLiteral("mensagem: ") + e);
        return 0;
    }
    if (!read) return fail(shape.name, QStringLiteral("recusado: ") + list.errorString());
    if (list.count() != 1) return fail(shape.name, QStringLiteral("notas: %1").arg(list.count()));
    const NFe& n = list.at(0);
    if (n.key != QLatin1String(hostile::kHostileKey) || n.ide.nNF != hostile::kHostileNumber ||
        n.issuer.CNPJ != QStringLiteral("48291357000100") || n.items.size() != 1 ||
        n.items[0].prod.cProd != QStringLiteral("A") || n.items[0].prod.vProd != money::Currency(10.0) ||
        n.total.ICMSTot.vNF != money::Currency(10.0))
        return fail(shape.name, QStringLiteral("valores lidos errados (nNF %1)").arg(n.ide.nNF));
    if (QByteArray(shape.name) == "many_notes" &&
        (!n.hasProtocol || n.protocol.nProt != QStringLiteral("135240000012345") || n.protocol.cStat != 100))
        return fail(shape.name, QStringLiteral("protocolo não lido"));
    if (QByteArray(shape.name) == "long_text" &&
        (n.items[0].prod.xProd.size() < xml.size() / 2 ||
         n.items[0].prod.xProd.count(u'x') != n.items[0].prod.xProd.size()))
        return fail(shape.name, QStringLiteral("descrição lida errada"));
    return 0;
}

class HostileFile : public testing::TestWithParam<hostile::Shape> {};

TEST_P(HostileFile, IsReadOrRefusedWithinOneGigabyte) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const hostile::Shape shape = GetParam();
    EXPECT_EXIT(std::_Exit(readCapped(shape)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileFile, testing::ValuesIn(hostile::shapes()),
                         [](const testing::TestParamInfo<hostile::Shape>& info) {
                             return std::string(info.param.name);
                         });

// The sizes of the shapes first reported, read in the test's own process.
TEST(HostileFileSmall, ShapesOfAFewMegabytes) {
    struct Case {
        const char* shape;
        qsizetype size;
    };
    for (const Case& c : {Case{"unclosed", 3'000'000}, Case{"empty_elements", 400'000},
                          Case{"many_notes", 3'700'000}, Case{"attributes", 389'000}}) {
        for (const hostile::Shape& s : hostile::shapes()) {
            if (QByteArray(s.name) != c.shape) continue;
            QList<NFe> notes;
            QString error;
            EXPECT_EQ(readNFe(s.make(c.size), notes, error), s.readable)
                << c.shape << ": " << qPrintable(error);
            if (s.readable) {
                ASSERT_EQ(notes.size(), 1) << c.shape;
                EXPECT_EQ(notes[0].ide.nNF, hostile::kHostileNumber) << c.shape;
            }
        }
    }
}

} // namespace
