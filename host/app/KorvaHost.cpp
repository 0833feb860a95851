// korva-host: the host stand-in. Opens the host database session, loads the module, writes the
// session rows the module reads, and calls the module's three entry points in order.
#include "host/app/DatabaseChoice.h"
#include "host/app/FirstWindowWatcher.h"
#include "host/app/HostOptions.h"
#include "host/app/ListingPrinter.h"
#include "host/app/VncDisplay.h"
#include "host/db/HostDatabase.h"
#include "library/EntryPoints.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Memory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Exit statuses.
enum Status {
    Ok = 0,
    BadUsage = 1,
    DatabaseUnavailable = 2,
    ModuleUnavailable = 3,
    EntryPointMissing = 4,
    HandshakeFailed = 5,
    ScreenshotFailed = 6,
    NoDisplay = 7,
    ListingFailed = 8,
};

bool verbose = false;

void say(const QString& text) {
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(text));
}
void tell(const QString& text) {
    if (verbose)
        say(text);
}

bool isPostgresUrl(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

// Opens the session on the chosen database (empty: the demo database, created and filled on
// first use). Throws db::DatabaseError naming the database (never its password) and the reason.
std::unique_ptr<db::Connection> openDatabase(const HostOptions& o, const QString& chosenUrl) {
    hostdb::registerSqliteServices();
    const bool demo = chosenUrl.isEmpty();
    QString url = demo ? hostdb::defaultDatabasePath() : chosenUrl;
    if (isPostgresUrl(url)) {
        if (!o.user.isEmpty()) {
            QUrl u(url);
            u.setUserName(o.user);
            url = u.toString();
        }
    } else {
        const QString path = url.startsWith(QLatin1String("sqlite:")) ? url.mid(7) : url;
        if (demo)
            QDir().mkpath(QFileInfo(path).absolutePath());
        else if (!QFileInfo::exists(path))
            throw db::DatabaseError(
                QStringLiteral("Cannot open database %1: the file does not exist").arg(path));
    }
    auto conn = db::Connection::open(url);
    if (hostdb::schemaVersion(*conn) < hostdb::kSchemaVersion) {
        tell(QStringLiteral("creating the host schema in %1").arg(conn->describe()));
        hostdb::createOrUpgrade(*conn);
    }
    if (demo && hostdb::loadDemoData(*conn))
        tell(QStringLiteral("demo data loaded into %1").arg(conn->describe()));
    return conn;
}

// The rows the module reads in DBSync, in the order it reads them.
QList<QPair<QString, QString>> sessionRows(const HostOptions& o, const db::Connection& conn) {
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("LANGUAGE"), QString::number(o.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(o.company)},
        {QStringLiteral("SERVER NAME"), conn.describe()},
    };
    if (!o.user.isEmpty())
        rows.append({QStringLiteral("USER NAME"), o.user});
    return rows;
}

int countSessionRows(db::Connection& conn) {
    return conn
        .scalar(QStringLiteral("select count(*) from korva.korva_session where name like '*BDE*%'"))
        .toInt();
}

QString defaultModulePath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("lib%1.so").arg(QLatin1String(korva::kModuleLibraryName)));
}

// The module's windows belong to its hidden application object, so none of them is a primary
// window whose closing ends the event loop: the host ends it when no window is visible any more.
class QuitWhenNoWindowIsVisible : public QObject {
public:
    QuitWhenNoWindowIsVisible() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, qApp, [] {
                if (!anyWindowVisible())
                    QCoreApplication::quit();
            });
        return QObject::eventFilter(watched, event);
    }

public:
    static bool anyWindowVisible() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return true;
        return false;
    }
};

// Qt's own options that name the window system; the application object reads them itself.
bool isWindowSystemOption(const char* argument) {
    return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "-display") == 0;
}

// The arguments for the host's own options: Qt's window-system options and their values left
// out.
QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && isWindowSystemOption(argv[i])) {
            ++i;
            continue;
        }
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

bool hasDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isWindowSystemOption(argv[i]))
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt wants a runtime directory of the user's own; a session without one (a service, a shell
// over SSH) gets a private one for the life of the process instead of Qt's warning.
std::unique_ptr<QTemporaryDir> privateRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/korva-host-runtime-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir->path()));
    return dir;
}

struct EntryPoints {
    DBSyncFunction dbSync = nullptr;
    Ex_F_ParametrosCompraGadoFunction openRoutine = nullptr;
    LibExitFunction libExit = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    db::keepFreedRowMemory();
    QString message;
    bool isHelp = false;
    const std::optional<HostOptions> options =
        parseHostOptions(argumentList(argc, argv), message, isHelp);
    if (!options) {
        if (isHelp) {
            std::printf("%s", qPrintable(message));
            return Ok;
        }
        say(message);
        say(QStringLiteral("korva-host --help lists the options"));
        return BadUsage;
    }
    const DatabaseChoice database =
        chooseDatabase({options->databaseUrl, options->databasePasswordFile});
    if (!database.problem.isEmpty()) {
        say(database.problem);
        return BadUsage;
    }
    if (!database.warning.isEmpty())
        say(database.warning);
    // The window system is chosen before the application object exists.
    const WindowSystem windows = chooseWindowSystem(*options, hasDisplay(argc, argv));
    if (!windows.refusal.isEmpty()) {
        say(windows.refusal);
        return NoDisplay;
    }
    if (!windows.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", windows.platform);
    const std::unique_ptr<QTemporaryDir> runtimeDir = privateRuntimeDirectory();
    // Made before the application (which connects to it) and gone after it.
    std::unique_ptr<VncDisplay> vncDisplay;
    if (options->vnc) {
        QString error;
        vncDisplay = VncDisplay::start(
            {options->vncPort, options->vncPasswordFile, options->verbose}, error);
        if (!vncDisplay) {
            say(error);
            return NoDisplay;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korva-host"));

    const HostOptions& o = *options;
    verbose = o.verbose;
    if (vncDisplay)
        say(QStringLiteral("serving the windows over VNC on 127.0.0.1:%1 only (display %2); "
                           "from another machine: ssh -L %1:127.0.0.1:%1 user@this-machine, then "
                           "connect the viewer to localhost:%1")
                .arg(vncDisplay->port())
                .arg(vncDisplay->display()));

    std::unique_ptr<db::Connection> conn;
    try {
        conn = openDatabase(o, database.url);
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const db::DatabaseError*>(&e);
        say(dbError ? dbError->message() : QString::fromUtf8(e.what()));
        return DatabaseUnavailable;
    }
    tell(QStringLiteral("session open on %1").arg(conn->describe()));

    // 1. Load the module.
    QLibrary library(o.modulePath.isEmpty() ? defaultModulePath() : o.modulePath);
    if (!QFileInfo::exists(library.fileName())) {
        say(QStringLiteral("the module %1 does not exist").arg(library.fileName()));
        return ModuleUnavailable;
    }
    if (!library.load()) {
        say(QStringLiteral("cannot load the module %1: %2")
                .arg(library.fileName(), library.errorString()));
        return ModuleUnavailable;
    }
    EntryPoints entry;
    entry.dbSync = reinterpret_cast<DBSyncFunction>(library.resolve(korva::kDBSyncName));
    entry.openRoutine = reinterpret_cast<Ex_F_ParametrosCompraGadoFunction>(
        library.resolve(korva::kExParametrosName));
    entry.libExit = reinterpret_cast<LibExitFunction>(library.resolve(korva::kLibExitName));
    const QList<QPair<const char*, bool>> resolved = {
        {korva::kDBSyncName, entry.dbSync != nullptr},
        {korva::kExParametrosName, entry.openRoutine != nullptr},
        {korva::kLibExitName, entry.libExit != nullptr}};
    for (const auto& [name, found] : resolved)
        if (!found) {
            say(QStringLiteral("the module %1 has no entry point %2")
                    .arg(library.fileName(), QLatin1String(name)));
            return EntryPointMissing;
        }
    tell(QStringLiteral("module %1 loaded").arg(library.fileName()));

    // 2. Session state of the routine, then the session rows, written in the session handed
    //    over and left uncommitted until the module has read them.
    int left = 0;
    try {
        if (!o.user.isEmpty() && conn->engine() == db::Engine::SQLite)
            hostdb::setSqliteSessionUser(*conn, o.user);
        hostdb::setSessionCompany(*conn, o.company);
        hostdb::setRoutinePermissions(*conn, o.noInsert, o.noUpdate, o.noDelete);
        conn->begin();
        double order = 0;
        const auto rows = sessionRows(o, *conn);
        for (const auto& [name, value] : rows)
            conn->exec(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                      "values (:name, :c_value, :n_value)"),
                       {{QStringLiteral("name"), QStringLiteral("*BDE*") + name},
                        {QStringLiteral("c_value"), value},
                        {QStringLiteral("n_value"), ++order}});
        tell(QStringLiteral("%1 session rows written, uncommitted").arg(rows.size()));

        entry.dbSync(0, conn.get(), 0);

        left = countSessionRows(*conn);
        tell(QStringLiteral("DBSync done; %1 session rows left").arg(left));
        // The rows and their deletion end together.
        if (left == 0)
            conn->commit();
        else
            conn->rollback();
    } catch (const db::DatabaseError& e) {
        say(QStringLiteral("writing the session rows failed: %1").arg(e.message()));
        return HandshakeFailed;
    }
    if (left != 0) {
        say(QStringLiteral("the module did not consume its session rows"));
        entry.libExit();
        return HandshakeFailed;
    }

    // 3. The routine.
    FirstWindowWatcher watcher(o.screenshotFile, o.dumpTree, o.reportShown);
    ListingPrinter listing(o.printListingFile, say, tell);
    entry.openRoutine(0, o.modal ? 1 : 0);
    tell(QStringLiteral("Ex_F_ParametrosCompraGado returned"));
    if (!o.modal) {
        QuitWhenNoWindowIsVisible quitter;
        if (QuitWhenNoWindowIsVisible::anyWindowVisible())
            app.exec();
    }

    // 4. Release the module, while the application object still exists.
    entry.libExit();
    tell(QStringLiteral("LibExit done"));
    library.unload();
    conn.reset();
    if (listing.active() && !listing.succeeded())
        return ListingFailed;
    return watcher.succeeded() ? Ok : ScreenshotFailed;
}
