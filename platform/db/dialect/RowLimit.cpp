// ROWNUM as a row limit. The host numbers the rows a query block finds before it sorts them, so
// "WHERE ... AND ROWNUM <= n" asks for some n rows. In a simple query (one block, no grouping,
// no aggregate in its select list) LIMIT n gives such rows on every engine, also after ORDER BY
// or DISTINCT, which only decide which n rows they are. Every other use of ROWNUM is refused.

#include "platform/db/dialect/Translator.h"

#include <algorithm>

namespace db {

namespace {

bool isAggregate(const QString& upperName) {
    static const QSet<QString> names{QStringLiteral("COUNT"),  QStringLiteral("SUM"),
                                     QStringLiteral("AVG"),    QStringLiteral("MIN"),
                                     QStringLiteral("MAX"),    QStringLiteral("LISTAGG"),
                                     QStringLiteral("STDDEV"), QStringLiteral("VARIANCE")};
    return names.contains(upperName);
}

} // namespace

bool Translator::hasRowNum(int select, int end) const {
    for (int k = select + 1; k < end; ++k) {
        if (kind(k) == Kind::LParen)
            k = match_[k];
        else if (isWord(k, "ROWNUM"))
            return true;
    }
    return false;
}

void Translator::emitLimitedBlock(int select, int end, int e) {
    const int at = tk_[select].begin;
    auto refuse = [&](const QString& why) {
        fail(QStringLiteral("ROWNUM: %1 (query at offset %2)").arg(why).arg(at));
    };
    if (end != e || isWord(select - 1, "UNION") || isWord(select - 1, "ALL") ||
        isWord(select - 1, "MINUS") || isWord(select - 1, "INTERSECT") ||
        isWord(select - 1, "EXCEPT"))
        refuse(QStringLiteral("not supported in a query joined to another by UNION, MINUS or "
                              "INTERSECT"));
    const QueryClauses q = clausesOf(select, end);
    int rowNum = -1;
    for (int k = select + 1; k < end; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
        } else if (isWord(k, "GROUP") || isWord(k, "HAVING")) {
            refuse(QStringLiteral("not supported together with GROUP BY or HAVING"));
        } else if (k < q.from && isAggregate(tk_[k].up) && kind(k + 1) == Kind::LParen) {
            refuse(QStringLiteral("not supported with %1 in the select list").arg(tk_[k].up));
        } else if (isWord(k, "ROWNUM")) {
            if (q.where < 0 || k < q.where || k >= q.tail)
                refuse(QStringLiteral("supported only in the WHERE clause"));
            if (rowNum >= 0)
                refuse(QStringLiteral("supported only once in a query"));
            rowNum = k;
        }
    }
    const Conjuncts conditions = conjunctsOf(q.where + 1, q.tail);
    if (conditions.topOr)
        refuse(QStringLiteral("not supported in a WHERE clause with OR"));
    const auto found = std::find_if(conditions.ranges.begin(), conditions.ranges.end(),
                                    [&](const Range& r) { return r.b <= rowNum && rowNum < r.e; });
    const Range& c = *found;
    const QStringView number = text(c.e - 1);
    const bool wholeNumber = kind(c.e - 1) == Kind::Number && !number.contains(u'.') &&
                             !number.contains(u'e', Qt::CaseInsensitive);
    const bool form = c.e - c.b == 3 && c.b == rowNum && wholeNumber &&
                      (isOp(c.b + 1, "<=") || isOp(c.b + 1, "<") || isOp(c.b + 1, "="));
    const qlonglong n = number.toLongLong();
    if (!form || (isOp(c.b + 1, "=") && n != 1))
        refuse(QStringLiteral("only ROWNUM <= n, ROWNUM < n and ROWNUM = 1 are supported"));
    const qlonglong limit = isOp(c.b + 1, "<") ? std::max(n - 1, qlonglong(0)) : n;

    // The condition goes, with the AND that joins it to the others (or the WHERE it is alone in).
    const size_t index = size_t(found - conditions.ranges.begin());
    std::fill(dropped_.begin() + c.b, dropped_.begin() + c.e, 1);
    if (conditions.ranges.size() == 1)
        dropped_[q.where] = 1;
    else
        dropped_[conditions.ands[index == 0 ? 0 : index - 1]] = 1;

    // LIMIT comes after ORDER BY and before FOR UPDATE.
    int limitAt = end;
    for (int k = q.tail; k < end; ++k) {
        if (kind(k) == Kind::LParen)
            k = match_[k];
        else if (isWord(k, "FOR"))
            limitAt = k;
    }
    emitTok(select);
    emitRange(select + 1, limitAt, Level{Clause::Select});
    out_ += QStringLiteral(" LIMIT %1").arg(limit);
    emitRange(limitAt, end, Level{});
}

} // namespace db
