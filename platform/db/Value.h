#pragma once

// The rules for values, each written once. Fields, parameters, the engines' bindings, grids,
// data-aware controls and the validation's row all go through these functions.
//
// Representation. A value is a QVariant: an invalid or null QVariant is Null; whole numbers are
// qlonglong, other numbers double, dates QDateTime, texts QString, pictures QByteArray.
//
// Null. Empty text is Null, as the host database stores it: a field set to "" holds Null and a
// parameter bound to "" is sent as Null. Two Nulls are the same value.
//
// Text to value, by column kind (toKind):
//  - whole numbers take "12", "-7", and any number whose value is whole ("12,0", "12.0", "1e3");
//    a column declared with a precision (NUMERIC(15)) takes at most that many digits, any other
//    whole-number column what fits in 64 bits. A value beyond that is refused (OutOfRange),
//    never wrapped or cut into another number;
//  - numbers with decimals take a point or a comma as the decimal separator; when both appear,
//    the last one is the decimal separator and the other groups thousands ("1.234,5" and
//    "1,234.5" are both 1234.5). This reading does not depend on the session language, so what
//    one user typed reads the same for every other;
//  - dates take "dd/MM/yyyy", with ":mm" or ":mm:ss" times, and the ISO forms;
//  - texts take any character an engine can store as it is: a NUL character (libpq ends a text
//    at it, so PostgreSQL would keep only what comes before) and a surrogate code unit without
//    its pair (it has no UTF-8 form and would reach either engine as '?') are refused
//    (NotStorable), the same way on both engines; so is a text longer than a text column
//    declared with a size (OutOfRange, counted in characters, as the engines count them);
//  - anything else refused is a ValueError whose text is in the session language.
//
// Value to text, by use:
//  - plainText: what programs read, compare and write into statements and stored texts. Numbers
//    with a point and no grouping ("12.5", 15 significant digits), dates "dd/MM/yyyy" plus
//    " HH:mm:ss" when the time is not midnight. Never depends on the session.
//  - editText: what an edit box holds while the user types in it: plainText, but numbers with
//    decimals use the session language's decimal separator ("12,5" in Portuguese).
//  - displayText: what controls and grids show: a numeric mask ("##,##0.00") or a date format
//    ("dd/mm/yyyy hh:nn") when there is one, written with the session language's separators;
//    otherwise editText.
//  - engine encoding (toEngine, engineText): what goes to an engine: Null for empty text, dates
//    as "yyyy-MM-dd HH:mm:ss", booleans as 1 / 0, numbers as plain text with 17 significant
//    digits (every double read back as itself), pictures as hex.
//
// Equality (sameValue): Null only equals Null (empty text counts as Null); two values that both
// read as numbers are compared as numbers ("1", 1 and 1.0 are the same); dates as dates;
// anything else by its plain text.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/Errors.h"

namespace db {

enum class FieldKind { Unknown, String, Integer, Float, DateTime, Memo, Blob };

// ---- the session's conventions ---------------------------------------------------------------

// How the session language writes numbers, and its texts for refused values (%1: the value
// given, %2: the field or parameter; the text that cannot be stored names the field only). The
// language dispatcher supplies them; until it does, the Brazilian separators and the texts in
// English apply.
struct SessionValueTexts {
    QLocale locale;
    QChar decimalPoint;
    QChar groupSeparator;
    QString notWhole;
    QString notNumber;
    QString notDate;
    QString outOfRange;
    QString notStorable;
};
// Builds the record for a locale (separators taken from it) and the texts (an empty
// `notStorable` keeps the layer's own).
SessionValueTexts makeSessionValueTexts(const QLocale& locale, const QString& notWhole,
                                        const QString& notNumber, const QString& notDate,
                                        const QString& outOfRange,
                                        const QString& notStorable = QString());

using SessionValueTextsSource = const SessionValueTexts& (*)();
void setSessionValueTextsSource(SessionValueTextsSource source);
SessionValueTextsSource sessionValueTextsSource();
const SessionValueTexts& sessionValueTexts();

// ---- refusals --------------------------------------------------------------------------------

// A value that does not fit its field or parameter.
class ValueError : public DatabaseError {
public:
    enum class Problem { NotWhole, NotNumber, NotDate, OutOfRange, NotStorable };
    ValueError(Problem problem, const QString& given, const QString& name);
    Problem problem() const { return problem_; }
    // The value as it was given (the typed text).
    const QString& given() const { return given_; }
    const QString& name() const { return name_; }

private:
    Problem problem_;
    QString given_;
    QString name_;
};

// ---- Null ------------------------------------------------------------------------------------

inline bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}
// A value held as a number (whole or decimal), not as a text.
bool isNumber(const QVariant& v);
// Null for Null and for empty text; the value otherwise.
QVariant nullIfEmpty(const QVariant& v);

// ---- conversions -----------------------------------------------------------------------------

// The value in the representation of a kind. `name` goes into refusals; `size` is the number
// of digits a whole-number column takes, or the number of characters a text column takes (0:
// what fits in 64 bits, any length). Null stays Null. Throws ValueError.
QVariant toKind(const QVariant& v, FieldKind kind, const QString& name, int size = 0);

// Whether an engine stores a text as it is (no NUL character, no surrogate without its pair).
bool storableText(QStringView text);
// Refuses (ValueError NotStorable, naming `name`) a value that is a text no engine stores as it
// is. Every value bound to a statement passes here.
void checkStorable(const QVariant& v, const QString& name);
// The number of characters of a text as the engines count them (a pair of surrogates is one).
qsizetype characterCount(QStringView text);

// Text as a number by the rule for typed numbers above; nothing when it is no number or too
// large for one.
std::optional<double> numberFromText(const QString& text);

// Reading a value as a number, a whole number or a date (Null reads as 0 or an invalid date).
// A whole number read from a value with decimals is rounded. Throws ValueError.
double numberOf(const QVariant& v, const QString& name);
qint64 wholeOf(const QVariant& v, const QString& name);
QDateTime dateTimeOf(const QVariant& v, const QString& name);

// ---- text ------------------------------------------------------------------------------------

QString plainText(const QVariant& v);
QString editText(const QVariant& v);
QString displayText(const QVariant& v, const QString& format);

// A number through a mask: '0' a digit always shown, '#' a digit shown when not zero, ',' in the
// whole part groups thousands, '.' marks the decimal separator. Written with the session
// language's separators.
QString formatNumber(double value, const QString& mask);

// ---- equality --------------------------------------------------------------------------------

bool sameValue(const QVariant& a, const QVariant& b);

// ---- the engines -----------------------------------------------------------------------------

// A parameter value as it is bound on an engine.
QVariant toEngine(const QVariant& v);
// A bound value (after toEngine) as the text a text-protocol engine receives.
QByteArray engineText(const QVariant& v);
// A value read from an engine, in the representation of its column's kind.
QVariant fromEngine(const QVariant& raw, FieldKind kind);
// The same, in place: a value already in its kind's representation is left as it is.
void convertFromEngine(QVariant& value, FieldKind kind);

// A date-time as stored (no zone): the local date-time of those fields, or, for a time the
// local zone skips, the same fields kept as they are.
QDateTime wallClockDateTime(const QDate& date, const QTime& time);
// An engine's date-time text ("yyyy-MM-dd", with " HH:mm:ss" and fractions, anything after
// them ignored); an invalid date-time when the text does not start with a date.
QDateTime dateTimeFromEngineText(const char* text, qsizetype length);

// The date and time an engine's date-time text (above) starts with, before they are made a
// date-time: the number of characters read, 0 when the text does not start with a valid date.
// fromEngine takes a text of a date-time column that is read whole this way for the date-time
// wallClockDateTime makes of these fields.
qsizetype engineDateTimeFields(const char* text, qsizetype length, QDate* date, QTime* time);

// What an engine's date-time text (above) reads as, written as the engine text of that date-time
// (toEngine): "yyyy-MM-dd HH:mm:ss", built without the local zone, which keeps the fields as they
// are. A null QString when the text is not whole such a date-time.
QString engineDateTimeTextOf(QStringView text);

// Makes local-time conversions of this process use time-zone rules loaded once rather than
// checked again for every value. Called when a session opens; safe to call again.
void resolveLocalTimeZone();

} // namespace db
