/*
 * Cuts SQL text into tokens that hold offsets into it, in a single pass from left to right. Each
 * turn of the main loop first takes the blanks and comments before a token, then picks the token's
 * kind from its first character and moves i past it. Malformed text ends the pass with a
 * TranslationError that gives the kind of problem and the offset, not the text of a literal.
 */
#include "platform/db/dialect/Tokenizer.h"

#include "platform/db/Errors.h"

namespace db {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw TranslationError(what);
}

// Narrower than isIdentChar: digits, _, $ and # may continue a word but not begin one.
bool isIdentStart(QChar c) {
    return c.isLetter();
}

} // namespace

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The text from leadBegin to begin is the blanks and comments before a token, from begin to end
// the token itself. Each token's lead starts where the previous one ended, so together they cover
// the input without gaps. The result always closes with an End token, which is the only one for
// empty input.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    out.reserve(s.size() / 4 + 8);
    const int n = int(s.size());
    int i = 0;
    while (true) {
        const int lead = i;
        // whitespace and comments
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
                // The newline is left for the next turn, which takes it as a blank.
                while (i < n && s[i] != u'\n')
                    ++i;
            } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
                const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
                if (close < 0)
                    fail(QStringLiteral("Unterminated comment (at offset %1)").arg(i));
                i = close + 2;
            } else {
                break;
            }
        }
        Token t;
        t.leadBegin = lead;
        t.begin = i;
        // End carries the blanks and comments after the last real token in its lead, so they are
        // not lost.
        if (i >= n) {
            t.kind = Kind::End;
            t.end = n;
            out.push_back(t);
            return out;
        }
        const QChar c = s[i];
        if (c == u'\'') {
            ++i;
            while (true) {
                if (i >= n)
                    fail(QStringLiteral("Unterminated string literal (at offset %1)").arg(t.begin));
                if (s[i] == u'\'') {
                    // A doubled quote is part of the literal, so 'it''s' is one token of seven
                    // characters; the quotes stay in it as written.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t.kind = Kind::String;
        } else if (c == u'"') {
            ++i;
            while (true) {
                if (i >= n)
                    fail(QStringLiteral("Unterminated quoted identifier (at offset %1)")
                             .arg(t.begin));
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // A length of two means there is nothing between the quotes.
            if (i - t.begin == 2)
                fail(QStringLiteral("Empty quoted identifier (at offset %1)").arg(t.begin));
            t.kind = Kind::Quoted;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // For ".5" this loop takes nothing and the next step takes the point and the digits.
            while (i < n && s[i].isDigit())
                ++i;
            // A point followed by another point is not a decimal point: in "1..10" the number ends
            // after 1.
            if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1] == u'.')) {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            // The exponent is looked at through j and taken only if a digit follows, so "1e-5" is
            // one number while "2e" gives the number 2 and the word e.
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
            }
            t.kind = Kind::Number;
        } else if (isIdentStart(c)) {
            while (i < n && isIdentChar(s[i]))
                ++i;
            t.kind = Kind::Word;
            // Keywords are compared in upper case through up; the spelling in the text stays
            // reachable through the offsets.
            t.up = s.mid(t.begin, i - t.begin).toUpper();
            // Only a quote directly after the word makes it a prefix. Without this check the
            // prefix would become a word of its own and q'[it's]' would be cut at the inner quote.
            if (i < n && s[i] == u'\'' && (t.up == u"Q" || t.up == u"NQ" || t.up == u"N"))
                fail(QStringLiteral(
                         "Prefixed string literal %1'...' is not supported (at offset %2)")
                         .arg(t.up)
                         .arg(t.begin));
        } else if (c == u':') {
            // The two-character operators "::" and ":=" are tested first; any other colon must
            // start a parameter.
            if (i + 1 < n && s[i + 1] == u':') {
                i += 2;
                t.kind = Kind::Op;
            } else if (i + 1 < n && s[i + 1] == u'=') {
                i += 2;
                t.kind = Kind::Op;
            } else {
                ++i;
                const int nameBegin = i;
                while (i < n && isIdentChar(s[i]))
                    ++i;
                if (i == nameBegin)
                    fail(QStringLiteral("Empty parameter name (at offset %1)").arg(t.begin));
                t.kind = Kind::Param;
                // A parameter keeps its name as written, without the colon and not in upper case.
                t.up = s.mid(nameBegin, i - nameBegin);
            }
        } else if (c == u'(') {
            // "(+)", blanks allowed inside, is the outer join mark; it cannot be anything else
            int j = i + 1;
            // The look ahead uses j and k and leaves i alone, so "(+ 1)" falls back to an ordinary
            // opening parenthesis with the plus read next.
            while (j < n && s[j].isSpace())
                ++j;
            if (j < n && s[j] == u'+') {
                int k = j + 1;
                while (k < n && s[k].isSpace())
                    ++k;
                if (k < n && s[k] == u')') {
                    t.kind = Kind::OuterMark;
                    i = k + 1;
                }
            }
            if (t.kind != Kind::OuterMark) {
                t.kind = Kind::LParen;
                ++i;
            }
        } else if (c == u')') {
            t.kind = Kind::RParen;
            ++i;
        } else if (c == u',') {
            t.kind = Kind::Comma;
            ++i;
        } else if (c == u'.') {
            t.kind = Kind::Dot;
            ++i;
        } else if (c == u';') {
            t.kind = Kind::Semicolon;
            ++i;
        } else if (c == u'?') {
            fail(QStringLiteral("A question mark outside a literal is not allowed (at offset %1)")
                     .arg(i));
        } else {
            // Pairs are tried before single characters, otherwise "<=" would become "<" and "=". A
            // character no other branch knows becomes an operator of length one, so the loop
            // always advances.
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>", "**"};
            t.kind = Kind::Op;
            int len = 1;
            if (i + 1 < n) {
                for (const char* op : twoChar) {
                    if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                        len = 2;
                        break;
                    }
                }
            }
            i += len;
        }
        t.end = i;
        out.push_back(std::move(t));
    }
}

} // namespace db
