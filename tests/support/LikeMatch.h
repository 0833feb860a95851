#pragma once

// What a LIKE of the host dialect finds, worked out in the test itself: '%' stands for any run
// of characters, '_' for exactly one character (a whole code point, also outside the basic
// plane), and every other character, a backslash included, only for itself. Tests of typed
// words compare the rows a screen finds with the rows this says a LIKE must find.

#include <QString>
#include <QVector>

namespace hostile {

inline bool likeMatches(const QString& text, const QString& pattern) {
    const QList<uint> t = text.toUcs4();
    const QList<uint> p = pattern.toUcs4();
    // Greedy matching with one backtrack point: the last '%' seen and where the text stood.
    qsizetype ti = 0, pi = 0, star = -1, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '%') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && (p[pi] == '_' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (star >= 0) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '%')
        ++pi;
    return pi == p.size();
}

} // namespace hostile
