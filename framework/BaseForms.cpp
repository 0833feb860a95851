/*
 * Gives simple dialogs their name, style and way out. The single-record constructors pass the
 * window part of their style to the base form and the whole style to buildExit, which creates the
 * button and menu item; both then end in B_SairClick.
 */
#include "framework/BaseForms.h"

#include "framework/SpeedButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace fw {

// Input is held back while pending events run, so a second click cannot act before the window
// exists. B_SairClick is virtual and looked up at click time, so an override works although this
// runs during construction.
void SingleRecordExit::buildExit(FormBase* window, const SingleFormStyle& style) {
    window_ = window;
    // The calling window finishes painting before this one is built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    B_Sair = window->addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                   QString::fromUtf8(style.sairHint));
    PopupMenu3 = window->addPopupMenu(QStringLiteral("PopupMenu3"));
    window->setWindowMenu(PopupMenu3);
    Sair1 =
        window->addMenuItem(PopupMenu3, QStringLiteral("Sair1"),
                            QString::fromUtf8(style.sairItemCaption), QKeySequence(Qt::Key_Escape));
    onClick(B_Sair, window, [this] { B_SairClick(); });
    QObject::connect(Sair1, &QAction::triggered, window, [this] { Sair1Click(); });
}

void SingleRecordExit::B_SairClick() {
    closeWindow(window_);
}

// Goes through the button, so Esc does whatever a click does.
void SingleRecordExit::Sair1Click() {
    B_Sair->click();
}

} // namespace fw

TF_Global_Form::TF_Global_Form(QWidget* parent, const fw::WindowStyle& style)
    : fw::FormBase(parent, style) {
    setObjectName(QStringLiteral("F_Global_Form"));
}

TF_Global_Form5::TF_Global_Form5(QWidget* parent, const fw::WindowStyle& style)
    : fw::FormBase(parent, style) {
    setObjectName(QStringLiteral("F_Global_Form5"));
}

TF_Single_Form::TF_Single_Form(QWidget* parent)
    : TF_Global_Form(parent, fw::styles::kSingleForm.window) {
    // Replaces the name the base constructor has just set.
    setObjectName(QStringLiteral("F_Single_Form"));
    buildExit(this, fw::styles::kSingleForm);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent, fw::styles::kSingleForm5.window) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    buildExit(this, fw::styles::kSingleForm5);
}
