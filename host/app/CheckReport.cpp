/*
 * Renders the check results as one string in the requested format, keeping the companies in the
 * order given. In all three formats a company without failures counts as ok. Text and TSV write
 * one line per failure and repeat the company on each, while JSON writes one object per company
 * with its failures nested inside.
 */
#include "host/app/CheckReport.h"

#include "host/app/ConsoleCommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

using korvacheck::CompanyResult;
using korvacheck::RuleFailure;

namespace {

// Some messages break their text over lines; a text line keeps them on one.
QString oneLine(const QString& text) {
    // The blanks around a break go with it, so "a  \r\n  b" becomes "a b". The expression is
    // static so that it is built once.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

// The company and its name, then "ok" or "regra N: message"; one line per failing rule, each
// with its company, so that the lines can be filtered on their own.
QString textReport(const std::vector<CompanyResult>& results) {
    // A first pass measures the columns, since padding needs the widest entry: with companies 7
    // and 120 the width is 3 and 7 is written as "  7".
    qsizetype codeWidth = 0, nameWidth = 0;
    for (const CompanyResult& r : results) {
        codeWidth = std::max(codeWidth, QString::number(r.company).size());
        nameWidth = std::max(nameWidth, r.name.size());
    }
    QString out;
    auto line = [&](const CompanyResult& r, const QString& outcome) {
        out += QString::number(r.company).rightJustified(codeWidth) + QStringLiteral("  ") +
               r.name.leftJustified(nameWidth) + QStringLiteral("  ") + outcome + '\n';
    };
    for (const CompanyResult& r : results) {
        if (r.failures.empty())
            line(r, QStringLiteral("ok"));
        // The message is inserted last, so a "%1" inside it is not taken for a placeholder.
        for (const RuleFailure& f : r.failures)
            line(r, QStringLiteral("regra %1: %2").arg(f.rule).arg(oneLine(f.message)));
    }
    return out;
}

QString tsvReport(const std::vector<CompanyResult>& results) {
    QString out = QStringLiteral("empresa\tnome\tregra\tmensagem\n");
    auto line = [&](const CompanyResult& r, const QString& rule, const QString& message) {
        out += QString::number(r.company) + '\t' + tsvCell(r.name) + '\t' + rule + '\t' +
               tsvCell(message) + '\n';
    };
    for (const CompanyResult& r : results) {
        // A passing company leaves the rule cell empty and puts "ok" under mensagem, so each row
        // has the four columns of the header.
        if (r.failures.empty())
            line(r, {}, QStringLiteral("ok"));
        for (const RuleFailure& f : r.failures)
            line(r, QString::number(f.rule), f.message);
    }
    return out;
}

// Messages keep their line breaks here, as JSON escapes them. "falhas" is present even when empty,
// and no results at all give an empty array.
QString jsonReport(const std::vector<CompanyResult>& results) {
    QJsonArray companies;
    for (const CompanyResult& r : results) {
        QJsonArray failures;
        for (const RuleFailure& f : r.failures)
            failures.append(QJsonObject{{"regra", f.rule}, {"mensagem", f.message}});
        companies.append(QJsonObject{{"empresa", r.company},
                                     {"nome", r.name},
                                     {"ok", r.failures.empty()},
                                     {"falhas", failures}});
    }
    return QString::fromUtf8(QJsonDocument(companies).toJson(QJsonDocument::Indented));
}

} // namespace

QString checkReport(const std::vector<CompanyResult>& results, CheckFormat format) {
    switch (format) {
    case CheckFormat::Tsv:
        return tsvReport(results);
    case CheckFormat::Json:
        return jsonReport(results);
    case CheckFormat::Text:
        // Text shares the final return, which also serves a value outside the enumeration.
        break;
    }
    return textReport(results);
}
