#pragma once

#include "data/PontoCalculo.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"

#include <QDate>
#include <QString>

// The staff module's data: employees and their records, schedules, pay periods, the daily time
// card with its computed hours and the period totals, job titles, labour charges, holidays,
// recruitment and bell times.
class TdtmUlvan {
public:
    TdtmUlvan();
    ~TdtmUlvan();
    TdtmUlvan(const TdtmUlvan&) = delete;
    TdtmUlvan& operator=(const TdtmUlvan&) = delete;

private:
    ds::Database& m_db;

public:
    // Time card and what it reads.
    ds::Query tblFuncionarios{m_db}, tblApontamentos{m_db}, tblFuncionariosTotais{m_db},
        tblFuncionariosHorarios{m_db}, tblHorarios{m_db}, tblHorariosDias{m_db}, tblConfiguracao{m_db},
        tblPeriodos{m_db}, tblFeriados{m_db}, tblRecessos{m_db};
    // Employee records.
    ds::Query tblFuncionariosDependentes{m_db}, tblFuncionariosUniformes{m_db},
        tblFuncionariosAtestados{m_db}, tblFuncionariosAfastamentos{m_db}, tblFuncionariosHabilidades{m_db},
        tblFuncionariosTurmas{m_db}, tblOcorrencias{m_db};
    // Lists, jobs and charges.
    ds::Query tblEventos{m_db}, tblJustificativas{m_db}, tblFuncoes{m_db}, tblSetores{m_db},
        tblFormacao{m_db}, tblEscolaridade{m_db}, tblEstadoCivil{m_db}, tblFuncoesRemuneracoes{m_db},
        tblFuncoesEncargos{m_db}, tblFuncoesBeneficios{m_db}, tblEncargos{m_db},
        tblEncargosTrabalhistas{m_db}, tblEncargosSociais{m_db}, tblEncargosDemissionais{m_db},
        tblAgendamento{m_db}, tblSirenes{m_db}, tblHabilidades{m_db};
    // Courses and recruitment.
    ds::Query tblCursos{m_db}, tblTurmas{m_db}, tblTurmasFuncionarios{m_db}, tblCandidatos{m_db},
        tblTestes{m_db}, tblCandidatosTestes{m_db}, tblVagas{m_db}, tblVagasCandidatos{m_db};

    ds::DataSource dtsFuncionarios, dtsApontamentos, dtsFuncionariosTotais, dtsFuncionariosHorarios,
        dtsHorarios, dtsHorariosDias, dtsConfiguracao, dtsPeriodos, dtsFeriados, dtsRecessos;
    ds::DataSource dtsFuncionariosDependentes, dtsFuncionariosUniformes, dtsFuncionariosAtestados,
        dtsFuncionariosAfastamentos, dtsFuncionariosHabilidades, dtsFuncionariosTurmas, dtsOcorrencias;
    ds::DataSource dtsEventos, dtsJustificativas, dtsFuncoes, dtsSetores, dtsFormacao, dtsEscolaridade,
        dtsEstadoCivil, dtsFuncoesRemuneracoes, dtsFuncoesEncargos, dtsFuncoesBeneficios, dtsEncargos,
        dtsEncargosTrabalhistas, dtsEncargosSociais, dtsEncargosDemissionais, dtsAgendamento, dtsSirenes,
        dtsHabilidades;
    ds::DataSource dtsCursos, dtsTurmas, dtsTurmasFuncionarios, dtsCandidatos, dtsTestes, dtsCandidatosTestes,
        dtsVagas, dtsVagasCandidatos;

    // The period whose time card and totals are shown: the current row of tblPeriodos, handed to
    // the time card and the totals as their :ID_PERIODO.
    QVariant PeriodoAtual() const;

    // The totals of the current employee's current period, from every time-card row of it.
    void CalcularTotaisPeriodo();

    void tblApontamentosAfterInsert(ds::Dataset& DataSet);
    void tblApontamentosBeforePost(ds::Dataset& DataSet);
    void tblApontamentosCalcFields(ds::Dataset& DataSet);
    void tblFuncionariosTotaisAfterInsert(ds::Dataset& DataSet);
    void tblFuncionariosHorariosCalcFields(ds::Dataset& DataSet);
    void tblFuncionariosAfterInsert(ds::Dataset& DataSet);
    void tblFuncionariosAfterOpen(ds::Dataset& DataSet);
    void tblFuncionariosCalcFields(ds::Dataset& DataSet);
    void tblHorariosAfterPost(ds::Dataset& DataSet);
    void tblHorariosDiasAfterPost(ds::Dataset& DataSet);
    void tblPeriodosAfterScroll(ds::Dataset& DataSet);

private:
    // The employee's rules of the time card, from the current employee row when it is the one,
    // else from the table.
    struct RegrasFuncionario {
        bool noturno = false;
        QString extras;
        bool compensacao = false;
        bool acumuladas = false;
    };
    RegrasFuncionario regrasFuncionario(const QVariant& idFuncionario);
    // The journey of each weekday (index 1 Sunday .. 7 Saturday) of the employee's week.
    std::array<int, 8> jornadasSemana(const QVariant& idFuncionario);
    bool dataCadastrada(const QString& tabela, const QString& coluna, const QDate& data);
    void lerPeriodoAnterior(const QVariant& idFuncionario, const QVariant& idPeriodo, bool& achou,
                            QString& saldo);

    ds::Query m_consulta{m_db}; // private reads of the time card, so no shared query is disturbed
};

extern TdtmUlvan* dtmUlvan;
