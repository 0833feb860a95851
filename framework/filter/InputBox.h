#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fw {

// A small modal box that asks one value: a caption, a prompt, the edit and OK / Cancel. Shown
// through the modal runner like every other modal window, so tests answer it by filling Edit
// and pressing OK.
class InputBox : public QDialog {
    Q_OBJECT
public:
    InputBox(QWidget* parent, const QString& caption, const QString& prompt);

    QLabel* Prompt;
    QLineEdit* Edit;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Asks a value; nothing when the user cancels.
std::optional<QString> inputQuery(QWidget* parent, const QString& caption, const QString& prompt);

} // namespace fw
