// korva-sql: runs statements written in the host dialect against the host database, through the
// module's own data-access layer, and prints the rows tab-separated with a header line.
//
//   korva-sql [--db URL] [--init] [-p :NAME=VALUE ...] [-e SQL ...]   (--help tells more)
//
// Without -e, statements are read from standard input, separated by a line holding only "/".
// A failing statement or database goes to standard error with exit status 1; arguments that
// cannot be used, with the short usage, with exit status 2.

#include "host/app/ConsoleCommon.h"
#include "host/app/DatabaseChoice.h"
#include "host/app/SqlOptions.h"
#include "host/db/HostDatabase.h"
#include "host/db/HostProfile.h"
#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "platform/db/Errors.h"
#include "platform/db/Value.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextStream>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Appends bytes at the end of the line. QByteArray::append of a pointer and a length goes through
// the general insert, which costs more than the short cells themselves.
void appendBytes(QByteArray& line, const char* bytes, qsizetype n) {
    const qsizetype start = line.size();
    line.resize(start + n);
    std::memcpy(line.data() + start, bytes, size_t(n));
}

// Appends text in UTF-8, encoded straight into the line.
void appendText(QByteArray& line, const QString& text) {
    static QStringEncoder toUtf8(QStringEncoder::Utf8);
    const qsizetype start = line.size();
    line.resize(start + toUtf8.requiredSpace(text.size()));
    char* end = toUtf8.appendToBuffer(line.data() + start, text);
    line.resize(end - line.constData());
}

// Appends a value as one tab-separated cell, in UTF-8. Numbers are written straight into the
// line: a large result spends most of its time here.
void appendCell(QByteArray& line, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return;
    char digits[32];
    switch (v.typeId()) {
    case QMetaType::LongLong: {
        const auto end = std::to_chars(digits, digits + sizeof digits, v.toLongLong()).ptr;
        appendBytes(line, digits, end - digits);
        return;
    }
    case QMetaType::Double: {
        const auto end = std::to_chars(digits, digits + sizeof digits, v.toDouble(),
                                       std::chars_format::general, 15)
                             .ptr;
        appendBytes(line, digits, end - digits);
        return;
    }
    case QMetaType::QDateTime:
        appendText(line, db::toEngine(v).toString());
        return;
    case QMetaType::QDate:
        line += v.toDate().toString(Qt::ISODate).toLatin1();
        return;
    case QMetaType::QByteArray:
        line += QByteArray("<") + QByteArray::number(v.toByteArray().size()) + " bytes>";
        return;
    case QMetaType::QString:
        appendText(line, tsvCell(*static_cast<const QString*>(v.constData())));
        return;
    default:
        appendText(line, tsvCell(v.toString()));
    }
}

// Appends a value as the engine sent it. A date-time sent as text is written straight back
// through the value rules, without a date-time in the local zone (the costly part of a large
// result); every other value is converted to its column's kind first.
void appendEngineCell(QByteArray& line, QVariant& v, db::FieldKind kind) {
    if (kind == db::FieldKind::DateTime && v.typeId() == QMetaType::QString) {
        const QString text = db::engineDateTimeTextOf(*static_cast<const QString*>(v.constData()));
        if (!text.isNull()) {
            appendText(line, text);
            return;
        }
    }
    db::convertFromEngine(v, kind);
    appendCell(line, v);
}

void run(db::Connection& conn, const QString& sql, const QVariantMap& params, QTextStream& out) {
    const db::ParamLookup lookup = [&params](const QString& name) -> QVariant {
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        throw db::DatabaseError(
            QStringLiteral("Parâmetro :%1 não informado (use -p :%1=valor)").arg(name));
    };
    const std::unique_ptr<db::Cursor> cursor = conn.stream(sql, lookup);
    cursor->setConvertValues(false);
    // A block ("BEGIN ... END;") calls procedures: nothing to print.
    static const QRegularExpression block(QStringLiteral("^\\s*begin\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!cursor->hasResult() || block.match(sql).hasMatch())
        return;
    QStringList header;
    for (const db::ColumnInfo& c : cursor->columns())
        header << c.name;
    out << header.join('\t') << '\n';
    out.flush();
    // Rows go out in large blocks, without the text stream's conversion of every line.
    constexpr qsizetype kPendingBytes = 1 << 16;
    QVariantList row;
    QByteArray pending;
    pending.reserve(kPendingBytes + 4096);
    const auto writePending = [&pending] {
        std::fwrite(pending.constData(), 1, size_t(pending.size()), stdout);
        pending.resize(0);
    };
    try {
        const std::vector<db::ColumnInfo>& columns = cursor->columns();
        while (cursor->fetch(row)) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    pending += '\t';
                appendEngineCell(pending, row[i], columns[size_t(i)].kind);
            }
            pending += '\n';
            if (pending.size() >= kPendingBytes)
                writePending();
        }
    } catch (...) {
        // The rows read before a failure are printed before its message.
        writePending();
        std::fflush(stdout);
        throw;
    }
    writePending();
    std::fflush(stdout);
}

// An argument that is not valid UTF-8 would reach the database as replacement characters.
QString invalidArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (const QString at = invalidUtf8At(QByteArray(argv[i])); !at.isEmpty())
            return QStringLiteral("o argumento %1 não é UTF-8 válido (%2)").arg(i).arg(at);
    return {};
}

QByteArray readAllStandardInput() {
    QByteArray bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const QString problem = invalidArgument(argc, argv); !problem.isEmpty()) {
        QTextStream(stderr) << "korva-sql: " << problem << '\n';
        return 2;
    }
    const SqlArguments arguments = parseSqlArguments(app.arguments());
    if (arguments.help) {
        QTextStream(stdout) << sqlUsage(hostdb::defaultDatabasePath());
        return 0;
    }
    if (!arguments.options) {
        QTextStream(stderr) << "korva-sql: " << arguments.problem << '\n' << sqlShortUsage();
        return 2;
    }
    SqlOptions o = *arguments.options;
    const DatabaseChoice database = chooseDatabase({o.url, o.passwordFile});
    if (!database.problem.isEmpty()) {
        QTextStream(stderr) << "korva-sql: " << database.problem << '\n';
        return 2;
    }
    if (!database.warning.isEmpty())
        QTextStream(stderr) << "korva-sql: " << database.warning << '\n';
    o.url = database.url;
    const bool defaultDb = o.url.isEmpty();
    if (defaultDb) {
        o.url = hostdb::defaultDatabasePath();
        // The embedded demo database is created on first use.
        if (!QFileInfo::exists(o.url)) {
            QDir().mkpath(QFileInfo(o.url).absolutePath());
            o.init = true;
        }
    } else if (const QString path = sqliteFilePath(o.url);
               !path.isEmpty() && !o.init && !QFileInfo::exists(path)) {
        // Opening would leave an empty file behind a mistyped path.
        QTextStream(stderr) << "korva-sql: o banco " << path
                            << " não existe (--init cria um banco novo)\n";
        return 1;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    hostdb::installHostProfile();
    std::unique_ptr<db::Connection> conn;
    try {
        conn = db::Connection::open(o.url);
        if (o.init) {
            const bool kept = hostdb::createOrUpgrade(
                *conn, o.setRolePassword ? hostdb::StoredRolePassword::Replace
                                         : hostdb::StoredRolePassword::Keep);
            if (kept)
                err << "korva-sql: a senha da role guardada no banco difere da configurada e "
                       "foi mantida (--set-role-password a troca)\n";
            hostdb::loadDemoData(*conn);
        }
    } catch (const std::exception& e) {
        err << "korva-sql: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    if (o.statements.isEmpty() && !o.init) {
        const SqlInput input = readSqlInput(readAllStandardInput());
        if (!input.problem.isEmpty()) {
            err << "korva-sql: " << input.problem << '\n';
            return 1;
        }
        o.statements = input.statements;
    }
    for (const QString& sql : o.statements) {
        try {
            run(*conn, sql, o.params, out);
        } catch (const std::exception& e) {
            out.flush();
            err << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
    }
    return 0;
}
