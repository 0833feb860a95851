#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What korva-check was asked to do, from its command line.
enum class CheckFormat { Text, Tsv, Json };

struct CheckOptions {
    QString url;          // --db; empty: KORVA_DB, else the embedded demo database
    QString passwordFile; // --db-password-file
    // The parameters: none checks every stored row. The ICMS items: the session's company,
    // whose accounts the retention account checks look at (none: company 1).
    std::optional<qint64> company;
    CheckFormat format = CheckFormat::Text;
    bool allRules = false;
    bool icms = false;           // the ICMS group items instead of the parameters
    std::optional<qint64> group; // with icms: only the group with this code
};

// The outcome of reading the arguments: options to run, the help, or what is wrong with them.
struct CheckArguments {
    std::optional<CheckOptions> options;
    bool help = false;
    QString problem; // set when the arguments cannot be used
};

// Reads the arguments (argv[0] first).
CheckArguments parseCheckArguments(const QStringList& arguments);

// The whole usage text, and its first lines, printed after an argument error.
QString checkUsage(const QString& defaultDatabase);
QString checkShortUsage();
