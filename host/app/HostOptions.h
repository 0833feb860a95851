#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What korva-host was asked to do, from its command line.
struct HostOptions {
    QString databaseUrl;          // --db; empty: KORVA_DB, else the embedded demo database
    QString databasePasswordFile; // --db-password-file
    QString modulePath;           // empty: the module next to the executable
    int language = 1;
    int company = 1;
    QString user;
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
    bool modal = true;
    QString screenshotFile;
    QString printListingFile;
    bool dumpTree = false;
    bool reportShown = false;
    bool vnc = false;
    int vncPort = 5900;
    QString vncPasswordFile; // empty: VNC viewers are asked no password
    bool verbose = false;
};

// Parses the arguments (argv[0] first). Needs no application object, so it runs before the
// window system is chosen. On a bad option or --help, returns nothing and fills `message` with
// the error or the help text; `isHelp` tells which.
std::optional<HostOptions> parseHostOptions(const QStringList& arguments, QString& message,
                                            bool& isHelp);

// The window system the options need, decided before the application object exists (creating
// it connects to the display).
struct WindowSystem {
    QByteArray platform; // for QT_QPA_PLATFORM; empty: leave Qt's choice alone
    QString refusal;     // set when nothing could show the windows
};
// `hasDisplay`: an X or Wayland display is named in the environment, or QT_QPA_PLATFORM is set.
WindowSystem chooseWindowSystem(const HostOptions& options, bool hasDisplay);
