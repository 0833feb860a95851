#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What korva-check was asked to do, from its command line.
enum class CheckFormat { Text, Tsv, Json };

struct CheckOptions {
    QString url;                   // --db; empty: KORVA_DB, else the embedded demo database
    QString passwordFile;          // --db-password-file
    std::optional<qint64> company; // none: every stored row
    CheckFormat format = CheckFormat::Text;
    bool allRules = false;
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
