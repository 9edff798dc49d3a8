// The staff data module on a database: the time card of a day, the totals of a period, the
// schedule copy and the employee's calculated fields.

#include "data/udtmUlvan.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Ulvan : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        sistema->UsuarioId = 6;
        // Employee 1 works 8 hours Monday to Friday and 4 on Saturday; three monthly periods.
        sql("INSERT INTO ULV_FUNCIONARIOS (ID_FUNCIONARIO, ID_FUNCAO, TX_NOME, TP_SITUACAO, TP_EXTRAS, "
            "TP_COMPENSACAO, TP_ACUMULADAS) VALUES (1, 1, 'ANA', 'A', 'S', 'S', 'S');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '1', '');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '2', "
            "'08:00');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '3', "
            "'08:00');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '4', "
            "'08:00');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '5', "
            "'08:00');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '6', "
            "'08:00');"
            "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (1, '7', "
            "'04:00');"
            "INSERT INTO ULV_PERIODOS (ID_PERIODO, TX_REFERENCIA, DT_INICIAL, DT_FINAL) VALUES (1, "
            "'01/2026', "
            "'2026-01-01', '2026-01-31');"
            "INSERT INTO ULV_PERIODOS (ID_PERIODO, TX_REFERENCIA, DT_INICIAL, DT_FINAL) VALUES (2, "
            "'02/2026', "
            "'2026-02-01', '2026-02-28');"
            "INSERT INTO ULV_PERIODOS (ID_PERIODO, TX_REFERENCIA, DT_INICIAL, DT_FINAL) VALUES (3, "
            "'03/2026', "
            "'2026-03-01', '2026-03-31');"
            "INSERT INTO ULV_CONFIGURACAO (ID_CONFIGURACAO, TP_EXTRA_SABADO) VALUES (1, 'S');"
            "INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('ULV_FUNCIONARIOS', 10);");
        ulv = std::make_unique<TdtmUlvan>();
    }
    void TearDown() override {
        ulv.reset();
        SistemaTest::TearDown();
    }
    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }
    QString total(const char* coluna, int periodo = 2) {
        return salvo(QStringLiteral(
                         "SELECT %1 FROM ULV_FUNCIONARIOS_TOTAIS WHERE ID_FUNCIONARIO = 1 AND ID_PERIODO "
                         "= %2")
                         .arg(QLatin1String(coluna))
                         .arg(periodo))
            .toString();
    }

    // The time card of employee 1 in February.
    void abrirCartao() {
        ulv->tblFuncionarios.open();
        ulv->tblPeriodos.open();
        ASSERT_TRUE(ulv->tblPeriodos.locate("ID_PERIODO", 2));
        ulv->tblApontamentos.open();
    }
    void dia(const QDate& data, std::initializer_list<const char*> batidas, const char* tipo = nullptr) {
        ds::Query& a = ulv->tblApontamentos;
        a.append();
        a["DT_APONTAMENTO"].setAsDateTime(QDateTime(data, QTime(0, 0)));
        int i = 0;
        for (const char* b : batidas)
            a[QLatin1String(ponto::ColunasBatidas[static_cast<size_t>(i++)])].setAsString(
                QString::fromLatin1(b));
        if (tipo) a["TP_APONTAMENTO"].setAsString(QString::fromLatin1(tipo));
        a.post();
    }

    std::unique_ptr<TdtmUlvan> ulv;
};

const QDate segunda(2026, 2, 2);
const QDate sabado(2026, 2, 7);

TEST_F(Ulvan, CartaoDoDiaOrdenaCalculaETotaliza) {
    abrirCartao();
    dia(segunda, {"17:00", "08:00", "12:00", "13:30"});
    ds::Query& a = ulv->tblApontamentos;
    EXPECT_EQ(a["ID_PERIODO"].asInteger(), 2);
    EXPECT_EQ(a["TX_DIA"].asString(), "SEG");
    EXPECT_EQ(salvo("SELECT HR_ENTRADA_1 || HR_SAIDA_1 || HR_ENTRADA_2 || HR_SAIDA_2 FROM ULV_APONTAMENTOS")
                  .toString(),
              "08:0012:0013:3017:00");
    EXPECT_EQ(
        salvo("SELECT HR_TRABALHADAS || '/' || HR_DEVIDAS || '/' || HR_EXTRAS_50 || '/' || ID_USUARIO FROM "
              "ULV_APONTAMENTOS")
            .toString(),
        "07:30/00:30/00:00/6");
    EXPECT_EQ(total("HR_TRABALHADAS"), " 07:30");
    EXPECT_EQ(total("HR_DEVIDAS"), " 00:30");

    // Saturday: 4-hour journey and overtime paid at 100 % that day.
    dia(sabado, {"08:00", "14:00"});
    EXPECT_EQ(
        salvo("SELECT HR_EXTRAS_100 FROM ULV_APONTAMENTOS WHERE DT_APONTAMENTO = '2026-02-07'").toString(),
        "02:00");
    EXPECT_EQ(total("HR_TRABALHADAS"), " 13:30");
    EXPECT_EQ(total("HR_EXTRAS_100"), " 02:00");
}

TEST_F(Ulvan, FeriadoVemDaTabelaEContaSuaJornada) {
    sql("INSERT INTO ULV_FERIADOS (DT_FERIADO, TX_DESCRICAO) VALUES ('2026-02-16', 'Carnaval');");
    abrirCartao();
    dia(QDate(2026, 2, 16), {"08:00", "12:00", "13:00", "17:00"}, "NR");
    EXPECT_EQ(salvo("SELECT TP_APONTAMENTO || '/' || HR_EXTRAS_100 FROM ULV_APONTAMENTOS").toString(),
              "FD/08:00");
    EXPECT_EQ(total("HR_FERIADOS"), " 08:00");
    // A Saturday absence weighs the Saturday's journey.
    dia(sabado, {}, "FA");
    EXPECT_EQ(total("HR_FALTAS"), " 04:00");
    EXPECT_EQ(total("NR_FALTAS"), "1");
}

TEST_F(Ulvan, BatidaInvalidaNaoGravaNada) {
    abrirCartao();
    ds::Query& a = ulv->tblApontamentos;
    a.append();
    a["DT_APONTAMENTO"].setAsDateTime(QDateTime(segunda, QTime(0, 0)));
    a["HR_ENTRADA_1"].setAsString("08:00");
    a["HR_SAIDA_1"].setAsString("25:00");
    try {
        a.post();
        ADD_FAILURE() << "posted";
    } catch (const ds::DatasetError& e) {
        EXPECT_TRUE(e.message().contains("25:00")) << e.message().toStdString();
    }
    EXPECT_EQ(a.state(), ds::DataSetState::Insert) << "the typed row stays to be corrected";
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ULV_APONTAMENTOS").toInt(), 0);
    a["HR_SAIDA_1"].setAsString("12:00");
    a.post();
    EXPECT_EQ(total("HR_TRABALHADAS"), " 04:00");
}

TEST_F(Ulvan, SaldoTrazidoDoPeriodoAnterior) {
    // January (before) ended with 2 hours; March (after) with 9: February carries January's.
    sql("INSERT INTO ULV_FUNCIONARIOS_TOTAIS (ID_FUNCIONARIO, ID_PERIODO, HR_SALDO) VALUES (1, 1, '  2:00');"
        "INSERT INTO ULV_FUNCIONARIOS_TOTAIS (ID_FUNCIONARIO, ID_PERIODO, HR_SALDO) VALUES (1, 3, ' "
        "09:00');");
    abrirCartao();
    dia(segunda, {"08:00", "12:00", "13:00", "18:00"});
    EXPECT_EQ(total("HR_ACUMULADAS"), "  2:00");
    EXPECT_EQ(total("HR_EXTRAS_50"), " 01:00");
    EXPECT_EQ(total("HR_SALDO"), " 03:00");
    EXPECT_EQ(total("ID_USUARIO"), "6");

    // The first period has nothing before it: nothing is carried in.
    ASSERT_TRUE(ulv->tblPeriodos.locate("ID_PERIODO", 1));
    dia(QDate(2026, 1, 5), {"08:00", "12:00", "13:00", "17:00"});
    EXPECT_EQ(total("HR_ACUMULADAS", 1), "");
    EXPECT_EQ(total("HR_SALDO", 1), " 00:00");
}

TEST_F(Ulvan, SaldoNegativoDeCemHorasCabeNosTotais) {
    sql("INSERT INTO ULV_FUNCIONARIOS_TOTAIS (ID_FUNCIONARIO, ID_PERIODO, HR_SALDO) VALUES (1, 1, "
        "'-100:00');");
    abrirCartao();
    dia(segunda, {}, "FA");
    EXPECT_EQ(total("HR_SALDO"), "-108:00");
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(Ulvan, ApagarOUltimoDiaZeraOsTotais) {
    sql("UPDATE ULV_FUNCIONARIOS SET TP_COMPENSACAO = 'N'");
    abrirCartao();
    dia(segunda, {"08:00", "12:00", "13:00", "18:00"});
    dia(sabado, {}, "FA");
    EXPECT_EQ(total("HR_SALDO"), " 00:00") << "no compensation, no balance";
    EXPECT_EQ(total("NR_FALTAS"), "1");
    ulv->tblApontamentos.first();
    ulv->tblApontamentos.remove();
    ulv->tblApontamentos.remove();
    EXPECT_EQ(
        salvo("SELECT HR_TRABALHADAS || HR_EXTRAS_50 || HR_EXTRAS_100 || HR_NOTURNO || HR_FORA || HR_DEVIDAS "
              "|| HR_FALTAS || HR_FERIADOS || HR_SUSPENSAO || NR_FALTAS FROM ULV_FUNCIONARIOS_TOTAIS")
            .toString(),
        QString(" 00:00").repeated(9) + "0");
}

TEST_F(Ulvan, HorarioCopiadoParaSeusFuncionarios) {
    sql("INSERT INTO ULV_HORARIOS (ID_HORARIO, TX_DESCRICAO) VALUES (1, 'Comercial');"
        "INSERT INTO ULV_HORARIOS_DIAS (ID_HORARIO, TP_DIA, HR_ENTRADA_1, HR_SAIDA_1, HR_JORNADA) VALUES (1, "
        "'2', "
        "'08:00', '17:00', '08:00');"
        "INSERT INTO ULV_HORARIOS_DIAS (ID_HORARIO, TP_DIA, HR_ENTRADA_1, HR_SAIDA_1, HR_JORNADA) VALUES (1, "
        "'3', "
        "'08:00', '17:00', '08:00');"
        "UPDATE ULV_FUNCIONARIOS SET ID_HORARIO = 1;"
        "INSERT INTO ULV_FUNCIONARIOS (ID_FUNCIONARIO, ID_FUNCAO, TX_NOME, TP_SITUACAO, ID_HORARIO) VALUES "
        "(2, 1, "
        "'BIA', 'I', 1);"
        "INSERT INTO ULV_FUNCIONARIOS (ID_FUNCIONARIO, ID_FUNCAO, TX_NOME, TP_SITUACAO, ID_HORARIO) VALUES "
        "(3, 1, "
        "'CAIO', 'A', 2);"
        "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_JORNADA) VALUES (3, '2', "
        "'06:00');");
    ulv->tblFuncionarios.open();
    EXPECT_EQ(ulv->tblFuncionarios.recordCount(), 2) << "active employees only";
    ulv->tblFuncionarios.last();
    ulv->tblHorarios.open();
    ulv->tblHorarios.edit();
    ulv->tblHorarios["TX_DESCRICAO"].setAsString("Comercial 44h");
    ulv->tblHorarios.post();

    EXPECT_EQ(salvo("SELECT LIST(TP_DIA || HR_ENTRADA_1 || HR_JORNADA || ID_USUARIO) FROM (SELECT * FROM "
                    "ULV_FUNCIONARIOS_HORARIOS WHERE ID_FUNCIONARIO = 1 ORDER BY TP_DIA)")
                  .toString(),
              "208:0008:006,308:0008:006");
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ULV_FUNCIONARIOS_HORARIOS WHERE ID_FUNCIONARIO = 2").toInt(), 2)
        << "inactive employees on the schedule too";
    EXPECT_EQ(salvo("SELECT HR_JORNADA FROM ULV_FUNCIONARIOS_HORARIOS WHERE ID_FUNCIONARIO = 3").toString(),
              "06:00")
        << "another schedule's employee is left alone";
    EXPECT_FALSE(ulv->tblFuncionarios.filtered());
    EXPECT_EQ(ulv->tblFuncionarios.recordCount(), 3);
    EXPECT_EQ(ulv->tblFuncionarios.recNo(), 1);
}

TEST_F(Ulvan, DiaDoHorarioPostaOHorarioNovoEODeixaEmEdicao) {
    ds::Query& horarios = ulv->tblHorarios;
    horarios.open();
    horarios.append();
    horarios["TX_DESCRICAO"].setAsString("Noturno");
    ulv->tblHorariosDias.open();
    ulv->tblHorariosDias.append();
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ULV_HORARIOS").toInt(), 1);
    ulv->tblHorariosDias["TP_DIA"].setAsString("2");
    ulv->tblHorariosDias.post();
    EXPECT_EQ(horarios.state(), ds::DataSetState::Edit);
    EXPECT_EQ(salvo("SELECT ID_HORARIO FROM ULV_HORARIOS_DIAS").toInt(), horarios["ID_HORARIO"].asInteger());
}

TEST_F(Ulvan, FuncionarioIdadeSexoERegistros) {
    const QDate hoje = QDate::currentDate();
    sql(QStringLiteral("UPDATE ULV_FUNCIONARIOS SET TP_SEXO = 'F', DT_NASCIMENTO = '%1'")
            .arg(hoje.addYears(-30).toString(Qt::ISODate)));
    ds::Query& f = ulv->tblFuncionarios;
    f.open();
    EXPECT_EQ(f["NR_IDADE"].asInteger(), 30) << "thirty today";
    EXPECT_EQ(f["TX_SEXO"].asString(), "Feminino");
    f.edit();
    f["DT_NASCIMENTO"].setAsDateTime(QDateTime(hoje.addYears(-30).addDays(1), QTime(0, 0)));
    EXPECT_EQ(f["NR_IDADE"].asInteger(), 29) << "thirty tomorrow";
    f.cancel();

    // A new employee's first dependant saves the employee first.
    f.append();
    EXPECT_EQ(f["TP_SITUACAO"].asString(), "A");
    f["ID_FUNCAO"].setAsInteger(1);
    f["TX_NOME"].setAsString("BRUNO");
    ulv->tblFuncionariosDependentes.open();
    ulv->tblFuncionariosDependentes.append();
    EXPECT_EQ(f.state(), ds::DataSetState::Edit);
    EXPECT_EQ(ulv->tblFuncionariosDependentes["ID_FUNCIONARIO"].asInteger(), f["ID_FUNCIONARIO"].asInteger());
    ulv->tblFuncionariosDependentes.post();
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ULV_FUNCIONARIOS WHERE TX_NOME = 'BRUNO'").toInt(), 1);

    ulv->tblFuncionariosHorarios.open();
    ulv->tblFuncionariosHorarios.append();
    ulv->tblFuncionariosHorarios["TP_DIA"].setAsString("7");
    EXPECT_EQ(ulv->tblFuncionariosHorarios["TX_DIA"].asString(), "SAB");
}

TEST_F(Ulvan, LinhasDeVagaEFuncaoTemChavePropria) {
    sql("INSERT INTO ULV_VAGAS (ID_VAGA) VALUES (8);"
        "INSERT INTO ULV_FUNCOES (ID_FUNCAO, TX_DESCRICAO) VALUES (9, 'Servente');");
    ulv->tblVagas.open();
    ulv->tblVagasCandidatos.open();
    ulv->tblVagasCandidatos.append();
    ulv->tblVagasCandidatos.post();
    EXPECT_EQ(salvo("SELECT ID_VAGA || '/' || ID_ITEM FROM ULV_VAGAS_CANDIDATOS").toString(), "8/1");
    ulv->tblFuncoes.open();
    ulv->tblFuncoesBeneficios.open();
    ulv->tblFuncoesBeneficios.append();
    ulv->tblFuncoesBeneficios.post();
    EXPECT_EQ(salvo("SELECT ID_FUNCAO || '/' || ID_ITEM FROM ULV_FUNCOES_BENEFICIOS").toString(), "9/1");
}

} // namespace
