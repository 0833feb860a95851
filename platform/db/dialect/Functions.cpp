// Function calls: the engine's table of rewrites is looked up first, then the rewrites every
// engine shares; a function in neither is written as it stands.

#include "platform/db/dialect/Functions.h"

#include "platform/db/dialect/Translator.h"

namespace db {

namespace {

// Names are compared case-sensitively and the first match wins. The result points into the table's
// own storage, which must outlive its use.
const FunctionRewrite* findRewrite(FunctionTable table, const QString& name) {
    for (const FunctionRewrite& r : table)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

// Passes silently when n lies within the entry's limits; kAny means no upper limit, so DECODE
// takes 3 or more arguments while NVL takes exactly 2.
void checkArity(const FunctionRewrite& r, const QString& name, int n) {
    if (n >= r.minArgs && (r.maxArgs == FunctionRewrite::kAny || n <= r.maxArgs))
        return;
    if (r.maxArgs == FunctionRewrite::kAny)
        fail(QStringLiteral("%1 needs at least %2 arguments").arg(name).arg(r.minArgs));
    fail(QStringLiteral("%1 with %2 argument(s) is not supported").arg(name).arg(n));
}

// ----- the rewrites every engine shares ------------------------------------------------------

void rewriteNvl(CallWriter& w) {
    // Both arguments share one type: in NVL(?, 0) the literal makes the parameter "numeric", while
    // NVL(?, ?) gives no hint.
    const char* type = numericBeside(w, {0, 1});
    w.rename(QStringLiteral("COALESCE"), {type, type});
}

void rewriteNvl2(CallWriter& w) {
    // Only the two results influence each other's type; the tested argument is never returned.
    const char* type = numericBeside(w, {1, 2});
    w.drop();
    w.write(QStringLiteral("CASE WHEN "));
    // IS NOT NULL says nothing about a parameter's type, so one is given here.
    w.arg(0, "text");
    w.write(QStringLiteral(" IS NOT NULL THEN "));
    w.arg(1, type);
    w.write(QStringLiteral(" ELSE "));
    w.arg(2, type);
    w.write(QStringLiteral(" END"));
}

// The host's DECODE finds NULL equal to NULL. A simple CASE does too when every value sought is
// a literal other than NULL, and evaluates the expression once; otherwise each value is compared
// null-safely.
void rewriteDecode(CallWriter& w) {
    const int n = w.count();
    std::vector<int> searches, results;
    // Arguments after the expression come in search and result pairs, and one left over is the
    // default. DECODE(x, 1, 'a', 'b') has n = 4: search 1, result 2, and default 3, as (4 - 1) % 2
    // is 1.
    for (int k = 1; k + 1 < n; k += 2) {
        searches.push_back(k);
        results.push_back(k + 1);
    }
    const bool hasDefault = (n - 1) % 2 == 1;
    if (hasDefault)
        results.push_back(n - 1);
    bool simple = true;
    for (int k : searches)
        simple = simple && (w.isNumberLiteral(k) || w.isStringLiteral(k));
    // The expression is typed together with the values it is compared to, and the results with the
    // default, so a number among the results does not make the expression numeric.
    std::vector<int> exprGroup = searches;
    exprGroup.push_back(0);
    const char* exprType = numericBeside(w, exprGroup);
    const char* resultType = numericBeside(w, results);

    w.drop();
    if (simple) {
        w.write(QStringLiteral("CASE "));
        w.arg(0, exprType);
    } else {
        w.write(QStringLiteral("CASE"));
    }
    for (size_t k = 0; k < searches.size(); ++k) {
        w.write(QStringLiteral(" WHEN "));
        if (simple) {
            w.arg(searches[k]);
        } else {
            // The expression is written anew for every WHEN here, hence argAgain. Without a
            // numeric neighbour it falls back to "text", since IS NULL gives a parameter no type.
            w.argAgain(0, exprType ? exprType : "text");
            if (w.isNull(searches[k])) {
                w.write(QStringLiteral(" IS NULL"));
            } else {
                w.write(w.rules().nullSafeEquals());
                w.arg(searches[k], exprType);
            }
        }
        w.write(QStringLiteral(" THEN "));
        w.arg(results[k], resultType);
    }
    if (hasDefault) {
        w.write(QStringLiteral(" ELSE "));
        w.arg(results.back(), resultType);
    }
    w.write(QStringLiteral(" END"));
}

const FunctionRewrite kCommon[] = {
    {"NVL", 2, 2, rewriteNvl},
    {"NVL2", 3, 3, rewriteNvl2},
    {"DECODE", 3, FunctionRewrite::kAny, rewriteDecode},
};

} // namespace

FunctionTable commonFunctions() {
    return kCommon;
}

// These names stop the translation instead of being written as they stand. emitFunction asks here
// before searching either table, so a rewrite registered under one of them would never run.
bool isRefusedFunction(const QString& upperName) {
    static const QSet<QString> s = [] {
        QSet<QString> names;
        for (const char* f :
             {"ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN", "NEXT_DAY", "LISTAGG", "SYS_GUID",
              "REGEXP_LIKE", "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "USERENV",
              "SYS_CONTEXT", "TO_TIMESTAMP", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "EXTRACT"})
            names.insert(QString::fromLatin1(f));
        return names;
    }();
    return s.contains(upperName);
}

// Tells truncating a date from truncating a number: a string literal as second argument, such as
// 'MM', is a date format, while a number there is a count of digits.
bool truncatesDate(const CallWriter& w) {
    return w.isDate(0) || (w.count() == 2 && w.isStringLiteral(1));
}

void requireDateFormat(CallWriter& w) {
    if (w.count() == 1)
        w.fail(QStringLiteral("TO_DATE without a format is not supported"));
    w.refuseDateArithmetic();
}

// Copies the pattern to the output and runs the matching part's write() at each {name}. Parts run
// in pattern order, not list order, and a part named twice runs twice.
void writePattern(CallWriter& w, const QString& pattern, std::initializer_list<PatternPart> parts) {
    qsizetype from = 0;
    while (from < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', from);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        // Covers both no brace left and a brace never closed; either way the remainder is written
        // literally.
        if (close < 0) {
            w.write(pattern.mid(from));
            return;
        }
        w.write(pattern.mid(from, open - from));
        const QStringView name = QStringView(pattern).mid(open + 1, close - open - 1);
        for (const PatternPart& part : parts)
            if (name == QLatin1String(part.name))
                part.write();
        from = close + 1;
    }
}

// Returns the type to state for parameters that share a context with these arguments: "numeric" as
// soon as one is a number literal, otherwise nullptr for no hint.
const char* numericBeside(const CallWriter& w, const std::vector<int>& args) {
    for (int k : args)
        if (w.isNumberLiteral(k))
            return "numeric";
    return nullptr;
}

// ----- the call being rewritten ----------------------------------------------------------------

CallWriter::CallWriter(Translator& t, int nameToken, const std::vector<Range>& args)
    : t_(t), name_(nameToken), args_(args) {}

const QString& CallWriter::name() const {
    return t_.tk_[name_].up;
}

int CallWriter::count() const {
    return int(args_.size());
}

const DialectRules& CallWriter::rules() const {
    return t_.rules_;
}

bool CallWriter::isNumberLiteral(int k) const {
    return t_.isNumberLiteral(args_[size_t(k)]);
}

bool CallWriter::isWholeNumberLiteral(int k) const {
    // The last token is the number itself even when a sign precedes it, so -5 is whole, while 1.0
    // and 1e3 are not.
    const QStringView number = t_.text(args_[size_t(k)].e - 1);
    return isNumberLiteral(k) && !number.contains(u'.') &&
           !number.contains(u'e', Qt::CaseInsensitive);
}

bool CallWriter::isPositiveIntLiteral(int k) const {
    return t_.isPositiveIntLiteral(args_[size_t(k)]);
}

bool CallWriter::isStringLiteral(int k) const {
    const Range& r = args_[size_t(k)];
    return r.single() && t_.kind(r.b) == Kind::String;
}

bool CallWriter::isNull(int k) const {
    const Range& r = args_[size_t(k)];
    return r.single() && t_.isWord(r.b, "NULL");
}

bool CallWriter::isDate(int k) const {
    return t_.isDateExpr(args_[size_t(k)]);
}

// Gives the first token only, so it represents the whole argument just when that is a single
// token.
QString CallWriter::text(int k) const {
    const Range& r = args_[size_t(k)];
    return t_.text(r.b).toString();
}

void CallWriter::write(const QString& text) {
    t_.out_ += text;
}

void CallWriter::arg(int k, const char* type) {
    t_.emitArg(args_[size_t(k)], type);
}

void CallWriter::argAgain(int k, const char* type) {
    t_.emitAgain(args_[size_t(k)], type);
}

void CallWriter::rewind(int k) {
    t_.resetLeads(args_[size_t(k)]);
}

// Prepares for replacing the whole call: the name's lead is emitted first, then those of the
// parentheses, commas and arguments that the new text will not write itself. Rewrites call it
// before their first write().
void CallWriter::drop() {
    const int open = name_ + 1;
    const int close = t_.match_[open];
    t_.emitLead(name_);
    t_.emitDroppedLead(open);
    t_.emitDroppedLead(close);
    for (const Range& r : args_) {
        // r.e is the comma after an argument; for the last one it is the closing parenthesis,
        // already handled above.
        if (r.e < close)
            t_.emitDroppedLead(r.e);
        t_.emitDroppedLead(r.b);
    }
}

void CallWriter::rename(const QString& name, std::initializer_list<const char*> types) {
    t_.emitCall(name_, name, args_, types);
}

void CallWriter::keep() {
    t_.emitIdentifier(name_);
    t_.emitGroup(name_ + 1);
}

void CallWriter::refuseDateArithmetic() const {
    t_.checkNoDateArithmetic(name_, t_.match_[name_ + 1], name());
}

void CallWriter::fail(const QString& why) const {
    db::fail(why);
}

// ----- the translator's side ---------------------------------------------------------------------

int Translator::emitFunction(int i) {
    const QString& f = tk_[i].up;
    const int close = match_[i + 1];
    const std::vector<Range> args = splitArgs(i + 1);
    if (isRefusedFunction(f))
        fail(QStringLiteral("%1 is not supported").arg(f));
    CallWriter w(*this, i, args);
    const FunctionRewrite* r = findRewrite(rules_.functions(), f);
    if (!r)
        r = findRewrite(commonFunctions(), f);
    if (!r) {
        w.keep();
        return close + 1;
    }
    // Must precede the rewrite, which indexes its arguments without checking that they exist.
    checkArity(*r, f, int(args.size()));
    r->rewrite(w);
    return close + 1;
}

bool Translator::isNumberLiteral(const Range& r) const {
    if (r.single())
        return kind(r.b) == Kind::Number;
    // A signed number is two tokens, so -5 counts as a literal but -(5) does not.
    return r.e - r.b == 2 && (isOp(r.b, "-") || isOp(r.b, "+")) && kind(r.b + 1) == Kind::Number;
}

bool Translator::isPositiveIntLiteral(const Range& r) const {
    if (!r.single() || kind(r.b) != Kind::Number)
        return false;
    bool ok = false;
    // The conversion fails for decimals and for values beyond 64 bits, so 1.5 is refused, as is 0
    // by the test below.
    const qlonglong v = text(r.b).toLongLong(&ok);
    return ok && v > 0;
}

// Recognises dates by the words in the expression, at any parenthesis depth. A plain column yields
// false even if it holds dates.
bool Translator::isDateExpr(const Range& r) const {
    for (int k = r.b; k < r.e; ++k)
        if (isWord(k, "SYSDATE") || (isWord(k, "TO_DATE") && kind(k + 1) == Kind::LParen))
            return true;
    return false;
}

void Translator::checkNoDateArithmetic(int first, int last, const QString& what) const {
    // Looks only at the tokens directly before and after the call, so both TO_DATE(...) + 1 and 1
    // + TO_DATE(...) are refused.
    if (isOp(first - 1, "+") || isOp(first - 1, "-") || isOp(last + 1, "+") || isOp(last + 1, "-"))
        fail(QStringLiteral("Date arithmetic with %1 is not supported (at offset %2)")
                 .arg(what)
                 .arg(tk_[first].begin));
}

} // namespace db
