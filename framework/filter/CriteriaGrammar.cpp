/*
 * Decides whether a hand-written criteria text fits the grammar, and builds nothing from it. The
 * text is cut into tokens once, when the Parser is constructed; a recursive descent then walks
 * them by pos_, from condition through term and factor down to predicate and operand. No tree is
 * kept: reaching the End token without a refusal is the acceptance. A refusal is thrown as Refused
 * from wherever it is found, and checkCriteria turns it into the reason given to the user.
 */
#include "framework/filter/CriteriaGrammar.h"

#include <QDate>
#include <vector>

namespace fw::filter {

namespace {

enum class Tok { Name, QuotedName, Text, Number, Op, LParen, RParen, Comma, Minus, End };

struct Token {
    Tok kind = Tok::End;
    QString text; // Name: upper-cased; QuotedName and Text: the contents, quotes undoubled
    // Index of the token's first character in the source text, from which messages quote the place
    // of a refusal.
    int at = 0;
};

// A refusal carried out of the recursive descent.
struct Refused {
    QString reason;
};

// Nesting beyond this is refused rather than followed: the check must never run out of stack
// whatever it is given.
constexpr int kMaxDepth = 64;

// Only ASCII letters count, so an accented column name has to be written in double quotes.
bool isNameStart(QChar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(QChar c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}
bool isDigit(QChar c) {
    return c >= '0' && c <= '9';
}

QString near(const QString& text, int at) {
    return text.mid(at, 20);
}

// A text or a quoted name: everything up to the closing quote, a doubled quote standing for
// one.
QString readQuoted(const QString& s, int& i, QChar quote, const char* unterminated) {
    // On entry i stands on the opening quote, and on return just past the closing one. The text
    // 'a''b' gives a'b: the first of the two inner quotes sees the second, adds one and skips
    // both.
    QString out;
    for (++i; i < s.size(); ++i) {
        if (s[i] != quote) {
            out += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == quote) {
            out += quote;
            ++i;
            continue;
        }
        ++i;
        return out;
    }
    throw Refused{QString::fromUtf8(unterminated)};
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.at = i;
        if (isNameStart(c)) {
            const int from = i;
            while (i < s.size() && isNameChar(s[i]))
                ++i;
            t.kind = Tok::Name;
            t.text = s.mid(from, i - from).toUpper();
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            const int from = i;
            while (i < s.size() && isDigit(s[i]))
                ++i;
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && isDigit(s[i]))
                    ++i;
            }
            // A number running straight into a name is refused here, such as 12abc or 1e5.
            // Something like 1.2.3 passes as the two numbers 1.2 and .3, and the parser then
            // refuses the second.
            if (i < s.size() && isNameChar(s[i]))
                throw Refused{
                    QStringLiteral("Número mal formado perto de \"%1\"").arg(near(s, from))};
            t.kind = Tok::Number;
            t.text = s.mid(from, i - from);
        } else if (c == '\'') {
            t.kind = Tok::Text;
            t.text = readQuoted(s, i, c, "Texto sem o apóstrofo de fechamento");
        } else if (c == '"') {
            t.kind = Tok::QuotedName;
            t.text = readQuoted(s, i, c, "Nome de campo sem as aspas de fechamento");
        } else if (c == '(' || c == ')' || c == ',') {
            t.kind = c == '(' ? Tok::LParen : c == ')' ? Tok::RParen : Tok::Comma;
            ++i;
        } else if (c == '-') {
            // Two adjacent hyphens start an SQL comment that would swallow the rest of the
            // statement's line, so they are refused even where they could be read as two minus
            // signs.
            if (i + 1 < s.size() && s[i + 1] == '-')
                throw Refused{QStringLiteral("Comentários não são permitidos")};
            t.kind = Tok::Minus;
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            throw Refused{QStringLiteral("Comentários não são permitidos")};
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            // Two characters are tried before one, so that <= is not split into < and =. At the
            // end of the text mid gives a single character, which matches none of the pairs.
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
                two == QLatin1String(">=") || two == QLatin1String("!=")) {
                t.text = two;
                i += 2;
            } else if (c == '!') {
                throw Refused{QStringLiteral("Caractere não permitido: \"!\"")};
            } else {
                t.text = c;
                ++i;
            }
            t.kind = Tok::Op;
        } else {
            throw Refused{QStringLiteral("Caractere não permitido: \"%1\"").arg(c)};
        }
        out.push_back(t);
    }
    // The End token is there even for an empty text, so the token list is never empty and peek and
    // take can count on size() - 1.
    Token end;
    end.at = int(s.size());
    out.push_back(end);
    return out;
}

class Parser {
public:
    // Text and columns are held by reference and must outlive the parser. Tokenizing happens here,
    // so the constructor itself can throw Refused.
    Parser(const QString& text, const QStringList& columns)
        : text_(text), columns_(columns), tokens_(tokenize(text)) {}

    void parse() {
        if (peek().kind == Tok::End)
            return;
        condition(0);
        // A complete condition followed by anything else is refused, such as A = 1 B or an extra
        // closing parenthesis.
        if (peek().kind != Tok::End)
            throw unexpected();
    }

private:
    // Looking past the end gives the End token again, so callers need no bounds check of their
    // own.
    const Token& peek(int ahead = 0) const {
        const size_t i = std::min(pos_ + size_t(ahead), tokens_.size() - 1);
        return tokens_[i];
    }
    Token take() {
        Token t = peek();
        if (pos_ < tokens_.size() - 1)
            ++pos_;
        return t;
    }
    // Only bare names can be keywords: "OR" in double quotes is a QuotedName and is taken as a
    // column. The word must be given in upper case, as the tokenizer stores names that way.
    bool isWord(const Token& t, const char* word) const {
        return t.kind == Tok::Name && t.text == QLatin1String(word);
    }
    bool takeWord(const char* word) {
        if (!isWord(peek(), word))
            return false;
        take();
        return true;
    }
    Refused unexpected() const {
        const Token& t = peek();
        if (t.kind == Tok::End)
            return Refused{QStringLiteral("O critério termina antes de estar completo")};
        return Refused{QStringLiteral("Não permitido perto de \"%1\"").arg(near(text_, t.at))};
    }
    void expect(Tok kind) {
        if (peek().kind != kind)
            throw unexpected();
        take();
    }
    void expectWord(const char* word) {
        if (!takeWord(word))
            throw unexpected();
    }
    // Each NOT and each opening parenthesis adds one level, so 64 nested parentheses pass and the
    // 65th is refused. Chains of AND and OR are loops and use no depth.
    static void deeper(int depth) {
        if (depth > kMaxDepth)
            throw Refused{QStringLiteral("Critério aninhado demais")};
    }

    void condition(int depth) {
        deeper(depth);
        term(depth);
        while (takeWord("OR"))
            term(depth);
    }
    void term(int depth) {
        factor(depth);
        while (takeWord("AND"))
            factor(depth);
    }
    void factor(int depth) {
        deeper(depth);
        // NOT recurses rather than loops, so a long row of them is also held by the depth limit.
        if (takeWord("NOT"))
            return factor(depth + 1);
        if (peek().kind == Tok::LParen) {
            take();
            condition(depth + 1);
            expect(Tok::RParen);
            return;
        }
        predicate();
    }
    void predicate() {
        operand();
        if (peek().kind == Tok::Op) {
            take();
            operand();
            return;
        }
        if (takeWord("IS")) {
            takeWord("NOT");
            expectWord("NULL");
            return;
        }
        // The result is ignored because NOT is optional here. Comparison signs were dealt with
        // above, so A NOT = 1 falls through to the refusal.
        takeWord("NOT");
        if (takeWord("LIKE")) {
            operand();
        } else if (takeWord("BETWEEN")) {
            operand();
            // This AND belongs to BETWEEN and is consumed here; in A BETWEEN 1 AND 2 AND B = 3
            // only the second one reaches the loop in term.
            expectWord("AND");
            operand();
        } else if (takeWord("IN")) {
            expect(Tok::LParen);
            operand();
            while (peek().kind == Tok::Comma) {
                take();
                operand();
            }
            expect(Tok::RParen);
        } else {
            throw unexpected();
        }
    }
    void operand() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number:
        case Tok::Text:
            take();
            return;
        case Tok::Minus:
            take();
            expect(Tok::Number);
            return;
        case Tok::QuotedName:
            column(t);
            return;
        case Tok::Name:
            // TO_DATE counts as the function only when a parenthesis follows; otherwise it is
            // looked up like any other name.
            if (t.text == QLatin1String("TO_DATE") && peek(1).kind == Tok::LParen)
                return toDate();
            column(t);
            return;
        default:
            throw unexpected();
        }
    }
    void column(const Token& t) {
        // This lookup is also what stops sub-selects and other functions: in A IN (SELECT ...) the
        // word SELECT is taken for a column and refused unless the list has one of that name.
        if (!columns_.contains(t.text, Qt::CaseInsensitive))
            throw Refused{QStringLiteral("Campo desconhecido: %1").arg(t.text)};
        take();
    }
    // TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY') and nothing else.
    void toDate() {
        const int at = peek().at;
        take();
        expect(Tok::LParen);
        const Token date = take();
        expect(Tok::Comma);
        const Token format = take();
        expect(Tok::RParen);
        // The whole call is read before its contents are judged, so the message can quote it from
        // TO_DATE on. The date must exist: 31/02/2024 is refused, while blanks around a good date
        // are accepted.
        const bool dateOk =
            date.kind == Tok::Text &&
            QDate::fromString(date.text.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
        const bool formatOk =
            format.kind == Tok::Text &&
            format.text.compare(QLatin1String("DD-MM-YYYY"), Qt::CaseInsensitive) == 0;
        if (!dateOk || !formatOk)
            throw Refused{QStringLiteral("Data inválida perto de \"%1\"").arg(near(text_, at))};
    }

    const QString& text_;
    const QStringList& columns_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

} // namespace

CriteriaCheck checkCriteria(const QString& text, const QStringList& columns) {
    try {
        // Only Refused is caught; any other exception goes on to the caller.
        Parser(text, columns).parse();
        return {true, {}};
    } catch (const Refused& r) {
        return {false, r.reason};
    }
}

} // namespace fw::filter
