#pragma once

#include "module/ScreenDirectory.h"
#include "platform/ui/ActionGuard.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace db {
class Connection;
}

namespace korva {

// One module-wide object: created at start-up in table order, owned by the module's
// application object, and freed by LibExit when `freedAtExit` (the others go with the
// application object when the library is unloaded). An entry without a factory is a window
// that is not part of this build yet.
struct ModuleObject {
    const char* name;
    std::function<QObject*(QWidget* owner)> create;
    bool freedAtExit = true;
};

// A window that screens open by its class name (see ScreenDirectory.h).
struct ModuleScreen {
    const char* className;
    ScreenFactory create;
};

// The window the routine opens.
inline constexpr const char* kParametersScreen = "TF_ParametrosCompraGado";

// The module's application object: a hidden window that owns the module-wide objects and the
// screens the routine opens, and runs the three entry points.
class ModuleApplication : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // The error dialog's translation of failures, installed as the handler of every failure
    // that reaches the module's action guard.
    using ErrorHandlerFactory = std::function<ui::ErrorHandler()>;

    struct Setup {
        QList<ModuleObject> objects;
        ErrorHandlerFactory errorHandler;
        // Registered in the screen directory while the application object lives; the routine's
        // browse screen (kParametersScreen) among them.
        QList<ModuleScreen> screens;
    };

    // Start-up: creates the module-wide objects in order (the shared data module among them)
    // and registers the screens.
    explicit ModuleApplication(Setup setup);
    ~ModuleApplication() override;

    // The instance between start-up and its destruction, or null.
    static ModuleApplication* instance();

    // A module-wide object by name, or null (never created, or freed by LibExit).
    QObject* object(const QString& name) const;

    // Adopts the host's session, installs the error handler, loads and consumes the session
    // rows, and selects the language. Throws when the rows cannot be read or deleted; the
    // database then stays on the handle with its previous parameters.
    void dbSync(db::Connection* handle);

    // Creates the parameters browse screen and shows it: modally, unless the server's clock
    // and the workstation's differ by more than three hours; or not modally, without the check.
    void openParametersScreen(bool modal);

    // Frees the module-wide objects of the table that LibExit frees, in order.
    void libExit();

    // The screen the last openParametersScreen created (null once freed).
    QWidget* parametersScreen() const { return parametersScreen_; }

    // The workstation's clock (replaceable for tests).
    Clock localClock = [] { return QDateTime::currentDateTime(); };

private:
    struct Created {
        QString name;
        QPointer<QObject> object;
        bool freedAtExit;
    };
    Setup setup_;
    QList<Created> objects_;
    QPointer<QWidget> parametersScreen_;
};

} // namespace korva
