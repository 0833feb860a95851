#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include "platform/db/EngineDriver.h"
#include "platform/db/Errors.h"
#include "platform/db/FaultInjection.h"
#include "platform/db/dialect/DialectRules.h"

#include <QUrl>
#include <algorithm>

namespace db {

namespace {

QString withoutPassword(const QString& url) {
    if (!url.contains(QLatin1String("://")))
        return url;
    QUrl u(url);
    u.setPassword(QString());
    return u.toString();
}

QVariantMap::const_iterator findParam(const QVariantMap& params, const QString& name) {
    auto it = params.find(name);
    if (it != params.end())
        return it;
    return std::find_if(params.keyBegin(), params.keyEnd(),
                        [&](const QString& k) { return k.compare(name, Qt::CaseInsensitive) == 0; })
        .base();
}

ParamLookup lookupIn(const QVariantMap& params) {
    return [&params](const QString& name) -> QVariant {
        auto it = findParam(params, name);
        if (it == params.end())
            throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        return it.value();
    };
}

// A parameter of a host statement: an empty text is Null, as the host database stores it. A
// text no engine stores as it is never reaches one.
QVariant hostValue(const QVariant& v, const QString& name) {
    checkStorable(v, name);
    return toEngine(v);
}

// A value of a native statement: only a null text is Null.
QVariant nativeValue(const QVariant& v, qsizetype position) {
    checkStorable(v, QString::number(position + 1));
    if (v.typeId() == QMetaType::QString && !v.toString().isNull())
        return v;
    return toEngine(v);
}

QVariantList nativeValues(const QVariantList& values) {
    QVariantList out;
    out.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(nativeValue(values[i], i));
    return out;
}

// A text that cannot be stored is refused before the first statement of a translation that
// runs several (a block), not half-way through it.
void checkAllValues(const Translation& translation, const ParamLookup& params) {
    if (translation.statements.size() < 2)
        return;
    for (const EngineStatement& st : translation.statements)
        for (const QString& name : st.paramNames)
            checkStorable(params(name), name);
}

QList<QVariantList> allRows(Cursor& c) {
    QList<QVariantList> rows;
    QVariantList row;
    while (c.fetch(row))
        rows.append(row);
    return rows;
}

} // namespace

std::unique_ptr<Connection> Connection::open(const QString& url) {
    return open(url, defaultHostProfile());
}

namespace {

// A URL that does not parse whole is refused before anything is sent anywhere: read leniently,
// a mistyped port would fall back to the default one and the password would go to whatever
// listens there. The message never repeats the URL, which may hold the password.
void checkUrl(const QString& url) {
    if (!url.contains(QLatin1String("://")))
        return;
    const QUrl u(url, QUrl::StrictMode);
    const QString authority = url.section(QLatin1String("://"), 1).section(u'/', 0, 0);
    const QString hostPort = authority.section(u'@', -1);
    const bool portWritten = hostPort.contains(u':') && !hostPort.endsWith(u']');
    if (!u.isValid() || u.host().isEmpty() || (portWritten && u.port() <= 0))
        throw DatabaseError(QStringLiteral(
            "Invalid database URL: expected postgresql://user:password@host:port/database"));
}

} // namespace

std::unique_ptr<Connection> Connection::open(const QString& url, HostProfile profile) {
    checkUrl(url);
    const EngineDriver& driver = engineDriverForUrl(url);
    resolveLocalTimeZone();
    std::unique_ptr<Connection> c(new Connection(driver, std::move(profile), withoutPassword(url)));
    c->session_ = driver.open(url, c->description_);
    if (c->profile_.sessionSetup)
        c->profile_.sessionSetup(*c);
    return c;
}

Connection::Connection(const EngineDriver& driver, HostProfile profile, const QString& description)
    : driver_(driver), profile_(std::move(profile)),
      cache_(std::make_unique<TranslationCache>(driver.rules(), profile_)),
      description_(description) {}

Connection::~Connection() {
    for (Cursor* c : cursors_)
        c->forget();
    cursors_.clear();
    if (inTransaction_ && session_) {
        try {
            session_->runScript(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
            // The session is going anyway; the engine ends the transaction with it.
        }
    }
}

Engine Connection::engine() const {
    return driver_.id();
}

bool Connection::lost() const {
    return session_->lost();
}

void* Connection::nativeHandle() const {
    return session_->nativeHandle();
}

// ---- host dialect -------------------------------------------------------------------------------

void Connection::exec(const QString& hostSql, const QVariantMap& params) {
    stream(hostSql, lookupIn(params));
}

QList<QVariantList> Connection::select(const QString& hostSql, const QVariantMap& params) {
    return allRows(*stream(hostSql, lookupIn(params)));
}

QVariant Connection::scalar(const QString& hostSql, const QVariantMap& params) {
    auto c = stream(hostSql, lookupIn(params));
    QVariantList row;
    if (c->fetch(row) && !row.isEmpty())
        return row.first();
    return {};
}

std::unique_ptr<Cursor> Connection::stream(const QString& hostSql, const ParamLookup& params) {
    const std::shared_ptr<const Translation> translation = cache_->get(hostSql);
    return run(*translation, params);
}

std::unique_ptr<Cursor> Connection::run(const Translation& translation, const ParamLookup& params) {
    checkAllValues(translation, params);
    beforeStatement();
    std::unique_ptr<Cursor> cursor(new Cursor(*this, true));
    if (translation.block) {
        runBlock(translation, params);
        return cursor;
    }
    // A text of comments only translates to nothing and runs nothing.
    for (const EngineStatement& st : translation.statements) {
        std::unique_ptr<ResultStream> result = runStatement(st, params, true);
        cursor->rowsAffected_ = result->rowsAffected();
        if (!result->columns().empty())
            cursor->attach(std::move(result));
    }
    return cursor;
}

std::unique_ptr<ResultStream> Connection::runStatement(const EngineStatement& st,
                                                       const ParamLookup& params, bool wantRows) {
    QVariantList values = st.values;
    values.reserve(values.size() + st.paramNames.size());
    for (const QString& name : st.paramNames)
        values.append(hostValue(params(name), name));
    countStatement(st.text);
    return session_->run(st.text, values, wantRows);
}

namespace {

bool isTransactionEnd(const EngineStatement& st, QString* word) {
    *word = st.text.trimmed().toUpper();
    return *word == QLatin1String("COMMIT") || *word == QLatin1String("ROLLBACK");
}

const QString kBlockSavepoint = QStringLiteral("SAVEPOINT korva_block");
const QString kBlockRelease = QStringLiteral("RELEASE SAVEPOINT korva_block");
const QString kBlockUndo = QStringLiteral("ROLLBACK TO SAVEPOINT korva_block");

} // namespace

// A block's statements are one unit. Outside a transaction it gets one of its own; inside the
// caller's it gets a savepoint, so that its failure undoes the block and nothing of the caller's
// work. A COMMIT or ROLLBACK written in the block ends the session's transaction as it says,
// and the statements after it form a new unit.
void Connection::runBlock(const Translation& translation, const ParamLookup& params) {
    bool savepoint = inTransaction_;
    if (savepoint)
        runTransactionStatement(kBlockSavepoint);
    else
        begin();
    try {
        const size_t n = translation.statements.size();
        for (size_t i = 0; i < n; ++i) {
            const EngineStatement& st = translation.statements[i];
            QString word;
            if (!isTransactionEnd(st, &word)) {
                runStatement(st, params, false);
                continue;
            }
            savepoint = false; // it ends the caller's transaction too
            word == QLatin1String("COMMIT") ? commit() : rollback();
            if (i + 1 < n)
                begin();
        }
        if (savepoint)
            runTransactionStatement(kBlockRelease);
        else if (inTransaction_)
            commit();
    } catch (const DatabaseError&) {
        try {
            if (savepoint) {
                runTransactionStatement(kBlockUndo, true);
                runTransactionStatement(kBlockRelease, true);
            } else if (inTransaction_) {
                rollback();
            }
        } catch (const DatabaseError&) {
            // The engine may have ended the transaction itself; the first error is the one
            // worth reporting.
        }
        throw;
    }
}

// ---- the engine's own dialect -----------------------------------------------------------------

std::unique_ptr<Cursor> Connection::runNative(const QString& engineSql,
                                              const QVariantList& values) {
    beforeStatement();
    std::unique_ptr<Cursor> cursor(new Cursor(*this, false));
    const QString sql = driver_.rules().nativePlaceholders(engineSql);
    const QVariantList bound = nativeValues(values);
    countStatement(sql);
    std::unique_ptr<ResultStream> result = session_->run(sql, bound, true);
    cursor->rowsAffected_ = result->rowsAffected();
    if (!result->columns().empty())
        cursor->attach(std::move(result));
    return cursor;
}

void Connection::execNative(const QString& engineSql, const QVariantList& values) {
    if (!values.isEmpty()) {
        runNative(engineSql, values);
        return;
    }
    beforeStatement();
    countStatement(engineSql);
    session_->runScript(engineSql);
}

QList<QVariantList> Connection::selectNative(const QString& engineSql, const QVariantList& values) {
    return allRows(*runNative(engineSql, values));
}

void Connection::execNativeForEach(const QString& engineSql,
                                   const std::vector<QVariantList>& rows) {
    if (rows.empty())
        return;
    beforeStatement();
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantList& row : rows)
        values.push_back(nativeValues(row));
    const QString sql = driver_.rules().nativePlaceholders(engineSql);
    if (fault_) { // each row is a statement a test may fail
        for (const QVariantList& row : values) {
            countStatement(sql);
            session_->run(sql, row, false);
        }
        return;
    }
    statementCount_ += rows.size();
    session_->runForEach(sql, values);
}

// ---- transactions -------------------------------------------------------------------------------

void Connection::countStatement(const QString& engineSql, bool undoing) {
    ++statementCount_;
    if (fault_ && !undoing)
        fault_->beforeStatement(engineSql);
}

void Connection::runTransactionStatement(const QString& statement, bool undoing) {
    beforeStatement();
    countStatement(statement, undoing);
    session_->runScript(statement);
}

void Connection::begin() {
    if (inTransaction_)
        throw DatabaseError(QStringLiteral("A transaction is already active"));
    runTransactionStatement(session_->beginStatement());
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    runTransactionStatement(QStringLiteral("COMMIT"));
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    // The transaction is over whatever the engine answers (a lost connection ends it too).
    inTransaction_ = false;
    runTransactionStatement(QStringLiteral("ROLLBACK"), true);
}

// ---- open cursors -------------------------------------------------------------------------------

void Connection::registerCursor(Cursor* c) {
    cursors_.push_back(c);
}

void Connection::unregisterCursor(Cursor* c) {
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), c), cursors_.end());
}

void Connection::beforeStatement() {
    // Neither engine lets another statement run safely while a result set is still being read
    // (PostgreSQL streams one result per session; SQLite aborts readers on rollback), so the
    // pending rows of open cursors are read into memory first.
    const auto open = cursors_;
    for (Cursor* c : open)
        c->drain();
}

} // namespace db
