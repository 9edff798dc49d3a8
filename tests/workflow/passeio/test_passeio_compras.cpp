// The buyer's random walk: fixed seeds in every run of the suite, and as long a walk as one asks
// for outside it (QUINDAR_PASSEIO_PASSOS steps, from QUINDAR_PASSEIO_SEMENTE on; with
// QUINDAR_PASSEIO_TODAS set, the paths left out below walk too).

#include "PasseioCompras.h"

#include <QDateTime>

using namespace passeio_compras;

namespace {

// Paths the walk knows to break rules whose mends are on their way; each leaves the walk when its
// mend lands. Action kinds by name, then rules by name.
const QSet<QString> kAcoesAguardandoCorrecao{};
const QSet<QString> kRegrasAguardandoCorrecao{};

// Paths the walk found breaking a rule that no mend is yet on its way for; each leaves the walk
// when it is mended.
const QSet<QString> kAcoesComFalhaAberta{};

QSet<QString> deixadasDeFora() {
    return kAcoesAguardandoCorrecao + kAcoesComFalhaAberta;
}

constexpr int kPassosNoConjunto = 25;

class Passeio : public PasseioCompras, public testing::WithParamInterface<quint32> {};

TEST_P(Passeio, EveryStepKeepsThePurchaseDataRules) {
    const Resultado r = andar(GetParam(), kPassosNoConjunto, deixadasDeFora(), kRegrasAguardandoCorrecao);
    EXPECT_TRUE(r.violacoes.empty()) << r.relatorio(GetParam()).toStdString();
    EXPECT_EQ(r.passos.size(), kPassosNoConjunto);
}

INSTANTIATE_TEST_SUITE_P(Sementes, Passeio, testing::Values(2u, 3u, 4u, 5u, 6u, 7u));

// The night's walk: walks of a few hundred steps on a fresh database each, seed after seed, until
// the steps asked for are walked or a rule breaks.
class PasseioLongo : public PasseioCompras {};

TEST_F(PasseioLongo, AsLongAsAsked) {
    const QByteArray passosPedidos = qgetenv("QUINDAR_PASSEIO_PASSOS");
    const QByteArray sementePedida = qgetenv("QUINDAR_PASSEIO_SEMENTE");
    if (passosPedidos.isEmpty() && sementePedida.isEmpty())
        GTEST_SKIP() << "QUINDAR_PASSEIO_PASSOS / QUINDAR_PASSEIO_SEMENTE not set";
    const qint64 total = passosPedidos.isEmpty() ? kPassosNoConjunto : passosPedidos.toLongLong();
    quint32 semente =
        sementePedida.isEmpty() ? quint32(QDateTime::currentMSecsSinceEpoch()) : sementePedida.toUInt();
    // A seed given alone replays its walk of that many steps exactly.
    const int trecho = sementePedida.isEmpty() ? 300 : int(std::min<qint64>(total, 1000000));
    const bool todas = qEnvironmentVariableIsSet("QUINDAR_PASSEIO_TODAS");
    qint64 andados = 0;
    for (bool primeiro = true; andados < total; primeiro = false, ++semente) {
        if (!primeiro) {
            TearDown();
            SetUp();
        }
        const Resultado r = andar(semente, int(std::min<qint64>(trecho, total - andados)),
                                  todas ? QSet<QString>{} : deixadasDeFora(),
                                  todas ? QSet<QString>{} : kRegrasAguardandoCorrecao);
        andados += r.passos.size();
        ASSERT_TRUE(r.violacoes.empty()) << r.relatorio(semente).toStdString();
    }
    std::printf("%lld passos\n", static_cast<long long>(andados));
}

// The sets of what waits for a mend name only actions and rules the walk has, so that taking a
// name out puts that path back into the walk.
TEST(PasseioTabela, WhatWaitsForAMendIsNamedAsTheWalkNamesIt) {
    const QStringList acoes = PasseioCompras::Acoes();
    for (const QString& a : deixadasDeFora())
        EXPECT_TRUE(acoes.contains(a)) << a.toStdString();
    const QStringList regras = regras_compras::TodasAsRegras();
    for (const QString& r : kRegrasAguardandoCorrecao)
        EXPECT_TRUE(regras.contains(r)) << r.toStdString();
    EXPECT_EQ(QSet<QString>(acoes.cbegin(), acoes.cend()).size(), acoes.size());
}

} // namespace
