/*
 * Turns choices made in the filter dialogs into SQL text, in two independent ways. Generation 5
 * works on lines: buildFilter5 cuts the current statement at its markers, puts newly built WHERE
 * lines in the gap and keeps the sort below them. Generation 2 works on one string:
 * filterCondition and sortClause make the parts, and filterStatement2 or testStatement2 adds them
 * to the wrapped initial statement. Criteria rows and sort entries look up their columns first, so
 * an unknown name throws before any text is returned.
 */
#include "framework/filter/FilterStatements.h"

#include "framework/SortStatements.h"
#include "platform/db/SqlLiteral.h"

#include <QDate>
#include <QRegularExpression>

namespace fw::filter {

namespace {

// The leading blank belongs to the suffix: "NOME desc" loses five characters and leaves "NOME",
// while a column called "XDESC" is not taken for a descending sort.
constexpr QLatin1String kDesc(" desc");

bool isPlainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

// The SQL an operator writes and how its value is shaped.
struct OperatorSql {
    const char* name;
    const char* sql;
    const char* before; // LIKE patterns: around the value
    const char* after;
};
// Every name in kOperadores needs a row here, or operatorSql throws for an operator the dialog
// lists.
constexpr OperatorSql kOperatorSql[] = {
    {"IGUAL", "=", "", ""},        {"DIFERENTE", "<>", "", ""},     {"MAIOR", ">", "", ""},
    {"MAIOR IGUAL", ">=", "", ""}, {"MENOR", "<", "", ""},          {"MENOR IGUAL", "<=", "", ""},
    {"INICIADO", "LIKE", "", "%"}, {"FINALIZADO", "LIKE", "%", ""}, {"CONTENDO", "LIKE", "%", "%"},
    {"ENTRE", "BETWEEN", "", ""},  {"DENTRO", "IN", "", ""},        {"NULO", "IS NULL", "", ""},
};

const OperatorSql& operatorSql(const QString& operador) {
    const QString op = operador.trimmed();
    for (const OperatorSql& o : kOperatorSql)
        if (op == QLatin1String(o.name))
            return o;
    throw BadCriterion("unknown operator");
}

// The value written after the operator.
QString criterionValue(const Criterion& c, const OperatorSql& op, ValueKind kind) {
    const QString name = QLatin1String(op.name);
    if (name == QLatin1String("NULO"))
        return {};
    if (name == QLatin1String("ENTRE"))
        return valueLiteral(c.valor1, kind) + QStringLiteral(" AND ") +
               valueLiteral(c.valor2, kind);
    if (name == QLatin1String("DENTRO")) {
        QStringList items;
        // Every comma separates two items, so on a number column "1,5" gives the values 1 and 5,
        // not one and a half.
        for (const QString& item : c.valor1.split(QLatin1Char(',')))
            items << valueLiteral(item.trimmed(), kind);
        return QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QString value = c.valor1;
    // Trimmed first, because a blank beside the % would become part of the pattern: CONTENDO with
    // " ana " gives %ana%. On a date column the added % makes the value unreadable as a date, so
    // BadDate is thrown.
    if (*op.before || *op.after)
        value = QLatin1String(op.before) + value.trimmed() + QLatin1String(op.after);
    return valueLiteral(value, kind);
}

} // namespace

ValueKind valueKindOf(db::FieldKind kind) {
    switch (kind) {
    case db::FieldKind::Integer:
    case db::FieldKind::Float:
        return ValueKind::Number;
    case db::FieldKind::DateTime:
        return ValueKind::Date;
    default:
        return ValueKind::Text;
    }
}

// The result points into the given list and is valid only while that list is alive and unchanged.
// Of names differing only in letter case, the first wins.
const ListColumn* findColumn(const ListColumns& columns, const QString& name) {
    const QString wanted = name.trimmed();
    for (const ListColumn& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString valueLiteral(const QString& value, ValueKind kind) {
    switch (kind) {
    case ValueKind::Text:
        // Text keeps its outer blanks, since they may be part of the value; dates and numbers are
        // trimmed before they are read.
        return db::textLiteral(value);
    case ValueKind::Date: {
        const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            throw BadDate();
        return db::dateLiteral(date);
    }
    case ValueKind::Number:
        break;
    }
    const std::optional<double> number = db::numberFromText(value.trimmed());
    if (!number)
        throw BadCriterion("not a number");
    return db::numberLiteral(*number);
}

MarkerCut cutAtMarkers(const QStringList& lines) {
    const int w = sortsql::lastMarkerLine(lines, sortsql::kWhereMarker);
    const int o = sortsql::lastMarkerLine(lines, sortsql::kOrderByMarker);
    MarkerCut cut;
    cut.head = lines;
    if (o >= 0) {
        cut.orderBy = lines.mid(o);
        cut.head = lines.mid(0, o);
    }
    if (w >= 0 && w < cut.head.size())
        cut.head = cut.head.mid(0, w);
    return cut;
}

QStringList criteriaLines(const QList<Criterion>& criteria, const ListColumns& columns) {
    QStringList lines;
    for (const Criterion& c : criteria) {
        const ListColumn* column = findColumn(columns, c.campo);
        if (!column)
            throw BadCriterion("unknown field");
        const OperatorSql& op = operatorSql(c.operador);
        const QString value = criterionValue(c, op, column->kind);
        QString connector;
        // The first row finds the list empty, so it writes the marker and WHERE and gets no
        // connector. Later rows get OR for exactly "OU" and AND for anything else.
        if (!lines.isEmpty())
            connector = c.conector.trimmed() == QLatin1String("OU") ? QStringLiteral("OR")
                                                                    : QStringLiteral("AND");
        else
            lines << sortsql::kWhereMarker << QStringLiteral("WHERE ");
        // Writes the name as the list spells it, not as typed, because a quoted identifier can be
        // case-sensitive to the engine.
        lines << connector + QStringLiteral("  ") + sortsql::quotedField(column->name) +
                     QLatin1Char(' ') + QLatin1String(op.sql) + QLatin1Char(' ') + value;
    }
    return lines;
}

Filter5 buildFilter5(const QStringList& current, const QList<Criterion>& criteria,
                     const ListColumns& columns) {
    const MarkerCut cut = cutAtMarkers(current);
    const QStringList condition = criteriaLines(criteria, columns);
    Filter5 f;
    // With no criteria this is just the head and the sort, which removes the previous filter.
    f.statement = cut.head + condition + cut.orderBy;
    f.test = cut.head + condition;
    f.test << (criteria.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    return f;
}

QString filterCondition(const QString& criteria, const QString& extra) {
    // Blank text counts as missing, so it never leaves an empty pair of parentheses. The
    // parentheses keep an OR inside one part from reaching past it into the other part or the
    // test's "and 1 = 0".
    const bool hasCriteria = !criteria.trimmed().isEmpty();
    const bool hasExtra = !extra.trimmed().isEmpty();
    if (hasCriteria && hasExtra)
        return QLatin1Char('(') + criteria + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    if (hasCriteria)
        return QLatin1Char('(') + criteria + QLatin1Char(')');
    if (hasExtra)
        return QLatin1Char('(') + extra + QLatin1Char(')');
    return {};
}

QString sortClause(const QStringList& entries, const ListColumns& columns) {
    QStringList parts;
    for (const QString& entry : entries) {
        const bool desc = entry.endsWith(kDesc, Qt::CaseInsensitive);
        const QString name = desc ? entry.chopped(kDesc.size()) : entry;
        const ListColumn* column = findColumn(columns, name);
        if (!column)
            throw BadCriterion("unknown sort field");
        if (desc)
            parts << sortsql::quotedField(column->name) + kDesc;
        else
            parts << (isPlainName(column->name) ? column->name
                                                : sortsql::quotedField(column->name));
    }
    if (parts.isEmpty())
        return {};
    // The marker goes first so that orderBy2 can later cut the statement there and replace this
    // sort.
    return sortsql::kOrderByMarker + QStringLiteral(" order by ") + parts.join(QLatin1Char(','));
}

QString filterStatement2(const QString& initialSql, const QString& condition, const QString& sort) {
    // The condition and sort stand outside the derived table, so they see the column names the
    // initial statement outputs, aliases included.
    QString sql = QStringLiteral("SELECT * FROM ( ") + initialSql + QStringLiteral(") X");
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return sql + sort;
}

QString testStatement2(const QString& initialSql, const QString& condition, const QString& sort) {
    QString sql = QStringLiteral("SELECT * FROM ( ") + initialSql + QStringLiteral(") X");
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition + QStringLiteral(" and 1 = 0");
    else
        sql += QStringLiteral(" where 1 = 0");
    return sql + sort;
}

QString commaText(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        // The items NOME desc and ID become "NOME desc",ID with the quotes written out.
        const bool quote = item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) ||
                           item.contains(QLatin1Char('"'));
        if (!quote) {
            out << item;
            continue;
        }
        QString inner = item;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        out << QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return out.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString& text) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a comma is ordinary text and a doubled quote gives one quote
            // character; a quote left open takes in the rest of the text.
            if (c != QLatin1Char('"'))
                item += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                item += text[++i];
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
            any = any || !c.isSpace();
        }
    }
    if (any || !items.isEmpty())
        items << item.trimmed();
    // Empty items are dropped, so "A,,B" gives two items and an empty one does not survive a round
    // trip through commaText.
    items.removeAll(QString());
    return items;
}

} // namespace fw::filter
