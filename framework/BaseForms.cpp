#include "framework/BaseForms.h"

#include "framework/SpeedButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using fw::EnterAction;

namespace {

// Lets the calling window finish painting before the new one is built.
void letPendingMessagesRun() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TF_Global_Form::TF_Global_Form(QWidget* parent) : TF_Global_Form(parent, false, Border::Fixed) {
    setObjectName(QStringLiteral("F_Global_Form"));
}

TF_Global_Form::TF_Global_Form(QWidget* parent, bool generation5Layout, Border border)
    : fw::FormBase(parent, generation5Layout, border) {}

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TF_Global_Form5(parent, Border::Fixed) {
    setObjectName(QStringLiteral("F_Global_Form5"));
}

TF_Global_Form5::TF_Global_Form5(QWidget* parent, Border border)
    : fw::FormBase(parent, true, border) {}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent, false, Border::Sizeable) {
    setObjectName(QStringLiteral("F_Single_Form"));
    letPendingMessagesRun();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Cerra la pantalla"));
    PopupMenu3 = addPopupMenu(QStringLiteral("PopupMenu3"));
    setWindowMenu(PopupMenu3);
    Sair1 = addMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"),
                        QKeySequence(Qt::Key_Escape));
    fw::onClick(B_Sair, this, [this] { B_SairClick(); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    setEnterRule(
        {EnterAction::NextColumn, EnterAction::MoveOn, EnterAction::MoveOn, EnterAction::MoveOn},
        true);
}

void TF_Single_Form::B_SairClick() {
    closeWindow();
}

void TF_Single_Form::Sair1Click() {
    B_Sair->click();
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent, Border::Sizeable) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    letPendingMessagesRun();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"));
    PopupMenu3 = addPopupMenu(QStringLiteral("PopupMenu3"));
    setWindowMenu(PopupMenu3);
    Sair1 = addMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                        QKeySequence(Qt::Key_Escape));
    fw::onClick(B_Sair, this, [this] { B_SairClick(); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    setEnterRule(
        {EnterAction::NextColumn, EnterAction::PassOn, EnterAction::PassOn, EnterAction::MoveOn},
        true);
}

void TF_Single_Form5::B_SairClick() {
    closeWindow();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}
