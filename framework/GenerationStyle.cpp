/*
 * Turns a window's text rows into a translation table, one entry per element name, and registers
 * it with the language dispatcher.
 */
#include "framework/GenerationStyle.h"

#include "platform/i18n/LanguageDispatcher.h"

#include <QAction>
#include <QWidget>

namespace fw {

void registerTexts(QWidget* window, std::span<const TextRow> rows, TextScope scope) {
    i18n::Table table;
    for (const TextRow& r : rows) {
        if (r.message && scope == TextScope::MenuItemsOnly)
            continue;
        const auto property = r.message ? i18n::Property::Text : i18n::Property::Caption;
        for (const QString& name : QString::fromLatin1(r.names).split(QLatin1Char(' '))) {
            // "B_Novo Novo1" splits into two names; with MenuItemsOnly only those of existing
            // QActions stay, so the menus must be built before this call.
            if (scope == TextScope::MenuItemsOnly && !window->findChild<QAction*>(name))
                continue;
            table.append({name, property, QString::fromUtf8(r.portuguese),
                          QString::fromUtf8(r.spanish), QString::fromUtf8(r.english)});
        }
    }
    if (!table.isEmpty())
        i18n::dispatcher().registerWindow(window, table);
}

} // namespace fw
