#include "data/uFuncoes.h"

#include "platform/fiscal/DocumentValidator.h"
#include "platform/money/Errors.h"
#include "platform/os/FileIO.h"
#include "platform/os/SystemClock.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using money::Currency;

namespace {

Currency C(const char* text) {
    return Currency::fromString(QString::fromUtf8(text));
}

} // namespace

// A negative value rounds as the mirror of its positive one: -7,00 stays -7,00, -1,005 is -1,01.
TEST(ArredondarValor, RoundsHalfACentAwayFromZeroOnBothSides) {
    const struct {
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"1,005", "1,01"},
        {"2,344", "2,34"},
        {"0,125", "0,13"},
        {"1,0049", "1,00"},
        {"12,3456", "12,35"},
        {"7", "7"},
        {"0", "0"},
        {"0,0050", "0,01"},
        {"-7", "-7"},
        {"-10", "-10"},
        {"-1,005", "-1,01"},
        {"-1,006", "-1,01"},
        {"-0,125", "-0,13"},
        {"-1,015", "-1,02"},
        {"-1,0099", "-1,01"},
        {"-2,344", "-2,34"},
        {"-0,0050", "-0,01"},
        {"-0,0049", "0"},
        {"-12,3456", "-12,35"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ArredondarValor(C(caso.valor)), C(caso.esperado)) << caso.valor;
        EXPECT_EQ(ArredondarValor(-C(caso.valor)), -ArredondarValor(C(caso.valor))) << caso.valor;
    }
}

TEST(ArredondarValor, IsExactAtTheEndsOfTheCurrencyRange) {
    EXPECT_EQ(ArredondarValor(Currency::max()).raw(), 9223372036854775800LL);
    EXPECT_EQ(ArredondarValor(Currency::min()).raw(), -9223372036854775800LL);
    // Half a cent below the top still rounds up without leaving the range.
    EXPECT_EQ(ArredondarValor(Currency::fromRaw(9223372036854775750LL)).raw(), 9223372036854775800LL);
    EXPECT_EQ(ArredondarValor(Currency::fromRaw(9223372036854775749LL)).raw(), 9223372036854775700LL);
}

TEST(StrZero, PadsWithZerosAndKeepsTheLastCharacters) {
    const struct {
        const char* texto;
        int tamanho;
        const char* esperado;
    } casos[] = {
        {"7", 5, "00007"}, {"123456", 5, "23456"}, {"12345", 5, "12345"}, {"", 3, "000"},
        {"AB", 4, "00AB"}, {"12", 0, ""},          {"12", -1, ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(StrZero(QString::fromUtf8(caso.texto), caso.tamanho), QString::fromUtf8(caso.esperado))
            << caso.texto << " " << caso.tamanho;
}

TEST(AlinharDireita, TrimsThenPadsOnTheLeft) {
    const struct {
        const char* texto;
        int tamanho;
        const char* esperado;
    } casos[] = {
        {"  12 ", 5, "   12"}, {"123456", 3, "123456"}, {"\t7\n", 3, "  7"},
        {"", 2, "  "},         {" abc ", 3, "abc"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(AlinharDireita(QString::fromUtf8(caso.texto), caso.tamanho),
                  QString::fromUtf8(caso.esperado))
            << caso.texto;
}

TEST(SomenteNumeros, KeepsOnlyTheAsciiDigitsInOrder) {
    EXPECT_EQ(SomenteNumeros("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(SomenteNumeros("CEP 01310-100"), "01310100");
    EXPECT_EQ(SomenteNumeros("abc"), "");
    EXPECT_EQ(SomenteNumeros(QString::fromUtf8("١٢3")), "3"); // other scripts' digits are not digits here
    EXPECT_EQ(SomenteNumeros(QString("a1").repeated(300)), QString("1").repeated(300));
}

TEST(SubstituirCaractere, ReplacesEveryOccurrence) {
    EXPECT_EQ(SubstituirCaractere("1.234.567,89", '.', ' '), "1 234 567,89");
    EXPECT_EQ(SubstituirCaractere("PRODUTO", 'x', 'y'), "PRODUTO");
    EXPECT_EQ(SubstituirCaractere(QString::fromUtf8("ação"), QChar(0x00E7), 'c'), QString::fromUtf8("acão"));
    EXPECT_EQ(SubstituirCaractere("", 'a', 'b'), "");
}

TEST(HoraParaMinutos, ReadsHoursAndAtMostTwoMinuteDigits) {
    const struct {
        const char* hora;
        int minutos;
    } casos[] = {
        {"1:30", 90}, {"130", 0},    {"", 0},           {"08:00", 480},  {" 01:30", 90},  {"100:00", 6000},
        {"0:5", 5},   {"1:305", 90}, {"12:34:56", 754}, {"-01:30", -90}, {"-00:30", -30}, {"+2:00", 120},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(HoraParaMinutos(caso.hora), caso.minutos) << caso.hora;
}

TEST(HoraParaMinutos, RefusesPartsThatAreNotIntegers) {
    const struct {
        const char* hora;
        const char* mensagem;
    } casos[] = {
        {"a:30", "'a' não é um valor inteiro válido"},
        {"1:x", "'x' não é um valor inteiro válido"},
        {"1:", "'' não é um valor inteiro válido"},
        {":30", "'' não é um valor inteiro válido"},
        {"1 :30", "'1 ' não é um valor inteiro válido"},
        {"99999999999:00", "'99999999999' não é um valor inteiro válido"},
    };
    for (const auto& caso : casos) {
        try {
            HoraParaMinutos(caso.hora);
            ADD_FAILURE() << caso.hora << " was accepted";
        } catch (const money::ConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
}

TEST(FracaoParaMinutos, GivesWholeMinutesOfEveryMinuteFraction) {
    for (int k = 0; k < 60; ++k)
        EXPECT_EQ(FracaoParaMinutos(k / 60.0), k) << k;
    EXPECT_EQ(FracaoParaMinutos(1.0), 60);
    EXPECT_EQ(FracaoParaMinutos(0.999), 59);
}

TEST(MinutosParaHora, WritesHoursRightAlignedInThreePlaces) {
    const struct {
        int minutos;
        const char* hora;
    } casos[] = {
        {90, " 01:30"},     {600, " 10:00"}, {6000, "100:00"}, {59, " 00:59"},
        {0, " 00:00"},      {60, " 01:00"},  {599, " 09:59"},  {59999, "999:59"},
        {60000, "1000:00"}, {-30, "-00:30"}, {-90, "-01:30"},  {-6000, "-100:00"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(MinutosParaHora(caso.minutos), caso.hora) << caso.minutos;
}

TEST(MinutosParaHora, ReadsBackAsTheSameMinutes) {
    for (int m = -3000; m <= 60000; ++m) {
        const QString hora = MinutosParaHora(m);
        ASSERT_EQ(HoraParaMinutos(hora), m) << hora.toStdString();
        if (m >= 0 && m < 60000) {
            ASSERT_EQ(hora.size(), 6) << m;
        }
    }
}

TEST(ValidarCPF, ChecksBothDigitsInEitherForm) {
    const struct {
        const char* cpf;
        bool valido;
    } casos[] = {
        {"529.982.247-25", true},  {"52998224725", true},     {"123.456.789-09", true}, // remainder 1 -> 0
        {"12345679700", true},     {"11111111111", true},     {"000.000.000-00", true},
        {"52998224724", false},    {"52998224735", false},    {"529-982-247.25", false},
        {"529.982.247/25", false}, {"5299822472", false},     {"529982247250", false},
        {"5299822472a", false},    {"529.982.24a-25", false}, {"", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidarCPF(caso.cpf), caso.valido) << caso.cpf;
}

TEST(ValidarCNPJ, ChecksBothDigitsInEitherForm) {
    const struct {
        const char* cnpj;
        bool valido;
    } casos[] = {
        {"11.222.333/0001-81", true},  {"11222333000181", true},       {"10.000.000/0009-00", true},
        {"11111111111180", true},      {"11222333000182", false},      {"11222333000191", false},
        {"11.222.333-0001/81", false}, {"11,222,333/0001-81", false},  {"1122233300018", false},
        {"112223330001811", false},    {"1122233300018a", false},      {"11.222.333/0001-8 ", false},
        {"Q7-RT2.K9A/0001.22", false}, {"Q7.RT2.K9A/0001-022", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidarCNPJ(caso.cnpj), caso.valido) << caso.cnpj;
}

// One CNPJ rule for the whole program: ValidarCNPJ answers as the validator of the edits, for
// numbers and for the alphanumeric CNPJ (check digits worked out from the registry's rule, each
// character worth its code minus '0').
TEST(ValidarCNPJ, FollowsTheProgramsOneRule) {
    const struct {
        const char* cnpj;
        bool valido;
    } casos[] = {
        {"30.715.826/0001-06", true},  {"30715826000106", true},  {"30.715.826/0001-07", false},
        {"Q7.RT2.K9A/0001-22", true},  {"Q7RT2K9A000122", true},  {"AB.1CD.2EF/3G4H-71", true},
        {"72CEWXY7000103", true},      {"LTQ0TXA6000140", true},  {"ZZ.9XY.8WV/0001-94", true},
        {"Q7.RT2.K9A/0001-23", false}, {"Q7RT2K9A000132", false}, {"Q7RT2K9A000151", false},
        {"q7.rt2.k9a/0001-22", false}, {"zz9xy8wv000194", false}, {"Q7.RT2.K9A/0001-2B", false},
        {"Q7RT2K9A0001AB", false},     {"Q7RT2K9A00012", false},  {"Q7RT2K9A0001222", false},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ValidarCNPJ(caso.cnpj), caso.valido) << caso.cnpj;
        EXPECT_EQ(fiscal::isValidCnpj(QString::fromLatin1(caso.cnpj)), caso.valido) << caso.cnpj;
    }
}

TEST(NomeComputador, IsTheHostNameInFifteenCharacters) {
    const QString nome = NomeComputador();
    EXPECT_EQ(nome, QSysInfo::machineHostName().left(15));
    EXPECT_LE(nome.size(), 15);
}

namespace {

timespec recorded{};
int calls = 0;
int recordClock(clockid_t, const timespec* ts) {
    recorded = *ts;
    ++calls;
    return 0;
}
int refuseClock(clockid_t, const timespec*) {
    ++calls;
    errno = EPERM;
    return -1;
}

class AjustarDataHoraTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls = 0;
        previous = os::replaceClockSetter(&recordClock);
    }
    void TearDown() override { os::replaceClockSetter(previous); }
    os::ClockSetter previous = nullptr;
};

} // namespace

TEST_F(AjustarDataHoraTest, SetsTheFieldsAsLocalTimeWithoutMilliseconds) {
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 789), Qt::LocalTime),
        QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 789), Qt::UTC), // its fields, not its instant
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime),
    };
    for (const QDateTime& t : cases) {
        AjustarDataHora(t);
        EXPECT_EQ(recorded.tv_nsec, 0);
        const QDateTime set = QDateTime::fromSecsSinceEpoch(recorded.tv_sec, Qt::LocalTime);
        EXPECT_EQ(set.date(), t.date());
        EXPECT_EQ(set.time(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    }
    EXPECT_EQ(calls, 3);
}

TEST_F(AjustarDataHoraTest, WithoutTheRightNothingHappens) {
    os::replaceClockSetter(&refuseClock);
    EXPECT_NO_THROW(AjustarDataHora(QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::LocalTime)));
    EXPECT_EQ(calls, 1);
    EXPECT_NO_THROW(AjustarDataHora(QDateTime()));
    EXPECT_EQ(calls, 1); // an invalid date and time is not sent to the clock at all
}

TEST(CopiarArquivo, CopiesTheWholeFileAndRefusesAMissingSource) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString origem = dir.filePath("origem.xml");
    const QString destino = dir.filePath("destino.xml");
    const QByteArray conteudo("<nfe>\0\xff</nfe>", 14);
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        QFile d(destino);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(QByteArray(100, 'x'));
    }
    CopiarArquivo(origem, destino);
    QFile d(destino);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), conteudo);
    d.close();

    const QString ausente = dir.filePath("ausente.xml");
    try {
        CopiarArquivo(ausente, destino);
        ADD_FAILURE() << "a missing source was copied";
    } catch (const os::FileError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi possível abrir o arquivo \"%1\".").arg(ausente));
    }
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), conteudo);
}
