/*
 * Turns the neutral catalogue of tables, sequences, indexes and views into SQL text for PostgreSQL
 * or SQLite; nothing is executed here. The statement lists are built by walking catalog(), and
 * names pass through objectName() and columnName(), so DDL and queries spell them alike.
 * PostgreSQL gets real schemas, sequences and column defaults, while SQLite gets prefixed names, a
 * table of counters and triggers. The order inside each returned list matters and must be kept
 * when running it.
 */
#include "host/db/Ddl.h"

#include "host/db/Schema.h"

#include <QRegularExpression>

namespace hostdb {

using db::Engine;

namespace {

bool needsQuotes(const QString& name) {
    return name.contains('$') || name.contains('#');
}

// Callers lower-case the name first, because quotes make case significant on PostgreSQL: USER#
// becomes "user#" with its quotes, and EMPRESA becomes plain empresa.
QString quoted(const QString& name) {
    return needsQuotes(name) ? '"' + name + '"' : name;
}

// The one-row table of the dialect. On PostgreSQL it lives in the public schema, which every
// session has on its search path.
QString dualName(Engine e) {
    return e == Engine::PostgreSQL ? QStringLiteral("public.dual") : QStringLiteral("dual");
}

QString columnDefinition(Engine e, const Table& t, const Column& c) {
    QString def = columnName(c.name) + ' ' + columnType(e, int(c.kind), c.size, c.scale);
    // Only a single-column key can be drawn from the sequence; with a composite key, no column
    // gets the nextval default.
    const bool keyFromSequence =
        !t.keySequence.isEmpty() && t.primaryKey.size() == 1 && t.primaryKey.first() == c.name;
    if (keyFromSequence && e == Engine::PostgreSQL)
        def += QStringLiteral(" DEFAULT nextval('%1')").arg(t.keySequence);
    else if (!c.defaultSql.isEmpty())
        def += " DEFAULT " + c.defaultSql;
    // On SQLite a key drawn from its sequence is filled by a trigger after the insert, so the
    // insert itself must accept it empty.
    if (c.notNull && !(keyFromSequence && e == Engine::SQLite))
        def += " NOT NULL";
    return def;
}

QString createTable(Engine e, const Table& t, const QString& engineName,
                    const std::vector<Column>& extra = {}) {
    QStringList parts;
    for (const Column& c : t.columns)
        parts << columnDefinition(e, t, c);
    for (const Column& c : extra)
        parts << columnDefinition(e, t, c);
    if (!t.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString& k : t.primaryKey)
            key << columnName(k);
        parts << "PRIMARY KEY (" + key.join(", ") + ')';
    }
    return "CREATE TABLE " + engineName + " (\n    " + parts.join(",\n    ") + "\n)";
}

// SQLite has no column default drawn from a function with state, so a trigger fills the key.
QString sqliteKeyTrigger(const Table& t) {
    // A key given by the insert is kept, since the trigger fires only when it is NULL. The row is
    // found by rowid because its key is still empty at that point.
    const QString name = objectName(Engine::SQLite, t.schema, t.name);
    const QString key = t.primaryKey.first();
    return QStringLiteral("CREATE TRIGGER %1__chave AFTER INSERT ON %2 FOR EACH ROW"
                          " WHEN NEW.%3 IS NULL BEGIN"
                          " UPDATE %2 SET %3 = nextval('%4') WHERE rowid = NEW.rowid; END")
        .arg(t.schema + "__" + t.name, name, key, t.keySequence);
}

// The session table on PostgreSQL: the rows sit in a table of their own with the writing
// session's process id, and the host's name is a view that shows and deletes only the current
// session's rows.
QStringList perSessionTable(const Table& t) {
    // The view leaves out sessao, so an insert through it lets the default record the writing
    // session's process id. The WHERE clause then hides rows of other sessions from reads and
    // deletes alike.
    Table rows = t;
    rows.name = t.name + "_linha";
    const QString rowsName = objectName(Engine::PostgreSQL, rows.schema, rows.name);
    Column session = I(10, "sessao").def("pg_backend_pid()");
    session.required();
    QStringList columns;
    for (const Column& c : t.columns)
        columns << columnName(c.name);
    return {createTable(Engine::PostgreSQL, rows, rowsName, {session}),
            "CREATE VIEW " + objectName(Engine::PostgreSQL, t.schema, t.name) + " AS SELECT " +
                columns.join(", ") + " FROM " + rowsName + " WHERE sessao = pg_backend_pid()"};
}

} // namespace

// korva_fis and EMPRESA give korva_fis.empresa on PostgreSQL and korva_fis__empresa on SQLite,
// where the schema becomes a prefix of the table name.
QString objectName(Engine e, const QString& schema, const QString& name) {
    const QString s = schema.toLower();
    const QString n = name.toLower();
    if (e == Engine::SQLite)
        return quoted(s + "__" + n);
    return s + '.' + quoted(n);
}

QString functionName(Engine e, const QString& schema, const QString& package,
                     const QString& function) {
    const QString member =
        package.isEmpty() ? function.toLower() : package.toLower() + "__" + function.toLower();
    if (e == Engine::SQLite)
        return schema.toLower() + "__" + member;
    return schema.toLower() + '.' + member;
}

QString columnName(const QString& name) {
    return quoted(name.toLower());
}

QString resolveNames(Engine e, const QString& neutralSql) {
    // Matches {dual}, {schema.name} and {fn:schema.name}, in lower case only; other text is copied
    // unchanged. A single word other than dual just loses its braces.
    static const QRegularExpression placeholder(
        QStringLiteral(R"(\{(fn:)?([a-z_0-9]+)(?:\.([a-z_0-9$#]+))?\})"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(neutralSql);
    while (it.hasNext()) {
        const auto m = it.next();
        out += neutralSql.mid(last, m.capturedStart() - last);
        const bool function = !m.captured(1).isEmpty();
        if (m.captured(3).isEmpty())
            out += m.captured(2) == "dual" ? dualName(e) : m.captured(2);
        else if (function)
            out += functionName(e, m.captured(2), {}, m.captured(3));
        else
            out += objectName(e, m.captured(2), m.captured(3));
        last = m.capturedEnd();
    }
    out += neutralSql.mid(last);
    return out;
}

// An unknown kind gives an empty type.
QString columnType(Engine e, int kind, int size, int scale) {
    switch (Kind(kind)) {
    case Kind::Whole:
        return QStringLiteral("NUMERIC(%1)").arg(size);
    case Kind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(size).arg(scale);
    case Kind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case Kind::LongText:
        return QStringLiteral("TEXT");
    case Kind::DateTime:
        return QStringLiteral("TIMESTAMP");
    case Kind::Picture:
        return e == Engine::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return {};
}

QStringList tableStatements(Engine e) {
    const Catalog& c = catalog();
    QStringList out;
    // Schemas come before what they hold, and sequences before tables, because a PostgreSQL
    // default of nextval('...') needs its sequence to exist when the table is created.
    if (e == Engine::PostgreSQL) {
        for (const QString& s : c.schemas)
            out << "CREATE SCHEMA IF NOT EXISTS " + s;
    }
    out << "CREATE TABLE " + dualName(e) + " (dummy VARCHAR(1))";
    out << "INSERT INTO " + dualName(e) + " (dummy) VALUES ('X')";
    if (e == Engine::SQLite) {
        out << QStringLiteral("CREATE TABLE %1 (name VARCHAR(128) NOT NULL PRIMARY KEY,"
                              " value NUMERIC(18) NOT NULL, increment NUMERIC(18) NOT NULL)")
                   .arg(kSqliteSequenceTable);
    }
    for (const Sequence& s : c.sequences) {
        if (e == Engine::PostgreSQL) {
            out << QStringLiteral("CREATE SEQUENCE %1.%2 START WITH %3")
                       .arg(s.schema, s.name)
                       .arg(s.start);
        } else {
            // The table holds the last value handed out, so a sequence starting at 1 is stored as
            // 0 and its first nextval gives 1.
            out << QStringLiteral("INSERT INTO %1 (name, value, increment) VALUES ('%2.%3', %4, 1)")
                       .arg(kSqliteSequenceTable, s.schema, s.name)
                       .arg(s.start - 1);
        }
    }
    for (const Table& t : c.tables) {
        if (e == Engine::PostgreSQL && !t.onPostgres)
            continue;
        if (e == Engine::SQLite && !t.onSqlite)
            continue;
        // On SQLite the session table is a temporary table of each connection (Services).
        if (t.perSession) {
            if (e == Engine::PostgreSQL)
                out << perSessionTable(t);
            continue;
        }
        out << createTable(e, t, objectName(e, t.schema, t.name));
        if (e == Engine::SQLite && !t.keySequence.isEmpty())
            out << sqliteKeyTrigger(t);
    }
    return out;
}

QStringList indexStatements(Engine e) {
    QStringList out;
    for (const Table& t : catalog().tables) {
        if ((e == Engine::PostgreSQL && !t.onPostgres) || (e == Engine::SQLite && !t.onSqlite))
            continue;
        // Names are numbered by position from 1, as in korva_fis__empresa__ix1. An index already
        // present under that name stays as it is, even if its columns in the catalogue have
        // changed.
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            QStringList columns;
            for (const QString& c : t.indexes[i])
                columns << columnName(c);
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1__ix%2 ON %3 (%4)")
                       .arg(t.schema + "__" + t.name)
                       .arg(i + 1)
                       .arg(objectName(e, t.schema, t.name), columns.join(", "));
        }
    }
    return out;
}

QStringList viewStatements(Engine e) {
    QStringList out;
    for (const View& v : catalog().views) {
        // A body written for the engine wins over the common one; a view with neither is skipped
        // for this engine.
        const QString engineBody = e == Engine::PostgreSQL ? v.pgBody : v.sqliteBody;
        const QString body = engineBody.isEmpty() ? v.body : engineBody;
        if (body.isEmpty())
            continue;
        const QString name = objectName(e, v.schema, v.name);
        out << "DROP VIEW IF EXISTS " + name;
        out << "CREATE VIEW " + name + " AS " + resolveNames(e, body);
    }
    return out;
}

// The SQLite temporary session table, created on each new connection.
QString sqliteSessionTable() {
    // The first per-session table found is used, and the temp. prefix puts it in the connection's
    // own temporary database. Without such a table the result is empty.
    for (const Table& t : catalog().tables) {
        if (t.perSession)
            return createTable(Engine::SQLite, t,
                               "temp." + objectName(Engine::SQLite, t.schema, t.name))
                .replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS");
    }
    return {};
}

} // namespace hostdb
