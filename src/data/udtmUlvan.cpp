#include "data/udtmUlvan.h"

#include "data/DatasetRules.h"
#include "data/uFuncoes.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Connection.h"

#include <QDateTime>

TdtmUlvan* dtmUlvan = nullptr;

namespace {

QDateTime hoje() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

QString texto(ds::Dataset& d, const char* coluna) {
    return d.fieldByName(QLatin1String(coluna)).asString();
}

// An employee being inserted or edited is saved before a row of its records, so the row has an
// employee to belong to.
void postarFuncionario(ds::DataSource& dtsFuncionarios) {
    ds::Dataset* f = dtsFuncionarios.dataset();
    if (!f || !f->isEditing()) return;
    f->post();
    f->edit();
}

const char* const ColunasExtraDia[8] = {nullptr,          "TP_EXTRA_DOMINGO", "TP_EXTRA_SEGUNDA",
                                        "TP_EXTRA_TERCA", "TP_EXTRA_QUARTA",  "TP_EXTRA_QUINTA",
                                        "TP_EXTRA_SEXTA", "TP_EXTRA_SABADO"};

} // namespace

TdtmUlvan::TdtmUlvan() : m_db(dtmSistema->IBODatabase) {
    dtmUlvan = this;
    using rules::aoGravarCarimbo;
    using rules::aoInserirId;
    using rules::cadastro;
    using rules::definir;
    using rules::definirDetalhe;
    m_consulta.setName(QStringLiteral("qryPonto"));
    const QString ID_FUNCIONARIO = QStringLiteral("ID_FUNCIONARIO");
    const auto posteFuncionario = [this](ds::Dataset&) { postarFuncionario(dtsFuncionarios); };

    // ---- lists the employee and the time card look up
    struct Lista {
        ds::Query* q;
        const char* nome;
        ds::DataSource* dts;
        const char* tabela;
        const char* chave;
        const char* ordem;
    };
    const Lista listas[] = {
        {&tblEventos, "tblEventos", &dtsEventos, "ULV_EVENTOS", "ID_EVENTO", "TX_DESCRICAO"},
        {&tblJustificativas, "tblJustificativas", &dtsJustificativas, "ULV_JUSTIFICATIVAS",
         "ID_JUSTIFICATIVA", "CD_JUSTIFICATIVA"},
        {&tblFuncoes, "tblFuncoes", &dtsFuncoes, "ULV_FUNCOES", "ID_FUNCAO", "TX_DESCRICAO"},
        {&tblSetores, "tblSetores", &dtsSetores, "ULV_SETORES", "ID_SETOR", "TX_DESCRICAO"},
        {&tblTestes, "tblTestes", &dtsTestes, "ULV_TESTES", "ID_TESTE", "TX_DESCRICAO"},
        {&tblVagas, "tblVagas", &dtsVagas, "ULV_VAGAS", "ID_VAGA", "DT_ABERTURA"},
        {&tblFormacao, "tblFormacao", &dtsFormacao, "ULV_FORMACAO", "ID_FORMACAO", "TX_DESCRICAO"},
        {&tblEscolaridade, "tblEscolaridade", &dtsEscolaridade, "ULV_ESCOLARIDADE", "ID_ESCOLARIDADE",
         "TX_DESCRICAO"},
        {&tblEstadoCivil, "tblEstadoCivil", &dtsEstadoCivil, "ULV_ESTADOCIVIL", "ID_ESTADOCIVIL",
         "TX_DESCRICAO"},
        {&tblEncargos, "tblEncargos", &dtsEncargos, "ULV_ENCARGOS", "ID_ENCARGO", "TX_DESCRICAO"},
        {&tblAgendamento, "tblAgendamento", &dtsAgendamento, "ULV_AGENDAMENTO", "ID_AGENDAMENTO",
         "DT_AGENDAMENTO"},
        {&tblSirenes, "tblSirenes", &dtsSirenes, "ULV_SIRENES", "ID_SIRENE", "HR_TOQUE"},
        {&tblHabilidades, "tblHabilidades", &dtsHabilidades, "ULV_HABILIDADES", "ID_HABILIDADE",
         "TX_DESCRICAO"},
        {&tblCursos, "tblCursos", &dtsCursos, "ULV_CURSOS", "ID_CURSO", "TX_DESCRICAO"},
        {&tblPeriodos, "tblPeriodos", &dtsPeriodos, "ULV_PERIODOS", "ID_PERIODO", "DT_INICIAL DESC"},
    };
    for (const Lista& l : listas)
        cadastro(*l.q, l.nome, *l.dts, QLatin1String(l.tabela), QLatin1String(l.ordem),
                 QLatin1String(l.chave), QLatin1String(l.tabela));
    tblPeriodos.afterScroll = [this](ds::Dataset& d) { tblPeriodosAfterScroll(d); };

    // Classes show their course's name and go by it.
    definir(tblTurmas, "tblTurmas", dtsTurmas,
            QStringLiteral(
                "SELECT ULV_TURMAS.*, ULV_CURSOS.TX_DESCRICAO\nFROM ULV_TURMAS\nLEFT JOIN ULV_CURSOS ON "
                "ULV_CURSOS.ID_CURSO = ULV_TURMAS.ID_CURSO\nORDER BY ULV_CURSOS.TX_DESCRICAO"));
    tblTurmas.setUpdateTable(QStringLiteral("ULV_TURMAS"));
    aoInserirId(tblTurmas, QStringLiteral("ID_TURMA"), QStringLiteral("ULV_TURMAS"));
    aoGravarCarimbo(tblTurmas);

    cadastro(tblConfiguracao, "tblConfiguracao", dtsConfiguracao, QStringLiteral("ULV_CONFIGURACAO"), {},
             QStringLiteral("ID_CONFIGURACAO"), QStringLiteral("ULV_CONFIGURACAO"), [](ds::Dataset& d) {
                 d.fieldByName(QStringLiteral("TP_PONTO")).setAsString(QStringLiteral("T"));
             });

    definir(tblFeriados, "tblFeriados", dtsFeriados,
            QStringLiteral("SELECT * FROM ULV_FERIADOS\nORDER BY DT_FERIADO"));
    aoGravarCarimbo(tblFeriados);
    definir(tblRecessos, "tblRecessos", dtsRecessos,
            QStringLiteral("SELECT * FROM ULV_RECESSOS\nORDER BY DT_RECESSO"));
    aoGravarCarimbo(tblRecessos);

    // ---- employees
    definir(tblFuncionarios, "tblFuncionarios", dtsFuncionarios,
            QStringLiteral("SELECT * FROM ULV_FUNCIONARIOS"));
    tblFuncionarios.setOrderBy(QStringLiteral("TX_NOME"));
    tblFuncionarios.addCalculatedField(QStringLiteral("NR_IDADE"), ds::FieldType::Integer);
    tblFuncionarios.addCalculatedField(QStringLiteral("TX_SEXO"), ds::FieldType::String, 10);
    tblFuncionarios.addLookupField(QStringLiteral("TX_FUNCAO"), ds::FieldType::String, 60,
                                   QStringLiteral("ID_FUNCAO"), tblFuncoes, QStringLiteral("ID_FUNCAO"),
                                   QStringLiteral("TX_DESCRICAO"));
    tblFuncionarios.addLookupField(QStringLiteral("TX_ESTADOCIVIL"), ds::FieldType::String, 40,
                                   QStringLiteral("ID_ESTADOCIVIL"), tblEstadoCivil,
                                   QStringLiteral("ID_ESTADOCIVIL"), QStringLiteral("TX_DESCRICAO"));
    tblFuncionarios.onCalcFields = [this](ds::Dataset& d) { tblFuncionariosCalcFields(d); };
    tblFuncionarios.afterInsert = [this](ds::Dataset& d) { tblFuncionariosAfterInsert(d); };
    tblFuncionarios.afterOpen = [this](ds::Dataset& d) { tblFuncionariosAfterOpen(d); };
    aoGravarCarimbo(tblFuncionarios);

    // ---- time card
    definir(tblApontamentos, "tblApontamentos", dtsApontamentos,
            QStringLiteral(
                "SELECT *\nFROM ULV_APONTAMENTOS\nWHERE ID_FUNCIONARIO = :ID_FUNCIONARIO\nAND ID_PERIODO = "
                ":ID_PERIODO\nORDER BY DT_APONTAMENTO"));
    tblApontamentos.setMasterSource(&dtsFuncionarios);
    tblApontamentos.addCalculatedField(QStringLiteral("TX_DIA"), ds::FieldType::String, 3);
    tblApontamentos.addLookupField(QStringLiteral("TX_JUSTIFICATIVA"), ds::FieldType::String, 40,
                                   QStringLiteral("ID_JUSTIFICATIVA"), tblJustificativas,
                                   QStringLiteral("ID_JUSTIFICATIVA"), QStringLiteral("CD_JUSTIFICATIVA"));
    tblApontamentos.onCalcFields = [this](ds::Dataset& d) { tblApontamentosCalcFields(d); };
    tblApontamentos.afterInsert = [this](ds::Dataset& d) { tblApontamentosAfterInsert(d); };
    tblApontamentos.beforePost = [this](ds::Dataset& d) { tblApontamentosBeforePost(d); };
    tblApontamentos.afterPost = [this](ds::Dataset&) { CalcularTotaisPeriodo(); };
    tblApontamentos.afterDelete = [this](ds::Dataset&) { CalcularTotaisPeriodo(); };

    definir(
        tblFuncionariosTotais, "tblFuncionariosTotais", dtsFuncionariosTotais,
        QStringLiteral("SELECT *\nFROM ULV_FUNCIONARIOS_TOTAIS\nWHERE ID_FUNCIONARIO = :ID_FUNCIONARIO\nAND "
                       "ID_PERIODO = :ID_PERIODO"));
    tblFuncionariosTotais.setMasterSource(&dtsFuncionarios);
    tblFuncionariosTotais.beforeInsert = posteFuncionario;
    tblFuncionariosTotais.afterInsert = [this](ds::Dataset& d) { tblFuncionariosTotaisAfterInsert(d); };
    aoGravarCarimbo(tblFuncionariosTotais);

    definirDetalhe(tblFuncionariosHorarios, "tblFuncionariosHorarios", dtsFuncionariosHorarios,
                   QStringLiteral("ULV_FUNCIONARIOS_HORARIOS"), dtsFuncionarios, ID_FUNCIONARIO,
                   QStringLiteral("TP_DIA"));
    tblFuncionariosHorarios.addCalculatedField(QStringLiteral("TX_DIA"), ds::FieldType::String, 3);
    tblFuncionariosHorarios.onCalcFields = [this](ds::Dataset& d) { tblFuncionariosHorariosCalcFields(d); };
    tblFuncionariosHorarios.beforeInsert = posteFuncionario;
    tblFuncionariosHorarios.afterInsert = rules::doMestre(dtsFuncionarios, ID_FUNCIONARIO);
    aoGravarCarimbo(tblFuncionariosHorarios);

    // ---- schedules
    cadastro(tblHorarios, "tblHorarios", dtsHorarios, QStringLiteral("ULV_HORARIOS"),
             QStringLiteral("TX_DESCRICAO"), QStringLiteral("ID_HORARIO"), QStringLiteral("ULV_HORARIOS"));
    tblHorarios.afterPost = [this](ds::Dataset& d) { tblHorariosAfterPost(d); };

    definirDetalhe(tblHorariosDias, "tblHorariosDias", dtsHorariosDias, QStringLiteral("ULV_HORARIOS_DIAS"),
                   dtsHorarios, QStringLiteral("ID_HORARIO"), QStringLiteral("TP_DIA"));
    rules::antesDeInserirPostarMestre(tblHorariosDias, dtsHorarios);
    tblHorariosDias.afterInsert = rules::doMestre(dtsHorarios, QStringLiteral("ID_HORARIO"));
    aoGravarCarimbo(tblHorariosDias);
    tblHorariosDias.afterPost = [this](ds::Dataset& d) { tblHorariosDiasAfterPost(d); };

    // ---- records of a parent: employee, charge, job, vacancy, class, candidate
    struct Detalhe {
        ds::Query* q;
        const char* nome;
        ds::DataSource* dts;
        const char* tabela;
        const char* chave; // null: no key of its own
        const char* contador;
        ds::DataSource* mestre;
        const char* ligacao;
        enum { Nada, Funcionario, Mestre } antes;
        bool carimbo;
    };
    const Detalhe detalhes[] = {
        {&tblFuncionariosDependentes, "tblFuncionariosDependentes", &dtsFuncionariosDependentes,
         "ULV_FUNCIONARIOS_DEPENDENTES", "ID_DEPENDENTE", "ULV_FUNCIONARIOS_DEPENDENTES", &dtsFuncionarios,
         "ID_FUNCIONARIO", Detalhe::Funcionario, true},
        {&tblFuncionariosUniformes, "tblFuncionariosUniformes", &dtsFuncionariosUniformes,
         "ULV_FUNCIONARIOS_UNIFORMES", "ID_UNIFORME", "ULV_FUNCIONARIOS_UNIFORMES", &dtsFuncionarios,
         "ID_FUNCIONARIO", Detalhe::Funcionario, true},
        {&tblFuncionariosAtestados, "tblFuncionariosAtestados", &dtsFuncionariosAtestados,
         "ULV_FUNCIONARIOS_ATESTADOS", "ID_ATESTADO", "ULV_FUNCIONARIOS_ATESTADOS", &dtsFuncionarios,
         "ID_FUNCIONARIO", Detalhe::Funcionario, true},
        {&tblFuncionariosAfastamentos, "tblFuncionariosAfastamentos", &dtsFuncionariosAfastamentos,
         "ULV_FUNCIONARIOS_AFASTAMENTOS", "ID_AFASTAMENTO", "ULV_FUNCIONARIOS_AFASTAMENTOS", &dtsFuncionarios,
         "ID_FUNCIONARIO", Detalhe::Funcionario, true},
        {&tblFuncionariosHabilidades, "tblFuncionariosHabilidades", &dtsFuncionariosHabilidades,
         "ULV_FUNCIONARIOS_HABILIDADES", "ID_ITEM", "ULV_FUNCIONARIOS_HABILIDADES", &dtsFuncionarios,
         "ID_FUNCIONARIO", Detalhe::Funcionario, false},
        {&tblFuncionariosTurmas, "tblFuncionariosTurmas", &dtsFuncionariosTurmas, "ULV_TURMAS_FUNCIONARIOS",
         "ID_ITEM", "ULV_FUNCIONARIOS_TURMAS", &dtsFuncionarios, "ID_FUNCIONARIO", Detalhe::Funcionario,
         false},
        {&tblTurmasFuncionarios, "tblTurmasFuncionarios", &dtsTurmasFuncionarios, "ULV_TURMAS_FUNCIONARIOS",
         "ID_ITEM", "ULV_FUNCIONARIOS_TURMAS", &dtsTurmas, "ID_TURMA", Detalhe::Funcionario, false},
        {&tblOcorrencias, "tblOcorrencias", &dtsOcorrencias, "ULV_OCORRENCIAS", "ID_OCORRENCIA",
         "ULV_OCORRENCIAS", &dtsFuncionarios, "ID_FUNCIONARIO", Detalhe::Nada, true},
        {&tblEncargosTrabalhistas, "tblEncargosTrabalhistas", &dtsEncargosTrabalhistas,
         "ULV_ENCARGOS_TRABALHISTAS", "ID_ITEM", "ULV_ENCARGOS_TRABALHISTAS", &dtsEncargos, "ID_ENCARGO",
         Detalhe::Mestre, true},
        {&tblEncargosSociais, "tblEncargosSociais", &dtsEncargosSociais, "ULV_ENCARGOS_SOCIAIS", "ID_ITEM",
         "ULV_ENCARGOS_SOCIAIS", &dtsEncargos, "ID_ENCARGO", Detalhe::Mestre, true},
        {&tblEncargosDemissionais, "tblEncargosDemissionais", &dtsEncargosDemissionais,
         "ULV_ENCARGOS_DEMISSIONAIS", "ID_ITEM", "ULV_ENCARGOS_DEMISSIONAIS", &dtsEncargos, "ID_ENCARGO",
         Detalhe::Mestre, true},
        // A vacancy's candidates and a job's pay, charges and benefits key their own rows (ID_ITEM)
        // and belong to the current vacancy or job.
        {&tblVagasCandidatos, "tblVagasCandidatos", &dtsVagasCandidatos, "ULV_VAGAS_CANDIDATOS", "ID_ITEM",
         "ULV_VAGAS_CANDIDATOS", &dtsVagas, "ID_VAGA", Detalhe::Nada, true},
        {&tblFuncoesRemuneracoes, "tblFuncoesRemuneracoes", &dtsFuncoesRemuneracoes,
         "ULV_FUNCOES_REMUNERACOES", "ID_ITEM", "ULV_FUNCOES_REMUNERACOES", &dtsFuncoes, "ID_FUNCAO",
         Detalhe::Nada, true},
        {&tblFuncoesEncargos, "tblFuncoesEncargos", &dtsFuncoesEncargos, "ULV_FUNCOES_ENCARGOS", "ID_ITEM",
         "ULV_FUNCOES_ENCARGOS", &dtsFuncoes, "ID_FUNCAO", Detalhe::Nada, true},
        {&tblFuncoesBeneficios, "tblFuncoesBeneficios", &dtsFuncoesBeneficios, "ULV_FUNCOES_BENEFICIOS",
         "ID_ITEM", "ULV_FUNCOES_BENEFICIOS", &dtsFuncoes, "ID_FUNCAO", Detalhe::Nada, true},
        {&tblCandidatosTestes, "tblCandidatosTestes", &dtsCandidatosTestes, "ULV_CANDIDATOS_TESTES", nullptr,
         nullptr, &dtsCandidatos, "ID_CANDIDATO", Detalhe::Nada, true},
    };
    for (const Detalhe& d : detalhes) {
        const QString ligacao = QLatin1String(d.ligacao);
        definirDetalhe(*d.q, d.nome, *d.dts, QLatin1String(d.tabela), *d.mestre, ligacao);
        if (d.antes == Detalhe::Funcionario) d.q->beforeInsert = posteFuncionario;
        if (d.antes == Detalhe::Mestre) rules::antesDeInserirPostarMestre(*d.q, *d.mestre);
        const rules::Handler ligar = rules::doMestre(*d.mestre, ligacao);
        if (d.chave)
            aoInserirId(*d.q, QLatin1String(d.chave), QLatin1String(d.contador), ligar);
        else
            d.q->afterInsert = ligar;
        if (d.carimbo) aoGravarCarimbo(*d.q);
    }

    cadastro(tblCandidatos, "tblCandidatos", dtsCandidatos, QStringLiteral("ULV_CANDIDATOS"),
             QStringLiteral("TX_NOME"), QStringLiteral("ID_CANDIDATO"), QStringLiteral("ULV_CANDIDATOS"),
             [](ds::Dataset& d) {
                 d.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("D"));
                 d.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDateTime(hoje());
             });
}

TdtmUlvan::~TdtmUlvan() {
    if (dtmUlvan == this) dtmUlvan = nullptr;
}

QVariant TdtmUlvan::PeriodoAtual() const {
    if (tblPeriodos.active() && !tblPeriodos.isEmpty())
        return tblPeriodos.fieldByName(QStringLiteral("ID_PERIODO")).value();
    return tblApontamentos.param(QStringLiteral("ID_PERIODO"));
}

void TdtmUlvan::tblPeriodosAfterScroll(ds::Dataset&) {
    const QVariant periodo = PeriodoAtual();
    for (ds::Query* q : {&tblApontamentos, &tblFuncionariosTotais}) {
        if (q->param(QStringLiteral("ID_PERIODO")) == periodo) continue;
        q->setParam(QStringLiteral("ID_PERIODO"), periodo);
        if (q->active() && !q->isEditing()) q->requery();
    }
}

// ---------------------------------------------------------------------------------------------
// employees

void TdtmUlvan::tblFuncionariosAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_FUNCIONARIO"), QStringLiteral("ULV_FUNCIONARIOS"));
    DataSet.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
    DataSet.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDateTime(hoje());
}

void TdtmUlvan::tblFuncionariosAfterOpen(ds::Dataset& DataSet) {
    DataSet.setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    DataSet.setFiltered(true);
}

void TdtmUlvan::tblFuncionariosCalcFields(ds::Dataset& DataSet) {
    const QDateTime nascimento = DataSet.fieldByName(QStringLiteral("DT_NASCIMENTO")).asDateTime();
    if (const auto idade = ponto::IdadeEmAnos(nascimento.date(), QDate::currentDate()))
        DataSet.fieldByName(QStringLiteral("NR_IDADE")).setAsInteger(*idade);
    const QString sexo = texto(DataSet, "TP_SEXO");
    if (sexo == QLatin1String("M"))
        DataSet.fieldByName(QStringLiteral("TX_SEXO")).setAsString(QStringLiteral("Masculino"));
    else if (sexo == QLatin1String("F"))
        DataSet.fieldByName(QStringLiteral("TX_SEXO")).setAsString(QStringLiteral("Feminino"));
}

void TdtmUlvan::tblFuncionariosHorariosCalcFields(ds::Dataset& DataSet) {
    DataSet.fieldByName(QStringLiteral("TX_DIA")).setAsString(ponto::NomeDia(texto(DataSet, "TP_DIA")));
}

TdtmUlvan::RegrasFuncionario TdtmUlvan::regrasFuncionario(const QVariant& idFuncionario) {
    RegrasFuncionario r;
    const auto ler = [&r](const std::function<QString(const char*)>& valor) {
        r.noturno = valor("TP_NOTURNO") == QLatin1String("S");
        r.extras = valor("TP_EXTRAS");
        r.compensacao = valor("TP_COMPENSACAO") == QLatin1String("S");
        r.acumuladas = valor("TP_ACUMULADAS") == QLatin1String("S");
    };
    // The employee row on screen may hold changes not saved yet.
    if (tblFuncionarios.active() && !tblFuncionarios.isEmpty() &&
        tblFuncionarios.fieldByName(QStringLiteral("ID_FUNCIONARIO")).asInteger() == idFuncionario.toInt()) {
        ler([this](const char* c) { return texto(tblFuncionarios, c); });
        return r;
    }
    m_consulta.setSQL(QStringLiteral("SELECT TP_NOTURNO, TP_EXTRAS, TP_COMPENSACAO, TP_ACUMULADAS\nFROM "
                                     "ULV_FUNCIONARIOS\nWHERE ID_FUNCIONARIO = :ID_FUNCIONARIO"));
    m_consulta.setParam(QStringLiteral("ID_FUNCIONARIO"), idFuncionario);
    m_consulta.open();
    if (!m_consulta.isEmpty()) ler([this](const char* c) { return texto(m_consulta, c); });
    m_consulta.close();
    return r;
}

std::array<int, 8> TdtmUlvan::jornadasSemana(const QVariant& idFuncionario) {
    std::array<int, 8> jornadas{};
    m_consulta.setSQL(
        QStringLiteral("SELECT TP_DIA, HR_JORNADA\nFROM ULV_FUNCIONARIOS_HORARIOS\nWHERE ID_FUNCIONARIO "
                       "= :ID_FUNCIONARIO"));
    m_consulta.setParam(QStringLiteral("ID_FUNCIONARIO"), idFuncionario);
    m_consulta.open();
    for (m_consulta.first(); !m_consulta.eof(); m_consulta.next()) {
        bool ok = false;
        const int dia = texto(m_consulta, "TP_DIA").trimmed().toInt(&ok);
        if (ok && dia >= 1 && dia <= 7) jornadas[dia] = ponto::LerJornada(texto(m_consulta, "HR_JORNADA"));
    }
    m_consulta.close();
    return jornadas;
}

bool TdtmUlvan::dataCadastrada(const QString& tabela, const QString& coluna, const QDate& data) {
    // The whole day, whatever time a date was saved with.
    m_consulta.setSQL(QStringLiteral("SELECT COUNT(*) AS NR_DIAS FROM %1\nWHERE %2 >= :INICIO AND %2 < :FIM")
                          .arg(tabela, coluna));
    m_consulta.setParam(QStringLiteral("INICIO"), QDateTime(data, QTime(0, 0)));
    m_consulta.setParam(QStringLiteral("FIM"), QDateTime(data.addDays(1), QTime(0, 0)));
    m_consulta.open();
    const bool achou = m_consulta.fieldByName(QStringLiteral("NR_DIAS")).asInteger() > 0;
    m_consulta.close();
    return achou;
}

// ---------------------------------------------------------------------------------------------
// time card

void TdtmUlvan::tblApontamentosAfterInsert(ds::Dataset& DataSet) {
    rules::copiarDoMestre(DataSet, &dtsFuncionarios, QStringLiteral("ID_FUNCIONARIO"));
    DataSet.fieldByName(QStringLiteral("ID_PERIODO")).setValue(PeriodoAtual());
    DataSet.fieldByName(QStringLiteral("TP_APONTAMENTO")).setAsString(QStringLiteral("NR"));
}

void TdtmUlvan::tblApontamentosCalcFields(ds::Dataset& DataSet) {
    const QDateTime data = DataSet.fieldByName(QStringLiteral("DT_APONTAMENTO")).asDateTime();
    if (data.isValid())
        DataSet.fieldByName(QStringLiteral("TX_DIA"))
            .setAsString(ponto::NomeDia(ponto::DiaSemana(data.date())));
}

void TdtmUlvan::tblApontamentosBeforePost(ds::Dataset& DataSet) {
    const QDate data = DataSet.fieldByName(QStringLiteral("DT_APONTAMENTO")).asDateTime().date();
    if (!data.isValid()) throw ds::DatasetError(QStringLiteral("Informe a data do apontamento."));
    const QVariant idFuncionario = DataSet.fieldByName(QStringLiteral("ID_FUNCIONARIO")).value();
    const RegrasFuncionario funcionario = regrasFuncionario(idFuncionario);
    const int diaSemana = ponto::DiaSemana(data);

    ponto::RegrasDia regras;
    regras.jornada = jornadasSemana(idFuncionario)[static_cast<size_t>(diaSemana)];
    regras.noturno = funcionario.noturno;
    regras.semExtras = funcionario.extras == QLatin1String("N");
    regras.feriado = dataCadastrada(QStringLiteral("ULV_FERIADOS"), QStringLiteral("DT_FERIADO"), data);
    regras.recesso = dataCadastrada(QStringLiteral("ULV_RECESSOS"), QStringLiteral("DT_RECESSO"), data);
    m_consulta.setSQL(QStringLiteral("SELECT FIRST 1 * FROM ULV_CONFIGURACAO\nORDER BY ID_CONFIGURACAO"));
    m_consulta.open();
    if (!m_consulta.isEmpty()) {
        regras.extra100NoDia = texto(m_consulta, ColunasExtraDia[diaSemana]) == QLatin1String("S");
        regras.extra100Feriados = texto(m_consulta, "TP_EXTRA_FERIADOS") == QLatin1String("S");
    }
    m_consulta.close();

    ponto::CartaoDia cartao;
    for (int i = 0; i < ponto::Batidas; ++i)
        cartao.batidas[static_cast<size_t>(i)] =
            texto(DataSet, ponto::ColunasBatidas[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i)
        cartao.tiposHoras[static_cast<size_t>(i)] =
            texto(DataSet, ponto::ColunasTiposHoras[static_cast<size_t>(i)]);
    cartao.tipo = texto(DataSet, "TP_APONTAMENTO");

    const ponto::ResultadoDia r = ponto::CalcularDia(cartao, regras);
    for (int i = 0; i < ponto::Batidas; ++i) {
        ds::Field& f = DataSet.fieldByName(QLatin1String(ponto::ColunasBatidas[static_cast<size_t>(i)]));
        const QString& valor = r.cartao.batidas[static_cast<size_t>(i)];
        if (valor.isEmpty())
            f.clear();
        else if (f.asString() != valor)
            f.setAsString(valor);
    }
    DataSet.fieldByName(QStringLiteral("TP_APONTAMENTO")).setAsString(r.cartao.tipo);
    const auto hora = [&DataSet](const char* coluna, int minutos) {
        DataSet.fieldByName(QLatin1String(coluna)).setAsString(ponto::HoraDia(minutos));
    };
    hora("HR_TRABALHADAS", r.horas.trabalhadas);
    hora("HR_FORA", r.horas.fora);
    hora("HR_EXTRAS_50", r.horas.extras50);
    hora("HR_EXTRAS_100", r.horas.extras100);
    hora("HR_DEVIDAS", r.horas.devidas);
    hora("HR_NOTURNO", r.horas.noturno);
    rules::carimbar(DataSet);
}

void TdtmUlvan::tblFuncionariosTotaisAfterInsert(ds::Dataset& DataSet) {
    rules::copiarDoMestre(DataSet, &dtsFuncionarios, QStringLiteral("ID_FUNCIONARIO"));
    DataSet.fieldByName(QStringLiteral("ID_PERIODO")).setValue(PeriodoAtual());
}

void TdtmUlvan::lerPeriodoAnterior(const QVariant& idFuncionario, const QVariant& idPeriodo, bool& achou,
                                   QString& saldo) {
    // The period that ends before this one starts: the list runs newest first, so it is the
    // next row down, not the one above.
    m_consulta.setSQL(
        QStringLiteral("SELECT FIRST 1 ANTERIOR.ID_PERIODO\nFROM ULV_PERIODOS ANTERIOR, ULV_PERIODOS "
                       "ATUAL\nWHERE ATUAL.ID_PERIODO = :ID_PERIODO\nAND ANTERIOR.DT_INICIAL < "
                       "ATUAL.DT_INICIAL\nORDER BY ANTERIOR.DT_INICIAL DESC"));
    m_consulta.setParam(QStringLiteral("ID_PERIODO"), idPeriodo);
    m_consulta.open();
    achou = !m_consulta.isEmpty();
    const QVariant anterior =
        achou ? m_consulta.fieldByName(QStringLiteral("ID_PERIODO")).value() : QVariant();
    m_consulta.close();
    saldo.clear();
    if (!achou) return;
    m_consulta.setSQL(QStringLiteral("SELECT HR_SALDO FROM ULV_FUNCIONARIOS_TOTAIS\nWHERE ID_FUNCIONARIO = "
                                     ":ID_FUNCIONARIO AND ID_PERIODO = :ID_PERIODO"));
    m_consulta.setParam(QStringLiteral("ID_FUNCIONARIO"), idFuncionario);
    m_consulta.setParam(QStringLiteral("ID_PERIODO"), anterior);
    m_consulta.open();
    if (!m_consulta.isEmpty()) saldo = texto(m_consulta, "HR_SALDO");
    m_consulta.close();
}

void TdtmUlvan::CalcularTotaisPeriodo() {
    if (!tblFuncionarios.active() || tblFuncionarios.isEmpty() || !tblApontamentos.active()) return;
    const QVariant idFuncionario = tblFuncionarios.fieldByName(QStringLiteral("ID_FUNCIONARIO")).value();
    const QVariant idPeriodo = PeriodoAtual();
    const RegrasFuncionario funcionario = regrasFuncionario(idFuncionario);
    const std::array<int, 8> jornadas = jornadasSemana(idFuncionario);

    // The carried balance and the totals go in together or not at all.
    fb::TransactionGuard guarda(m_db.connection());
    ds::Query& totais = tblFuncionariosTotais;
    if (totais.param(QStringLiteral("ID_PERIODO")) != idPeriodo) {
        totais.setParam(QStringLiteral("ID_PERIODO"), idPeriodo);
        if (totais.active()) totais.requery();
    }
    totais.open();

    // 1.
    if (funcionario.acumuladas) {
        bool achou = false;
        QString saldoAnterior;
        lerPeriodoAnterior(idFuncionario, idPeriodo, achou, saldoAnterior);
        if (achou) {
            totais.edit();
            totais.fieldByName(QStringLiteral("HR_ACUMULADAS")).setAsString(saldoAnterior);
            totais.post();
        }
    }

    // 2.
    ponto::RegrasPeriodo regras;
    regras.compensacao = funcionario.compensacao;
    regras.acumuladas = funcionario.acumuladas;
    regras.extras = funcionario.extras == QLatin1String("S");
    if (!totais.isEmpty()) {
        regras.acumuladasMinutos = HoraParaMinutos(texto(totais, "HR_ACUMULADAS"));
        regras.pagasMinutos = HoraParaMinutos(texto(totais, "HR_PAGAS"));
    }

    // 3.
    std::vector<ponto::DiaApurado> dias;
    rules::percorrer(tblApontamentos, [&dias, &jornadas](ds::Dataset& a) {
        ponto::DiaApurado dia;
        dia.tipo = texto(a, "TP_APONTAMENTO");
        dia.horas.trabalhadas = HoraParaMinutos(texto(a, "HR_TRABALHADAS"));
        dia.horas.fora = HoraParaMinutos(texto(a, "HR_FORA"));
        dia.horas.extras50 = HoraParaMinutos(texto(a, "HR_EXTRAS_50"));
        dia.horas.extras100 = HoraParaMinutos(texto(a, "HR_EXTRAS_100"));
        dia.horas.noturno = HoraParaMinutos(texto(a, "HR_NOTURNO"));
        dia.horas.devidas = HoraParaMinutos(texto(a, "HR_DEVIDAS"));
        const QDate data = a.fieldByName(QStringLiteral("DT_APONTAMENTO")).asDateTime().date();
        dia.jornada = data.isValid() ? jornadas[static_cast<size_t>(ponto::DiaSemana(data))] : 0;
        dias.push_back(dia);
    });

    // 4. and 5.
    const ponto::TotaisPeriodo t = ponto::TotalizarPeriodo(dias, regras);
    totais.edit();
    totais.fieldByName(QStringLiteral("ID_PERIODO")).setValue(idPeriodo);
    const auto hora = [&totais](const char* coluna, int minutos) {
        totais.fieldByName(QLatin1String(coluna)).setAsString(MinutosParaHora(minutos));
    };
    hora("HR_TRABALHADAS", t.horas.trabalhadas);
    hora("HR_EXTRAS_50", t.horas.extras50);
    hora("HR_EXTRAS_100", t.horas.extras100);
    hora("HR_NOTURNO", t.horas.noturno);
    hora("HR_FORA", t.horas.fora);
    hora("HR_DEVIDAS", t.horas.devidas);
    hora("HR_SUSPENSAO", t.suspensao);
    hora("HR_FERIADOS", t.feriados);
    hora("HR_FALTAS", t.faltas);
    totais.fieldByName(QStringLiteral("NR_FALTAS")).setAsInteger(t.nrFaltas);
    hora("HR_SALDO", t.saldo);
    totais.post();
    guarda.commit();
}

// ---------------------------------------------------------------------------------------------
// schedules

void TdtmUlvan::tblHorariosAfterPost(ds::Dataset& DataSet) {
    const QVariant idHorario = DataSet.fieldByName(QStringLiteral("ID_HORARIO")).value();
    {
        // Every employee on the schedule gets its days anew; a failure halfway leaves every week
        // as it was.
        fb::TransactionGuard guarda(m_db.connection());
        ds::executeSql(
            m_db,
            QStringLiteral("DELETE FROM ULV_FUNCIONARIOS_HORARIOS\nWHERE ID_FUNCIONARIO IN (SELECT "
                           "ID_FUNCIONARIO FROM ULV_FUNCIONARIOS WHERE ID_HORARIO = :ID_HORARIO)"),
            {{QStringLiteral("ID_HORARIO"), idHorario}});
        ds::executeSql(
            m_db,
            QStringLiteral(
                "INSERT INTO ULV_FUNCIONARIOS_HORARIOS (ID_FUNCIONARIO, TP_DIA, HR_ENTRADA_1, HR_SAIDA_1, "
                "HR_ENTRADA_2, HR_SAIDA_2, HR_ENTRADA_3, HR_SAIDA_3, HR_ENTRADA_4, HR_SAIDA_4, HR_JORNADA, "
                "ID_USUARIO, DT_ATUALIZACAO)\nSELECT F.ID_FUNCIONARIO, D.TP_DIA, D.HR_ENTRADA_1, "
                "D.HR_SAIDA_1, D.HR_ENTRADA_2, D.HR_SAIDA_2, D.HR_ENTRADA_3, D.HR_SAIDA_3, D.HR_ENTRADA_4, "
                "D.HR_SAIDA_4, D.HR_JORNADA, CAST(:ID_USUARIO AS INTEGER), CAST(:DT_ATUALIZACAO AS DATE)\n"
                "FROM ULV_FUNCIONARIOS F, ULV_HORARIOS_DIAS D\nWHERE F.ID_HORARIO = :ID_HORARIO AND "
                "D.ID_HORARIO = :ID_HORARIO"),
            {{QStringLiteral("ID_HORARIO"), idHorario},
             {QStringLiteral("ID_USUARIO"), dtmSistema->UsuarioId},
             {QStringLiteral("DT_ATUALIZACAO"), QDateTime::currentDateTime()}});
        guarda.commit();
    }
    if (tblFuncionarios.active()) {
        // As after the copy through the list: every employee shows, inactive ones too.
        tblFuncionarios.setFiltered(false);
        tblFuncionarios.first();
    }
    if (tblFuncionariosHorarios.active() && !tblFuncionariosHorarios.isEditing())
        tblFuncionariosHorarios.refresh();
}

void TdtmUlvan::tblHorariosDiasAfterPost(ds::Dataset&) {
    // The schedule's own post copies the days to its employees.
    if (tblHorarios.active() && !tblHorarios.isEditing()) tblHorarios.edit();
}
