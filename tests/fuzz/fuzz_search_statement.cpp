// The statement a word search builds (framework/search/SearchStatement) from a typed word and a
// chosen column, checked on every input for what keeps it safe:
//   - the text does not depend on the word at all (the word only reaches the bound value);
//   - the text holds exactly one parameter, the word's, and every engine's translation binds
//     exactly that one placeholder;
//   - the column name cannot change the statement's shape: the text cuts into the same kinds of
//     tokens as with a plain name, so whatever the name holds stays inside one quoted name;
//   - the bound value is the word, trimmed and case-adjusted, with the operator's wildcards.
// Input: byte 0 picks the operator, byte 1 the letter case (bits 0-1) and whether the column is
// text (bit 2), byte 2 the caller's statement; the rest, as UTF-8, is the column name up to the
// first zero byte and the typed word after it.
#include "framework/search/SearchStatement.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/dialect/Tokenizer.h"
#include "tests/platform/db/TestHostProfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

using namespace fw::search;

// Statements the screens hand to the search dialogs: plain, with a literal that looks like a
// parameter, with schema-qualified names and a marker comment of their own.
const char* const kCallerStatements[] = {
    "SELECT CODIGO, DESCRICAO FROM KORVA_VEN.GRUPO_ICMS",
    "select e.codigo, e.razao_social from korva_fis.empresa e where e.tipo <> ':X' /*PRG# 6101*/",
    "SELECT \"Código\", NVL(NOME, ' ') NOME FROM KORVA.ESTADO ORDER BY 1",
};

struct Built {
    QString text;
    QString value;
};

Built build(const QString& caller, const QString& field, bool textField, const QString& op,
            LetterCase letterCase, const QString& word) {
    const Predicate p = searchCondition(field, textField, op, letterCase, word);
    return {withCondition(wrapStatement(caller, field), p.sql).join(QLatin1Char('\n')), p.value};
}

std::vector<db::Kind> kindsOf(const QString& text) {
    std::vector<db::Kind> kinds;
    for (const db::Token& t : db::tokenize(text))
        kinds.push_back(t.kind);
    return kinds;
}

QString expectedValue(const QString& op, const QString& word) {
    if (op == QLatin1String("Contendo"))
        return QLatin1Char('%') + word + QLatin1Char('%');
    if (op == QLatin1String("Iniciado"))
        return word + QLatin1Char('%');
    if (op == QLatin1String("Finalizado"))
        return QLatin1Char('%') + word;
    return word;
}

[[noreturn]] void fail(const char* property, const QString& text) {
    std::fprintf(stderr, "search statement: %s\n%s\n", property, qPrintable(text));
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    static const db::HostProfile host = testHostProfile();
    const QString op = QLatin1String(kOperators5[data[0] % std::size(kOperators5)]);
    const auto letterCase = LetterCase(std::min(data[1] & 3, 2));
    const bool textField = (data[1] & 4) != 0;
    const QString caller =
        QString::fromUtf8(kCallerStatements[data[2] % std::size(kCallerStatements)]);
    const QByteArray rest(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const qsizetype zero = rest.indexOf('\0');
    const QString field = QString::fromUtf8(zero < 0 ? rest : rest.left(zero));
    const QString word = zero < 0 ? QString() : QString::fromUtf8(rest.mid(zero + 1));
    // The column is one the caller's statement lists, so it has a name; a blank one names
    // nothing on any engine (and the default order trims it away).
    if (field.trimmed().isEmpty())
        return 0;

    const Built b = build(caller, field, textField, op, letterCase, word);
    if (b.text != build(caller, field, textField, op, letterCase, QStringLiteral("x")).text)
        fail("the typed word changed the statement text", b.text);
    if (b.value != expectedValue(op, caseAdjusted(word, letterCase).trimmed()))
        fail("the bound value is not the typed word", b.value);

    const QStringList params = db::hostParameterNames(b.text);
    if (params.size() != 1 || params.first().compare(kWordParam, Qt::CaseInsensitive) != 0)
        fail("the statement does not hold exactly the word's parameter", b.text);

    const QString plain = build(caller, QStringLiteral("F"), textField, op, letterCase, word).text;
    try {
        if (kindsOf(b.text) != kindsOf(plain))
            fail("the column name changed the statement's tokens", b.text);
    } catch (const db::DatabaseError&) {
        fail("the tokenizer refused the statement", b.text);
    }

    for (const db::Engine engine :
         {db::Engine::PostgreSQL, db::Engine::SQLite, db::Engine::Oracle}) {
        try {
            const db::Translation t = db::translate(b.text, engine, host);
            if (t.statements.size() != 1 || t.statements.front().paramNames.size() != 1 ||
                t.statements.front().paramNames.first().compare(kWordParam, Qt::CaseInsensitive))
                fail("the translation does not bind exactly the word's parameter once", b.text);
        } catch (const db::DatabaseError& e) {
            fail(e.what(), b.text);
        }
    }
    return 0;
}
