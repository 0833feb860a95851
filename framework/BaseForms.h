#pragma once

#include "framework/FormBase.h"

namespace fw {
class SpeedButton;
}

// The small base windows of simple dialogs, in two generations.

// Fixed-size window with the tool-bar layout; no keys of its own.
class TF_Global_Form : public fw::FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

protected:
    TF_Global_Form(QWidget* parent, bool generation5Layout, Border border);
};

// The same in generation 5 (with the white strip under the tool bar); no behaviour of its own.
class TF_Global_Form5 : public fw::FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

protected:
    TF_Global_Form5(QWidget* parent, Border border);
};

// A single-record dialog: sizeable, "Sair" in the tool bar and Esc in its pop-up menu close it,
// and Enter moves to the next control (a data grid advances its column instead).
class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    fw::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void B_SairClick();
    void Sair1Click();
};

// The generation-5 single-record dialog: as TF_Single_Form, but Enter reaches a memo (a new
// line) and a grid of the grid library.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    fw::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void B_SairClick();
    void Sair1Click();
};
