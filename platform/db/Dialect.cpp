// Translation of statements written in the host database's dialect for the engines we run on.
//
// The text is cut into tokens once (literals, quoted identifiers and comments are single tokens,
// so they can never be mistaken for anything else). Whitespace and comments before a token are
// kept with it as its "lead" and re-emitted, so marker comments survive every rewrite. The
// rewriting walks the tokens one nesting level at a time and writes the engine text directly.

#include "platform/db/Dialect.h"

#include "platform/db/Errors.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace db {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw TranslationError(what);
}

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Kind {
    Word,   // identifier or keyword
    Quoted, // "quoted identifier"
    String, // 'literal'
    Number, // 12, 1.5, .5, 1e3
    Param,  // :name, :1
    Op,     // operators and other punctuation
    LParen,
    RParen,
    Comma,
    Dot,
    Semicolon,
    OuterMark, // (+)
    End,
};

struct Token {
    Kind kind = Kind::End;
    int leadBegin = 0; // whitespace and comments before the token
    int begin = 0;
    int end = 0;
    QString up; // Word: upper-case text; Param: the name
    // Word classes, looked up once
    bool notOperand = false;
    bool notAlias = false;
};

bool isIdentStart(QChar c) {
    return c.isLetter();
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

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
            if (i - t.begin == 2)
                fail(QStringLiteral("Empty quoted identifier (at offset %1)").arg(t.begin));
            t.kind = Kind::Quoted;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1] == u'.')) {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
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
            t.up = s.mid(t.begin, i - t.begin).toUpper();
            if (i < n && s[i] == u'\'' && (t.up == u"Q" || t.up == u"NQ" || t.up == u"N"))
                fail(QStringLiteral(
                         "Prefixed string literal %1'...' is not supported (at offset %2)")
                         .arg(t.up)
                         .arg(t.begin));
        } else if (c == u':') {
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
                t.up = s.mid(nameBegin, i - nameBegin);
            }
        } else if (c == u'(') {
            // "(+)", blanks allowed inside, is the outer join mark; it cannot be anything else
            int j = i + 1;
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

// ---------------------------------------------------------------------------------------------
// Names and keywords

const QSet<QString>& hostSchemas() {
    static const QSet<QString> s{QStringLiteral("KORVA"),     QStringLiteral("KORVA_FIS"),
                                 QStringLiteral("KORVA_FIN"), QStringLiteral("KORVA_GER"),
                                 QStringLiteral("KORVA_MAT"), QStringLiteral("KORVA_PCP"),
                                 QStringLiteral("KORVA_PEC"), QStringLiteral("KORVA_RH"),
                                 QStringLiteral("KORVA_VEN"), QStringLiteral("SYS")};
    return s;
}

QSet<QString> wordSet(std::initializer_list<const char*> words) {
    QSet<QString> s;
    for (const char* w : words)
        s.insert(QString::fromLatin1(w));
    return s;
}

// Words after a table reference that are not its alias.
const QSet<QString>& notAlias() {
    static const QSet<QString> s =
        wordSet({"WHERE",   "JOIN",      "LEFT",      "RIGHT",     "INNER", "FULL",   "CROSS",
                 "NATURAL", "ON",        "USING",     "GROUP",     "ORDER", "HAVING", "UNION",
                 "MINUS",   "INTERSECT", "EXCEPT",    "CONNECT",   "START", "SET",    "FOR",
                 "VALUES",  "SELECT",    "WITH",      "RETURNING", "LIMIT", "OFFSET", "FETCH",
                 "WINDOW",  "OUTER",     "PARTITION", "SAMPLE",    "WHEN",  "THEN",   "ELSE",
                 "END",     "AND",       "OR",        "AS",        "INTO",  "LOG",    "MODEL"});
    return s;
}

// Words that can neither start nor continue an operand of an expression.
const QSet<QString>& notOperand() {
    static const QSet<QString> s = wordSet(
        {"SELECT",   "FROM",    "WHERE",  "AND",    "OR",     "NOT",   "IS",        "IN",
         "LIKE",     "BETWEEN", "AS",     "THEN",   "ELSE",   "WHEN",  "END",       "ON",
         "BY",       "ORDER",   "GROUP",  "HAVING", "UNION",  "MINUS", "INTERSECT", "EXCEPT",
         "DISTINCT", "ALL",     "JOIN",   "LEFT",   "RIGHT",  "INNER", "OUTER",     "FULL",
         "CROSS",    "SET",     "VALUES", "INTO",   "ESCAPE", "PRIOR", "CONNECT",   "START",
         "WITH",     "ASC",     "DESC",   "NULLS",  "USING",  "FOR",   "EXISTS",    "ANY",
         "SOME",     "UNIQUE",  "CASE"});
    return s;
}

// Host-dialect constructs we do not translate; named in the error.
const QSet<QString>& refusedWords() {
    static const QSet<QString> s = wordSet({"ROWNUM", "ROWID", "SYSTIMESTAMP", "CONNECT", "PRIOR"});
    return s;
}
const QSet<QString>& refusedFunctions() {
    static const QSet<QString> s =
        wordSet({"ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN", "NEXT_DAY", "LISTAGG", "SYS_GUID",
                 "REGEXP_LIKE", "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "USERENV",
                 "SYS_CONTEXT", "TO_TIMESTAMP", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "EXTRACT"});
    return s;
}

// A quoted identifier in the form Oracle gives an unquoted one ("CODIGO_EMPRESA"): it names the
// same object as the unquoted word, which PostgreSQL folds to lower case.
bool isUpperNormalForm(QStringView name) {
    if (name.isEmpty() || !(name[0] >= u'A' && name[0] <= u'Z'))
        return false;
    for (QChar c : name) {
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                        c == u'$' || c == u'#';
        if (!ok)
            return false;
    }
    return true;
}

QString doubleQuoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString singleQuoted(const QString& text) {
    QString q = text;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

// ---------------------------------------------------------------------------------------------
// The translator

enum class Clause { Other, Select, From, UpdateTarget, DeleteTarget, Into, Set };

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

class Translator {
public:
    Translator(const QString& sql, Engine engine) : src_(sql), engine_(engine) {}

    Translation run();

private:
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
    bool isWordIn(int i, const QSet<QString>& set) const {
        return kind(i) == Kind::Word && set.contains(tk_[i].up);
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
    // The part's name as Oracle resolves it: unquoted words in upper case, quoted ones as written.
    QString partName(int i) const {
        if (kind(i) == Kind::Word)
            return tk_[i].up;
        QString inner = text(i).mid(1, text(i).size() - 2).toString();
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    bool isHostSchemaPart(int i) const {
        return kind(i) == Kind::Word && hostSchemas().contains(tk_[i].up);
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
    void emitDroppedLead(int i) {
        const QStringView l = lead(i);
        if (!leadDone_[i] && (l.contains(QLatin1String("/*")) || l.contains(QLatin1String("--"))))
            out_ += l;
        leadDone_[i] = 1;
    }
    void emitParam(int i, const char* cast);
    const char* paramCast(int i) const;
    void emitIdentifier(int i);
    QString engineName(int part) const;
    QString ident(const QString& name) const;
    QString hostObject(const std::vector<int>& parts) const;
    QString joinedName(const std::vector<int>& parts) const;

    // statements
    void translateStatement(int b, int e);
    void translateBlock(int begin, int end);
    void translateBlockStatement(int b, int e);
    void finishStatement(int terminator);

    // walking
    void emitRange(int b, int e, Level lv);
    int emitItem(int i, int e, Level& lv);
    int emitWord(int i, int e, Level& lv);
    int emitNameChain(int i, int e, Level& lv);
    int emitTableRef(int i, int e, Level& lv);
    int emitFunction(int i, int e, Level& lv);
    void emitGroup(int i);
    void emitArg(const Range& r, const char* cast = nullptr);
    // Emits a range once more (its parameters too), without its leading blanks.
    void resetLeads(const Range& r) {
        std::fill(leadDone_.begin() + r.b, leadDone_.begin() + r.e, 0);
        leadDone_[r.b] = 1;
    }
    void emitAgain(const Range& r, const char* cast = nullptr) {
        resetLeads(r);
        emitArg(r, cast);
    }
    void emitCall(int nameIdx, const QString& newName, const std::vector<Range>& args,
                  const std::vector<const char*>& casts = {});
    std::vector<Range> splitArgs(int open, std::vector<int>* commas = nullptr) const;

    // constructs
    void emitDecode(int i, const std::vector<Range>& args);
    void emitTrunc(int i, const std::vector<Range>& args);
    void emitSubstr(int i, const std::vector<Range>& args);
    void emitIntArg(const Range& r);
    void checkNoDateArithmetic(int first, int last, const char* what) const;
    bool isDateExpr(const Range& r) const;
    bool isNumberLiteral(const Range& r) const;
    bool isPositiveIntLiteral(const Range& r) const;

    // || chains
    std::vector<ConcatChain> findConcatChains(int b, int e) const;
    void emitConcat(const ConcatChain& c);
    int primaryEnd(int i, int hi) const;
    int additiveEnd(int i, int hi) const;
    int primaryStart(int j, int lo) const;
    int additiveStart(int j, int lo) const;
    bool endsOperand(int i) const;

    // (+)
    int queryBlockEnd(int select, int e) const;
    bool hasOuterMark(int b, int e) const;
    void emitOuterJoinBlock(int select, int end);

    const QString& src_;
    Engine engine_;
    std::vector<Token> tk_;
    std::vector<int> match_;
    std::vector<char> leadDone_;
    std::vector<char> skipMark_;
    QString out_;
    QStringList params_;
    Translation result_;
    int subqueryAliases_ = 0;

    bool pg() const { return engine_ == Engine::PostgreSQL; }
    bool sqlite() const { return engine_ == Engine::SQLite; }
};

int Translator::nameChainEnd(int i, std::vector<int>* parts, bool* star) const {
    int j = i;
    if (parts)
        parts->push_back(j);
    if (star)
        *star = false;
    while (kind(j + 1) == Kind::Dot) {
        if (isName(j + 2)) {
            j += 2;
            if (parts)
                parts->push_back(j);
        } else if (isOp(j + 2, "*")) {
            if (star)
                *star = true;
            return j + 3;
        } else {
            break;
        }
    }
    return j + 1;
}

// ----- statements -----------------------------------------------------------------------------

// SET ROLE carries a password: it is recognised before anything else looks at the text, and no
// message raised while handling it repeats any part of it.
bool skipBlanks(const QString& s, int& i) {
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0)
                return false;
            i = close + 2;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s[i] != u'\n')
                ++i;
        } else {
            break;
        }
    }
    return true;
}

QString readWord(const QString& s, int& i) {
    const int b = i;
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return s.mid(b, i - b);
}

bool isSetRole(const QString& s) {
    int i = 0;
    if (!skipBlanks(s, i))
        return false;
    if (readWord(s, i).compare(QLatin1String("SET"), Qt::CaseInsensitive) != 0)
        return false;
    if (!skipBlanks(s, i))
        return false;
    return readWord(s, i).compare(QLatin1String("ROLE"), Qt::CaseInsensitive) == 0;
}

// Reads a role name or password: "quoted" as written, otherwise a run of non-blank characters.
bool readSecretToken(const QString& s, int& i, QString& value, bool& quoted) {
    quoted = i < s.size() && s[i] == u'"';
    if (quoted) {
        ++i;
        while (true) {
            if (i >= s.size())
                return false;
            if (s[i] == u'"') {
                if (i + 1 < s.size() && s[i + 1] == u'"') {
                    value += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                return !value.isEmpty();
            }
            value += s[i++];
        }
    }
    while (i < s.size() && !s[i].isSpace() && s[i] != u';')
        value += s[i++];
    return !value.isEmpty();
}

Translation translateSetRole(const QString& s, Engine engine) {
    const TranslationError malformed(
        QStringLiteral("SET ROLE: only \"SET ROLE role IDENTIFIED BY password\" is supported"));
    int i = 0;
    skipBlanks(s, i);
    readWord(s, i); // SET
    skipBlanks(s, i);
    readWord(s, i); // ROLE
    if (!skipBlanks(s, i))
        throw malformed;
    QString role, password;
    bool roleQuoted = false, passwordQuoted = false;
    if (!readSecretToken(s, i, role, roleQuoted) || !skipBlanks(s, i))
        throw malformed;
    if (readWord(s, i).compare(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) != 0 ||
        !skipBlanks(s, i) ||
        readWord(s, i).compare(QLatin1String("BY"), Qt::CaseInsensitive) != 0 ||
        !skipBlanks(s, i) || !readSecretToken(s, i, password, passwordQuoted))
        throw malformed;
    skipBlanks(s, i);
    if (i < s.size() && s[i] == u';')
        ++i;
    skipBlanks(s, i);
    if (i != s.size())
        throw malformed;
    for (QChar c : role)
        if (!roleQuoted && !isIdentChar(c))
            throw malformed;
    if (!roleQuoted)
        role = role.toUpper();
    Translation t;
    const QString fn = engine == Engine::PostgreSQL ? QStringLiteral("korva.set_role")
                                                    : QStringLiteral("korva__set_role");
    t.statements.push_back(
        {QStringLiteral("SELECT %1(%2, %3)").arg(fn, singleQuoted(role), singleQuoted(password)),
         {}});
    return t;
}

Translation Translator::run() {
    if (isSetRole(src_)) {
        if (engine_ == Engine::Oracle)
            return Translation{{EngineStatement{src_, {}}}};
        return translateSetRole(src_, engine_);
    }
    tk_ = tokenize(src_);
    const int n = int(tk_.size());
    for (Token& t : tk_) {
        if (t.kind == Kind::Word) {
            t.notOperand = notOperand().contains(t.up);
            t.notAlias = notAlias().contains(t.up);
        }
    }
    match_.assign(n, -1);
    leadDone_.assign(n, 0);
    skipMark_.assign(n, 0);
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
        if (tk_[i].kind == Kind::LParen) {
            stack.push_back(i);
        } else if (tk_[i].kind == Kind::RParen) {
            if (stack.empty())
                fail(QStringLiteral("Unbalanced parentheses: ')' without '(' (at offset %1)")
                         .arg(tk_[i].begin));
            match_[i] = stack.back();
            match_[stack.back()] = i;
            stack.pop_back();
        }
    }
    if (!stack.empty())
        fail(QStringLiteral("Unbalanced parentheses: '(' without ')' (at offset %1)")
                 .arg(tk_[stack.back()].begin));

    const int last = n - 1; // the End token
    if (last == 0)
        return result_; // nothing but blanks and comments: nothing to run

    if (engine_ == Engine::Oracle) {
        for (int i = 0; i < last; ++i) {
            if (tk_[i].kind == Kind::Param)
                emitParam(i, nullptr);
            else
                emitTok(i);
        }
        emitLead(last);
        result_.statements.push_back({out_, params_});
        return result_;
    }

    if (isWord(0, "DECLARE"))
        fail(QStringLiteral("PL/SQL blocks with declarations are not supported"));
    if (isWord(0, "BEGIN")) {
        translateBlock(0, last);
        return result_;
    }
    // One statement, optionally ended by ";".
    int end = last;
    if (tk_[last - 1].kind == Kind::Semicolon)
        end = last - 1;
    translateStatement(0, end);
    finishStatement(end);
    if (end != last)
        emitDroppedLead(last);
    return result_;
}

void Translator::finishStatement(int terminator) {
    emitDroppedLead(terminator);
    result_.statements.push_back({out_.trimmed(), params_});
    out_.clear();
    params_.clear();
}

void Translator::translateStatement(int b, int e) {
    for (int i = b; i < e; ++i)
        if (tk_[i].kind == Kind::Semicolon)
            fail(QStringLiteral("Several statements in one text (';' at offset %1); only a "
                                "BEGIN ... END; block may hold several")
                     .arg(tk_[i].begin));
    emitRange(b, e, Level{});
}

void Translator::translateBlock(int begin, int end) {
    int i = begin + 1;
    while (true) {
        if (i >= end)
            fail(QStringLiteral("BEGIN without END"));
        if (isWord(i, "END")) {
            int j = i + 1;
            if (kind(j) == Kind::Word)
                ++j; // END label
            if (kind(j) == Kind::Semicolon)
                ++j;
            if (j != end)
                fail(QStringLiteral("Text after the END of a block (at offset %1)")
                         .arg(tk_[j].begin));
            emitDroppedLead(i);
            return;
        }
        int stmtEnd = i;
        while (stmtEnd < end && tk_[stmtEnd].kind != Kind::Semicolon) {
            if (tk_[stmtEnd].kind == Kind::LParen)
                stmtEnd = match_[stmtEnd];
            ++stmtEnd;
        }
        if (stmtEnd >= end)
            fail(QStringLiteral("Statement inside a block without ';' (at offset %1)")
                     .arg(tk_[i].begin));
        translateBlockStatement(i, stmtEnd);
        i = stmtEnd + 1;
    }
}

void Translator::translateBlockStatement(int b, int e) {
    if (b == e) { // an empty statement ";"
        emitDroppedLead(e);
        return;
    }
    const QString& first = tk_[b].up;
    if (kind(b) == Kind::Word) {
        if (first == u"COMMIT" || first == u"ROLLBACK") {
            if (e - b > 2 || (e - b == 2 && !isWord(b + 1, "WORK")))
                fail(QStringLiteral("%1 with options inside a block is not supported").arg(first));
            emitDroppedLead(b);
            out_ += first;
            finishStatement(e);
            return;
        }
        if (first == u"NULL" && e - b == 1) {
            emitDroppedLead(b);
            emitDroppedLead(e);
            return;
        }
        if (first == u"INSERT" || first == u"UPDATE" || first == u"DELETE") {
            emitRange(b, e, Level{});
            finishStatement(e);
            return;
        }
        if (first == u"BEGIN" || first == u"DECLARE" || first == u"IF" || first == u"LOOP" ||
            first == u"FOR" || first == u"WHILE" || first == u"SELECT" || first == u"CASE" ||
            first == u"EXECUTE" || first == u"RAISE" || first == u"RETURN" || first == u"SET" ||
            first == u"MERGE" || first == u"OPEN" || first == u"FETCH" || first == u"CLOSE" ||
            first == u"GOTO" || first == u"EXIT")
            fail(QStringLiteral("PL/SQL statement %1 inside a block is not supported").arg(first));
    }
    // A procedure call: name [ (arguments) ]
    if (!isName(b))
        fail(QStringLiteral("Unsupported statement inside a block (at offset %1)")
                 .arg(tk_[b].begin));
    std::vector<int> parts;
    bool star = false;
    const int nameEnd = nameChainEnd(b, &parts, &star);
    const bool hasArgs = kind(nameEnd) == Kind::LParen;
    const int after = hasArgs ? match_[nameEnd] + 1 : nameEnd;
    if (star || after != e)
        fail(QStringLiteral("Unsupported statement inside a block (at offset %1)")
                 .arg(tk_[b].begin));
    if (parts.size() > 1 && !isHostSchemaPart(parts[0]))
        fail(QStringLiteral("Call of a procedure outside the host schemas: %1")
                 .arg(joinedName(parts)));
    if (parts.size() > 3)
        fail(
            QStringLiteral("Procedure name with more than three parts: %1").arg(joinedName(parts)));
    emitDroppedLead(b);
    out_ += QLatin1String("SELECT ");
    if (parts.size() == 1)
        emitIdentifier(b);
    else
        out_ += hostObject(parts);
    if (hasArgs)
        emitGroup(nameEnd);
    else
        out_ += QLatin1String("()");
    finishStatement(e);
}

// ----- names ----------------------------------------------------------------------------------

// One part of a name as the engine spells it: unquoted words in lower case, quoted ones as written.
QString Translator::engineName(int part) const {
    return kind(part) == Kind::Word ? tk_[part].up.toLower() : partName(part);
}

// Quotes a name when the engine would not take it bare (PostgreSQL takes '$', nobody takes '#').
QString Translator::ident(const QString& name) const {
    bool plain = !name.isEmpty() && !name[0].isDigit() && name[0] != u'$';
    for (QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                        (pg() && c == u'$');
        if (!ok) {
            plain = false;
            break;
        }
    }
    return plain ? name : doubleQuoted(name);
}

// SCHEMA.OBJECT and SCHEMA.PACKAGE.MEMBER: PostgreSQL keeps the schema and joins the rest with
// "__"; SQLite has no schemas and joins everything.
QString Translator::hostObject(const std::vector<int>& parts) const {
    QString obj;
    for (size_t k = 1; k < parts.size(); ++k) {
        if (k > 1)
            obj += QLatin1String("__");
        obj += engineName(parts[k]);
    }
    const QString schema = engineName(parts[0]);
    if (pg())
        return ident(schema) + u'.' + ident(obj);
    return ident(schema + QLatin1String("__") + obj);
}

QString Translator::joinedName(const std::vector<int>& parts) const {
    QString s;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k)
            s += u'.';
        s += partName(parts[k]);
    }
    return s;
}

void Translator::emitIdentifier(int i) {
    emitLead(i);
    const QStringView t = text(i);
    if (kind(i) == Kind::Word) {
        if (t.contains(u'#') || (sqlite() && t.contains(u'$')))
            out_ += doubleQuoted(tk_[i].up.toLower());
        else
            out_ += t;
    } else {
        const QString name = partName(i);
        if (pg() && isUpperNormalForm(name))
            out_ += doubleQuoted(name.toLower());
        else
            out_ += t;
    }
}

void Translator::emitParam(int i, const char* cast) {
    emitLead(i);
    if (cast)
        out_ += QStringLiteral("CAST(? AS %1)").arg(QLatin1String(cast));
    else
        out_ += u'?';
    params_ << tk_[i].up;
}

// PostgreSQL infers a parameter's type from its neighbours when the statement is prepared; next
// to a whole number it would become an integer and silently round the value bound later, and
// with no typed neighbour at all ("? IS NULL") preparing fails.
const char* Translator::paramCast(int i) const {
    if (!pg())
        return nullptr;
    if (isArithOp(i - 1) || isArithOp(i + 1))
        return "numeric";
    if (isWord(i + 1, "IS"))
        return "text";
    if ((isComparison(i + 1) && kind(i + 2) == Kind::Number) ||
        (isComparison(i - 1) && kind(i - 2) == Kind::Number))
        return "numeric";
    return nullptr;
}

// ----- walking --------------------------------------------------------------------------------

void Translator::emitRange(int b, int e, Level lv) {
    const std::vector<ConcatChain> chains = findConcatChains(b, e);
    size_t ci = 0;
    int i = b;
    while (i < e) {
        while (ci < chains.size() && chains[ci].start < i)
            ++ci;
        if (ci < chains.size() && chains[ci].start == i) {
            emitConcat(chains[ci]);
            i = chains[ci].end;
            lv.tablePos = false;
            lv.setTarget = false;
            ++ci;
            continue;
        }
        i = emitItem(i, e, lv);
    }
}

int Translator::emitItem(int i, int e, Level& lv) {
    switch (kind(i)) {
    case Kind::Word:
        return emitWord(i, e, lv);
    case Kind::Quoted:
        if (lv.tablePos)
            return emitTableRef(i, e, lv);
        return emitNameChain(i, e, lv);
    case Kind::String:
    case Kind::Number:
        emitTok(i);
        lv.setTarget = false;
        return i + 1;
    case Kind::Param:
        emitParam(i, paramCast(i));
        lv.setTarget = false;
        return i + 1;
    case Kind::LParen:
        if (lv.tablePos)
            return emitTableRef(i, e, lv);
        emitGroup(i);
        lv.setTarget = false;
        return match_[i] + 1;
    case Kind::Comma:
        emitTok(i);
        if (lv.clause == Clause::From)
            lv.tablePos = true;
        if (lv.clause == Clause::Set)
            lv.setTarget = true;
        return i + 1;
    case Kind::OuterMark:
        if (skipMark_[i]) {
            emitDroppedLead(i);
            return i + 1;
        }
        fail(QStringLiteral("The (+) outer join is supported only in the WHERE clause of a query, "
                            "in conditions joined by AND between tables of its FROM list (at "
                            "offset %1)")
                 .arg(tk_[i].begin));
    case Kind::Semicolon:
        fail(QStringLiteral("Several statements in one text (';' at offset %1)").arg(tk_[i].begin));
    case Kind::Op:
        if (isOp(i, "/")) {
            // Oracle divides exactly; both engines would truncate a division of whole numbers.
            const bool tight = lead(i).isEmpty() && !leadDone_[i];
            emitLead(i);
            out_ += tight ? QLatin1String(" * 1.0 / ") : QLatin1String("* 1.0 /");
            return i + 1;
        }
        if (isOp(i, "^=")) {
            emitLead(i);
            out_ += QLatin1String("<>");
            return i + 1;
        }
        if (isOp(i, ":="))
            fail(QStringLiteral("The assignment ':=' is not supported (at offset %1)")
                     .arg(tk_[i].begin));
        if (isOp(i, "::") || isOp(i, "**") || (isOp(i, "=>") && sqlite()))
            fail(QStringLiteral("The operator '%1' is not supported (at offset %2)")
                     .arg(text(i))
                     .arg(tk_[i].begin));
        emitTok(i);
        return i + 1;
    default:
        emitTok(i);
        return i + 1;
    }
}

int Translator::emitWord(int i, int e, Level& lv) {
    if (lv.tablePos)
        return emitTableRef(i, e, lv);
    if (kind(i + 1) == Kind::Dot)
        return emitNameChain(i, e, lv);
    if (lv.setTarget) {
        lv.setTarget = false;
        emitIdentifier(i);
        return i + 1;
    }
    const QString& w = tk_[i].up;
    auto keyword = [&](Level next) {
        emitTok(i);
        lv = next;
        return i + 1;
    };
    if (isWord(i, "SELECT")) {
        const int end = queryBlockEnd(i, e);
        if (hasOuterMark(i, end)) {
            emitOuterJoinBlock(i, end);
            lv = Level{};
            return end;
        }
        return keyword(Level{Clause::Select});
    }
    if (isWord(i, "FROM"))
        return keyword(
            Level{lv.clause == Clause::DeleteTarget ? Clause::DeleteTarget : Clause::From, true});
    if (isWord(i, "JOIN"))
        return keyword(Level{Clause::From, true});
    if (isWord(i, "INTO"))
        return keyword(Level{Clause::Into, true});
    if (isWord(i, "UPDATE")) {
        if (isWord(i - 1, "FOR")) { // SELECT ... FOR UPDATE (checked below for SQLite)
            emitTok(i);
            return i + 1;
        }
        return keyword(Level{Clause::UpdateTarget, true});
    }
    if (isWord(i, "DELETE")) {
        emitTok(i);
        lv = Level{Clause::DeleteTarget};
        if (!isWord(i + 1, "FROM")) {
            out_ += QLatin1String(" FROM");
            lv.tablePos = true;
        }
        return i + 1;
    }
    if (isWord(i, "SET") && lv.clause == Clause::UpdateTarget)
        return keyword(Level{Clause::Set, false, true});
    if (isWord(i, "WHERE") || isWord(i, "ON") || isWord(i, "GROUP") || isWord(i, "ORDER") ||
        isWord(i, "HAVING") || isWord(i, "VALUES") || isWord(i, "UNION") ||
        isWord(i, "INTERSECT") || isWord(i, "EXCEPT") || isWord(i, "USING") ||
        isWord(i, "RETURNING"))
        return keyword(Level{});
    if (isWord(i, "MINUS")) {
        emitLead(i);
        out_ += QLatin1String("EXCEPT");
        lv = Level{};
        return i + 1;
    }
    if (isWord(i, "FOR") && isWord(i + 1, "UPDATE") && sqlite())
        fail(QStringLiteral("SELECT ... FOR UPDATE is not supported on SQLite"));
    if (isWord(i, "START") && isWord(i + 1, "WITH"))
        fail(QStringLiteral("Hierarchical queries (START WITH / CONNECT BY) are not supported"));
    if (refusedWords().contains(w))
        fail(QStringLiteral("%1 is not supported").arg(w));
    if (kind(i + 1) == Kind::LParen && !tk_[i].notOperand)
        return emitFunction(i, e, lv);
    if (isWord(i, "SYSDATE")) {
        checkNoDateArithmetic(i, i, "SYSDATE");
        emitLead(i);
        out_ += pg() ? QLatin1String("localtimestamp(0)") : QLatin1String("korva_sysdate()");
        return i + 1;
    }
    if (isWord(i, "USER")) {
        emitLead(i);
        out_ += pg() ? QLatin1String("current_user") : QLatin1String("korva_user()");
        return i + 1;
    }
    emitIdentifier(i);
    return i + 1;
}

int Translator::emitNameChain(int i, int e, Level& lv) {
    Q_UNUSED(e);
    std::vector<int> parts;
    bool star = false;
    const int end = nameChainEnd(i, &parts, &star);
    const size_t n = parts.size();
    const bool call = kind(end) == Kind::LParen;
    for (int k = i + 1; k < end; ++k)
        emitDroppedLead(k);

    auto emitPlain = [&] {
        emitLead(i);
        for (size_t k = 0; k < n; ++k) {
            if (k)
                out_ += u'.';
            leadDone_[parts[k]] = 1;
            emitIdentifier(parts[k]);
        }
        if (star)
            out_ += QLatin1String(".*");
    };

    if (lv.setTarget) {
        // UPDATE t x SET x.col = ...: the engines take only the column here
        lv.setTarget = false;
        emitLead(i);
        leadDone_[parts.back()] = 1;
        emitIdentifier(parts.back());
        return end;
    }
    if (!star && n >= 2 && kind(parts.back()) == Kind::Word &&
        (tk_[parts.back()].up == u"NEXTVAL" || tk_[parts.back()].up == u"CURRVAL")) {
        if (tk_[parts.back()].up == u"CURRVAL")
            fail(QStringLiteral("CURRVAL is not supported"));
        if (n > 3)
            fail(QStringLiteral("Sequence name with more than two parts: %1")
                     .arg(joinedName(parts)));
        QString seq;
        for (size_t k = 0; k + 1 < n; ++k) {
            if (k)
                seq += u'.';
            seq += kind(parts[k]) == Kind::Word ? engineName(parts[k])
                                                : doubleQuoted(partName(parts[k]));
        }
        emitLead(i);
        out_ += QStringLiteral("nextval(%1)").arg(singleQuoted(seq));
        return end;
    }
    const bool host = n >= 2 && isHostSchemaPart(parts[0]);
    if (!host) {
        if (call && n > 1)
            fail(QStringLiteral("Call of %1: its schema is not one of the host's")
                     .arg(joinedName(parts)));
        emitPlain();
        if (call) {
            emitGroup(end);
            return match_[end] + 1;
        }
        return end;
    }
    if (n > 3)
        fail(QStringLiteral("Name with more than three parts: %1").arg(joinedName(parts)));
    emitLead(i);
    if (star) {
        if (n != 2)
            fail(QStringLiteral("Unsupported name: %1.*").arg(joinedName(parts)));
        out_ += (pg() ? hostObject(parts) : ident(engineName(parts[1]))) + QLatin1String(".*");
        return end;
    }
    if (n == 2 && !call && kind(parts[1]) == Kind::Word && tk_[parts[1]].up == u"DUAL") {
        out_ += QLatin1String("dual");
        return end;
    }
    const bool package = kind(parts[1]) == Kind::Word && tk_[parts[1]].up.startsWith(u"PKG");
    if (n == 3 && !call && !package) {
        // SCHEMA.TABLE.COLUMN
        const QString table = pg() ? hostObject({parts[0], parts[1]}) : ident(engineName(parts[1]));
        out_ += table + u'.';
        leadDone_[parts[2]] = 1;
        emitIdentifier(parts[2]);
        return end;
    }
    // A host function or a member of a host package, with or without its parentheses.
    out_ += hostObject(parts);
    if (call) {
        emitGroup(end);
        return match_[end] + 1;
    }
    out_ += QLatin1String("()");
    return end;
}

int Translator::emitTableRef(int i, int e, Level& lv) {
    lv.tablePos = false;
    const Clause clause = lv.clause;
    int next = i + 1;
    QString autoAlias;
    bool subquery = false;
    if (kind(i) == Kind::LParen) {
        emitGroup(i);
        next = match_[i] + 1;
        subquery = true;
    } else if (isName(i)) {
        std::vector<int> parts;
        bool star = false;
        const int end = nameChainEnd(i, &parts, &star);
        if (star)
            fail(QStringLiteral("Unexpected '.*' in a table reference: %1").arg(joinedName(parts)));
        if (kind(end) == Kind::LParen) { // a table function, such as TABLE(...)
            return emitNameChain(i, e, lv);
        }
        if (parts.size() >= 2 && isHostSchemaPart(parts[0])) {
            if (parts.size() != 2)
                fail(QStringLiteral("Table name with more than two parts: %1")
                         .arg(joinedName(parts)));
            for (int k = i + 1; k < end; ++k)
                emitDroppedLead(k);
            emitLead(i);
            if (kind(parts[1]) == Kind::Word && tk_[parts[1]].up == u"DUAL") {
                out_ += QLatin1String("dual");
            } else {
                out_ += hostObject(parts);
                // Oracle lets a query name the table without its schema ("EMPRESA.CODIGO");
                // SQLite only knows the joined name, so that short name becomes an alias.
                if (sqlite())
                    autoAlias = ident(engineName(parts[1]));
            }
        } else {
            emitNameChain(i, e, lv);
        }
        next = end;
    } else {
        return emitItem(i, e, lv);
    }
    const bool hasAs = isWord(next, "AS");
    const bool hasAlias =
        hasAs || kind(next) == Kind::Quoted || (kind(next) == Kind::Word && !tk_[next].notAlias);
    const bool dmlTarget = clause == Clause::UpdateTarget || clause == Clause::DeleteTarget;
    if (hasAlias) {
        if (!hasAs && sqlite() && dmlTarget)
            out_ += QLatin1String(" AS");
    } else if (!autoAlias.isEmpty() && clause != Clause::Into) {
        out_ += dmlTarget ? QLatin1String(" AS ") : QLatin1String(" ");
        out_ += autoAlias;
    } else if (subquery && pg()) {
        // PostgreSQL wants an alias on every subquery in FROM; Oracle does not.
        out_ += QStringLiteral(" korva_q%1").arg(++subqueryAliases_);
    }
    const bool appended = !hasAlias && (!autoAlias.isEmpty() || (subquery && pg()));
    if (appended && lead(next).isEmpty() && kind(next) != Kind::End && kind(next) != Kind::RParen &&
        kind(next) != Kind::Comma && kind(next) != Kind::Semicolon)
        out_ += u' ';
    return next;
}

void Translator::emitGroup(int i) {
    emitTok(i);
    emitRange(i + 1, match_[i], Level{});
    emitTok(match_[i]);
}

std::vector<Range> Translator::splitArgs(int open, std::vector<int>* commas) const {
    std::vector<Range> args;
    const int close = match_[open];
    if (close == open + 1)
        return args;
    int b = open + 1;
    for (int k = open + 1; k < close; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
        } else if (kind(k) == Kind::Comma) {
            args.push_back(Range{b, k});
            if (commas)
                commas->push_back(k);
            b = k + 1;
        }
    }
    args.push_back(Range{b, close});
    for (const Range& r : args)
        if (r.b == r.e)
            fail(QStringLiteral("Empty argument (at offset %1)").arg(tk_[r.b].begin));
    return args;
}

void Translator::emitArg(const Range& r, const char* cast) {
    if (r.single() && kind(r.b) == Kind::Param)
        emitParam(r.b, cast ? cast : paramCast(r.b));
    else
        emitRange(r.b, r.e, Level{});
}

// Emits the call with another name, keeping the layout of its arguments.
void Translator::emitCall(int nameIdx, const QString& newName, const std::vector<Range>& args,
                          const std::vector<const char*>& casts) {
    const int open = nameIdx + 1;
    emitLead(nameIdx);
    out_ += newName;
    emitTok(open);
    for (size_t k = 0; k < args.size(); ++k) {
        emitArg(args[k], k < casts.size() ? casts[k] : nullptr);
        if (k + 1 < args.size())
            emitTok(args[k].e); // the comma
    }
    emitTok(match_[open]);
}

bool Translator::isNumberLiteral(const Range& r) const {
    if (r.single())
        return kind(r.b) == Kind::Number;
    return r.e - r.b == 2 && (isOp(r.b, "-") || isOp(r.b, "+")) && kind(r.b + 1) == Kind::Number;
}

bool Translator::isPositiveIntLiteral(const Range& r) const {
    if (!r.single() || kind(r.b) != Kind::Number)
        return false;
    bool ok = false;
    const qlonglong v = text(r.b).toLongLong(&ok);
    return ok && v > 0;
}

bool Translator::isDateExpr(const Range& r) const {
    for (int k = r.b; k < r.e; ++k)
        if (isWord(k, "SYSDATE") || (isWord(k, "TO_DATE") && kind(k + 1) == Kind::LParen))
            return true;
    return false;
}

void Translator::checkNoDateArithmetic(int first, int last, const char* what) const {
    if (isOp(first - 1, "+") || isOp(first - 1, "-") || isOp(last + 1, "+") || isOp(last + 1, "-"))
        fail(QStringLiteral("Date arithmetic with %1 is not supported (at offset %2)")
                 .arg(QLatin1String(what))
                 .arg(tk_[first].begin));
}

void Translator::emitIntArg(const Range& r) {
    const int number = r.e - 1;
    if (!pg() || (isNumberLiteral(r) && !text(number).contains(u'.') &&
                  !text(number).contains(u'e', Qt::CaseInsensitive))) {
        emitArg(r);
        return;
    }
    // Oracle truncates a fractional position or length; PostgreSQL wants an integer.
    out_ += QLatin1String("CAST(trunc(CAST(");
    emitArg(r);
    out_ += QLatin1String(" AS numeric)) AS integer)");
}

int Translator::emitFunction(int i, int e, Level& lv) {
    Q_UNUSED(e);
    Q_UNUSED(lv);
    const QString& f = tk_[i].up;
    const int open = i + 1;
    const int close = match_[open];
    const std::vector<Range> args = splitArgs(open);
    const size_t n = args.size();
    auto arity = [&](size_t lo, size_t hi) {
        if (n < lo || n > hi)
            fail(QStringLiteral("%1 with %2 argument(s) is not supported").arg(f).arg(n));
    };
    // Constructs written anew: the parentheses and commas of the original call are dropped
    // (keeping any comment they carry) and the arguments are emitted without their leading blanks.
    auto dropCall = [&] {
        emitLead(i);
        emitDroppedLead(open);
        emitDroppedLead(close);
        for (const Range& r : args) {
            if (r.e < close)
                emitDroppedLead(r.e);
            emitDroppedLead(r.b);
        }
    };
    auto numericIfNumberAmong = [&](const std::vector<Range>& group) -> const char* {
        if (!pg())
            return nullptr;
        for (const Range& r : group)
            if (isNumberLiteral(r))
                return "numeric";
        return nullptr;
    };

    if (refusedFunctions().contains(f))
        fail(QStringLiteral("%1 is not supported").arg(f));
    if (f == u"NVL") {
        arity(2, 2);
        const char* cast = numericIfNumberAmong(args);
        emitCall(i, QStringLiteral("COALESCE"), args, {cast, cast});
    } else if (f == u"NVL2") {
        arity(3, 3);
        const char* cast = numericIfNumberAmong({args[1], args[2]});
        dropCall();
        out_ += QLatin1String("CASE WHEN ");
        emitArg(args[0], pg() ? "text" : nullptr);
        out_ += QLatin1String(" IS NOT NULL THEN ");
        emitArg(args[1], cast);
        out_ += QLatin1String(" ELSE ");
        emitArg(args[2], cast);
        out_ += QLatin1String(" END");
    } else if (f == u"DECODE") {
        if (n < 3)
            fail(QStringLiteral("DECODE needs at least three arguments"));
        dropCall();
        emitDecode(i, args);
    } else if (f == u"TRUNC") {
        arity(1, 2);
        emitTrunc(i, args);
    } else if (f == u"TO_DATE") {
        if (n == 1)
            fail(QStringLiteral("TO_DATE without a format is not supported"));
        arity(2, 2);
        checkNoDateArithmetic(i, close, "TO_DATE");
        if (pg()) {
            dropCall();
            out_ += QLatin1String("CAST(to_timestamp(");
            emitArg(args[0], "text");
            out_ += QLatin1String(", ");
            emitArg(args[1], "text");
            out_ += QLatin1String(") AS timestamp(0))");
        } else {
            emitCall(i, QStringLiteral("to_date"), args);
        }
    } else if (f == u"TO_CHAR") {
        arity(1, 2);
        if (pg() && n == 1) {
            dropCall();
            out_ += QLatin1String("CAST(");
            emitArg(args[0]);
            out_ += QLatin1String(" AS text)");
        } else {
            emitCall(i, QStringLiteral("to_char"), args);
        }
    } else if (f == u"TO_NUMBER") {
        arity(1, 1);
        if (pg()) {
            dropCall();
            out_ += QLatin1String("CAST(");
            emitArg(args[0], "text");
            out_ += QLatin1String(" AS numeric)");
        } else {
            emitCall(i, QStringLiteral("to_number"), args);
        }
    } else if (f == u"SUBSTR") {
        arity(2, 3);
        emitSubstr(i, args);
    } else if (f == u"INSTR") {
        arity(2, 4);
        if (n == 2) {
            emitCall(i, pg() ? QStringLiteral("strpos") : QStringLiteral("instr"), args,
                     {pg() ? "text" : nullptr, pg() ? "text" : nullptr});
        } else if (sqlite()) {
            emitCall(i, QStringLiteral("korva_instr"), args);
        } else if (n == 3 && isPositiveIntLiteral(args[2])) {
            // instr(s, t, p) = position of t in s from p on
            dropCall();
            const QString p = text(args[2].b).toString();
            out_ += QLatin1String("(CASE WHEN strpos(substr(");
            emitAgain(args[0], "text");
            out_ += QStringLiteral(", %1), ").arg(p);
            emitAgain(args[1], "text");
            out_ += QLatin1String(") = 0 THEN 0 ELSE strpos(substr(");
            emitAgain(args[0], "text");
            out_ += QStringLiteral(", %1), ").arg(p);
            emitAgain(args[1], "text");
            out_ += QStringLiteral(") + %1 - 1 END)").arg(p);
        } else {
            fail(QStringLiteral("INSTR with an occurrence or a computed start is not supported on "
                                "PostgreSQL"));
        }
    } else if (f == u"RPAD" || f == u"LPAD") {
        arity(2, 3);
        if (pg()) {
            dropCall();
            out_ += f.toLower() + QLatin1String("(CAST(");
            emitArg(args[0], "text");
            out_ += QLatin1String(" AS text), ");
            emitIntArg(args[1]);
            if (n == 3) {
                out_ += QLatin1String(", CAST(");
                emitArg(args[2], "text");
                out_ += QLatin1String(" AS text)");
            }
            out_ += u')';
        } else {
            emitCall(i, f.toLower(), args);
        }
    } else if ((f == u"GREATEST" || f == u"LEAST") && sqlite()) {
        if (n < 2)
            fail(QStringLiteral("%1 needs at least two arguments").arg(f));
        emitCall(i, f == u"GREATEST" ? QStringLiteral("max") : QStringLiteral("min"), args);
    } else if (f == u"CHR" && sqlite()) {
        arity(1, 1);
        emitCall(i, QStringLiteral("char"), args);
    } else {
        emitIdentifier(i);
        emitGroup(open);
    }
    return close + 1;
}

void Translator::emitDecode(int i, const std::vector<Range>& args) {
    Q_UNUSED(i);
    const size_t n = args.size();
    const Range& expr = args[0];
    std::vector<Range> searches, results;
    for (size_t k = 1; k + 1 < n; k += 2) {
        searches.push_back(args[k]);
        results.push_back(args[k + 1]);
    }
    const bool hasDefault = (n - 1) % 2 == 1;
    if (hasDefault)
        results.push_back(args[n - 1]);
    auto literal = [&](const Range& r) {
        return isNumberLiteral(r) || (r.single() && kind(r.b) == Kind::String);
    };
    auto numberAmong = [&](const std::vector<Range>& group) -> const char* {
        if (!pg())
            return nullptr;
        for (const Range& r : group)
            if (isNumberLiteral(r))
                return "numeric";
        return nullptr;
    };
    bool simple = true;
    for (const Range& r : searches)
        simple = simple && literal(r);
    std::vector<Range> exprGroup = searches;
    exprGroup.push_back(expr);
    const char* exprCast = numberAmong(exprGroup);
    const char* resultCast = numberAmong(results);

    // Oracle's DECODE finds NULL equal to NULL; a simple CASE does too when every value sought
    // is a literal other than NULL, and evaluates the expression once.
    if (simple) {
        out_ += QLatin1String("CASE ");
        emitArg(expr, exprCast);
        for (size_t k = 0; k < searches.size(); ++k) {
            out_ += QLatin1String(" WHEN ");
            emitArg(searches[k]);
            out_ += QLatin1String(" THEN ");
            emitArg(results[k], resultCast);
        }
    } else {
        out_ += QLatin1String("CASE");
        for (size_t k = 0; k < searches.size(); ++k) {
            out_ += QLatin1String(" WHEN ");
            const Range& s = searches[k];
            emitAgain(expr, exprCast ? exprCast : (pg() ? "text" : nullptr));
            if (s.single() && isWord(s.b, "NULL")) {
                out_ += QLatin1String(" IS NULL");
            } else {
                out_ += pg() ? QLatin1String(" IS NOT DISTINCT FROM ") : QLatin1String(" IS ");
                emitArg(s, exprCast);
            }
            out_ += QLatin1String(" THEN ");
            emitArg(results[k], resultCast);
        }
    }
    if (hasDefault) {
        out_ += QLatin1String(" ELSE ");
        emitArg(results.back(), resultCast);
    }
    out_ += QLatin1String(" END");
}

void Translator::emitTrunc(int i, const std::vector<Range>& args) {
    const int open = i + 1;
    const int close = match_[open];
    const bool date = isDateExpr(args[0]);
    const bool fmtLiteral = args.size() == 2 && args[1].single() && kind(args[1].b) == Kind::String;
    if (date || fmtLiteral)
        checkNoDateArithmetic(i, close, "TRUNC");
    if (sqlite()) {
        emitCall(i, QStringLiteral("trunc"), args); // registered: dates and numbers
        return;
    }
    if (date || fmtLiteral) {
        QString unit = QStringLiteral("day");
        if (fmtLiteral) {
            const QString fmt =
                text(args[1].b).mid(1, text(args[1].b).size() - 2).toString().toUpper();
            if (fmt == u"DD" || fmt == u"DDD" || fmt == u"J")
                unit = QStringLiteral("day");
            else if (fmt == u"MM" || fmt == u"MON" || fmt == u"MONTH" || fmt == u"RM")
                unit = QStringLiteral("month");
            else if (fmt == u"YYYY" || fmt == u"YEAR" || fmt == u"YYY" || fmt == u"YY" ||
                     fmt == u"Y" || fmt == u"SYYYY" || fmt == u"SYEAR")
                unit = QStringLiteral("year");
            else if (fmt == u"HH" || fmt == u"HH12" || fmt == u"HH24")
                unit = QStringLiteral("hour");
            else if (fmt == u"MI")
                unit = QStringLiteral("minute");
            else
                fail(QStringLiteral("TRUNC of a date with the format '%1' is not supported")
                         .arg(fmt));
        }
        emitLead(i);
        emitDroppedLead(open);
        emitDroppedLead(close);
        out_ += QStringLiteral("date_trunc('%1', ").arg(unit);
        leadDone_[args[0].b] = 1;
        emitArg(args[0]);
        out_ += u')';
        return;
    }
    if (args.size() == 1) {
        emitCall(i, QStringLiteral("trunc"), args, {"numeric"});
        return;
    }
    emitLead(i);
    emitDroppedLead(open);
    emitDroppedLead(close);
    out_ += QLatin1String("trunc(CAST(");
    emitArg(args[0]);
    out_ += QLatin1String(" AS numeric), ");
    leadDone_[args[1].b] = 1;
    emitIntArg(args[1]);
    out_ += u')';
}

void Translator::emitSubstr(int i, const std::vector<Range>& args) {
    const size_t n = args.size();
    if (sqlite()) {
        emitCall(i, QStringLiteral("korva_substr"), args); // registered, with Oracle's rules
        return;
    }
    const bool lengthOk =
        n == 2 || isPositiveIntLiteral(args[2]) ||
        (args[2].single() && kind(args[2].b) == Kind::Number && text(args[2].b) == u"0");
    if (isPositiveIntLiteral(args[1]) && lengthOk) {
        emitCall(i, QStringLiteral("substr"), args, {"text"});
        return;
    }
    // Oracle: position 0 counts as 1, a negative one counts from the end (NULL before the
    // start), a length below 1 gives NULL. The arguments are repeated, so are their parameters.
    const int open = i + 1;
    emitLead(i);
    emitDroppedLead(open);
    emitDroppedLead(match_[open]);
    auto again = [&](const Range& r, const char* cast) { emitAgain(r, cast); };
    auto pos = [&] {
        resetLeads(args[1]);
        emitIntArg(args[1]);
    };
    auto tailLen = [&] {
        if (n == 3) {
            out_ += QLatin1String(", GREATEST(");
            resetLeads(args[2]);
            emitIntArg(args[2]);
            out_ += QLatin1String(", 0)");
        }
        out_ += u')';
    };
    out_ += QLatin1String("(CASE WHEN ");
    pos();
    out_ += QLatin1String(" = 0 THEN substr(");
    again(args[0], "text");
    out_ += QLatin1String(", 1");
    tailLen();
    out_ += QLatin1String(" WHEN ");
    pos();
    out_ += QLatin1String(" > 0 THEN substr(");
    again(args[0], "text");
    out_ += QLatin1String(", ");
    pos();
    tailLen();
    out_ += QLatin1String(" WHEN -(");
    pos();
    out_ += QLatin1String(") <= length(");
    again(args[0], "text");
    out_ += QLatin1String(") THEN substr(");
    again(args[0], "text");
    out_ += QLatin1String(", length(");
    again(args[0], "text");
    out_ += QLatin1String(") + ");
    pos();
    out_ += QLatin1String(" + 1");
    tailLen();
    out_ += QLatin1String(" END)");
}

// ----- || chains ------------------------------------------------------------------------------

bool Translator::endsOperand(int i) const {
    switch (kind(i)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
    case Kind::Quoted:
    case Kind::RParen:
        return true;
    case Kind::Word:
        return isWord(i, "END") || !tk_[i].notOperand;
    default:
        return false;
    }
}

int Translator::primaryEnd(int i, int hi) const {
    while (i < hi && (isOp(i, "-") || isOp(i, "+")))
        ++i;
    if (i >= hi)
        return -1;
    switch (kind(i)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
        return i + 1;
    case Kind::LParen:
        return match_[i] + 1;
    case Kind::Word:
        if (isWord(i, "CASE")) {
            int depth = 0;
            for (int k = i; k < hi; ++k) {
                if (kind(k) == Kind::LParen) {
                    k = match_[k];
                } else if (isWord(k, "CASE")) {
                    ++depth;
                } else if (isWord(k, "END") && --depth == 0) {
                    return k + 1;
                }
            }
            return -1;
        }
        if (tk_[i].notOperand)
            return -1;
        [[fallthrough]];
    case Kind::Quoted: {
        int end = nameChainEnd(i, nullptr, nullptr);
        if (end < hi && kind(end) == Kind::LParen)
            end = match_[end] + 1;
        return end <= hi ? end : -1;
    }
    default:
        return -1;
    }
}

int Translator::additiveEnd(int i, int hi) const {
    int p = primaryEnd(i, hi);
    if (p < 0)
        return -1;
    while (p < hi && isArithOp(p)) {
        const int q = primaryEnd(p + 1, hi);
        if (q < 0)
            break;
        p = q;
    }
    return p;
}

int Translator::primaryStart(int j, int lo) const {
    if (j < lo)
        return -1;
    int s = j;
    switch (kind(j)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
        break;
    case Kind::RParen:
        s = match_[j];
        if (s - 1 >= lo && isName(s - 1) && !(kind(s - 1) == Kind::Word && tk_[s - 1].notOperand)) {
            --s; // a call: take its name
            while (s - 2 >= lo && kind(s - 1) == Kind::Dot && isName(s - 2))
                s -= 2;
        }
        break;
    case Kind::Word:
        if (isWord(j, "END")) {
            int depth = 0;
            int k = j;
            for (; k >= lo; --k) {
                if (kind(k) == Kind::RParen) {
                    k = match_[k];
                } else if (isWord(k, "END")) {
                    ++depth;
                } else if (isWord(k, "CASE") && --depth == 0) {
                    break;
                }
            }
            if (k < lo)
                return -1;
            s = k;
            break;
        }
        if (tk_[j].notOperand)
            return -1;
        [[fallthrough]];
    case Kind::Quoted:
        while (s - 2 >= lo && kind(s - 1) == Kind::Dot && isName(s - 2))
            s -= 2;
        break;
    default:
        return -1;
    }
    while (s - 1 >= lo && (isOp(s - 1, "-") || isOp(s - 1, "+")) &&
           !(s - 2 >= lo && endsOperand(s - 2)))
        --s; // unary sign
    return s;
}

int Translator::additiveStart(int j, int lo) const {
    int s = primaryStart(j, lo);
    if (s < 0)
        return -1;
    while (s - 1 >= lo && isArithOp(s - 1)) {
        const int p = primaryStart(s - 2, lo);
        if (p < 0)
            break;
        s = p;
    }
    return s;
}

std::vector<ConcatChain> Translator::findConcatChains(int b, int e) const {
    std::vector<ConcatChain> chains;
    for (int k = b; k < e; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
            continue;
        }
        if (!isOp(k, "||"))
            continue;
        if (chains.empty() || chains.back().end != k) {
            const int lo = chains.empty() ? b : chains.back().end;
            const int s = additiveStart(k - 1, lo);
            if (s < 0)
                fail(QStringLiteral("No left operand for '||' (at offset %1)").arg(tk_[k].begin));
            chains.push_back(ConcatChain{s, k, {Range{s, k}}, {}});
        }
        ConcatChain& c = chains.back();
        const int r = additiveEnd(k + 1, e);
        if (r < 0)
            fail(QStringLiteral("No right operand for '||' (at offset %1)").arg(tk_[k].begin));
        c.pipes.push_back(k);
        c.operands.push_back(Range{k + 1, r});
        c.end = r;
        k = r - 1;
    }
    return chains;
}

// Oracle's || skips NULLs (NULL is the empty text) and writes numbers as text; the engines'
// || would give NULL, and PostgreSQL refuses two numbers.
void Translator::emitConcat(const ConcatChain& c) {
    emitLead(c.start);
    out_ += pg() ? QLatin1String("NULLIF(concat(") : QLatin1String("korva_concat(");
    for (size_t k = 0; k < c.operands.size(); ++k) {
        if (k) {
            out_ += u',';
            emitDroppedLead(c.pipes[k - 1]);
        }
        const Range& r = c.operands[k];
        if (r.single() && kind(r.b) == Kind::Param)
            emitParam(r.b, pg() ? "text" : nullptr);
        else
            emitRange(r.b, r.e, Level{});
    }
    out_ += pg() ? QLatin1String("), '')") : QLatin1String(")");
}

// ----- (+) outer joins ------------------------------------------------------------------------

int Translator::queryBlockEnd(int select, int e) const {
    for (int k = select + 1; k < e; ++k) {
        if (kind(k) == Kind::LParen)
            k = match_[k];
        else if (isWord(k, "UNION") || isWord(k, "MINUS") || isWord(k, "INTERSECT") ||
                 isWord(k, "EXCEPT"))
            return k;
    }
    return e;
}

bool Translator::hasOuterMark(int b, int e) const {
    for (int k = b; k < e; ++k) {
        if (kind(k) == Kind::LParen)
            k = match_[k];
        else if (kind(k) == Kind::OuterMark)
            return true;
    }
    return false;
}

// SELECT ... FROM a, b, c WHERE a.x = b.y(+) AND ... becomes
// SELECT ... FROM a LEFT JOIN b ON a.x = b.y ... WHERE <the other conditions>.
void Translator::emitOuterJoinBlock(int select, int end) {
    int from = -1, where = -1, tail = end;
    for (int k = select + 1; k < end; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
            continue;
        }
        if (from < 0) {
            if (isWord(k, "FROM"))
                from = k;
            continue;
        }
        if (where < 0 && isWord(k, "WHERE")) {
            where = k;
            continue;
        }
        if (isWord(k, "GROUP") || isWord(k, "ORDER") || isWord(k, "HAVING") ||
            isWord(k, "CONNECT") || isWord(k, "START") || isWord(k, "FOR")) {
            tail = k;
            break;
        }
    }
    const int at = tk_[select].begin;
    auto refuse = [&](const QString& why) {
        fail(QStringLiteral("(+) outer join: %1 (query at offset %2)").arg(why).arg(at));
    };
    if (from < 0 || where < 0 || where > tail)
        refuse(QStringLiteral("it needs a FROM list and a WHERE clause"));
    if (hasOuterMark(select, where) || hasOuterMark(tail, end))
        refuse(QStringLiteral("(+) outside the WHERE clause"));

    struct Item {
        Range r;
        QString name;
        int comma = -1;
        bool optional = false;
        std::vector<int> on; // indices of the conditions moved into ON
        std::vector<int> deps;
    };
    std::vector<Item> items;
    {
        int b = from + 1;
        int comma = -1;
        for (int k = from + 1; k <= where; ++k) {
            if (kind(k) == Kind::LParen) {
                k = match_[k];
                continue;
            }
            if (k == where || kind(k) == Kind::Comma) {
                if (b == k)
                    refuse(QStringLiteral("empty item in the FROM list"));
                Item it;
                it.r = Range{b, k};
                it.comma = comma;
                items.push_back(it);
                comma = k;
                b = k + 1;
            }
        }
    }
    for (Item& it : items) {
        for (int k = it.r.b; k < it.r.e; ++k) {
            if (kind(k) == Kind::LParen)
                k = match_[k];
            else if (isWord(k, "JOIN"))
                refuse(QStringLiteral("(+) together with JOIN in one query"));
        }
        std::vector<int> parts;
        const int unitEnd = kind(it.r.b) == Kind::LParen ? match_[it.r.b] + 1
                                                         : nameChainEnd(it.r.b, &parts, nullptr);
        if (unitEnd < it.r.e) {
            if (!isName(it.r.e - 1))
                refuse(QStringLiteral("unrecognised item in the FROM list"));
            it.name = partName(it.r.e - 1);
        } else if (!parts.empty()) {
            it.name = partName(parts.back());
        }
    }
    auto itemNamed = [&](const QString& name) -> int {
        for (size_t k = 0; k < items.size(); ++k)
            if (!items[k].name.isEmpty() && items[k].name == name)
                return int(k);
        return -1;
    };

    std::vector<Range> conjuncts;
    std::vector<int> ands;
    bool topOr = false;
    {
        int between = 0, cases = 0;
        int b = where + 1;
        for (int k = where + 1; k < tail; ++k) {
            if (kind(k) == Kind::LParen) {
                k = match_[k];
            } else if (isWord(k, "CASE")) {
                ++cases; // an AND inside CASE ... END belongs to it
            } else if (isWord(k, "END") && cases > 0) {
                --cases;
            } else if (cases > 0) {
                continue;
            } else if (isWord(k, "BETWEEN")) {
                ++between;
            } else if (isWord(k, "OR")) {
                topOr = true;
            } else if (isWord(k, "AND")) {
                if (between > 0) {
                    --between;
                } else {
                    conjuncts.push_back(Range{b, k});
                    ands.push_back(k);
                    b = k + 1;
                }
            }
        }
        conjuncts.push_back(Range{b, tail});
    }
    // A comment before an AND stays after the condition it follows.
    auto andAfter = [&](size_t c) { return c < ands.size() ? ands[c] : -1; };
    std::vector<int> remaining;
    for (size_t ci = 0; ci < conjuncts.size(); ++ci) {
        const Range& c = conjuncts[ci];
        if (c.b == c.e)
            refuse(QStringLiteral("empty condition"));
        std::vector<int> marks;
        bool nested = false, subquery = false;
        int depth = 0;
        for (int k = c.b; k < c.e; ++k) {
            if (kind(k) == Kind::LParen)
                ++depth;
            else if (kind(k) == Kind::RParen)
                --depth;
            else if (kind(k) == Kind::OuterMark && depth > 0)
                nested = true;
            else if (kind(k) == Kind::OuterMark)
                marks.push_back(k);
            else if (isWord(k, "SELECT"))
                subquery = true;
        }
        if (marks.empty()) {
            if (nested)
                refuse(QStringLiteral("(+) inside parentheses"));
            remaining.push_back(int(ci));
            continue;
        }
        if (topOr)
            refuse(QStringLiteral("(+) in a WHERE clause with OR"));
        if (nested || subquery)
            refuse(QStringLiteral("(+) in a condition with parentheses or a subquery"));
        int optional = -1;
        for (int m : marks) {
            if (!isName(m - 1))
                refuse(QStringLiteral("(+) must follow a column"));
            int s = m - 1;
            while (kind(s - 1) == Kind::Dot && isName(s - 2))
                s -= 2;
            if ((m - 1 - s) / 2 + 1 < 2)
                refuse(QStringLiteral("(+) on a column not qualified by its table"));
            const QString qualifier = partName(m - 3);
            const int idx = itemNamed(qualifier);
            if (idx < 0)
                refuse(QStringLiteral("(+) on a column of %1, which is not in the FROM list")
                           .arg(qualifier));
            if (optional >= 0 && optional != idx)
                refuse(QStringLiteral("(+) on columns of two tables in one condition"));
            optional = idx;
            skipMark_[m] = 1;
        }
        Item& opt = items[optional];
        for (int k = c.b; k < c.e; ++k) {
            if (!isName(k) || kind(k + 1) != Kind::Dot || kind(k - 1) == Kind::Dot)
                continue;
            std::vector<int> parts;
            nameChainEnd(k, &parts, nullptr);
            int q = parts[0];
            if (parts.size() >= 3 && isHostSchemaPart(parts[0]))
                q = parts[1];
            const int idx = itemNamed(partName(q));
            if (idx >= 0 && idx != optional &&
                std::find(opt.deps.begin(), opt.deps.end(), idx) == opt.deps.end())
                opt.deps.push_back(idx);
        }
        opt.optional = true;
        opt.on.push_back(int(ci));
    }

    std::vector<int> order;
    std::vector<char> placed(items.size(), 0);
    for (size_t k = 0; k < items.size(); ++k) {
        if (!items[k].optional) {
            order.push_back(int(k));
            placed[k] = 1;
        }
    }
    if (order.empty())
        refuse(QStringLiteral("every table of the FROM list is outer-joined"));
    while (order.size() < items.size()) {
        bool progress = false;
        for (size_t k = 0; k < items.size() && !progress; ++k) {
            if (placed[k])
                continue;
            bool ready = true;
            for (int d : items[k].deps)
                ready = ready && placed[d];
            if (ready) {
                order.push_back(int(k));
                placed[k] = 1;
                progress = true;
            }
        }
        if (!progress)
            refuse(QStringLiteral("circular outer joins"));
    }

    auto space = [&](int k) {
        if (lead(k).isEmpty() && !leadDone_[k])
            out_ += u' ';
    };
    emitTok(select);
    emitRange(select + 1, from, Level{Clause::Select});
    emitTok(from);
    for (size_t k = 0; k < order.size(); ++k) {
        const Item& it = items[order[k]];
        if (it.comma >= 0)
            emitDroppedLead(it.comma);
        if (k > 0)
            out_ += it.optional ? QLatin1String(" LEFT JOIN")
                                : (pg() ? QLatin1String(" CROSS JOIN") : QLatin1String(" JOIN"));
        space(it.r.b);
        emitRange(it.r.b, it.r.e, Level{Clause::From, true});
        if (it.optional) {
            out_ += QLatin1String(" ON");
            for (size_t j = 0; j < it.on.size(); ++j) {
                if (j)
                    out_ += QLatin1String(" AND");
                const Range& c = conjuncts[it.on[j]];
                space(c.b);
                emitRange(c.b, c.e, Level{});
                if (andAfter(it.on[j]) >= 0)
                    emitDroppedLead(andAfter(it.on[j]));
            }
        }
    }
    if (!remaining.empty()) {
        emitTok(where);
        for (size_t j = 0; j < remaining.size(); ++j) {
            if (j)
                out_ += QLatin1String(" AND");
            const Range& c = conjuncts[remaining[j]];
            space(c.b);
            emitRange(c.b, c.e, Level{});
            if (andAfter(remaining[j]) >= 0)
                emitDroppedLead(andAfter(remaining[j]));
        }
    } else {
        emitDroppedLead(where);
    }
    emitRange(tail, end, Level{});
}

struct QStringHash {
    size_t operator()(const QString& s) const { return qHash(s); }
};

} // namespace

Translation translate(const QString& hostSql, Engine engine) {
    Translator t(hostSql, engine);
    return t.run();
}

QStringList hostParameterNames(const QString& hostSql) {
    QStringList names;
    try {
        for (const Token& t : tokenize(hostSql))
            if (t.kind == Kind::Param && !names.contains(t.up, Qt::CaseInsensitive))
                names.append(t.up);
    } catch (const TranslationError&) {
        return {};
    }
    return names;
}

bool holdsNoStatement(const QString& hostSql) {
    try {
        return tokenize(hostSql).front().kind == Kind::End;
    } catch (const TranslationError&) {
        return false;
    }
}

const Translation& translateCached(const QString& hostSql, Engine engine) {
    static std::array<std::unordered_map<QString, Translation, QStringHash>, 3> cache;
    if (isSetRole(hostSql)) {
        // It carries a password: never kept beyond the next call.
        static Translation uncached;
        uncached = translate(hostSql, engine);
        return uncached;
    }
    auto& map = cache[size_t(engine)];
    auto it = map.find(hostSql);
    if (it != map.end())
        return it->second;
    return map.emplace(hostSql, translate(hostSql, engine)).first->second;
}

} // namespace db
