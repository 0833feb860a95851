/*
 * Turns the command line of korva-host into a HostOptions and then picks the Qt platform those
 * options need. parseHostOptions stops at the first thing it cannot accept, fills the message and
 * returns nothing, so a caller gets either a complete set of options or a text to show.
 * chooseWindowSystem takes the parsed options and must run before the application object is
 * created. The database URL and its password file are only carried along here; chooseDatabase is
 * what combines them.
 */
#include "host/app/HostOptions.h"
#include "host/app/DatabaseChoice.h"

#include <QCommandLineParser>

namespace {

// The whole text has to be a decimal number that fits an int: "2" gives 2, while "2x", "" and
// "99999999999" are refused. A refusal leaves out as it was.
bool readWholeNumber(const QString& text, int& out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

std::optional<HostOptions> parseHostOptions(const QStringList& arguments, QString& message,
                                            bool& isHelp) {
    QCommandLineParser p;
    p.setApplicationDescription(
        "Opens a session on the host database, hands it to the cattle purchase parameters "
        "module (libparametroscompragado.so) and opens the module's routine.");
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const QCommandLineOption db(
        "db",
        "Database: a SQLite file or postgresql://user@host:port/name. Default: the URL in "
        "KORVA_DB, else the demo database, created on first use. The password of a server comes "
        "from PGPASSWORD, ~/.pgpass or --db-password-file (one written in the URL can be read by "
        "other local users).",
        "URL");
    const QCommandLineOption dbPasswordFile("db-password-file", kDbPasswordFileHelp, "FILE");
    const QCommandLineOption module("module", "The module library. Default: next to korva-host.",
                                    "FILE");
    // Defaults are given as text, so they pass through the same number and range checks below as a
    // typed value.
    const QCommandLineOption lang("lang", "Language: 1 Portuguese, 2 Spanish, 3 English.", "1|2|3",
                                  "1");
    const QCommandLineOption company("company", "Company of the session.", "N", "1");
    const QCommandLineOption user("user",
                                  "Database user of the session (SQLite: the user the host "
                                  "services report; PostgreSQL: the login).",
                                  "NAME");
    const QCommandLineOption noInsert("no-insert", "Forbids new rows in the routine.");
    const QCommandLineOption noUpdate("no-update", "Forbids changes in the routine.");
    const QCommandLineOption noDelete("no-delete", "Forbids deletions in the routine.");
    const QCommandLineOption nonModal("non-modal", "Opens the routine without waiting for it.");
    const QCommandLineOption screenshot(
        "screenshot", "Renders the first window shown to a PNG file and exits.", "FILE");
    const QCommandLineOption printListing(
        "print-listing",
        "Prints the listing of the first window shown into a PDF file and exits (no display or "
        "printer needed).",
        "FILE");
    const QCommandLineOption dumpTree(
        "dump-tree", "Prints the object tree of the first window shown (name, class, text).");
    const QCommandLineOption reportShown(
        "report-shown", "Prints \"shown\" as soon as the first window has been painted, then "
                        "closes it (start-up timing).");
    const QCommandLineOption vnc(
        "vnc", "Serves the windows over VNC on 127.0.0.1 only (a private virtual display); reach "
               "it from another machine through an SSH tunnel.");
    const QCommandLineOption vncPort("vnc-port", "The VNC port, on 127.0.0.1.", "N", "5900");
    const QCommandLineOption vncPasswordFile(
        "vnc-password-file",
        "A file whose first line is the password VNC viewers must give (keep it readable by you "
        "only).",
        "FILE");
    const QCommandLineOption verbose("verbose", "Tells each step of the handshake on stderr.");
    p.addOptions({help, db, dbPasswordFile, module, lang, company, user, noInsert, noUpdate,
                  noDelete, nonModal, screenshot, printListing, dumpTree, reportShown, vnc, vncPort,
                  vncPasswordFile, verbose});

    isHelp = false;
    // parse() only reports a bad option through errorText(); process() would end the program
    // itself and needs an application object, which does not exist yet.
    if (!p.parse(arguments)) {
        message = p.errorText();
        return std::nullopt;
    }
    // Help is looked at after a successful parse, so an unknown option next to --help gives the
    // error, but before the positional arguments, so "--help extra" still shows the help.
    if (p.isSet(help)) {
        isHelp = true;
        // Without an application object the parser cannot name the program.
        message =
            p.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("korva-host"));
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        message = "Unexpected argument: " + p.positionalArguments().first();
        return std::nullopt;
    }
    HostOptions o;
    o.databaseUrl = p.value(db);
    o.databasePasswordFile = p.value(dbPasswordFile);
    o.modulePath = p.value(module);
    if (!readWholeNumber(p.value(lang), o.language) || o.language < 1 || o.language > 3) {
        message = "--lang takes 1, 2 or 3";
        return std::nullopt;
    }
    // Company 0 is accepted; a negative number or an empty value is not. Whether the company
    // exists is not looked at here.
    if (!readWholeNumber(p.value(company), o.company) || o.company < 0) {
        message = "--company takes a company code";
        return std::nullopt;
    }
    o.user = p.value(user);
    o.noInsert = p.isSet(noInsert);
    o.noUpdate = p.isSet(noUpdate);
    o.noDelete = p.isSet(noDelete);
    o.modal = !p.isSet(nonModal);
    o.screenshotFile = p.value(screenshot);
    o.printListingFile = p.value(printListing);
    // The file names are compared, not the presence of the options, so an empty name counts as not
    // given.
    if (!o.screenshotFile.isEmpty() && !o.printListingFile.isEmpty()) {
        message = "--screenshot and --print-listing cannot be used together";
        return std::nullopt;
    }
    o.dumpTree = p.isSet(dumpTree);
    o.reportShown = p.isSet(reportShown);
    o.vnc = p.isSet(vnc);
    // The port is checked even without --vnc, so a port of 70000 gets this message rather than the
    // one about --vnc.
    if (!readWholeNumber(p.value(vncPort), o.vncPort) || o.vncPort < 1 || o.vncPort > 65535) {
        message = "--vnc-port takes a port number";
        return std::nullopt;
    }
    o.vncPasswordFile = p.value(vncPasswordFile);
    // isSet() is needed here because value() would return the default 5900 even when no port was
    // typed.
    if (!o.vnc && (p.isSet(vncPort) || p.isSet(vncPasswordFile))) {
        message = "--vnc-port and --vnc-password-file go with --vnc";
        return std::nullopt;
    }
    o.verbose = p.isSet(verbose);
    return o;
}

// The order of the tests decides: --vnc wins over a display that exists, and a display wins over
// offscreen, so --screenshot on a desktop uses the real window system.
WindowSystem chooseWindowSystem(const HostOptions& o, bool hasDisplay) {
    // The VNC display is an X display of our own (VncDisplay), whatever the environment says.
    if (o.vnc)
        return {"xcb", {}};
    if (hasDisplay)
        return {};
    // A picture, a listing or the object tree is made without anybody looking at the window.
    if (!o.screenshotFile.isEmpty() || !o.printListingFile.isEmpty() || o.dumpTree || o.reportShown)
        return {"offscreen", {}};
    // The platform is empty here just as it is when a display exists, so a caller has to look at
    // refusal to tell the two apart.
    return {{},
            QStringLiteral("no display to show the windows on (DISPLAY is not set): use --vnc to "
                           "work with them over VNC, or --screenshot FILE to render the screen "
                           "to a picture")};
}
