/*
 * Puts an event filter on the application and catches the first top-level window that gets a Show
 * event; later windows are ignored. From there one of two paths runs. With reportShown_, that
 * window's first Paint prints "shown" and closes it, and capture() never runs, so no tree or
 * screenshot is made. Otherwise a 300 ms timer calls capture(), which writes the tree to standard
 * output and the picture to its file.
 */
#include "host/app/FirstWindowWatcher.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

QString textOf(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        return w->windowTitle();
    // The first property the object has wins, even when its text is empty. A group box has no
    // "text", so its "title" is used.
    for (const char* property : {"text", "title", "plainText"}) {
        const QVariant v = o->property(property);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

void describe(QObject* o, int depth, QTextStream& out) {
    auto* w = qobject_cast<QWidget*>(o);
    auto* a = qobject_cast<QAction*>(o);
    // Objects skipped here still count in the depth of their children: a named widget inside an
    // unnamed container of the window is printed at depth 2, with no line for the container.
    if ((w || a) && !o->objectName().isEmpty() &&
        !o->objectName().startsWith(QLatin1String("qt_"))) {
        const bool enabled = w ? w->isEnabled() : a->isEnabled();
        const bool visible = w ? w->isVisible() : a->isVisible();
        out << depth << '\t' << o->objectName() << '\t' << o->metaObject()->className() << '\t'
            << (enabled ? 1 : 0) << '\t' << (visible ? 1 : 0) << '\t'
            << textOf(o).replace('\n', ' ').replace('\t', ' ') << '\n';
    }
    for (QObject* child : o->children())
        describe(child, depth + 1, out);
}

} // namespace

FirstWindowWatcher::FirstWindowWatcher(QString screenshotFile, bool dumpTree, bool reportShown,
                                       QObject* parent)
    : QObject(parent), screenshotFile_(std::move(screenshotFile)), dumpTree_(dumpTree),
      reportShown_(reportShown) {
    if (active())
        qApp->installEventFilter(this);
}

QString FirstWindowWatcher::describeTree(QWidget* window) {
    QString text;
    QTextStream out(&text);
    describe(window, 0, out);
    return text;
}

bool FirstWindowWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (reportShown_ && seen_ && !done_ && watched == window_ && event->type() == QEvent::Paint) {
        done_ = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        // The filter runs before the window handles this Paint, so the close is left to the event
        // loop.
        QTimer::singleShot(0, window_, &QWidget::close);
        return QObject::eventFilter(watched, event);
    }
    if (!seen_ && event->type() == QEvent::Show) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow()) {
            seen_ = true;
            window_ = w;
            // Let the window lay itself out and paint before it is read.
            if (!reportShown_)
                QTimer::singleShot(300, this, &FirstWindowWatcher::capture);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstWindowWatcher::capture() {
    done_ = true;
    // The QPointer is null if the window was destroyed during the 300 ms.
    if (!window_)
        return;
    if (dumpTree_) {
        const QByteArray tree = describeTree(window_).toUtf8();
        std::fwrite(tree.constData(), 1, size_t(tree.size()), stdout);
        std::fflush(stdout);
    }
    if (!screenshotFile_.isEmpty()) {
        // A false result becomes korva-host's ScreenshotFailed exit status.
        succeeded_ = window_->grab().save(screenshotFile_, "PNG");
        if (!succeeded_)
            std::fprintf(stderr, "korva-host: cannot write the screenshot %s\n",
                         qPrintable(screenshotFile_));
    }
    // A screenshot run ends here, and so does any run nobody can see (the offscreen window
    // system): closing the window ends its modal show, or the event loop.
    if (!screenshotFile_.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        window_->close();
}
