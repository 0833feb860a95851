// The agent: a module library that korva-host loads in place of the real one (--module). It
// loads the real module and passes the three entry points on to it unchanged; on DBSync it also
// connects to the test driver's local socket and answers its requests from inside korva-host's
// event loops (the modal loops of the module's windows included). See Protocol.h and
// HostDriver.h for the requests.
//
// It uses nothing of the module's own code but the data-access layer, which is a shared library
// and so the very one the module runs on: windows and controls are reached through Qt alone
// (object names, standard widget classes), data sets through db::Query.
#include "library/EntryPoints.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/e2e/driver/Protocol.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

// Each request is one JSON line on the socket, and the Agent looks its op up in one of two tables.
// Readers build their reply on the spot; actors only check the request, queue the work on the
// event loop and are answered once a few timer turns have passed. Controls are looked up again by
// path for each request, and queued work holds them through guarded pointers, as they may be gone
// when it runs. DBSync creates the agent, so it has to come before any request can be served;
// LibExit ends the module first, then the agent, then unloads the library.
#define AGENT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Types a text key by key. Characters the test library has no key for (beyond ASCII) go as key
// events carrying their text, as an input method sends them; a character outside the basic
// plane is one such event.
void typeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString piece(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            piece += text[++i];
        if (piece.size() == 1 && piece[0].unicode() < 0x7f) {
            QTest::keyClicks(w, piece);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, piece, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, piece, Qt::NoModifier);
    }
}

// ---- finding things ---------------------------------------------------------------------------

// The shown windows, the one the user deals with first: the modal window, the active one, then
// the others.
QList<QWidget*> shownWindows() {
    // The order matters to the callers: resolve takes the first window that matches, and
    // activateAsAWindowManagerWould activates the first one listed. A dialog that is both modal
    // and active is listed once, because of the contains checks; with dialog D over main window M
    // the list is D, M.
    QList<QWidget*> list;
    if (QWidget* modal = QApplication::activeModalWidget())
        list << modal;
    if (QWidget* active = QApplication::activeWindow(); active && !list.contains(active))
        list << active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !list.contains(w))
            list << w;
    return list;
}

// Every window, shown or not (hidden ones last).
QList<QWidget*> allWindows() {
    // Hidden windows go last so that a shown window wins over a hidden one of the same name.
    QList<QWidget*> list = shownWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!list.contains(w))
            list << w;
    return list;
}

// Declared ahead because findBelow compares captions, while the definition stands with the other
// describing functions.
QString textOf(QObject* o);

// Removes every ampersand, not just the one that marks the shortcut letter: "&Save" becomes
// "Save", and "A && B" becomes "A  B" with two spaces.
QString withoutAccelerator(QString text) {
    return text.remove('&');
}

// A part of a path: an objectName, or "=Caption" for a control without a name (the items of a
// radio group) known by its text.
QObject* findBelow(QObject* root, const QString& part) {
    // The search goes through all levels below root and is not limited to widgets, so actions and
    // data sets are found by name too; query() depends on that.
    if (!part.startsWith('='))
        return root->findChild<QObject*>(part);
    // Ampersands are taken out of the control's text but not out of the path, so a path has to
    // give the caption without them. The comparison is case-sensitive and the first match wins.
    // Only widgets are considered, so a menu action with the same text is not picked by accident.
    const QString caption = part.mid(1);
    for (QObject* o : root->findChildren<QObject*>())
        if (o->isWidgetType() && withoutAccelerator(textOf(o)) == caption)
            return o;
    return nullptr;
}

// "Window/Control/...": the first part names a window, or else anything inside the windows;
// each further part is found anywhere below the previous one.
QObject* resolve(const QString& path, bool hiddenWindowsToo) {
    // Empty parts are dropped, so "/A//B" reads as A, then B. A slash is always a divider here, so
    // a caption that contains one cannot be used in a path.
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nullptr;
    const QList<QWidget*> windows = hiddenWindowsToo ? allWindows() : shownWindows();
    QObject* at = nullptr;
    // Window names are tried in all windows before any control is, so a control that shares its
    // name with a window is reached only through a longer path.
    for (QWidget* w : windows)
        if (w->objectName() == parts.first()) {
            at = w;
            break;
        }
    // The !at in the condition ends the search at the first window that holds a match, which makes
    // the order of the window list decide between equal names.
    for (int i = 0; !at && i < windows.size(); ++i)
        at = findBelow(windows[i], parts.first());
    // A part that is not found sets at to null and ends the loop, so the result is null and not
    // the last control that did match. For "Win/Tabs/=Yes" the steps are the window, Tabs below
    // it, then the control captioned Yes below Tabs.
    for (int i = 1; at && i < parts.size(); ++i)
        at = findBelow(at, parts[i]);
    return at;
}

// The active modal box is preferred, since several boxes can be open at once and that is the one
// taking input. The scan after it finds a box that is visible without being the active modal
// widget.
QMessageBox* shownMessageBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// ---- describing things ------------------------------------------------------------------------

QString textOf(QObject* o) {
    // Windows come first so that a top-level widget is described by its title even when its class
    // is one of those tested below. The text is returned as it stands, ampersands included;
    // callers that compare captions strip them. An object of no listed kind gives an empty string.
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        return w->windowTitle();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(o))
        return m->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(o))
        return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    return {};
}

// Invalid and null values both become JSON null, so a test can tell an empty field from an empty
// string. Whole numbers pass through double, which is exact up to 2^53 (9007199254740992); beyond
// that the last digits may change. Other types are sent in their string form.
QJsonValue jsonOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

QJsonObject describe(QObject* o) {
    const QString text = textOf(o);
    QJsonObject d{{"name", o->objectName()},
                  {"class", QString::fromLatin1(o->metaObject()->className())},
                  {"text", text},
                  {"exactText", e2e::protocol::exactText(text)}};
    if (auto* w = qobject_cast<QWidget*>(o)) {
        d["enabled"] = w->isEnabled();
        d["visible"] = w->isVisible();
        d["focused"] = w == QApplication::focusWidget();
        d["window"] = w->window()->objectName();
        const QVariant readOnly = w->property("readOnly");
        if (readOnly.isValid())
            d["readOnly"] = readOnly.toBool();
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            QJsonArray pages;
            for (int i = 0; i < tabs->count(); ++i)
                pages << tabs->widget(i)->objectName();
            d["pages"] = pages;
            d["current"] = tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QJsonArray items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            d["items"] = items;
        }
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        d["enabled"] = a->isEnabled();
        d["visible"] = a->isVisible();
        d["shortcut"] = a->shortcut().toString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable())
        d["checked"] = b->isChecked();
    if (auto* a = qobject_cast<QAction*>(o); a && a->isCheckable())
        d["checked"] = a->isChecked();
    return d;
}

// Lists what is below root, not root itself. Objects without a name are skipped, as are those with
// the "qt_" names that Qt gives to its internal parts.
QJsonArray treeOf(QObject* root) {
    QJsonArray lines;
    const QList<QObject*> below = root->findChildren<QObject*>();
    for (QObject* o : below)
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")) &&
            (o->isWidgetType() || qobject_cast<QAction*>(o)))
            lines << describe(o);
    return lines;
}

// There is no default branch, so a compiler that checks enum switches can point out a state added
// later. A value outside the enum gives an empty string.
QString stateName(db::DataSetState s) {
    switch (s) {
    case db::DataSetState::Inactive:
        return QStringLiteral("Inactive");
    case db::DataSetState::Browse:
        return QStringLiteral("Browse");
    case db::DataSetState::Edit:
        return QStringLiteral("Edit");
    case db::DataSetState::Insert:
        return QStringLiteral("Insert");
    }
    return {};
}

// ---- the agent --------------------------------------------------------------------------------

struct Failure {
    // Thrown by the checks of a request and turned into an "ok": false answer by handle. Throw it
    // only before the work is queued: the action given to act() runs from a timer, outside
    // handle's try block.
    QString text;
};

class Agent : public QObject {
public:
    explicit Agent(std::unique_ptr<QLocalSocket> socket)
        : socket_(std::move(socket)),
          trace_(qEnvironmentVariableIsSet(e2e::protocol::kTraceVariable)) {
        // The filter sits on the application object and so sees the events of every object in the
        // GUI thread; it is installed only when tracing is asked for.
        connect(socket_.get(), &QLocalSocket::readyRead, this, [this] { readRequests(); });
        if (trace_)
            qApp->installEventFilter(this);
    }
    // LibExit: an action that ended the routine is answered now, as there is no later.
    ~Agent() override {
        // The socket is a member and still alive while the destructor body runs. The "ended" mark
        // tells the driver that the routine closed before the action could settle.
        for (qint64 id : std::as_const(pending_))
            send(id, {{"ok", true}, {"ended", true}});
    }

protected:
    // Tracing: windows shown and hidden, in the host's output.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            std::fprintf(stderr, "e2e agent: %s %s\n",
                         e->type() == QEvent::Show ? "shown" : "hidden",
                         qPrintable(watched->objectName()));
        // Returning false lets the event go on to its receiver; true would swallow it and windows
        // would not see their own show and hide events.
        return false;
    }

private:
    using Reader = QJsonObject (Agent::*)(const QJsonObject&);
    using Actor = void (Agent::*)(const QJsonObject&);

    void readRequests() {
        // One signal can bring several requests, hence the loop; half a line stays in the buffer
        // until the rest arrives. A line that is not a JSON object becomes an empty request and is
        // answered as an unknown op with id 0.
        while (socket_->canReadLine()) {
            const QJsonObject request = QJsonDocument::fromJson(socket_->readLine()).object();
            handle(request);
        }
    }

    void handle(const QJsonObject& request) {
        const qint64 id = request.value("id").toInteger();
        const QString op = request.value("op").toString();
        if (trace_)
            std::fprintf(stderr, "e2e agent: %s\n",
                         QJsonDocument(request).toJson(QJsonDocument::Compact).constData());
        static const QHash<QString, Reader> readers = {
            {"windows", &Agent::windows},     {"get", &Agent::get},
            {"exists", &Agent::exists},       {"tree", &Agent::tree},
            {"focus", &Agent::focusNow},      {"grid", &Agent::grid},
            {"message", &Agent::message},     {"dataSet", &Agent::dataSet},
            {"clipboard", &Agent::clipboard},
        };
        static const QHash<QString, Actor> actors = {
            {"click", &Agent::click},
            {"key", &Agent::key},
            {"type", &Agent::type},
            {"paste", &Agent::paste},
            {"setFocus", &Agent::setFocus},
            {"answer", &Agent::answer},
            {"gridSelect", &Agent::gridSelect},
            {"gridDoubleClick", &Agent::gridDoubleClick},
            {"gridToggle", &Agent::gridToggle},
            {"gridTitleClick", &Agent::gridTitleClick},
            {"dataSetEdit", &Agent::dataSetEdit},
            {"selectPage", &Agent::selectPage},
        };
        try {
            if (auto r = readers.find(op); r != readers.end()) {
                QJsonObject answer = (this->*r.value())(request);
                answer["ok"] = true;
                send(id, answer);
            } else if (auto a = actors.find(op); a != actors.end()) {
                // Checked before anything is posted, so a request that cannot be carried out
                // is told at once.
                (this->*a.value())(request);
            } else {
                throw Failure{"unknown op " + op};
            }
        } catch (const Failure& f) {
            send(id, {{"ok", false}, {"error", f.text}});
        }
    }

    void send(qint64 id, QJsonObject answer) {
        answer["id"] = id;
        // The line break ends the message. Compact JSON holds no raw line breaks, since those
        // inside strings are escaped, so one answer is one line.
        socket_->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        // Pushes the bytes out at once; an answer sent from the destructor has no later turn of
        // the event loop to rely on.
        socket_->flush();
    }

    // Runs the action from the event loop, not from inside this request, and answers once the
    // host has settled. The probe is posted right after the action, so it runs either when the
    // action has returned or inside the modal loop the action opened; a few short timer hops
    // more let the work those leave behind (posted events, zero timers, window activation)
    // finish first. Everything pending belongs to the agent and goes with it at LibExit.
    void act(qint64 id, std::function<void()> action) {
        // Entered before anything is queued, so that an action which leads to LibExit still finds
        // its id here and gets an answer.
        pending_.insert(id);
        QTimer::singleShot(0, this, std::move(action));
        QTimer::singleShot(0, this, [this, id] { settle(id, kSettleHops); });
    }
    void settle(qint64 id, int hops) {
        // Repeated on every hop, as the window that was active may close during any of them.
        activateAsAWindowManagerWould();
        if (hops == 0) {
            // Removed before the answer goes out, so the destructor does not answer the same id
            // again.
            pending_.remove(id);
            send(id, {{"ok", true}});
            return;
        }
        // Being a child of the agent, the timer dies with it and cannot call settle() on a deleted
        // object.
        auto* hop = new QTimer(this);
        hop->setSingleShot(true);
        connect(hop, &QTimer::timeout, this, [this, hop, id, hops] {
            // The timer is deleted later and not here: it is still emitting its signal, and id and
            // hops live in the function object that belongs to that connection. Deleting it at
            // once would destroy them before the next line reads them.
            hop->deleteLater();
            settle(id, hops - 1);
        });
        hop->start(kHopMs);
    }
    // settle() runs with 4, 3, 2, 1 and 0 hops left, so an answer comes at least 4 x 5 = 20 ms
    // after the first run. Raising either number slows down every acting request.
    static constexpr int kSettleHops = 4;
    static constexpr int kHopMs = 5;

    // The offscreen platform has no window manager: when a window goes, nothing becomes active
    // and no control has the focus. A desktop gives the activation back to the window the user
    // deals with next, the modal one first; so does the agent.
    static void activateAsAWindowManagerWould() {
        // An active window is left alone; taking the activation from it would move the focus in
        // the middle of a test.
        if (QApplication::activeWindow())
            return;
        const QList<QWidget*> windows = shownWindows();
        if (windows.isEmpty())
            return;
        // The first call asks the platform for activation, the second sets Qt's own active window
        // directly, which does not depend on a window manager.
        windows.first()->activateWindow();
        QApplication::setActiveWindow(windows.first());
    }

    static qint64 idOf(const QJsonObject& r) { return r.value("id").toInteger(); }

    // Throws instead of returning null, so callers use the result without a check. Without
    // hiddenWindowsToo only the window has to be shown: a hidden control inside a shown window is
    // still found.
    QObject* target(const QJsonObject& r, bool hiddenWindowsToo = false) {
        const QString path = r.value("path").toString();
        QObject* o = resolve(path, hiddenWindowsToo);
        if (!o)
            throw Failure{"nothing named " + path};
        return o;
    }
    // A widget the user can reach: shown and enabled.
    QWidget* usableWidget(const QJsonObject& r) {
        auto* w = qobject_cast<QWidget*>(target(r));
        if (!w)
            throw Failure{r.value("path").toString() + " is not a control"};
        // False as well when a parent is hidden, so a control on a tab page that is not in front
        // is refused. The enabled check covers disabled parents in the same way.
        if (!w->isVisible())
            throw Failure{r.value("path").toString() + " is not shown"};
        if (!w->isEnabled())
            throw Failure{r.value("path").toString() + " is disabled"};
        // Checked by hand because click() and setFocus() are direct calls, which Qt does not hold
        // back for a window blocked by a modal one.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && w->window() != modal)
            throw Failure{r.value("path").toString() + " is behind the modal window " +
                          modal->objectName()};
        return w;
    }
    // A request without a path goes to whatever has the focus, as keys from a real keyboard would;
    // with a path the control must pass the checks of usableWidget().
    QWidget* keyTarget(const QJsonObject& r) {
        if (!r.value("path").toString().isEmpty())
            return usableWidget(r);
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            throw Failure{"no control has the focus"};
        return focused;
    }
    // Goes through target() and not usableWidget(), so a grid on a page that is not in front can
    // be read too. A view without a model is refused, as the callers use the model straight away.
    QAbstractItemView* view(const QJsonObject& r) {
        auto* v = qobject_cast<QAbstractItemView*>(target(r));
        if (!v || !v->model())
            throw Failure{r.value("path").toString() + " is not a grid"};
        return v;
    }
    QModelIndex cell(QAbstractItemView* v, const QJsonObject& r) {
        QAbstractItemModel* m = v->model();
        const int row = r.value("row").toInt();
        // Models may load their rows in portions, so more are fetched until the row exists or
        // nothing is left. With portions of 50, asking for row 120 fetches until 150 rows are
        // there.
        while (row >= m->rowCount() && m->canFetchMore({}))
            m->fetchMore({});
        int column = 0;
        const QJsonValue c = r.value("column");
        // A string is a column title, anything else a column number from 0; a request without a
        // column means the first one. The loop does not stop at a match, so of several columns
        // with the same title the last is used.
        if (c.isString()) {
            column = -1;
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->headerData(i, Qt::Horizontal).toString() == c.toString())
                    column = i;
        } else {
            column = c.toInt();
        }
        const QModelIndex index = m->index(row, column);
        // A title that is not found leaves the column at -1, for which the model is expected to
        // give an invalid index, as for a row past the end.
        if (!index.isValid())
            throw Failure{QStringLiteral("no cell %1, %2").arg(row).arg(c.toVariant().toString())};
        return index;
    }
    db::Query* query(const QJsonObject& r) {
        // Hidden windows are searched too, since a data set can be inspected whether or not its
        // window is on screen. The name follows the path rules of resolve(), and an object of
        // another class under that name counts as not found.
        auto* q = qobject_cast<db::Query*>(resolve(r.value("name").toString(), true));
        if (!q)
            throw Failure{"no data set named " + r.value("name").toString()};
        return q;
    }

    // ---- reading ----

    QJsonObject windows(const QJsonObject&) {
        QJsonArray list;
        for (QWidget* w : shownWindows())
            list << QJsonObject{{"name", w->objectName()},
                                {"class", QString::fromLatin1(w->metaObject()->className())},
                                {"title", w->windowTitle()},
                                {"modal", w == QApplication::activeModalWidget()},
                                {"active", w == QApplication::activeWindow()}};
        return {{"windows", list}};
    }
    QJsonObject get(const QJsonObject& r) { return {{"control", describe(target(r))}}; }
    QJsonObject exists(const QJsonObject& r) {
        return {{"exists", resolve(r.value("path").toString(), true) != nullptr}};
    }
    QJsonObject tree(const QJsonObject& r) { return {{"tree", treeOf(target(r, true))}}; }
    QJsonObject clipboard(const QJsonObject&) {
        return {{"text", QApplication::clipboard()->text()}};
    }
    QJsonObject focusNow(const QJsonObject&) {
        QWidget* w = QApplication::focusWidget();
        return {{"name", w ? w->objectName() : QString()},
                {"window", w ? w->window()->objectName() : QString()}};
    }
    QJsonObject grid(const QJsonObject& r) {
        QAbstractItemView* v = view(r);
        QAbstractItemModel* m = v->model();
        while (m->canFetchMore({}))
            m->fetchMore({});
        QJsonArray columns, rows;
        for (int c = 0; c < m->columnCount(); ++c)
            columns << m->headerData(c, Qt::Horizontal).toString();
        for (int row = 0; row < m->rowCount(); ++row) {
            QJsonArray cells;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(row, c);
                const QVariant check = m->data(i, Qt::CheckStateRole);
                cells << (check.isValid() ? (check.toInt() == Qt::Checked ? "1" : "0")
                                          : m->data(i, Qt::DisplayRole).toString());
            }
            rows << cells;
        }
        return {{"columns", columns}, {"rows", rows}, {"current", v->currentIndex().row()}};
    }
    QJsonObject message(const QJsonObject&) {
        QMessageBox* box = shownMessageBox();
        if (!box)
            return {{"shown", false}};
        QJsonArray buttons;
        for (QAbstractButton* b : box->buttons())
            buttons << withoutAccelerator(b->text());
        static const QHash<int, QString> icons = {{QMessageBox::Warning, "warning"},
                                                  {QMessageBox::Critical, "error"},
                                                  {QMessageBox::Information, "information"},
                                                  {QMessageBox::Question, "question"}};
        return {{"shown", true},
                {"text", box->text()},
                {"caption", box->windowTitle()},
                {"icon", icons.value(box->icon())},
                {"buttons", buttons}};
    }
    QJsonObject dataSet(const QJsonObject& r) {
        db::Query* q = query(r);
        QJsonObject fields;
        if (q->isOpen() && q->recNo() >= 0)
            for (const auto& f : q->fields())
                fields[f->fieldName().toUpper()] = jsonOf(f->value());
        return {{"state", stateName(q->state())},
                {"recNo", q->recNo()},
                {"fetched", q->isOpen() ? q->fetchedCount() : 0},
                {"updatesPending", q->isOpen() && q->updatesPending()},
                {"fields", fields}};
    }

    // ---- acting ----

    void click(const QJsonObject& r) {
        QObject* o = target(r);
        if (auto* item = qobject_cast<QAction*>(o)) {
            if (!item->isEnabled())
                throw Failure{r.value("path").toString() + " is disabled"};
            act(idOf(r), [item = QPointer<QAction>(item)] {
                if (item)
                    item->trigger();
            });
            return;
        }
        auto* button = qobject_cast<QAbstractButton*>(usableWidget(r));
        if (!button)
            throw Failure{r.value("path").toString() + " is not a button"};
        // click() rather than a mouse event at the centre: a radio button or check box stretched
        // by its layout takes clicks only on its box and caption.
        act(idOf(r), [button = QPointer<QAbstractButton>(button)] {
            if (button)
                button->click();
        });
    }
    void key(const QJsonObject& r) {
        QWidget* w = keyTarget(r);
        const QKeySequence sequence = QKeySequence::fromString(r.value("key").toString());
        if (sequence.isEmpty())
            throw Failure{"no key " + r.value("key").toString()};
        const QKeyCombination combination = sequence[0];
        act(idOf(r), [w = QPointer<QWidget>(w), combination] {
            if (w)
                QTest::keyClick(w, combination.key(), combination.keyboardModifiers());
        });
    }
    void type(const QJsonObject& r) {
        QWidget* w = keyTarget(r);
        const QString text = r.value("text").toString();
        act(idOf(r), [w = QPointer<QWidget>(w), text] {
            if (w)
                typeText(w, text);
        });
    }
    // As the user pasting over what the control holds: everything in it selected, the text
    // put on the clipboard, Ctrl+V (an empty text: Delete).
    void paste(const QJsonObject& r) {
        QWidget* w = keyTarget(r);
        const QString text = e2e::protocol::fromExactText(r.value("exactText").toString());
        act(idOf(r), [w = QPointer<QWidget>(w), text] {
            if (!w)
                return;
            QMetaObject::invokeMethod(w, "selectAll");
            if (text.isEmpty()) { // nothing to paste: what was selected is deleted
                QTest::keyClick(w, Qt::Key_Delete);
                return;
            }
            QApplication::clipboard()->setText(text);
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        });
    }
    // As the user clicking into the control: its window comes to the front, the control gets
    // the focus (the control that had it is left).
    void setFocus(const QJsonObject& r) {
        QWidget* w = usableWidget(r);
        act(idOf(r), [w = QPointer<QWidget>(w)] {
            if (!w)
                return;
            w->window()->activateWindow();
            QApplication::setActiveWindow(w->window());
            w->setFocus(Qt::MouseFocusReason);
        });
    }
    void answer(const QJsonObject& r) {
        QMessageBox* box = shownMessageBox();
        if (!box)
            throw Failure{"no message box is shown"};
        const QString wanted = r.value("button").toString();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (withoutAccelerator(b->text()).compare(wanted, Qt::CaseInsensitive) == 0)
                chosen = b;
        if (!chosen)
            throw Failure{"the message box has no button " + wanted};
        act(idOf(r), [chosen = QPointer<QAbstractButton>(chosen)] {
            if (chosen)
                chosen->click();
        });
    }
    void gridSelect(const QJsonObject& r) {
        QAbstractItemView* v = view(r);
        const QModelIndex index = cell(v, r);
        act(idOf(r), [v = QPointer<QAbstractItemView>(v), index = QPersistentModelIndex(index)] {
            if (!v || !index.isValid())
                return;
            v->scrollTo(index);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
        });
    }
    void gridDoubleClick(const QJsonObject& r) {
        QAbstractItemView* v = view(r);
        const QModelIndex index = cell(v, r);
        act(idOf(r), [v = QPointer<QAbstractItemView>(v), index = QPersistentModelIndex(index)] {
            if (!v || !index.isValid())
                return;
            v->scrollTo(index);
            const QPoint at = v->visualRect(index).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        });
    }
    // As a click on a check-box cell's box: the cell's state flips.
    void gridToggle(const QJsonObject& r) {
        QAbstractItemView* v = view(r);
        const QModelIndex index = cell(v, r);
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            throw Failure{"the cell cannot be ticked"};
        act(idOf(r), [v = QPointer<QAbstractItemView>(v), index = QPersistentModelIndex(index)] {
            if (!v || !index.isValid())
                return;
            v->setCurrentIndex(index);
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            v->model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        });
    }
    // A click on a column's title (the column by its title).
    void gridTitleClick(const QJsonObject& r) {
        auto* table = qobject_cast<QTableView*>(view(r));
        int column = -1;
        for (int i = 0; table && i < table->model()->columnCount(); ++i)
            if (table->model()->headerData(i, Qt::Horizontal).toString() ==
                r.value("column").toString())
                column = i;
        if (column < 0)
            throw Failure{r.value("path").toString() + " has no column titled " +
                          r.value("column").toString()};
        act(idOf(r), [table = QPointer<QTableView>(table), column] {
            if (!table)
                return;
            QHeaderView* header = table->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        });
    }
    // As a click on a page's tab: the page (a page of any tab widget, by name) comes up.
    void selectPage(const QJsonObject& r) {
        auto* page = qobject_cast<QWidget*>(target(r));
        QWidget* stack = page ? page->parentWidget() : nullptr;
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (!tabs || tabs->indexOf(page) < 0)
            throw Failure{r.value("path").toString() + " is not a page of a tab widget"};
        if (!tabs->isVisible() || !tabs->isTabEnabled(tabs->indexOf(page)))
            throw Failure{r.value("path").toString() + "'s tab cannot be clicked"};
        act(idOf(r), [tabs = QPointer<QTabWidget>(tabs), page = QPointer<QWidget>(page)] {
            if (tabs && page)
                tabs->setCurrentWidget(page);
        });
    }
    // For a list whose grid is not built yet: the row the grid would have made.
    void dataSetEdit(const QJsonObject& r) {
        db::Query* q = query(r);
        const QString mode = r.value("mode").toString();
        const QJsonObject values = r.value("values").toObject();
        act(idOf(r), [q = QPointer<db::Query>(q), mode, values] {
            if (!q)
                return;
            if (mode == QLatin1String("append"))
                q->append();
            else if (mode == QLatin1String("insert"))
                q->insert();
            else
                q->edit();
            for (auto it = values.begin(); it != values.end(); ++it)
                q->fieldByName(it.key()).setValue(it.value().toVariant());
        });
    }

    std::unique_ptr<QLocalSocket> socket_;
    bool trace_ = false;
    // Actions not answered yet.
    QSet<qint64> pending_;
};

// ---- the real module --------------------------------------------------------------------------

struct Module {
    // The three pointers lead into this library and are valid only while it is loaded.
    QLibrary library;
    DBSyncFunction dbSync = nullptr;
    Ex_F_ParametrosCompraGadoFunction openRoutine = nullptr;
    LibExitFunction libExit = nullptr;
};

Module& module() {
    // Built on the first call from an entry point and not when this library is loaded.
    static Module m;
    return m;
}

// Set by DBSync and deleted by LibExit. Being non-null also means that the driver is already
// connected.
Agent* g_agent = nullptr;

void say(const QString& text) {
    std::fprintf(stderr, "e2e agent: %s\n", qPrintable(text));
}

bool loadModule() {
    Module& m = module();
    // Each entry point comes through here, so only the first call loads the library; a call after
    // LibExit loads it again and looks the functions up anew, as their addresses may have changed.
    if (m.library.isLoaded())
        return true;
    m.library.setFileName(qEnvironmentVariable(e2e::protocol::kModuleVariable));
    if (!m.library.load()) {
        say("cannot load the module: " + m.library.errorString());
        return false;
    }
    m.dbSync = reinterpret_cast<DBSyncFunction>(m.library.resolve(korva::kDBSyncName));
    m.openRoutine = reinterpret_cast<Ex_F_ParametrosCompraGadoFunction>(
        m.library.resolve(korva::kExParametrosName));
    m.libExit = reinterpret_cast<LibExitFunction>(m.library.resolve(korva::kLibExitName));
    return m.dbSync && m.openRoutine && m.libExit;
}

void connectToDriver() {
    // A second DBSync keeps the agent and its connection.
    if (g_agent)
        return;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(qEnvironmentVariable(e2e::protocol::kSocketVariable));
    // Blocks the host for up to 10 seconds. On failure g_agent stays null, so the module runs on
    // without a driver and the next DBSync tries again.
    if (!socket->waitForConnected(10000)) {
        say("cannot reach the driver: " + socket->errorString());
        return;
    }
    g_agent = new Agent(std::move(socket));
}

} // namespace

AGENT_EXPORT void DBSync(std::int32_t reserved1, void* databaseHandle, std::int32_t reserved3) {
    if (!loadModule())
        return;
    // Done before the call is passed on, so the agent is already there if the module runs an event
    // loop inside its own DBSync.
    connectToDriver();
    module().dbSync(reserved1, databaseHandle, reserved3);
}

AGENT_EXPORT void Ex_F_ParametrosCompraGado(std::int32_t reserved, std::uint8_t modal) {
    if (loadModule())
        module().openRoutine(reserved, modal);
}

AGENT_EXPORT void LibExit() {
    if (!loadModule())
        return;
    // The order of these steps matters. The module shuts down while its code is still in memory;
    // deleting the agent then answers open requests and cancels its queued work, so none of it can
    // run after the library is gone. Unloading comes last.
    module().libExit();
    delete g_agent;
    // Cleared so that a later DBSync creates a new agent instead of taking the deleted one for a
    // live connection.
    g_agent = nullptr;
    module().library.unload();
}
