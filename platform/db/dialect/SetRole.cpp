/*
 * Recognises a SET ROLE statement and turns it into a SELECT that calls the host's role function.
 * isSetRole looks only at the first two words; translateSetRole then reads the whole statement
 * with the same small readers, which share one position i that moves forward through the text.
 * Tokenizer errors are not involved: each syntax failure ends in one fixed message, so neither
 * role nor password can appear in it.
 */
#include "platform/db/dialect/SetRole.h"

#include "platform/db/Errors.h"
#include "platform/db/dialect/DialectRules.h"
#include "platform/db/dialect/Tokenizer.h"

namespace db {

namespace {

// Returns false only for a block comment that is never closed, leaving i at its start. Reaching
// the end of the text counts as success.
bool skipBlanks(const QString& s, int& i) {
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0)
                return false;
            i = close + 2;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s[i] != u'\n')
                ++i;
        } else {
            break;
        }
    }
    return true;
}

// Returns an empty string and leaves i in place when no identifier character is there, so the
// keyword comparisons simply fail.
QString readWord(const QString& s, int& i) {
    const int b = i;
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return s.mid(b, i - b);
}

// Reads a role name or password: "quoted" as written, otherwise a run of non-blank characters.
bool readSecretToken(const QString& s, int& i, QString& value, bool& quoted) {
    quoted = i < s.size() && s[i] == u'"';
    if (quoted) {
        ++i;
        while (true) {
            if (i >= s.size())
                return false;
            if (s[i] == u'"') {
                // A doubled quote stands for one quote inside the value: "a""b" is read as a"b.
                if (i + 1 < s.size() && s[i + 1] == u'"') {
                    value += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                return !value.isEmpty();
            }
            value += s[i++];
        }
    }
    while (i < s.size() && !s[i].isSpace() && s[i] != u';')
        value += s[i++];
    return !value.isEmpty();
}

// The first part of the configured name is passed on its own and the others are joined by two
// underscores: parts A, PKG, FN give "a" and "pkg__fn".
QString roleFunctionName(const DialectRules& rules, const HostProfile& host) {
    const QStringList& parts = host.roleFunction;
    QStringList object;
    for (qsizetype k = 1; k < parts.size(); ++k)
        object << parts[k].toLower();
    return rules.hostObject(parts.first().toLower(), object.join(QLatin1String("__")));
}

} // namespace

bool isSetRole(const QString& s) {
    int i = 0;
    if (!skipBlanks(s, i))
        return false;
    if (readWord(s, i).compare(QLatin1String("SET"), Qt::CaseInsensitive) != 0)
        return false;
    if (!skipBlanks(s, i))
        return false;
    return readWord(s, i).compare(QLatin1String("ROLE"), Qt::CaseInsensitive) == 0;
}

Translation translateSetRole(const QString& s, const DialectRules& rules, const HostProfile& host) {
    const TranslationError malformed(
        QStringLiteral("SET ROLE: only \"SET ROLE role IDENTIFIED BY password\" is supported"));
    int i = 0;
    // The first two words are skipped without a check, so the caller must have had true from
    // isSetRole for this text.
    skipBlanks(s, i);
    readWord(s, i); // SET
    skipBlanks(s, i);
    readWord(s, i); // ROLE
    if (!skipBlanks(s, i))
        throw malformed;
    QString role, password;
    bool roleQuoted = false, passwordQuoted = false;
    if (!readSecretToken(s, i, role, roleQuoted) || !skipBlanks(s, i))
        throw malformed;
    if (readWord(s, i).compare(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) != 0 ||
        !skipBlanks(s, i) ||
        readWord(s, i).compare(QLatin1String("BY"), Qt::CaseInsensitive) != 0 ||
        !skipBlanks(s, i) || !readSecretToken(s, i, password, passwordQuoted))
        throw malformed;
    // The result can be ignored: an unclosed comment leaves i before the end, and the check for
    // leftover text below refuses it.
    skipBlanks(s, i);
    if (i < s.size() && s[i] == u';')
        ++i;
    skipBlanks(s, i);
    if (i != s.size())
        throw malformed;
    // readSecretToken takes any run of non-blank characters, so an unquoted role such as app-role
    // is refused here. The password has no such limit.
    for (QChar c : role)
        if (!roleQuoted && !isIdentChar(c))
            throw malformed;
    // An unquoted role is folded to upper case, a quoted one keeps its case, and the password is
    // never changed.
    if (!roleQuoted)
        role = role.toUpper();
    if (host.roleFunction.size() < 2)
        throw TranslationError(QStringLiteral("SET ROLE: this database names no role function"));
    // Both values are bound, never written into the text: an engine that logs a failing
    // statement, or a console that names a column after its expression, shows no secret.
    Translation t;
    t.statements.push_back(
        {QStringLiteral("SELECT %1(%2, %3) AS set_role")
             .arg(roleFunctionName(rules, host), rules.typedPlaceholder(1, "text"),
                  rules.typedPlaceholder(2, "text")),
         {},
         {role, password}});
    return t;
}

} // namespace db
