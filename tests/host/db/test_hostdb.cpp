// The host database on the engine under test: schema creation and upgrade, the host services
// the module relies on, the demo data and the generator. Statements here are the engine's own
// (built with the host's naming rules), so these tests do not depend on the dialect translator.

#include "host/db/Ddl.h"
#include "host/db/ErrorMessages.h"
#include "host/db/HostDatabase.h"
#include "host/db/Native.h"
#include "host/db/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace hostdb;
using db::Engine;

namespace {

// Builds the call name in the connection's own naming rules, so one test body runs on both
// engines. An empty package stands for a function that sits directly in the schema, as with
// permissao_empresa.
QString fn(db::Connection& c, const char* schema, const char* package, const char* function) {
    return functionName(c.engine(), schema, package, function);
}

QString tbl(db::Connection& c, const char* schema, const char* table) {
    return objectName(c.engine(), schema, table);
}

// Callers tell two answers apart here: a query without a row gives an invalid QVariant, a row
// holding NULL gives a null one. An invalid QVariant is null too, so isNull() alone does not prove
// that a row was found.
QVariant value(db::Connection& c, const QString& sql, const QVariantList& args = {}) {
    return native::value(c, sql, args);
}

QList<QVariantList> rows(db::Connection& c, const QString& sql) {
    return c.selectNative(sql);
}

// The engine's raw message of a failing statement.
QString failureOf(db::Connection& c, const QString& sql) {
    // The raw engine text is wanted, not a translated one, because the tests feed it to the
    // message translation as real input.
    try {
        c.execNative(sql);
    } catch (const db::DatabaseError& e) {
        return e.engineMessage();
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with an
    // empty message.
    ADD_FAILURE() << "no failure for: " << sql.toStdString();
    return {};
}

// Takes the logical schema and table. For korva_fis and empresa it looks up korva_fis.empresa on
// PostgreSQL, where to_regclass gives NULL for an unknown name instead of an error, and
// korva_fis__empresa on SQLite. Neither lookup filters by kind, so a view of that name counts as
// well.
bool tableExists(db::Connection& c, const char* schema, const char* table) {
    if (c.engine() == Engine::PostgreSQL)
        return !value(c, QStringLiteral("SELECT to_regclass('%1.%2')::text").arg(schema, table))
                    .isNull();
    return value(c, "SELECT 1 FROM sqlite_master WHERE name = ?", {QString(schema) + "__" + table})
        .isValid();
}

// Gives each test a host database of its own with tables and demo rows in place. Changes made by
// one test therefore never reach another, and the expected counts and keys below can be exact.
class HostDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the first connection is opened, the same order that the tests without this
        // fixture keep.
        registerSqliteServices();
        url = testdb::freshHostUrl();
        conn = db::Connection::open(url);
    }
    // Kept so that a test can open a second connection to the same database and compare two
    // sessions.
    QString url;
    // The test's main session. There is no TearDown, so it closes when the fixture object is
    // destroyed after the test.
    std::unique_ptr<db::Connection> conn;
};

} // namespace

// Walks from an empty database to the current schema, runs the creation again, and only then loads
// the demo data, which createOrUpgrade by itself does not add.
TEST(HostDbSchema, CreatesOnAnEmptyDatabaseAndIsIdempotent) {
    registerSqliteServices();
    auto c = testdb::openEmpty();
    // Version 0 is the answer for a database that has no schema yet, not an error.
    EXPECT_EQ(schemaVersion(*c), 0);
    createOrUpgrade(*c);
    EXPECT_EQ(schemaVersion(*c), kSchemaVersion);
    for (const Table& t : catalog().tables) {
        // Tables flagged perSession are not looked for on either engine, and those without
        // onPostgres are expected on SQLite only.
        if (t.perSession || (c->engine() == Engine::PostgreSQL && !t.onPostgres))
            continue;
        // The qPrintable buffers are temporaries that live until the end of this expression, long
        // enough for the call but not to be stored.
        EXPECT_TRUE(tableExists(*c, qPrintable(t.schema), qPrintable(t.name)))
            << t.schema.toStdString() << '.' << t.name.toStdString();
    }
    // A second run finds the current version and changes nothing.
    const QVariant before = value(*c, "SELECT count(*) FROM " + tbl(*c, "korva", "versao_esquema"));
    // The row count of the version table is compared around this call, so a run that recorded the
    // version once more would show up as an extra row.
    createOrUpgrade(*c);
    EXPECT_EQ(value(*c, "SELECT count(*) FROM " + tbl(*c, "korva", "versao_esquema")), before);
    // The return value tells whether rows were loaded: true for the first call, false for the next
    // one.
    EXPECT_TRUE(loadDemoData(*c));
    EXPECT_FALSE(loadDemoData(*c)) << "demo data is loaded only into an empty database";
}

// A database of version 1 gets the wider branch of activity and the item list's index.
TEST(HostDbSchema, UpgradesAVersionOneDatabase) {
    // A version 1 database is imitated by building the current schema and then undoing what later
    // versions added. A new upgrade step that this test should cover needs its own undo here.
    registerSqliteServices();
    auto c = testdb::openEmpty();
    createOrUpgrade(*c);
    // The double underscores are part of the index name on both engines. PostgreSQL only adds the
    // schema in front when the index is looked up or dropped.
    const QString index = "korva_ven__item_grupo_icms__ix1";
    // Asks the catalogue at each call, because the index is present, dropped and rebuilt in the
    // course of the test.
    const auto indexExists = [&] {
        if (c->engine() == Engine::PostgreSQL)
            return !value(*c, "SELECT to_regclass('korva_ven." + index + "')::text").isNull();
        return value(*c, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {index})
            .isValid();
    };
    // An ASSERT, since the DROP below needs the index, and finding it after the upgrade proves
    // something only if it was really gone in between.
    ASSERT_TRUE(indexExists());
    // Back to what version 1 had.
    c->execNative("DROP INDEX " +
                  (c->engine() == Engine::PostgreSQL ? "korva_ven." + index : index));
    // Only PostgreSQL needs the narrower column: SQLite does not enforce the length in a declared
    // VARCHAR, so the old limit would have no effect there.
    if (c->engine() == Engine::PostgreSQL)
        c->execNative("ALTER TABLE korva_fis.empresa ALTER COLUMN ramo_atividade TYPE VARCHAR(2)");
    // Without a WHERE, so all the version rows say 1 and schemaVersion cannot pick up a newer one.
    c->execNative("UPDATE " + tbl(*c, "korva", "versao_esquema") + " SET versao = 1");
    ASSERT_EQ(schemaVersion(*c), 1);

    createOrUpgrade(*c);
    EXPECT_EQ(schemaVersion(*c), kSchemaVersion);
    EXPECT_TRUE(indexExists());
    // FRIG has four characters. A ramo_atividade still at VARCHAR(2) would make PostgreSQL reject
    // this insert, so its success shows that the column was widened.
    c->execNative(
        "INSERT INTO " + tbl(*c, "korva_fis", "empresa") +
        " (codigo_empresa, razao_social, ramo_atividade) VALUES (77, 'Ramo longo', 'FRIG')");
    EXPECT_EQ(value(*c, "SELECT ramo_atividade FROM " + tbl(*c, "korva_fis", "empresa") +
                            " WHERE codigo_empresa = 77")
                  .toString(),
              "FRIG");
}

TEST(HostDbSchema, AFailedCreationLeavesNothingBehind) {
    registerSqliteServices();
    auto c = testdb::openEmpty();
    // An object in the way of one of the tables makes the creation fail half-way.
    if (c->engine() == Engine::PostgreSQL) {
        // PostgreSQL needs the schema before a table can be put into it; on SQLite the schema is
        // just a prefix of the table name.
        c->execNative("CREATE SCHEMA korva_pec");
        c->execNative("CREATE TABLE korva_pec.parametros (x int)");
    } else {
        c->execNative("CREATE TABLE korva_pec__parametros (x int)");
    }
    EXPECT_THROW(createOrUpgrade(*c), db::DatabaseError);
    // The transaction must be closed for the next checks to work at all: after an error PostgreSQL
    // refuses further statements until the transaction is rolled back.
    EXPECT_FALSE(c->inTransaction());
    // The version reads as it does for an empty database, so no half-built schema is taken for a
    // finished one.
    EXPECT_EQ(schemaVersion(*c), 0);
    // These two belong to schemas other than the blocked one, so the rollback has to cover the
    // whole creation and not just the table that failed.
    EXPECT_FALSE(tableExists(*c, "korva_fis", "empresa"));
    EXPECT_FALSE(tableExists(*c, "korva", "config_korva"));
}

TEST(HostDbSchema, DeclaredTypesKeepTheColumnKinds) {
    registerSqliteServices();
    auto c = testdb::openHost();
    // Both spellings are kept side by side because each engine reports a type in its own words.
    struct Case {
        const char* schema;
        const char* table;
        const char* column;
        QString sqlite;
        QString postgres;
    };
    // SQLite returns the declaration as it was written, PostgreSQL its canonical form: NUMERIC(6)
    // comes back as numeric(6,0) and VARCHAR(100) as character varying(100).
    const Case cases[] = {
        {"korva_pec", "parametros", "codigo_empresa", "NUMERIC(6)", "numeric(6,0)"},
        {"korva_pec", "parametros", "funrural_pessoa_fisica", "NUMERIC(9,4)", "numeric(9,4)"},
        {"korva_pec", "parametros", "local_recebimento_animais", "VARCHAR(100)",
         "character varying(100)"},
        {"korva_pec", "parametros", "observacao_funrural_folha", "TEXT", "text"},
        {"korva_pec", "parametros", "hora_inicio_abate", "TIMESTAMP",
         "timestamp without time zone"},
        {"korva_fis", "empresa", "logotipo", "BLOB", "bytea"},
    };
    for (const Case& k : cases) {
        // Stays empty when the column is not found, and the comparison then fails with the
        // column's name.
        QString declared;
        if (c->engine() == Engine::SQLite) {
            for (const QVariantList& column :
                 rows(*c, QStringLiteral("PRAGMA table_info(%1__%2)").arg(k.schema, k.table)))
                if (column.value(1).toString() == QLatin1String(k.column))
                    declared = column.value(2).toString();
            EXPECT_EQ(declared, k.sqlite) << k.column;
        } else {
            // The type id alone would lose length and precision; format_type adds them from
            // atttypmod, which is what tells numeric(9,4) from numeric(6,0).
            declared = value(*c,
                             "SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a"
                             " WHERE a.attrelid = to_regclass(?) AND a.attname = ?",
                             {QString(k.schema) + '.' + k.table, QString(k.column)})
                           .toString();
            EXPECT_EQ(declared, k.postgres) << k.column;
        }
    }
}

TEST_F(HostDb, CompanyAndPermissionFlagsBelongToTheSession) {
    // A second session on the same database. Values that were stored in a shared table instead of
    // per session would leak into it.
    auto other = db::Connection::open(url);
    const QString get = "SELECT " + fn(*conn, "korva", "pkg_korva", "get_empresa") + "()";
    EXPECT_TRUE(value(*conn, get).isNull());
    // Both sessions are set before either is read, so a shared value would make the first read
    // return 2 instead of 1.
    setSessionCompany(*conn, 1);
    setSessionCompany(*other, 2);
    EXPECT_EQ(value(*conn, get).toInt(), 1);
    EXPECT_EQ(value(*other, get).toInt(), 2);

    const QString flags = QStringLiteral("SELECT %1(), %2(), %3()")
                              .arg(fn(*conn, "korva", "pkg_korva", "get_no_insert"),
                                   fn(*conn, "korva", "pkg_korva", "get_no_update"),
                                   fn(*conn, "korva", "pkg_korva", "get_no_delete"));
    // value(0) gives an empty list when there is no row, and the size check that follows stops the
    // test before f is indexed.
    QVariantList f = rows(*conn, flags).value(0);
    ASSERT_EQ(f.size(), 3);
    EXPECT_TRUE(f[0].isNull() && f[1].isNull() && f[2].isNull())
        << "unset flags read as null (the module wraps them in NVL)";
    // The arguments come in the order insert, update, delete, and true is read back as 1 from the
    // matching get_no_ function: true, false, true gives 1, 0, 1.
    setRoutinePermissions(*conn, true, false, true);
    f = rows(*conn, flags).value(0);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].toInt(), 1);
    EXPECT_EQ(f[1].toInt(), 0);
    EXPECT_EQ(f[2].toInt(), 1);
    // Setting false stores 0 and does not return to the unset NULL, so "allowed" and "never set"
    // stay distinct.
    setRoutinePermissions(*conn, false, false, false);
    f = rows(*conn, flags).value(0);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].toInt(), 0);
    EXPECT_EQ(f[2].toInt(), 0);
    const QVariantList o = rows(*other, flags).value(0);
    ASSERT_EQ(o.size(), 3);
    EXPECT_TRUE(o[0].isNull()) << "another session does not see the flags";
}

TEST_F(HostDb, CompanyPermissionAndPermittedCompanies) {
    // The answer is a number, 1 or 0. A company that does not exist gives 0 as well, not NULL or
    // an error.
    const QString permitted = "SELECT " + fn(*conn, "korva", "", "permissao_empresa") + "(?)";
    EXPECT_EQ(value(*conn, permitted, {1}).toInt(), 1);
    EXPECT_EQ(value(*conn, permitted, {9}).toInt(), 0) << "company without a grant";
    EXPECT_EQ(value(*conn, permitted, {999}).toInt(), 0) << "company that does not exist";
    QList<int> codes;
    for (const QVariantList& r :
         rows(*conn, "SELECT codigo_empresa FROM " + tbl(*conn, "korva", "empresas_permitidas") +
                         " ORDER BY codigo_empresa"))
        codes << r.value(0).toInt();
    // The list must agree with the function above: company 1 is in it, 9 and 999 are not. The
    // ORDER BY makes the comparison independent of the storage order.
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(HostDb, AccountChildrenAndIndexValues) {
    // Account 13 has nothing below it and account 15 has, so both answers of the function are
    // covered.
    const QString children =
        "SELECT " + fn(*conn, "korva_fis", "pkg_conta_contabil", "possui_filhos") + "(?)";
    EXPECT_EQ(value(*conn, children, {13}).toInt(), 0) << "leaf account";
    EXPECT_EQ(value(*conn, children, {15}).toInt(), 1) << "parent account";

    const QString index = "SELECT " + fn(*conn, "korva_fin", "", "valor_indice") + "(?, ?)";
    // Quotations of the dollar: 6.18 on 2025-01-02, 5.67 on 2025-06-02, 5.41 on 2026-01-02.
    EXPECT_DOUBLE_EQ(value(*conn, index, {2, "2025-09-15 10:30:00"}).toDouble(), 5.67);
    // A quotation holds from midnight of its own day, so the boundary is inclusive. One minute
    // earlier, in the next check, the previous value 6.18 still applies.
    EXPECT_DOUBLE_EQ(value(*conn, index, {2, "2025-06-02 00:00:00"}).toDouble(), 5.67);
    EXPECT_DOUBLE_EQ(value(*conn, index, {2, "2025-06-01 23:59:00"}).toDouble(), 6.18);
    // Before the first quotation the result is NULL, which a caller can tell from a rate of zero.
    EXPECT_TRUE(value(*conn, index, {2, "2024-12-31 00:00:00"}).isNull());
}

TEST_F(HostDb, SequencesIncreaseAndContinueAfterTheDemoKeys) {
    // The same text runs on both engines although SQLite has no sequences of its own; there
    // nextval has to come from the registered services.
    const QString next = "SELECT nextval('korva_pec.sq_parametros_tfsa')";
    const qint64 a = value(*conn, next).toLongLong();
    const qint64 b = value(*conn, next).toLongLong();
    const qint64 c = value(*conn, next).toLongLong();
    EXPECT_GT(a, 2) << "the demo data used keys 1 and 2";
    // Only growth is required, not steps of one, as sequences may leave gaps.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // An unknown sequence name must raise an error and not quietly start a new sequence.
    EXPECT_THROW(rows(*conn, "SELECT nextval('korva_pec.sq_nao_existe')"), db::DatabaseError);
}

TEST_F(HostDb, GroupKeyComesFromItsSequence) {
    // The insert leaves out sequencial_grupo_icms so that the database has to supply the key. The
    // expected 4 depends on where the demo data leaves the sequence, so changing the groups there
    // can move it.
    native::exec(*conn,
                 "INSERT INTO " + tbl(*conn, "korva_ven", "grupo_icms") +
                     " (codigo_grupo_icms, descricao) VALUES (?, ?)",
                 {99, QStringLiteral("Grupo de teste")});
    EXPECT_EQ(value(*conn, "SELECT sequencial_grupo_icms FROM " +
                               tbl(*conn, "korva_ven", "grupo_icms") +
                               " WHERE codigo_grupo_icms = 99")
                  .toInt(),
              4);
}

TEST_F(HostDb, SessionTableIsReadAndEmptiedPerSession) {
    const QString table = tbl(*conn, "korva", "korva_session");
    // The asterisks are ordinary characters: in LIKE only % and _ are wildcards, so '*BDE*%'
    // matches this row and not OUTRA.
    native::exec(*conn, "INSERT INTO " + table + " (name, c_value, n_value) VALUES (?, ?, ?)",
                 {"*BDE*LANGUAGE", "3", 1});
    native::exec(*conn, "INSERT INTO " + table + " (name, c_value, n_value) VALUES (?, ?, ?)",
                 {"OUTRA", "x", 2});
    // Opened after the inserts, so an empty result here is due to the separate session and not to
    // timing.
    auto other = db::Connection::open(url);
    EXPECT_EQ(value(*other, "SELECT count(*) FROM " + table).toInt(), 0);
    EXPECT_EQ(value(*conn, "SELECT c_value FROM " + table + " WHERE name LIKE '*BDE*%'").toString(),
              "3");
    // Removes one of the two rows; the count of 1 that follows shows that OUTRA was left alone.
    native::exec(*conn, "DELETE FROM " + table + " WHERE name LIKE '*BDE*%'");
    EXPECT_EQ(value(*conn, "SELECT count(*) FROM " + table).toInt(), 1);
}

TEST_F(HostDb, RolePasswordIsCheckedAgainstAStoredHash) {
    const QByteArray secret = "SENHA29CARACTERESDETESTE12345";
    // The password is read from the environment while createOrUpgrade runs. The schema is already
    // in place here, so this call has to store the hash even when there is nothing to upgrade.
    qputenv("KORVA_ROLE_PASSWORD", secret);
    createOrUpgrade(*conn);
    // The variable belongs to the whole process, so it is removed at once to keep it from later
    // tests.
    qunsetenv("KORVA_ROLE_PASSWORD");
    const QString setRole = "SELECT " + fn(*conn, "korva", "", "set_role") + "(?, ?)";
    EXPECT_THROW(native::exec(*conn, setRole, {"KORVA_USER", "SENHAERRADA"}), db::DatabaseError);
    // A NULL password must fail like a wrong one. In SQL a comparison with NULL is neither true
    // nor false, so this case needs its own check.
    EXPECT_THROW(native::exec(*conn, setRole, {"KORVA_USER", QVariant()}), db::DatabaseError);
    EXPECT_NO_THROW(native::exec(*conn, setRole, {"KORVA_USER", QString::fromLatin1(secret)}));
    const QList<QVariantList> stored =
        rows(*conn, "SELECT role, salt, hash FROM " + tbl(*conn, "korva", "senha_role"));
    for (const QVariantList& r : stored)
        for (const QVariant& v : r)
            EXPECT_FALSE(v.toString().contains(QString::fromLatin1(secret)));
    // Exactly one row is expected; with an empty table the loop above would have nothing to look
    // at and would pass.
    EXPECT_EQ(stored.size(), 1);
}

TEST_F(HostDb, ErrorMessagesForRawEngineErrors) {
    const QString translate = "SELECT " + fn(*conn, "korva", "pkg_erro", "mensagem_erro") + "(?)";
    // Real failures of this engine.
    const QString duplicate =
        failureOf(*conn, "INSERT INTO " + tbl(*conn, "korva_fis", "empresa") +
                             " (codigo_empresa, razao_social) VALUES (1, 'Repetida')");
    // Leaves out codigo_empresa, so the engine itself reports the column that may not be null.
    const QString missing = failureOf(*conn, "INSERT INTO " + tbl(*conn, "korva_fis", "empresa") +
                                                 " (razao_social) VALUES ('Sem código')");
    struct Case {
        QString raw;
        QString firstLine;
    };
    // Messages of both engines are tried on whichever one is running, since the rules look only at
    // the text. The last case matches no rule and must come back unchanged, so that texts written
    // by the system's own rules reach the user.
    const Case cases[] = {
        {duplicate, "Registro já cadastrado!"},
        {missing, "Campo obrigatório não informado!"},
        {"FOREIGN KEY constraint failed", "Operação não permitida: o registro está relacionado a "
                                          "outro cadastro."},
        {"ERROR: update or delete on table \"x\" violates foreign key constraint \"x_fk\"",
         "Operação não permitida: o registro está relacionado a outro cadastro."},
        {"CHECK constraint failed: ck_x", "Valor não permitido para o campo!"},
        {"ERROR: value too long for type character varying(2)",
         "Valor maior que o permitido para o campo!"},
        {"database is locked", "O registro está sendo utilizado por outro usuário."},
        {"ERROR: deadlock detected", "O registro está sendo utilizado por outro usuário."},
        {"server closed the connection unexpectedly",
         "A conexão com o banco de dados foi perdida."},
        {"ORA-00001: unique constraint (KORVA.PK) violated", "Registro já cadastrado!"},
        {"attempt to write a readonly database",
         "O banco de dados está aberto somente para leitura."},
        {"ERROR: cannot execute UPDATE in a read-only transaction",
         "O banco de dados está aberto somente para leitura."},
        {"no connection to the server", "A conexão com o banco de dados foi perdida."},
        {"Texto livre de uma regra do sistema", "Texto livre de uma regra do sistema"},
    };
    for (const Case& k : cases) {
        const QString viaEngine = value(*conn, translate, {k.raw}).toString();
        // Only the first line is compared, because further lines may carry details such as the
        // column name.
        EXPECT_EQ(viaEngine.section('\n', 0, 0), k.firstLine) << k.raw.toStdString();
        EXPECT_EQ(viaEngine, translateError(k.raw)) << "both engines share the rules";
    }
    EXPECT_TRUE(value(*conn, translate, {QVariant()}).isNull());
    // The column name is taken from the engine's text and put in capitals at the end: SQLite's
    // "NOT NULL constraint failed: korva_fis__empresa.codigo_empresa" has to end in
    // CODIGO_EMPRESA.
    const QString notNull = value(*conn, translate, {missing}).toString();
    EXPECT_TRUE(notNull.endsWith("CODIGO_EMPRESA")) << notNull.toStdString();
}

TEST_F(HostDb, AccountingInconsistenciesAreFilledAndCleared) {
    // Set first because the call below takes no argument that names a company.
    setSessionCompany(*conn, 1);
    native::exec(*conn,
                 "SELECT " +
                     fn(*conn, "korva_fis", "pkg_inconsistencia_contabil", "grava_inconsistencia") +
                     "()");
    const QString listed =
        "SELECT count(*) FROM " + tbl(*conn, "korva_fis", "inconsistencia_contabilizacao");
    EXPECT_EQ(value(*conn, listed).toInt(), 2);
    native::exec(*conn,
                 "SELECT " +
                     fn(*conn, "korva_fis", "pkg_inconsistencia_contabil", "zera_inconsistencia") +
                     "()");
    EXPECT_EQ(
        value(*conn, "SELECT count(*) FROM " + tbl(*conn, "korva_fis", "inconsistencia_pendente"))
            .toInt(),
        0);
}

TEST_F(HostDb, FiscalBenefitFormulaAndSubstitutionFields) {
    const QString formula =
        "SELECT " + fn(*conn, "korva_ven", "pkg_grupo_icms_beneficiofiscal", "formula_beneficio");
    // The function returns the formula as text with field names in brackets and does not calculate
    // it. For the same benefit CP the base differs by state: VL_BC_ICMS for GO, VL_OPERACAO for
    // MT.
    EXPECT_EQ(value(*conn, formula + "(?, ?)", {"CP", "GO"}).toString(),
              "[VL_BC_ICMS] * [ALIQ_CREDITO_PRESUMIDO] / 100");
    EXPECT_EQ(value(*conn, formula + "(?, ?, ?)", {"CP", "MT", "N"}).toString(),
              "[VL_OPERACAO] * [ALIQ_CREDITO_PRESUMIDO] / 100");
    // A state without a formula for this benefit gives NULL, not an empty text.
    EXPECT_TRUE(value(*conn, formula + "(?, ?)", {"CP", "SP"}).isNull());
    const QString fields =
        fn(*conn, "korva_ven", "pkg_grupo_icms_beneficiofiscal", "ppl_variaveis_dados_inf_efd");
    // PostgreSQL needs the parentheses to call a function in FROM, while on SQLite the bare name
    // is selected from.
    const QString from = conn->engine() == Engine::PostgreSQL ? fields + "()" : fields;
    EXPECT_EQ(
        value(*conn, "SELECT count(*) FROM " + from + " WHERE beneficio_fiscal = 'CP'").toInt(), 3);
}

TEST_F(HostDb, RolesGrantedToTheSessionUser) {
    QString sql;
    // Finds the user's own row only if a sysauth$ row links that user to the named role, so the
    // answer is whether a row comes back. The quotes are needed for the # in the column names.
    if (conn->engine() == Engine::PostgreSQL) {
        sql = "SELECT name FROM sys.\"user$\" WHERE EXISTS (SELECT 1 FROM sys.\"sysauth$\" privs,"
              " sys.\"user$\" role WHERE privs.\"grantee#\" = \"user$\".\"user#\""
              " AND privs.\"privilege#\" = role.\"user#\" AND role.name = ?)"
              " AND name = current_user";
    } else {
        // SQLite has no database users, so korva_user() takes the place of current_user and the
        // tables carry the sys__ prefix.
        sql =
            "SELECT name FROM \"sys__user$\" u WHERE EXISTS (SELECT 1 FROM \"sys__sysauth$\" privs,"
            " \"sys__user$\" role WHERE privs.\"grantee#\" = u.\"user#\""
            " AND privs.\"privilege#\" = role.\"user#\" AND role.name = ?)"
            " AND name = korva_user()";
    }
    EXPECT_TRUE(value(*conn, sql, {"KORVA_ADMIN"}).isValid());
    EXPECT_FALSE(value(*conn, sql, {"NAO_EXISTE"}).isValid());
    // On SQLite the session user is a setting that can change on an open connection. The user
    // operador holds KORVA_USER but not KORVA_ADMIN, which shows that the query follows the
    // current user.
    if (conn->engine() == Engine::SQLite) {
        setSqliteSessionUser(*conn, "operador");
        EXPECT_FALSE(value(*conn, sql, {"KORVA_ADMIN"}).isValid());
        EXPECT_TRUE(value(*conn, sql, {"KORVA_USER"}).isValid());
    }
}

TEST_F(HostDb, DualHasOneRowThatCanBeUpdated) {
    const QString dual = conn->engine() == Engine::PostgreSQL ? "public.dual" : "dual";
    EXPECT_EQ(value(*conn, "SELECT count(*) FROM " + dual).toInt(), 1);
    // Assigning the column to itself proves that the row can be written and leaves the X that the
    // next check reads.
    EXPECT_NO_THROW(native::exec(*conn, "UPDATE " + dual + " SET dummy = dummy"));
    EXPECT_EQ(value(*conn, "SELECT dummy FROM " + dual).toString(), "X");
}

TEST_F(HostDb, DemoDataHasTheCasesTheScreensNeed) {
    // The default condition 1 = 1 keeps the WHERE valid when a test wants all the rows.
    auto count = [&](const char* schema, const char* table, const QString& where = "1 = 1") {
        return value(*conn, "SELECT count(*) FROM " + tbl(*conn, schema, table) + " WHERE " + where)
            .toInt();
    };
    EXPECT_EQ(count("korva_mat", "estado"), 27);
    EXPECT_EQ(count("korva_fis", "tipo_imposto", "codigo_tipo_imposto IN (1, 2, 3, 4)"), 4);
    EXPECT_EQ(count("korva_mat", "unidade_medida", "codigo_unidade_medida = 'CB'"), 1);
    // The EXPECT_GT checks ask for at least one row of a kind, so the demo data can grow without
    // breaking them.
    EXPECT_GT(count("korva_mat", "categoria_nota_entrada", "ativa = 0"), 0);
    EXPECT_GT(count("korva_mat", "categoria_nota_entrada", "nfe_estorno = 1 AND ativa = 1"), 0);
    EXPECT_GT(count("korva_ven", "categoria_pedido", "ativa = 0"), 0);
    EXPECT_GT(count("korva_ven", "layout_exp", "ativo = 0"), 0);
    EXPECT_GT(count("korva_pec", "ocorrencia", "tipo = 'C'"), 0);
    EXPECT_GT(count("korva_pec", "ocorrencia", "tipo = 'D' AND deduzir_acerto = 0"), 0);
    EXPECT_GT(count("korva_fis", "situacao_tributaria", "tributacao_monofasica = 1"), 0);
    EXPECT_GT(count("korva_ven", "item_grupo_icms"), 0);
    EXPECT_GT(count("korva_ven", "produto", "produto_cupim = 1"), 0);
    // A parameters row whose company no longer exists, and the two demo companies.
    EXPECT_EQ(count("korva_pec", "parametros", "codigo_empresa = 77"), 1);
    EXPECT_EQ(count("korva_fis", "empresa", "codigo_empresa = 77"), 0);
    EXPECT_EQ(count("korva_pec", "parametros", "codigo_empresa IN (1, 4)"), 2);
    // Company 1's Funrural rates equal the sums of their parts.
    const QVariant pf =
        value(*conn, "SELECT funrural_pessoa_fisica - (funrural_pf_contribuicao +"
                     " funrural_pf_gilral + funrural_pf_senar) FROM " +
                         tbl(*conn, "korva_pec", "parametros") + " WHERE codigo_empresa = 1");
    // EXPECT_DOUBLE_EQ leaves practically no room around zero. SQLite subtracts in binary floating
    // point, so changed demo rates must still cancel out exactly there.
    EXPECT_DOUBLE_EQ(pf.toDouble(), 0.0);
}

TEST_F(HostDb, GeneratorAddsCompaniesAndItems) {
    LargeDataOptions options;
    options.companies = 40;
    options.itemsInOneGroup = 500;
    // Returns the key of the group that received the items, so they can be counted apart from the
    // demo ones.
    const qint64 group = generateLarge(*conn, options);
    EXPECT_EQ(value(*conn,
                    "SELECT count(*) FROM " + tbl(*conn, "korva_ven", "item_grupo_icms") +
                        " WHERE sequencial_grupo_icms = ?",
                    {group})
                  .toInt(),
              500);
    // The 40 generated companies come on top of the 4 parameter rows already there.
    EXPECT_EQ(value(*conn, "SELECT count(*) FROM " + tbl(*conn, "korva_pec", "parametros")).toInt(),
              44);
    // Reading the sequence also uses up a number: 8 keys taken before, 500 generated, so the next
    // is 509. A generator that wrote keys without moving the sequence would return a number
    // already in use.
    const qint64 next = value(*conn, "SELECT nextval('korva_ven.sq_item_grupo_icms')").toLongLong();
    EXPECT_EQ(next, 8 + 500 + 1) << "the item sequence continues after the generated keys";
}
