#pragma once

#include "framework/KeyRules.h"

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

// What every window of the framework shares: the tool-bar layout across the top, the body
// below it, the centring, the border, the Enter rule and the window's pop-up menu.
//
//   Panel_ToolBar      white panel across the top, holding Panel_TopToolBar and ToolBar1
//   ToolBar1           white tool bar of flat 70 x 26 buttons, picture above the caption
//   Bevel_Panel        a line under the tool bar
//   Panel_Separator_1  (generation 5) a white strip at the bottom of the tool bar
//   ClientArea         where the screen built on the base puts its controls
class FormBase : public QWidget {
    Q_OBJECT
public:
    enum class Border { Fixed, Sizeable };

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QWidget* ClientArea = nullptr;

    // The window's show handler: runs each time the window is shown, with the sender that
    // asked for it (the window itself on a plain show). Record editors detach it in view-only
    // mode. By default it runs FormShow.
    using ShowHandler = std::function<void(QObject* sender)>;
    ShowHandler OnShow;

    // The rule the window applies to Enter, and whether it sees keys before the focused
    // control (otherwise it sees only the keys that reach the window itself).
    const EnterRule* enterRule() const { return hasEnterRule_ ? &enterRule_ : nullptr; }
    bool keyPreview() const { return keyPreview_; }

    Border border() const { return border_; }

    ~FormBase() override;

protected:
    FormBase(QWidget* parent, bool generation5Layout, Border border);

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

    // Closes the window; a window shown modally ends with the result "cancel".
    void closeWindow();

    // Events of the window, as the screens built on the bases know them.
    virtual void FormShow(QObject* sender);
    virtual void FormActivate();

    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout(bool generation5Layout);
    void centreOnScreen();

    Border border_;
    EnterRule enterRule_{};
    bool hasEnterRule_ = false;
    bool keyPreview_ = false;
    bool placed_ = false;
    QMenu* windowMenu_ = nullptr;
};

// Connects a button's click to a slot of its window, inside the action guard.
void onClick(SpeedButton* button, QObject* context, std::function<void()> slot);
// Connects a menu item so that it performs a button's click.
void performsClickOf(QAction* item, SpeedButton* button);

} // namespace fw
