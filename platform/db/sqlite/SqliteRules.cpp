#include "platform/db/sqlite/SqliteRules.h"

#include "platform/db/Errors.h"
#include "platform/db/HostProfile.h"

namespace db::sqlite {

namespace {

// Most host functions keep their meaning under a name SQLite knows or that SqliteBuiltins
// registers; only the name changes.
template <const char* name> void renamed(CallWriter& w) {
    w.rename(QString::fromLatin1(name));
}

constexpr char kTrunc[] = "trunc";
constexpr char kToChar[] = "to_char";
constexpr char kToNumber[] = "to_number";
constexpr char kSubstr[] = "ora_substr";
constexpr char kRpad[] = "rpad";
constexpr char kLpad[] = "lpad";
constexpr char kMax[] = "max";
constexpr char kMin[] = "min";
constexpr char kChar[] = "char";

// The registered trunc takes dates and numbers.
void trunc(CallWriter& w) {
    if (truncatesDate(w))
        w.refuseDateArithmetic();
    w.rename(QString::fromLatin1(kTrunc));
}

void toDate(CallWriter& w) {
    requireDateFormat(w);
    w.rename(QStringLiteral("to_date"));
}

void instr(CallWriter& w) {
    w.rename(w.count() == 2 ? QStringLiteral("instr") : QStringLiteral("ora_instr"));
}

const FunctionRewrite kFunctions[] = {
    {"TRUNC", 1, 2, trunc},
    {"TO_DATE", 1, 2, toDate},
    {"TO_CHAR", 1, 2, renamed<kToChar>},
    {"TO_NUMBER", 1, 1, renamed<kToNumber>},
    {"SUBSTR", 2, 3, renamed<kSubstr>}, // registered, with the host's rules for positions
    {"INSTR", 2, 4, instr},
    {"RPAD", 2, 3, renamed<kRpad>},
    {"LPAD", 2, 3, renamed<kLpad>},
    {"GREATEST", 2, FunctionRewrite::kAny, renamed<kMax>},
    {"LEAST", 2, FunctionRewrite::kAny, renamed<kMin>},
    {"CHR", 1, 1, renamed<kChar>},
};

} // namespace

// SQLite has no table-valued functions of SQL text: the host stand-in gives each one a view of
// the same name.
QString Rules::tableFunction(const QString& object) const {
    return object;
}

QString Rules::hostObject(const QString& schema, const QString& object) const {
    return bareOrQuoted(schema + QLatin1String("__") + object);
}

QString Rules::sessionUser(const HostProfile& host) const {
    if (host.sessionUserFunction.isEmpty())
        throw TranslationError(
            QStringLiteral("USER is not supported: this database names no session user"));
    return host.sessionUserFunction + QLatin1String("()");
}

FunctionTable Rules::functions() const {
    return kFunctions;
}

} // namespace db::sqlite
