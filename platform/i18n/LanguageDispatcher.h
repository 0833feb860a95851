#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace i18n {

// The module's languages, in the dispatcher's order.
enum Language : int { Portuguese = 1, Spanish = 2, English = 3 };
constexpr int LanguageCount = 3;
QString languageName(int language); // "Portuguese", "Spanish", "English"

// Which text of an element a row translates.
//  Caption: a window's title, a button's, label's, check box's, group box's, action's (menu
//           item's) text, a tab page's tab text.
//  Hint:    the tool tip (and status tip) of a widget or action.
//  Text:    no element: a message of the window's own, read with text() ("IDS_0").
enum class Property { Caption, Hint, Text };

// One row of a window's table: the element (objectName, or the id of a text) and its texts in
// Portuguese, Spanish and English. An empty Spanish or English cell keeps the Portuguese text.
struct Entry {
    QString name;
    Property property = Property::Caption;
    QString portuguese;
    QString spanish;
    QString english;
};
using Table = QList<Entry>;

// The language dispatcher: windows register with their table when created; switching the
// language rewrites every registered window's elements and then sends each window a
// QEvent::LanguageChange (so a window can redo texts it composes itself, in changeEvent).
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static LanguageDispatcher& instance();

    int language() const { return language_; }
    // Selects the active language (1..3) and updates every registered window. Returns false
    // and changes nothing for a number outside 1..3.
    bool setLanguage(int language);

    // Registers a window with its table (a second call adds rows: a derived window adds its
    // own to its base's; a row for a name already present replaces it). The window's texts
    // take the active language at once. The window leaves when destroyed.
    void registerWindow(QWidget* window, const Table& table);
    void unregisterWindow(QWidget* window);
    bool isRegistered(const QWidget* window) const;

    // A text of the window's own ("IDS_0") in the active language; empty when the window has no
    // such row.
    QString text(const QWidget* window, const QString& id) const;

    // The table row for a name, or nullptr.
    const Entry* find(const QWidget* window, const QString& name,
                      Property property = Property::Caption) const;

    // Applies the active language to one window again (after it built more elements).
    void translate(QWidget* window) const;

signals:
    void languageChanged(int language);

private:
    LanguageDispatcher() = default;
    struct Registered {
        QPointer<QWidget> window;
        Table table;
    };
    Registered* entryFor(const QWidget* window);
    const Registered* entryFor(const QWidget* window) const;

    int language_ = Portuguese;
    QList<Registered> windows_;
};

// Short forms on the one dispatcher.
inline LanguageDispatcher& dispatcher() {
    return LanguageDispatcher::instance();
}
inline int activeLanguage() {
    return LanguageDispatcher::instance().language();
}
inline QString text(const QWidget* window, const QString& id) {
    return LanguageDispatcher::instance().text(window, id);
}

// The text of a row in a language (an empty cell gives the Portuguese text).
QString pick(const Entry& entry, int language);

} // namespace i18n
