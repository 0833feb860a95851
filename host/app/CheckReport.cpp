/*
 * Writes the outcome of a check, one CheckTable of rows with their key values and rule failures,
 * as aligned text, TSV or JSON. checkReport picks the writer, and each writer returns the whole
 * report as one string without printing it. In all three a row with no failures counts as passed;
 * text and TSV repeat the key for each failure, while JSON nests the failures inside their row.
 */
#include "host/app/CheckReport.h"

#include "host/app/ConsoleCommon.h"
#include "platform/db/Value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using korvacheck::CheckedRow;
using korvacheck::CheckTable;
using korvacheck::RuleFailure;

namespace korvacheck {

// A table without rows passes as well, since all_of is true for an empty range.
bool CheckTable::allPass() const {
    return std::all_of(rows.begin(), rows.end(),
                       [](const CheckedRow& r) { return r.failures.empty(); });
}

} // namespace korvacheck

namespace {

QJsonValue jsonValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    if (db::isNumber(v)) {
        const double d = v.toDouble();
        // Whole numbers below 1e15 are exact in a double and fit qint64, so 5.0 is written as 5
        // while 2.5 stays a fraction. The size limit also keeps infinity away from the cast.
        if (std::trunc(d) == d && std::abs(d) < 1e15)
            return QJsonValue(qint64(d));
        return QJsonValue(d);
    }
    return QJsonValue(v.toString());
}

// Some messages break their text over lines; a text line keeps them on one.
QString oneLine(const QString& text) {
    // The blanks around a break go with it, and a run of breaks counts once: "A \r\n\r\n  B"
    // becomes "A B".
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

// The key values aligned in columns (numbers to the right, texts to the left), then "ok" or
// "regra N: message"; one line per failing rule, each with its key, so that the lines can be
// filtered on their own.
QString textReport(const CheckTable& table) {
    const qsizetype columns = table.keyColumns.size();
    std::vector<qsizetype> width(size_t(columns), 0);
    std::vector<bool> numeric(size_t(columns), true);
    // Widths and alignment depend on every row, so this pass has to finish before the first line
    // is written. A null leaves the column numeric; a single text value turns the whole column to
    // the left.
    for (const CheckedRow& r : table.rows)
        for (qsizetype c = 0; c < columns; ++c) {
            const QVariant v = r.key.value(c);
            width[size_t(c)] = std::max(width[size_t(c)], db::plainText(v).size());
            if (!v.isNull() && !db::isNumber(v))
                numeric[size_t(c)] = false;
        }
    QString out;
    auto line = [&](const CheckedRow& r, const QString& outcome) {
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = db::plainText(r.key.value(c));
            out += numeric[size_t(c)] ? cell.rightJustified(width[size_t(c)])
                                      : cell.leftJustified(width[size_t(c)]);
            out += QStringLiteral("  ");
        }
        out += outcome + '\n';
    };
    for (const CheckedRow& r : table.rows) {
        if (r.failures.empty())
            line(r, QStringLiteral("ok"));
        // The message is filled in last, so a "%1" inside it is not mistaken for a place marker.
        for (const RuleFailure& f : r.failures)
            line(r, QStringLiteral("regra %1: %2").arg(f.rule).arg(oneLine(f.message)));
    }
    return out;
}

QString tsvReport(const CheckTable& table) {
    QString out = (table.keyColumns + QStringList{"regra", "mensagem"}).join('\t') + '\n';
    auto line = [&](const CheckedRow& r, const QString& rule, const QString& message) {
        for (qsizetype c = 0; c < table.keyColumns.size(); ++c)
            out += tsvCell(db::plainText(r.key.value(c))) + '\t';
        out += rule + '\t' + tsvCell(message) + '\n';
    };
    for (const CheckedRow& r : table.rows) {
        // The rule cell stays empty for a passing row but its tab is still written, so each line
        // has as many cells as the header.
        if (r.failures.empty())
            line(r, {}, QStringLiteral("ok"));
        for (const RuleFailure& f : r.failures)
            line(r, QString::number(f.rule), f.message);
    }
    return out;
}

QString jsonReport(const CheckTable& table) {
    QJsonArray rows;
    for (const CheckedRow& r : table.rows) {
        QJsonArray failures;
        for (const RuleFailure& f : r.failures)
            failures.append(QJsonObject{{"regra", f.rule}, {"mensagem", f.message}});
        QJsonObject row;
        for (qsizetype c = 0; c < table.keyColumns.size(); ++c)
            row.insert(table.keyColumns[c], jsonValue(r.key.value(c)));
        // Inserted after the key columns, so a key column named "ok" or "falhas" would be
        // replaced. QJsonObject sorts its members by name, so the output does not follow the
        // column order.
        row.insert(QStringLiteral("ok"), r.failures.empty());
        row.insert(QStringLiteral("falhas"), failures);
        rows.append(row);
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
}

} // namespace

// With no rows, text gives an empty string, TSV just the header and JSON an empty list.
QString checkReport(const CheckTable& table, CheckFormat format) {
    switch (format) {
    case CheckFormat::Tsv:
        return tsvReport(table);
    case CheckFormat::Json:
        return jsonReport(table);
    case CheckFormat::Text:
        break;
    }
    return textReport(table);
}
