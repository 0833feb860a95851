// The statement fault hook, and blocks as units: a failure at any statement of a block leaves
// none of its statements behind, on both engines.
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/FaultInjection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs SQL through a Connection while a FaultInjection hook counts the statements and can make the
// k-th one fail, then reads one row back to see what survived. Each test starts from a new table
// holding the row (1, 0, 0). The loops arm one statement position after another, so a pass relies
// on the row being back at its starting values and the previous fault being over. Counts are
// checked before the row is read, because reading it runs a select on the same connection.
class FaultInjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = testdb::openEmpty();
        c->execNative("CREATE TABLE fi_t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER)");
        c->exec("INSERT INTO fi_t (id, a, b) VALUES (1, 0, 0)");
    }
    // Gives a and b of row 1 as text such as "5,8". The row must exist, since at(0) on an empty
    // list is out of range.
    QString row() {
        const QList<QVariantList> rows = c->select("SELECT a, b FROM fi_t WHERE id = 1");
        return QStringLiteral("%1,%2").arg(rows.at(0).at(0).toInt()).arg(rows.at(0).at(1).toInt());
    }
    // Runs a text, reports the message of the error it threw (empty when none).
    QString attempt(const QString& sql) {
        try {
            c->exec(sql);
            return {};
        } catch (const DatabaseError& e) {
            return e.message();
        }
    }
    std::unique_ptr<Connection> c;
};

// The updates touch different columns, so a half-applied block would show as "1,0" instead of
// passing for untouched or complete.
const char kBlock[] = "BEGIN UPDATE fi_t SET a = 1 WHERE id = 1; "
                      "UPDATE fi_t SET b = 1 WHERE id = 1; END;";

TEST_F(FaultInjectionTest, CountsWithoutFailingAndNumbersEveryKindOfStatement) {
    // Built without a position, the hook only counts: no statement is armed, so fired() stays
    // false to the end.
    FaultInjection count(*c);
    c->begin();
    c->exec("UPDATE fi_t SET a = 5 WHERE id = 1");
    c->execNative("UPDATE fi_t SET b = ? WHERE id = 1", {6});
    c->execNativeForEach("UPDATE fi_t SET b = ? WHERE id = 1", {{7}, {8}});
    c->commit();
    // The six are BEGIN, the exec, the execNative, one for each of the two rows of
    // execNativeForEach, and COMMIT. b goes 6, 7, 8, so the last row decides the result.
    EXPECT_EQ(count.statements(), 6u) << count.texts().join('\n').toStdString();
    EXPECT_FALSE(count.fired());
    EXPECT_EQ(row(), "5,8");
}

TEST_F(FaultInjectionTest, FailsOnlyTheArmedStatementAndNeverTheRollback) {
    // Position 1 is BEGIN, 2 and 3 are the updates, 4 is COMMIT. At k = 3 the first update has
    // already run, so "0,0" proves the rollback took it back.
    for (quint64 k = 1; k <= 4; ++k) {
        FaultInjection fault(*c, k);
        QString error;
        try {
            c->begin();
            c->exec("UPDATE fi_t SET a = 9 WHERE id = 1");
            c->exec("UPDATE fi_t SET b = 9 WHERE id = 1");
            c->commit();
        } catch (const DatabaseError& e) {
            error = e.message();
            // When BEGIN itself is the failed statement there is no transaction to end, so the
            // rollback depends on this check.
            if (c->inTransaction())
                c->rollback();
        }
        EXPECT_EQ(error, FaultInjection::message(k));
        EXPECT_TRUE(fault.fired());
        // At k = 2, BEGIN and the failed update make 2. The rollback that follows must not add to
        // the count.
        EXPECT_EQ(fault.statements(), k);
        EXPECT_EQ(row(), "0,0") << "fault at statement " << k;
        EXPECT_FALSE(c->inTransaction());
    }
    // Once fired, the next statements run.
    FaultInjection fault(*c, 1);
    EXPECT_FALSE(attempt("UPDATE fi_t SET a = 3 WHERE id = 1").isEmpty());
    EXPECT_TRUE(attempt("UPDATE fi_t SET a = 3 WHERE id = 1").isEmpty());
    EXPECT_EQ(row(), "3,0");
}

TEST_F(FaultInjectionTest, OnlyOneHookAtATime) {
    FaultInjection first(*c);
    // A constructor that throws leaves no object behind, so no destructor of the second hook runs.
    EXPECT_THROW(FaultInjection second(*c), DatabaseError);
}

TEST_F(FaultInjectionTest, BlockRunsAsOneTransaction) {
    FaultInjection count(*c);
    EXPECT_EQ(attempt(kBlock), "");
    // BEGIN, two updates, COMMIT
    ASSERT_EQ(count.statements(), 4u) << count.texts().join('\n').toStdString();
    EXPECT_EQ(row(), "1,1");
    EXPECT_FALSE(c->inTransaction());
    // Puts the row back to "0,0", the value the passes below expect after each undone block.
    c->exec("UPDATE fi_t SET a = 0, b = 0 WHERE id = 1");

    for (quint64 k = 1; k <= 4; ++k) {
        // Restarts the count as well as arming k, so statements run earlier through this hook do
        // not shift the position inside the block.
        count.reset(k);
        EXPECT_EQ(attempt(kBlock), FaultInjection::message(k));
        EXPECT_EQ(row(), "0,0") << "fault at statement " << k;
        EXPECT_FALSE(c->inTransaction());
    }
}

TEST_F(FaultInjectionTest, BlockInsideATransactionUndoesOnlyItself) {
    FaultInjection count(*c);
    c->begin();
    c->exec("UPDATE fi_t SET a = 7 WHERE id = 1");
    // BEGIN and the first update are already counted; the difference leaves only what the block
    // itself issued.
    const quint64 before = count.statements();
    c->exec(kBlock);
    // SAVEPOINT, two updates, RELEASE
    EXPECT_EQ(count.statements() - before, 4u) << count.texts().join('\n').toStdString();
    // The block succeeded and its savepoint was released, yet its changes still belong to the
    // outer transaction and go with it.
    c->rollback();
    EXPECT_EQ(row(), "0,0");

    for (quint64 k = 1; k <= 4; ++k) {
        c->begin();
        c->exec("UPDATE fi_t SET a = 7 WHERE id = 1");
        // Armed after BEGIN and the caller's update, so k = 1 is the block's SAVEPOINT and k = 4
        // its RELEASE.
        count.reset(k);
        EXPECT_EQ(attempt(kBlock), FaultInjection::message(k));
        ASSERT_TRUE(c->inTransaction());
        // The commit keeps the caller's own a = 7. At k = 3 the block had already set a to 1, and
        // undoing the block must bring back 7, not 0.
        c->commit();
        EXPECT_EQ(row(), "7,0") << "fault at statement " << k;
        c->exec("UPDATE fi_t SET a = 0 WHERE id = 1");
    }
}

TEST_F(FaultInjectionTest, EngineErrorInsideABlockLeavesNothing) {
    // The second statement breaks the primary key.
    const QString block = "BEGIN UPDATE fi_t SET a = 4 WHERE id = 1; "
                          "INSERT INTO fi_t (id, a, b) VALUES (1, 0, 0); END;";
    EXPECT_FALSE(attempt(block).isEmpty());
    EXPECT_EQ(row(), "0,0");
    EXPECT_FALSE(c->inTransaction());
    // The same failure inside a caller's transaction: a = 4 is undone with the block, while the
    // later b = 2 is committed, giving "0,2".
    c->begin();
    EXPECT_FALSE(attempt(block).isEmpty());
    c->exec("UPDATE fi_t SET b = 2 WHERE id = 1"); // the caller's transaction still works
    c->commit();
    EXPECT_EQ(row(), "0,2");
}

TEST_F(FaultInjectionTest, CommitWrittenInABlockEndsItsUnit) {
    // The COMMIT splits the block in two. The first update is permanent; the second update and the
    // insert form a new unit, which the repeated id 1 makes fail, so b returns to 0.
    EXPECT_EQ(attempt("BEGIN UPDATE fi_t SET a = 1 WHERE id = 1; COMMIT; "
                      "UPDATE fi_t SET b = 1 WHERE id = 1; "
                      "INSERT INTO fi_t (id, a, b) VALUES (1, 0, 0); END;")
                  .isEmpty(),
              false);
    EXPECT_EQ(row(), "1,0"); // committed before the failure; the rest undone
    EXPECT_FALSE(c->inTransaction());
}

} // namespace
