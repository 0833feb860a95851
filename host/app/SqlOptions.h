#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What korva-sql was asked to do, from its command line.
struct SqlOptions {
    QString url; // empty: the embedded demo database
    bool init = false;
    QStringList statements;
    QVariantMap params;
};

// The outcome of reading the arguments: options to run, the help, or what is wrong with them.
struct SqlArguments {
    std::optional<SqlOptions> options;
    bool help = false;
    QString problem; // set when the arguments cannot be used
};

// Reads the arguments (argv[0] first). Parameter values: null, 'text', date:YYYY-MM-DD (with an
// optional THH:MM:SS), a number, or any other text as it stands.
SqlArguments parseSqlArguments(const QStringList& arguments);

// The whole usage text (options, statement separator, parameter syntax, an example), and its
// first lines, printed after an argument error.
QString sqlUsage(const QString& defaultDatabase);
QString sqlShortUsage();
