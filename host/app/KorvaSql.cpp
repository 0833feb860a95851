// korva-sql: runs statements written in the host dialect against the host database, through the
// module's own data-access layer, and prints the rows tab-separated with a header line.
//
//   korva-sql [--db URL] [--init] [-p :NAME=VALUE ...] [-e SQL ...]
//
// Without -e, statements are read from standard input, separated by a line holding only "/".
// Parameter values: 12 or 1.5 (number), 'text' (text), date:2026-12-15 (date), null, or any
// other text as it stands. Errors go to standard error and the exit status is 1.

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

struct Options {
    QString url;
    bool init = false;
    QStringList statements;
    QVariantMap params;
};

[[noreturn]] void usage(const QString& problem) {
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "korva-sql: " << problem << '\n';
    err << "uso: korva-sql [--db URL] [--init] [-p :NOME=VALOR ...] [-e SQL ...]\n"
           "  --db URL   arquivo SQLite ou postgresql://usuario@servidor:porta/banco\n"
           "             (padrão: "
        << hostdb::defaultDatabasePath()
        << ")\n"
           "  --init     cria ou atualiza o esquema e carrega os dados de demonstração se vazio\n"
           "  -e SQL     comando a executar (pode repetir); sem -e lê da entrada padrão,\n"
           "             comandos separados por uma linha contendo apenas \"/\"\n"
           "  -p :N=V    parâmetro: 12, 1.5, 'texto', date:2026-12-15, null\n";
    std::exit(2);
}

QVariant parseValue(const QString& text) {
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        return text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    if (text.startsWith(QLatin1String("date:"))) {
        const QString d = text.mid(5);
        QDateTime dt = QDateTime::fromString(d, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(d, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            usage("data inválida: " + d);
        return dt;
    }
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (ok)
        return number;
    return text;
}

Options parseArguments(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                usage(a + " precisa de um valor");
            return args[++i];
        };
        if (a == "--db")
            o.url = next();
        else if (a == "--init")
            o.init = true;
        else if (a == "-e")
            o.statements << next();
        else if (a == "-p") {
            const QString p = next();
            const qsizetype eq = p.indexOf('=');
            if (eq <= 0)
                usage("parâmetro sem '=': " + p);
            QString name = p.left(eq).trimmed();
            if (name.startsWith(':'))
                name = name.mid(1);
            o.params.insert(name, parseValue(p.mid(eq + 1)));
        } else if (a == "-h" || a == "--help")
            usage({});
        else
            usage("argumento desconhecido: " + a);
    }
    return o;
}

QStringList readStatements(QTextStream& in) {
    QStringList out;
    QString current;
    auto flush = [&] {
        if (!current.trimmed().isEmpty())
            out << current.trimmed();
        current.clear();
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed() == "/")
            flush();
        else
            current += line + '\n';
    }
    flush();
    return out;
}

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
    // One row per line, one value per column.
    return text.replace('\\', QLatin1String("\\\\"))
        .replace('\t', QLatin1String("\\t"))
        .replace('\n', QLatin1String("\\n"))
        .replace('\r', QLatin1String("\\r"));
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o = parseArguments(app.arguments());
    const bool defaultDb = o.url.isEmpty();
    if (defaultDb) {
        o.url = hostdb::defaultDatabasePath();
        // The embedded demo database is created on first use.
        if (!QFileInfo::exists(o.url)) {
            QDir().mkpath(QFileInfo(o.url).absolutePath());
            o.init = true;
        }
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    hostdb::installHostProfile();
    std::unique_ptr<db::Connection> conn;
    try {
        conn = db::Connection::open(o.url);
        if (o.init) {
            hostdb::createOrUpgrade(*conn);
            hostdb::loadDemoData(*conn);
        }
    } catch (const std::exception& e) {
        err << "korva-sql: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    if (o.statements.isEmpty() && !o.init) {
        QTextStream in(stdin);
        o.statements = readStatements(in);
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
