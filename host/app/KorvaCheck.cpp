// korva-check: runs the checks a parameters row passes on save over the rows already stored,
// and prints per company "ok" or the rule that refuses it; with --icms, the same for the items
// of the ICMS groups.
//
//   korva-check [--db URL] [--company N] [--format text|tsv|json] [--all-rules]   (--help)
//   korva-check --icms [--db URL] [--group N] [--company N] [--format F] [--all-rules]
//
// Exit status 0 when every row passes, 1 when a row is refused, 2 when the arguments cannot be
// used, the company has no row, the group does not exist or has no items, or the database
// fails.
//
// It never writes: the engine is told to refuse writes on the session, and the whole run is one
// transaction that is always rolled back. What the rules derive stays in memory.

#include "host/app/CheckOptions.h"
#include "host/app/CheckReport.h"
#include "host/app/ConsoleCommon.h"
#include "host/app/DatabaseChoice.h"
#include "host/app/ItensIcmsCheck.h"
#include "host/app/ParametrosCheck.h"
#include "host/app/ReadOnlySession.h"
#include "host/db/HostDatabase.h"
#include "module/DbRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kUsageOrDatabaseError = 2;
// Rows above which a run at a terminal shows how far it has come.
constexpr int kProgressAbove = 1000;

// "checked / total" rewritten in place on standard error, when it is a terminal and the run is
// long; nothing otherwise. total is asked only at a terminal.
std::function<void(int)> progressLine(QTextStream& err, const std::function<int()>& total,
                                      const QString& unit) {
    if (!isatty(STDERR_FILENO))
        return {};
    const int rows = total();
    if (rows <= kProgressAbove)
        return {};
    return [&err, rows, unit](int done) {
        if (done % 100 != 0 && done != rows)
            return;
        err << "\rkorva-check: " << done << '/' << rows << ' ' << unit;
        if (done >= rows)
            err << '\n';
        err.flush();
    };
}

// What a run checked, or why there is nothing to check.
struct Checked {
    korvacheck::CheckTable table;
    QString nothingToCheck;
};

// Why a company has nothing to check.
QString noRowMessage(qint64 company) {
    const QString name = NomeDaEmpresa(double(company));
    if (name.isEmpty())
        return QStringLiteral("a empresa %1 não existe").arg(company);
    return QStringLiteral("a empresa %1 (%2) não tem parâmetros gravados").arg(company).arg(name);
}

Checked checkParameters(const CheckOptions& o, QTextStream& err) {
    using korvacheck::ParametrosCheck;
    Checked result{{ParametrosCheck::keyColumns(), {}}, {}};
    ParametrosCheck checks(o.allRules);
    result.table.rows =
        checks.run(o.company, o.company ? std::function<void(int)>()
                                        : progressLine(err, &ParametrosCheck::storedRows,
                                                       QStringLiteral("registros")));
    if (o.company && result.table.rows.empty())
        result.nothingToCheck = noRowMessage(*o.company);
    return result;
}

Checked checkItems(const CheckOptions& o, QTextStream& err) {
    using korvacheck::ItensIcmsCheck;
    Checked result{{ItensIcmsCheck::keyColumns(), {}}, {}};
    if (o.group && !ItensIcmsCheck::groupExists(*o.group)) {
        result.nothingToCheck = QStringLiteral("o grupo de ICMS %1 não existe").arg(*o.group);
        return result;
    }
    if (o.company && NomeDaEmpresa(double(*o.company)).isEmpty()) {
        result.nothingToCheck = QStringLiteral("a empresa %1 não existe").arg(*o.company);
        return result;
    }
    // Without a company of its own, the session works in company 1, as the module does when
    // the host names none.
    ItensIcmsCheck checks(o.allRules, o.company.value_or(1));
    result.table.rows =
        checks.run(o.group, o.group ? std::function<void(int)>()
                                    : progressLine(err, &ItensIcmsCheck::storedItems,
                                                   QStringLiteral("itens")));
    if (o.group && result.table.rows.empty())
        result.nothingToCheck = QStringLiteral("o grupo de ICMS %1 não tem itens").arg(*o.group);
    return result;
}

// The database to open: the one given, or the demo database; empty with the problem when it
// is a SQLite file that does not exist (checking never creates one).
QString databaseUrl(const QString& given, QString& problem) {
    const QString url = given.isEmpty() ? hostdb::defaultDatabasePath() : given;
    const QString path = sqliteFilePath(url);
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        problem = QStringLiteral("o banco %1 não existe").arg(path);
        return {};
    }
    return url;
}

int check(const CheckOptions& o, const QString& url, QTextStream& out, QTextStream& err) {
    hostdb::registerSqliteServices();
    const std::unique_ptr<db::Connection> conn = db::Connection::open(url);
    refuseWrites(*conn);
    if (hostdb::schemaVersion(*conn) == 0) {
        err << "korva-check: " << conn->describe() << " não é um banco do host\n";
        return kUsageOrDatabaseError;
    }
    db::Database database(nullptr, QStringLiteral("Data_Base"));
    database.adopt(conn.get());
    Checked checked;
    {
        RolledBackTransaction transaction(database);
        checked = o.icms ? checkItems(o, err) : checkParameters(o, err);
    }
    database.detach();
    if (!checked.nothingToCheck.isEmpty()) {
        err << "korva-check: " << checked.nothingToCheck << '\n';
        return kUsageOrDatabaseError;
    }
    out << checkReport(checked.table, o.format);
    return checked.table.allPass() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CheckArguments arguments = parseCheckArguments(app.arguments());
    if (arguments.help) {
        out << checkUsage(hostdb::defaultDatabasePath());
        return 0;
    }
    if (!arguments.options) {
        err << "korva-check: " << arguments.problem << '\n' << checkShortUsage();
        return kUsageOrDatabaseError;
    }
    const DatabaseChoice database =
        chooseDatabase({arguments.options->url, arguments.options->passwordFile});
    if (!database.problem.isEmpty()) {
        err << "korva-check: " << database.problem << '\n';
        return kUsageOrDatabaseError;
    }
    if (!database.warning.isEmpty())
        err << "korva-check: " << database.warning << '\n';
    QString problem;
    const QString url = databaseUrl(database.url, problem);
    if (url.isEmpty()) {
        err << "korva-check: " << problem << '\n';
        return kUsageOrDatabaseError;
    }
    try {
        return check(*arguments.options, url, out, err);
    } catch (const std::exception& e) {
        out.flush();
        err << "korva-check: " << QString::fromUtf8(e.what()) << '\n';
        return kUsageOrDatabaseError;
    }
}
