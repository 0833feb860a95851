/*
 * Builds one set of value conventions per language, a locale plus five refusal messages, and hands
 * out the set matching the dispatcher's active language. The messages come from a fixed table
 * through pick(), so an empty Spanish or English cell would give the Portuguese text. The sets are
 * built together on the first request and kept, so a language switch only changes which one is
 * returned.
 */
#include "platform/i18n/ValueTexts.h"

#include "platform/i18n/LanguageDispatcher.h"

#include <array>

namespace i18n {

namespace {

// The texts of refused values, in the order of db::ValueError::Problem. %1: the value given,
// %2: the field. A value too large keeps the host's own text.
const Entry kRefusals[] = {
    {QStringLiteral("NotWhole"), Property::Text,
     QStringLiteral("'%1' não é um valor inteiro válido para o campo '%2'"),
     QStringLiteral("'%1' no es un valor entero válido para el campo '%2'"),
     QStringLiteral("'%1' is not a valid integer value for field '%2'")},
    {QStringLiteral("NotNumber"), Property::Text,
     QStringLiteral("'%1' não é um valor numérico válido para o campo '%2'"),
     QStringLiteral("'%1' no es un valor numérico válido para el campo '%2'"),
     QStringLiteral("'%1' is not a valid floating point value for field '%2'")},
    {QStringLiteral("NotDate"), Property::Text,
     QStringLiteral("'%1' não é uma data e hora válida para o campo '%2'"),
     QStringLiteral("'%1' no es una fecha y hora válida para el campo '%2'"),
     QStringLiteral("'%1' is not a valid date and time for field '%2'")},
    {QStringLiteral("OutOfRange"), Property::Text,
     QStringLiteral("Valor maior que o permitido para o campo!\nCampo: %2"),
     QStringLiteral("¡Valor mayor que el permitido para el campo!\nCampo: %2"),
     QStringLiteral("Value larger than the field allows!\nField: %2")},
    {QStringLiteral("NotStorable"), Property::Text,
     QStringLiteral("O texto do campo '%2' contém um caractere que não pode ser gravado "
                    "(caractere nulo ou inválido). Retire-o e tente novamente."),
     QStringLiteral("El texto del campo '%2' contiene un carácter que no se puede grabar "
                    "(carácter nulo o inválido). Quítelo e inténtelo de nuevo."),
     QStringLiteral("The text of field '%2' holds a character that cannot be stored (a null "
                    "character or an invalid one); remove it and try again.")},
};

QLocale localeOf(int language) {
    switch (language) {
    case Spanish:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    // Portuguese lands here along with any number outside the enum.
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

db::SessionValueTexts textsOf(int language) {
    // Rows are taken by position, not by their name, so reordering kRefusals would silently attach
    // messages to the wrong refusal.
    return db::makeSessionValueTexts(localeOf(language), pick(kRefusals[0], language),
                                     pick(kRefusals[1], language), pick(kRefusals[2], language),
                                     pick(kRefusals[3], language), pick(kRefusals[4], language));
}

} // namespace

// The reference stays valid until the program exits but is tied to the language active at the
// call; after a switch, call again to get the new set.
const db::SessionValueTexts& sessionValueTexts() {
    // The order must follow the Language numbers, because the lookup below is by position.
    static const std::array<db::SessionValueTexts, LanguageCount> texts{
        textsOf(Portuguese), textsOf(Spanish), textsOf(English)};
    // Languages count from 1 and the array from 0: English, 3, reads element 2. setLanguage()
    // refuses numbers outside 1..3, which keeps the index in range.
    return texts[size_t(activeLanguage() - 1)];
}

} // namespace i18n
