#include "data/PontoCalculo.h"

#include "platform/dataset/Errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace ponto {

const std::array<const char*, Batidas> ColunasBatidas = {"HR_ENTRADA_1", "HR_SAIDA_1",   "HR_ENTRADA_2",
                                                         "HR_SAIDA_2",   "HR_ENTRADA_3", "HR_SAIDA_3",
                                                         "HR_ENTRADA_4", "HR_SAIDA_4"};
const std::array<const char*, 4> ColunasTiposHoras = {"TP_HORAS_1", "TP_HORAS_2", "TP_HORAS_3", "TP_HORAS_4"};

namespace {

constexpr int Dia = 24 * 60;
constexpr int CincoHoras = 5 * 60;
constexpr int VinteDuasHoras = 22 * 60;

// A masked time edit left blank holds only blanks and the colon.
bool semHora(const QString& texto) {
    return std::all_of(texto.begin(), texto.end(),
                       [](QChar c) { return c.isSpace() || c == QLatin1Char(':'); });
}

int sobreposicao(int inicio, int fim, int janelaInicio, int janelaFim) {
    return std::max(0, std::min(fim, janelaFim) - std::max(inicio, janelaInicio));
}

} // namespace

std::optional<int> LerBatida(const QString& texto) {
    if (semHora(texto)) return std::nullopt;
    static const QRegularExpression formato(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = formato.match(texto);
    if (m.hasMatch()) {
        const int horas = m.captured(1).toInt();
        const int minutos = m.captured(2).toInt();
        if (horas < 24 && minutos < 60) return horas * 60 + minutos;
    }
    throw ds::DatasetError(
        QStringLiteral("\"%1\" não é uma hora válida. Informe a hora como hh:mm.").arg(texto));
}

QString HoraDia(int minutos) {
    return QStringLiteral("%1:%2")
        .arg(minutos / 60, 2, 10, QLatin1Char('0'))
        .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

int LerJornada(const QString& hrJornada) {
    if (hrJornada.size() != 5 || semHora(hrJornada)) return 0;
    static const QRegularExpression formato(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = formato.match(hrJornada);
    if (!m.hasMatch() || m.captured(2).toInt() >= 60)
        throw ds::DatasetError(
            QStringLiteral(
                "A jornada \"%1\" do horário não é uma hora válida. Corrija o horário do funcionário.")
                .arg(hrJornada));
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

int DiaSemana(const QDate& data) {
    return data.dayOfWeek() % 7 + 1; // Qt counts from Monday
}

QString NomeDia(int tpDia) {
    static const char* const nomes[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
    if (tpDia < 1 || tpDia > 7) return {};
    return QLatin1String(nomes[tpDia - 1]);
}

QString NomeDia(const QString& tpDia) {
    bool ok = false;
    const int dia = tpDia.trimmed().toInt(&ok);
    return ok ? NomeDia(dia) : QString();
}

std::optional<int> IdadeEmAnos(const QDate& nascimento, const QDate& hoje) {
    if (!nascimento.isValid() || !hoje.isValid()) return std::nullopt;
    if (nascimento > hoje) return 0;
    int anos = hoje.year() - nascimento.year();
    if (hoje.month() < nascimento.month() ||
        (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    return anos;
}

ResultadoDia CalcularDia(const CartaoDia& cartao, const RegrasDia& regras) {
    ResultadoDia r;
    r.cartao = cartao;

    std::array<std::optional<int>, Batidas> batidas;
    for (int i = 0; i < Batidas; ++i) {
        batidas[i] = LerBatida(cartao.batidas[i]);
        if (!batidas[i]) r.cartao.batidas[i].clear();
    }

    // A day worker's punches go in order, each time once. The slots left over are emptied: a
    // repeated punch that kept its old slot would pair with whatever followed it.
    if (!regras.noturno) {
        std::vector<int> horas;
        for (const auto& b : batidas)
            if (b) horas.push_back(*b);
        std::sort(horas.begin(), horas.end());
        horas.erase(std::unique(horas.begin(), horas.end()), horas.end());
        for (int i = 0; i < Batidas; ++i) {
            batidas[i] = i < static_cast<int>(horas.size()) ? std::optional<int>(horas[i]) : std::nullopt;
            r.cartao.batidas[i] = batidas[i] ? HoraDia(*batidas[i]) : QString();
        }
    }

    QString& tipo = r.cartao.tipo;
    if (regras.feriado) tipo = QStringLiteral("FD");
    if (regras.recesso) tipo = QStringLiteral("RC");
    const bool diaDeTrabalho =
        tipo == QLatin1String("NR") || tipo == QLatin1String("AJ") || tipo == QLatin1String("FD");
    const bool feriado = tipo == QLatin1String("FD");
    const int J = regras.jornada;

    HorasDia& h = r.horas;
    for (int par = 0; par < 4; ++par) {
        const auto& entrada = batidas[2 * par];
        const auto& saida = batidas[2 * par + 1];
        if (!entrada || !saida) continue;
        const int inicio = *entrada;
        const int fim = *saida < *entrada ? *saida + Dia : *saida;
        const int duracao = fim - inicio;
        // Night runs 22:00 to 05:00: last night's for a pair that starts before five.
        const bool madrugada = inicio <= CincoHoras;
        const int janelaInicio = madrugada ? VinteDuasHoras - Dia : VinteDuasHoras;
        const int janelaFim = madrugada ? CincoHoras : CincoHoras + Dia;
        if (!diaDeTrabalho || cartao.tiposHoras[par] == QLatin1String("D")) {
            h.fora += duracao;
        } else {
            h.trabalhadas += duracao;
            h.noturno += sobreposicao(inicio, fim, janelaInicio, janelaFim);
        }
    }

    const int W = h.trabalhadas;
    if (W > J || feriado) {
        // Nothing worked is no overtime, and overtime is never below zero (a holiday worked for
        // less than the journey).
        if (W > 0) {
            int e100 = 0;
            if (regras.extra100NoDia) e100 = W - J;
            if (feriado) e100 = regras.extra100Feriados ? W - J : W;
            h.extras100 = std::max(0, e100);
            if (h.extras100 == 0) h.extras50 = std::max(0, W - J);
        }
    }
    if (W > 0 && W < J) h.devidas = J - W;
    if (tipo == QLatin1String("AJ")) h.devidas = 0;
    if (tipo == QLatin1String("FA")) h.devidas += J;
    if (tipo == QLatin1String("FR") && h.fora > J) h.extras50 = h.fora - J;

    if (regras.semExtras) {
        h.fora += h.extras50 + h.extras100;
        h.extras50 = h.extras100 = 0;
    }
    return r;
}

TotaisPeriodo TotalizarPeriodo(const std::vector<DiaApurado>& dias, const RegrasPeriodo& regras) {
    TotaisPeriodo t;
    HorasDia& h = t.horas;
    for (const DiaApurado& d : dias) {
        h.trabalhadas += d.horas.trabalhadas;
        h.fora += d.horas.fora;
        h.extras50 += d.horas.extras50;
        h.extras100 += d.horas.extras100;
        h.noturno += d.horas.noturno;
        // Each day's own journey: a Saturday absence weighs what a Saturday is worth.
        if (d.tipo == QLatin1String("NR")) {
            h.devidas += d.horas.devidas;
        } else if (d.tipo == QLatin1String("FA")) {
            ++t.nrFaltas;
            t.faltas += d.jornada;
            h.devidas += d.jornada;
        } else if (d.tipo == QLatin1String("FD")) {
            t.feriados += d.jornada;
        } else if (d.tipo == QLatin1String("FX")) {
            h.extras50 -= d.jornada;
        } else if (d.tipo == QLatin1String("SU")) {
            t.suspensao += d.jornada;
        }
    }
    if (regras.compensacao) {
        if (regras.acumuladas) {
            // The owed sum already holds each absence's journey: it is taken off once.
            t.saldo = regras.acumuladasMinutos + h.extras50 + h.extras100 + h.fora - h.devidas -
                      regras.pagasMinutos;
        } else if (regras.extras && h.extras50 > 0) {
            const int m = std::min(h.extras50, h.devidas);
            h.extras50 -= m;
            h.devidas -= m;
        } else if (!regras.extras && h.fora > 0) {
            const int m = std::min(h.fora, h.devidas);
            h.fora -= m;
            h.devidas -= m;
        }
    }
    return t;
}

} // namespace ponto
