// Plays a script of user actions inside korva-host, so that an end-to-end test drives the real
// module the way a user does: through its windows, found by objectName, with real key presses
// and mouse clicks. Loaded as a Qt generic plugin ("korvascript"); it knows nothing of the
// module's classes.
//
// One step per line ('#' starts a comment):
//   window NAME            wait for the visible top-level window NAME; later steps act in it
//   gone NAME              wait until no visible top-level window is called NAME
//   click CHILD            click a button (or trigger a menu item) of the current window
//   key CHILD KEYS         focus CHILD and press KEYS ("F3", "Return", "Ctrl+F", "Esc")
//   type CHILD TEXT        focus CHILD and type TEXT (the rest of the line)
//   title CHILD CAPTION    click the column title CAPTION of the grid CHILD
//   row CHILD N            make row N (from 0) the grid's current row
//   answer BUTTON          print the open message box's text and press its button BUTTON
//   print WHAT [CHILD]     write a line: rows, current, text, enabled, items, or windows
// Each step waits (up to 20 s) for what it acts on; a run that does not end in time stops the
// host. Output lines start with what was printed.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>

namespace {

constexpr int kStepTimeoutMs = 20000;
constexpr int kTickMs = 50;
constexpr int kRunTimeoutMs = 150000;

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

QString cellText(const QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

class ScriptPlayer : public QObject {
public:
    ScriptPlayer() {
        QFile script(qEnvironmentVariable("KORVA_E2E_SCRIPT"));
        if (script.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(script.readAll()).split('\n'))
                if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
                    steps_ << line.trimmed();
        out_.setFileName(qEnvironmentVariable("KORVA_E2E_OUT"));
        out_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        QTimer::singleShot(0, this, [this] { tick(); });
        // Whatever happens, the host does not outlive the test.
        QTimer::singleShot(kRunTimeoutMs, this, [this] { fail(QStringLiteral("run timed out")); });
    }

private:
    void write(const QString& line) {
        out_.write(line.toUtf8() + '\n');
        out_.flush();
    }
    [[noreturn]] void fail(const QString& why) {
        write(QStringLiteral("failed: ") + why);
        std::_Exit(70);
    }

    QWidget* child(const QString& name) const {
        if (!window_ || !window_->isVisible())
            return nullptr;
        if (window_->objectName() == name)
            return window_;
        return window_->findChild<QWidget*>(name);
    }

    // One step per tick. The next tick is scheduled before the step acts, so that a step that
    // opens a modal window (and waits in it) does not stop the script.
    void tick() {
        if (next_ >= steps_.size()) {
            write(QStringLiteral("end"));
            return;
        }
        const QString line = steps_[next_];
        if (!ready(line)) {
            if (waited_.isValid() && waited_.elapsed() > kStepTimeoutMs)
                fail(QStringLiteral("timed out waiting at: ") + line);
            if (!waited_.isValid())
                waited_.start();
            QTimer::singleShot(kTickMs, this, [this] { tick(); });
            return;
        }
        waited_.invalidate();
        ++next_;
        QTimer::singleShot(kTickMs, this, [this] { tick(); });
        act(line);
    }

    static QStringList wordsOf(const QString& line, int count) {
        QStringList words = line.split(' ', Qt::SkipEmptyParts);
        while (words.size() > count) {
            words[count - 1] += ' ' + words[count];
            words.removeAt(count);
        }
        return words;
    }

    bool ready(const QString& line) {
        const QStringList w = wordsOf(line, 3);
        const QString& verb = w[0];
        if (verb == "window") {
            if (QWidget* found = visibleWindow(w.value(1))) {
                window_ = found;
                return true;
            }
            return false;
        }
        if (verb == "gone")
            return visibleWindow(w.value(1)) == nullptr;
        if (verb == "answer")
            return openMessageBox() != nullptr;
        if (verb == "print" && w.value(1) == "windows")
            return true;
        const QString name = verb == "print" ? w.value(2) : w.value(1);
        if (QWidget* target = child(name))
            return target->isVisible();
        if (verb == "click" && window_)
            return window_->findChild<QAction*>(name) != nullptr;
        return false;
    }

    void activate(QWidget* target) {
        QWidget* top = target->window();
        top->activateWindow();
        for (int i = 0; i < 40 && QApplication::activeWindow() != top; ++i)
            QTest::qWait(25);
        target->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    void act(const QString& line) {
        const QStringList w = wordsOf(line, 3);
        const QString& verb = w[0];
        if (verb == "window" || verb == "gone")
            return;
        if (verb == "answer")
            return answer(line.mid(7).trimmed());
        if (verb == "print")
            return print(w.value(1), w.value(2));
        QWidget* target = child(w.value(1));
        if (verb == "click")
            return click(w.value(1), target);
        if (verb == "key") {
            const QKeySequence keys(w.value(2));
            if (keys.isEmpty())
                fail(QStringLiteral("unknown keys in: ") + line);
            activate(target);
            QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
            return;
        }
        if (verb == "type") {
            activate(target);
            QTest::keyClicks(target, line.section(' ', 2));
            return;
        }
        if (verb == "title")
            return clickTitle(target, line.section(' ', 2));
        if (verb == "row") {
            auto* view = qobject_cast<QAbstractItemView*>(target);
            if (!view)
                fail(QStringLiteral("not a list: ") + line);
            view->setCurrentIndex(view->model()->index(w.value(2).toInt(), 0));
            return;
        }
        fail(QStringLiteral("unknown step: ") + line);
    }

    void click(const QString& name, QWidget* target) {
        if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            if (!button->isEnabled()) {
                write(QStringLiteral("click ") + name + QStringLiteral(": disabled"));
                return;
            }
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        if (auto* item = window_ ? window_->findChild<QAction*>(name) : nullptr) {
            item->trigger();
            return;
        }
        fail(QStringLiteral("nothing to click: ") + name);
    }

    void clickTitle(QWidget* target, const QString& caption) {
        auto* table = qobject_cast<QTableView*>(target);
        if (!table)
            fail(QStringLiteral("no column titles in ") + target->objectName());
        QHeaderView* header = table->horizontalHeader();
        for (int s = 0; s < header->count(); ++s) {
            if (header->model()->headerData(s, Qt::Horizontal).toString() != caption)
                continue;
            const QPoint at(header->sectionViewportPosition(s) + header->sectionSize(s) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        fail(QStringLiteral("no column titled ") + caption);
    }

    void answer(const QString& buttonText) {
        QMessageBox* box = openMessageBox();
        write(QStringLiteral("message: ") + box->text());
        for (QAbstractButton* b : box->buttons()) {
            if (plain(b->text()) == buttonText) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        fail(QStringLiteral("no button ") + buttonText + QStringLiteral(" in: ") + box->text());
    }

    void print(const QString& what, const QString& name) {
        if (what == "windows") {
            QStringList names;
            // A window without a name (a message box) shows as its class.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    names << (w->objectName().isEmpty()
                                  ? QString::fromLatin1(w->metaObject()->className())
                                  : w->objectName());
            names.sort();
            return write(QStringLiteral("windows: ") + names.join(' '));
        }
        QWidget* target = child(name);
        const QString head = what + ' ' + name + QStringLiteral(": ");
        if (what == "enabled")
            return write(head + (target->isEnabled() ? "1" : "0"));
        if (auto* view = qobject_cast<QAbstractItemView*>(target)) {
            const QAbstractItemModel* model = view->model();
            if (what == "current")
                return write(head + QString::number(view->currentIndex().row()));
            QStringList rows;
            for (int r = 0; r < model->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c)
                    cells << cellText(model, r, c);
                rows << cells.join('|');
            }
            return write(head + rows.join(';'));
        }
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            if (what == "items") {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                return write(head + items.join('|'));
            }
            return write(head + combo->currentText());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            return write(head + edit->text());
        if (auto* label = qobject_cast<QLabel*>(target))
            return write(head + label->text());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
            return write(head + memo->toPlainText());
        if (auto* button = qobject_cast<QAbstractButton*>(target))
            return write(head + plain(button->text()));
        fail(QStringLiteral("cannot print ") + what + ' ' + name);
    }

    QStringList steps_;
    int next_ = 0;
    QElapsedTimer waited_;
    QPointer<QWidget> window_;
    QFile out_;
};

} // namespace

class ScriptPlayerPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "script.json")
public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare(QLatin1String("korvascript"), Qt::CaseInsensitive) == 0
                   ? new ScriptPlayer
                   : nullptr;
    }
};

#include "ScriptPlayer.moc"
