// The statement and name walk of the translator: statements and blocks, names, parameters,
// table references and the keywords that change what the next name is.

#include "platform/db/dialect/Translator.h"

#include "platform/db/Errors.h"
#include "platform/db/dialect/SetRole.h"

namespace db {

// Rewrites host-dialect SQL text into statements an engine can run, in one forward walk over its
// tokens. run() tokenizes, classifies words and pairs parentheses before anything is emitted,
// because the walk indexes those per-token tables. emitRange then hands each token to an emit
// method that appends to out_ and returns the index of the next token to read. A Level, passed
// down by value for each range, carries what the next name means. Placeholders collect in params_,
// and finishStatement moves both buffers into result_. Whatever cannot be translated is thrown as
// a TranslationError, which ends the walk.
void fail(const QString& what) {
    throw TranslationError(what);
}

namespace {

QSet<QString> wordSet(std::initializer_list<const char*> words) {
    QSet<QString> s;
    for (const char* w : words)
        s.insert(QString::fromLatin1(w));
    return s;
}

// Host-dialect constructs no engine gets; named in the error.
const QSet<QString>& refusedWords() {
    // START is not in this set because emitWord has to see the word after it: START WITH is
    // refused in a query but legal in the head of CREATE SEQUENCE.
    static const QSet<QString> s = wordSet({"ROWID", "SYSTIMESTAMP", "CONNECT", "PRIOR"});
    return s;
}

// Statements whose object names are spelled for the engine but never read as calls or aliased.
const QSet<QString>& ddlVerbs() {
    // Compared with the first word of a statement to set ddlHead_, which stays on until emitSelect
    // meets a query inside the statement.
    static const QSet<QString> s =
        wordSet({"CREATE", "ALTER", "DROP", "TRUNCATE", "COMMENT", "RENAME"});
    return s;
}

// Words after which a DDL statement names an object (a table, view, index, sequence...).
const QSet<QString>& ddlObjectWords() {
    static const QSet<QString> s =
        wordSet({"TABLE", "VIEW", "INDEX", "SEQUENCE", "SYNONYM", "ON", "REFERENCES"});
    return s;
}

// A quoted identifier in the form the host gives an unquoted one ("CODIGO_EMPRESA"): it names
// the same object as the unquoted word.
bool isUpperNormalForm(QStringView name) {
    // The first character must be a letter from A to Z, so an empty name, "_A" and "1A" fail here;
    // "Codigo" fails in the loop at its first lower-case letter.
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

} // namespace

// Words after a table reference that are not its alias.
const QSet<QString>& notAliasWords() {
    // run() copies membership into Token::notAlias. A keyword missing here would pass for an
    // alias: in FROM (SELECT ...) WHERE, emitTableAlias would take WHERE as the subquery's name
    // and add none.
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
const QSet<QString>& notOperandWords() {
    // run() copies membership into Token::notOperand. It lets emitWord tell a call from a keyword
    // before a parenthesis: IN (1, 2) is a list, while NVL(A, B) goes to emitFunction.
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

// The name without its quoting: CODIGO for the word codigo, and a"b for the token "a""b". Token i
// must be a Word or Quoted token, since anything else would lose its first and last character.
QString Translator::partName(int i) const {
    if (kind(i) == Kind::Word)
        return tk_[i].up;
    QString inner = text(i).mid(1, text(i).size() - 2).toString();
    inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

// Returns the index just past the chain and appends to parts the token indexes of the names,
// without the dots. For A.B.* starting at i, parts gets i and i + 2, star is set and the result is
// i + 5. Either output may be null.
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
            // A dot followed by neither a name nor * is left outside the chain, so the caller
            // meets it as the next token.
            break;
        }
    }
    return j + 1;
}

// For a token whose own text is left out of the output or replaced: its comments are kept, while a
// lead of blanks alone vanishes. The lead is marked done in both cases, so a second call for the
// same token adds nothing.
void Translator::emitDroppedLead(int i) {
    const QStringView l = lead(i);
    if (!leadDone_[i] && (l.contains(QLatin1String("/*")) || l.contains(QLatin1String("--"))))
        out_ += l;
    leadDone_[i] = 1;
}

// ----- statements -----------------------------------------------------------------------------

Translation Translator::run() {
    // SET ROLE is recognised on the raw text and leaves before tokenizing, so none of the token
    // tables exist on this path.
    if (isSetRole(src_)) {
        if (rules_.passesThrough())
            return Translation{{EngineStatement{src_, {}}}};
        return translateSetRole(src_, rules_, host_);
    }
    tk_ = tokenize(src_);
    // Just Word tokens are classified, after the tokenizer has stored their upper-case text. This
    // must come before the walk, which reads the flags in emitWord and emitTableAlias.
    for (Token& t : tk_) {
        if (t.kind == Kind::Word) {
            t.notOperand = notOperandWords().contains(t.up);
            t.notAlias = notAliasWords().contains(t.up);
        }
    }
    // Runs before the pass-through branch too: it sizes leadDone_ for every path, and unbalanced
    // parentheses are refused even for an engine that takes the text as written.
    matchParentheses();
    const int last = int(tk_.size()) - 1; // the End token
    if (last == 0)
        return result_; // nothing but blanks and comments: nothing to run
    if (rules_.passesThrough())
        return passThrough();

    if (isWord(0, "DECLARE"))
        fail(QStringLiteral("PL/SQL blocks with declarations are not supported"));
    if (isWord(0, "BEGIN")) {
        result_.block = true;
        translateBlock(0, last);
        return result_;
    }
    // One statement, optionally ended by ";".
    int end = last;
    // The terminator stays out of the engine's text. With tokens SELECT, 1, FROM, T, ; and End,
    // last is 5 and end becomes 4, so the walk covers tokens 0 to 3.
    if (tk_[last - 1].kind == Kind::Semicolon)
        end = last - 1;
    translateStatement(0, end);
    finishStatement(end);
    if (end != last)
        emitDroppedLead(last);
    return result_;
}

// Fills match_ in both directions: for ( A ( B ) ) it holds 0 to 5, 5 to 0, 2 to 4 and 4 to 2, and
// -1 for the other tokens. The walk jumps over groups with it and relies on each parenthesis
// having a partner.
void Translator::matchParentheses() {
    const int n = int(tk_.size());
    match_.assign(n, -1);
    leadDone_.assign(n, 0);
    skipMark_.assign(n, 0);
    dropped_.assign(n, 0);
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
        // The test comes before the push, so exactly kMaxNesting open levels are accepted and the
        // next one is refused.
        if (tk_[i].kind == Kind::LParen) {
            // The walk descends one call per level; a bound keeps a hostile text from
            // exhausting the stack.
            if (stack.size() == kMaxNesting)
                fail(QStringLiteral("Parentheses nested more than %1 levels deep (at offset %2)")
                         .arg(kMaxNesting)
                         .arg(tk_[i].begin));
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
}

// The host's own engine: the text as written, parameter markers turned into placeholders.
Translation Translator::passThrough() {
    // The whole text becomes one statement, semicolons and BEGIN blocks included. The loop stops
    // short of the End token, which has no text of its own.
    const int last = int(tk_.size()) - 1;
    for (int i = 0; i < last; ++i) {
        if (tk_[i].kind == Kind::Param)
            emitParam(i, nullptr);
        else
            emitTok(i);
    }
    // Blanks and comments at the very end of the text belong to the End token's lead and would be
    // lost without this.
    emitLead(last);
    result_.statements.push_back({out_, params_});
    return result_;
}

// Closes the current statement; comments in front of the terminator still belong to it. Clearing
// params_ matters as much as clearing out_: emitParam numbers placeholders by its size, so each
// statement of a block starts again at 1.
void Translator::finishStatement(int terminator) {
    emitDroppedLead(terminator);
    result_.statements.push_back({out_.trimmed(), params_});
    out_.clear();
    params_.clear();
}

void Translator::translateStatement(int b, int e) {
    // Looks at every token of the range, inside parentheses as well. run() has already cut off a
    // single closing semicolon, so one found here separates statements.
    for (int i = b; i < e; ++i)
        if (tk_[i].kind == Kind::Semicolon)
            fail(QStringLiteral("Several statements in one text (';' at offset %1); only a "
                                "BEGIN ... END; block may hold several")
                     .arg(tk_[i].begin));
    ddlHead_ = kind(b) == Kind::Word && ddlVerbs().contains(tk_[b].up);
    emitRange(b, e, Level{});
}

// begin is the BEGIN token and end the index of the End token. For BEGIN P(1); END; the statement
// spans tokens 1 to 5, the walk goes on at 6 with END, and j steps over the last semicolon to 8,
// which must equal end.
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
        // Jumps from each ( to its partner, so a semicolon inside parentheses does not split the
        // statement; emitItem refuses it later.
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

// Handles tokens b up to but not including e, the semicolon. Each supported form ends in
// finishStatement and so adds one engine statement, except an empty statement and NULL.
void Translator::translateBlockStatement(int b, int e) {
    if (b == e) { // an empty statement ";"
        // No finishStatement here: a comment before the semicolon stays in out_ and opens the text
        // of the next statement, if one follows.
        emitDroppedLead(e);
        return;
    }
    const QString& first = tk_[b].up;
    // Keywords are tested on unquoted words alone, so a quoted name such as "COMMIT" goes on to
    // the procedure-call path.
    if (kind(b) == Kind::Word) {
        if (first == u"COMMIT" || first == u"ROLLBACK") {
            // Accepts one token, or two when the second is WORK. Both forms come out as the bare
            // verb, as the rest of the range is not emitted.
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
        // These words would otherwise pass as procedure names: EXIT; would become SELECT EXIT()
        // and fail in the engine, if at all, with a misleading error.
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
    // The index after the whole call. It must land on the semicolon, which rejects anything
    // trailing, such as P(1) + 2.
    const int after = hasArgs ? match_[nameEnd] + 1 : nameEnd;
    if (star || after != e)
        fail(QStringLiteral("Unsupported statement inside a block (at offset %1)")
                 .arg(tk_[b].begin));
    // A one-part name is accepted without a schema check and is later spelled by emitIdentifier; a
    // dotted one must begin with a host schema, because hostObject takes its first part as the
    // schema.
    if (parts.size() > 1 && !isHostSchemaPart(parts[0]))
        fail(QStringLiteral("Call of a procedure outside the host schemas: %1")
                 .arg(joinedName(parts)));
    if (parts.size() > 3)
        fail(
            QStringLiteral("Procedure name with more than three parts: %1").arg(joinedName(parts)));
    // Comments before the name go out ahead of the SELECT that replaces the bare call.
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

// SCHEMA.OBJECT and SCHEMA.PACKAGE.MEMBER: the members after the schema joined with "__".
QString Translator::hostObject(const std::vector<int>& parts) const {
    QString obj;
    for (size_t k = 1; k < parts.size(); ++k) {
        if (k > 1)
            obj += QLatin1String("__");
        obj += engineName(parts[k]);
    }
    return rules_.hostObject(engineName(parts[0]), obj);
}

// Must stay in step with the alias emitTableRef adds: both build it from the second part in the
// same way, so a column written SCHEMA.TABLE.COLUMN finds the alias its table was given.
QString Translator::hostTableQualifier(const std::vector<int>& parts) const {
    if (rules_.aliasesHostTables())
        return rules_.bareOrQuoted(engineName(parts[1]));
    return hostObject({parts[0], parts[1]});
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
        // Such a name has to be quoted, and quoting makes its case count, so it is lowered first
        // to match engineName: Total# becomes "total#". Other words keep the case they were
        // written in.
        if (t.contains(u'#') || (!rules_.dollarInBareNames() && t.contains(u'$')))
            out_ += doubleQuoted(tk_[i].up.toLower());
        else
            out_ += t;
    } else {
        const QString name = partName(i);
        // Where the rules ask for it, "CODIGO" becomes "codigo" and so meets the unquoted CODIGO.
        // "Codigo" keeps its case because it names a different object.
        if (rules_.lowersQuotedUpperNames() && isUpperNormalForm(name))
            out_ += doubleQuoted(name.toLower());
        else
            out_ += t;
    }
}

// The name is appended for each occurrence, so :a used twice fills two entries and gets
// placeholders 1 and 2. The entry must be added before n is read, which makes the numbering start
// at 1. A null type gives the untyped placeholder.
void Translator::emitParam(int i, const char* type) {
    emitLead(i);
    params_ << tk_[i].up;
    const int n = int(params_.size());
    out_ += type ? rules_.typedPlaceholder(n, type) : rules_.placeholder(n);
}

// The type a parameter takes from its neighbours. Engines that fix parameter types when a
// statement is prepared would otherwise infer them: next to a whole number a parameter would
// become an integer and round the value bound later, and with no typed neighbour at all
// ("? IS NULL") preparing fails.
const char* Translator::paramType(int i) const {
    // The order of the tests decides: arithmetic beside the parameter wins over a following IS. So
    // :a + 1 is numeric and :a IS NULL is text.
    if (isArithOp(i - 1) || isArithOp(i + 1))
        return "numeric";
    if (isWord(i + 1, "IS"))
        return "text";
    // Looks one token past the comparison, on either side: :a = 5 and 5 < :a are numeric, while :a
    // = COL finds no number and returns null.
    if ((isComparison(i + 1) && kind(i + 2) == Kind::Number) ||
        (isComparison(i - 1) && kind(i - 2) == Kind::Number))
        return "numeric";
    return nullptr;
}

// ----- LIKE -----------------------------------------------------------------------------------

// A LIKE without ESCAPE on an engine whose LIKE escapes with a backslash by default: the
// pattern (an expression, || chains included) is followed by the engine's way of saying that
// nothing escapes, so a backslash in it matches a backslash as on the host.
int Translator::emitLike(int i, int e) {
    emitTok(i);
    int end = additiveEnd(i + 1, e);
    // Extends the pattern over its || operands: in LIKE 'x' || :p || '%' the end moves from 'x' to
    // :p to '%'. If an operand cannot be read, the end stays after the last one that could.
    while (end > 0 && end < e && isOp(end, "||")) {
        const int next = additiveEnd(end + 1, e);
        if (next < 0)
            break;
        end = next;
    }
    if (end < 0)
        return i + 1; // not an expression this walk knows: left to the engine to judge
    emitRange(i + 1, end, Level{});
    // With an explicit ESCAPE the statement already says what escapes, so nothing is added; the
    // caller's walk goes on at that word.
    if (!isWord(end, "ESCAPE"))
        out_ += rules_.likeWithoutEscape();
    return end;
}

// ----- walking --------------------------------------------------------------------------------

void Translator::emitRange(int b, int e, Level lv) {
    const std::vector<ConcatChain> chains = findConcatChains(b, e);
    size_t ci = 0;
    int i = b;
    while (i < e) {
        // emitItem may consume many tokens at once, a whole group or query block for instance, so
        // chains that began inside what it took are passed over here.
        while (ci < chains.size() && chains[ci].start < i)
            ++ci;
        if (ci < chains.size() && chains[ci].start == i) {
            emitConcat(chains[ci]);
            i = chains[ci].end;
            // A concatenation is an expression, so what follows it is neither a table name nor the
            // target of a SET.
            lv.tablePos = false;
            lv.setTarget = false;
            ++ci;
            continue;
        }
        i = emitItem(i, e, lv);
    }
}

// Emits the item at i and returns the index after it, updating lv for what follows. In a table
// position a name or a parenthesis goes to emitTableRef, which may add an alias.
int Translator::emitItem(int i, int e, Level& lv) {
    if (dropped_[i]) {
        emitDroppedLead(i);
        return i + 1;
    }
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
        emitParam(i, paramType(i));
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
        // The comma opens the next table or the next assignment. Commas inside parentheses do not
        // reach this Level, because emitGroup walks them with a fresh one.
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
        return emitOperator(i);
    default:
        emitTok(i);
        return i + 1;
    }
}

int Translator::emitOperator(int i) {
    if (isOp(i, "/")) {
        // The host divides exactly; both engines would truncate a division of whole numbers.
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
    if (isOp(i, "::") || isOp(i, "**") || (isOp(i, "=>") && !rules_.supportsNamedArguments()))
        fail(QStringLiteral("The operator '%1' is not supported (at offset %2)")
                 .arg(text(i))
                 .arg(tk_[i].begin));
    emitTok(i);
    return i + 1;
}

// The order of the tests is the rule here. DDL heads, table positions, dotted names and SET
// targets come before the keyword tests, so T.USER or SET USER = :a names a column and not the
// session user.
int Translator::emitWord(int i, int e, Level& lv) {
    if (ddlHead_ && (lv.clause == Clause::DdlObject || ddlObjectWords().contains(tk_[i].up)))
        return emitDdlHeadWord(i, e, lv);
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
    // Replaces the whole Level, so a pending table position or SET target does not outlive the
    // clause it belonged to.
    auto keyword = [&](Level next) {
        emitTok(i);
        lv = next;
        return i + 1;
    };
    if (isWord(i, "SELECT"))
        return emitSelect(i, e, lv);
    if (isWord(i, "LIKE") && !rules_.likeWithoutEscape().isEmpty())
        return emitLike(i, e);
    if (isWord(i, "FROM"))
        return keyword(
            Level{lv.clause == Clause::DeleteTarget ? Clause::DeleteTarget : Clause::From, true});
    if (isWord(i, "JOIN"))
        return keyword(Level{Clause::From, true});
    if (isWord(i, "INTO"))
        return keyword(Level{Clause::Into, true});
    if (isWord(i, "UPDATE")) {
        if (isWord(i - 1, "FOR")) { // SELECT ... FOR UPDATE (checked below)
            emitTok(i);
            return i + 1;
        }
        return keyword(Level{Clause::UpdateTarget, true});
    }
    if (isWord(i, "DELETE")) {
        emitTok(i);
        lv = Level{Clause::DeleteTarget};
        // The host allows DELETE T. The missing FROM is supplied, and the next word must be marked
        // as a table because no FROM token will do it.
        if (!isWord(i + 1, "FROM")) {
            out_ += QLatin1String(" FROM");
            lv.tablePos = true;
        }
        return i + 1;
    }
    // Counts as the SET clause just after an UPDATE target; elsewhere SET falls through as an
    // ordinary word.
    if (isWord(i, "SET") && lv.clause == Clause::UpdateTarget)
        return keyword(Level{Clause::Set, false, true});
    // These words end a table list or SET list. The fresh Level makes later commas plain, so B in
    // ORDER BY A, B is not taken for a table.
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
    // An engine without row locks lets one transaction write at a time, which serialises
    // the writers the clause would: it is left out.
    if (isWord(i, "FOR") && isWord(i + 1, "UPDATE") && !rules_.supportsForUpdate())
        return i + 2;
    if (isWord(i, "START") && isWord(i + 1, "WITH") && !ddlHead_) // not CREATE SEQUENCE's
        fail(QStringLiteral("Hierarchical queries (START WITH / CONNECT BY) are not supported"));
    if (isWord(i, "ROWNUM"))
        fail(QStringLiteral("ROWNUM is supported only as ROWNUM <= n, ROWNUM < n or ROWNUM = 1 "
                            "in the WHERE clause of a simple query (at offset %1)")
                 .arg(tk_[i].begin));
    if (refusedWords().contains(w))
        fail(QStringLiteral("%1 is not supported").arg(w));
    if (kind(i + 1) == Kind::LParen && !tk_[i].notOperand)
        return emitFunction(i);
    if (isWord(i, "SYSDATE")) {
        checkNoDateArithmetic(i, i, QStringLiteral("SYSDATE"));
        emitLead(i);
        out_ += rules_.sysdate();
        return i + 1;
    }
    if (isWord(i, "USER")) {
        emitLead(i);
        out_ += rules_.sessionUser(host_);
        return i + 1;
    }
    emitIdentifier(i);
    return i + 1;
}

int Translator::emitSelect(int i, int e, Level& lv) {
    // From here the text is a query, as in CREATE VIEW V AS SELECT ..., so its tables get aliases
    // and its calls are translated again.
    ddlHead_ = false;
    const int end = queryBlockEnd(i, e);
    const bool outerJoin = hasOuterMark(i, end);
    const bool rowNum = hasRowNum(i, end);
    if (outerJoin && rowNum)
        fail(QStringLiteral("ROWNUM together with the (+) outer join is not supported (query at "
                            "offset %1)")
                 .arg(tk_[i].begin));
    if (outerJoin)
        emitOuterJoinBlock(i, end);
    else if (rowNum)
        emitLimitedBlock(i, end, e);
    else {
        // An ordinary query emits just the word SELECT, and the caller's loop walks the rest. The
        // two special forms above emit the whole block, hence the jump to end with a fresh Level.
        emitTok(i);
        lv = Level{Clause::Select};
        return i + 1;
    }
    lv = Level{};
    return end;
}

// The head of a DDL statement (before any query it holds): the name after TABLE, VIEW, INDEX,
// ON... is an object, spelled for the engine, never a call and never given an alias.
int Translator::emitDdlHeadWord(int i, int e, Level& lv) {
    const bool objectNext = lv.clause == Clause::DdlObject && lv.tablePos;
    if (ddlObjectWords().contains(tk_[i].up)) {
        emitTok(i);
        lv = Level{Clause::DdlObject, true};
        return i + 1;
    }
    // In CREATE TABLE IF NOT EXISTS T the Level is left alone, so the table position is still
    // pending when T arrives.
    if (objectNext && (isWord(i, "IF") || isWord(i, "NOT") || isWord(i, "EXISTS"))) {
        emitTok(i);
        return i + 1;
    }
    if (objectNext)
        return emitTableRef(i, e, lv);
    // The clause must be cleared before going back to emitWord, which would otherwise send the
    // same word here again without end.
    lv = Level{};
    return emitWord(i, e, lv);
}

int Translator::emitNameChain(int i, int e, Level& lv) {
    Q_UNUSED(e);
    std::vector<int> parts;
    bool star = false;
    const int end = nameChainEnd(i, &parts, &star);
    const size_t n = parts.size();
    const bool call = kind(end) == Kind::LParen;
    // Comments inside the chain move in front of the name and blanks around the dots disappear, so
    // the name comes out in one piece.
    for (int k = i + 1; k < end; ++k)
        emitDroppedLead(k);

    if (lv.setTarget) {
        // UPDATE t x SET x.col = ...: the engines take only the column here
        lv.setTarget = false;
        emitLead(i);
        leadDone_[parts.back()] = 1;
        emitIdentifier(parts.back());
        return end;
    }
    // H.SEQ.NEXTVAL becomes nextval('h.seq'). A quoted part keeps its double quotes inside the
    // literal, so the case of "Seq" survives: nextval('"Seq"').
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
    if (n >= 2 && isHostSchemaPart(parts[0]))
        return emitHostName(i, parts, star, call, end);
    if (call && n > 1)
        fail(QStringLiteral("Call of %1: its schema is not one of the host's")
                 .arg(joinedName(parts)));
    emitLead(i);
    for (size_t k = 0; k < n; ++k) {
        if (k)
            out_ += u'.';
        leadDone_[parts[k]] = 1;
        emitIdentifier(parts[k]);
    }
    if (star)
        out_ += QLatin1String(".*");
    if (call) {
        emitGroup(end);
        return match_[end] + 1;
    }
    return end;
}

// A name under one of the host's schemas, outside a table position.
int Translator::emitHostName(int i, const std::vector<int>& parts, bool star, bool call, int end) {
    const size_t n = parts.size();
    if (n > 3)
        fail(QStringLiteral("Name with more than three parts: %1").arg(joinedName(parts)));
    emitLead(i);
    if (star) {
        if (n != 2)
            fail(QStringLiteral("Unsupported name: %1.*").arg(joinedName(parts)));
        out_ += hostTableQualifier(parts) + QLatin1String(".*");
        return end;
    }
    if (n == 2 && !call && kind(parts[1]) == Kind::Word && tk_[parts[1]].up == u"DUAL") {
        out_ += QLatin1String("dual");
        return end;
    }
    // Without parentheses a three-part name is ambiguous, and the prefix of its middle part
    // decides: H.PKG_A.TOTAL is a call, H.EMPRESA.CODIGO a column. A quoted middle part counts as
    // a table.
    const bool package = kind(parts[1]) == Kind::Word && tk_[parts[1]].up.startsWith(u"PKG");
    if (n == 3 && !call && !package) {
        // SCHEMA.TABLE.COLUMN
        out_ += hostTableQualifier(parts) + u'.';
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
    // The host lets a function be named without parentheses; here the call is made explicit.
    out_ += QLatin1String("()");
    return end;
}

int Translator::emitTableRef(int i, int e, Level& lv) {
    // One reference uses up the table position, and a comma in a FROM list sets it again. Clearing
    // it first also keeps the emitItem fallback below from coming straight back with the same
    // token.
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
        // A name followed by a parenthesis is a function, or a target with its column list as in
        // INSERT INTO T (A, B). Neither gets an alias, so emitNameChain emits name and group and
        // the method returns.
        if (kind(end) == Kind::LParen) {
            if (parts.size() == 1 && isWord(i, "TABLE"))
                return emitTableFunction(i, clause);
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
                // The host lets a query name the table without its schema ("EMPRESA.CODIGO");
                // where the engine knows only the joined name, that short name becomes an alias.
                if (rules_.aliasesHostTables())
                    autoAlias = rules_.bareOrQuoted(engineName(parts[1]));
            }
        } else {
            emitNameChain(i, e, lv);
        }
        next = end;
    } else {
        return emitItem(i, e, lv);
    }
    emitTableAlias(next, clause, autoAlias, subquery);
    return next;
}

// TABLE(SCHEMA.PACKAGE.FUNCTION), with or without an empty argument list: the rows of a host
// table function, spelled as the engine reads them.
int Translator::emitTableFunction(int i, Clause clause) {
    const int open = i + 1;
    const int close = match_[open];
    std::vector<int> parts;
    bool star = false;
    const int end = nameChainEnd(open + 1, &parts, &star);
    int after = end;
    // The partner directly after the parenthesis means an empty list, so F and F() both leave
    // after at the closing parenthesis of TABLE(...).
    if (kind(end) == Kind::LParen && match_[end] == end + 1)
        after = end + 2;
    if (star || after != close || parts.size() < 2 || !isHostSchemaPart(parts[0]))
        fail(QStringLiteral("TABLE(...) is supported only over a host function without "
                            "arguments (at offset %1)")
                 .arg(tk_[i].begin));
    emitLead(i);
    for (int k = open; k <= close; ++k)
        emitDroppedLead(k);
    out_ += rules_.tableFunction(hostObject(parts));
    emitTableAlias(close + 1, clause, {}, false);
    return close + 1;
}

// After a table reference: the alias the engine needs where the text gives none.
void Translator::emitTableAlias(int next, Clause clause, const QString& autoAlias, bool subquery) {
    const bool hasAs = isWord(next, "AS");
    // Looks at the token after the reference without emitting it; an alias in the text is written
    // later by the normal walk.
    const bool hasAlias =
        hasAs || kind(next) == Kind::Quoted || (kind(next) == Kind::Word && !tk_[next].notAlias);
    const bool dmlTarget = clause == Clause::UpdateTarget || clause == Clause::DeleteTarget;
    // An INSERT target and a DDL object get no automatic alias, since no query there refers to
    // them by the short name.
    const bool aliasable = clause != Clause::Into && clause != Clause::DdlObject;
    bool appended = false;
    if (hasAlias) {
        if (!hasAs && dmlTarget && rules_.dmlTargetAliasNeedsAs())
            out_ += QLatin1String(" AS");
    } else if (!autoAlias.isEmpty() && aliasable) {
        out_ += dmlTarget ? QLatin1String(" AS ") : QLatin1String(" ");
        out_ += autoAlias;
        appended = true;
    } else if (subquery && rules_.derivedTablesNeedAlias()) {
        // The counter rises before use, so generated names run derived_1, derived_2 and stay
        // distinct within one translation.
        out_ += QStringLiteral(" derived_%1").arg(++derivedAliases_);
        appended = true;
    }
    // Keeps an added alias from running into the next token: (SELECT ...)WHERE becomes (SELECT
    // ...) derived_1 WHERE.
    if (appended && lead(next).isEmpty() && kind(next) != Kind::End && kind(next) != Kind::RParen &&
        kind(next) != Kind::Comma && kind(next) != Kind::Semicolon)
        out_ += u' ';
}

// Token i must be an opening parenthesis. The contents start with an empty Level, so a subquery
// does not inherit the clause around it; each nesting level costs one recursion, which
// matchParentheses has bounded.
void Translator::emitGroup(int i) {
    emitTok(i);
    emitRange(i + 1, match_[i], Level{});
    emitTok(match_[i]);
}

// Splits at top-level commas: (A, F(B, C), D) gives three ranges, and () gives none. The end of
// each range is the index of its comma or of the closing parenthesis.
std::vector<Range> Translator::splitArgs(int open) const {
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
            b = k + 1;
        }
    }
    args.push_back(Range{b, close});
    // Catches (A,) and (,A): two separators with nothing between them make a range whose ends are
    // equal.
    for (const Range& r : args)
        if (r.b == r.e)
            fail(QStringLiteral("Empty argument (at offset %1)").arg(tk_[r.b].begin));
    return args;
}

// The requested type applies when the argument is a lone parameter and wins over what its
// neighbours suggest. In a longer expression the type is ignored, and emitItem types each
// parameter by its own neighbours.
void Translator::emitArg(const Range& r, const char* type) {
    if (r.single() && kind(r.b) == Kind::Param)
        emitParam(r.b, type ? type : paramType(r.b));
    else
        emitRange(r.b, r.e, Level{});
}

// Emits the call with another name, keeping the layout of its arguments.
void Translator::emitCall(int nameIdx, const QString& newName, const std::vector<Range>& args,
                          std::initializer_list<const char*> types) {
    // args must come from splitArgs on this same call, because each range's end is used as the
    // index of its comma. types may be shorter than args; the remaining arguments get no requested
    // type.
    const int open = nameIdx + 1;
    emitLead(nameIdx);
    out_ += newName;
    emitTok(open);
    for (size_t k = 0; k < args.size(); ++k) {
        emitArg(args[k], k < types.size() ? types.begin()[k] : nullptr);
        if (k + 1 < args.size())
            emitTok(args[k].e); // the comma
    }
    emitTok(match_[open]);
}

} // namespace db
