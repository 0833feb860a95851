#pragma once

#include "platform/db/Engine.h"

#include <QString>
#include <QStringList>
#include <vector>

// The host database described once, as data. The DDL of both engines is generated from this
// description (Ddl.cpp), so SQLite and PostgreSQL cannot drift apart.
namespace hostdb {

// Kinds of column, as the data layer reads them back from the declared types.
enum class Kind {
    Whole,    // NUMERIC(n): whole number of n digits
    Decimal,  // NUMERIC(p,s)
    Text,     // VARCHAR(n)
    LongText, // TEXT
    DateTime, // TIMESTAMP
    Picture   // BLOB / BYTEA
};

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int size = 0;  // digits or characters
    int scale = 0; // decimals
    QString defaultSql;
    bool notNull = false;

    Column& def(const QString& sql) {
        defaultSql = sql;
        return *this;
    }
    Column& required() {
        notNull = true;
        return *this;
    }
};

// Column builders, short because the catalogue lists some five hundred columns.
inline Column I(int digits, const QString& name) {
    return {name, Kind::Whole, digits, 0, {}, false};
}
inline Column D(int digits, int scale, const QString& name) {
    return {name, Kind::Decimal, digits, scale, {}, false};
}
inline Column T(int chars, const QString& name) {
    return {name, Kind::Text, chars, 0, {}, false};
}
inline Column LT(const QString& name) {
    return {name, Kind::LongText, 0, 0, {}, false};
}
inline Column DT(const QString& name) {
    return {name, Kind::DateTime, 0, 0, {}, false};
}
inline Column PIC(const QString& name) {
    return {name, Kind::Picture, 0, 0, {}, false};
}

struct Table {
    QString schema;
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;
    // A key the database fills from this sequence when an insert leaves it empty.
    QString keySequence;
    // Engines where the table exists (views stand in for it elsewhere).
    bool onSqlite = true;
    bool onPostgres = true;
    // On PostgreSQL the rows belong to the session that wrote them (the session table).
    bool perSession = false;
    // Secondary indexes, each a list of columns in order.
    std::vector<QStringList> indexes;
};

// A view written once in a neutral SQL: {schema.object} stands for an engine's table name and
// {fn:schema.object} for an engine's function name; everything else must mean the same on both
// engines (COALESCE, CASE, ||, UNION ALL). Views with engine-specific bodies give both.
struct View {
    QString schema;
    QString name;
    QString body;       // neutral text, used when the engine text below is empty
    QString sqliteBody; // SQLite only
    QString pgBody;     // PostgreSQL only
};

struct Sequence {
    QString schema;
    QString name;
    qint64 start = 1;
};

struct Catalog {
    std::vector<Table> tables;
    std::vector<View> views;
    std::vector<Sequence> sequences;
    QStringList schemas;

    const Table* table(const QString& schema, const QString& name) const;
};

// The host database's objects (SchemaCatalog.cpp).
const Catalog& catalog();

// Engine names of host objects, following the translator's naming:
// PostgreSQL "schema.object", SQLite "schema__object"; quoted when the name holds '$' or '#'.
QString objectName(db::Engine engine, const QString& schema, const QString& name);
// Engine name of a host function or package member: "s.pkg__f" / "s__pkg__f"; pkg may be empty.
QString functionName(db::Engine engine, const QString& schema, const QString& package,
                     const QString& function);
// A column name as the engine needs it written ('#' names quoted).
QString columnName(const QString& name);
// The neutral view text with its placeholders resolved for the engine.
QString resolveNames(db::Engine engine, const QString& neutralSql);

} // namespace hostdb
