#pragma once

#include "host/app/CheckResult.h"
#include "host/app/MessageLog.h"
#include "parameters/validation/EditorValidacao.h"
#include "parameters/validation/MainTableBeforePost.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// The checks a parameters row passes on save, run over the rows already stored, without a
// window and without writing: what the rules derive or clear stays in memory.
namespace korvacheck {

// A stored row as the rules see it: the data set's current row, with the rules' writes kept
// aside, and the columns each rule reads noted (to tell which rules rest on an earlier one).
class RegistroArmazenado : public parametros::validacao::Registro {
public:
    explicit RegistroArmazenado(db::Query& rows) : rows_(rows) {}

    QVariant value(const QString& column) const override;
    QVariant oldValue(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;
    bool inserting() const override { return false; }

    // Forgets the writes: the data set has moved to another row.
    void reset();
    // The columns read since the last call (upper case).
    QSet<QString> takeReads();

private:
    db::Query& rows_;
    QHash<QString, QVariant> written_;
    mutable QSet<QString> reads_;
};

// The editor's side of the checks without a window: every control counts as reachable (so a
// check that refuses only where the user can be taken to the field refuses), there is no
// pending sub-grid row, and pages and focus go nowhere.
class EditorDeVerificacao : public parametros::validacao::EditorValidacao {
public:
    explicit EditorDeVerificacao(int planoContasUnificado) : plano_(planoContasUnificado) {}

    int planoContasUnificado() const override { return plano_; }
    bool canTakeFocus(const QString&) const override { return true; }
    void postPendingTfsa() override {}
    void showPages(const QStringList&) override {}
    void focusControl(const QString&) override {}

private:
    int plano_;
};

// Runs the rules over the stored rows on the database named "Data_Base". Reads only; the
// caller keeps the session from writing.
class ParametrosCheck {
public:
    explicit ParametrosCheck(bool allRules);

    // The report's key columns: the company and its name.
    static QStringList keyColumns();
    // Every row the parameters screen lists, or the one of a company (none when it has no
    // row). progress is told after each row.
    std::vector<CheckedRow> run(std::optional<qint64> company,
                                const std::function<void(int done)>& progress = {});
    // How many rows run() would check without a company (for the progress line).
    static int storedRows();

private:
    CheckedRow check(RegistroArmazenado& row);

    bool allRules_;
    QObject owner_;
    parametros::validacao::ConsultasValidacao queries_;
    EditorDeVerificacao editor_;
    MessageLog messages_;
};

} // namespace korvacheck
