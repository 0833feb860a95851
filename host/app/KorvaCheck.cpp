// korva-check: runs the checks a parameters row passes on save over the rows already stored,
// and prints per company "ok" or the rule that refuses it.
//
//   korva-check [--db URL] [--company N] [--format text|tsv|json] [--all-rules]   (--help)
//
// Exit status 0 when every row passes, 1 when a row is refused, 2 when the arguments cannot be
// used, the company has no row or the database fails.
//
// It never writes: the engine is told to refuse writes on the session, and the whole run is one
// transaction that is always rolled back. What the rules derive stays in memory.

#include "host/app/CheckOptions.h"
#include "host/app/CheckReport.h"
#include "host/app/ConsoleCommon.h"
#include "host/app/DatabaseChoice.h"
#include "host/app/ParametrosCheck.h"
#include "host/app/ReadOnlySession.h"
#include "host/db/HostDatabase.h"
#include "module/DbRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kUsageOrDatabaseError = 2;
// Rows above which a run at a terminal shows how far it has come.
constexpr int kProgressAbove = 1000;

// "checked / total" rewritten in place on standard error, when it is a terminal and the run is
// long; nothing otherwise.
std::function<void(int)> progressLine(QTextStream& err, bool oneCompany) {
    if (oneCompany || !isatty(STDERR_FILENO))
        return {};
    const int total = korvacheck::ParametrosCheck::storedRows();
    if (total <= kProgressAbove)
        return {};
    return [&err, total](int done) {
        if (done % 100 != 0 && done != total)
            return;
        err << "\rkorva-check: " << done << '/' << total << " registros";
        if (done >= total)
            err << '\n';
        err.flush();
    };
}

// Why a company has nothing to check.
QString noRowMessage(qint64 company) {
    const QString name = NomeDaEmpresa(double(company));
    if (name.isEmpty())
        return QStringLiteral("a empresa %1 não existe").arg(company);
    return QStringLiteral("a empresa %1 (%2) não tem parâmetros gravados").arg(company).arg(name);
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
    std::vector<korvacheck::CompanyResult> results;
    {
        RolledBackTransaction transaction(database);
        korvacheck::ParametrosCheck checks(o.allRules);
        results = checks.run(o.company, progressLine(err, o.company.has_value()));
        if (o.company && results.empty()) {
            err << "korva-check: " << noRowMessage(*o.company) << '\n';
            return kUsageOrDatabaseError;
        }
    }
    database.detach();
    out << checkReport(results, o.format);
    const bool allPass = std::all_of(results.begin(), results.end(),
                                     [](const auto& r) { return r.failures.empty(); });
    return allPass ? 0 : 1;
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
