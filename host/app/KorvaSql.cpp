// korva-sql: runs statements written in the host dialect against the host database, through the
// module's own data-access layer, and prints the rows tab-separated with a header line.
//
//   korva-sql [--db URL] [--init] [-p :NAME=VALUE ...] [-e SQL ...]   (--help tells more)
//
// Without -e, statements are read from standard input, separated by a line holding only "/".
// A failing statement or database goes to standard error with exit status 1; arguments that
// cannot be used, with the short usage, with exit status 2.

#include "host/app/ConsoleCommon.h"
#include "host/app/SqlOptions.h"
#include "host/db/HostDatabase.h"
#include "host/db/HostProfile.h"
#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "platform/db/Errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

QString formatValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    QString text;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::Double:
        text = QString::number(v.toDouble(), 'g', 15);
        break;
    case QMetaType::QByteArray:
        text = QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
        break;
    default:
        text = v.toString();
    }
    return tsvCell(text);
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
    // A block ("BEGIN ... END;") calls procedures: nothing to print.
    static const QRegularExpression block(QStringLiteral("^\\s*begin\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!cursor->hasResult() || block.match(sql).hasMatch())
        return;
    QStringList header;
    for (const db::ColumnInfo& c : cursor->columns())
        header << c.name;
    out << header.join('\t') << '\n';
    QVariantList row;
    while (cursor->fetch(row)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << formatValue(v);
        out << cells.join('\t') << '\n';
    }
    out.flush();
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
