// The library's exported functions. Nothing else leaves the library (see exports.map).
#include "library/EntryPoints.h"

#include "library/LibrarySetup.h"
#include "platform/ui/ActionGuard.h"

#include <QApplication>

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Start-up needs the host's application object; a host that loads the library before creating
// it gets the start-up at its first call instead.
korva::ModuleApplication* application() {
    if (!korva::ModuleApplication::instance() && qApp)
        new korva::ModuleApplication(korva::librarySetup());
    return korva::ModuleApplication::instance();
}

// No failure may cross into the host: it goes to the module's failure handler (the error
// dialog once DBSync has installed it).
void run(const std::function<void(korva::ModuleApplication&)>& action) {
    try {
        korva::ModuleApplication* app = application();
        if (!app)
            throw std::runtime_error("parametroscompragado: the host has no application object");
        action(*app);
    } catch (...) {
        ui::reportFailure(std::current_exception());
    }
}

__attribute__((constructor)) void onLoad() {
    application();
}

// Windows that outlive LibExit (the non-modal screen, the multi-select search dialog) go with
// the application object now, while their code is still loaded. Without a running Qt
// application there is nothing left to free.
__attribute__((destructor)) void onUnload() {
    if (qApp)
        delete korva::ModuleApplication::instance();
}

} // namespace

KORVA_EXPORT void DBSync(std::int32_t, void* databaseHandle, std::int32_t) {
    run([&](korva::ModuleApplication& app) {
        app.dbSync(static_cast<db::Connection*>(databaseHandle));
    });
}

KORVA_EXPORT void Ex_F_ParametrosCompraGado(std::int32_t, std::uint8_t modal) {
    run([&](korva::ModuleApplication& app) { app.openParametersScreen(modal != 0); });
}

KORVA_EXPORT void LibExit() {
    run([](korva::ModuleApplication& app) { app.libExit(); });
}
