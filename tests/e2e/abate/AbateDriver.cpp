// Drives korva-host the way a user does, for the end-to-end tests: windows are found by
// objectName and used with real mouse clicks and key presses; what they show is written to a
// file. Loaded as a Qt generic plugin ("korvaabatedriver"); it knows nothing of the module.
//
// KORVA_E2E_STEPS holds the steps, one per line:
//   window NAME          wait for the visible top-level window NAME; later steps act in it
//   gone NAME            wait until no visible top-level window is called NAME
//   click CHILD          click CHILD (a button, a check box, a radio button)
//   tab TABS CAPTION     click the tab CAPTION of the tab control TABS
//   type CHILD TEXT      click into CHILD, select what it holds and type TEXT
//   row GRID N           click the first cell of row N (from 0) of GRID
//   answer BUTTON        write the open message box's text, then press its button BUTTON
//   print WHAT CHILD     write "WHAT CHILD value": current (tab caption), checked, text
//                        (of an edit, a button or a combo box),
//                        enabled or visible
//   shot FILE            render the current window to a PNG file
// Each step waits up to 20 s for what it acts on. A run that does not end in time ends the
// host with exit code 97, so a test never hangs.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>

namespace {

constexpr int kStepTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 100000;

QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

QMessageBox* openMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class Player : public QObject {
public:
    Player() {
        steps_ = qEnvironmentVariable("KORVA_E2E_STEPS").split('\n', Qt::SkipEmptyParts);
        out_.setFileName(qEnvironmentVariable("KORVA_E2E_OUT"));
        out_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        run_.start();
        step_.start();
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(50);
    }

private:
    void write(const QString& line) {
        QTextStream(&out_) << line << '\n';
        out_.flush();
    }

    [[noreturn]] void stop(const QString& why) {
        write(QStringLiteral("STOPPED ") + why);
        out_.close();
        std::_Exit(97);
    }

    // A control of the current window; one to act on must be on the screen.
    QWidget* child(const QString& name, bool visible = true) const {
        if (!window_)
            return nullptr;
        QWidget* w = window_->findChild<QWidget*>(name);
        return w && (!visible || w->isVisible()) ? w : nullptr;
    }

    // Runs the next step when what it needs is there. A step may open a modal window and not
    // return until it closes; the steps that follow run inside that window's loop.
    void tick() {
        if (run_.elapsed() > kRunTimeoutMs)
            stop(QStringLiteral("the run took too long"));
        if (next_ >= steps_.size()) {
            timer_.stop();
            return;
        }
        const QString line = steps_[next_].trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            ++next_;
            return;
        }
        if (!ready(line)) {
            if (step_.elapsed() > kStepTimeoutMs)
                stop(QStringLiteral("waiting for: ") + line);
            return;
        }
        ++next_;
        step_.restart();
        // Acted on from a timer of its own: a step that opens a modal window runs that
        // window's loop, and this ticking timer would not fire again inside its own slot.
        QTimer::singleShot(0, this, [this, line] { perform(line); });
    }

    bool ready(const QString& line) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString& verb = words[0];
        if (verb == "window")
            return visibleWindow(words.value(1)) != nullptr;
        if (verb == "gone")
            return visibleWindow(words.value(1)) == nullptr;
        if (verb == "answer")
            return openMessageBox() != nullptr;
        if (verb == "shot")
            return window_ != nullptr;
        if (verb == "print")
            return child(words.value(2), false) != nullptr;
        QWidget* target = child(words.value(1));
        return target && target->isEnabled();
    }

    void perform(const QString& line) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString& verb = words[0];
        const QString rest = line.section(' ', 2);
        if (verb == "window") {
            window_ = visibleWindow(words[1]);
            window_->activateWindow();
        } else if (verb == "gone") {
            return;
        } else if (verb == "click") {
            QWidget* target = child(words[1]);
            QTest::mouseClick(target, Qt::LeftButton, {}, clickPoint(target));
        } else if (verb == "tab") {
            auto* tabs = qobject_cast<QTabWidget*>(child(words[1]));
            if (!tabs)
                stop(words[1] + QStringLiteral(" is no tab control"));
            for (int i = 0; i < tabs->count(); ++i)
                if (plain(tabs->tabText(i)) == rest) {
                    QTabBar* bar = tabs->tabBar();
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                    return;
                }
            stop(QStringLiteral("no tab ") + rest);
        } else if (verb == "type") {
            QWidget* target = child(words[1]);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            if (auto* edit = qobject_cast<QLineEdit*>(target))
                edit->selectAll();
            QTest::keyClicks(target, rest);
        } else if (verb == "row") {
            auto* grid = qobject_cast<QAbstractItemView*>(child(words[1]));
            if (!grid)
                stop(words[1] + QStringLiteral(" is no grid"));
            const QModelIndex cell = grid->model()->index(words.value(2).toInt(), 0);
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(cell).center());
        } else if (verb == "answer") {
            QMessageBox* box = openMessageBox();
            write(QStringLiteral("message ") + box->text());
            for (QAbstractButton* b : box->buttons())
                if (plain(b->text()) == words.value(1)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            stop(QStringLiteral("no button ") + words.value(1));
        } else if (verb == "shot") {
            if (!window_->grab().save(words.value(1)))
                stop(QStringLiteral("cannot write ") + words.value(1));
        } else if (verb == "print") {
            write(words[1] + ' ' + words[2] + ' ' + describe(words[1], child(words[2], false)));
        } else {
            stop(QStringLiteral("unknown step: ") + line);
        }
    }

    // Where a user clicks a control: check boxes and radio buttons on their box, which is at
    // their left however wide the control is; anything else in its middle.
    static QPoint clickPoint(QWidget* w) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            return {qMin(8, w->width() / 2), w->height() / 2};
        return w->rect().center();
    }

    static QString describe(const QString& what, QWidget* w) {
        if (what == "current") {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            return tabs ? plain(tabs->tabText(tabs->currentIndex())) : QString();
        }
        if (what == "checked") {
            auto* b = qobject_cast<QAbstractButton*>(w);
            return b && b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        }
        if (what == "text") {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return plain(b->text());
            if (auto* c = qobject_cast<QComboBox*>(w))
                return c->currentText();
            return {};
        }
        if (what == "enabled")
            return w->isEnabled() ? QStringLiteral("1") : QStringLiteral("0");
        if (what == "visible")
            return w->isVisible() ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    }

    QStringList steps_;
    int next_ = 0;
    QFile out_;
    QTimer timer_;
    QElapsedTimer run_;
    QElapsedTimer step_;
    QPointer<QWidget> window_;
};

} // namespace

class AbateDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QLatin1String("korvaabatedriver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Player;
    }
};

#include "AbateDriver.moc"
