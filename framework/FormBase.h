#pragma once

#include "framework/GenerationStyle.h"

#include <QKeySequence>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace fw {

class SpeedButton;
class SingleRecordExit;

// The frame every window of the framework is drawn in, and the keyboard it obeys. From the top:
// a white band (Panel_ToolBar) made of a thin strip (Panel_TopToolBar), the row of flat buttons
// (ToolBar1, caption under the picture) and, when the style asks for it, a closing white strip
// (Panel_Separator_1); a sunken rule (Bevel_Panel); then ClientArea, which belongs to the screen.
// The window opens centred; its border, Enter rule and key preview come from its WindowStyle.
class FormBase : public QWidget {
    Q_OBJECT
public:
    using Border = fw::Border;

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QWidget* ClientArea = nullptr;

    // Called on every show with whoever asked for it (the window itself on an ordinary show).
    // It is a replaceable value rather than a plain virtual so that a window can take it away
    // for a while (the editors' view-only mode does). By default it runs FormShow.
    using ShowHandler = std::function<void(QObject* sender)>;
    ShowHandler OnShow;

    // The rule the window applies to Enter, and whether it sees keys before the focused
    // control (otherwise it sees only the keys that reach the window itself).
    const EnterRule* enterRule() const { return hasEnterRule_ ? &enterRule_ : nullptr; }
    bool keyPreview() const { return keyPreview_; }

    Border border() const { return border_; }

    ~FormBase() override;

protected:
    FormBase(QWidget* parent, const WindowStyle& style);

    // The tool bar's buttons and dividers, in order from the left (or before another button).
    SpeedButton* addToolButton(const QString& name, const QString& caption, const QString& hint,
                               SpeedButton* before = nullptr);
    void addToolDivider();

    // A pop-up menu of the window and its items. An item added to the window's own menu has
    // a shortcut that works anywhere in the window; items of other menus get their shortcut
    // only where a screen attaches the menu (attachMenu).
    QMenu* addPopupMenu(const QString& name);
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& shortcut = {});
    // Makes `menu` the window's context menu; its items' shortcuts work in the whole window.
    void setWindowMenu(QMenu* menu);

    void setEnterRule(const EnterRule& rule, bool keyPreview);

    void closeWindow();

    // Events of the window, as the screens built on the bases know them.
    virtual void FormShow(QObject* sender);
    virtual void FormActivate();

    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The single-record exit builds its button and menu with the protected helpers above.
    friend class SingleRecordExit;

    void buildLayout(bool whiteStrip);
    void centreOnScreen();

    Border border_;
    EnterRule enterRule_{};
    bool hasEnterRule_ = false;
    bool keyPreview_ = false;
    bool placed_ = false;
    QMenu* windowMenu_ = nullptr;
};

// Closes a window; one shown modally ends its show with the result "cancel".
void closeWindow(QWidget* window);

// Connects a button's click to a slot of its window, inside the action guard.
void onClick(SpeedButton* button, QObject* context, std::function<void()> slot);
// Connects a menu item so that it performs a button's click.
void performsClickOf(QAction* item, SpeedButton* button);

} // namespace fw
