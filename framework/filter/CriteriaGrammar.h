#pragma once

#include <QString>
#include <QStringList>

// The criteria a user may write by hand into the generation-2 filter, which end up inside the
// list's statement. Only a small condition language is let through:
//
//   condition  := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | "(" condition ")" | predicate
//   predicate  := operand ( compare operand
//                         | [NOT] LIKE operand
//                         | [NOT] BETWEEN operand AND operand
//                         | [NOT] IN "(" operand { "," operand } ")"
//                         | IS [NOT] NULL )
//   compare    := "=" | "<>" | "!=" | "<" | ">" | "<=" | ">="
//   operand    := column | number | "-" number | 'text' | TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY')
//   column     := one of the list's own column names, bare or in double quotes
//
// Keywords in any letter case; texts with their quotes doubled. Everything else (a semicolon, a
// comment, a function, a sub-select, UNION, an unknown name...) is refused before any statement
// is built, so whatever passes can only narrow the list it is written for.
//
// Pure: no window, no database. The filter dialog, its tests and the fuzz target call it alike.
namespace fw::filter {

struct CriteriaCheck {
    bool accepted = false;
    // Why the text was refused, for the user (empty when accepted).
    QString reason;
};

// Checks a criteria text against the grammar, `columns` being the names the list's statement
// gives its columns (compared without regard to letter case). A text of blanks only is an
// empty condition and is accepted.
CriteriaCheck checkCriteria(const QString& text, const QStringList& columns);

} // namespace fw::filter
