/*
 * Turns the host's session rows into NAME=VALUE text and reads single values back out of such
 * lines. The result of LeParametrosSessao has to be kept, because the call deletes the rows it
 * read and a second one finds nothing unless new rows have arrived. languageFromParams builds on
 * paramValue, while clocksDisagree stands alone and only compares two times.
 */
#include "module/Session.h"

#include "module/Conversions.h"
#include "platform/db/Query.h"

namespace {

const QString kRowPrefix = QStringLiteral("*BDE*");

} // namespace

QString LeParametrosSessao() {
    QStringList lines;
    {
        db::Query q;
        q.setSqlText(QStringLiteral(
            "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString name = q.fieldByName(QStringLiteral("name")).asString();
            name.remove(kRowPrefix, Qt::CaseSensitive);
            lines << name + QLatin1Char('=') + q.fieldByName(QStringLiteral("c_value")).asString();
        }
    }
    db::Query del;
    del.setSqlText(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    del.execSql();
    return lines.join(QStringLiteral("\r\n"));
}

namespace korva {

QString paramValue(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "A=B=C" gives "B=C" for A; a line without one, or
        // with nothing before it, is skipped, and the first matching line wins.
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

int languageFromParams(const QStringList& params) {
    const int language = textToIntDef(paramValue(params, QStringLiteral("LANGUAGE")), 1);
    return language >= 1 && language <= 3 ? language : 1;
}

bool clocksDisagree(const QDateTime& server, const QDateTime& local) {
    constexpr qint64 kThreeHoursMs = 3LL * 60 * 60 * 1000;
    // Compare the clocks as read, whatever time zone each value carries.
    const QDateTime s(server.date(), server.time(), Qt::UTC);
    const QDateTime l(local.date(), local.time(), Qt::UTC);
    const qint64 diff = s.msecsTo(l);
    return diff > kThreeHoursMs || diff < -kThreeHoursMs;
}

} // namespace korva
