#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// What korva-check found, whichever kind of stored row it checked: the same report formats and
// exit status serve the parameters rows and the ICMS group items.
namespace korvacheck {

struct RuleFailure {
    int rule = 0;
    QString message;
};

// One stored row and how it fared: the values that name it, in the order of the table's key
// columns, and its failures (none means it would save).
struct CheckedRow {
    QVariantList key;
    std::vector<RuleFailure> failures;
};

// A run: the names of the key columns (the tsv header and the json keys) and the rows checked.
struct CheckTable {
    QStringList keyColumns;
    std::vector<CheckedRow> rows;

    bool allPass() const;
};

} // namespace korvacheck
