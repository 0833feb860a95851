#pragma once

#include "framework/FormBase.h"

namespace fw {

class SpeedButton;

// The exit of a single-record dialog: "Sair" in the tool bar, and an item of the window's menu
// whose Esc reaches it from any control.
class SingleRecordExit {
public:
    virtual ~SingleRecordExit() = default;

    SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Closes the window (a modal one with "cancel").
    virtual void B_SairClick();
    void Sair1Click();

protected:
    void buildExit(FormBase* window, const SingleFormStyle& style);

private:
    FormBase* window_ = nullptr;
};

} // namespace fw

// The small base windows of simple dialogs, in two generations: only their styles differ.

// A fixed-size window with the tool-bar layout and no keys of its own. A window built on it may
// hand over a style of its own.
class TF_Global_Form : public fw::FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr,
                            const fw::WindowStyle& style = fw::styles::kGlobalForm);
};

class TF_Global_Form5 : public fw::FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr,
                             const fw::WindowStyle& style = fw::styles::kGlobalForm5);
};

// A single-record dialog: sizeable, closed by "Sair" or Esc, with the Enter rule of its style.
class TF_Single_Form : public TF_Global_Form, public fw::SingleRecordExit {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);
};

class TF_Single_Form5 : public TF_Global_Form5, public fw::SingleRecordExit {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
};
