/*
 * Builds the window frame shared by the screens and runs its show, activation and Enter-key
 * handling. The constructor lays out the panels and takes the Enter rule from the style; derived
 * windows then add buttons and menu items. An Enter press reaches applyEnterRule through the
 * application-wide event filter or through keyPressEvent, and keyPreview_ decides which, so one
 * press is not handled by both. Show and activation handlers run inside ui::guard.
 */
#include "framework/FormBase.h"

#include "framework/SpeedButton.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace fw {

namespace {

const QSize kButtonSize(70, 26);

// Qt fills a child widget with its palette's Window colour only when autoFillBackground is on, so
// the white needs both settings.
QWidget* whitePanel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

} // namespace

FormBase::FormBase(QWidget* parent, const WindowStyle& style)
    : QWidget(parent, Qt::Window), border_(style.border) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // System menu and minimise only; a sizeable window keeps its frame handles.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // FormShow is looked up when the window shows, not here, so a derived window's override is
    // reached although that part is not yet constructed.
    OnShow = [this](QObject* sender) { FormShow(sender); };
    buildLayout(style.whiteStrip);
    if (style.enterRule)
        setEnterRule(*style.enterRule, style.keyPreview);
}

FormBase::~FormBase() {
    qApp->removeEventFilter(this);
}

void FormBase::buildLayout(bool whiteStrip) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    auto* barLayout = new QVBoxLayout(Panel_ToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(2);
    barLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    barLayout->addWidget(ToolBar1);

    // Without the strip Panel_Separator_1 stays null, so code that uses it has to check first.
    if (whiteStrip) {
        Panel_Separator_1 = whitePanel(Panel_ToolBar, QStringLiteral("Panel_Separator_1"));
        Panel_Separator_1->setFixedHeight(4);
        barLayout->addWidget(Panel_Separator_1);
    }
    outer->addWidget(Panel_ToolBar);

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    outer->addWidget(Bevel_Panel);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    outer->addWidget(ClientArea, 1);
}

SpeedButton* FormBase::addToolButton(const QString& name, const QString& caption,
                                     const QString& hint, SpeedButton* before) {
    auto* button = new SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setFixedSize(kButtonSize);
    // QToolBar inserts before an action, not before a widget, so each button keeps its own action
    // for a later call that names it as `before`.
    button->toolBarAction = before ? ToolBar1->insertWidget(before->toolBarAction, button)
                                   : ToolBar1->addWidget(button);
    return button;
}

void FormBase::addToolDivider() {
    ToolBar1->addSeparator();
}

QMenu* FormBase::addPopupMenu(const QString& name) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    return menu;
}

QAction* FormBase::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                               const QKeySequence& shortcut) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    menu->addAction(item);
    // A shortcut works through the widgets its action was added to, so the window itself takes the
    // items of its own menu. This branch serves items added after setWindowMenu, which takes over
    // the earlier ones.
    if (menu == windowMenu_) {
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
    } else {
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return item;
}

void FormBase::setWindowMenu(QMenu* menu) {
    windowMenu_ = menu;
    for (QAction* item : menu->actions()) {
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { windowMenu_->popup(mapToGlobal(at)); });
}

void FormBase::setEnterRule(const EnterRule& rule, bool keyPreview) {
    enterRule_ = rule;
    hasEnterRule_ = true;
    // The filter is touched only when key preview changes. The test needs the old keyPreview_, so
    // the field is updated last.
    if (keyPreview && !keyPreview_)
        qApp->installEventFilter(this);
    else if (!keyPreview && keyPreview_)
        qApp->removeEventFilter(this);
    keyPreview_ = keyPreview;
}

void FormBase::closeWindow() {
    fw::closeWindow(this);
}

void closeWindow(QWidget* window) {
    if (ui::isShownModally(window))
        ui::setModalResult(window, ui::mrCancel);
    else
        window->close();
}

void FormBase::FormShow(QObject*) {}

void FormBase::FormActivate() {}

void FormBase::centreOnScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
}

void FormBase::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // they must not run OnShow again.
    if (e->spontaneous())
        return;
    // Only the first show sizes and centres, so a window hidden and shown again keeps its place. A
    // Fixed window takes the larger value in each direction: 300x200 with a hint of 340x180
    // becomes 340x200. Centring comes after, since it needs the final size.
    if (!placed_) {
        placed_ = true;
        if (border_ == Border::Fixed)
            setFixedSize(size().expandedTo(minimumSizeHint()));
        centreOnScreen();
    }
    if (OnShow) {
        // The copy keeps the running handler alive if it replaces or clears OnShow. Its guard is
        // separate, so a failure here does not stop FormActivate below.
        ShowHandler handler = OnShow;
        ui::guard([&] { handler(this); });
    }
    // A modal window is the active one as soon as it shows.
    ui::guard([this] { FormActivate(); });
}

// One show can run FormActivate twice, from showEvent and from here, so overrides must bear
// repeated calls.
bool FormBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        ui::guard([this] { FormActivate(); });
    return QWidget::event(e);
}

void FormBase::keyPressEvent(QKeyEvent* e) {
    // Without key preview the rule sees only the keys that reached the window itself.
    if (hasEnterRule_ && !keyPreview_ && isEnterKey(e)) {
        if (applyEnterRule(this, enterRule_, focusWidget())) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// Installed on the application, the filter also sees keys meant for other windows and for objects
// that are not widgets, hence the tests before the cast and on target->window(). Returning true
// swallows the key before the control gets it; false lets it go on.
bool FormBase::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !keyPreview_ || !watched->isWidgetType())
        return QWidget::eventFilter(watched, e);
    auto* target = static_cast<QWidget*>(watched);
    // Only the first delivery (to the focused control), not the ones to its parents after
    // the control has ignored the key.
    QWidget* focused = focusWidget() ? focusWidget() : this;
    if (target->window() != this || target != focused)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!isEnterKey(key))
        return false;
    return applyEnterRule(this, enterRule_, focused);
}

void onClick(SpeedButton* button, QObject* context, std::function<void()> slot) {
    ui::connectGuarded(button, &QAbstractButton::clicked, context, std::move(slot));
}

void performsClickOf(QAction* item, SpeedButton* button) {
    // click() does nothing on a disabled button, so the menu item obeys the button's state.
    QObject::connect(item, &QAction::triggered, button, [button] { button->click(); });
}

} // namespace fw
