#include "data/PontoCalculo.h"
#include "platform/dataset/Errors.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ponto;

namespace {

constexpr int H = 60;

CartaoDia cartao(std::initializer_list<const char*> batidas, const char* tipo = "NR") {
    CartaoDia c;
    int i = 0;
    for (const char* b : batidas)
        c.batidas[i++] = QString::fromUtf8(b);
    c.tipo = QString::fromLatin1(tipo);
    return c;
}

HorasDia horas(int trabalhadas, int fora = 0, int noturno = 0, int e50 = 0, int e100 = 0, int devidas = 0) {
    HorasDia h;
    h.trabalhadas = trabalhadas;
    h.fora = fora;
    h.noturno = noturno;
    h.extras50 = e50;
    h.extras100 = e100;
    h.devidas = devidas;
    return h;
}

struct CasoDia {
    const char* nome;
    CartaoDia cartao;
    RegrasDia regras;
    const char* tipoEsperado;
    HorasDia esperado;
};

RegrasDia jornada8(RegrasDia r = {}) {
    r.jornada = 8 * H;
    return r;
}

RegrasDia com(std::function<void(RegrasDia&)> f) {
    RegrasDia r = jornada8();
    f(r);
    return r;
}

void PrintTo(const CasoDia& c, std::ostream* os) {
    *os << c.nome;
}

class UlvanHorasDoDia : public testing::TestWithParam<CasoDia> {};

TEST_P(UlvanHorasDoDia, Calcula) {
    const CasoDia& c = GetParam();
    const ResultadoDia r = CalcularDia(c.cartao, c.regras);
    EXPECT_EQ(r.cartao.tipo, QString::fromLatin1(c.tipoEsperado));
    EXPECT_EQ(r.horas.trabalhadas, c.esperado.trabalhadas) << "trabalhadas";
    EXPECT_EQ(r.horas.fora, c.esperado.fora) << "fora";
    EXPECT_EQ(r.horas.noturno, c.esperado.noturno) << "noturno";
    EXPECT_EQ(r.horas.extras50, c.esperado.extras50) << "extras 50%";
    EXPECT_EQ(r.horas.extras100, c.esperado.extras100) << "extras 100%";
    EXPECT_EQ(r.horas.devidas, c.esperado.devidas) << "devidas";
}

INSTANTIATE_TEST_SUITE_P(
    Ulvan, UlvanHorasDoDia,
    testing::Values(
        CasoDia{"jornada cumprida", cartao({"08:00", "12:00", "13:00", "17:00"}), jornada8(), "NR",
                horas(8 * H)},
        CasoDia{"uma hora a mais a 50%", cartao({"08:00", "12:00", "13:00", "18:00"}), jornada8(), "NR",
                horas(9 * H, 0, 0, H)},
        CasoDia{"uma hora a mais a 100% no dia marcado", cartao({"08:00", "12:00", "13:00", "18:00"}),
                com([](RegrasDia& r) { r.extra100NoDia = true; }), "NR", horas(9 * H, 0, 0, 0, H)},
        CasoDia{"uma hora a menos fica devida", cartao({"08:00", "12:00", "13:00", "16:00"}), jornada8(),
                "NR", horas(7 * H, 0, 0, 0, 0, H)},
        CasoDia{"ajuste não deve nada", cartao({"08:00", "12:00", "13:00", "16:00"}, "AJ"), jornada8(), "AJ",
                horas(7 * H)},
        CasoDia{"noturno atravessa a meia-noite", cartao({"22:00", "06:00"}),
                com([](RegrasDia& r) { r.noturno = true; }), "NR", horas(8 * H, 0, 7 * H)},
        CasoDia{"madrugada conta a noite anterior", cartao({"04:00", "06:00"}), jornada8(), "NR",
                horas(2 * H, 0, H, 0, 0, 6 * H)},
        CasoDia{"batidas fora de ordem", cartao({"17:00", "08:00", "12:00", "13:00"}), jornada8(), "NR",
                horas(8 * H)},
        CasoDia{"par marcado D é hora fora",
                [] {
                    CartaoDia c = cartao({"08:00", "12:00", "13:00", "17:00"});
                    c.tiposHoras[1] = QStringLiteral("D");
                    return c;
                }(),
                jornada8(), "NR", horas(4 * H, 4 * H, 0, 0, 0, 4 * H)},
        CasoDia{"feriado trabalhado vale 100% inteiro", cartao({"08:00", "12:00", "13:00", "17:00"}),
                com([](RegrasDia& r) { r.feriado = true; }), "FD", horas(8 * H, 0, 0, 0, 8 * H)},
        CasoDia{"feriado com a marca S paga a 100% só o que passa da jornada",
                cartao({"08:00", "12:00", "13:00", "18:00"}), com([](RegrasDia& r) {
                    r.feriado = true;
                    r.extra100Feriados = true;
                }),
                "FD", horas(9 * H, 0, 0, 0, H)},
        CasoDia{"feriado sem trabalho não gera extra", cartao({}), com([](RegrasDia& r) {
                    r.feriado = true;
                    r.extra100Feriados = true;
                    r.extra100NoDia = true;
                }),
                "FD", horas(0)},
        CasoDia{"feriado recesso vira recesso e tudo é fora", cartao({"08:00", "12:00"}),
                com([](RegrasDia& r) {
                    r.feriado = true;
                    r.recesso = true;
                }),
                "RC", horas(0, 4 * H)},
        CasoDia{"sem extras: a hora a mais é fora", cartao({"08:00", "12:00", "13:00", "18:00"}),
                com([](RegrasDia& r) {
                    r.semExtras = true;
                    r.extra100NoDia = true;
                }),
                "NR", horas(9 * H, H)},
        CasoDia{"falta deve a jornada", cartao({}, "FA"), jornada8(), "FA", horas(0, 0, 0, 0, 0, 8 * H)},
        CasoDia{"folga remunerada: fora além da jornada é extra",
                cartao({"08:00", "12:00", "13:00", "18:00"}, "FR"), jornada8(), "FR", horas(0, 9 * H, 0, H)},
        CasoDia{"sem jornada no dia tudo é extra", cartao({"08:00", "12:00"}), RegrasDia{}, "NR",
                horas(4 * H, 0, 0, 4 * H)}));

TEST(UlvanBatidasDoDia, DiaristaOrdenaEEscreveCadaHoraUmaVez) {
    // 12:00 twice: the repeated punch must not leave a stale 12:00 behind the 17:00, which would
    // pair 17:00 with 12:00 of the next day (nineteen hours).
    const ResultadoDia r = CalcularDia(cartao({"17:00", "08:00", "12:00", "12:00"}), jornada8());
    const std::array<QString, Batidas> esperado = {"08:00", "12:00", "17:00", "", "", "", "", ""};
    EXPECT_EQ(r.cartao.batidas, esperado);
    EXPECT_EQ(r.horas.trabalhadas, 4 * H);
    EXPECT_EQ(r.horas.devidas, 4 * H);
}

TEST(UlvanBatidasDoDia, NoturnoFicaComoDigitado) {
    RegrasDia regras = jornada8();
    regras.noturno = true;
    const ResultadoDia r = CalcularDia(cartao({"17:00", "08:00", "12:00", "13:00"}), regras);
    const std::array<QString, Batidas> esperado = {"17:00", "08:00", "12:00", "13:00", "", "", "", ""};
    EXPECT_EQ(r.cartao.batidas, esperado);
    // 17:00 to 08:00 is fifteen hours, nine of them at night (22:00 to 05:00 is seven).
    EXPECT_EQ(r.horas.trabalhadas, 16 * H);
    EXPECT_EQ(r.horas.noturno, 7 * H);
}

TEST(UlvanBatidasDoDia, VazioEMascaraEmBrancoNaoSaoBatidas) {
    const ResultadoDia r = CalcularDia(cartao({"08:00", "  :  ", "", "12:00"}), jornada8());
    EXPECT_EQ(r.cartao.batidas[0], QStringLiteral("08:00"));
    EXPECT_EQ(r.cartao.batidas[1], QStringLiteral("12:00"));
    EXPECT_EQ(r.horas.trabalhadas, 4 * H);
}

TEST(UlvanBatidasDoDia, HoraInvalidaRecusadaComMensagem) {
    for (const char* ruim : {"25:00", "08:60", "8h", "08:0", "abc"}) {
        try {
            CalcularDia(cartao({"08:00", ruim}), jornada8());
            ADD_FAILURE() << ruim << " foi aceita";
        } catch (const ds::DatasetError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(ruim))) << e.message().toStdString();
        }
    }
}

TEST(UlvanJornadaDoDia, SoComCincoCaracteres) {
    EXPECT_EQ(LerJornada(QStringLiteral("08:00")), 8 * H);
    EXPECT_EQ(LerJornada(QStringLiteral("8:00")), 0);
    EXPECT_EQ(LerJornada(QString()), 0);
    EXPECT_EQ(LerJornada(QStringLiteral("  :  ")), 0);
    EXPECT_THROW(LerJornada(QStringLiteral("ab:cd")), ds::DatasetError);
}

// ---- totals of a period

DiaApurado dia(const char* tipo, HorasDia h, int jornada = 8 * H) {
    return DiaApurado{QString::fromLatin1(tipo), h, jornada};
}

TEST(UlvanTotaisDoPeriodo, SomaAsHorasPorTipoDeDia) {
    const std::vector<DiaApurado> dias = {
        dia("NR", horas(9 * H, 30, 60, H, 0, 0)), dia("NR", horas(7 * H, 0, 0, 0, 0, H)),
        dia("FA", horas(0, 0, 0, 0, 0, 8 * H)),   dia("FA", horas(0), 4 * H), // a Saturday: its own journey
        dia("FD", horas(8 * H, 0, 0, 0, 8 * H)),  dia("SU", horas(0)),
        dia("AJ", horas(7 * H, 0, 0, 0, 0, 0)),
    };
    const TotaisPeriodo t = TotalizarPeriodo(dias, {});
    EXPECT_EQ(t.horas.trabalhadas, 31 * H);
    EXPECT_EQ(t.horas.fora, 30);
    EXPECT_EQ(t.horas.noturno, 60);
    EXPECT_EQ(t.horas.extras50, H);
    EXPECT_EQ(t.horas.extras100, 8 * H);
    EXPECT_EQ(t.horas.devidas, H + 8 * H + 4 * H) << "NR owed plus each absence's journey";
    EXPECT_EQ(t.nrFaltas, 2);
    EXPECT_EQ(t.faltas, 12 * H);
    EXPECT_EQ(t.feriados, 8 * H);
    EXPECT_EQ(t.suspensao, 8 * H);
    EXPECT_EQ(t.saldo, 0) << "no compensation, no balance";
}

TEST(UlvanTotaisDoPeriodo, FolgaDescontaDasExtrasMesmoAbaixoDeZero) {
    const TotaisPeriodo t = TotalizarPeriodo({dia("NR", horas(9 * H, 0, 0, H)), dia("FX", horas(0))}, {});
    EXPECT_EQ(t.horas.extras50, H - 8 * H);
}

TEST(UlvanTotaisDoPeriodo, PeriodoVazioZeraTudo) {
    RegrasPeriodo r;
    r.compensacao = r.acumuladas = true;
    EXPECT_EQ(TotalizarPeriodo({}, {}), TotaisPeriodo{});
    r.acumuladasMinutos = 90;
    r.pagasMinutos = 30;
    EXPECT_EQ(TotalizarPeriodo({}, r).saldo, 60);
}

struct CasoSaldo {
    const char* nome;
    RegrasPeriodo regras;
    int saldo, extras50, fora, devidas;
};

void PrintTo(const CasoSaldo& c, std::ostream* os) {
    *os << c.nome;
}

class UlvanSaldoDoPeriodo : public testing::TestWithParam<CasoSaldo> {};

TEST_P(UlvanSaldoDoPeriodo, Compensa) {
    const CasoSaldo& c = GetParam();
    // One day with an hour of 50 % overtime and half an hour outside, one with an hour owed, one
    // absence of eight hours.
    const std::vector<DiaApurado> dias = {dia("NR", horas(9 * H, 30, 0, H)),
                                          dia("NR", horas(7 * H, 0, 0, 0, 0, H)),
                                          dia("FA", horas(0, 0, 0, 0, 0, 8 * H))};
    const TotaisPeriodo t = TotalizarPeriodo(dias, c.regras);
    EXPECT_EQ(t.saldo, c.saldo);
    EXPECT_EQ(t.horas.extras50, c.extras50);
    EXPECT_EQ(t.horas.fora, c.fora);
    EXPECT_EQ(t.horas.devidas, c.devidas);
}

RegrasPeriodo regrasPeriodo(bool compensacao, bool acumuladas, bool extras, int acumuladasMin = 0,
                            int pagas = 0) {
    RegrasPeriodo r;
    r.compensacao = compensacao;
    r.acumuladas = acumuladas;
    r.extras = extras;
    r.acumuladasMinutos = acumuladasMin;
    r.pagasMinutos = pagas;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Ulvan, UlvanSaldoDoPeriodo,
    testing::Values(
        // 10:00 carried in + 1:00 + 0:30 - 9:00 owed (the absence once) - 2:00 paid = 0:30.
        CasoSaldo{"banco de horas conta a falta uma vez", regrasPeriodo(true, true, true, 10 * H, 2 * H), 30,
                  H, 30, 9 * H},
        CasoSaldo{"sem compensação o saldo é zero", regrasPeriodo(false, true, true, 10 * H), 0, H, 30,
                  9 * H},
        CasoSaldo{"extras compensam devidas", regrasPeriodo(true, false, true), 0, 0, 30, 8 * H},
        CasoSaldo{"sem extras, a hora fora compensa", regrasPeriodo(true, false, false), 0, H, 0,
                  9 * H - 30}));

// ---- small routines

TEST(UlvanIdade, ContaNoCalendario) {
    const QDate nascimento(2000, 3, 10);
    EXPECT_EQ(IdadeEmAnos(nascimento, QDate(2026, 3, 9)), 25);
    EXPECT_EQ(IdadeEmAnos(nascimento, QDate(2026, 3, 10)), 26) << "on the birthday";
    EXPECT_EQ(IdadeEmAnos(nascimento, QDate(2026, 12, 31)), 26);
    EXPECT_EQ(IdadeEmAnos(QDate(2000, 2, 29), QDate(2026, 2, 28)), 25);
    EXPECT_EQ(IdadeEmAnos(QDate(2000, 2, 29), QDate(2026, 3, 1)), 26);
    EXPECT_EQ(IdadeEmAnos(QDate(1990, 1, 1), QDate(2026, 1, 1)), 36) << "many leap years before it";
    EXPECT_FALSE(IdadeEmAnos(QDate(), QDate(2026, 1, 1)).has_value());
}

TEST(UlvanNomeDoDia, DomingoASabado) {
    EXPECT_EQ(NomeDia(DiaSemana(QDate(2026, 3, 1))), QStringLiteral("DOM"));
    EXPECT_EQ(NomeDia(DiaSemana(QDate(2026, 3, 7))), QStringLiteral("SAB"));
    EXPECT_EQ(NomeDia(QStringLiteral("2")), QStringLiteral("SEG"));
    for (const char* nada : {"0", "8", "", "x"})
        EXPECT_TRUE(NomeDia(QString::fromLatin1(nada)).isEmpty()) << nada;
}

} // namespace
