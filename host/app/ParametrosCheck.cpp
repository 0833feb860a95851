/*
 * Runs the validation rules over stored rows and gathers the failures of each row. run() opens one
 * query and moves a single RegistroArmazenado along it; check() passes that record to the rules,
 * which read the data set through it and leave their writes in its memory. The record's list of
 * columns read and the MessageLog's texts are emptied around each rule, so that both can be tied
 * to the rule that caused them.
 */
#include "host/app/ParametrosCheck.h"

#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace korvacheck {

using namespace parametros::validacao;

// ---------------------------------------------------------------------------------------------
// RegistroArmazenado

QVariant RegistroArmazenado::value(const QString& column) const {
    // Names are folded to upper case so that a write and a later read meet whatever case each rule
    // uses. A column written as null is still found here, so it hides the stored value instead of
    // falling back to it.
    const QString key = column.toUpper();
    reads_.insert(key);
    const auto it = written_.constFind(key);
    return it != written_.constEnd() ? it.value() : rows_.fieldByName(column).value();
}

QVariant RegistroArmazenado::oldValue(const QString& column) const {
    // Goes straight to the data set: it ignores the rules' writes and does not count as a read.
    return rows_.fieldByName(column).value();
}

void RegistroArmazenado::setValue(const QString& column, const QVariant& value) {
    written_.insert(column.toUpper(), value);
}

void RegistroArmazenado::reset() {
    written_.clear();
    reads_.clear();
}

QSet<QString> RegistroArmazenado::takeReads() {
    QSet<QString> reads;
    reads.swap(reads_);
    return reads;
}

// ---------------------------------------------------------------------------------------------
// ParametrosCheck

namespace {

// The parameters screen's own statement (so the description and computed columns the rules
// read are there), in company order, optionally for one company.
QStringList selectSql(bool oneCompany) {
    QStringList sql;
    // The two marker lines must match exactly, since the clauses are placed right after them.
    // run() binds :CODIGO_EMPRESA only when it asked for one company, in step with the WHERE added
    // here.
    for (const QString& line : parametros::mainSelectSql()) {
        sql << line;
        if (line == QLatin1String("/* Clausula WHERE */") && oneCompany)
            sql << QStringLiteral(" WHERE PARAMETROS.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        else if (line == QLatin1String("/* Clausula ORDER BY */"))
            sql << QStringLiteral(" ORDER BY PARAMETROS.CODIGO_EMPRESA");
    }
    return sql;
}

int planoContasUnificadoDoHost() {
    const QVariant value = ValorConfiguracao(QStringLiteral("plano_contas_unificado"));
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

// Members are built in the order the class declares them: owner_ has to come before queries_,
// which is created with it.
ParametrosCheck::ParametrosCheck(bool allRules)
    : allRules_(allRules), queries_(criaConsultasValidacao(&owner_)),
      editor_(planoContasUnificadoDoHost()) {}

int ParametrosCheck::storedRows() {
    // The rows the screen lists: those whose company exists.
    db::Query q;
    q.setSql({QStringLiteral("SELECT COUNT(*) QUANTIDADE"),
              QStringLiteral("  FROM KORVA_PEC.PARAMETROS P"),
              QStringLiteral(" INNER JOIN KORVA_FIS.EMPRESA E"),
              QStringLiteral("    ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA")});
    q.open();
    return int(q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger());
}

QStringList ParametrosCheck::keyColumns() {
    return {QStringLiteral("empresa"), QStringLiteral("nome")};
}

std::vector<CheckedRow> ParametrosCheck::run(std::optional<qint64> company,
                                             const std::function<void(int)>& progress) {
    db::Query rows;
    rows.setSql(selectSql(company.has_value()));
    if (company)
        rows.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(*company);
    rows.open();
    RegistroArmazenado row(rows);
    std::vector<CheckedRow> results;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Must come before check(), or what the rules wrote for the previous company would hide
        // this row's columns.
        row.reset();
        results.push_back(check(row));
        if (progress)
            progress(int(results.size()));
    }
    rows.close();
    return results;
}

CheckedRow ParametrosCheck::check(RegistroArmazenado& row) {
    CheckedRow result;
    const qint64 company = row.asInteger(QStringLiteral("CODIGO_EMPRESA"));
    result.key = {company, row.asString(QStringLiteral("RAZAO_SOCIAL"))};
    Verificacao v{row, editor_, *queries_.Q_Empenho, *queries_.Q_validaCategoriaAtiva};
    QSet<QString> clearedByFailures;
    try {
        // Drops the reads of the key columns just above and any leftover text, so that the first
        // rule starts with both lists empty.
        row.takeReads();
        messages_.take();
        for (const Rule& rule : rules()) {
            const std::optional<Failure> failure = rule.run(v);
            // Taken after every rule, even one that passes, so that its boxes are not credited to
            // the next one.
            const QStringList boxes = messages_.take();
            // A rule that read what an earlier failure cleared would answer for a row the
            // user never sees: as on save, the row stops at the earlier failure.
            if (row.takeReads().intersects(clearedByFailures))
                break;
            if (!failure)
                continue;
            // Some rules leave the telling to a routine of their own, which has shown it.
            const QString message = failure->message.isEmpty() ? boxes.join(' ') : failure->message;
            result.failures.push_back({rule.number, message});
            if (!allRules_)
                break;
            // Reached only when all rules are wanted. If a failure clears column X, a later rule
            // that reads X ends the row with its own answer unrecorded, while rules that leave X
            // alone still report.
            for (const QString& column : failure->cleared) {
                row.clear(column);
                clearedByFailures.insert(column.toUpper());
            }
        }
    } catch (const std::exception& e) {
        // Adds the company to the error, which then leaves run() too: one row that cannot be
        // checked ends the whole run without results.
        throw std::runtime_error(QStringLiteral("empresa %1: %2")
                                     .arg(company)
                                     .arg(QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    return result;
}

} // namespace korvacheck
