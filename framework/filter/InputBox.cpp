/*
 * Builds a one-value question box in code and runs it through the modal runner. Both buttons only
 * set a modal result, and inputQuery turns that result into the typed text or into nothing.
 */
#include "framework/filter/InputBox.h"

#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

InputBox::InputBox(QWidget* parent, const QString& caption, const QString& prompt)
    : QDialog(parent) {
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(caption);
    Prompt = new QLabel(prompt, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the dialog's default button, OK also answers to Enter while the edit has the focus.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { ui::setModalResult(this, ui::mrOk); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { ui::setModalResult(this, ui::mrCancel); });
    resize(320, sizeHint().height());
}

std::optional<QString> inputQuery(QWidget* parent, const QString& caption, const QString& prompt) {
    InputBox box(parent, caption, prompt);
    if (ui::execModal(&box) != ui::mrOk)
        return std::nullopt;
    // An OK on an empty edit gives an empty string, which callers can tell from the empty optional
    // of a cancel; the text is copied out before the box is destroyed.
    return box.Edit->text();
}

} // namespace fw
