#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Windows that one screen folder opens although it may not include the folder that builds
// them (the parameters editor opens the ICMS groups, which sit beside it). The library fills
// the directory at start-up with a factory per window class; a screen asks for the window by
// its class name.
namespace korva {

using ScreenFactory = std::function<QWidget*(QWidget* owner)>;

void registerScreen(const QString& className, ScreenFactory factory);
void unregisterScreen(const QString& className);

// Whether this build can open the window (a button that opens it is disabled otherwise).
bool hasScreen(const QString& className);

// A new window of that class, owned by `owner`. Throws db::DatabaseError when the window is
// not part of this build.
QWidget* createScreen(const QString& className, QWidget* owner);

} // namespace korva
