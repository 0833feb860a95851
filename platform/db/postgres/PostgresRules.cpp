#include "platform/db/postgres/PostgresRules.h"

namespace db::postgres {

namespace {

// A position or length: the host truncates a fractional one, PostgreSQL wants an integer.
void integerArg(CallWriter& w, int k) {
    if (w.isWholeNumberLiteral(k)) {
        w.arg(k);
        return;
    }
    w.write(QStringLiteral("CAST(trunc(CAST("));
    w.arg(k);
    w.write(QStringLiteral(" AS numeric)) AS integer)"));
}

void integerArgAgain(CallWriter& w, int k) {
    w.rewind(k);
    integerArg(w, k);
}

// The unit date_trunc takes for a format of the host's TRUNC.
QString truncUnit(CallWriter& w) {
    if (w.count() == 1 || !w.isStringLiteral(1))
        return QStringLiteral("day");
    const QString written = w.text(1);
    const QString format = written.mid(1, written.size() - 2).toUpper();
    static const struct {
        const char* unit;
        std::initializer_list<const char*> formats;
    } units[] = {
        {"day", {"DD", "DDD", "J"}},
        {"month", {"MM", "MON", "MONTH", "RM"}},
        {"year", {"YYYY", "YEAR", "YYY", "YY", "Y", "SYYYY", "SYEAR"}},
        {"hour", {"HH", "HH12", "HH24"}},
        {"minute", {"MI"}},
    };
    for (const auto& u : units)
        for (const char* f : u.formats)
            if (format == QLatin1String(f))
                return QString::fromLatin1(u.unit);
    w.fail(QStringLiteral("TRUNC of a date with the format '%1' is not supported").arg(format));
}

void trunc(CallWriter& w) {
    if (truncatesDate(w)) {
        w.refuseDateArithmetic();
        const QString unit = truncUnit(w);
        w.drop();
        w.write(QStringLiteral("date_trunc('%1', ").arg(unit));
        w.arg(0);
        w.write(QStringLiteral(")"));
    } else if (w.count() == 1) {
        w.rename(QStringLiteral("trunc"), {"numeric"});
    } else {
        w.drop();
        w.write(QStringLiteral("trunc(CAST("));
        w.arg(0);
        w.write(QStringLiteral(" AS numeric), "));
        integerArg(w, 1);
        w.write(QStringLiteral(")"));
    }
}

void toDate(CallWriter& w) {
    requireDateFormat(w);
    w.drop();
    w.write(QStringLiteral("CAST(to_timestamp("));
    w.arg(0, "text");
    w.write(QStringLiteral(", "));
    w.arg(1, "text");
    w.write(QStringLiteral(") AS timestamp(0))"));
}

void toChar(CallWriter& w) {
    if (w.count() == 2) {
        w.rename(QStringLiteral("to_char"));
        return;
    }
    w.drop();
    w.write(QStringLiteral("CAST("));
    w.arg(0);
    w.write(QStringLiteral(" AS text)"));
}

void toNumber(CallWriter& w) {
    w.drop();
    w.write(QStringLiteral("CAST("));
    w.arg(0, "text");
    w.write(QStringLiteral(" AS numeric)"));
}

// The host's SUBSTR: position 0 counts as 1, a negative one counts from the end (NULL before
// the start), a length below 1 gives NULL. PostgreSQL's substr agrees only for positive
// positions and lengths; otherwise the rules are written out, repeating the arguments.
void substr(CallWriter& w) {
    const bool three = w.count() == 3;
    const bool lengthOk =
        !three || w.isPositiveIntLiteral(2) || (w.isNumberLiteral(2) && w.text(2) == u"0");
    if (w.isPositiveIntLiteral(1) && lengthOk) {
        w.rename(QStringLiteral("substr"), {"text"});
        return;
    }
    w.drop();
    writePattern(w,
                 QStringLiteral("(CASE WHEN {p} = 0 THEN substr({s}, 1{n}) WHEN {p} > 0 THEN "
                                "substr({s}, {p}{n}) WHEN -({p}) <= length({s}) THEN substr({s}, "
                                "length({s}) + {p} + 1{n}) END)"),
                 {{"s", [&] { w.argAgain(0, "text"); }},
                  {"p", [&] { integerArgAgain(w, 1); }},
                  {"n", [&] {
                       if (!three)
                           return;
                       w.write(QStringLiteral(", GREATEST("));
                       integerArgAgain(w, 2);
                       w.write(QStringLiteral(", 0)"));
                   }}});
}

// INSTR(s, t, p) is the position of t in s from p on.
void instr(CallWriter& w) {
    if (w.count() == 2) {
        w.rename(QStringLiteral("strpos"), {"text", "text"});
        return;
    }
    if (w.count() != 3 || !w.isPositiveIntLiteral(2))
        w.fail(QStringLiteral("INSTR with an occurrence or a computed start is not supported on "
                              "PostgreSQL"));
    const QString p = w.text(2);
    w.drop();
    writePattern(w,
                 QStringLiteral("(CASE WHEN strpos(substr({s}, %1), {t}) = 0 THEN 0 ELSE "
                                "strpos(substr({s}, %1), {t}) + %1 - 1 END)")
                     .arg(p),
                 {{"s", [&] { w.argAgain(0, "text"); }}, {"t", [&] { w.argAgain(1, "text"); }}});
}

void pad(CallWriter& w) {
    w.drop();
    w.write(w.name().toLower() + QLatin1String("(CAST("));
    w.arg(0, "text");
    w.write(QStringLiteral(" AS text), "));
    integerArg(w, 1);
    if (w.count() == 3) {
        w.write(QStringLiteral(", CAST("));
        w.arg(2, "text");
        w.write(QStringLiteral(" AS text)"));
    }
    w.write(QStringLiteral(")"));
}

const FunctionRewrite kFunctions[] = {
    {"TRUNC", 1, 2, trunc},        {"TO_DATE", 1, 2, toDate}, {"TO_CHAR", 1, 2, toChar},
    {"TO_NUMBER", 1, 1, toNumber}, {"SUBSTR", 2, 3, substr},  {"INSTR", 2, 4, instr},
    {"RPAD", 2, 3, pad},           {"LPAD", 2, 3, pad},
};

} // namespace

QString Rules::typedPlaceholder(int n, const char* type) const {
    return QStringLiteral("CAST($%1 AS %2)").arg(n).arg(QLatin1String(type));
}

QString Rules::nativePlaceholders(const QString& sql) const {
    return numberedPlaceholders(sql);
}

QString Rules::tableFunction(const QString& object) const {
    return object + QLatin1String("()");
}

QString Rules::hostObject(const QString& schema, const QString& object) const {
    return bareOrQuoted(schema) + u'.' + bareOrQuoted(object);
}

FunctionTable Rules::functions() const {
    return kFunctions;
}

QString numberedPlaceholders(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    int n = 0;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text[i];
        int skipTo = -1;
        if (c == '\'' || c == '"') {
            skipTo = int(text.indexOf(c, i + 1));
        } else if (c == '-' && i + 1 < size && text[i + 1] == '-') {
            skipTo = int(text.indexOf('\n', i));
        } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            skipTo = end < 0 ? -1 : end + 1;
        } else if (c == '?') {
            out += '$' + QString::number(++n);
            continue;
        } else {
            out += c;
            continue;
        }
        const int end = skipTo < 0 ? size - 1 : skipTo;
        out += QStringView(text).mid(i, end - i + 1);
        i = end;
    }
    return out;
}

} // namespace db::postgres
