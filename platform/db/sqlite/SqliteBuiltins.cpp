// Functions of the host dialect that SQLite lacks, registered on each SQLite connection under the
// names the translator emits. Dates are stored as text 'YYYY-MM-DD HH:MM:SS'; numbers are written
// as text the way the host database writes them.

#include "platform/db/sqlite/SqliteBuiltins.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace db::sqlite {

namespace {

// ----- values ---------------------------------------------------------------------------------

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The text call has to come before the byte count: it may convert the value to UTF-8, and the
// count then belongs to that converted text. The QString takes its own copy, so nothing points
// into SQLite's buffer afterwards.
QString rawText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) { // the host database knows no empty text: it is NULL
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; u is gone when this function
    // returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

// A number as the host writes it in text: no trailing zeros, no exponent for ordinary sizes.
QString numberText(double d) {
    // Whole numbers go through an integer, which also turns -0.0 into plain 0. The size limit
    // keeps the cast within the range of qlonglong.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    // Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 comes out as 0.3.
    // The 'g' form drops trailing zeros and turns to an exponent from 1e15 up.
    QString s = QString::number(d, 'g', 15);
    return s;
}

// The text that the functions work on, whatever type the argument has. NULL becomes empty text, so
// a function that must return NULL for NULL has to test isNull first; fnConcat relies on the empty
// text instead.
QString valueText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return rawText(v);
    }
}

// True when the value can serve as a number. Text counts if, apart from blanks around it, the
// whole of it is a number with a decimal point, whatever the locale. NULL and blobs give false, so
// callers deal with NULL beforehand or they would report an error for it.
bool numberOf(sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        out = rawText(v).trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// Whole results are handed back as integers, so that 12 does not turn into 12.0 when SQLite writes
// it as text. The limit lies below 2^53, up to which a double holds each whole number exactly.
void resultNumber(sqlite3_context* ctx, double d) {
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// ----- dates ----------------------------------------------------------------------------------

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// 'YYYY-MM-DD', optionally followed by ' HH:MM[:SS[.fff]]' (or 'T' instead of the blank).
bool parseStored(const QString& s, QDateTime& out) {
    // Reads exactly count digits from pos. The length test comes first, so a text that is too
    // short fails instead of being read past its end.
    auto digits = [&](int pos, int count, int& value) {
        if (pos + count > s.size())
            return false;
        value = 0;
        for (int k = pos; k < pos + count; ++k) {
            if (!s[k].isDigit())
                return false;
            value = value * 10 + s[k].digitValue();
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The size test stands before s[4] and s[7] are looked at; the conditions run left to right
    // and stop at the first failure.
    if (!digits(0, 4, y) || s.size() < 10 || s[4] != u'-' || !digits(5, 2, mo) || s[7] != u'-' ||
        !digits(8, 2, d))
        return false;
    // Index 10 is just past the date. A text that ends here keeps the time at 00:00:00.
    int p = 10;
    if (p < s.size()) {
        if (s[p] != u' ' && s[p] != u'T')
            return false;
        // With p at 10, the hour is at 11-12, the colon at 13 and the minute at 14-15. Seconds may
        // be missing, but an hour without minutes is refused.
        if (!digits(p + 1, 2, h) || p + 3 >= s.size() || s[p + 3] != u':' || !digits(p + 4, 2, mi))
            return false;
        p += 6;
        if (p < s.size() && s[p] == u':') {
            if (!digits(p + 1, 2, sec))
                return false;
            p += 3;
            if (p < s.size() && s[p] == u'.') {
                ++p;
                // Fractions of a second are skipped, since the stored format has no room for them:
                // 12:00:00.750 is read as 12:00:00.
                while (p < s.size() && s[p].isDigit())
                    ++p;
            }
        }
        // A closing Z is accepted without any shift of time zone; the digits are taken as they
        // stand.
        if (p < s.size() && s[p] == u'Z')
            ++p;
        // Anything left over means this is not a stored date. fnToChar and fnTrunc depend on this
        // strictness, because they go on to try the same text as a number.
        if (p != s.size())
            return false;
    }
    // The digits alone would let 2024-02-30 or 25:00 through; Qt's validity tests catch these. out
    // is written only after they pass.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return false;
    out = QDateTime(date, time);
    return true;
}

// The kinds of element parseDateFormat produces. A new kind needs a row in its table of names and
// a case in both formatDate and parseDate, which walk the same list in opposite directions.
enum class El {
    Year4,
    Year2,
    Month,
    Day,
    Hour24,
    Hour12,
    Minute,
    Second,
    Meridian,
    Fill,
    Exact,
    Text
};

// One step of a parsed date format. Elements stay in the order of the format, and that order
// drives both writing and reading.
struct Element {
    El kind;
    QString text; // Text: the literal; Meridian: as written (for its letter case)
};

// Splits an Oracle date format into its elements. Unknown elements are refused by name.
bool parseDateFormat(const QString& fmt, std::vector<Element>& out, QString& error) {
    // The first match wins, so longer names must stand before their own beginnings: with HH ahead
    // of HH24, the format HH24 would be split into HH and an unknown 24. The same holds for YYYY
    // before YY and RRRR before RR.
    static const struct {
        const char* name;
        El kind;
    } names[] = {{"HH24", El::Hour24}, {"HH12", El::Hour12},   {"YYYY", El::Year4},
                 {"RRRR", El::Year4},  {"A.M.", El::Meridian}, {"P.M.", El::Meridian},
                 {"HH", El::Hour12},   {"YY", El::Year2},      {"RR", El::Year2},
                 {"MM", El::Month},    {"DD", El::Day},        {"MI", El::Minute},
                 {"SS", El::Second},   {"AM", El::Meridian},   {"PM", El::Meridian},
                 {"FM", El::Fill},     {"FX", El::Exact}};
    int i = 0;
    while (i < fmt.size()) {
        const QChar c = fmt[i];
        // Text in double quotes is taken literally, without its quotes, so letters in it are not
        // read as elements: YYYY"T"HH24 gives a year, the text T and an hour.
        if (c == u'"') {
            const int close = int(fmt.indexOf(u'"', i + 1));
            if (close < 0) {
                error = QStringLiteral("unterminated text in the date format");
                return false;
            }
            out.push_back({El::Text, fmt.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        // Each blank or punctuation mark becomes a Text element of its own; parseDate recognises
        // these by their single character. The dots of A.M. never get here, because the name is
        // matched as a whole from its first letter.
        if (!c.isLetterOrNumber()) {
            out.push_back({El::Text, QString(c)});
            ++i;
            continue;
        }
        bool found = false;
        for (const auto& n : names) {
            const QLatin1String name(n.name);
            if (fmt.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                out.push_back({n.kind, fmt.mid(i, name.size())});
                i += int(name.size());
                found = true;
                break;
            }
        }
        if (!found) {
            // The message names the rest of the run of letters and digits, from where matching
            // stopped: MON is reported whole, while DDD is taken as DD and then reported as D.
            int j = i;
            while (j < fmt.size() && fmt[j].isLetterOrNumber())
                ++j;
            error =
                QStringLiteral("date format element '%1' is not supported").arg(fmt.mid(i, j - i));
            return false;
        }
    }
    return true;
}

// Writes dt element by element. It cannot fail, since parseDateFormat has already refused what it
// does not know.
QString formatDate(const QDateTime& dt, const std::vector<Element>& elements) {
    QString out;
    bool fill = false;
    // Pads with zeros up to width unless FM is in force: 7 March under DD gives 07, under FMDD it
    // gives 7.
    auto num = [&](int v, int width) {
        out += fill ? QString::number(v) : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
    };
    const QDate d = dt.date();
    const QTime t = dt.time();
    for (const Element& e : elements) {
        switch (e.kind) {
        case El::Year4:
            num(d.year(), 4);
            break;
        case El::Year2:
            num(d.year() % 100, 2);
            break;
        case El::Month:
            num(d.month(), 2);
            break;
        case El::Day:
            num(d.day(), 2);
            break;
        case El::Hour24:
            num(t.hour(), 2);
            break;
        case El::Hour12:
            // On the twelve-hour clock both midnight and noon are 12: hour 0 gives 12, hour 13
            // gives 1.
            num(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2);
            break;
        case El::Minute:
            num(t.minute(), 2);
            break;
        case El::Second:
            num(t.second(), 2);
            break;
        case El::Meridian: {
            // The hour decides between AM and PM, whichever of them the format names; the format
            // only sets the dots and the letter case. At 15:00 the element a.m. is written as p.m.
            QString m = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            if (e.text.contains(u'.'))
                m = m.left(1) + u'.' + m.mid(1) + u'.';
            out += e.text[0].isLower() ? m.toLower() : m;
            break;
        }
        case El::Fill:
            // FM is a switch: a second one in the same format brings the padding back.
            fill = !fill;
            break;
        case El::Exact:
            break;
        case El::Text:
            out += e.text;
            break;
        }
    }
    return out;
}

// Reads a date the way the host does: blanks and punctuation in the format match any run of
// them in the text, and numbers may have fewer digits than their element.
bool parseDate(const QString& s, const std::vector<Element>& elements, QDateTime& out,
               QString& error) {
    // Parts the format does not mention come from here: the current year and month, the first day,
    // midnight. Under HH24:MI the text 08:30 is therefore half past eight on the first of this
    // month.
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, hasMeridian = false, twelve = false;
    int p = 0;
    // Skips blanks, then takes at most maxDigits digits and fails if there are none. The maximum
    // is what separates elements written without punctuation: 20240307 under YYYYMMDD splits into
    // 2024, 03 and 07.
    auto readNumber = [&](int maxDigits, int& value, int* digitsRead = nullptr) {
        while (p < s.size() && s[p] == u' ')
            ++p;
        int count = 0;
        value = 0;
        while (p < s.size() && s[p].isDigit() && count < maxDigits) {
            value = value * 10 + s[p].digitValue();
            ++p;
            ++count;
        }
        if (digitsRead)
            *digitsRead = count;
        return count > 0;
    };
    for (const Element& e : elements) {
        bool ok = true;
        int digits = 0;
        switch (e.kind) {
        case El::Year4:
            ok = readNumber(4, year);
            break;
        case El::Year2:
            // Up to four digits are accepted, so a year written in full is kept as it is. With one
            // or two digits the century is added: 49 becomes 2049, 50 becomes 1950.
            ok = readNumber(4, year, &digits);
            if (ok && digits <= 2)
                year += year < 50 ? 2000 : 1900;
            break;
        case El::Month:
            ok = readNumber(2, month);
            break;
        case El::Day:
            ok = readNumber(2, day);
            break;
        case El::Hour24:
            ok = readNumber(2, hour);
            break;
        case El::Hour12:
            ok = readNumber(2, hour);
            twelve = true;
            break;
        case El::Minute:
            ok = readNumber(2, minute);
            break;
        case El::Second:
            ok = readNumber(2, second);
            break;
        case El::Meridian: {
            // Any of the four spellings is accepted in either letter case, whichever one the
            // format has. The result is only noted here, as the hour may come later in the format.
            const QString rest = s.mid(p).toUpper();
            for (const char* m : {"A.M.", "P.M.", "AM", "PM"}) {
                if (rest.startsWith(QLatin1String(m))) {
                    pm = m[0] == 'P';
                    hasMeridian = true;
                    p += int(qstrlen(m));
                    break;
                }
            }
            ok = hasMeridian;
            break;
        }
        case El::Fill:
        case El::Exact:
            break;
        case El::Text:
            // A single punctuation mark also matches no characters at all, so under YYYY-MM-DD
            // both 2024/03/07 and 20240307 are read.
            if (e.text.size() == 1 && !e.text[0].isLetterOrNumber()) {
                while (p < s.size() && !s[p].isLetterOrNumber())
                    ++p;
            } else if (s.mid(p, e.text.size()).compare(e.text, Qt::CaseInsensitive) == 0) {
                // Letters, digits and longer quoted texts must really be there, though their
                // letter case does not matter.
                p += int(e.text.size());
            } else {
                ok = false;
            }
            break;
        }
        if (!ok) {
            error = QStringLiteral("the text does not match the date format");
            return false;
        }
    }
    while (p < s.size() && s[p].isSpace())
        ++p;
    // The format has to account for the whole text: 2024-03-07 12:00 under YYYY-MM-DD is an error,
    // not a date with its time cut off.
    if (p != s.size()) {
        error = QStringLiteral("date format picture ends before converting entire input string");
        return false;
    }
    // Done after the loop, when both the hour and the AM or PM are known in whatever order they
    // came. The remainder by 12 turns 12 AM into 0 and keeps 12 PM at 12, while 3 PM becomes 15.
    // Without AM or PM the hour stays as read.
    if (twelve) {
        if (hour < 1 || hour > 12) {
            error = QStringLiteral("hour must be between 1 and 12");
            return false;
        }
        if (hasMeridian)
            hour = hour % 12 + (pm ? 12 : 0);
    }
    // The parts are checked together, because whether a day exists depends on its month and year.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        error = QStringLiteral("not a valid date");
        return false;
    }
    out = QDateTime(date, time);
    return true;
}

// ----- numbers in text ------------------------------------------------------------------------

// TO_CHAR(number, format) with the elements 9 0 . D , G and the prefix FM, as the host writes
// them: one leading position for the sign, '#' when the number does not fit.
bool formatNumber(double value, const QString& fmtIn, QString& out, QString& error) {
    QString fmt = fmtIn;
    bool fill = false;
    // FM is taken off before the format is read, so it does not count towards the width further
    // down.
    if (fmt.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fill = true;
        fmt = fmt.mid(2);
    }
    QString intFmt, fracFmt;
    bool afterPoint = false;
    // Sorts the format into its integer and fraction parts, with D read as the point and G as the
    // comma. A group separator after the point is refused like an unknown element.
    for (QChar c : fmt) {
        const QChar u = c.toUpper();
        if (u == u'9' || u == u'0') {
            (afterPoint ? fracFmt : intFmt) += u;
        } else if (u == u'.' || u == u'D') {
            if (afterPoint) {
                error = QStringLiteral("two decimal points in the number format");
                return false;
            }
            afterPoint = true;
        } else if ((u == u',' || u == u'G') && !afterPoint) {
            intFmt += u',';
        } else {
            error = QStringLiteral("number format element '%1' is not supported").arg(c);
            return false;
        }
    }
    const int decimals = int(fracFmt.size());
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * scale;
    // Rounds halves away from zero, on the absolute value. The tiny extra term helps halves that
    // binary holds slightly too low: 1.005 * 100 is 100.49999999999999, and without the term two
    // decimals would give 1.00 instead of 1.01.
    const double rounded = std::floor(scaled + 0.5 + scaled * 1e-15);
    // A value that rounds to zero loses its minus sign: -0.001 with two decimals is written as
    // zero.
    const bool negative = value < 0 && rounded > 0;
    QString digits = QString::number(rounded, 'f', 0);
    // Leaves at least one digit before the decimals, so that the split below works. For 0.05 with
    // two decimals the digits 5 become 005, that is 0 and 05.
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    QString intDigits = digits.left(digits.size() - decimals);
    const QString fracDigits = digits.right(decimals);
    if (intDigits == u"0" && decimals > 0)
        intDigits.clear(); // the host writes .5, not 0.5, unless the format asks for the zero

    // Counts the places for digits; commas take up width but hold no digit.
    int positions = 0;
    for (QChar c : intFmt)
        if (c != u',')
            ++positions;
    // One more than the format for the sign. A number that does not fit is a normal result, not an
    // error: 1234 under 999 gives ####.
    const int width = int(fmt.size()) + 1;
    if (intDigits.size() > positions) {
        out = QString(width, u'#');
        return true;
    }
    // From the first 0 of the integer part onwards, places without a digit are written as zeros,
    // even where the format has a 9: 12 under 0999 gives 0012 after the sign position.
    const int firstZero = int(intFmt.indexOf(u'0'));
    // integer part, left to right over the format
    QString body;
    int slot = 0;
    bool printed = false;
    for (int k = 0; k < intFmt.size(); ++k) {
        const QChar f = intFmt[k];
        if (f == u',') {
            // A comma ahead of the first digit turns into a blank, which keeps the columns
            // aligned: under 9,999 the number 1234 gives 1,234, but 12 gives only blanks before
            // its digits.
            body += printed ? u',' : u' ';
            continue;
        }
        // Aligns the digits to the right. With five places and three digits, slot 0 gives -2,
        // still a leading place, and slot 2 gives 0, the first digit.
        const int digitIndex = slot - (positions - int(intDigits.size()));
        if (digitIndex >= 0) {
            body += intDigits[digitIndex];
            printed = true;
        } else if (firstZero >= 0 && k >= firstZero) {
            body += u'0';
            printed = true;
        } else {
            body += u' ';
        }
        ++slot;
    }
    if (afterPoint) {
        QString frac = fracDigits;
        // FM drops trailing zeros only where the format has a 9: 1.5 is 1.5 under FM9.99 but 1.50
        // under FM9.90. The point itself stays, so 2 under FM9.99 gives "2.".
        if (fill) {
            int keep = int(frac.size());
            while (keep > 0 && frac[keep - 1] == u'0' && fracFmt[keep - 1] == u'9')
                --keep;
            frac.truncate(keep);
        }
        body += u'.' + frac;
    }
    // The blank in front is the sign position. It also guarantees that there is a character before
    // the first digit or point for the minus to replace: -5 under 999 becomes two blanks and -5.
    QString result = u' ' + body;
    int firstNonBlank = 0;
    while (firstNonBlank < result.size() && result[firstNonBlank] == u' ')
        ++firstNonBlank;
    if (negative)
        result[firstNonBlank - 1] = u'-';
    if (fill)
        result = result.trimmed();
    out = result;
    return true;
}

// ----- the functions --------------------------------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(kStoredFormat));
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc == 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    // Without a format, text comes back unchanged, even if it holds a date, and numbers take the
    // form valueText gives them.
    if (argc == 1) {
        resultText(ctx, valueText(argv[0]));
        return;
    }
    const QString fmt = rawText(argv[1]);
    const int type = sqlite3_value_type(argv[0]);
    QDateTime dt;
    // SQLite has no date type, so the content of the text decides: 2024-03-07 is formatted as a
    // date, 12.5 as a number. A value of numeric type is never tried as a date.
    if (type == SQLITE_TEXT && parseStored(rawText(argv[0]), dt)) {
        std::vector<Element> elements;
        QString error;
        if (!parseDateFormat(fmt, elements, error))
            return resultError(ctx, QStringLiteral("to_char: ") + error);
        resultText(ctx, formatDate(dt, elements));
        return;
    }
    double value = 0;
    if (!numberOf(argv[0], value))
        return resultError(ctx,
                           QStringLiteral("to_char: the value is neither a number nor a date"));
    QString out, error;
    if (!formatNumber(value, fmt, out, error))
        return resultError(ctx, QStringLiteral("to_char: ") + error);
    resultText(ctx, out);
}

void fnToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // valueText lets a number serve as input too: 20240307 with the format YYYYMMDD is a date.
    const QString text = valueText(argv[0]).trimmed();
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    std::vector<Element> elements;
    QString error;
    QDateTime dt;
    // The order matters: parseDateFormat fills the elements that parseDate walks through.
    // Whichever fails first leaves its message in error.
    if (!parseDateFormat(rawText(argv[1]), elements, error) ||
        !parseDate(text, elements, dt, error))
        return resultError(ctx, QStringLiteral("to_date: ") + error);
    resultText(ctx, dt.toString(kStoredFormat));
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc == 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && parseStored(rawText(argv[0]), dt)) {
        // Without a format a date is cut to its day. Formats are compared in upper case, so they
        // may be written either way.
        const QString fmt = argc == 2 ? rawText(argv[1]).toUpper() : QStringLiteral("DD");
        QDate d = dt.date();
        // Starts at midnight, so cutting to the day needs nothing more; the branches for hour and
        // minute put back the parts they keep.
        QTime t(0, 0);
        if (fmt == u"DD" || fmt == u"DDD" || fmt == u"J") {
        } else if (fmt == u"MM" || fmt == u"MON" || fmt == u"MONTH" || fmt == u"RM") {
            d = QDate(d.year(), d.month(), 1);
        } else if (fmt == u"YYYY" || fmt == u"YEAR" || fmt == u"YYY" || fmt == u"YY" ||
                   fmt == u"Y" || fmt == u"SYYYY" || fmt == u"SYEAR") {
            d = QDate(d.year(), 1, 1);
        } else if (fmt == u"HH" || fmt == u"HH12" || fmt == u"HH24") {
            t = QTime(dt.time().hour(), 0);
        } else if (fmt == u"MI") {
            t = QTime(dt.time().hour(), dt.time().minute());
        } else {
            return resultError(ctx,
                               QStringLiteral("trunc: date format '%1' is not supported").arg(fmt));
        }
        resultText(ctx, QDateTime(d, t).toString(kStoredFormat));
        return;
    }
    double value = 0;
    if (!numberOf(argv[0], value))
        return resultError(ctx, QStringLiteral("trunc: the value is neither a number nor a date"));
    double places = 0;
    if (argc == 2 && !numberOf(argv[1], places))
        return resultError(ctx, QStringLiteral("trunc: the number of places is not a number"));
    // Negative places cut to the left of the point: 1234.5 with -2 is scaled to 12.345, cut to 12
    // and scaled back to 1200. Cutting goes towards zero, so -1.7 gives -1.
    const double factor = std::pow(10.0, std::trunc(places));
    resultNumber(ctx, std::trunc(value * factor) / factor);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    for (int k = 0; k < argc; ++k) {
        if (isNull(argv[k])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString s = valueText(argv[0]);
    double lengthValue = 0;
    if (!numberOf(argv[1], lengthValue))
        return resultError(ctx, QStringLiteral("pad: the length is not a number"));
    const qsizetype length = qsizetype(std::trunc(lengthValue));
    const QString filler = argc == 3 ? valueText(argv[2]) : QStringLiteral(" ");
    // An empty filler has to be turned away here, as the loop below would never end with it.
    if (length < 1 || filler.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Text that is already long enough is cut at its end, for left padding as well: lpad of abcdef
    // to 3 gives abc.
    if (s.size() >= length) {
        resultText(ctx, s.left(length));
        return;
    }
    QString padding;
    // Whole fillers are added until there is enough, then the surplus is cut off: lpad of 7 to 4
    // with ab builds abab, cuts it to aba and gives aba7.
    while (padding.size() < length - s.size())
        padding += filler;
    padding.truncate(length - s.size());
    resultText(ctx, left ? padding + s : s + padding);
}

void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, false);
}
void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, true);
}

// SUBSTR: position 0 counts as 1, a negative position counts from the end, a length below 1
// or a start outside the text gives NULL.
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k) {
        if (isNull(argv[k])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString s = valueText(argv[0]);
    double posValue = 0, lengthValue = 0;
    if (!numberOf(argv[1], posValue) || (argc == 3 && !numberOf(argv[2], lengthValue)))
        return resultError(ctx, QStringLiteral("substr: position and length must be numbers"));
    qsizetype pos = qsizetype(std::trunc(posValue));
    const qsizetype size = s.size();
    if (pos == 0)
        pos = 1;
    // Position -1 is the last character: in abcde, position -2 becomes 5 - 2 + 1 = 4 and gives de.
    // A position before the start ends up below 1 and is caught by the next test, as is any
    // position in an empty text.
    if (pos < 0)
        pos = size + pos + 1;
    if (pos < 1 || pos > size) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 3) {
        const qsizetype length = qsizetype(std::trunc(lengthValue));
        if (length < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        // mid stops at the end of the text, so a length that is too large is harmless.
        resultText(ctx, s.mid(pos - 1, length));
    } else {
        resultText(ctx, s.mid(pos - 1));
    }
}

// INSTR with a start position (negative: searching backwards from the end) and an occurrence.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k) {
        if (isNull(argv[k])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString s = valueText(argv[0]);
    const QString sub = valueText(argv[1]);
    double posValue = 1, occValue = 1;
    // The position is always present, since the function is registered with three or four
    // arguments; only the occurrence may be missing and then counts as 1.
    if (!numberOf(argv[2], posValue) || (argc == 4 && !numberOf(argv[3], occValue)))
        return resultError(ctx, QStringLiteral("instr: position and occurrence must be numbers"));
    const qsizetype pos = qsizetype(std::trunc(posValue));
    const qsizetype occurrence = qsizetype(std::trunc(occValue));
    if (occurrence < 1)
        return resultError(ctx, QStringLiteral("instr: the occurrence must be greater than zero"));
    if (pos == 0 || s.isEmpty() || sub.isEmpty()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    // Each occurrence may overlap the previous one, as in the host.
    qsizetype found = -1;
    qsizetype count = 0;
    if (pos > 0) {
        for (qsizetype from = pos - 1; from < s.size();) {
            const qsizetype f = s.indexOf(sub, from);
            if (f < 0)
                break;
            if (++count == occurrence) {
                found = f;
                break;
            }
            // Moves on by one character rather than by the length of sub, which is what lets
            // matches overlap: the second aa in aaa is found at position 2.
            from = f + 1;
        }
    } else {
        // Position -1 starts at the last character. lastIndexOf looks for a match that begins at
        // from or earlier: abc in abcabc with -1 gives 4. The test from >= 0 is needed because Qt
        // counts a negative start from the end, so after a match at index 0 the search would begin
        // anew.
        for (qsizetype from = s.size() + pos; from >= 0;) {
            const qsizetype f = s.lastIndexOf(sub, from);
            if (f < 0)
                break;
            if (++count == occurrence) {
                found = f;
                break;
            }
            from = f - 1;
        }
    }
    // Converts Qt's index from 0 to a position from 1, which leaves 0 free to mean not found.
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

// || of the host: NULLs count as empty text, numbers are written as the host writes them, and
// a result with no text at all is NULL.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    for (int k = 0; k < argc; ++k)
        out += valueText(argv[k]);
    resultText(ctx, out);
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Numbers are passed through untouched, so large integers do not lose digits by way of a
        // double.
        sqlite3_result_value(ctx, argv[0]);
        return;
    default:
        break;
    }
    const QString text = rawText(argv[0]).trimmed();
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return resultError(ctx, QStringLiteral("to_number: invalid number"));
    resultNumber(ctx, d);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The chosen argument is returned with its own type; no conversion brings the two to a common
    // one.
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

} // namespace

// Has to run on each connection, since SQLite keeps functions per handle; SqliteSession calls it
// as it opens, before its first script.
void registerBuiltins(sqlite3* handle) {
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    struct Builtin {
        const char* name;
        int args;
        Fn fn;
        // Permits SQLite to reuse a result for equal arguments and to use the function in indexes.
        // It must stay false for anything that reads the clock.
        bool deterministic;
    };
    // SQLite tells functions apart by name and number of arguments, hence one row for each count;
    // -1 takes any number. A function registered here takes the place of a built-in one with the
    // same name and count. The callbacks index argv by these counts, so a new row must match what
    // its function reads.
    static const Builtin builtins[] = {
        {"ora_sysdate", 0, fnSysdate, false},
        {"to_char", 1, fnToChar, true},
        {"to_char", 2, fnToChar, true},
        {"to_date", 2, fnToDate, false}, // a missing year or month is taken from today
        {"trunc", 1, fnTrunc, true},
        {"trunc", 2, fnTrunc, true},
        {"rpad", 2, fnRpad, true},
        {"rpad", 3, fnRpad, true},
        {"lpad", 2, fnLpad, true},
        {"lpad", 3, fnLpad, true},
        {"ora_substr", 2, fnSubstr, true},
        {"ora_substr", 3, fnSubstr, true},
        {"ora_instr", 3, fnInstr, true},
        {"ora_instr", 4, fnInstr, true},
        {"ora_concat", -1, fnConcat, true},
        {"to_number", 1, fnToNumber, true},
        {"nvl", 2, fnNvl, true},
    };
    for (const Builtin& b : builtins) {
        const int flags = SQLITE_UTF8 | (b.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Only the scalar callback is given; the empty places are for user data, the two aggregate
        // callbacks and a destructor, none of which these functions need.
        sqlite3_create_function_v2(handle, b.name, b.args, flags, nullptr, b.fn, nullptr, nullptr,
                                   nullptr);
    }
}

} // namespace db::sqlite
