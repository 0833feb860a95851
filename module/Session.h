#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The session parameters the host leaves for the module in its session table, one
// "NAME=VALUE" line per row named "*BDE*NAME", in ascending order of n_value, lines joined by
// CR LF. The rows read are deleted in the same session; the module never commits.
QString LeParametrosSessao();

namespace korva {

// The language of the "LANGUAGE" line: 1 Portuguese, 2 Spanish, 3 English. Anything that is
// not one of these (missing, not a whole number, out of range) is Portuguese.
int languageFromParams(const QStringList& params);

// The value of a "NAME=VALUE" line (name matched without regard to case); empty when absent.
QString paramValue(const QStringList& params, const QString& name);

// True when the server's and the workstation's clocks differ by more than three hours
// (0.125 day) either way; exactly three hours still agree. Both are wall-clock times.
bool clocksDisagree(const QDateTime& server, const QDateTime& local);

} // namespace korva
