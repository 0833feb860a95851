/*
 * Builds the module-wide objects and the screen registry from a Setup table, then serves the three
 * exported calls on them. The constructor fills objects_ and publishes DataModule_Library, which
 * dbSync needs and libExit clears when it deletes that object. So dbSync works only between
 * start-up and libExit, and throws once the data module is gone.
 */
#include "library/ModuleApplication.h"

#include "module/DataModuleLibrary.h"
#include "module/DbRoutines.h"
#include "module/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace korva {

namespace {

ModuleApplication* theInstance = nullptr;

// Splits on CR LF only and drops empty lines, so "A=1\r\n\r\nB=2\r\n" gives two entries.
QStringList paramLines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

} // namespace

ModuleApplication::ModuleApplication(Setup setup) : setup_(std::move(setup)) {
    setObjectName(QStringLiteral("Application"));
    setAttribute(Qt::WA_DontShowOnScreen);
    // Published before the factories run, so an object under construction can already call
    // instance(); object() finds only the entries appended before it.
    theInstance = this;
    for (const ModuleObject& entry : setup_.objects) {
        if (!entry.create)
            continue;
        QObject* object = entry.create(this);
        if (auto* dm = qobject_cast<TDataModule_Library*>(object))
            DataModule_Library = dm;
        objects_.append({QString::fromLatin1(entry.name), object, entry.freedAtExit});
    }
    for (const ModuleScreen& screen : setup_.screens)
        registerScreen(QString::fromLatin1(screen.className), screen.create);
}

ModuleApplication::~ModuleApplication() {
    for (const ModuleScreen& screen : setup_.screens)
        unregisterScreen(QString::fromLatin1(screen.className));
    // The remaining children are deleted by the QWidget destructor after this body, so they
    // already see a null instance().
    if (theInstance == this)
        theInstance = nullptr;
}

ModuleApplication* ModuleApplication::instance() {
    return theInstance;
}

QObject* ModuleApplication::object(const QString& name) const {
    for (const Created& c : objects_)
        if (c.name == name)
            return c.object;
    return nullptr;
}

void ModuleApplication::dbSync(db::Connection* handle) {
    // Installed first, so a failure further down in this call already reaches the new handler.
    if (setup_.errorHandler)
        ui::setErrorHandler(setup_.errorHandler());
    if (!DataModule_Library)
        throw db::DatabaseError(QStringLiteral("Data_Base: the shared data module does not exist"));
    db::Database& database = *DataModule_Library->Database1;
    database.closeDataSets();
    database.detach();
    // This first adoption is there so that the session parameters can be read; the second one puts
    // the database back on the same handle with them in place.
    database.adopt(handle);
    const QString params = LeParametrosSessao();
    // The parameters can only be replaced while the component holds no session.
    database.detach();
    database.setParams(paramLines(params));
    database.adopt(handle);
    DataModule_Library->siLangDispatcher_Main->setLanguage(languageFromParams(database.params()));
}

void ModuleApplication::openParametersScreen(bool modal) {
    QWidget* screen = createScreen(QString::fromLatin1(kParametersScreen), this);
    // Owned by the application object, but a window of its own.
    if (!screen->isWindow())
        screen->setWindowFlag(Qt::Window);
    parametersScreen_ = screen;
    if (!modal) {
        // No clock check here; the time is still read, as the routine always did.
        DataHoraServidor();
        screen->show();
        return;
    }
    // A modal screen lives for this call only, whatever happens.
    std::unique_ptr<QWidget> owned(screen);
    const QDateTime server = DataHoraServidor();
    if (clocksDisagree(server, localClock())) {
        ui::messageBox(
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            ui::MsgKind::Warning);
        return;
    }
    ui::execModal(screen);
}

void ModuleApplication::libExit() {
    for (Created& c : objects_) {
        if (!c.freedAtExit)
            continue;
        QObject* object = c.object;
        // Emptied before the delete, so object() no longer gives it out while its destructor runs.
        // The entry stays in the list, and a second libExit deletes only null pointers.
        c.object = nullptr;
        if (object == DataModule_Library)
            DataModule_Library = nullptr;
        delete object;
    }
    // The error dialog is gone: failures go back to the plain error box.
    ui::setErrorHandler({});
}

} // namespace korva
