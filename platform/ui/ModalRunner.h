#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/ui/Messages.h"

namespace ui {

// The one place every window is shown modally. The real runner uses QDialog::exec, or a local
// event loop for a window that is not a QDialog; tests install ScriptedModalRunner.
//
// The result of a modal show is the window's modal result (ModalResult values, or any other
// number a window chooses): QDialog::result() for dialogs, the "modalResult" property for
// other widgets. setModalResult sets it and ends the show, as the host toolkit does.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int exec(QWidget* window) = 0;
};

ModalRunner& modalRunner();
// Installs a runner (nullptr puts the real one back) and returns the one it replaces.
ModalRunner* setModalRunner(ModalRunner* runner);

// Shows a window modally through the installed runner and returns its modal result.
inline int execModal(QWidget* window) {
    return modalRunner().exec(window);
}

// Sets a window's modal result and closes it (a QDialog: done(result)). mrNone only stores it.
void setModalResult(QWidget* window, int result);
int modalResult(const QWidget* window);
// True while the window is being shown modally through a runner.
bool isShownModally(const QWidget* window);

// A runner for tests. Each exec shows the window (offscreen), marks it modal, and runs the next
// queued step with it; the step drives the window (clicks, keys, setModalResult). When the
// step returns and the window is still open, it is closed; a window that set no result then
// gives mrCancel, like closing it with the title bar button. With no step queued, the window
// is closed at once (mrCancel unless it had set a result while showing).
// Installs itself while it exists.
class ScriptedModalRunner : public ModalRunner {
public:
    using Step = std::function<void(QWidget* window)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;
    ScriptedModalRunner(const ScriptedModalRunner&) = delete;
    ScriptedModalRunner& operator=(const ScriptedModalRunner&) = delete;

    int exec(QWidget* window) override;

    void then(Step step) { steps.append(std::move(step)); }

    // Windows shown, in order: their objectName and class name, and the result each gave.
    struct Shown {
        QPointer<QWidget> window;
        QString objectName;
        QString className;
        int result = mrNone;
    };
    QList<Shown> shown;
    QList<Step> steps;

private:
    ModalRunner* previous_ = nullptr;
};

} // namespace ui
