// A user at the keyboard of korva-host, for end-to-end tests. The library is preloaded into
// korva-host (LD_PRELOAD); when the application object is built it reads a script of steps from
// the file named by KORVA_E2E_SCRIPT and plays them on the windows the module shows, by their
// object names: clicks, typing (then Tab, so the field's exit check runs), tab pages, grid rows,
// and the answers to message boxes. What it sees (message texts, control texts) and every step
// it plays go to the file named by KORVA_E2E_LOG. A step whose window does not come in time ends
// the program with status 20, after logging why.
//
// Script lines (fields separated by '|'):
//   wait|WINDOW                  a visible window with that objectName
//   gone|WINDOW                  no visible window with that objectName
//   click|WINDOW|CONTROL         a button's click or a menu item's action
//   type|WINDOW|CONTROL|TEXT     replace the edit's text by typing TEXT, then Tab
//   page|WINDOW|TABS|PAGE        makes PAGE the current page of the tab widget TABS
//   row|WINDOW|GRID|N            moves the grid to its N-th row (from 0)
//   show|WINDOW|CONTROL          logs "CONTROL=<text>"
//   rows|WINDOW|GRID             logs "GRID.rows=<n>"
//   grab|WINDOW|FILE             renders the window into a PNG file
//   answer|BUTTON                answers the message box on the screen with BUTTON (its text
//                                without '&'), logging "message=<text>"
//   answer?|BUTTON               the same when a box comes within a second, else nothing
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;
constexpr int kTimeoutMs = 30000;
constexpr int kOptionalMs = 1000;

class Driver : public QObject {
public:
    Driver(QStringList steps, QString logFile)
        : QObject(qApp), steps_(std::move(steps)), logFile_(std::move(logFile)) {}

    void start() { schedule(kPollMs); }

private:
    void schedule(int ms) {
        QTimer::singleShot(ms, this, [this] { tick(); });
    }

    void log(const QString& line) {
        QFile f(logFile_);
        if (f.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&f) << line << '\n';
    }

    [[noreturn]] void fail(const QString& why) {
        log(QStringLiteral("FAIL ") + why);
        std::_Exit(20);
    }

    static QWidget* window(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name)
                return w;
        return nullptr;
    }

    static QMessageBox* messageBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }

    // Whether the step can run now; a step waiting for its window says so by returning false.
    bool ready(const QStringList& f) {
        const QString& verb = f[0];
        if (verb == QLatin1String("gone"))
            return window(f.value(1)) == nullptr;
        if (verb.startsWith(QLatin1String("answer")))
            return messageBox() != nullptr;
        return window(f.value(1)) != nullptr;
    }

    void tick() {
        if (index_ >= steps_.size())
            return;
        const QStringList f = steps_[index_].split('|');
        const bool optional = f[0] == QLatin1String("answer?");
        if (!ready(f)) {
            waited_ += kPollMs;
            if (optional && waited_ >= kOptionalMs) {
                log(QStringLiteral("skip ") + steps_[index_]);
                next();
                return;
            }
            if (waited_ >= kTimeoutMs)
                fail(QStringLiteral("timeout at step %1: %2").arg(index_ + 1).arg(steps_[index_]));
            schedule(kPollMs);
            return;
        }
        log(QStringLiteral("step ") + steps_[index_]);
        // The next step is scheduled first: this one may open a modal window, whose own event
        // loop then runs it.
        next();
        play(f);
    }

    void next() {
        ++index_;
        waited_ = 0;
        schedule(kPollMs);
    }

    QObject* control(const QStringList& f) {
        QWidget* w = window(f[1]);
        QObject* c = w ? w->findChild<QObject*>(f.value(2)) : nullptr;
        if (!c)
            fail(QStringLiteral("no control %1 in %2").arg(f.value(2), f.value(1)));
        return c;
    }

    static QString textOf(QObject* c) {
        if (auto* edit = qobject_cast<QLineEdit*>(c))
            return edit->text();
        if (auto* label = qobject_cast<QLabel*>(c))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(c))
            return button->text();
        return c->property("text").toString();
    }

    void play(const QStringList& f) {
        const QString& verb = f[0];
        if (verb == QLatin1String("wait") || verb == QLatin1String("gone"))
            return;
        if (verb == QLatin1String("click")) {
            // Only what a user could press: an enabled item, an enabled button on the screen.
            QObject* c = control(f);
            if (auto* action = qobject_cast<QAction*>(c); action && action->isEnabled())
                action->trigger();
            else if (auto* button = qobject_cast<QAbstractButton*>(c);
                     button && button->isEnabled() && button->isVisible() && button->width() > 0 &&
                     button->height() > 0)
                button->click();
            else
                fail(QStringLiteral("%1 cannot be clicked").arg(f[2]));
        } else if (verb == QLatin1String("type")) {
            auto* edit = qobject_cast<QLineEdit*>(control(f));
            if (!edit)
                fail(QStringLiteral("%1 is not an edit").arg(f[2]));
            edit->window()->activateWindow();
            edit->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, f.value(3));
            QTest::keyClick(edit, Qt::Key_Tab);
        } else if (verb == QLatin1String("page")) {
            auto* tabs = qobject_cast<QTabWidget*>(control(f));
            QWidget* page = tabs ? tabs->findChild<QWidget*>(f.value(3)) : nullptr;
            if (!page)
                fail(QStringLiteral("no page %1").arg(f.value(3)));
            tabs->setCurrentWidget(page);
        } else if (verb == QLatin1String("row")) {
            auto* grid = qobject_cast<QAbstractItemView*>(control(f));
            grid->setCurrentIndex(grid->model()->index(f.value(3).toInt(), 0));
        } else if (verb == QLatin1String("show")) {
            log(f[2] + '=' + textOf(control(f)));
        } else if (verb == QLatin1String("grab")) {
            window(f[1])->grab().save(f.value(2));
        } else if (verb == QLatin1String("rows")) {
            auto* grid = qobject_cast<QAbstractItemView*>(control(f));
            log(f[2] + QStringLiteral(".rows=") + QString::number(grid->model()->rowCount()));
        } else if (verb.startsWith(QLatin1String("answer"))) {
            QMessageBox* box = messageBox();
            log(QStringLiteral("message=") + box->text());
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == f.value(1)) {
                    b->click();
                    return;
                }
            fail(QStringLiteral("no button %1 in the box \"%2\"").arg(f.value(1), box->text()));
        } else {
            fail(QStringLiteral("unknown step ") + verb);
        }
    }

    QStringList steps_;
    QString logFile_;
    int index_ = 0;
    int waited_ = 0;
};

void startDriver() {
    const QString script = qEnvironmentVariable("KORVA_E2E_SCRIPT");
    if (script.isEmpty())
        return;
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QStringList steps;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            steps << line;
    auto* driver = new Driver(steps, qEnvironmentVariable("KORVA_E2E_LOG"));
    driver->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
