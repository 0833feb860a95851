// The statements the module sends to the host database, taken from the code that sends them
// (the common routines, the framework's and the parameters screens' functions and tables) and
// run on the demo database through the module's own "Data_Base", with what each must give.
// Statements of screens not built yet stand at the end as they will be written, with their
// results too; each moves up to its screen's function when the screen arrives.

#include "framework/EntryGrid5.h"
#include "framework/Erro.h"
#include "framework/Permissions.h"
#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "framework/SortStatements.h"
#include "host/db/HostDatabase.h"
#include "module/DbRoutines.h"
#include "module/Session.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/ParametrosValidacaoDados.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "tests/module/ModuleDb.h"

#include <QDateTime>

namespace {

// The rows a statement gives: column names (upper case) and values.
struct Result {
    // In the order of the statement's fields. A column's position here is also its position in
    // each row below, which value() relies on.
    QStringList columns;
    QList<QVariantList> rows;

    // The name is upper-cased because open() stores the names that way; QString does this for
    // accented letters too, so "Descrição" finds DESCRIÇÃO. A row past the end or an unknown
    // column gives an invalid QVariant, which reads as 0 or as empty text, so tests that need the
    // row check rows.size() first. A negative row is not caught.
    QVariant value(int row, const QString& column) const {
        const qsizetype c = columns.indexOf(column.toUpper());
        return row < rows.size() && c >= 0 ? rows[row][c] : QVariant();
    }
    QVariant first(const QString& column) const { return value(0, column); }
};

// Sets the parameters by name, so the map needs one entry for each parameter the statement uses,
// under the name written there. The C++ type of the value decides how it is sent, which makes the
// way a literal is written in a test matter: 2 and "2" take different branches.
void bind(db::Query& q, const QVariantMap& params) {
    for (auto it = params.begin(); it != params.end(); ++it) {
        db::Param& p = q.paramByName(it.key());
        // String literals in the tables below become QString when they are put in a QVariant, so
        // "SP" or "UN" takes the first branch.
        switch (it.value().typeId()) {
        case QMetaType::QString:
            p.setAsString(it.value().toString());
            break;
        // Needed for codes with decimals such as 1.101: toLongLong() would round it to 1 and the
        // row would not be found.
        case QMetaType::Double:
            p.setAsFloat(it.value().toDouble());
            break;
        // Plain ints such as 1 or 1130101 arrive here and are widened to 64 bits. An invalid
        // QVariant would also arrive here and be sent as 0, so this helper has no way to bind an
        // SQL NULL.
        default:
            p.setAsInteger(it.value().toLongLong());
        }
    }
}

// Opens the statement on "Data_Base" as a screen's query does and reads every row.
Result open(const QStringList& sql, const QVariantMap& params = {}) {
    // The query lives only in this function. Everything a test needs is copied into the Result,
    // which stays valid after the query is gone.
    db::Query q;
    q.setSql(sql);
    bind(q, params);
    q.open();
    Result r;
    // The names come from the fields and not from the rows, so a statement that gives no rows
    // still reports its columns; the filter criteria test depends on that.
    for (int i = 0; i < q.fieldCount(); ++i)
        r.columns << q.field(i).fieldName().toUpper();
    // Walks the cursor from the first row to the end and takes the values in field order, so
    // rows[r][c] belongs to columns[c]. An empty answer is at eof at once and leaves rows empty.
    for (q.first(); !q.eof(); q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i).value();
        r.rows << row;
    }
    return r;
}

// For statements that give no rows. It reports nothing back, not even how many rows were touched,
// so a test has to read the table afterwards to see the effect. A database error leaves as an
// exception.
void execute(const QStringList& sql, const QVariantMap& params = {}) {
    db::Query q;
    q.setSql(sql);
    bind(q, params);
    q.execSql();
}

// Common ground of the tests. Several of them write while others expect exact counts and next
// keys, so the expected numbers hold only for the demo data as loaded, plus what the same test has
// written before.
class HostStatements : public ModuleDbTest {
protected:
    // Company 1 is made current after the base class has done its own set-up. Tests that ask for
    // the current company without setting one, such as the first line of TheCompanyOfTheSession,
    // expect this value.
    void SetUp() override {
        ModuleDbTest::SetUp();
        hostdb::setSessionCompany(*session, 1);
    }
    // Reads one number straight through the session, without db::Query, so that what the module
    // wrote is checked by another way than the one that wrote it. Despite the name it serves for
    // any single numeric value, for instance a flag or a code; a null reads as 0.
    int count(const QString& hostSql, const QVariantMap& params = {}) {
        return session->scalar(hostSql, params).toInt();
    }
};

} // namespace

// ---- The common routines (module/) ----

TEST_F(HostStatements, SessionRowsAreReadInOrderAndConsumed) {
    // The row numbered 2 goes in before the row numbered 1, so a routine that returned the rows in
    // the order of insertion would give SERVER NAME first and fail.
    session->exec("insert into korva.korva_session (name, c_value, n_value) values "
                  "('*BDE*SERVER NAME', 'PRODUCAO', 2)");
    session->exec("insert into korva.korva_session (name, c_value, n_value) values "
                  "('*BDE*LANGUAGE', '3', 1)");
    // The expected text fixes the whole format: the *BDE* prefix is dropped, each row becomes
    // NAME=value, the lines are joined by CR LF and none follows the last one.
    EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\r\nSERVER NAME=PRODUCAO");
    // Reading also removes the rows, so a second read would not meet the same parameters again.
    EXPECT_EQ(count("select count(*) from korva.korva_session where name like '*BDE*%'"), 0);
}

TEST_F(HostStatements, TheSessionTheServerAndTheConfiguration) {
    EXPECT_FALSE(UsuarioBanco().isEmpty());
    // The difference is taken without its sign, as the server's clock may be ahead of or behind
    // the one of the test machine. Up to two minutes are tolerated.
    EXPECT_LT(qAbs(DataHoraServidor().secsTo(QDateTime::currentDateTime())), 120);
    // The names are given in lower and in upper case, and both must find their column. The failing
    // column is named in the message, since all six share one expectation.
    for (const char* column : {"plano_contas_unificado", "utiliza_fundersul",
                               "utiliza_credito_presumido", "UTILIZA_ICMS_ST_ANTECIPADO",
                               "LOTES_ABATE_MANUAL_RESERVADOS", "UTILIZA_ORDEM_RECEBIMENTO"})
        EXPECT_EQ(ValorConfiguracao(column).toInt(), 1) << column;
    // A role the database does not know must give a plain false, not an error.
    EXPECT_FALSE(PossuiRole("KORVA_ROLE_QUE_NAO_EXISTE"));
}

// Calling the routine uses up a number, so the order of these lines matters. The first and the
// last ask the same sequence and get 3 and then 4; the two calls between them go to other
// sequences and must not move it. Names in lower and upper case are both accepted.
TEST_F(HostStatements, SequencesContinueAfterTheDemoKeys) {
    EXPECT_EQ(ProximoSequencial("KORVA_PEC.SQ_PARAMETROS_TFSA"), 3);
    EXPECT_EQ(ProximoSequencial("korva_pec.sq_tara_grupo_especie"), 3);
    EXPECT_EQ(ProximoSequencial("KORVA_VEN.SQ_GRUPO_ICMS_BENEFICIO_FISCAL"), 3);
    EXPECT_EQ(ProximoSequencial("KORVA_PEC.SQ_PARAMETROS_TFSA"), 4);
}

TEST_F(HostStatements, TheCompanyOfTheSession) {
    EXPECT_EQ(EmpresaAtual(), 1);
    // The company is changed through the data module and then read back with EmpresaAtual(), which
    // shows that both work on the same state. Company 2 stays current for the rest of the test.
    dataModule->SetEmpresa(2);
    EXPECT_EQ(EmpresaAtual(), 2);
    // The name is expected in capitals, while BuscaCampo in the next test reads the RAZAO_SOCIAL
    // of company 1 in mixed case.
    EXPECT_EQ(NomeDaEmpresa(2), "FRIGORÍFICO VALE DO TAQUARI S/A - FILIAL RIO VERDE");
    // A company that does not exist gives an empty name, and further down an empty line of
    // business, so callers get no exception for an unknown code.
    EXPECT_EQ(NomeDaEmpresa(999), "");
    EXPECT_EQ(RamoAtividadeEmpresa(1), "FRIG");
    EXPECT_EQ(RamoAtividadeEmpresa(4), "COM");
    EXPECT_EQ(RamoAtividadeEmpresa(999), "");
    // The routine gives a pointer, and null is the normal answer when there is no logo; a caller
    // has to test it before use.
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "the demo companies have no logo";
}

TEST_F(HostStatements, OneColumnByKeyWithTheCallersCondition) {
    // The key is passed as text here and as a number below; both forms must find the row.
    EXPECT_EQ(BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1").toString(),
              "Frigorífico Vale do Taquari S/A");
    // An extra condition on top of the key. Category 3 meets it and gives its description.
    // Category 8 has ATIVA = 0, as the browse screen's test reads, so with the same condition it
    // gives null, just as a row that is not there.
    const char* activeCategory = "ATIVA = 1 ";
    EXPECT_EQ(BuscaCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
                         "SEQUENCIAL_CATEGORIA_ENTRADA", 3, activeCategory)
                  .toString(),
              "Complemento de Preço de Gado");
    EXPECT_TRUE(BuscaCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
                           "SEQUENCIAL_CATEGORIA_ENTRADA", 8, activeCategory)
                    .isNull())
        << "an inactive category";
    // The variant for several columns: they are listed in one string and come back as one record,
    // read by name. The ASSERT that follows stops the test on a null pointer before it is
    // dereferenced.
    const auto found =
        BuscaCampos("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL, RAMO_ATIVIDADE", "CODIGO_EMPRESA", 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->byName("RAMO_ATIVIDADE").value.toString(), "FRIG");
}

TEST_F(HostStatements, ActiveFlagsOfReferencedRows) {
    // Takes the place of the message display and keeps what would have been shown. It must exist
    // before the checks run, as a refused category produces a message.
    ui::ScriptedMessages messages;
    EXPECT_TRUE(CategoriaPedidoAtiva(1));
    EXPECT_FALSE(CategoriaPedidoAtiva(5));
    // One message after two calls: category 5 was refused with a message and category 1 passed in
    // silence. The count is taken before the layout and entity checks, so it says nothing about
    // those.
    EXPECT_EQ(messages.shown.size(), 1) << "the user is told why";
    EXPECT_EQ(LayoutExportacaoAtivo(1), 1);
    EXPECT_EQ(LayoutExportacaoAtivo(5), 0);
    EXPECT_EQ(EntidadeAtiva(101), 1);
    EXPECT_EQ(EntidadeAtiva(103), 0);
    // The codes are text and keep their leading zeros. 060 and 061 differ only in the last digit
    // and get opposite answers, so the whole code has to be compared.
    EXPECT_TRUE(SituacaoMonofasica("002"));
    EXPECT_TRUE(SituacaoMonofasica("061"));
    EXPECT_FALSE(SituacaoMonofasica("060"));
}

// ---- The framework ----

TEST_F(HostStatements, PermissionFlagsOfTheRoutine) {
    // The flags are negative: true means the action is forbidden. With nothing set for the
    // routine, all three must be false, which leaves every action open.
    fw::Permissions p = fw::readPermissions();
    EXPECT_FALSE(p.noInsert || p.noUpdate || p.noDelete);
    // Insert and delete are forbidden and update is left allowed, so a mix-up between the flags
    // would show. The permissions are a copy taken when read, hence the second readPermissions()
    // after the change.
    hostdb::setRoutinePermissions(*session, true, false, true);
    p = fw::readPermissions();
    EXPECT_TRUE(p.noInsert);
    EXPECT_FALSE(p.noUpdate);
    EXPECT_TRUE(p.noDelete);
}

TEST_F(HostStatements, TheHostsMessageForAFailure) {
    // The text of an Oracle error goes in and the host's own message for it comes out. Only its
    // opening is compared, so anything after it may vary.
    EXPECT_TRUE(mensagemErro("ORA-00001: unique constraint (KORVA_VEN.PK_GRUPO_ICMS) violated")
                    .startsWith("Registro já cadastrado!"));
}

TEST_F(HostStatements, AccountingInconsistenciesAreRecordedListedAndCleared) {
    // Records first, lists next and clears last; each step works on what the one before left in
    // the database.
    gravaInconsistencia();
    const Result listed = open(inconsistenciaSql());
    // An ASSERT, because the checks below read the first row and would only compare empty values
    // if the list were empty.
    ASSERT_EQ(listed.rows.size(), 2);
    EXPECT_EQ(listed.first("ESPECIE").toString(), "DP") << "ordered by date, then kind";
    EXPECT_EQ(listed.first("DESCRICAO").toString(),
              "Histórico contábil inexistente para o título a pagar.");
    // The same statement is opened again after the clearing, so the empty answer can be set
    // against the two rows seen above.
    zeraInconsistencia();
    EXPECT_TRUE(open(inconsistenciaSql()).rows.isEmpty());
}

TEST_F(HostStatements, TheFilterCriteriaStartEmptyWithTheirColumns) {
    const Result criteria = open(criterioFiltroSql());
    EXPECT_TRUE(criteria.rows.isEmpty());
    // The lists are compared element by element, so the order of the columns counts as well as
    // their names.
    EXPECT_EQ(criteria.columns, QStringList({"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"}));
}

// The rows are chosen so that the two orders disagree. By n_value the row *BDE*B (1) comes before
// *BDE*A (2); by NAME it is the other way round. Getting *BDE*A first therefore proves that the
// title sort took effect.
TEST_F(HostStatements, ATitleSortWrapsTheStatement) {
    session->exec("insert into korva.korva_session (name, c_value, n_value) values "
                  "('*BDE*B', 'b', 1)");
    session->exec("insert into korva.korva_session (name, c_value, n_value) values "
                  "('*BDE*A', 'a', 2)");
    // The statement already has its own order by, which is the harder case: the new sort has to
    // prevail over it and the result must still be valid SQL.
    const QString text =
        "select * from korva.korva_session where name like '*BDE*%' order by n_value";
    // The direction is worked out from the statement's present text. As it is not yet sorted on
    // NAME, the first sort is ascending, as the result below confirms.
    const QStringList sorted =
        fw::sortsql::orderBy2(text, "NAME", fw::sortsql::nextDirection2(text, "NAME"));
    const Result r = open(sorted);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.first("NAME").toString(), "*BDE*A");
}

// ---- The parameters screen ----

TEST_F(HostStatements, TheBrowseScreensQueries) {
    const Result companies = open(parametros::empresaSql());
    ASSERT_EQ(companies.rows.size(), 6) << "the companies the user may see";
    // Each labelled with its two-digit code, so the list runs in the order of the codes.
    const QString first = companies.first("RAZAO_SOCIAL").toString();
    // The label is checked in pieces, the opening bracket, the digits and the ending, so that
    // blanks padded inside the brackets do not matter.
    EXPECT_TRUE(first.startsWith('(') && first.endsWith(") Frigorífico Vale do Taquari S/A"))
        << first.toStdString();
    EXPECT_TRUE(first.contains("01")) << first.toStdString();

    // The same statement is asked twice, once for an account that may be used and once for one
    // that may not. The refusal is simply an empty result, so the number of rows is the answer.
    const QVariantMap account{{"CODIGO_EMPRESA", 2}, {"CODIGO_EMPENHO", 1130101}};
    EXPECT_EQ(open(parametros::empenhoSql(), account).rows.size(), 1)
        << "a branch posts to its head office's accounts";
    EXPECT_TRUE(open(parametros::empenhoSql(), {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPENHO", 2130000}})
                    .rows.isEmpty())
        << "an account with sub-accounts";
    EXPECT_EQ(open(parametros::validaCategoriaAtivaSql(), {{"sequencial_categoria_entrada", 8}})
                  .first("ATIVA")
                  .toInt(),
              0);
    EXPECT_EQ(open(parametros::visualizaHistoricoSql()).first("VISUALIZA").toInt(), 1);
}

TEST_F(HostStatements, TheSaveWritesTheNotesAndTheRowGoesByItsOldKey) {
    // The two notes are written for company 2 and one is then read back through the session, as
    // execute() itself gives no sign of what it changed.
    execute(parametros::notasFunruralSql(), {{"OBSERVACAO_FUNRURAL_FOLHA", "Texto da folha"},
                                             {"OBSERVACAO_FUNRURAL_RECEITA", "Texto da receita"},
                                             {"CODIGO_EMPRESA", 2}});
    EXPECT_EQ(session
                  ->scalar("SELECT OBSERVACAO_FUNRURAL_RECEITA FROM KORVA_PEC.PARAMETROS "
                           "WHERE CODIGO_EMPRESA = 2")
                  .toString(),
              "Texto da receita");
    // The OLD_ parameter carries the key by which the row is found. The count for 77 shows that no
    // such row is left, and the total of 3 guards against a delete that reaches other companies.
    execute(parametros::deleteSql(), {{"OLD_CODIGO_EMPRESA", 77}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 77"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS"), 3);
}

TEST_F(HostStatements, TheFreightSurchargeRightOfOneUserOrOfAll) {
    // NVL turns a null flag into 0, so employees whose flag was never filled in count as not
    // having the right.
    const QString holders = "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO "
                            "WHERE NVL(PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1";
    execute(parametros::permissaoValorAdicionalFreteSql(),
            {{"PERMITE_VALOR_ADICIONAL_FRETE", 1}, {"USERNAME", "MRIBEIRO"}});
    // Counted between the two statements, because the second one starts from the result of the
    // first.
    EXPECT_EQ(count(holders), 4);
    execute(parametros::permissaoValorAdicionalFreteSql(),
            {{"PERMITE_VALOR_ADICIONAL_FRETE", 0}, {"USERNAME", ""}});
    // The count falls from 4 to 1: three holders lose the right, and the one who stays is the
    // employee the statement does not reach.
    EXPECT_EQ(count(holders), 1) << "the employee without a user name keeps the right";
}

TEST_F(HostStatements, EachSubGridListsTheCompanysRows) {
    // Rows expected for company 1, under the name of the query. A query added to the screen needs
    // an entry here too, or the comparison of sizes below fails.
    const QMap<QString, int> rowsOfCompany1 = {{"Q_Paramentros_Natureza_Operacao", 2},
                                               {"Q_TFSA", 2},
                                               {"Q_Fundesa", 3},
                                               {"Q_Fundeinfra_Categoria", 1},
                                               {"Q_Fundeinfra_Fornecedor", 1},
                                               {"Q_UsuarioValorAdicionalFrete", 3},
                                               {"Q_Imprime_GTA", 27},
                                               {"Q_LinhaProducao", 2},
                                               {"qryUsuario", 1},
                                               {"qryTaraGrupoEspecie", 2},
                                               {"Q_Produto", 2},
                                               {"Q_ParametrosSumario", 2}};
    // Compared in both directions by the sizes and then by name: value() gives 0 for a name
    // missing from the map, so a renamed query that has rows fails in the loop.
    EXPECT_EQ(parametros::childQueries().size(), size_t(rowsOfCompany1.size()));
    for (const parametros::ChildQuery& child : parametros::childQueries()) {
        QVariantMap params;
        // Some lists do not depend on the company and leave companyParam empty. Binding a
        // parameter their statement lacks would be wrong, so they are opened with no parameters.
        if (!child.companyParam.isEmpty())
            params.insert(child.companyParam, 1);
        // The exception is caught for each query, so one statement the database refuses is
        // reported by name and the others still run.
        try {
            EXPECT_EQ(open(child.selectSql, params).rows.size(), rowsOfCompany1.value(child.name))
                << child.name.toStdString();
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << child.name.toStdString() << ": " << e.what();
        }
    }
}

TEST_F(HostStatements, SubGridsWriteTheirRows) {
    // The same pattern three times: the new value under its column name, the row's key under an
    // OLD_ name, and then the value read from the table behind the grid. The names follow the case
    // used in each statement. findChildQuery() is dereferenced at once, so the name must be one of
    // the listed queries.
    execute(parametros::findChildQuery("Q_Imprime_GTA")->modifySql,
            {{"IMPRIME_GTA_NOTA", 1}, {"OLD_UF", "SP"}});
    EXPECT_EQ(count("SELECT IMPRIME_GTA_NOTA FROM KORVA_MAT.ESTADO WHERE UF = 'SP'"), 1);
    execute(parametros::findChildQuery("Q_LinhaProducao")->modifySql,
            {{"pesagem_item_recebimento", 1}, {"OLD_ID_LINHA_PRODUCAO", 2}});
    EXPECT_EQ(count("SELECT PESAGEM_ITEM_RECEBIMENTO FROM KORVA_PCP.LINHA_PRODUCAO "
                    "WHERE ID_LINHA_PRODUCAO = 2"),
              1);
    execute(parametros::findChildQuery("Q_Produto")->modifySql,
            {{"id_especie_gado_cupim", 2}, {"old_sequencial_produto", 4}});
    EXPECT_EQ(count("SELECT ID_ESPECIE_GADO_CUPIM FROM KORVA_VEN.PRODUTO "
                    "WHERE SEQUENCIAL_PRODUTO = 4"),
              2);

    // The whole life of a row: inserted with the fixed key 900, seen in the grid's own select and
    // deleted by that key. The list has 1 row in the demo data, so it must go to 2 and back to 1.
    // The select also proves that the inserted row is found under company 1.
    const parametros::ChildQuery* exempt = parametros::findChildQuery("Q_Fundeinfra_Categoria");
    execute(exempt->insertSql, {{"id_parametros_fundeinfra", 900},
                                {"codigo_empresa", 1},
                                {"categoria_entrada_isenta", 11}});
    EXPECT_EQ(open(exempt->selectSql, {{exempt->companyParam, 1}}).rows.size(), 2);
    execute(exempt->deleteSql, {{"old_id_parametros_fundeinfra", 900}});
    EXPECT_EQ(open(exempt->selectSql, {{exempt->companyParam, 1}}).rows.size(), 1);
}

TEST_F(HostStatements, EachComboListHasItsRows) {
    // Rows expected in each combo list. As with the sub-grids, the sizes are compared first, so a
    // list added without an entry here is noticed.
    const QMap<QString, int> rows = {{"qryQuandoImprimir", 2},       {"Q_TipoLote", 2},
                                     {"Q_FormaEscala", 2},           {"Q_PesquisaTipo", 2},
                                     {"Q_PontoDesclassificacao", 3}, {"Q_boletimAbate", 2},
                                     {"Q_CategoriaPesagem", 3}};
    EXPECT_EQ(parametros::fixedLists().size(), size_t(rows.size()));
    // These statements take no parameters. A list whose name is not in the map is compared with 0
    // rows.
    for (const parametros::FixedList& list : parametros::fixedLists())
        EXPECT_EQ(open(list.selectSql).rows.size(), rows.value(list.name))
            << list.name.toStdString();
    // Besides the number of rows, the first one is checked for this list, which fixes where its
    // order begins.
    EXPECT_EQ(open(parametros::findFixedList("Q_PontoDesclassificacao")->selectSql)
                  .first("PONTO_CONTROLE")
                  .toString(),
              "CAL");
}

// The single checks of the save, each with a key of the demo data and what it reads.
TEST_F(HostStatements, TheSavesSingleChecksReadWhatTheyCheck) {
    namespace v = parametros::validacao;
    // One check: the statement, its key, the column the save looks at and the value the demo data
    // holds there.
    struct Check {
        QStringList sql;
        QVariantMap params;
        const char* column;
        // Compared as text, so the number 1 here equals a database value of another numeric type,
        // and names and letters can use the same field.
        QVariant expected;
    };
    // Where the answer is a flag, the table tries to cover more than one outcome:
    // necessitaAgenteSql gives 1 for company 1 and 0 for company 3, which a statement that ignored
    // its parameter could not do.
    const std::vector<Check> checks = {
        {v::ocorrenciaTfsaSql(), {{"codigo_ocorrencia", 14}}, "DEDUZIR_ACERTO", 1},
        {v::grupoIcmsSql(), {{"cod_grupo_icms", 20}}, "SEQUENCIAL", 2},
        {v::naturezaCategoriaSql(),
         {{"SEQUENCIAL_CATEGORIA_ENTRADA", 6}, {"CODIGO_EMPRESA", 1}},
         "ID_PARAMETROS_NAT_OPERACAO",
         2},
        {v::tipoImpostoSql(), {{"codigo_tipo_imposto", 20}}, "ENTRADA", 0},
        {v::unidadeMedidaSql(),
         {{"codigo_unidade_medida", "UN"}},
         "VISIVEL_FATURAMENTO_ENTRADA",
         0},
        {v::integracaoApiSql(), {{"ID_INTEGRACAO_API", 2}}, "NOME", "Rastreabilidade SISBOV"},
        {v::necessitaAgenteSql(), {{"codigo_empresa", 1}}, "NECESSITA_AGENTE", 1},
        {v::necessitaAgenteSql(), {{"codigo_empresa", 3}}, "NECESSITA_AGENTE", 0},
        {v::categoriaEntradaEstornoSql(), {{"sequencial_categoria_entrada", 7}}, "NFE_ESTORNO", 1},
        {v::categoriaSaidaEstornoSql(), {{"sequencial_categoria_pedido", 6}}, "ATIVA", 0},
        {v::ocorrenciaAcertoSql(), {{"codigo_ocorrencia", 12}}, "TIPO", "C"},
    };
    for (const Check& c : checks) {
        const Result r = open(c.sql, c.params);
        // Exactly one row is required. As an ASSERT it ends the test at the first statement that
        // misses this, because first() would otherwise compare an empty value; the checks after it
        // are then not run.
        ASSERT_EQ(r.rows.size(), 1) << c.sql.join(' ').toStdString();
        EXPECT_EQ(r.first(c.column).toString(), c.expected.toString())
            << c.sql.join(' ').toStdString();
    }
}

// Every code field of the editor: its search lists the rows it offers, and its exit check
// finds a known code's description (or refuses a code its condition leaves out).
TEST_F(HostStatements, EachCodeFieldsSearchAndExitCheck) {
    using parametros::lookup::LookupInstance;
    using parametros::lookup::SearchKind;
    struct Expected {
        int searchRows;
        QVariant code;
        QVariant description; // null: the code is refused
    };
    const QMap<QString, Expected> fields = {
        {"DBEdit1", {6, 1, "Frigorífico Vale do Taquari S/A"}},
        {"DBEdit12", {6, 1140101, "Transferências entre Filiais"}},
        {"DBEdit13", {6, "TR", "Transferência entre Filiais"}},
        {"DBEdit15", {11, 6.151, "Transferência de produção - outro estado"}},
        {"DBEdit39", {9, 101, "João Batista Pereira"}},
        {"DBEdit40", {3, 1, "Fazenda Santa Luzia"}},
        {"DBEdit10", {6, 1130101, "Adiantamento a Fornecedores de Gado"}},
        {"DBEdit18", {3, 100, "Abate de Bovinos"}},
        {"DBEdit24", {6, 1130201, "ICMS a Recuperar sobre Adiantamentos"}},
        {"DBEdit35", {3, 101, "Adiantamento de compra de gado"}},
        {"dbLayoutAbate", {5, 1, "Etiqueta de Carcaça 10x15 - Zebra"}},
        {"edtTipoMovimentacao", {3, 2, QVariant()}},
        {"edtTipoMovimentacaoSaida", {3, 2, "Saída de Matéria-Prima para Produção"}},
        {"dbedtMovSaidaDevolucao", {3, 3, "Devolução de Matéria-Prima"}},
        {"edtTipoMovimentacaoEntrada", {3, 4, "Entrada de Matéria-Prima"}},
        {"DBEntClass", {3, 5, "Reclassificação de Matéria-Prima - Entrada"}},
        {"DBSaiClass", {3, 6, "Reclassificação de Matéria-Prima - Saída"}},
        {"dbEtqIdRastreabilidade", {5, 3, "Etiqueta de Identificação (Crachá)"}},
        {"DBEdit34", {4, "OLD", QVariant()}},
        {"DBEditLayoutEtqCouro", {5, 4, "Etiqueta de Rastreabilidade do Couro"}},
        {"DBEdit22", {4, 2, "Etiqueta de Classificação Final"}},
        {"edtAPIIntegracaoClassificacaoAutomatica",
         {2, 1, "Classificação Automatizada de Carcaças - VisaoCarne"}},
        {"edtQualidadePadraoCarcaca", {4, 1, "Carcaça Padrão"}},
        {"DBEdit9", {6, 1130101, "Adiantamento a Fornecedores de Gado"}},
        {"DBEdit3", {3, 100, "Abate de Bovinos"}},
        {"DBEdit6", {10, 1, "Compra de Gado a Prazo"}},
        {"DBEdit7", {10, 1, "Compra de Gado a Prazo"}},
        {"DBEdit4", {11, 1.101, "Compra para industrialização"}},
        {"DBEdit5", {11, 1.101, "Compra para industrialização"}},
        {"DBEdit2", {2, 3, "Complemento de Preço de Gado"}},
        {"DBEdit31", {11, 1.101, "Compra para industrialização"}},
        {"DBEdit32", {11, 1.101, "Compra para industrialização"}},
        {"DBEdit29", {10, 1, "Compra de Gado a Prazo"}},
        {"DBEdit30", {4, 1, "Venda de Carne Bovina"}},
    };
    QStringList listed;
    for (const LookupInstance& field : parametros::lookup::lookupInstances())
        listed << QString::fromLatin1(field.field);
    for (const QString& name : fields.keys())
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    for (const LookupInstance& field : parametros::lookup::lookupInstances()) {
        const QString name = QString::fromLatin1(field.field);
        ASSERT_TRUE(fields.contains(name)) << "a code field with no expected rows: " << field.field;
        const Expected& e = fields[name];
        QString search = QString::fromUtf8(field.searchSql);
        if (field.searchKind == SearchKind::WithCompany)
            search += QStringLiteral("1");
        EXPECT_EQ(open({search}).rows.size(), e.searchRows) << field.field;
        const QVariant found =
            BuscaCampo(field.table, field.returned, field.key, e.code, field.condition);
        if (e.description.isNull())
            EXPECT_TRUE(found.isNull()) << field.field;
        else
            EXPECT_EQ(found.toString(), e.description.toString()) << field.field;
    }
}

// ---- Screens not built yet: their statements as they will send them ----

namespace {

// One statement with its parameters and what it must give. The members are filled by position in
// the list below, so their order here may not change on its own.
struct Pending {
    const char* sql;
    QVariantMap params;
    int rows;           // rows a select gives; -1 for a statement that gives none
    const char* column; // a column of the first row, or nullptr
    // Looked at only when column is set; entries without a column leave it empty.
    QVariant firstValue;
};

// The order of the entries is part of the test, as they run one after the other on the same data.
// The list of ICMS groups expects 3 rows and so stands before the insert of code 99; the check
// that 99 exists stands after it. In the same way the two lists of group 2 expect 5 items and come
// before item 8 is deleted. A new entry that writes must not disturb the counts that follow it.
const std::vector<Pending>& pendingStatements() {
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<Pending> list = {
        {R"sql(UPDATE DUAL SET DUMMY = DUMMY)sql", {}, -1, nullptr, {}},
        {R"sql(SELECT USERNAME "Usuário", NOME "Nome" FROM KORVA_rh.funcionario WHERE username IS NOT NULL AND situacao = 'A'AND NOT EXISTS(SELECT USUARIO FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM  WHERE USUARIO = USERNAME))sql",
         {},
         3,
         nullptr,
         {}},
        {R"sql(SELECT CODIGO_PRODUTO "Código", DESCRICAO "Descrição" FROM KORVA_VEN.PRODUTO WHERE PRODUTO_CUPIM = 0)sql",
         {},
         6,
         nullptr,
         {}},
        {R"sql(UPDATE KORVA_VEN.PRODUTO SET PRODUTO_CUPIM = :TIPO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO)sql",
         {{"TIPO", 1}, {"CODIGO_PRODUTO", 2005}},
         -1,
         nullptr,
         {}},
        {R"sql(SELECT id_especie_gado "Código", descricao "Descrição" FROM korva_pec.especie_gado where ativo = 1 order by descricao)sql",
         {},
         5,
         "Descrição",
         "Bezerro"},
        {R"sql(SELECT id_grupo_especie "Código", descricao "Descrição" FROM korva_pec.grupo_especie order by descricao)sql",
         {},
         3,
         "Descrição",
         "Fêmeas Adultas"},
        {R"sql( select i.descricao 
       ,CASE WHEN I.CIFRA IS NOT NULL THEN 'Valor '||I.Cifra else 'Valor Índice' end CIFRA  
       ,korva_fin.valor_indice(i.codigo_indice, trunc(sysdate)) cotacao_indice 
   from korva_fin.indice i 
  where i.codigo_indice = :codigo_indice )sql",
         {{"codigo_indice", 5}},
         1,
         "CIFRA",
         "Valor UPF"},
        {R"sql( SELECT NOP.NOME
   FROM KORVA_MAT.NATUREZA_OPERACAO NOP
  WHERE NOP.CODIGO_NATUREZA_OPERACAO = :NATUREZA_DENTRO_ESTADO)sql",
         {{"NATUREZA_DENTRO_ESTADO", 1.101}},
         1,
         "NOME",
         "Compra para industrialização"},
        {R"sql( select RAZAO_SOCIAL 
       ,CODIGO_EMPRESA  
   from KORVA_FIS.EMPRESA 
  where CODIGO_EMPRESA = :CODIGO_EMPRESA )sql",
         {{"CODIGO_EMPRESA", 6}},
         1,
         "RAZAO_SOCIAL",
         "Frigorífico Vale do Taquari Paraguay S.A."},
        {R"sql( select DESCRICAO 
       ,CODIGO_ESPECIE  
       ,SEQUENCIAL_ESPECIE_TITULO
   from KORVA_FIN.ESPECIE_TITULO 
  where CODIGO_ESPECIE = :CODIGO_ESPECIE )sql",
         {{"CODIGO_ESPECIE", "RS"}},
         1,
         "SEQUENCIAL_ESPECIE_TITULO",
         5},
        {R"sql( select CODIGO_INDICE 
       ,DESCRICAO  
   from KORVA_FIN.INDICE 
  where CODIGO_INDICE = :CODIGO_INDICE )sql",
         {{"CODIGO_INDICE", 2}},
         1,
         "DESCRICAO",
         "Dólar Americano"},
        {R"sql(SELECT REP.CODIGO_REPRESENTANTE  
    ,  REP.RAZAO_SOCIAL      
    ,  REP.ID_ENTIDADE       
    ,  E.ATIVA              
  FROM KORVA_FIN.REPRESENTANTE  REP 
  ,    KORVA_VEN.ENTIDADE       E   
 WHERE E.ID_ENTIDADE            = REP.ID_ENTIDADE 
   AND REP.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE )sql",
         {{"CODIGO_REPRESENTANTE", 2}},
         1,
         "RAZAO_SOCIAL",
         "Marcos Vinícius Teixeira"},
        {R"sql(select sequencial_situacao_cliente  
    ,  codigo_situacao              
    ,  descricao                    
  from korva_fin.situacao_cliente   
 where codigo_situacao = :codigo_situacao )sql",
         {{"codigo_situacao", 2}},
         1,
         "DESCRICAO",
         "Bloqueado"},
        {R"sql( select ID_ESPECIE_COBRANCA 
       ,DESCRICAO  
       ,TIPO
   from KORVA_FIN.ESPECIE_COBRANCA 
  where ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA )sql",
         {{"ID_ESPECIE_COBRANCA", 1}},
         1,
         "TIPO",
         "CO"},
        {R"sql( SELECT B.CODIGO_BANCO 
       ,B.NOME  
       ,CC.NOME DESCRICAO_CONTA 
       ,CC.SEQUENCIAL_CONTA_CORRENTE  
       ,CC.NUMERO_CONTA  
   FROM KORVA_FIN.BANCO B
     ,  KORVA_FIN.CONTA_CORRENTE CC
  WHERE CC.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE
   AND B.CODIGO_BANCO = :CODIGO_BANCO)sql",
         {{"CODIGO_BANCO", 756}},
         1,
         "NOME",
         "Banco Cooperativo Sicoob"},
        {R"sql( select NUMERO_CONTA 
   from KORVA_FIN.CONTA_CORRENTE 
  where SEQUENCIAL_CONTA_CORRENTE   = :SEQUENCIAL_CONTA_CORRENTE )sql",
         {{"SEQUENCIAL_CONTA_CORRENTE", 3}},
         1,
         "NUMERO_CONTA",
         "345678"},
        {R"sql( select NUMERO_CONTA 
       ,NOME  DESCRICAO 
       ,SEQUENCIAL_CONTA_CORRENTE
   from KORVA_FIN.CONTA_CORRENTE 
  where NUMERO_CONTA   = :NUMERO_CONTA )sql",
         {{"NUMERO_CONTA", "234567"}},
         1,
         "DESCRICAO",
         "Conta Movimento Rio Verde"},
        {R"sql(SELECT     md.sigla AS "Sigla",     md.descricao AS "Descrição" FROM     korva_pec.motivo_desclassificacao md WHERE     md.ativo = 1 ORDER BY     md.sigla ASC)sql",
         {},
         4,
         "Sigla",
         "ABC"},
        {R"sql(select 1 reg 
from korva_pec.parametros_tfsa pt 
where pt.codigo_empresa = :codigo_empresa 
  and pt.id_especie_gado = :id_especie_gado 
  and pt.id_parametros_tfsa <> :id_parametros_tfsa )sql",
         {{"codigo_empresa", 1}, {"id_especie_gado", 1}, {"id_parametros_tfsa", 2}},
         1,
         nullptr,
         {}},
        // The ICMS screens.
        {R"sql(select * from (
      Select * 
        From Korva_Ven.V_Grupo_Icms
      order by codigo_grupo_icms
               ))sql",
         {},
         3,
         "CODIGO_GRUPO_ICMS",
         10},
        {R"sql(insert into Korva_Ven.Grupo_Icms
  (CODIGO_GRUPO_ICMS, DESCRICAO)
values
  (:CODIGO_GRUPO_ICMS, :DESCRICAO))sql",
         {{"CODIGO_GRUPO_ICMS", 99}, {"DESCRICAO", "Grupo de teste"}},
         -1,
         nullptr,
         {}},
        {R"sql( select 1 existe
   from korva_ven.grupo_icms g 
  where g.codigo_grupo_icms = :codigo_grupo_icms )sql",
         {{"codigo_grupo_icms", 99}},
         1,
         nullptr,
         {}},
        {R"sql(update Korva_Ven.Grupo_Icms
set
  CODIGO_GRUPO_ICMS = :CODIGO_GRUPO_ICMS,
  DESCRICAO = :DESCRICAO
where
  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS)sql",
         {{"CODIGO_GRUPO_ICMS", 31},
          {"DESCRICAO", "Venda de Couro Salgado"},
          {"OLD_SEQUENCIAL_GRUPO_ICMS", 3}},
         -1,
         nullptr,
         {}},
        {R"sql(delete from Korva_Ven.Grupo_Icms
where
  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS)sql",
         {{"OLD_SEQUENCIAL_GRUPO_ICMS", 4}},
         -1,
         nullptr,
         {}},
        {R"sql(select * from(
Select /*PRG# 4433*/ *
   from Korva_Ven.V_Item_Grupo_Icms 
   where sequencial_grupo_icms = :sequencial_grupo_icms
   order by destino, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, NOME
))sql",
         {{"sequencial_grupo_icms", 2}},
         5,
         "DESTINO",
         "EX"},
        {R"sql(SELECT /*PRG# 4433*/  GI.SEQUENCIAL_GRUPO_ICMS,
       GI.CODIGO_GRUPO_ICMS,
       GI.DESCRICAO DESC_GRUPO_ICMS,
       IGI.DESTINO,
       TO_CHAR(CP.SEQUENCIAL_CATEGORIA_PEDIDO,'99999999')||' - '||
       CP.DESCRICAO DESC_CATEGORIA,
       CP.SEQUENCIAL_CATEGORIA_PEDIDO,
       IGI.CODIGO_NATUREZA_OPERACAO,
       TO_CHAR(IGI.CODIGO_SITUACAO_TRIBUTARIA,'99999000')||' - '||
       ST.DESCRICAO DESC_SITUACAO_TRIBUTARIA,
       IGI.CODIGO_SITUACAO_TRIBUTARIA,
       IGI.ALIQUOTA,
       IGI.REDUCAO,
       IGI.GERA_COMISSAO,
       IGI.GERA_CONTAS_RECEBER,
       IGI.GERA_SAIDA_ESTOQUE,
       SUBSTR(IGI.OBSERVACAO,1,255) OBSERVACAO,
       IGI.SEQUENCIAL_ITEM_GRUPO_ICMS
  FROM KORVA_VEN.GRUPO_ICMS GI,
       KORVA_VEN.ITEM_GRUPO_ICMS IGI,
       KORVA_VEN.CATEGORIA_PEDIDO CP,
       KORVA_FIS.SITUACAO_TRIBUTARIA ST
 WHERE GI.SEQUENCIAL_GRUPO_ICMS        = IGI.SEQUENCIAL_GRUPO_ICMS
   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO
   AND IGI.CODIGO_SITUACAO_TRIBUTARIA  = ST.CODIGO_SITUACAO_TRIBUTARIA
   AND GI.SEQUENCIAL_GRUPO_ICMS        = :SEQUENCIAL_GRUPO_ICMS
 ORDER BY GI.CODIGO_GRUPO_ICMS,
          IGI.DESTINO,
          IGI.SEQUENCIAL_CATEGORIA_PEDIDO,
          IGI.CODIGO_NATUREZA_OPERACAO)sql",
         {{"SEQUENCIAL_GRUPO_ICMS", 2}},
         5,
         "DESTINO",
         "EX"},
        {R"sql(select /*PRG# 4433*/  ip.*,
       t.descricao descricao_tipo_imposto
  from korva_fis.tipo_imposto t,
       korva_ven.item_grupo_icms_imposto ip
 where t.codigo_tipo_imposto         = ip.codigo_tipo_imposto
   and ip.sequencial_item_grupo_icms = :sequencial_item_grupo_icms
order by ip.ordem)sql",
         {{"sequencial_item_grupo_icms", 3}},
         2,
         "DESCRICAO_TIPO_IMPOSTO",
         "PIS"},
        {R"sql(Select descricao "Descrição", codigo_regiao_uf "Região UF" from korva_fis.regiao_uf)sql",
         {},
         31,
         nullptr,
         {}},
        {R"sql(Select descricao "Descrição", sequencial_categoria_pedido "Categoria Pedido" from korva_ven.categoria_pedido where ativa = 1)sql",
         {},
         4,
         nullptr,
         {}},
        {R"sql(Select nome "Descrição", codigo_natureza_operacao "Natureza Operação" from korva_mat.natureza_operacao)sql",
         {},
         11,
         nullptr,
         {}},
        {R"sql(Select descricao "Descrição", codigo_situacao_tributaria "Situação Tributária" from korva_fis.situacao_tributaria)sql",
         {},
         14,
         nullptr,
         {}},
        {R"sql(SELECT /*PRG# 7629*/ 1 FROM KORVA_VEN.ITEM_GRUPO_ICMS
 WHERE SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS
   AND SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO
   AND DESTINO = :DESTINO)sql",
         {{"SEQUENCIAL_GRUPO_ICMS", 1}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"DESTINO", "DE"}},
         1,
         nullptr,
         {}},
        {R"sql(delete from korva_ven.item_grupo_icms where sequencial_item_grupo_icms = :sequencial_item_grupo_icms)sql",
         {{"sequencial_item_grupo_icms", 8}},
         -1,
         nullptr,
         {}},
    };
    return list;
}

} // namespace

// In order, on one session: a statement may see what the one before it wrote.
TEST_F(HostStatements, StatementsOfScreensStillToCome) {
    for (const Pending& p : pendingStatements()) {
        // The query takes its SQL as a list of lines, so the raw text is split at its line breaks.
        // The conversion from UTF-8 keeps column titles such as "Código" intact.
        const QStringList sql = QString::fromUtf8(p.sql).split('\n');
        // The first 80 characters name the statement in a failure. They are taken outside the try
        // block because the handler needs them too.
        const std::string where = QString::fromUtf8(p.sql).left(80).toStdString();
        // An error in one statement is recorded and the loop goes on. If a statement that writes
        // fails, later ones may fail as a consequence, so the first failure reported is the one to
        // look at.
        try {
            // A statement that gives no rows passes if it raises no error; what it wrote is
            // checked by later entries or by the counts after the loop.
            if (p.rows < 0) {
                execute(sql, p.params);
                continue;
            }
            const Result r = open(sql, p.params);
            EXPECT_EQ(r.rows.size(), p.rows) << where;
            // Without a column only the number of rows counts, which is enough for lists whose
            // order is not fixed and for queries that just ask whether something exists.
            if (p.column) {
                EXPECT_EQ(r.first(p.column).toString(), p.firstValue.toString()) << where;
            }
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << where << ": " << e.what();
        }
    }
    // The counts from here on check the writes of the whole list together. This one includes
    // product 2005, which the list marked with 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_VEN.PRODUTO WHERE PRODUTO_CUPIM = 1"), 3);
    // The group list showed 3, the insert of code 99 made it 4, and the delete of key 4 brings it
    // back to 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_VEN.GRUPO_ICMS"), 3) << "one added, one removed";
    // The update finds the row by its key 3 and changes its code, so the new code 31 must stand
    // under the unchanged key.
    EXPECT_EQ(count("SELECT CODIGO_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS "
                    "WHERE SEQUENCIAL_GRUPO_ICMS = 3"),
              31);
    // Group 2 had 5 items when it was listed; with item 8 deleted at the end of the list, 4
    // remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_VEN.ITEM_GRUPO_ICMS "
                    "WHERE SEQUENCIAL_GRUPO_ICMS = 2"),
              4);
}
