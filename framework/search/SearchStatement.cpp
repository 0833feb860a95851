/*
 * Builds the SQL text of the search dialogs from plain strings and holds no state between calls. A
 * caller's statement is wrapped by wrapStatement, whose marker lines are what withCondition later
 * looks for to put in the text made by searchCondition. searchCondition joins the quoted field
 * with the predicate from Predicado, which carries the typed word apart from the text as a value
 * to bind. wordPattern and orderedByTitle work on their own, the second on a whole statement as
 * one string instead of marked lines.
 */
#include "framework/search/SearchStatement.h"

#include "framework/SortStatements.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace fw::search {

namespace {

constexpr QLatin1String kContendo("Contendo");
constexpr QLatin1String kIniciado("Iniciado");
constexpr QLatin1String kFinalizado("Finalizado");

QString mapAZ(const QString& text, char from, char to, int shift) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(c.unicode() + shift);
    return out;
}

// The text up to its end, less a final line break.
QString withoutFinalBreak(const QString& text) {
    // The two-character break is tested first: the test for a lone \n would also match it and
    // leave the \r behind.
    if (text.endsWith(QLatin1String("\r\n")))
        return text.chopped(2);
    if (text.endsWith(QLatin1Char('\n')))
        return text.chopped(1);
    return text;
}

} // namespace

// The ORDER BY line stands below its marker, outside the range withCondition replaces, so the
// order survives each new search.
QStringList wrapStatement(const QString& sql, const QString& orderField) {
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                      sortsql::kWhereMarker, sortsql::kOrderByMarker};
    if (!orderField.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + sortsql::quotedField(orderField.trimmed()));
    return lines;
}

QString upperAZ(const QString& text) {
    return mapAZ(text, 'a', 'z', 'A' - 'a');
}

QString lowerAZ(const QString& text) {
    return mapAZ(text, 'A', 'Z', 'a' - 'A');
}

QString caseAdjusted(const QString& word, LetterCase letterCase) {
    switch (letterCase) {
    case LetterCase::Upper:
        return upperAZ(word);
    case LetterCase::Lower:
        return lowerAZ(word);
    case LetterCase::Identical:
        break;
    }
    return word;
}

Predicate Predicado(const QString& operador, const QString& valor) {
    // Every generation lists the same operators, only in another order.
    const bool known = std::any_of(std::begin(kOperators5), std::end(kOperators5),
                                   [&](const char* op) { return operador == QLatin1String(op); });
    // The operator is copied into the SQL text below, so this check is what limits that text to
    // the fixed list. The comparison is exact: "contendo" in lower case is refused.
    if (!known)
        throw std::invalid_argument(
            QStringLiteral("Operador de pesquisa inválido: \"%1\"").arg(operador).toStdString());
    // Trimming comes before the wildcards are added, so " ana " with "Contendo" binds "%ana%". An
    // empty word there gives "%%", which matches every value that is not null.
    const QString word = valor.trimmed();
    const QString param = QLatin1Char(':') + kWordParam;
    const QString like = QStringLiteral("LIKE ") + param;
    if (operador == kContendo)
        return {like, QLatin1Char('%') + word + QLatin1Char('%')};
    if (operador == kIniciado)
        return {like, word + QLatin1Char('%')};
    if (operador == kFinalizado)
        return {like, QLatin1Char('%') + word};
    return {operador + QLatin1Char(' ') + param, word};
}

Predicate searchCondition(const QString& field, bool textField, const QString& operador,
                          LetterCase letterCase, const QString& word) {
    const Predicate p = Predicado(operador, caseAdjusted(word, letterCase));
    // A case function needs text even under "=", so any case but Identical counts as a text
    // comparison. A number field with "=" and Identical keeps its own type.
    const bool textComparison =
        letterCase != LetterCase::Identical || p.sql.startsWith(QLatin1String("LIKE "));
    QString expression = sortsql::quotedField(field);
    // TO_CHAR has to be the innermost call, as Upper and Lower take its result: a number field
    // with Upper gives Upper(TO_CHAR("F")).
    if (!textField && textComparison)
        expression = QStringLiteral("TO_CHAR(") + expression + QLatin1Char(')');
    if (letterCase == LetterCase::Upper)
        expression = QStringLiteral("Upper(") + expression + QLatin1Char(')');
    else if (letterCase == LetterCase::Lower)
        expression = QStringLiteral("Lower(") + expression + QLatin1Char(')');
    return {expression + QLatin1Char(' ') + p.sql, p.value};
}

QStringList withCondition(const QStringList& lines, const QString& condition) {
    const int w = sortsql::lastMarkerLine(lines, sortsql::kWhereMarker);
    const int o = sortsql::lastMarkerLine(lines, sortsql::kOrderByMarker);
    // The second test also covers a missing ORDER BY marker, whose index is then below w.
    if (w < 0 || o < w)
        return lines;
    QStringList out = lines;
    // Removes from the WHERE marker up to, but not including, the ORDER BY marker. With w = 3 and
    // o = 4 one line goes; after the first search o is 5, so the next one removes the marker and
    // the old condition together.
    out.remove(w, o - w);
    out.insert(w, QStringLiteral("WHERE ") + condition);
    // Inserted at the same index after the condition, so the marker ends up above it and the next
    // search finds it again.
    out.insert(w, sortsql::kWhereMarker);
    return out;
}

QString wordPattern(SearchMode mode, const QString& word) {
    const QString w = upperAZ(word).trimmed();
    switch (mode) {
    case SearchMode::Content:
        break;
    case SearchMode::StartsWith:
        return w + QLatin1Char('%');
    case SearchMode::EndsWith:
        return QLatin1Char('%') + w;
    }
    return QLatin1Char('%') + w + QLatin1Char('%');
}

QString orderedByTitle(const QString& statement, const QString& field) {
    static const QString where = QStringLiteral("where");
    static const QString orderBy = QStringLiteral("order by");
    const int pw = int(statement.indexOf(where, 0, Qt::CaseInsensitive));
    const int po = int(statement.indexOf(orderBy, 0, Qt::CaseInsensitive));
    const QString body = withoutFinalBreak(statement);

    const int headEnd = pw >= 0 ? pw : po >= 0 ? po : int(statement.size());
    QString text = statement.left(headEnd);
    if (pw >= 0) {
        const int from = pw + int(where.size()) + 1;
        const int to = po > pw ? po : int(body.size());
        // Without qMax a negative length would make mid return all the remaining text.
        const QString condition = body.mid(from, qMax(0, to - from)).trimmed();
        if (!condition.isEmpty())
            text += QStringLiteral(" where ") + condition;
    }
    const QString previousOrder = po >= 0 ? body.mid(po + int(orderBy.size()) + 1) : QString();

    const QString quoted = sortsql::quotedField(field);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // The exact text written by an earlier call is the only memory of the direction: a first click
    // adds ASC, a second finds it and writes DESC, a third finds no ASC and starts over.
    const QString direction = statement.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (previousOrder != quoted)
        text += QStringLiteral(" order by ") + quoted + direction;
    return text;
}

} // namespace fw::search
