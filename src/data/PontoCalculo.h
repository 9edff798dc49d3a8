#pragma once

// The time card's arithmetic, free of datasets: the hours of one day from its punches, and the
// totals of an employee's period from its days. Hours are whole minutes throughout.

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ponto {

// The eight punch slots of a day, in the order of the columns: HR_ENTRADA_1, HR_SAIDA_1,
// HR_ENTRADA_2, HR_SAIDA_2 ... HR_SAIDA_4.
inline constexpr int Batidas = 8;
extern const std::array<const char*, Batidas> ColunasBatidas;
// The pair flags TP_HORAS_1 .. TP_HORAS_4 ('D': the pair is outside time).
extern const std::array<const char*, 4> ColunasTiposHoras;

// A punch "hh:mm" (or "h:mm") in minutes after midnight; empty or blank is no punch. Anything
// else is refused with ds::DatasetError, so a bad punch never reaches the hours.
std::optional<int> LerBatida(const QString& texto);
// Minutes as the day columns hold them: "hh:mm" (a day never needs more than two hour digits).
QString HoraDia(int minutos);
// The day's journey from HR_JORNADA: read only when it has exactly five characters, else 0.
int LerJornada(const QString& hrJornada);

// 1 Sunday ... 7 Saturday, the numbering of TP_DIA.
int DiaSemana(const QDate& data);
// "DOM" ... "SAB" for 1 to 7; empty for anything else.
QString NomeDia(int tpDia);
// The same for the text of TP_DIA; empty when it is not a whole number from 1 to 7.
QString NomeDia(const QString& tpDia);

// Whole years from the birth date to `hoje`, counted on the calendar (a birthday not yet reached
// this year does not count); nullopt without a valid birth date.
std::optional<int> IdadeEmAnos(const QDate& nascimento, const QDate& hoje);

// What decides a day's hours besides its punches.
struct RegrasDia {
    int jornada = 0;               // J, in minutes
    bool noturno = false;          // TP_NOTURNO 'S': punches are kept as typed
    bool semExtras = false;        // TP_EXTRAS 'N': overtime counts as outside time
    bool extra100NoDia = false;    // TP_EXTRA_<weekday> 'S'
    bool extra100Feriados = false; // TP_EXTRA_FERIADOS 'S'
    bool feriado = false;          // the date is in ULV_FERIADOS
    bool recesso = false;          // the date is in ULV_RECESSOS
};

struct CartaoDia {
    std::array<QString, Batidas> batidas; // empty = no punch
    std::array<QString, 4> tiposHoras;
    QString tipo = QStringLiteral("NR"); // TP_APONTAMENTO
};

struct HorasDia {
    int trabalhadas = 0;
    int fora = 0;
    int noturno = 0;
    int extras50 = 0;
    int extras100 = 0;
    int devidas = 0;
    bool operator==(const HorasDia&) const = default;
};

struct ResultadoDia {
    CartaoDia cartao; // the punches as written back and the kind of day
    HorasDia horas;
};

// The time card of one day (tblApontamentosBeforePost).
ResultadoDia CalcularDia(const CartaoDia& cartao, const RegrasDia& regras);

// One time-card row as the period totals read it.
struct DiaApurado {
    QString tipo;
    HorasDia horas; // HR_DEVIDAS counts only on a 'NR' day
    int jornada = 0;
};

struct RegrasPeriodo {
    bool compensacao = false;  // TP_COMPENSACAO 'S'
    bool acumuladas = false;   // TP_ACUMULADAS 'S'
    bool extras = false;       // TP_EXTRAS 'S'
    int acumuladasMinutos = 0; // HR_ACUMULADAS: the balance carried in
    int pagasMinutos = 0;      // HR_PAGAS
};

struct TotaisPeriodo {
    HorasDia horas;
    int faltas = 0;    // HR_FALTAS: the journeys of the days of absence
    int feriados = 0;  // HR_FERIADOS
    int suspensao = 0; // HR_SUSPENSAO
    int nrFaltas = 0;
    int saldo = 0;
    bool operator==(const TotaisPeriodo&) const = default;
};

// The totals of an employee's period (CalcularTotaisPeriodo without its datasets).
TotaisPeriodo TotalizarPeriodo(const std::vector<DiaApurado>& dias, const RegrasPeriodo& regras);

} // namespace ponto
