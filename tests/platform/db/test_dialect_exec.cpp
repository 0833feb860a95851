// The translated statements run on a real database of the engine under test and must return
// what the host database returns for the original text.
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "tests/platform/db/TestHostProfile.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

// The printer has to sit in the same namespace as QString, because GoogleTest finds PrintTo by
// argument-dependent lookup. These macros open that namespace when Qt is built inside one and
// expand to nothing otherwise. If it isn't found, a failed comparison prints the string in a
// generic form.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Host services the statements below call; the real ones belong to the host database.
void sqlitePermissao(sqlite3_context* ctx, int, sqlite3_value**) {
    // Grants every company, just as the PostgreSQL function created in SetUp does with SELECT
    // 1::numeric, so a filter of the form "permission = 1" keeps all rows.
    sqlite3_result_int(ctx, 1);
}
void sqliteDobro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The argument is read as a double so that fractions survive: 1.25 gives 2.5. SQLite reads a
    // NULL argument as 0.0 here, so the result is then 0, not NULL.
    sqlite3_result_double(ctx, 2 * sqlite3_value_double(argv[0]));
}
void sqliteUser(sqlite3_context* ctx, int, sqlite3_value**) {
    // SQLITE_STATIC tells SQLite that the text outlives the call, which holds for a string
    // literal. The -1 makes it read up to the terminator.
    sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
}

// Null gets a marker of its own so that an expected value can tell NULL from an empty string,
// which toString() would render alike.
QString cell(const QVariant& v) {
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// Flattens each row to one string, its cells joined with '|', so a whole result is compared in one
// EXPECT_EQ. A row ("1", null) becomes "1|<null>", and a result without rows becomes an empty
// list.
QStringList rowsOf(const QList<QVariantList>& rows) {
    QStringList out;
    for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << cell(v);
        out << cells.join(u'|');
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so each one starts from its own connection, the
// tables of SetUp and companies 1 to 3, and may change them freely. Statements in the host's
// dialect go through exec, select and scalar; text already written for the engine goes through
// execNative and its relatives. The connection is closed when the fixture is destroyed.
class DialectExec : public ::testing::Test {
protected:
    void SetUp() override {
        // The database has to be empty: apart from dual, the statements below create their objects
        // without IF NOT EXISTS and would fail on a second run.
        c = Connection::open(testdb::freshEmptyUrl(), testHostProfile());
        pg = c->engine() == Engine::PostgreSQL;
        // Both lists describe the same tables under the names the translation must arrive at.
        // PostgreSQL has real schemas, so KORVA_FIS.EMPRESA stays korva_fis.empresa; on SQLite the
        // schema becomes a prefix, korva_fis__empresa. Names containing '#' are quoted because
        // neither engine accepts that character in a bare identifier. Schemas come first, since
        // the tables, sequence and functions are created inside them.
        const QStringList ddl =
            pg ? QStringList{
                     "CREATE TABLE IF NOT EXISTS dual (dummy VARCHAR(1))",
                     "CREATE SCHEMA korva",
                     "CREATE SCHEMA korva_fis",
                     "CREATE SCHEMA korva_fin",
                     "CREATE SCHEMA sys",
                     "CREATE TABLE korva_fis.empresa (codigo_empresa NUMERIC(10), razao_social "
                     "VARCHAR(60), aliquota NUMERIC(15,2))",
                     "CREATE TABLE korva_fin.banco (codigo_banco NUMERIC(10), nome VARCHAR(40), "
                     "sequencial_conta_corrente NUMERIC(10))",
                     "CREATE TABLE korva_fin.conta_corrente (sequencial_conta_corrente "
                     "NUMERIC(10), nome VARCHAR(40), ativa NUMERIC(1))",
                     "CREATE TABLE sys.user$ (\"user#\" NUMERIC, name VARCHAR(30))",
                     "CREATE TABLE sys.sysauth$ (\"grantee#\" NUMERIC, \"privilege#\" NUMERIC)",
                     "CREATE SEQUENCE korva_fis.sq_teste",
                     "CREATE FUNCTION korva.permissao_empresa(NUMERIC) RETURNS NUMERIC "
                     "LANGUAGE sql AS 'SELECT 1::numeric'",
                     "CREATE FUNCTION korva.pkg_teste__dobro(NUMERIC) RETURNS NUMERIC LANGUAGE "
                     "sql AS 'SELECT 2 * $1'",
                 }
               : QStringList{
                     "CREATE TABLE IF NOT EXISTS dual (dummy VARCHAR(1))",
                     "CREATE TABLE korva_fis__empresa (codigo_empresa NUMERIC(10), razao_social "
                     "VARCHAR(60), aliquota NUMERIC(15,2))",
                     "CREATE TABLE korva_fin__banco (codigo_banco NUMERIC(10), nome VARCHAR(40), "
                     "sequencial_conta_corrente NUMERIC(10))",
                     "CREATE TABLE korva_fin__conta_corrente (sequencial_conta_corrente "
                     "NUMERIC(10), nome VARCHAR(40), ativa NUMERIC(1))",
                     "CREATE TABLE \"sys__user$\" (\"user#\" NUMERIC, name VARCHAR(30))",
                     "CREATE TABLE \"sys__sysauth$\" (\"grantee#\" NUMERIC, \"privilege#\" "
                     "NUMERIC)",
                 };
        for (const QString& s : ddl)
            c->execNative(s);
        // SQLite has no CREATE FUNCTION, so the host services are registered on the open handle
        // and exist for this connection only. The number after each name is the argument count,
        // and a call with another count does not find the function.
        if (!pg) {
            sqlite3* h = db::sqlite::handle(*c);
            sqlite3_create_function_v2(h, "korva__permissao_empresa", 1, SQLITE_UTF8, nullptr,
                                       sqlitePermissao, nullptr, nullptr, nullptr);
            sqlite3_create_function_v2(h, "korva__pkg_teste__dobro", 1, SQLITE_UTF8, nullptr,
                                       sqliteDobro, nullptr, nullptr, nullptr);
            // Takes no arguments and supplies the "TESTE" that the host's USER is expected to
            // return on SQLite.
            sqlite3_create_function_v2(h, "korva_user", 0, SQLITE_UTF8, nullptr, sqliteUser,
                                       nullptr, nullptr, nullptr);
        }
        // Every "from dual" below relies on this single row: with none the selects would return
        // nothing, with two they would repeat their result.
        c->execNative("INSERT INTO dual (dummy) VALUES ('X')");
        // ALIQUOTA is left out and so stays NULL in all three rows, which the
        // column-against-column DECODE test depends on. The insert is written in the host's
        // dialect, so a broken translation of it already shows up here.
        for (int code : {1, 2, 3})
            c->exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, :r)",
                    {{"c", code}, {"r", QString("Empresa %1").arg(code)}});
    }

    // Rows are compared in the order they arrive, so a statement returning several needs an ORDER
    // BY to give a stable result.
    QStringList rows(const QString& sql, const QVariantMap& params = {}) {
        return rowsOf(c->select(sql, params));
    }
    QString one(const QString& sql, const QVariantMap& params = {}) {
        return cell(c->scalar(sql, params));
    }

    // Each test has its own connection, and with it its own translation cache and statement count.
    std::unique_ptr<Connection> c;
    bool pg = false;
};

TEST_F(DialectExec, NvlDecodeAndNullSafeComparison) {
    // A null parameter must match the null search value of DECODE, which a plain "=" would never
    // do. The last DECODE skips the pair for 1 and takes the one for 2.
    EXPECT_EQ(rows("select nvl(:a, 'x'), decode(:b, null, 'nulo', 'UN', 'Única', 'outro'), "
                   "decode(2, 1, 'um', 2, 'dois') from dual",
                   {{"a", QVariant()}, {"b", QVariant()}}),
              QStringList{"x|nulo|dois"});
    // The same DECODE with a value: 'UN' passes over the null pair and picks the second, and NVL2
    // returns its second argument because :a is not null.
    EXPECT_EQ(rows("select decode(:b, null, 'nulo', 'UN', 'Única', 'outro'), nvl2(:a, 1, 0) "
                   "from dual",
                   {{"a", "v"}, {"b", "UN"}}),
              QStringList{"Única|1"});
    // a column against a column: NULL finds NULL, as in the host
    EXPECT_EQ(one("select count(*) from korva_fis.empresa e where decode(e.aliquota, "
                  "e.aliquota, 1, 0) = 1"),
              "3");
}

TEST_F(DialectExec, DecimalParametersAreNotRounded) {
    // The fallback 30 is an integer literal. If the parameter took its type from it, 2.5 would be
    // rounded or refused.
    EXPECT_EQ(one("select nvl(:v, 30) from dual", {{"v", 2.5}}), "2.5");
    EXPECT_EQ(one("select nvl(:v, 30) from dual", {{"v", QVariant()}}), "30");
    // Worked through: 18.5 * 10 / 100 is 1.85, 18.5 - 1.85 is 16.65, and less 3 that is 13.65. The
    // tolerance allows for the result being read as a double.
    EXPECT_NEAR(c->scalar("SELECT (:ai - round(:ai * nvl(:ar, 0) / 100, 2)) - :at v FROM DUAL",
                          {{"ai", 18.5}, {"ar", 10}, {"at", 3}})
                    .toDouble(),
                13.65, 1e-9);
    // Both engines divide two integers to an integer and would answer 0; the host answers 0.25.
    EXPECT_EQ(one("select 25/100 from dual"), "0.25");
    c->exec("UPDATE KORVA_FIS.EMPRESA SET ALIQUOTA = NVL(:a, 0) WHERE CODIGO_EMPRESA = 1",
            {{"a", 12.75}});
    EXPECT_EQ(one("select aliquota from korva_fis.empresa where codigo_empresa = 1"), "12.75");
    // A decimal bound as a number finds the row that stores it, although its nearest double
    // written out in full (0.28999999999999998) is another decimal.
    c->exec("UPDATE KORVA_FIS.EMPRESA SET ALIQUOTA = 0.29 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(one("select count(*) from korva_fis.empresa where aliquota = :a", {{"a", 0.29}}),
              "1");
}

TEST_F(DialectExec, ConcatenationSkipsNullsAndTakesNumbers) {
    // NULL adds nothing to a concatenation and the number 1 is turned into text, whereas the
    // engines' own || gives NULL as soon as one operand is NULL.
    EXPECT_EQ(one("select 'a' || null || 1 || :t from dual", {{"t", "z"}}), "a1z");
    // When every operand is null the result is NULL, not an empty string.
    EXPECT_EQ(one("select null || :t from dual", {{"t", QVariant()}}), "<null>");
    // The space in "( 02)" is the place TO_CHAR reserves for the sign.
    EXPECT_EQ(one("select '('||to_char(codigo_empresa,'09')||') '||razao_social from "
                  "korva_fis.empresa where codigo_empresa = 2"),
              "( 02) Empresa 2");
}

TEST_F(DialectExec, NumberFormatsAsTheHostWritesThem) {
    // The width is the format's plus one place for the sign: 12 under eight 9s takes nine
    // characters. A 0 in the format forces digits from there on, so 7 under '99999000' ends in
    // 007. The minus stands next to the first digit, 0.5 under '9.99' has no leading zero, and
    // -0.004 rounds to zero and loses its sign.
    EXPECT_EQ(rows("select to_char(5,'09'), to_char(12,'99999999'), to_char(7,'99999000'), "
                   "to_char(1234.5,'9,999.99'), to_char(-5,'999'), to_char(0.5,'9.99'), "
                   "to_char(-0.004,'0.99') from dual"),
              QStringList{" 05|       12|      007| 1,234.50|  -5|  .50| 0.00"});
}

TEST_F(DialectExec, DatesInAndOut) {
    EXPECT_EQ(one("select to_char(to_date('01/02/2024 13:05:06', 'dd/mm/yyyy hh24:mi:ss'), "
                  "'dd/mm/yyyy hh24:mi:ss') from dual"),
              "01/02/2024 13:05:06");
    // the filter dialogs write the date with '/' against a format with '-'
    EXPECT_EQ(one("select to_char(to_date('29/02/2024', 'DD-MM-YYYY'), 'yyyy-mm-dd hh24:mi:ss') "
                  "from dual"),
              "2024-02-29 00:00:00");
    // TRUNC of a date keeps the day and sets the time to midnight.
    EXPECT_EQ(one("select to_char(trunc(to_date('15/03/2024 10:11:12','dd/mm/yyyy "
                  "hh24:mi:ss')), 'dd/mm/yyyy hh24:mi:ss') from dual"),
              "15/03/2024 00:00:00");
    EXPECT_EQ(one("select to_char(trunc(sysdate), 'hh24:mi:ss') from dual"), "00:00:00");
    // The format is spelled twice because Qt and the host write the same layout differently: HH
    // and mm here, hh24 and mi in the statement.
    const QDateTime server = QDateTime::fromString(
        one("select to_char(sysdate, 'yyyy-mm-dd hh24:mi:ss') from dual"), "yyyy-MM-dd HH:mm:ss");
    // This has to stop the test: secsTo() returns 0 for an invalid date, so the check below would
    // pass on unreadable text.
    ASSERT_TRUE(server.isValid());
    // Two minutes leave room for a slow run, yet a SYSDATE given in another time zone than the
    // local one would be off by far more.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 120);
    // With both filters null, each bound falls back to today, and BETWEEN includes its ends, so
    // the row of dual is kept.
    EXPECT_EQ(one("select count(*) from dual where trunc(sysdate) between "
                  "trunc(nvl(:i, sysdate)) and trunc(nvl(:f, sysdate))",
                  {{"i", QVariant()}, {"f", QVariant()}}),
              "1");
    // A day that does not exist must be an error and not roll over to 2 March.
    EXPECT_THROW(c->select("select to_date('31/02/2024', 'dd/mm/yyyy') from dual"), DatabaseError);
}

TEST_F(DialectExec, PaddingAndSubstrings) {
    // The '|' appended to the first value makes its trailing spaces visible, and together with the
    // separator it gives the double bar. RPAD also cuts: 'abcdef' to width 3 is 'abc'.
    EXPECT_EQ(rows("select rpad('ab', 4) || '|', lpad('7', 3, '0'), rpad('abcdef', 3), "
                   "length(rpad(' ', 2)) from dual"),
              QStringList{"ab  ||007|abc|2"});
    // Start 0 counts as 1, and a negative start counts from the end: -3 gives 'def'. With -2 and
    // length 5 the text ends first, leaving 'ef'. A start of -5 lies before a three-letter text
    // and gives NULL. The parameter case matters because the sign is unknown when the statement is
    // translated.
    EXPECT_EQ(rows("select substr('abcdef', 0, 2), substr('abcdef', -3), substr('abcdef', -3, 2), "
                   "substr('abcdef', 2), substr('abcdef', :p, :n), substr('abc', -5) from dual",
                   {{"p", -2}, {"n", 5}}),
              QStringList{"ab|def|de|bcdef|ef|<null>"});
    // Positions count from 1 in the whole text even when the search starts later: from 4, the 'c'
    // is found at 6. Not found is 0.
    EXPECT_EQ(rows("select instr('abcabc', 'c'), instr('abcabc', 'c', 4), instr('abc', 'z') from "
                   "dual"),
              QStringList{"3|6|0"});
}

TEST_F(DialectExec, DmlOnSchemaQualifiedTables) {
    // Neither engine accepts an alias on the column being set, nor the DELETE without FROM that
    // follows, so both have to be rewritten.
    c->exec("UPDATE KORVA_FIS.EMPRESA E SET E.RAZAO_SOCIAL = :r WHERE E.CODIGO_EMPRESA = :c",
            {{"r", "Nova"}, {"c", 1}});
    c->exec("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c", {{"c", 2}});
    // The columns are qualified with the bare table name, which must still resolve on SQLite,
    // where the table is called korva_fis__empresa.
    EXPECT_EQ(rows("select empresa.codigo_empresa, empresa.razao_social from korva_fis.empresa "
                   "where korva.permissao_empresa(empresa.codigo_empresa) = 1 order by 1"),
              (QStringList{"1|Nova", "3|Empresa 3"}));
    // The quoted upper-case name must find a column created unquoted, which PostgreSQL stores in
    // lower case and would otherwise not match. The comments between the clauses must not disturb
    // the translation.
    EXPECT_EQ(rows("SELECT * FROM (select codigo_empresa from korva_fis.empresa) X\n/* Clausula "
                   "WHERE */\nWHERE \"CODIGO_EMPRESA\" = 3\n/* Clausula ORDER BY */\nORDER BY "
                   "\"CODIGO_EMPRESA\""),
              QStringList{"3"});
    EXPECT_EQ(one("select count(*) from (select 1 from dual)"), "1");
    // MINUS is known to both engines as EXCEPT.
    EXPECT_EQ(rows("select 1 from dual minus select 2 from dual"), QStringList{"1"});
}

TEST_F(DialectExec, OuterJoinKeepsRowsWithoutAMatch) {
    c->execNative(pg ? "INSERT INTO korva_fin.conta_corrente VALUES (10, 'Conta', 1), (11, "
                       "'Inativa', 0)"
                     : "INSERT INTO korva_fin__conta_corrente VALUES (10, 'Conta', 1), (11, "
                       "'Inativa', 0)");
    // One bank for each case of the join: 1 has an active account, 2 points to an account that
    // does not exist, 3 has none, and 4 has the inactive account 11. Bank 4 is what separates the
    // two ATIVA conditions below: inside the join it stays with a null name, after the join it
    // disappears.
    for (const auto& [bank, account] : {std::pair{1, QVariant(10)}, std::pair{2, QVariant(99)},
                                        std::pair{3, QVariant()}, std::pair{4, QVariant(11)}})
        c->exec("insert into korva_fin.banco (codigo_banco, sequencial_conta_corrente) values "
                "(:b, :a)",
                {{"b", bank}, {"a", account}});
    EXPECT_EQ(rows(" SELECT B.CODIGO_BANCO, CC.NOME FROM KORVA_FIN.BANCO B, "
                   "KORVA_FIN.CONTA_CORRENTE CC WHERE CC.SEQUENCIAL_CONTA_CORRENTE(+) = "
                   "B.SEQUENCIAL_CONTA_CORRENTE AND B.CODIGO_BANCO <= :b ORDER BY B.CODIGO_BANCO",
                   {{"b", 4}}),
              (QStringList{"1|Conta", "2|<null>", "3|<null>", "4|Inativa"}));
    // a constant condition with (+) filters the joined table, not the result
    EXPECT_EQ(rows("SELECT B.CODIGO_BANCO, CC.NOME FROM KORVA_FIN.BANCO B, "
                   "KORVA_FIN.CONTA_CORRENTE CC WHERE B.SEQUENCIAL_CONTA_CORRENTE = "
                   "CC.SEQUENCIAL_CONTA_CORRENTE (+) AND CC.ATIVA(+) = 1 ORDER BY 1"),
              (QStringList{"1|Conta", "2|<null>", "3|<null>", "4|<null>"}));
    // and one without (+) after the join removes the rows, as in the host
    EXPECT_EQ(rows("SELECT B.CODIGO_BANCO FROM KORVA_FIN.BANCO B, KORVA_FIN.CONTA_CORRENTE CC "
                   "WHERE B.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE(+) AND "
                   "CC.ATIVA = 1"),
              QStringList{"1"});
}

TEST_F(DialectExec, BlocksAndPackageFunctions) {
    // The function is called as a statement and its result dropped, and the parameters are given
    // once for the whole block although different statements use them. Company 3 is deleted and
    // company 2 left alone, so two rows remain.
    c->exec("BEGIN KORVA.PKG_TESTE.DOBRO(:v); UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = :r "
            "WHERE CODIGO_EMPRESA = 1; DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3; END;",
            {{"v", 2}, {"r", "Bloco"}});
    EXPECT_EQ(rows("select razao_social from korva_fis.empresa order by codigo_empresa"),
              (QStringList{"Bloco", "Empresa 2"}));
    // The three-part name becomes pkg_teste__dobro in schema korva on PostgreSQL and
    // korva__pkg_teste__dobro on SQLite.
    EXPECT_EQ(one("select korva.pkg_teste.dobro(:v) from dual", {{"v", 1.25}}), "2.5");
}

TEST_F(DialectExec, DictionaryNamesAndTheSessionUser) {
    // The name is read back and stored in sys.user$ below, so the role query finds its user on
    // either engine.
    const QString me = one("select user \"USER\" from dual");
    if (pg)
        EXPECT_EQ(me, "postgres");
    else
        EXPECT_EQ(me, "TESTE");
    c->exec("insert into sys.user$ (user#, name) values (1, :n)", {{"n", me}});
    c->exec("insert into sys.user$ (user#, name) values (5, 'KORVA_ADMIN')");
    c->exec("insert into sys.sysauth$ (grantee#, privilege#) values (1, 5)");
    // User 1 is the session user, user 5 the role, and the row (1, 5) grants it. Inside EXISTS,
    // user$.user# must refer to the outer table, while the second use of the table goes by its
    // alias role; mixing them up would compare the wrong rows.
    const QString possuiRole = "SELECT name USERNAME, user# USER_ID\n    FROM sys.user$\n    WHERE "
                               "exists (select * from sys.sysauth$ privs, sys.user$ role\n"
                               "     where privs.grantee# = user$.user#\n"
                               "       and privs.privilege# = role.user#\n"
                               "       and role.name = :ROLE)\n      AND name = USER";
    EXPECT_EQ(rows(possuiRole, {{"ROLE", "KORVA_ADMIN"}}), QStringList{me + "|1"});
    EXPECT_TRUE(rows(possuiRole, {{"ROLE", "OUTRA"}}).isEmpty());
}

TEST_F(DialectExec, SequencesOnPostgres) {
    if (!pg)
        GTEST_SKIP() << "SQLite sequences are the host database's own nextval";
    // A new sequence starts at 1. The second call spells the name in lower case and must reach the
    // same sequence, hence 2.
    EXPECT_EQ(one("SELECT KORVA_FIS.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL"), "1");
    EXPECT_EQ(one("SELECT korva_fis.sq_teste.nextval SEQUENCIAL FROM DUAL"), "2");
}

TEST_F(DialectExec, RowNumLimitsTheRows) {
    struct Case {
        const char* sql;
        QStringList rows;
    };
    // ROWNUM counts only rows that pass the other conditions, so "rownum < 3" with company 2
    // excluded gives 1 and 3. A limit below 1 gives no rows, and one inside a subquery must stay
    // there: the outer count is 2. The companies are inserted in key order, so these cases give
    // the same rows whether the limit acts before or after the sort.
    const Case cases[] = {
        {"select codigo_empresa from korva_fis.empresa where rownum <= 2 order by 1", {"1", "2"}},
        {"select codigo_empresa from korva_fis.empresa where codigo_empresa > :c and rownum = 1 "
         "order by codigo_empresa",
         {"2"}},
        {"select codigo_empresa from korva_fis.empresa where rownum < 3 and codigo_empresa <> 2 "
         "order by 1",
         {"1", "3"}},
        {"select codigo_empresa from korva_fis.empresa where rownum < 1", {}},
        {"select count(*) from (select codigo_empresa from korva_fis.empresa where rownum <= 2)",
         {"2"}},
        {"select distinct razao_social from korva_fis.empresa where rownum <= 10 order by 1",
         {"Empresa 1", "Empresa 2", "Empresa 3"}},
    };
    // :c is passed to every case, including those that don't mention it, so a surplus named
    // parameter has to be tolerated.
    for (const Case& k : cases)
        EXPECT_EQ(rows(k.sql, {{"c", 1}}), k.rows) << k.sql;
}

TEST_F(DialectExec, DdlOnSchemaQualifiedTables) {
    // The order matters: the column is added to the table just created, the index needs that
    // table, and the insert fills the added column.
    const char* statements[] = {
        "CREATE TABLE KORVA_FIS.TESTE_DDL (CODIGO NUMERIC(10))",
        "ALTER TABLE KORVA_FIS.TESTE_DDL ADD OBS VARCHAR(20)",
        "CREATE INDEX IX_TESTE_DDL ON KORVA_FIS.TESTE_DDL (CODIGO)",
        "insert into korva_fis.teste_ddl (codigo, obs) values (1, 'criada')",
    };
    for (const char* sql : statements)
        EXPECT_NO_THROW(c->exec(sql)) << sql;
    EXPECT_EQ(rows("select codigo, obs from korva_fis.teste_ddl"), QStringList{"1|criada"});
    EXPECT_NO_THROW(c->exec("DROP TABLE KORVA_FIS.TESTE_DDL"));
    // The failing select shows that the drop reached the same table the other statements used.
    EXPECT_THROW(c->select("select codigo from korva_fis.teste_ddl"), DatabaseError);
    // The table is already gone, so this passes only if IF EXISTS survives the translation.
    EXPECT_NO_THROW(c->exec("drop table if exists korva_fis.teste_ddl"));
}

TEST_F(DialectExec, NativeStatementsTakeTheSameRoute) {
    // An open cursor's pending rows are read before a native statement runs, and every native
    // statement is counted, one per row of a bulk insert.
    auto cursor = c->stream("select codigo_empresa from korva_fis.empresa order by 1",
                            [](const QString&) { return QVariant(); });
    QVariantList row;
    // Takes company 1 and leaves 2 and 3 pending while the native statements change the table.
    ASSERT_TRUE(cursor->fetch(row));
    const quint64 before = c->statementCount();
    // Native text is not translated, so the table name has to be the engine's own.
    const QString table = pg ? "korva_fis.empresa" : "korva_fis__empresa";
    c->execNative("UPDATE " + table + " SET razao_social = ? WHERE codigo_empresa = ?",
                  {QStringLiteral("Nativa"), 2});
    // The null QString of row 8 must be stored as NULL, as the last check reads it. Two rows here
    // and the update before them make the three statements counted.
    c->execNativeForEach("INSERT INTO " + table + " (codigo_empresa, razao_social) VALUES (?, ?)",
                         {{7, QStringLiteral("Sete")}, {8, QString()}});
    EXPECT_EQ(c->statementCount() - before, 3u);
    QStringList rest;
    while (cursor->fetch(row))
        rest << row.value(0).toString();
    EXPECT_EQ(rest, (QStringList{"2", "3"})) << "the rows read before the update stay";
    EXPECT_EQ(rowsOf(c->selectNative("SELECT razao_social FROM " + table +
                                     " WHERE codigo_empresa IN (2, 7, 8) ORDER BY codigo_empresa")),
              (QStringList{"Nativa", "Sete", "<null>"}));
}

TEST_F(DialectExec, TheSessionKeepsABoundedNumberOfTranslations) {
    // A console pasting literals into its statements must not grow the session without end.
    for (size_t n = 0; n < TranslationCache::kDefaultCapacity + 50; ++n)
        c->scalar(QStringLiteral("select %1 from dual").arg(n));
    // Equality checks both sides: the cache does fill up, and it drops older entries once it is
    // full.
    EXPECT_EQ(c->translations().size(), TranslationCache::kDefaultCapacity);
}

TEST_F(DialectExec, ParameterTestedForNull) {
    // The parameter stands alone with IS NULL, so nothing around it tells PostgreSQL what type it
    // has.
    EXPECT_EQ(one("select count(*) from dual where :q is null", {{"q", QVariant()}}), "1");
    EXPECT_EQ(one("select count(*) from dual where :q is null", {{"q", 5}}), "0");
}

} // namespace

namespace {

// A backslash in a LIKE pattern is an ordinary character, as on the host, whatever the engine's
// own LIKE does with it; an explicit ESCAPE still works.
TEST_F(DialectExec, BackslashInLikeIsAnOrdinaryCharacter) {
    // With the C++ escapes resolved, the stored text is C:\Temp\50%_off. It is the fourth row, and
    // the only one with a backslash.
    c->exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, :r)",
            {{"r", "C:\\Temp\\50%_off"}});
    struct Case {
        const char* sql;
        const char* pattern;
        const char* count;
    };
    // The fourth case tells the two readings apart. Here %\%\_off asks for exactly one character
    // between a backslash and "off", and the text has none such, so 0; with the backslash as
    // escape it would mean "ends in %_off" and count 1. NOT LIKE counts the three plain companies.
    // With ESCAPE '!', "!%" and "!_" stand for the characters themselves, so %50!%!_off matches
    // the end of the text.
    const Case cases[] = {
        {"razao_social like :p", "C:\\Temp\\%", "1"},
        {"razao_social like :p", "%\\50%", "1"},
        {"razao_social like :p", "%\\", "0"},
        {"razao_social like :p", "%\\%\\_off", "0"}, // "\%" is a backslash and anything
        {"razao_social like :p", "%\\%\\%", "1"},
        {"razao_social not like :p", "%\\%", "3"},
        {"razao_social like '%' || :p || '%'", "Temp\\5", "1"},
        {"upper(razao_social) like upper(:p)", "c:\\temp\\%", "1"},
        {"razao_social like :p escape '!'", "%50!%!_off", "1"},
        {"razao_social like :p escape '!'", "%50!%x_off", "0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(one(QStringLiteral("select count(*) from korva_fis.empresa where %1").arg(k.sql),
                      {{"p", k.pattern}}),
                  k.count)
            << k.sql << " with " << k.pattern;
}

} // namespace
