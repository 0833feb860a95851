#pragma once

// The walk that turns one host-dialect text into the statements an engine runs. It is the same
// for every engine: it cuts the text into tokens, matches parentheses, walks one nesting level
// at a time and writes the engine text directly, asking the engine's rules (DialectRules) how
// to spell names, placeholders and built-ins, and the function tables how to rewrite calls.
//
// Its parts live in separate files: the statement and name walk (Translator.cpp), || chains
// (Concatenation.cpp), (+) outer joins (OuterJoin.cpp), ROWNUM limits (RowLimit.cpp) and
// function calls (Functions.cpp).

#include "platform/db/Dialect.h"
#include "platform/db/HostProfile.h"
#include "platform/db/dialect/DialectRules.h"
#include "platform/db/dialect/Tokenizer.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace db {

enum class Clause { Other, Select, From, UpdateTarget, DeleteTarget, Into, Set, DdlObject };

struct Level {
    Clause clause = Clause::Other;
    bool tablePos = false;  // the next name is a table reference
    bool setTarget = false; // the next name is the column of a SET assignment
};

struct Range {
    int b = 0;
    int e = 0;
    bool single() const { return e - b == 1; }
};

struct ConcatChain {
    int start = 0;
    int end = 0;
    std::vector<Range> operands;
    std::vector<int> pipes;
};

// Where the clauses of one query block start (token indices; -1 when absent). tail is the first
// clause after WHERE (GROUP, ORDER, HAVING, CONNECT, START, FOR) or the block's end.
struct QueryClauses {
    int from = -1;
    int where = -1;
    int tail = -1;
};

// The top-level conditions of a WHERE clause, split at its ANDs.
struct Conjuncts {
    std::vector<Range> ranges;
    std::vector<int> ands; // ands[k] joins ranges[k] and ranges[k + 1]
    bool topOr = false;    // an OR at the top level
};

[[noreturn]] void fail(const QString& what);

class Translator {
public:
    // The deepest nesting of parentheses a statement may have.
    static constexpr size_t kMaxNesting = 128;

    Translator(const QString& sql, const DialectRules& rules, const HostProfile& host)
        : src_(sql), rules_(rules), host_(host) {}

    Translation run();

private:
    friend class CallWriter;

    // lexical helpers
    QStringView text(int i) const {
        return QStringView(src_).mid(tk_[i].begin, tk_[i].end - tk_[i].begin);
    }
    QStringView lead(int i) const {
        return QStringView(src_).mid(tk_[i].leadBegin, tk_[i].begin - tk_[i].leadBegin);
    }
    Kind kind(int i) const { return i >= 0 && i < int(tk_.size()) ? tk_[i].kind : Kind::End; }
    template <size_t N> bool isWord(int i, const char (&w)[N]) const {
        return kind(i) == Kind::Word && tk_[i].up.size() == qsizetype(N - 1) &&
               tk_[i].up == QLatin1String(w, N - 1);
    }
    template <size_t N> bool isOp(int i, const char (&op)[N]) const {
        return kind(i) == Kind::Op && tk_[i].end - tk_[i].begin == int(N - 1) &&
               text(i) == QLatin1String(op, N - 1);
    }
    bool isArithOp(int i) const {
        return isOp(i, "+") || isOp(i, "-") || isOp(i, "*") || isOp(i, "/");
    }
    bool isComparison(int i) const {
        return isOp(i, "=") || isOp(i, "<>") || isOp(i, "!=") || isOp(i, "^=") || isOp(i, "<") ||
               isOp(i, ">") || isOp(i, "<=") || isOp(i, ">=");
    }
    bool isName(int i) const { return kind(i) == Kind::Word || kind(i) == Kind::Quoted; }
    // The part's name as the host resolves it: unquoted words in upper case, quoted ones as
    // written.
    QString partName(int i) const;
    bool isHostSchemaPart(int i) const {
        return kind(i) == Kind::Word && host_.isSchema(tk_[i].up);
    }
    int nameChainEnd(int i, std::vector<int>* parts, bool* star) const;

    // output helpers
    void emitLead(int i) {
        if (!leadDone_[i])
            out_ += lead(i);
        leadDone_[i] = 1;
    }
    void emitTok(int i) {
        emitLead(i);
        out_ += text(i);
    }
    // Leaves a token out, keeping any comment before it.
    void emitDroppedLead(int i);
    void emitParam(int i, const char* type);
    const char* paramType(int i) const;
    void emitIdentifier(int i);
    QString engineName(int part) const;
    QString hostObject(const std::vector<int>& parts) const;
    // How a column of a host table is qualified: by the table's alias where the engine gives
    // host tables their short name, otherwise by the full name.
    QString hostTableQualifier(const std::vector<int>& parts) const;
    QString joinedName(const std::vector<int>& parts) const;

    // statements
    void matchParentheses();
    Translation passThrough();
    void translateStatement(int b, int e);
    void translateBlock(int begin, int end);
    void translateBlockStatement(int b, int e);
    void finishStatement(int terminator);

    // walking
    void emitRange(int b, int e, Level lv);
    int emitItem(int i, int e, Level& lv);
    int emitOperator(int i);
    int emitWord(int i, int e, Level& lv);
    int emitSelect(int i, int e, Level& lv);
    int emitLike(int i, int e);
    int emitDdlHeadWord(int i, int e, Level& lv);
    int emitNameChain(int i, int e, Level& lv);
    int emitHostName(int i, const std::vector<int>& parts, bool star, bool call, int end);
    int emitTableRef(int i, int e, Level& lv);
    int emitTableFunction(int i, Clause clause);
    void emitTableAlias(int next, Clause clause, const QString& autoAlias, bool subquery);
    void emitGroup(int i);
    void emitArg(const Range& r, const char* type = nullptr);
    // Emits a range once more (its parameters too), without its leading blanks.
    void resetLeads(const Range& r) {
        std::fill(leadDone_.begin() + r.b, leadDone_.begin() + r.e, 0);
        leadDone_[r.b] = 1;
    }
    void emitAgain(const Range& r, const char* type = nullptr) {
        resetLeads(r);
        emitArg(r, type);
    }
    void emitCall(int nameIdx, const QString& newName, const std::vector<Range>& args,
                  std::initializer_list<const char*> types = {});
    std::vector<Range> splitArgs(int open) const;

    // function calls (Functions.cpp)
    int emitFunction(int i);
    void checkNoDateArithmetic(int first, int last, const QString& what) const;
    bool isDateExpr(const Range& r) const;
    bool isNumberLiteral(const Range& r) const;
    bool isPositiveIntLiteral(const Range& r) const;

    // || chains (Concatenation.cpp)
    std::vector<ConcatChain> findConcatChains(int b, int e) const;
    void emitConcat(const ConcatChain& c);
    int primaryEnd(int i, int hi) const;
    int additiveEnd(int i, int hi) const;
    int primaryStart(int j, int lo) const;
    int additiveStart(int j, int lo) const;
    bool endsOperand(int i) const;

    // query blocks (OuterJoin.cpp)
    int queryBlockEnd(int select, int e) const;
    QueryClauses clausesOf(int select, int end) const;
    Conjuncts conjunctsOf(int b, int e) const;
    bool hasOuterMark(int b, int e) const;
    void emitOuterJoinBlock(int select, int end);

    // ROWNUM (RowLimit.cpp)
    bool hasRowNum(int select, int end) const;
    void emitLimitedBlock(int select, int end, int e);

    const QString& src_;
    const DialectRules& rules_;
    const HostProfile& host_;
    std::vector<Token> tk_;
    std::vector<int> match_;
    std::vector<char> leadDone_;
    std::vector<char> skipMark_; // (+) marks already turned into joins
    std::vector<char> dropped_;  // tokens left out (a ROWNUM condition turned into LIMIT)
    QString out_;
    QStringList params_;
    Translation result_;
    int derivedAliases_ = 0;
    bool ddlHead_ = false; // in a DDL statement, before any query it holds
};

// Word sets of the walk.
const QSet<QString>& notAliasWords();
const QSet<QString>& notOperandWords();

} // namespace db
