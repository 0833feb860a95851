/*
 * Decides whether a name can stand bare in a statement, and quotes names and text literals by
 * doubling the quote character inside them.
 */
#include "platform/db/dialect/DialectRules.h"

namespace db {

QString DialectRules::bareOrQuoted(const QString& name) const {
    bool plain = !name.isEmpty() && !name[0].isDigit() && name[0] != u'$';
    for (QChar c : name) {
        // Upper-case letters fail this test, so CODIGO comes out quoted while codigo stays bare.
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                        (c == u'$' && dollarInBareNames());
        if (!ok) {
            plain = false;
            break;
        }
    }
    return plain ? name : doubleQuoted(name);
}

QString doubleQuoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString singleQuoted(const QString& text) {
    QString q = text;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

} // namespace db
