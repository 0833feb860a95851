// Typed text through a data set's fields on both engines: what each column kind stores, read
// back from the engine, and what it refuses without storing anything.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Value.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Types text into the fields of a Query, posts each row through an UpdateSql insert, and compares
// what the engine then holds with the expected value. The select goes straight to the session, so
// it checks the stored column and not the data set's own copy. A refused text must raise a
// ValueError and leave the field null, and the row is posted all the same. The query, the update
// object and the adopted session share one fixture, so they are wired in SetUp and taken apart in
// order in TearDown.
class FieldValues : public ::testing::Test {
protected:
    void SetUp() override {
        session = Connection::open(testdb::freshEmptyUrl());
        session->execNative("CREATE TABLE valores (id NUMERIC(10) PRIMARY KEY, "
                            "codigo NUMERIC(15), preco NUMERIC(15,2), grande BIGINT, "
                            "cadastro TIMESTAMP, nome VARCHAR(20))");
        database.setDatabaseName("Data_Base");
        database.adopt(session.get());
        // The parameters carry the names of the selected columns, which is how a posted field
        // finds its place in the insert.
        update.insertSql =
            QStringList{"INSERT INTO valores (id, codigo, preco, grande, cadastro, nome)",
                        "VALUES (:id, :codigo, :preco, :grande, :cadastro, :nome)"};
        q.setSql({"SELECT id, codigo, preco, grande, cadastro, nome FROM valores ORDER BY id"});
        q.setUpdateObject(&update);
        q.open();
    }
    void TearDown() override {
        // The query is closed while its database still has a session; only then is the session
        // detached.
        q.close();
        database.detach();
    }
    QVariant stored(int id, const char* column) {
        // A column name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return session->scalar(QString("SELECT %1 FROM valores WHERE id = :id").arg(column),
                               {{"id", id}});
    }

    // Members are destroyed in reverse order: the query goes before the update object it points
    // to, and the session goes last.
    std::unique_ptr<Connection> session;
    Database database;
    UpdateSql update;
    Query q{nullptr, "Q_Valores"};
};

TEST_F(FieldValues, TypedTextIsStoredAsTheColumnsValueOrRefused) {
    using Problem = ValueError::Problem;
    // CODIGO takes fifteen digits, so 999999999999999 is stored and 1000000000000000 is refused;
    // GRANDE goes up to the 64-bit limit. An empty refused means the text must be accepted.
    const struct {
        const char* column;
        const char* typed;
        QVariant stored;
        std::optional<Problem> refused;
    } cases[] = {
        {"CODIGO", "1130101", qlonglong(1130101), {}},
        {"CODIGO", "999999999999999", qlonglong(999999999999999), {}},
        {"CODIGO", "1000000000000000", {}, Problem::OutOfRange},
        {"CODIGO", "99999999999999999999999999", {}, Problem::OutOfRange},
        {"CODIGO", "9223372036854775808", {}, Problem::OutOfRange},
        {"CODIGO", "1e19", {}, Problem::OutOfRange},
        {"CODIGO", "abc", {}, Problem::NotWhole},
        {"PRECO", "1.234,56", 1234.56, {}},
        {"PRECO", "preço", {}, Problem::NotNumber},
        {"GRANDE", "9223372036854775807", qlonglong(9223372036854775807LL), {}},
        {"GRANDE", "9223372036854775808", {}, Problem::OutOfRange},
        {"CADASTRO", "17/05/2024", QDateTime(QDate(2024, 5, 17), QTime(0, 0)), {}},
        {"CADASTRO", "ontem", {}, Problem::NotDate},
        {"NOME", "", QVariant(), {}},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        q.append();
        // A new id per case keeps the primary key unique and lets the read below pick out this
        // case's row.
        q.fieldByName("ID").setValue(++id);
        Field& f = q.fieldByName(c.column);
        try {
            f.setAsString(c.typed);
            EXPECT_FALSE(c.refused.has_value()) << "stored " << f.asString().toStdString();
        } catch (const ValueError& e) {
            ASSERT_TRUE(c.refused.has_value()) << e.message().toStdString();
            EXPECT_EQ(e.problem(), *c.refused);
            EXPECT_TRUE(e.message().contains(c.column, Qt::CaseInsensitive))
                << e.message().toStdString();
            EXPECT_TRUE(f.isNull()) << "the refused value left " << f.asString().toStdString();
        }
        // Also reached after a refusal: the column then goes in as null, which matches the empty
        // stored value of the refused cases.
        q.post();
        // Brought to the field's kind first, so the comparison does not depend on how an engine
        // represents the column.
        const QVariant back = fromEngine(stored(id, c.column), f.kind());
        EXPECT_TRUE(sameValue(back, c.stored)) << "engine holds " << plainText(back).toStdString();
    }
}

} // namespace
