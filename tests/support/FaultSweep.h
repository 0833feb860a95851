#pragma once

// A fault at every statement of a save: the save runs with statement 1 failing, then 2, and so
// on, until a run ends before the armed statement (it went through). After each failed run the
// caller checks that nothing was written and that the user's work is still there.

#include "platform/db/Connection.h"
#include "platform/db/FaultInjection.h"

#include <QStringList>
#include <functional>

namespace testdb {

// Every row of the tables, in the order of their first column, one line each: what a failed
// save must leave as it was.
inline QString dump(db::Connection& c, const QStringList& tables) {
    QStringList lines;
    for (const QString& table : tables) {
        lines << QStringLiteral("-- ") + table;
        for (const QVariantList& row :
             c.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table))) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

struct SweepFigures {
    quint64 statements = 0; // of the run that went through
    quint64 faults = 0;     // runs failed, one per statement
};

// Runs `save` with the fault at 1, 2, ...; `afterFault(k)` runs after each failed run. Stops at
// the first run that does not reach its armed statement (or at `limit` runs). `prepare`, when
// given, runs before each run with no fault armed.
inline SweepFigures sweepFaults(db::Connection& c, const std::function<void()>& save,
                                const std::function<void(quint64)>& afterFault,
                                const std::function<void()>& prepare = {}, quint64 limit = 400) {
    SweepFigures figures;
    for (quint64 k = 1; k <= limit; ++k) {
        if (prepare)
            prepare();
        bool fired = false;
        quint64 ran = 0;
        {
            db::FaultInjection fault(c, k);
            save();
            fired = fault.fired();
            ran = fault.statements();
        }
        if (!fired) {
            figures.statements = ran;
            return figures;
        }
        ++figures.faults;
        afterFault(k);
    }
    return figures;
}

} // namespace testdb
