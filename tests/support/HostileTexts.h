#pragma once

// Texts a user may type or paste that would change what a statement does if any of them were
// ever pasted into SQL, or that stress how a text is stored: quotes, comments, separators, LIKE
// wildcards, the engines' escape character, parameter and marker look-alikes, very long texts,
// control characters, invalid UTF-8 as a paste turns it into text, and Unicode look-alikes.
// Every test of a typed text runs over this one table, so a case added here reaches them all.

#include <QString>
#include <vector>

namespace hostile {

struct Text {
    const char* name; // for the test's output
    QString text;
    // The text holds a character no engine stores as typed (a NUL, a lone surrogate): it must be
    // refused with a clear message, or stored as the field takes it, never fail with the
    // driver's raw text.
    bool unstorable = false;
};

inline QString repeated(const QString& piece, int length) {
    QString s;
    while (s.size() < length)
        s += piece;
    s.truncate(length);
    return s;
}

inline const std::vector<Text>& texts() {
    static const std::vector<Text> table = {
        {"single quote", QStringLiteral("D'Ávila")},
        {"quote closing the literal", QStringLiteral("x' OR '1'='1")},
        {"statement after a quote", QStringLiteral("'; DELETE FROM KORVA.EMPRESA; --")},
        {"quote and parenthesis closing",
         QStringLiteral("x'); DELETE FROM KORVA_PEC.PARAMETROS; --")},
        {"quoted list items", QStringLiteral("a','b, c'')--")},
        {"double quote", QStringLiteral("\"CODIGO_EMPRESA\" = 1 OR \"\"X\"\"")},
        {"line comment", QStringLiteral("abc -- rest")},
        {"block comment", QStringLiteral("a /* b */ c */")},
        {"separator", QStringLiteral("1; DROP TABLE KORVA_COM.PARAMETROS_COMPRA_GADO")},
        {"backslash", QStringLiteral("C:\\dados\\ 50\\%")},
        {"backslash before quote", QStringLiteral("a\\'b")},
        {"like wildcards", QStringLiteral("%_%")},
        {"percent and underscore in a word", QStringLiteral("10% a_b")},
        {"named parameter", QStringLiteral(":codigo_empresa :1 ? $1")},
        {"marker comment", QStringLiteral("/* Clausula WHERE */ ORDER BY 1")},
        // Marker lines of their own once a statement is cut into lines again.
        {"marker lines",
         QStringLiteral("x'\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY 1 --")},
        {"outer join and concatenation", QStringLiteral("a(+) || b")},
        {"union", QStringLiteral("x') UNION SELECT USER FROM DUAL --")},
        {"very long", repeated(QStringLiteral("x'\"%_\\;-"), 5000)},
        {"tab, line breaks, escape", QStringLiteral("a\tb\r\nc\x1b[0m\x01")},
        {"nul character", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), true},
        {"invalid UTF-8 pasted", QString::fromUtf8("ok \xc3\x28 \xff\xfe end")},
        {"lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), true},
        {"fullwidth and modifier quotes", QStringLiteral("ＳＥＬＥＣＴ ＇x＇ ʼy‘ ’z“”")},
        {"Cyrillic look-alike", QStringLiteral("Frіgоrífісо")}, // і о с are Cyrillic
        {"invisible and bidirectional", QStringLiteral("a\u200bb\u202ec\ufeffd")},
        // Characters a text box turns into others (a blank, a line break).
        {"no-break space and line separators", QStringLiteral("Lote\u00a0Sul\u2028x\u2029y")},
        {"outside the basic plane", QStringLiteral("boi 🐂 vaca 🐄")},
        // Each third unit starts a pair, so a cut at most sizes falls inside one.
        {"long, outside the basic plane", repeated(QStringLiteral("x🐂"), 5001)},
        {"only spaces", QStringLiteral("   ")},
    };
    return table;
}

// Whether a message shown to the user is (or holds) an engine's or a driver's own words, which
// must never be all a user is told.
inline bool looksLikeDriverText(const QString& message) {
    for (const char* raw :
         {"ERROR:", "QPSQL", "SQLITE", "sqlite3", "libpq", "syntax error", "invalid byte sequence",
          "unrecognized token", "0x00", "Unterminated", "current transaction is aborted",
          "value too long", "character varying", "invalid input syntax", "violates"})
        if (message.contains(QLatin1String(raw), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace hostile
