/*
 * Turns values between typed text, the QVariant form of each FieldKind, screen text and the date
 * and number texts exchanged with engines. Incoming values go through toKind, which picks a reader
 * by kind and throws ValueError on refusal; values on their way to a statement go through toEngine
 * and then engineText, and values read back go through fromEngine. Number readers share
 * readNumber, and engine dates share readEngineFields, so one kind of text reads alike on those
 * paths. The only changeable state is the source of session texts, consulted for separators and
 * refusal messages; without one, built-in texts apply.
 */
#include "platform/db/Value.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

namespace db {

// ---- the session's conventions ---------------------------------------------------------------

namespace {

// Used both as the default in makeSessionValueTexts and, through it, by the built-in texts, so a
// session record never has an empty notStorable.
const QString& builtInNotStorable() {
    static const QString text =
        QStringLiteral("The text of field '%2' holds a character that cannot be stored (a null "
                       "character or an invalid one); remove it and try again.");
    return text;
}

} // namespace

SessionValueTexts makeSessionValueTexts(const QLocale& locale, const QString& notWhole,
                                        const QString& notNumber, const QString& notDate,
                                        const QString& outOfRange, const QString& notStorable) {
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A record keeps one QChar per separator, so only the first character of the locale's text is
    // taken. A locale that gives none falls back to '.' and ',' and front() is not reached on an
    // empty string.
    return SessionValueTexts{locale,
                             point.isEmpty() ? QChar('.') : point.front(),
                             group.isEmpty() ? QChar(',') : group.front(),
                             notWhole,
                             notNumber,
                             notDate,
                             outOfRange,
                             notStorable.isEmpty() ? builtInNotStorable() : notStorable};
}

namespace {

// Built on first use and kept for the life of the process, so the reference returned stays valid.
// The sixth argument is left out, which brings in builtInNotStorable.
const SessionValueTexts& builtInTexts() {
    static const SessionValueTexts texts = makeSessionValueTexts(
        QLocale(QLocale::Portuguese, QLocale::Brazil),
        QStringLiteral("'%1' is not a valid integer value for field '%2'"),
        QStringLiteral("'%1' is not a valid floating point value for field '%2'"),
        QStringLiteral("'%1' is not a valid date and time for field '%2'"),
        QStringLiteral("Value larger than the field allows!\nField: %2"));
    return texts;
}

// A plain function pointer with no lock around it; null selects builtInTexts.
SessionValueTextsSource textsSource = nullptr;

} // namespace

void setSessionValueTextsSource(SessionValueTextsSource source) {
    textsSource = source;
}

SessionValueTextsSource sessionValueTextsSource() {
    return textsSource;
}

// The source is asked again on every call and nothing is cached here, so a source that starts to
// return another record takes effect at the next conversion or message.
const SessionValueTexts& sessionValueTexts() {
    return textsSource ? textsSource() : builtInTexts();
}

// ---- refusals --------------------------------------------------------------------------------

namespace {

// Picks the session's pattern for the problem and fills %1 with the value given and %2 with the
// name. OutOfRange is the fallback of the chain, so a new Problem without its own branch would
// show that text.
QString refusalText(ValueError::Problem problem, const QString& given, const QString& name) {
    const SessionValueTexts& t = sessionValueTexts();
    const QString& pattern = problem == ValueError::Problem::NotWhole      ? t.notWhole
                             : problem == ValueError::Problem::NotNumber   ? t.notNumber
                             : problem == ValueError::Problem::NotDate     ? t.notDate
                             : problem == ValueError::Problem::NotStorable ? t.notStorable
                                                                           : t.outOfRange;
    // One pass, so that a "%2" inside the value given stays as it was typed.
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A '%' followed by anything other than 1 or 2, or standing last, is copied as an ordinary
        // character. The bounds test comes first so that pattern[i + 1] exists when it is read.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? given : name;
            // Skips the digit of the marker as well; the loop's own step skips only the '%'.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace

// The message is composed while the error is built, in the session language of that moment, and
// does not change afterwards. The problem, value and name are kept apart so that a handler need
// not take the text to pieces.
ValueError::ValueError(Problem problem, const QString& given, const QString& name)
    : DatabaseError(refusalText(problem, given, name)), problem_(problem), given_(given),
      name_(name) {}

// ---- Null ------------------------------------------------------------------------------------

QVariant nullIfEmpty(const QVariant& v) {
    // Only a text of no characters counts as empty: a text of blanks stays a value, and so does an
    // empty QByteArray that is not null.
    if (isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    return v;
}

// ---- numbers ---------------------------------------------------------------------------------

namespace {

using Problem = ValueError::Problem;

// A whole-number column of up to 18 digits takes less than 10^precision in magnitude; a wider
// one (or one of no declared precision) takes what fits in 64 bits.
constexpr int kMaxDecimalDigits = 18;

// Compares against 10^precision, both ends excluded: with precision 3 the limit is 1000, so 999
// and -999 fit and 1000 does not. The cap of 18 digits also keeps the product below in range,
// since 10^18 fits in a qint64 and 10^19 does not.
bool wholeFits(qint64 v, int precision) {
    if (precision <= 0 || precision > kMaxDecimalDigits)
        return true;
    qint64 limit = 1;
    for (int i = 0; i < precision; ++i)
        limit *= 10;
    return v > -limit && v < limit;
}

// 2^63 exactly: doubles at or beyond it have no 64-bit integer.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Has to pass before a double is turned into a qint64, because converting one outside the range is
// undefined in C++. The lower bound itself is accepted, as -2^63 is a valid qint64. Precision is
// checked on the rounded value: 9.6 with precision 1 becomes 10 and is refused.
bool doubleFitsWhole(double d, int precision) {
    if (!std::isfinite(d) || d >= kTwoTo63 || d < -kTwoTo63)
        return false;
    return wholeFits(qRound64(d), precision);
}

// Typed text as a number (see the header for the separators). `overflow` tells a number too
// large for a double apart from text that is no number at all.
bool readNumber(const QString& typed, double* out, bool* overflow) {
    *overflow = false;
    QString t = typed.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    const qsizetype comma = t.lastIndexOf(',');
    const qsizetype point = t.lastIndexOf('.');
    // With both separators present the one further right is the decimal one: in "1.234,5" the
    // comma is at 5 and the point at 1, so points are removed and the comma becomes a point,
    // giving 1234.5. A single kind is taken as decimal, so "1.234" is a little over one, not a
    // thousand.
    if (comma >= 0 && point >= 0) {
        const QChar group = comma > point ? QChar('.') : QChar(',');
        t.remove(group);
    }
    t.replace(',', '.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) {
        *overflow = std::isinf(d);
        return false;
    }
    *out = d;
    return true;
}

// Only asked once toLongLong has failed, to tell a number with too many digits from text that is
// not an integer. A lone sign is not a number.
bool isPlainInteger(const QString& t) {
    if (t.isEmpty())
        return false;
    const qsizetype start = (t.front() == '-' || t.front() == '+') ? 1 : 0;
    if (start == t.size())
        return false;
    for (qsizetype i = start; i < t.size(); ++i)
        if (!t[i].isDigit())
            return false;
    return true;
}

// Tries the exact 64-bit reading first and the double only for other spellings. Going straight to
// a double would damage long numbers: 9007199254740993 has no double of its own and would come
// back as a neighbour. "1e3" fails the first reading, reads as 1000.0 and is returned as 1000.
QVariant wholeFromText(const QString& given, const QString& name, int precision) {
    const QString t = given.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) {
        if (!wholeFits(i, precision))
            throw ValueError(Problem::OutOfRange, given, name);
        return i;
    }
    if (isPlainInteger(t)) // digits only, yet no 64-bit number: too large
        throw ValueError(Problem::OutOfRange, given, name);
    double d = 0;
    bool overflow = false;
    if (!readNumber(t, &d, &overflow))
        throw ValueError(overflow ? Problem::OutOfRange : Problem::NotWhole, given, name);
    // Range is tested before wholeness, so "12345.5" in a column of 3 digits is reported as
    // OutOfRange, not NotWhole. It also makes the cast at the end valid.
    if (!doubleFitsWhole(d, precision))
        throw ValueError(Problem::OutOfRange, given, name);
    if (d != std::floor(d))
        throw ValueError(Problem::NotWhole, given, name);
    return qlonglong(d);
}

// A number already held as a double is rounded, while typed text with decimals is refused: the
// double 2.6 gives 3, the text "2.6" throws NotWhole. Other types depend on whether QVariant can
// convert them to a 64-bit integer.
QVariant wholeFromValue(const QVariant& v, const QString& name, int precision) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!doubleFitsWhole(d, precision))
            throw ValueError(Problem::OutOfRange, plainText(v), name);
        return qlonglong(qRound64(d));
    }
    case QMetaType::QString:
        return wholeFromText(v.toString(), name, precision);
    default: {
        bool ok = false;
        const qlonglong i = v.toLongLong(&ok);
        if (!ok)
            throw ValueError(Problem::NotWhole, plainText(v), name);
        if (!wholeFits(i, precision))
            throw ValueError(Problem::OutOfRange, plainText(v), name);
        return i;
    }
    }
}

// Text follows the typed-number rule of readNumber; other types use QVariant's own conversion. An
// infinity or a NaN is refused as OutOfRange, so the result is a finite double.
QVariant numberFromValue(const QVariant& v, const QString& name) {
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        bool overflow = false;
        if (!readNumber(v.toString(), &d, &overflow))
            throw ValueError(overflow ? Problem::OutOfRange : Problem::NotNumber, v.toString(),
                             name);
        return d;
    }
    bool ok = false;
    d = v.toDouble(&ok);
    if (!ok)
        throw ValueError(Problem::NotNumber, plainText(v), name);
    if (!std::isfinite(d))
        throw ValueError(Problem::OutOfRange, plainText(v), name);
    return d;
}

// ---- dates -----------------------------------------------------------------------------------

const char* const kDateForms[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",    "dd/MM/yyyy",
                                  "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};

// A QDateTime passes through unchanged and a QDate gets midnight. Anything else is read as text
// against kDateForms in turn, and a form has to match the whole text: "05/03/2024 14:30" fails the
// form with seconds and matches the second one, as 5 March.
QVariant dateFromValue(const QVariant& v, const QString& name) {
    if (v.typeId() == QMetaType::QDateTime)
        return v;
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    for (const char* form : kDateForms) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    throw ValueError(Problem::NotDate, s, name);
}

} // namespace

// ---- texts ----------------------------------------------------------------------------------

bool storableText(QStringView text) {
    // A high surrogate must be followed at once by a low one, and the pair is then skipped
    // together. A low surrogate met by the loop itself therefore has no partner and ends the
    // check.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0 || c.isLowSurrogate())
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 == n || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return true;
}

// Values of other types pass without a look, including byte arrays, which may hold zero bytes.
void checkStorable(const QVariant& v, const QString& name) {
    if (v.typeId() != QMetaType::QString)
        return;
    const QString text = v.toString();
    if (!storableText(text))
        throw ValueError(Problem::NotStorable, text, name);
}

// Starts from the number of UTF-16 units and takes one off for each surrogate pair: a letter
// followed by an emoji outside the basic plane is 3 units and counts as 2 characters.
qsizetype characterCount(QStringView text) {
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
            --count;
    return count;
}

namespace {

// A value that is not text is first written by plainText, so the double 12.5 is stored as "12.5"
// in any session language. Storability is checked before length, so a text that breaks both rules
// is refused as NotStorable.
QVariant textFromValue(const QVariant& v, const QString& name, int size) {
    const QVariant text = v.typeId() == QMetaType::QString ? v : QVariant(plainText(v));
    checkStorable(text, name);
    if (size > 0 && characterCount(text.toString()) > size)
        throw ValueError(Problem::OutOfRange, text.toString(), name);
    return text;
}

} // namespace

// Null leaves before the switch, so the readers below do not have to handle it. The size means
// digits for Integer and characters for String and Memo; the other kinds ignore it. Unknown
// returns the value unchanged.
QVariant toKind(const QVariant& v, FieldKind kind, const QString& name, int size) {
    if (isNull(v))
        return QVariant();
    switch (kind) {
    case FieldKind::Integer:
        return wholeFromValue(v, name, size);
    case FieldKind::Float:
        return numberFromValue(v, name);
    case FieldKind::DateTime:
        return dateFromValue(v, name);
    case FieldKind::String:
    case FieldKind::Memo:
        return textFromValue(v, name, size);
    case FieldKind::Blob:
        return v.toByteArray();
    case FieldKind::Unknown:
        break;
    }
    return v;
}

std::optional<double> numberFromText(const QString& text) {
    double d = 0;
    bool overflow = false;
    if (!readNumber(text, &d, &overflow))
        return std::nullopt;
    return d;
}

// A value already held as a double skips the conversion; a text goes through the typed-number
// rule, so "1.234,5" gives 1234.5 and a text that is no number throws.
double numberOf(const QVariant& v, const QString& name) {
    if (isNull(v))
        return 0.0;
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    return numberFromValue(v, name).toDouble();
}

qint64 wholeOf(const QVariant& v, const QString& name) {
    if (isNull(v))
        return 0;
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    // Precision 0 means no digit limit, leaving only the 64-bit range to check.
    return wholeFromValue(v, name, 0).toLongLong();
}

QDateTime dateTimeOf(const QVariant& v, const QString& name) {
    if (isNull(v))
        return {};
    return dateFromValue(v, name).toDateTime();
}

// ---- text ------------------------------------------------------------------------------------

namespace {

// Writes `value` as `width` digits at `out`.
char16_t* putDigits(char16_t* out, int value, int width) {
    // Fills from the right, so short values get leading zeros: 7 in width 2 becomes "07". Digits
    // beyond the width would be dropped and a negative value would give wrong characters, which is
    // why callers check the year for 0 to 9999 first. The returned pointer is the place for the
    // next character.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Date texts are written by hand: QDateTime::toString interprets its format on every call,
// and grids and listings write thousands of them.
QString dateText(const QDateTime& d) {
    const QDate day = d.date();
    const QTime time = d.time();
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (!day.isValid() || year < 0 || year > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The comparison includes milliseconds, so half a second past midnight still gets the long
    // form, written with 00:00:00.
    const bool midnight = time == QTime(0, 0);
    // The lengths are those of "dd/MM/yyyy" and of the same with " HH:mm:ss". The buffer starts
    // uninitialized, so the writes below must fill exactly this many characters.
    QString text(midnight ? 10 : 19, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out = putDigits(out, dayOfMonth, 2);
    *out++ = u'/';
    out = putDigits(out, month, 2);
    *out++ = u'/';
    out = putDigits(out, year, 4);
    if (!midnight) {
        *out++ = u' ';
        out = putDigits(out, time.hour(), 2);
        *out++ = u':';
        out = putDigits(out, time.minute(), 2);
        *out++ = u':';
        putDigits(out, time.second(), 2);
    }
    return text;
}

bool isDecimalNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Bool is not listed, so isNumber is false for it and displayText applies no mask; asPlainNumber
// adds it by itself for comparisons.
bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A date format written the host's way ("dd/mm/yyyy hh:nn": 'mm' months, 'nn' minutes) in Qt's
// spelling.
QString qtDateFormat(const QString& hostFormat) {
    QString f = hostFormat;
    // A month is recognised by the slash after it, which leaves other uses of "mm" alone:
    // "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
    f.replace(QLatin1String("mm/"), QLatin1String("MM/"))
        .replace(QLatin1String("nn"), QLatin1String("mm"));
    return f;
}

} // namespace

QString plainText(const QVariant& v) {
    if (isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return dateText(v.toDateTime());
    case QMetaType::QDate:
        return dateText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide the noise of binary fractions: the sum of 0.1 and 0.2 is written
        // "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

QString editText(const QVariant& v) {
    QString text = plainText(v);
    // The separator is swapped only for decimal values; in a text or a date a point is part of the
    // content and must stay.
    if (isDecimalNumber(v)) {
        const QChar point = sessionValueTexts().decimalPoint;
        if (point != '.')
            text.replace('.', point);
    }
    return text;
}

QString displayText(const QVariant& v, const QString& format) {
    if (isNull(v))
        return {};
    // The format concerns numbers and dates only. A text or a boolean ignores it and is shown by
    // editText.
    if (!format.isEmpty()) {
        if (isDecimalNumber(v) || isWholeNumber(v))
            return formatNumber(v.toDouble(), format);
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(qtDateFormat(format));
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(qtDateFormat(format));
    }
    return editText(v);
}

// Works on the digits of the absolute value and puts the sign back last. For 1234.5 and
// "##,##0.00" the mask asks for two fixed decimals, one whole digit at least and grouping:
// "1234.50" splits into "1234" and "50" and becomes "1.234,50" with the Brazilian separators.
QString formatNumber(double value, const QString& mask) {
    const SessionValueTexts& session = sessionValueTexts();
    const qsizetype dot = mask.indexOf('.');
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    const QString fracPart = dot < 0 ? QString() : mask.mid(dot + 1);
    const int maxDecimals = int(fracPart.count('0') + fracPart.count('#'));
    const int minDecimals = int(fracPart.count('0'));
    const int minIntDigits = int(intPart.count('0'));
    const bool thousands = intPart.contains(',');

    const QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString whole = digits.section('.', 0, 0);
    QString frac = digits.section('.', 1, 1);
    // Decimals are rounded to the '0' and '#' places together, then zeros at the end are cut down
    // to the '0' places: 2.5 under "0.0##" gives "500" and then "5".
    while (frac.size() > minDecimals && frac.endsWith('0'))
        frac.chop(1);
    // Without a '0' in the whole part a zero is not shown, so 0.5 under "#.##" starts with the
    // separator.
    if (whole == QLatin1String("0") && minIntDigits == 0)
        whole.clear();
    while (whole.size() < minIntDigits)
        whole.prepend('0');
    if (thousands) {
        // Goes from right to left, so a separator put in does not shift the positions still to be
        // visited.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, session.groupSeparator);
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += session.decimalPoint + frac;
    // Looks at the digits as finally written, so that a small negative rounded away shows no minus
    // sign: -0.004 under "0.00" is a plain zero.
    bool nonZero = false;
    for (QChar c : out)
        nonZero = nonZero || (c.isDigit() && c != '0');
    return value < 0 && nonZero ? '-' + out : out;
}

// ---- equality --------------------------------------------------------------------------------

namespace {

// A value read as a number without any typing convention: numbers, and texts in plain form.
bool asPlainNumber(const QVariant& v, double* out) {
    // Text is read with a decimal point only, so that comparing does not guess at commas: "1.50"
    // equals the number 1.5, while "1,5" goes on to the comparison of plain texts and differs from
    // it.
    if (isDecimalNumber(v) || isWholeNumber(v) || v.typeId() == QMetaType::Bool) {
        *out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    *out = v.toString().toDouble(&ok);
    return ok;
}

} // namespace

bool sameValue(const QVariant& a, const QVariant& b) {
    // Empty text becomes Null first, so "" equals Null but not 0.
    const QVariant x = nullIfEmpty(a);
    const QVariant y = nullIfEmpty(b);
    if (isNull(x) || isNull(y))
        return isNull(x) == isNull(y);
    double dx = 0, dy = 0;
    if (asPlainNumber(x, &dx) && asPlainNumber(y, &dy))
        return dx == dy;
    if (x.typeId() == QMetaType::QDateTime && y.typeId() == QMetaType::QDateTime)
        return x.toDateTime() == y.toDateTime();
    // Also settles mixed types: a QDate and a QDateTime at midnight of the same day have the same
    // plain text and are equal.
    return plainText(x) == plainText(y);
}

// ---- the engines -----------------------------------------------------------------------------

namespace {

// The fields of a date-time as a clock on the wall shows them, with no zone.
struct WallClock {
    // The zero defaults make a date without a time read as midnight.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// "yyyy-MM-dd HH:mm:ss", for years of four digits.
QString engineDateTimeText(const WallClock& w) {
    // Nineteen characters, each written below since the buffer starts uninitialized. Milliseconds
    // are not written.
    QString text(19, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out = putDigits(out, w.year, 4);
    *out++ = u'-';
    out = putDigits(out, w.month, 2);
    *out++ = u'-';
    out = putDigits(out, w.day, 2);
    *out++ = u' ';
    out = putDigits(out, w.hour, 2);
    *out++ = u':';
    out = putDigits(out, w.minute, 2);
    *out++ = u':';
    putDigits(out, w.second, 2);
    return text;
}

QString engineDateTimeText(const QDateTime& d) {
    const QDate day = d.date();
    const QTime time = d.time();
    WallClock w;
    day.getDate(&w.year, &w.month, &w.day);
    if (!day.isValid() || w.year < 0 || w.year > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    w.hour = time.hour();
    w.minute = time.minute();
    w.second = time.second();
    return engineDateTimeText(w);
}

// Reads `width` digits at s[*at]; false when any of them is not a digit.
template <typename Char>
bool takeDigits(const Char* s, qsizetype n, qsizetype* at, int width, int* value) {
    // The position and the value change only when all the digits were read, so a failed attempt
    // leaves the caller's variables as they were.
    if (*at + width > n)
        return false;
    int v = 0;
    for (int i = 0; i < width; ++i) {
        const Char c = s[*at + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + int(c - '0');
    }
    *at += width;
    *value = v;
    return true;
}

template <typename Char> bool takeChar(const Char* s, qsizetype n, qsizetype* at, char expected) {
    if (*at >= n || s[*at] != Char(expected))
        return false;
    ++*at;
    return true;
}

// The text engines write date-times in ("yyyy-MM-dd", then " HH:mm[:ss[.fff]]" or with a 'T'),
// read without Qt's format interpreter. Returns the number of characters read (0 when the text
// does not start with a valid date) and the fields read in *w.
template <typename Char> qsizetype readEngineFields(const Char* s, qsizetype n, WallClock* w) {
    // The variable `at` is where reading stands, and `end` is the end of the last complete part;
    // `end` is returned. "2024-03-05 14:30:15.25" gives 22 characters and 250 ms, while
    // "2024-03-05 1x" gives 10 and midnight. A caller that needs the whole text compares the
    // result with its length.
    qsizetype at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!takeDigits(s, n, &at, 4, &year) || !takeChar(s, n, &at, '-') ||
        !takeDigits(s, n, &at, 2, &month) || !takeChar(s, n, &at, '-') ||
        !takeDigits(s, n, &at, 2, &day))
        return 0;
    qsizetype end = at;
    if (at < n && (s[at] == Char(' ') || s[at] == Char('T'))) {
        ++at;
        if (takeDigits(s, n, &at, 2, &hour) && takeChar(s, n, &at, ':') &&
            takeDigits(s, n, &at, 2, &minute)) {
            end = at;
            if (takeChar(s, n, &at, ':') && takeDigits(s, n, &at, 2, &second)) {
                end = at;
                if (takeChar(s, n, &at, '.')) {
                    // The first digit counts hundreds of milliseconds, then tens, then ones; after
                    // that the scale is 0, so further digits are consumed without effect:
                    // ".123456" gives 123.
                    int scale = 100;
                    for (; at < n && s[at] >= Char('0') && s[at] <= Char('9'); ++at) {
                        msec += int(s[at] - '0') * scale;
                        scale /= 10;
                    }
                    end = at;
                }
            } else {
                second = 0;
            }
        } else {
            // The hour may have been read before the minutes failed; it is cleared so that half a
            // time is not kept.
            hour = minute = 0;
        }
    }
    // The digits alone do not make a date: "2024-02-30" gets this far and is refused as a whole,
    // with *w untouched.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
        return 0;
    *w = WallClock{year, month, day, hour, minute, second, msec};
    return end;
}

// The same, as a date-time of the local zone (wallClockDateTime).
template <typename Char> qsizetype readEngineDateTime(const Char* s, qsizetype n, QDateTime* out) {
    WallClock w;
    const qsizetype end = readEngineFields(s, n, &w);
    if (end > 0)
        *out = wallClockDateTime(QDate(w.year, w.month, w.day),
                                 QTime(w.hour, w.minute, w.second, w.msec));
    return end;
}

} // namespace

QDateTime wallClockDateTime(const QDate& date, const QTime& time) {
    QDateTime d(date, time);
    // A time the local zone skips (a daylight-saving gap; in some zones at midnight) still
    // holds the day and hour the database stores.
    if (!d.isValid() && date.isValid() && time.isValid())
        d = QDateTime(date, time, Qt::UTC);
    return d;
}

QDateTime dateTimeFromEngineText(const char* text, qsizetype length) {
    QDateTime d;
    // The length read is dropped on purpose of the contract: text after the date-time is ignored
    // here, whereas fromEngine takes this reading only when it covers the whole text.
    readEngineDateTime(text, length, &d);
    return d;
}

qsizetype engineDateTimeFields(const char* text, qsizetype length, QDate* date, QTime* time) {
    WallClock w;
    // When 0 is returned, *date and *time keep what the caller had in them.
    const qsizetype end = readEngineFields(text, length, &w);
    if (end > 0) {
        *date = QDate(w.year, w.month, w.day);
        *time = QTime(w.hour, w.minute, w.second, w.msec);
    }
    return end;
}

QString engineDateTimeTextOf(QStringView text) {
    WallClock w;
    // The text has to be consumed to its end: "2024-03-05T14:30" gives "2024-03-05 14:30:00", but
    // a zone offset after the time gives a null string. Fractions are accepted and left out of the
    // result.
    const qsizetype read = readEngineFields(text.utf16(), text.size(), &w);
    if (read == 0 || read != text.size())
        return {};
    // The local zone keeps a date-time's fields as they are (wallClockDateTime), so they are
    // written straight back; the year read has four digits.
    return engineDateTimeText(w);
}

void resolveLocalTimeZone() {
    static std::once_flag once;
    // Sessions that open at the same time wait here until the first has finished, and later calls
    // do nothing. The environment has to be set before tzset, which reads TZ from it.
    std::call_once(once, [] {
        // Without TZ the C library looks at its zone file again on each local-time conversion
        // (a system call per date read). Naming the file it would read anyway makes it load the
        // rules once; a TZ the user set is left as it is.
        if (qEnvironmentVariableIsSet("TZ"))
            return;
        qputenv("TZ", ":/etc/localtime");
        tzset();
    });
}

QVariant toEngine(const QVariant& v) {
    if (isNull(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty() ? QVariant() : v;
    case QMetaType::QDateTime:
        return engineDateTimeText(v.toDateTime());
    case QMetaType::QDate:
        // UTC has no daylight-saving gaps, so midnight exists on every date and the day written is
        // the day given.
        return engineDateTimeText(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

// Null has no text of its own here: an invalid variant comes out as empty bytes, so a caller has
// to deal with Null before this call.
QByteArray engineText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: the engine takes the text as
        // the column's decimal, and 1.949 written to 17 digits would be 1.9490000000000001.
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        // Two hex digits per byte after a backslash and an x: the bytes 1 and 171 become \x01ab.
        return "\\x" + v.toByteArray().toHex();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.toString().toUtf8();
    }
}

namespace {

// Most values already come from the engine in their kind's representation.
bool inKindRepresentation(const QVariant& v, FieldKind kind) {
    // Blob and Unknown are not listed, so their values go through the switch in fromEngine.
    const int type = v.typeId();
    return (kind == FieldKind::Integer && type == QMetaType::LongLong) ||
           (kind == FieldKind::Float && type == QMetaType::Double) ||
           ((kind == FieldKind::String || kind == FieldKind::Memo) && type == QMetaType::QString) ||
           (kind == FieldKind::DateTime && type == QMetaType::QDateTime);
}

} // namespace

void convertFromEngine(QVariant& value, FieldKind kind) {
    // An invalid variant already is Null and is left alone. A null one that still carries a type
    // is passed on, so that fromEngine turns it into an invalid variant.
    if (value.isValid() && (value.isNull() || !inKindRepresentation(value, kind)))
        value = fromEngine(value, kind);
}

QVariant fromEngine(const QVariant& raw, FieldKind kind) {
    if (isNull(raw))
        return QVariant();
    if (inKindRepresentation(raw, kind))
        return raw;
    const int type = raw.typeId();
    switch (kind) {
    case FieldKind::Integer:
        if (type == QMetaType::QString) {
            bool ok = false;
            const qlonglong v = raw.toString().toLongLong(&ok);
            // Text that is not a 64-bit integer, such as "1.5", is kept as a double with its
            // fraction.
            return ok ? QVariant(v) : QVariant(raw.toString().toDouble());
        }
        if (type == QMetaType::Double || type == QMetaType::Float) {
            // A number the column's kind cannot hold (an engine that does not enforce the
            // declared type) is kept as the engine gave it rather than turned into another.
            const double d = raw.toDouble();
            return doubleFitsWhole(d, 0) ? QVariant(qlonglong(qRound64(d))) : raw;
        }
        return raw.toLongLong();
    case FieldKind::Float:
        return raw.toDouble();
    case FieldKind::DateTime: {
        if (type == QMetaType::QDate)
            return wallClockDateTime(raw.toDate(), QTime(0, 0));
        // The direct cast is valid only because the type was just tested to be QString.
        const QString s = type == QMetaType::QString ? *static_cast<const QString*>(raw.constData())
                                                     : raw.toString();
        QDateTime d;
        // Text with something after the fields, such as a zone offset, is not covered whole and
        // goes on to Qt's ISO reader below. If that and the plain date both fail, the engine's own
        // value is returned instead of Null.
        if (readEngineDateTime(s.utf16(), s.size(), &d) == s.size())
            return d;
        d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return d.isValid() ? QVariant(d) : raw;
    }
    case FieldKind::String:
    case FieldKind::Memo:
        return raw.toString();
    case FieldKind::Blob:
        return raw.toByteArray();
    case FieldKind::Unknown:
        break;
    }
    // With no declared kind, small integers and booleans are still widened to qlonglong, the form
    // whole numbers have elsewhere.
    if (type == QMetaType::Int || type == QMetaType::Bool)
        return raw.toLongLong();
    return raw;
}

bool isNumber(const QVariant& v) {
    return isWholeNumber(v) || isDecimalNumber(v);
}

} // namespace db
