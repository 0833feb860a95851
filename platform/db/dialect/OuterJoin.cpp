// The (+) outer join: a query block whose WHERE clause marks columns of optional tables with
// (+) becomes a chain of joins, the marked conditions moving into the ON of their table.
// Also the helpers that cut a query block into its clauses and its WHERE into conditions.

#include "platform/db/dialect/Translator.h"

#include <algorithm>

namespace db {

// Looks only at the block's own level: match_ jumps from an opening parenthesis to its partner, so
// the FROM or WHERE of a subquery is not taken for this block's. A clause that is missing leaves
// its index negative, and tail stays at end when nothing follows the conditions.
QueryClauses Translator::clausesOf(int select, int end) const {
    QueryClauses q;
    q.tail = end;
    for (int k = select + 1; k < end; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
            continue;
        }
        // Until FROM is found no other keyword is tested, so a word in the select list can set
        // neither where nor tail.
        if (q.from < 0) {
            if (isWord(k, "FROM"))
                q.from = k;
            continue;
        }
        if (q.where < 0 && isWord(k, "WHERE")) {
            q.where = k;
            continue;
        }
        // The first of these words ends the scan, so with GROUP BY followed by ORDER BY, tail is
        // at GROUP and the rest up to end covers both.
        if (isWord(k, "GROUP") || isWord(k, "ORDER") || isWord(k, "HAVING") ||
            isWord(k, "CONNECT") || isWord(k, "START") || isWord(k, "FOR")) {
            q.tail = k;
            break;
        }
    }
    return q;
}

// Cuts the half-open range b to e at its top-level ANDs. ands[i] stands between ranges[i] and
// ranges[i + 1], so there is one AND fewer than there are ranges. "a = 1 AND b BETWEEN 2 AND 3 AND
// c = 4" gives three ranges and two ANDs.
Conjuncts Translator::conjunctsOf(int b, int e) const {
    Conjuncts c;
    int between = 0, cases = 0;
    int start = b;
    for (int k = b; k < e; ++k) {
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
            c.topOr = true;
        } else if (isWord(k, "AND")) {
            // The first AND after a BETWEEN separates its bounds; it uses up the count and does
            // not split the condition.
            if (between > 0) {
                --between;
            } else {
                c.ranges.push_back(Range{start, k});
                c.ands.push_back(k);
                start = k + 1;
            }
        }
    }
    // The last range is added even when it is empty, so a WHERE with nothing after it, or a
    // trailing AND, shows up as an empty range that emitOuterJoinBlock refuses.
    c.ranges.push_back(Range{start, e});
    return c;
}

// Returns the index of the set operator that ends this block, or e when there is none. Operators
// inside parentheses belong to a nested query and are passed over.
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

// A mark inside parentheses does not count here, because it may belong to a subquery that is a
// block of its own.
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
    // All checks and the join order come first; out_ receives its first text at emitTok(select),
    // once no refusal in this method is left to raise.
    const QueryClauses q = clausesOf(select, end);
    const int from = q.from, where = q.where, tail = q.tail;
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
        // Index of the comma before the item, -1 for the first one. It is kept because the items
        // may be written in another order and the comma's leading text goes with its item.
        int comma = -1;
        bool optional = false;
        std::vector<int> on; // indices of the conditions moved into ON
        // Indices of the items named in this one's ON conditions, which must be joined before it.
        std::vector<int> deps;
    };
    std::vector<Item> items;
    {
        int b = from + 1;
        int comma = -1;
        // The loop includes where itself, since the last item has no comma after it and is closed
        // by the WHERE token.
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
        // The unit is a parenthesised query or a dotted name; tokens left after it hold the alias,
        // which is the last of them. "hr.emp e" is known as e, "hr.emp" as emp, and a
        // parenthesised query without alias keeps an empty name that itemNamed never matches.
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

    const Conjuncts conditions = conjunctsOf(where + 1, tail);
    const std::vector<Range>& conjuncts = conditions.ranges;
    const std::vector<int>& ands = conditions.ands;
    const bool topOr = conditions.topOr;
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
        // Parentheses are counted here instead of skipped, so that a mark or a SELECT inside them
        // is noticed.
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
        // With a top-level OR the pieces between the ANDs are not conditions of their own: in "p =
        // 1 OR a.x = b.x(+) AND b.y(+) = 2" the first piece holds both sides of the OR, and moving
        // it into ON would change the result.
        if (topOr)
            refuse(QStringLiteral("(+) in a WHERE clause with OR"));
        if (nested || subquery)
            refuse(QStringLiteral("(+) in a condition with parentheses or a subquery"));
        int optional = -1;
        for (int m : marks) {
            if (!isName(m - 1))
                refuse(QStringLiteral("(+) must follow a column"));
            // Walks back over the dotted name in steps of two tokens, a dot and a name. For
            // "h.b.y(+)" s ends at h, four tokens before y, and 4 / 2 + 1 gives three parts. The
            // part before the column, at m - 3, names the table.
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
            // Several marks in one condition are accepted when they name the same table, since the
            // condition can move into one ON only.
            if (optional >= 0 && optional != idx)
                refuse(QStringLiteral("(+) on columns of two tables in one condition"));
            optional = idx;
            skipMark_[m] = 1;
        }
        Item& opt = items[optional];
        // Collects the other tables the condition names, looking only at the first token of each
        // dotted name. "a.x = b.y(+)" makes b depend on a. A qualifier that is not in the FROM
        // list adds no dependency.
        for (int k = c.b; k < c.e; ++k) {
            if (!isName(k) || kind(k + 1) != Kind::Dot || kind(k - 1) == Kind::Dot)
                continue;
            std::vector<int> parts;
            nameChainEnd(k, &parts, nullptr);
            int q = parts[0];
            // When a host schema comes first in a name of three or more parts, the table is the
            // second part.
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

    // An ON condition can name only tables already joined to its left, so the unmarked tables come
    // first in their FROM order and the optional ones follow once their deps are placed.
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
    // Each pass places the first item that is ready and starts again from the front. For "FROM c,
    // b, a WHERE a.x = b.x(+) AND b.y = c.y(+)" a is placed first, then b, then c. A pass that
    // places nothing means the remaining tables wait for each other.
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

    // The keywords are added without a blank after them. In "FROM a,b" the token b has no leading
    // blank, and without this the text would read "LEFT JOINb".
    auto space = [&](int k) {
        if (lead(k).isEmpty() && !leadDone_[k])
            out_ += u' ';
    };
    emitTok(select);
    emitRange(select + 1, from, Level{Clause::Select});
    emitTok(from);
    for (size_t k = 0; k < order.size(); ++k) {
        const Item& it = items[order[k]];
        // The comma is not written, only what stands before it.
        if (it.comma >= 0)
            emitDroppedLead(it.comma);
        if (k > 0)
            out_ += it.optional ? QStringLiteral(" LEFT JOIN") : rules_.joinWithoutCondition();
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
                // The AND after a condition is dropped too, because conditions that were
                // neighbours may now be in different clauses; the last condition has none.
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
        // Every condition moved into an ON, so the WHERE keyword goes and only its leading text is
        // kept.
        emitDroppedLead(where);
    }
    emitRange(tail, end, Level{});
}

} // namespace db
