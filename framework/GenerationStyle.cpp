#include "framework/GenerationStyle.h"

#include "platform/i18n/LanguageDispatcher.h"

namespace fw {

void registerTexts(QWidget* window, std::span<const TextRow> rows) {
    if (rows.empty())
        return;
    i18n::Table table;
    for (const TextRow& r : rows)
        table.append({QString::fromUtf8(r.name),
                      r.message ? i18n::Property::Text : i18n::Property::Caption,
                      QString::fromUtf8(r.portuguese), QString::fromUtf8(r.spanish),
                      QString::fromUtf8(r.english)});
    i18n::dispatcher().registerWindow(window, table);
}

} // namespace fw
