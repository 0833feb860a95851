#pragma once

// Driving korva-host and the real module library end to end, as a user would: find windows and
// controls by object name, click, press keys, type, answer message boxes, read what the
// windows show, and afterwards read the database.
//
// How it reaches korva-host: out of process. The test starts the real korva-host on the
// database under test, with --module pointing at a small agent library (Agent.cpp) instead of
// the module. korva-host goes through its usual start-up, hand-over and shut-down with it,
// none of which knows the difference; the agent
// loads the real libparametroscompragado.so and passes each call on unchanged, and from DBSync
// on it answers this driver over a local socket, from inside whatever event loop is running,
// the modal loops of the module's windows included. So:
// - nothing of the host or the module is replaced or scripted: the message boxes are the real
//   QMessageBox, the error dialog is the module's own, the database session is the host's;
// - a crash, a hang or an ASan report of the module ends one host process, not the test
//   program, and is seen as such (Host::log() holds korva-host's output);
// - the test's own steps stay plain sequential code, even while a modal window of the module
//   is waiting: each request that acts is answered once the host has settled, i.e. the action
//   returned or opened a modal window that now waits for the user.
// A host starts in well under a second, so each test can have its own.
//
// Paths name controls: "F_ParametrosCompraGadoDetalhe/DBEdit13" (a window, then anything below
// it), or just "DBEdit13" (anything inside the shown windows, the modal one first). Names are
// the objectNames of the module's windows; a part "=Caption" finds a control without a name
// by its text ("RadioGroupModeloNPR/=Modelo com Contrato").
//
// Every call throws e2e::DriverError when the request cannot be carried out (nothing by that
// name, a disabled or hidden control, a control behind a modal window, no answer in time, the
// host gone); gtest reports it as the test's failure.
//
// Usage:
//     e2e::Host host({.databaseUrl = testdb::freshHostUrl()});
//     host.waitForWindow("F_ParametrosCompraGado");
//     host.click("B_Altera");
//     host.waitForWindow("F_ParametrosCompraGadoDetalhe");
//     host.setFocus("DBEdit13");
//     host.key("DBEdit13", "F3");                 // the search dialog opens and waits
//     host.click("F_PesquisaGlobal5/B_OK");
//     host.click("B_Grava");
//     EXPECT_FALSE(host.message());               // no message box, no error dialog
//     host.click("F_ParametrosCompraGado/B_Sair");
//     EXPECT_EQ(host.waitForExit(), 0);
//     // then read the database through db::Connection::open(url)

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stdexcept>

class QLocalServer;
class QLocalSocket;

namespace e2e {

class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostOptions {
    QString databaseUrl; // a SQLite file or a PostgreSQL URL (required)
    int company = 1;
    int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
    QStringList extraArguments;
};

// A shown window, the one the user deals with first coming first (the modal one).
struct Window {
    QString name;
    QString className;
    QString title;
    bool modal = false;
    bool active = false;
};

// What a control (or menu item) shows. `text` is what the user reads in it: an edit's text, a
// button's or label's caption, a memo's text, a combo box's current item, a group's title, a
// window's title.
struct Control {
    QString name;
    QString className;
    QString text;
    QString window; // objectName of the control's window
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    std::optional<bool> readOnly; // edits and memos
    std::optional<bool> checked;  // check boxes, radio buttons, checkable items
    QString current;              // tab widgets: the current page's name
    QStringList pages;            // tab widgets: the pages' names
    QStringList items;            // combo boxes: the items' texts
};

// The rows a grid has read, as shown: check-box cells as "1" or "0", the others as text.
struct Grid {
    QStringList columns; // the column titles
    QList<QStringList> rows;
    int current = -1;
    // The cell under a column title; throws when there is no such row or column.
    QString cell(int row, const QString& column) const;
};

// The message box on the screen.
struct Message {
    QString text;
    QString caption;
    QString icon; // "warning", "error", "information", "question"
    QStringList buttons;
};

// A data set of the module by name: its state and the current row's values (upper-case column
// names). For reading what a window holds that no control shows.
struct DataSet {
    QString state; // "Inactive", "Browse", "Edit", "Insert"
    int recNo = -1;
    int fetched = 0;
    bool updatesPending = false;
    QVariantMap fields;
};

class Host {
public:
    // Starts korva-host on the database and waits until the module's session is up (DBSync
    // ran). The routine's screen is opened right after; wait for it with waitForWindow.
    explicit Host(const HostOptions& options);
    // Ends a host still running (killed), after any remaining request.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- reading (answered at once) ----
    QList<Window> windows();
    // The shown windows' names, the modal one first.
    QStringList windowNames();
    // Waits until a window of that name is shown; false when it is not within the time.
    bool waitForWindow(const QString& name, int timeoutMs = 10000);
    // Waits until no shown window has that name.
    bool waitForWindowGone(const QString& name, int timeoutMs = 10000);
    // Whether the path names anything at all, in shown or hidden windows (an object that was
    // released is gone).
    bool exists(const QString& path);
    Control control(const QString& path);
    // Every named control and menu item below the path (for finding names while writing a
    // test).
    QList<Control> tree(const QString& path);
    // The control with the focus ("" when none), and its window.
    QString focusedControl();
    Grid grid(const QString& path);
    // The message box shown now, if any.
    std::optional<Message> message();
    DataSet dataSet(const QString& name);
    // The text on the host's clipboard (what "Copiar informações técnicas" and the like copied).
    QString clipboard();

    // ---- acting (answered once the host has settled) ----
    // A button's click (a mouse click on it) or a menu item's trigger.
    void click(const QString& path);
    // A key with its modifiers, in QKeySequence's words: "F3", "Return", "Escape", "Tab",
    // "Ctrl+S", "Ctrl+Del"... An empty path sends it to the control with the focus.
    void key(const QString& path, const QString& keys);
    // Types the text into the control (an empty path: the one with the focus).
    void type(const QString& path, const QString& text);
    // Pastes the text over everything the control holds (select all, Ctrl+V), as a user does
    // with a text that cannot be typed; any text travels exactly, a NUL or a lone surrogate
    // included. Control::text reads back exactly too.
    void paste(const QString& path, const QString& text);
    // As a click into the control: its window comes to the front and the control gets the
    // focus, so the control that had it is left (its exit check runs).
    void setFocus(const QString& path);
    // Clicks the message box's button with that caption ("OK", "Sim", "Não", "Cancela"...;
    // accelerators and letter case ignored). Throws when no box is shown.
    void answer(const QString& button);
    // As a click on a page's tab: the page of that name (in any tab widget) comes up.
    void selectPage(const QString& path);
    // A click on a grid cell (the column by title); a double click on it; a click on a
    // check-box cell's box.
    void gridSelect(const QString& path, int row, const QString& column);
    void gridDoubleClick(const QString& path, int row, const QString& column);
    void gridToggle(const QString& path, int row, const QString& column);
    // A click on the title of a column (by its title).
    void gridTitleClick(const QString& path, const QString& column);
    // Puts a data set's row into edit ("edit") or adds one ("append", "insert") and sets the
    // values: what the grid of a list not built yet would do. Prefer the controls.
    void editDataSet(const QString& name, const QString& mode, const QVariantMap& values);

    // ---- ending ----
    // Waits for korva-host to end (after the routine's screen was closed) and returns its exit
    // code; -1 when it crashed; throws when it does not end in time.
    int waitForExit(int timeoutMs = 30000);
    // What korva-host and the module wrote to their standard error so far.
    QString log();

private:
    QJsonObject request(QJsonObject request, int timeoutMs = 30000);
    Control controlFrom(const QJsonObject& o) const;

    std::unique_ptr<QLocalServer> server_;
    QLocalSocket* socket_ = nullptr;
    QProcess process_;
    QTemporaryFile output_; // korva-host's standard output and error, in order
    QByteArray pending_;
    qint64 nextId_ = 1;
};

} // namespace e2e
