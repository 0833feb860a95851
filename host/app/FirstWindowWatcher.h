#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Watches for the first top-level window the application shows, then (once it has been laid
// out) prints its object tree and/or renders it to a PNG file. It closes the window after a
// screenshot, and on the offscreen window system, where nobody could close it.
class FirstWindowWatcher : public QObject {
    Q_OBJECT
public:
    // reportShown: prints "shown" once the window has been painted, and closes it.
    FirstWindowWatcher(QString screenshotFile, bool dumpTree, bool reportShown = false,
                       QObject* parent = nullptr);

    bool active() const { return !screenshotFile_.isEmpty() || dumpTree_ || reportShown_; }
    bool done() const { return done_; }
    // False when the screenshot could not be written.
    bool succeeded() const { return succeeded_; }

    // One line per named widget or action below the window: depth, name, class, enabled,
    // visible and text.
    static QString describeTree(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void capture();

    QString screenshotFile_;
    bool dumpTree_;
    bool reportShown_;
    bool seen_ = false;
    bool done_ = false;
    bool succeeded_ = true;
    QPointer<QWidget> window_;
};
