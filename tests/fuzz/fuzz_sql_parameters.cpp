// korva-sql's reading of its command line (-p :NAME=VALUE values, options) and of its standard
// input (UTF-8 check, statements separated by "/") on arbitrary bytes. Arguments are the input
// cut at NUL bytes; the whole input is also read as standard input.
#include "host/app/SqlOptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("korva-sql")};
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromUtf8(part);
    const SqlArguments parsed = parseSqlArguments(arguments);
    if (!parsed.options && !parsed.help && parsed.problem.isEmpty())
        __builtin_trap(); // refused without saying why
    const SqlInput input = readSqlInput(bytes);
    if (input.problem.isEmpty() != invalidUtf8At(bytes).isEmpty())
        __builtin_trap(); // the input refused exactly when it is not UTF-8
    // What the check accepts must decode without replacement characters.
    if (invalidUtf8At(bytes).isEmpty() && QString::fromUtf8(bytes).toUtf8() != bytes)
        __builtin_trap();
    return 0;
}
