// The session korva-check reads through: the engine refuses writes of every kind, and the
// transaction around the run is rolled back whatever happens inside it.
#include "host/app/ReadOnlySession.h"
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// The url is kept beside the session so that a test can open a second connection to the same
// database and see what was really stored.
class ReadOnlySession : public ::testing::Test {
protected:
    void SetUp() override {
        hostdb::registerSqliteServices();
        url = testdb::freshHostUrl();
        session = db::Connection::open(url);
    }
    QVariant local(std::unique_ptr<db::Connection>& conn) {
        return conn->scalar("SELECT LOCAL_RECEBIMENTO_ANIMAIS FROM KORVA_PEC.PARAMETROS "
                            "WHERE CODIGO_EMPRESA = 1");
    }

    QString url;
    std::unique_ptr<db::Connection> session;
};

TEST_F(ReadOnlySession, TheEngineRefusesWrites) {
    // Read before any write is tried, as the value both sessions must still show at the end.
    const QVariant before = local(session);
    refuseWrites(*session);
    const QStringList writes = {
        "UPDATE KORVA_PEC.PARAMETROS SET LOCAL_RECEBIMENTO_ANIMAIS = 'x' WHERE CODIGO_EMPRESA = 1",
        "DELETE FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 4",
        "INSERT INTO KORVA_PEC.PARAMETROS_TFSA (ID_PARAMETROS_TFSA, CODIGO_EMPRESA, "
        "ID_ESPECIE_GADO, ALIQUOTA, TIPO) VALUES (99, 1, 1, 1, 'V')",
    };
    for (const QString& sql : writes) {
        EXPECT_THROW(session->exec(sql), std::exception) << sql.toStdString();
        // Inside a transaction too.
        db::Database database;
        // The fixture's unique_ptr still owns the connection. The database only borrows the bare
        // pointer and gives it up through detach before going out of scope.
        database.adopt(session.get());
        {
            // The inner block exists to destroy this object, which ends the transaction before
            // inTransaction is checked.
            RolledBackTransaction transaction(database);
            EXPECT_THROW(session->exec(sql), std::exception) << sql.toStdString();
        }
        EXPECT_FALSE(database.inTransaction());
        database.detach();
    }
    // Reading still works; another session sees nothing changed.
    EXPECT_EQ(local(session), before);
    auto other = db::Connection::open(url);
    EXPECT_EQ(local(other), before);
    // Four rows left means the DELETE of company 4 removed nothing; the comparison above covers
    // the UPDATE of company 1.
    EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt(), 4);
}

TEST_F(ReadOnlySession, TheTransactionIsRolledBack) {
    db::Database database;
    database.adopt(session.get());
    {
        RolledBackTransaction transaction(database);
        EXPECT_TRUE(database.inTransaction());
        // refuseWrites is not called in this test, so the UPDATE goes through, and only the
        // rollback at the end of the block can take the 'x' away again.
        session->exec("UPDATE KORVA_PEC.PARAMETROS SET LOCAL_RECEBIMENTO_ANIMAIS = 'x' "
                      "WHERE CODIGO_EMPRESA = 1");
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_NE(local(session).toString(), "x");
    database.detach();
}

} // namespace
