#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db {

class Connection;

// A test hook that makes a session fail one chosen statement, so that a test can prove that a
// failure at any statement of a save leaves the database as it was. Production code never
// creates one: only tests (and the end-to-end agent) attach it to a connection.
//
// While attached it numbers, from 1, the statements the connection sends to the engine: each
// engine statement of a host statement, each native statement or script, each row of
// execNativeForEach, and BEGIN, COMMIT, SAVEPOINT and RELEASE SAVEPOINT. ROLLBACK and
// ROLLBACK TO SAVEPOINT are neither numbered nor failed: they are how a failure is undone.
//
// When the number reaches failAt, that statement is not sent to the engine; a DatabaseError
// whose message() is message(failAt) is thrown instead, as if the engine had refused it. It
// fires once; later statements run normally. failAt 0 only counts: run a save once with it to
// learn its number of statements N, then fail it at 1, 2, ..., N in turn.
//
// One per connection at a time. It detaches itself when destroyed and must not outlive the
// connection.
class FaultInjection {
public:
    explicit FaultInjection(Connection& connection, quint64 failAt = 0);
    ~FaultInjection();
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;

    // Numbers from 0 again and arms statement failAt (0: count only).
    void reset(quint64 failAt = 0);
    // Statements numbered since it was attached or last reset, the failed one included.
    quint64 statements() const { return count_; }
    // Whether the armed statement was reached (and failed).
    bool fired() const { return fired_; }
    // The numbered statements' texts in the engine's dialect, in order (for failure messages).
    const QStringList& texts() const { return texts_; }

    // The text of the error of the failed statement: "Injected fault at statement N".
    static QString message(quint64 statement);

private:
    friend class Connection;
    // Called by the connection before each numbered statement; throws at the armed one.
    void beforeStatement(const QString& engineSql);

    Connection& connection_;
    quint64 failAt_ = 0;
    quint64 count_ = 0;
    bool fired_ = false;
    QStringList texts_;
};

} // namespace db
