#pragma once

#include <QString>
#include <vector>

// The host dialect cut into tokens. Literals, quoted identifiers and comments are single
// tokens, so nothing later can mistake their contents for anything else. Whitespace and comments
// before a token are kept with it as its "lead", so marker comments survive every rewrite.
namespace db {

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

bool isIdentChar(QChar c);

// Throws TranslationError on an unterminated literal, name or comment and on characters the
// dialect does not allow outside literals.
std::vector<Token> tokenize(const QString& s);

} // namespace db
