#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What korva-sql was asked to do, from its command line.
struct SqlOptions {
    QString url;          // --db; empty: KORVA_DB, else the embedded demo database
    QString passwordFile; // --db-password-file
    bool init = false;
    // --init replaces a stored role password that differs from the configured one (without
    // it, the stored one is kept).
    bool setRolePassword = false;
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

// Statements read from standard input: separated by a line holding only "/"; or, when the
// bytes are not valid UTF-8, the problem naming the line and byte where they stop being so.
struct SqlInput {
    QStringList statements;
    QString problem;
};
SqlInput readSqlInput(const QByteArray& bytes);

// Where bytes stop being valid UTF-8 ("linha 3, byte 7", both from 1; the byte counted within
// its line); empty when they are valid.
QString invalidUtf8At(const QByteArray& bytes);

// The whole usage text (options, statement separator, parameter syntax, an example), and its
// first lines, printed after an argument error.
QString sqlUsage(const QString& defaultDatabase);
QString sqlShortUsage();
