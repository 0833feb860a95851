// Feeds any bytes to the criteria grammar. The first line names the list's columns (separated
// by commas), the rest is the criteria text, so the fuzzer explores known and unknown names
// alike. The check must end, never crash, and agree with itself: a text accepted once is
// accepted again, and a refusal always says why.
#include "framework/filter/CriteriaGrammar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QStringList columns = newline < 0
                                    ? QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}
                                    : input.left(newline).split(QLatin1Char(','));
    const QString text = newline < 0 ? input : input.mid(newline + 1);

    const fw::filter::CriteriaCheck first = fw::filter::checkCriteria(text, columns);
    if (first.accepted != first.reason.isEmpty())
        std::abort();
    const fw::filter::CriteriaCheck again = fw::filter::checkCriteria(text, columns);
    if (again.accepted != first.accepted || again.reason != first.reason)
        std::abort();
    return 0;
}
