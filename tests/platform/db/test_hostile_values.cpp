// Every text of the hostile table through the layer's three ways into an engine (a data set's
// field posted through its update statement, a named parameter of a host statement, including
// one of a block, and a value of a native statement), on both engines: a text an engine can
// store is read back exactly as it was given, in a fresh query, and compares equal to itself
// as a bound parameter; a text none can store is refused before any statement is sent, with
// the layer's own message naming the field or parameter, and nothing is written.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Value.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

constexpr int kNameSize = 20;

// One database for the whole program: each text gets rows of its own.
class HostileValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session = Connection::open(testdb::freshEmptyUrl()).release();
        session->execNative(QStringLiteral("CREATE TABLE hostis (id NUMERIC(10) PRIMARY KEY, "
                                           "nome VARCHAR(%1), texto TEXT)")
                                .arg(kNameSize));
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        database.setDatabaseName("Data_Base");
        database.adopt(session);
        update.insertSql =
            QStringList{"INSERT INTO hostis (id, nome, texto)", "VALUES (:id, :nome, :texto)"};
        q.setSql({"SELECT id, nome, texto FROM hostis ORDER BY id"});
        q.setUpdateObject(&update);
        q.open();
    }
    void TearDown() override {
        q.close();
        database.detach();
    }

    int rows() { return session->scalar("SELECT COUNT(*) FROM hostis").toInt(); }
    QVariant stored(int id, const char* column) {
        return session->scalar(QString("SELECT %1 FROM hostis WHERE id = :id").arg(column),
                               {{"id", id}});
    }
    // The row whose text equals `text`, found through a bound parameter.
    QVariant idOfText(const QString& text) {
        return session->scalar("SELECT id FROM hostis WHERE texto = :t AND id >= :from",
                               {{"t", text}, {"from", firstId_}});
    }
    // A key of its own for each row written (the tests share one table).
    int nextId() { return ++lastId_; }
    // Only the rows written from now on are looked at by idOfText.
    void startAfresh() { firstId_ = lastId_ + 1; }

    // The refusal of an unstorable text: the layer's own, naming `name`, nothing sent.
    template <typename Write>
    void expectRefusedBeforeAnyStatement(const Write& write, const char* name) {
        const int before = rows();
        const quint64 statements = session->statementCount();
        try {
            write();
            ADD_FAILURE() << "the text was sent to the engine";
        } catch (const ValueError& e) {
            EXPECT_EQ(e.problem(), ValueError::Problem::NotStorable) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(name, Qt::CaseInsensitive))
                << e.message().toStdString();
            EXPECT_EQ(session->statementCount(), statements) << "a statement was sent";
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << "the engine's refusal reached the user: " << e.message().toStdString();
        }
        EXPECT_EQ(rows(), before);
    }

    static Connection* session;
    Database database;
    UpdateSql update;
    Query q{nullptr, "Q_Hostis"};
    static int lastId_;
    int firstId_ = 1;
};

Connection* HostileValues::session = nullptr;
int HostileValues::lastId_ = 0;

TEST_F(HostileValues, ThroughADataSetsFields) {
    for (const hostile::Text& t : hostile::texts()) {
        SCOPED_TRACE(t.name);
        startAfresh();
        const int id = nextId();
        q.append();
        q.fieldByName("ID").setValue(id);
        Field& texto = q.fieldByName("TEXTO");
        if (t.unstorable) {
            expectRefusedBeforeAnyStatement([&] { texto.setAsString(t.text); }, "texto");
            EXPECT_TRUE(texto.isNull());
            q.cancel();
            continue;
        }
        texto.setAsString(t.text);
        // A text column of a declared size takes that many characters, on both engines.
        Field& nome = q.fieldByName("NOME");
        const bool fits = characterCount(t.text) <= kNameSize;
        try {
            nome.setAsString(t.text);
            EXPECT_TRUE(fits) << "a text longer than the column was taken";
        } catch (const ValueError& e) {
            EXPECT_FALSE(fits) << e.message().toStdString();
            EXPECT_EQ(e.problem(), ValueError::Problem::OutOfRange);
            EXPECT_TRUE(e.message().contains("nome", Qt::CaseInsensitive));
        }
        q.post();
        EXPECT_EQ(stored(id, "texto").toString(), t.text) << hostile::shown(t.text);
        if (fits)
            EXPECT_EQ(stored(id, "nome").toString(), t.text) << hostile::shown(t.text);
        else
            EXPECT_TRUE(stored(id, "nome").isNull());
        EXPECT_EQ(idOfText(t.text).toInt(), id) << hostile::shown(t.text);
    }
}

TEST_F(HostileValues, ThroughNamedParametersOfAStatementAndOfABlock) {
    const QString insert = "INSERT INTO hostis (id, texto) VALUES (:id, :texto)";
    // A block whose first statement binds nothing typed: a refusal must come before it.
    const QString block = "BEGIN\n"
                          "  INSERT INTO hostis (id, texto) VALUES (:id, 'x');\n"
                          "  UPDATE hostis SET texto = :texto WHERE id = :id;\n"
                          "END;";
    for (const hostile::Text& t : hostile::texts()) {
        SCOPED_TRACE(t.name);
        startAfresh();
        for (const QString& sql : {insert, block}) {
            const int id = nextId();
            const QVariantMap values{{"id", id}, {"texto", t.text}};
            if (t.unstorable) {
                expectRefusedBeforeAnyStatement([&] { session->exec(sql, values); }, "texto");
                continue;
            }
            session->exec(sql, values);
            EXPECT_EQ(stored(id, "texto").toString(), t.text) << hostile::shown(t.text);
        }
    }
}

TEST_F(HostileValues, ThroughValuesOfANativeStatement) {
    const QString insert = "INSERT INTO hostis (id, texto) VALUES (?, ?)";
    for (const hostile::Text& t : hostile::texts()) {
        SCOPED_TRACE(t.name);
        const int id = nextId();
        if (t.unstorable) {
            expectRefusedBeforeAnyStatement(
                [&] {
                    session->execNative(insert, {id, t.text});
                },
                "2");
            continue;
        }
        session->execNative(insert, {id, t.text});
        const auto back = session->selectNative("SELECT texto FROM hostis WHERE id = ?", {id});
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back[0][0].toString(), t.text) << hostile::shown(t.text);
    }
}

} // namespace
