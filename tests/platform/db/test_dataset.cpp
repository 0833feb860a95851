// The data set on both engines: reading in batches, the edit states, cached updates through an
// update object, transactions and the failures that must name what went wrong.
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "tests/support/TestDb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Gives each test a database of its own with 45 rows in produto, where codigo runs from 1 to 45
// and preco is codigo times 1.5. The query q reads that table with cached updates, so edits wait
// in q until applyUpdates sends them through the statements of update. The tests act through q or
// database and then check the result on session, or on a second connection where visibility to
// others matters. Positions in q count from 0, so the row at position n holds codigo n + 1 until
// rows are added or removed.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshEmptyUrl();
        session = Connection::open(url);
        session->execNative("CREATE TABLE produto (codigo NUMERIC(10) PRIMARY KEY, "
                            "descricao VARCHAR(40), preco NUMERIC(15,2), cadastro TIMESTAMP)");
        session->begin();
        // cadastro is left out of the insert, so it is Null in all 45 rows; row 5 gets preco 7.5,
        // a figure later tests compare against.
        for (int i = 1; i <= 45; ++i)
            session->exec("INSERT INTO produto (codigo, descricao, preco) VALUES (:c, :d, :p)",
                          {{"c", i}, {"d", QString("Produto %1").arg(i)}, {"p", i * 1.5}});
        session->commit();
        database.setDatabaseName("Data_Base");
        // database works on the very connection session owns, so a transaction started on database
        // also covers statements run with session->exec.
        database.adopt(session.get());
        // The row is found by its old key, OLD_CODIGO, so an edit that changed codigo would still
        // look for the row under the key it was read with.
        update.modifySql = QStringList{"UPDATE produto SET descricao = :descricao, preco = :preco",
                                       " WHERE codigo = :OLD_CODIGO"};
        update.insertSql = QStringList{"INSERT INTO produto (codigo, descricao, preco)",
                                       "VALUES (:codigo, :descricao, :preco)"};
        update.deleteSql = QStringList{"DELETE FROM produto WHERE codigo = :OLD_CODIGO"};
        // Written in another case than the name given to database above: the query finds its
        // database whatever the case.
        q.setDatabaseName("data_base");
        q.setSql({"SELECT codigo, descricao, preco, cadastro FROM produto", "ORDER BY codigo"});
        q.setCachedUpdates(true);
        q.setUpdateObject(&update);
    }
    void TearDown() override {
        // The query lets go of its cursor first, then database lets go of the connection, and only
        // afterwards does the fixture's destruction end the session both relied on.
        q.close();
        database.detach();
    }
    // Reads through session and not through q, so it shows what the table holds and not what waits
    // in the cache. The column name is put into the text because a name cannot be a bound value;
    // the code is bound.
    QVariant stored(int codigo, const char* column) {
        return session->scalar(QString("SELECT %1 FROM produto WHERE codigo = :c").arg(column),
                               {{"c", codigo}});
    }

    QString url;
    std::unique_ptr<Connection> session;
    Database database;
    UpdateSql update;
    // Declared last and so destroyed first, while the update object and the database it refers to
    // still exist.
    Query q{nullptr, "MainTable"};
};

TEST_F(DataSetTest, OpensWithOneBatchAndStreamsTheRest) {
    q.open();
    EXPECT_EQ(q.fetchedCount(), 20);
    EXPECT_FALSE(q.allFetched());
    // The scale decides the kind: NUMERIC(10) reads as Integer, NUMERIC(15,2) as Float. The names
    // are given in mixed case to show that field lookup ignores it.
    EXPECT_EQ(q.fieldByName("CODIGO").kind(), FieldKind::Integer);
    EXPECT_EQ(q.fieldByName("Preco").kind(), FieldKind::Float);
    EXPECT_EQ(q.fieldByName("descricao").kind(), FieldKind::String);
    EXPECT_EQ(q.fieldByName("cadastro").kind(), FieldKind::DateTime);
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        EXPECT_EQ(q.fieldByName("codigo").asInteger(), ++seen);
    EXPECT_EQ(seen, 45);
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), 45);
}

TEST_F(DataSetTest, NumericExpressionsTakeDecimalsWhateverTheFirstValue) {
    // A whole number on purpose: a kind guessed from the first value would be Integer, and the
    // field would then not take 1,2.
    session->exec("UPDATE produto SET preco = 3 WHERE codigo = 1");
    Query e(nullptr, "Q_Expr");
    e.setSql({"SELECT codigo, NVL(preco, 0) preco FROM produto WHERE codigo = 1"});
    e.open();
    EXPECT_EQ(e.fieldByName("preco").kind(), FieldKind::Float);
    e.edit();
    // Text typed by a user has a decimal comma, so "1,2" is 1.2.
    e.fieldByName("preco").setAsString("1,2");
    EXPECT_DOUBLE_EQ(e.fieldByName("preco").asFloat(), 1.2);
    e.cancel();
}

TEST_F(DataSetTest, PicturesRoundTrip) {
    // The binary column type has a different name on each engine, so the statement is chosen by
    // engine.
    session->execNative(testdb::engine() == Engine::PostgreSQL
                            ? "CREATE TABLE foto (id NUMERIC(10), imagem BYTEA)"
                            : "CREATE TABLE foto (id NUMERIC(10), imagem BLOB)");
    const char raw[] = "\x89PNG\0\x01\xff-binary";
    // The length comes from the array, less its closing zero: 14 bytes. A length found by looking
    // for the first zero byte would stop after 4.
    const QByteArray bytes(raw, sizeof raw - 1); // with the zero byte inside
    session->exec("INSERT INTO foto (id, imagem) VALUES (1, :img)", {{"img", bytes}});
    Query f(nullptr, "Q_Foto");
    f.setSql({"SELECT imagem FROM foto"});
    f.open();
    EXPECT_EQ(f.fieldByName("imagem").kind(), FieldKind::Blob);
    EXPECT_EQ(f.fieldByName("imagem").value().toByteArray(), bytes);
}

TEST_F(DataSetTest, AnotherStatementWhileACursorIsOpenKeepsItsRows) {
    q.open();
    // Row 45 lies beyond the 20 rows fetched on opening. The open list must still count 45 rows
    // and show this one as it was when the list was opened.
    session->exec("UPDATE produto SET descricao = 'x' WHERE codigo = 45");
    EXPECT_EQ(q.recordCount(), 45);
    q.last();
    EXPECT_EQ(q.fieldByName("descricao").asString(), "Produto 45");
}

TEST_F(DataSetTest, CachedEditAppliesThroughTheModifyStatementWithOldValues) {
    q.open();
    // Position 2 is the third row, codigo 3.
    q.moveTo(2);
    q.edit();
    q.fieldByName("descricao").setValue("Novilho");
    q.fieldByName("preco").setAsString("12,50");
    EXPECT_EQ(q.fieldByName("descricao").oldValue().toString(), "Produto 3");
    q.post();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(stored(3, "descricao").toString(), "Produto 3"); // nothing written before apply
    q.applyUpdates();
    // applyUpdates writes the rows; commitUpdates then takes the written values as the new old
    // values and clears the pending state, which the checks below rely on.
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(stored(3, "descricao").toString(), "Novilho");
    EXPECT_DOUBLE_EQ(stored(3, "preco").toDouble(), 12.5);
    EXPECT_EQ(q.fieldByName("descricao").oldValue().toString(), "Novilho");
}

TEST_F(DataSetTest, InsertAndDeleteApplyAndCancelRestores) {
    q.open();
    q.append();
    q.fieldByName("codigo").setValue(100);
    q.fieldByName("descricao").setValue(""); // empty text is stored as Null
    q.post();
    q.first();
    q.remove();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_TRUE(session->scalar("SELECT codigo FROM produto WHERE codigo = 100").isValid());
    // A missing row would give an invalid QVariant, which also counts as null, so the check above
    // that row 100 exists is what makes this one mean a Null description.
    EXPECT_TRUE(stored(100, "descricao").isNull());
    EXPECT_FALSE(session->scalar("SELECT codigo FROM produto WHERE codigo = 1").isValid());

    // Row 1 is gone, so position 0 now holds codigo 2.
    q.moveTo(0);
    q.edit();
    q.fieldByName("descricao").setValue("trocado");
    q.post();
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_NE(q.fieldByName("descricao").asString(), "trocado");
}

// Each row keeps its current, old and stored values through edit, post, scrolling away and back,
// commit and cancel: a value set as read becomes the old value but not what the database holds.
TEST_F(DataSetTest, OldAndStoredValuesFollowTheRowThroughItsChanges) {
    q.open();
    // These references are kept through every move below: a field gives the values of whichever
    // row is current.
    Field& descricao = q.fieldByName("descricao");
    Field& preco = q.fieldByName("preco");
    const auto expectValues = [&](const char* now, const char* old, const char* db) {
        EXPECT_EQ(descricao.asString(), now);
        EXPECT_EQ(descricao.oldValue().toString(), old);
        EXPECT_EQ(descricao.storedValue().toString(), db);
    };
    q.moveTo(4);
    expectValues("Produto 5", "Produto 5", "Produto 5");
    q.edit();
    // Changes the current and the old value together and leaves the stored one alone, while the
    // plain setValue on preco below leaves its old value at 7.5.
    descricao.setValueAsRead("Lido");
    preco.setValue(99);
    expectValues("Lido", "Lido", "Produto 5");
    q.post();
    q.moveTo(10);
    q.moveTo(4);
    expectValues("Lido", "Lido", "Produto 5");
    EXPECT_DOUBLE_EQ(preco.oldValue().toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(preco.asFloat(), 99);
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);

    q.edit();
    descricao.setValue("Digitado");
    expectValues("Digitado", "Lido", "Produto 5");
    // Drops only the edit in progress. The change posted earlier is still pending, so the row goes
    // back to "Lido" and not to "Produto 5".
    q.cancel();
    expectValues("Lido", "Lido", "Produto 5");

    // Returns each field to its old value, not its stored one: preco goes from 99 to 7.5, but
    // descricao stays "Lido" because setValueAsRead had made that its old value.
    q.cancelUpdates();
    EXPECT_DOUBLE_EQ(preco.asFloat(), 7.5);
    expectValues("Lido", "Lido", "Produto 5");

    q.edit();
    descricao.setValue("Novo");
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    expectValues("Novo", "Novo", "Novo");
    EXPECT_EQ(stored(5, "descricao").toString(), "Novo");
    EXPECT_FALSE(q.updatesPending());
    // The rows around it were never copied or changed.
    q.moveTo(3);
    expectValues("Produto 4", "Produto 4", "Produto 4");
    EXPECT_TRUE(q.fieldByName("cadastro").isNull());
    // The untouched row still holds its code as a 64-bit integer, with no change of type from the
    // edits nearby.
    EXPECT_EQ(q.fieldByName("codigo").value().typeId(), QMetaType::LongLong);
}

// Cancelling puts deleted rows back where they were, so the list reads as it did before.
TEST_F(DataSetTest, CancelledDeletesReturnToTheirPlaces) {
    q.open();
    auto firstCodes = [&] {
        QList<int> codes;
        for (int i = 0; i < 5; ++i)
            codes << q.valueAt(i, 0).toInt();
        return codes;
    };
    q.moveTo(1); // 2
    q.remove();
    // With 2 removed the list reads 1, 3, 4, 5, so position 2 is codigo 4.
    q.moveTo(2); // 4
    q.remove();
    q.first(); // 1
    q.remove();
    ASSERT_EQ(firstCodes(), QList<int>({3, 5, 6, 7, 8}));
    q.cancelUpdates();
    // The rows were removed in the order 2, 4, 1, so putting them back at the front or in order of
    // removal would not give this list.
    EXPECT_EQ(firstCodes(), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(q.recordCount(), 45);
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(DataSetTest, FailureWhileApplyingLeavesTheCacheIntact) {
    q.open();
    q.insert();
    q.fieldByName("codigo").setValue(5); // duplicate key
    q.fieldByName("descricao").setValue("duplicado");
    q.post();
    EXPECT_THROW(q.applyUpdates(), DatabaseError);
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Inserted);
    q.fieldByName("codigo"); // the row is still there with the user's values
    // Editing the failed row does not turn it into a modification: it goes out again through the
    // insert statement, now with key 500, which is free.
    q.edit();
    q.fieldByName("codigo").setValue(500);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(stored(500, "descricao").toString(), "duplicado");
}

TEST_F(DataSetTest, BeforePostAbortKeepsTheRowBeingEdited) {
    // Abort stops the post before anything reaches the cache, so the data set stays in Insert with
    // the typed code still in the field.
    q.events.beforePost = [](Query& d) {
        if (d.fieldByName("descricao").isNull())
            throw Abort{};
    };
    q.open();
    q.insert();
    q.fieldByName("codigo").setValue(77);
    EXPECT_THROW(q.post(), Abort);
    EXPECT_EQ(q.state(), DataSetState::Insert);
    EXPECT_EQ(q.fieldByName("codigo").asInteger(), 77);
}

TEST_F(DataSetTest, FieldEventsAndValidation) {
    q.open();
    int changes = 0;
    q.fieldByName("preco").onChange = [&](Field&) { ++changes; };
    // The validator reads the proposed value through the field itself. When it throws, the field
    // goes back to the value before, here from -1 to 3.
    q.fieldByName("preco").onValidate = [](Field& f) {
        if (f.asFloat() < 0)
            throw DatabaseError("negativo");
    };
    q.edit();
    q.fieldByName("preco").setValue(3.0);
    EXPECT_THROW(q.fieldByName("preco").setValue(-1.0), DatabaseError);
    EXPECT_DOUBLE_EQ(q.fieldByName("preco").asFloat(), 3.0);
    EXPECT_THROW(q.fieldByName("codigo").setAsString("abc"), DatabaseError);
    // Only the accepted 3.0 counts: the refused -1 never reached onChange, and "abc" was meant for
    // another field.
    EXPECT_EQ(changes, 1);
    q.cancel();
    // Handlers survive a re-open.
    q.close();
    q.open();
    EXPECT_TRUE(bool(q.fieldByName("preco").onChange));
}

TEST_F(DataSetTest, SettingAValueOutsideEditIsRefused) {
    q.open();
    EXPECT_THROW(q.fieldByName("descricao").setValue("x"), DatabaseError);
}

TEST_F(DataSetTest, DataSourcePassesChangesOn) {
    DataSource ds(nullptr, "DS_MainTable");
    ds.setDataSet(&q);
    // The spies are attached after setDataSet, so they count only what open, edit, setValue and
    // cancel send.
    QSignalSpy data(&ds, &DataSource::dataChanged);
    QSignalSpy state(&ds, &DataSource::stateChanged);
    QSignalSpy field(&ds, &DataSource::fieldChanged);
    q.open();
    q.edit();
    q.fieldByName("descricao").setValue("y");
    q.cancel();
    EXPECT_GE(data.count(), 1);
    // Open, edit and cancel each change the state, which makes at least three.
    EXPECT_GE(state.count(), 3);
    // Only setValue announces a field; cancel puts the old text back without a second
    // fieldChanged.
    EXPECT_EQ(field.count(), 1);
}

TEST_F(DataSetTest, ParametersByNameAndTheirFailures) {
    Query p(nullptr, "Q_Param");
    p.setSql({"SELECT descricao FROM produto WHERE codigo = :codigo OR codigo = :CODIGO + 1",
              "ORDER BY codigo"});
    EXPECT_EQ(p.params().count(), 1);      // the same name twice is one parameter
    EXPECT_THROW(p.open(), DatabaseError); // unbound
    try {
        p.open();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("codigo"));
    }
    // Both places in the statement take the one value, so 7 selects codigo 7 and codigo 7 + 1, two
    // rows.
    p.paramByName("Codigo").setAsFloat(7);
    p.open();
    EXPECT_EQ(p.recordCount(), 2);
    EXPECT_THROW(p.paramByName("naoexiste"), DatabaseError);
    EXPECT_THROW(p.fieldByName("naoexiste"), DatabaseError);
}

TEST_F(DataSetTest, MalformedStatementCarriesTheEngineMessage) {
    Query bad(nullptr, "Q_Bad");
    bad.setSql({"SELECT codigo FROM tabela_que_nao_existe"});
    try {
        bad.open();
        FAIL() << "opened a query over a missing table";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.engineMessage().isEmpty());
        // Case is ignored so that the check does not depend on how an engine writes the table name
        // in its message.
        EXPECT_TRUE(e.message().contains("tabela_que_nao_existe", Qt::CaseInsensitive));
    }
    EXPECT_FALSE(bad.isOpen());
}

TEST_F(DataSetTest, InMemoryTableWithCommentOnlyUpdates) {
    Query crit(nullptr, "Q_Criterio_Filtro2");
    UpdateSql upd(nullptr, "Upd_Criterio");
    upd.insertSql = {"/* inserido para permitir inserir */"};
    upd.modifySql = {"/* inserido para permitir alterar */"};
    upd.deleteSql = {"/* inserido para permitir excluir */"};
    // The condition is never true, so the query gives its columns, named by the aliases campo and
    // valor1, and no rows.
    crit.setSql({"select codigo campo, descricao valor1 from produto", "where 1 = 0"});
    crit.setCachedUpdates(true);
    crit.setUpdateObject(&upd);
    crit.open();
    EXPECT_TRUE(crit.isEmpty());
    crit.append();
    crit.fieldByName("valor1").setValue("abc");
    crit.post();
    // The insert statement is only a comment, so applying writes nothing to produto and must not
    // fail; the row lives on in the data set alone.
    crit.applyUpdates();
    EXPECT_EQ(crit.recordCount(), 1);
    EXPECT_EQ(crit.fieldByName("valor1").asString(), "abc");
}

TEST_F(DataSetTest, TransactionsRollbackCommitAndIsolation) {
    auto other = Connection::open(url);
    database.startTransaction();
    EXPECT_TRUE(database.inTransaction());
    session->exec("UPDATE produto SET descricao = 'tx' WHERE codigo = 1");
    // The same session sees its own uncommitted row; another session does not.
    EXPECT_EQ(stored(1, "descricao").toString(), "tx");
    // That the other session still reads the old text is checked on PostgreSQL only; the commit
    // further down is checked on both engines.
    if (testdb::engine() == Engine::PostgreSQL) {
        EXPECT_EQ(other->scalar("SELECT descricao FROM produto WHERE codigo = 1").toString(),
                  "Produto 1");
    }
    database.rollback();
    EXPECT_EQ(stored(1, "descricao").toString(), "Produto 1");

    database.startTransaction();
    session->exec("UPDATE produto SET descricao = 'ok' WHERE codigo = 1");
    database.commit();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(other->scalar("SELECT descricao FROM produto WHERE codigo = 1").toString(), "ok");
}

// A list closed after its first batch leaves the session as it found it: outside a transaction
// the next statement commits by itself; inside one, the caller's work stays uncommitted.
TEST_F(DataSetTest, ListsClosedPartWayLeaveTheSessionAsTheyFoundIt) {
    auto other = Connection::open(url);
    q.open();
    EXPECT_EQ(q.fetchedCount(), 20);
    // 25 rows are still unread here. If closing left a transaction open, the update below would
    // stay uncommitted and the other connection would not see "solo".
    q.close();
    session->exec("UPDATE produto SET descricao = 'solo' WHERE codigo = 2");
    EXPECT_EQ(other->scalar("SELECT descricao FROM produto WHERE codigo = 2").toString(), "solo");

    database.startTransaction();
    session->exec("UPDATE produto SET descricao = 'tx' WHERE codigo = 1");
    q.open();
    EXPECT_EQ(q.fieldByName("descricao").asString(), "tx");
    // Closing must neither commit nor roll back the caller's transaction: "tx" stays visible here,
    // hidden from the other session, and can still be undone.
    q.close();
    EXPECT_TRUE(database.inTransaction());
    EXPECT_EQ(stored(1, "descricao").toString(), "tx");
    if (testdb::engine() == Engine::PostgreSQL) {
        EXPECT_EQ(other->scalar("SELECT descricao FROM produto WHERE codigo = 1").toString(),
                  "Produto 1");
    }
    database.rollback();
    EXPECT_EQ(stored(1, "descricao").toString(), "Produto 1");

    // A failure in a later batch ends the read, not the session.
    if (testdb::engine() == Engine::PostgreSQL) {
        Query failing(nullptr, "Q_Failing");
        // The division by zero falls on codigo 30, past the first 20 rows, so open succeeds and
        // the error comes only when last reads on.
        failing.setSql({"SELECT codigo, 1 / (codigo - 30) x FROM produto ORDER BY codigo"});
        failing.open();
        EXPECT_THROW(failing.last(), DatabaseError);
        failing.close();
    }
    session->exec("UPDATE produto SET descricao = 'after' WHERE codigo = 3");
    EXPECT_EQ(other->scalar("SELECT descricao FROM produto WHERE codigo = 3").toString(), "after");
}

TEST_F(DataSetTest, LostConnectionInATransactionFailsAndWritesNothing) {
    if (testdb::engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    auto victim = Connection::open(url);
    const QVariant pid = victim->scalar("SELECT pg_backend_pid()");
    victim->begin();
    victim->exec("INSERT INTO produto (codigo, descricao) VALUES (900, 'meio')");
    // The fixture's own session ends the victim's server process while row 900 is written but not
    // committed.
    session->exec("SELECT pg_terminate_backend(:pid)", {{"pid", pid}});
    EXPECT_THROW(victim->exec("INSERT INTO produto (codigo, descricao) VALUES (901, 'fim')"),
                 DatabaseError);
    // The commit has to fail aloud, or the caller would take row 900 as saved when the server has
    // discarded it.
    EXPECT_THROW(victim->commit(), DatabaseError);
    EXPECT_FALSE(session->scalar("SELECT codigo FROM produto WHERE codigo = 900").isValid());
}

TEST_F(DataSetTest, ParamsReplaceableOnlyWhileDetached) {
    EXPECT_THROW(database.setParams({"LANGUAGE=2"}), DatabaseError);
    database.detach();
    database.setParams({"LANGUAGE=2", "SERVER NAME=x"});
    // Each entry is split at its equals sign, and names are matched without regard to case, even
    // one with a space in it.
    EXPECT_EQ(database.paramValue("language"), "2");
    EXPECT_EQ(database.paramValue("Server Name"), "x");
    // Attaches the connection again, so that TearDown finds the fixture as SetUp left it.
    database.adopt(session.get());
}

TEST(DisplayFormat, NumberMasks) {
    struct Case {
        double value;
        // Masks use a comma for groups and a point for decimals, while the text comes out the
        // other way round. A 0 forces a digit and a # does not: 2.0 with 0.000 gives 2,000, but
        // 12.5 with #.## gives 12,5. Digits beyond the mask are rounded, so -12.3456 becomes
        // -12,346.
        const char* mask;
        const char* text;
    } cases[] = {
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {0.5, "##,###,##0.00", "0,50"},
        {2.0, "0.000", "2,000"},
        {-12.3456, "0.000", "-12,346"},
        {12.5, "#.##", "12,5"},
        {0.0, "#,##0", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.mask), c.text) << c.mask;
}

} // namespace
