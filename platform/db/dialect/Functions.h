#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace db {

class DialectRules;
class Translator;
struct Range;

// What a function rewrite sees of the call it rewrites and how it writes the engine's text.
// Arguments are numbered from 0. An argument written once keeps its layout; one written again
// (argAgain) repeats its parameters too.
class CallWriter {
public:
    CallWriter(Translator& t, int nameToken, const std::vector<Range>& args);

    const QString& name() const;
    int count() const;
    const DialectRules& rules() const;

    // What an argument is.
    bool isNumberLiteral(int k) const;      // 12, -1.5
    bool isWholeNumberLiteral(int k) const; // 12, -3 (no decimals, no exponent)
    bool isPositiveIntLiteral(int k) const; // 1, 250
    bool isStringLiteral(int k) const;
    bool isNull(int k) const;
    bool isDate(int k) const; // holds SYSDATE or TO_DATE
    // The text of a one-token argument as written.
    QString text(int k) const;

    // Writing.
    void write(const QString& text);
    void arg(int k, const char* type = nullptr);
    void argAgain(int k, const char* type = nullptr);
    // Argument k is to be written once more by the next write of it (its parameters too),
    // without its leading blanks.
    void rewind(int k);
    // The call is written anew: its parentheses and commas go (any comment they carry stays),
    // and arguments are written without their leading blanks.
    void drop();
    // The call under another name, its arguments as written (with the types given, in order).
    void rename(const QString& name, std::initializer_list<const char*> types = {});
    void keep();

    // Date arithmetic around the call cannot be translated.
    void refuseDateArithmetic() const;
    [[noreturn]] void fail(const QString& why) const;

private:
    Translator& t_;
    int name_;
    const std::vector<Range>& args_;
};

using Rewrite = void (*)(CallWriter&);

// One host function an engine writes its own way.
struct FunctionRewrite {
    static constexpr int kAny = -1;
    const char* name; // upper case
    int minArgs;
    int maxArgs; // kAny: no upper bound
    Rewrite rewrite;
};

using FunctionTable = std::span<const FunctionRewrite>;

// The rewrites every translating engine shares (NVL, NVL2, DECODE), in the same table form.
FunctionTable commonFunctions();
// Host functions no engine translates; the call is refused naming the function.
bool isRefusedFunction(const QString& upperName);

// TRUNC works on a date: its argument is one, or a format is given.
bool truncatesDate(const CallWriter& w);
// TO_DATE needs its format; date arithmetic around it cannot be translated.
void requireDateFormat(CallWriter& w);

// Writes a pattern in which "{name}" stands for a part written by its writer ("{s}" -> the
// first argument again, say); the rest of the pattern is written as it stands.
struct PatternPart {
    const char* name;
    std::function<void()> write;
};
void writePattern(CallWriter& w, const QString& pattern, std::initializer_list<PatternPart> parts);

// "numeric" when one of the arguments is a number literal: the type the others take beside it.
const char* numericBeside(const CallWriter& w, const std::vector<int>& args);

} // namespace db
