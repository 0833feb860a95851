#pragma once

#include <QString>
#include <QStringList>
#include <span>

// The statement texts behind the search dialogs: the wrapping of a caller's statement with the
// marker lines, the condition a word search writes after the WHERE marker, and generation 1's
// title sort. The typed word never enters the text: it is bound to a parameter, so no word can
// change what the statement does, and a field name is always a quoted identifier.
namespace fw::search {

// The parameter a word search binds the typed word (with its wildcards) to.
inline const QString kWordParam = QStringLiteral("VALOR_PESQUISA");

// "SELECT * FROM (", the caller's statement, ")", the WHERE marker, the ORDER BY marker and,
// when an order field is given, "ORDER BY " and the field, trimmed, as a quoted identifier.
QStringList wrapStatement(const QString& sql, const QString& orderField = {});

// The operators of a word search, in the order each generation lists them (a caller's default
// operator counts from 1 in that order). Plain constant data: the dialogs are built while the
// library loads, before any other initialisation of this file could have run.
inline constexpr const char* kOperators2[] = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                              "<=",       ">",        ">=",         "<>"};
inline constexpr const char* kOperators5[] = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                              "<=",       ">",          ">=",       "<>"};
using OperatorList = std::span<const char* const>;

// How letter case is compared by a word search.
enum class LetterCase { Upper, Lower, Identical };

// Only the letters a-z change; accented letters and everything else stay as typed.
QString upperAZ(const QString& text);
QString lowerAZ(const QString& text);

// The word as the comparison sees it.
QString caseAdjusted(const QString& word, LetterCase letterCase);

// A predicate of the condition line: its text, with the word's parameter, and the value bound
// to that parameter.
struct Predicate {
    QString sql;
    QString value;
};

// "Contendo" -> LIKE %word%, "Iniciado" -> LIKE word%, "Finalizado" -> LIKE %word, a comparison
// operator -> the operator and the word. The word is trimmed; % and _ typed in it stay
// wildcards. An empty or unknown operator is refused (std::invalid_argument): it would make a
// statement the database cannot read.
Predicate Predicado(const QString& operador, const QString& valor);

// The condition of a word search: Upper("F"), Lower("F") or "F", a blank and the predicate of
// the word adjusted to the letter case. A field that is not text (a number, a date) is turned
// into text with TO_CHAR where the comparison is one of texts (a case function or LIKE): the
// host database converts it by itself, the other engines need it said.
Predicate searchCondition(const QString& field, bool textField, const QString& operador,
                          LetterCase letterCase, const QString& word);

// Replaces the condition between the last WHERE marker line and the last ORDER BY marker line
// by the marker and "WHERE " + condition. Lines without both markers come back unchanged.
QStringList withCondition(const QStringList& lines, const QString& condition);

// The modes of generation 1 and the pattern each binds for a word (trimmed, a-z upper-cased).
enum class SearchMode { Content, StartsWith, EndsWith };
QString wordPattern(SearchMode mode, const QString& word);

// Generation 1's title sort of a whole statement text by a field: keeps the text before
// "where"/"order by" and the condition, and orders by the field, ascending, or descending when
// the text already sorts ascending by it (marked by comments "/* ORDER ASC */" and
// "/* ORDER DESC */").
QString orderedByTitle(const QString& statement, const QString& field);

} // namespace fw::search
