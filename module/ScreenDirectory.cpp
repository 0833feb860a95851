/*
 * Maps window class names to factories in one process-wide table that registration fills and
 * createScreen reads, so registering a name again replaces its factory.
 */
#include "module/ScreenDirectory.h"

#include "platform/db/Errors.h"

#include <QHash>

namespace korva {

namespace {

// Built on the first call, so the map exists even when a static initialiser elsewhere registers a
// screen.
QHash<QString, ScreenFactory>& directory() {
    static QHash<QString, ScreenFactory> screens;
    return screens;
}

} // namespace

void registerScreen(const QString& className, ScreenFactory factory) {
    directory().insert(className, std::move(factory));
}

void unregisterScreen(const QString& className) {
    directory().remove(className);
}

bool hasScreen(const QString& className) {
    return directory().contains(className);
}

QWidget* createScreen(const QString& className, QWidget* owner) {
    const auto it = directory().constFind(className);
    if (it == directory().constEnd() || !*it)
        throw db::DatabaseError(
            QStringLiteral("A janela %1 não faz parte desta instalação.").arg(className));
    return (*it)(owner);
}

} // namespace korva
