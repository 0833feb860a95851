/*
 * Keeps the texts of registered windows in the active language. A window registers with a table of
 * entries, and applyTable finds the elements by object name and sets their captions or hints; this
 * happens on registration, on translate and on every accepted setLanguage. Entries with
 * Property::Text belong to no element and are read through text() instead. Separately, a static
 * object connects the data-access layer to sessionValueTexts for as long as this module is loaded.
 */
#include "platform/i18n/LanguageDispatcher.h"

#include "platform/i18n/ValueTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace i18n {

QString languageName(int language) {
    switch (language) {
    case Portuguese:
        return QStringLiteral("Portuguese");
    case Spanish:
        return QStringLiteral("Spanish");
    case English:
        return QStringLiteral("English");
    }
    return {};
}

// A number that is neither Spanish nor English selects Portuguese, so an unknown language still
// gives a text.
QString pick(const Entry& entry, int language) {
    const QString& t = language == Spanish   ? entry.spanish
                       : language == English ? entry.english
                                             : entry.portuguese;
    return t.isEmpty() ? entry.portuguese : t;
}

namespace {

// A widget that is a page of a tab control: the tab control and the page's index.
QTabWidget* owningTabWidget(QWidget* page, int* index) {
    // QTabWidget keeps its pages in a QStackedWidget of its own, so the tab control is the page's
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(page);
    return *index >= 0 ? tabs : nullptr;
}

// The order of the tests matters. A tab page comes first because it may itself be a group box or
// label, and the tab's text is what must change. A menu comes before isWindow() because a QMenu is
// a popup window and would otherwise get a window title. A widget without a "text" property is
// left alone.
void setCaption(QObject* element, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(element)) {
        action->setText(text);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(element);
    if (!widget) {
        element->setProperty("text", text);
        return;
    }
    int tabIndex = -1;
    if (QTabWidget* tabs = owningTabWidget(widget, &tabIndex))
        tabs->setTabText(tabIndex, text);
    else if (auto* menu = qobject_cast<QMenu*>(widget))
        menu->setTitle(text);
    else if (widget->isWindow())
        widget->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (widget->metaObject()->indexOfProperty("text") >= 0)
        widget->setProperty("text", text);
}

void setHint(QObject* element, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(element)) {
        action->setToolTip(text);
        action->setStatusTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(element)) {
        widget->setToolTip(text);
        widget->setStatusTip(text);
    }
}

// Every object of the window called `name`, the window itself included.
QList<QObject*> elementsNamed(QWidget* window, const QString& name) {
    // findChildren searches all levels below the window but leaves out the window itself. Elements
    // that share a name all get the same text.
    QList<QObject*> found = window->findChildren<QObject*>(name);
    if (window->objectName() == name)
        found.prepend(window);
    return found;
}

void applyTable(QWidget* window, const Table& table, int language) {
    for (const Entry& entry : table) {
        if (entry.property == Property::Text)
            continue;
        const QString text = pick(entry, language);
        for (QObject* element : elementsNamed(window, entry.name)) {
            if (entry.property == Property::Caption)
                setCaption(element, text);
            else
                setHint(element, text);
        }
    }
}

// Values the data-access layer refuses, and numbers it displays, follow the active language from
// the start (before any window has asked for the dispatcher). A module unloaded at run time
// hands the layer back what it had, so the layer never calls into code that is gone.
class ValueTextsInstaller {
public:
    // The previous source is saved before the body replaces it.
    ValueTextsInstaller() : previous_(db::sessionValueTextsSource()) {
        db::setSessionValueTextsSource(&i18n::sessionValueTexts);
    }
    ~ValueTextsInstaller() {
        // Restores only while our function is still installed; a source set later by someone else
        // stays in place.
        if (db::sessionValueTextsSource() == &i18n::sessionValueTexts)
            db::setSessionValueTextsSource(previous_);
    }
    ValueTextsInstaller(const ValueTextsInstaller&) = delete;
    ValueTextsInstaller& operator=(const ValueTextsInstaller&) = delete;

private:
    db::SessionValueTextsSource previous_;
};
const ValueTextsInstaller valueTextsInstaller;

} // namespace

LanguageDispatcher& LanguageDispatcher::instance() {
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

bool LanguageDispatcher::setLanguage(int language) {
    if (language < Portuguese || language > English)
        return false;
    // Set before the loop, so that a window calling text() from its changeEvent already reads the
    // new language.
    language_ = language;
    // Copy: a window may register or leave while it handles its LanguageChange.
    const QList<Registered> windows = windows_;
    for (const Registered& r : windows) {
        // The copy still holds windows destroyed during the loop; their QPointer has turned null.
        if (!r.window)
            continue;
        applyTable(r.window, r.table, language_);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(r.window, &change);
    }
    // Emitted after the windows are updated, and also when the language chosen was already active.
    emit languageChanged(language_);
    return true;
}

// The pointer leads into windows_ and holds only until that list changes.
LanguageDispatcher::Registered* LanguageDispatcher::entryFor(const QWidget* window) {
    for (Registered& r : windows_)
        if (r.window == window)
            return &r;
    return nullptr;
}

const LanguageDispatcher::Registered* LanguageDispatcher::entryFor(const QWidget* window) const {
    for (const Registered& r : windows_)
        if (r.window == window)
            return &r;
    return nullptr;
}

void LanguageDispatcher::registerWindow(QWidget* window, const Table& table) {
    if (!window)
        return;
    Registered* r = entryFor(window);
    if (!r) {
        windows_.append(Registered{window, {}});
        // Taken after the append, which may move the list's items.
        r = &windows_.last();
        connect(window, &QObject::destroyed, this, [this](QObject* gone) {
            // Qt clears a QPointer before it emits destroyed, so the null test is what finds the
            // entry of the dying window.
            windows_.removeIf(
                [gone](const Registered& x) { return !x.window || x.window.data() == gone; });
        });
    }
    // Rows are matched on name and property together, so a caption and a hint for the same element
    // stay separate rows. When the given table repeats a row, the last one wins.
    for (const Entry& entry : table) {
        auto same = [&](const Entry& e) {
            return e.property == entry.property && e.name == entry.name;
        };
        auto it = std::find_if(r->table.begin(), r->table.end(), same);
        if (it != r->table.end())
            *it = entry;
        else
            r->table.append(entry);
    }
    // Applies the merged table, so rows from earlier calls are written again too.
    applyTable(window, r->table, language_);
}

void LanguageDispatcher::unregisterWindow(QWidget* window) {
    windows_.removeIf([window](const Registered& x) { return x.window == window; });
}

bool LanguageDispatcher::isRegistered(const QWidget* window) const {
    // A cleared QPointer equals nullptr, so a null window is turned away before the search.
    return window && entryFor(window) != nullptr;
}

// The result points into the stored table: use it before rows are added or the window leaves.
const Entry* LanguageDispatcher::find(const QWidget* window, const QString& name,
                                      Property property) const {
    const Registered* r = entryFor(window);
    if (!r)
        return nullptr;
    for (const Entry& e : r->table)
        if (e.property == property && e.name == name)
            return &e;
    return nullptr;
}

QString LanguageDispatcher::text(const QWidget* window, const QString& id) const {
    // Looks only at Text rows, so a caption with the same name is not returned.
    const Entry* e = find(window, id, Property::Text);
    return e ? pick(*e, language_) : QString();
}

void LanguageDispatcher::translate(QWidget* window) const {
    if (const Registered* r = entryFor(window))
        applyTable(window, r->table, language_);
}

} // namespace i18n
