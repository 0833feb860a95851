/*
 * Builds message requests, translates their captions and buttons, and hands them to whichever
 * service is installed. messageBox and hostMessageBox both go through messages(), which falls back
 * to a QMessageBox implementation while g_service is null. ScriptedMessages swaps itself into that
 * same global pointer on construction and answers from its queue instead of blocking.
 */
#include "platform/ui/Messages.h"

#include "platform/i18n/LanguageDispatcher.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Captions and buttons of the module's boxes by language; an empty cell keeps the Portuguese.
const i18n::Entry kCaptions[] = {
    {"Warning", i18n::Property::Text, "Advertência", "", "Warning"},
    {"Error", i18n::Property::Text, "Erro", "Error", "Error"},
    {"Information", i18n::Property::Text, "Informação", "Informacíon", "Information"},
    {"Confirmation", i18n::Property::Text, "Confirmação", "", "Confirm"},
};
// Rows are picked by the enum's number, here and in kCaptions, so their order must follow
// MsgButton and MsgKind: MsgButton::No is 2 and takes the third row.
const i18n::Entry kButtons[] = {
    {"Ok", i18n::Property::Text, "OK", "", ""},
    {"Yes", i18n::Property::Text, "&Sim", "&Si", "&Yes"},
    {"No", i18n::Property::Text, "&Não", "&No", "&No"},
    {"Cancel", i18n::Property::Text, "Cancela", "Cancela", "Cancel"},
};

QMessageBox::Icon iconFor(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

class RealMessages : public MessageService {
public:
    ModalResult show(const MessageRequest& r) override {
        QMessageBox box(iconFor(r.kind), r.caption, r.text, QMessageBox::NoButton, r.parent);
        auto add = [&](MsgButton b, QMessageBox::ButtonRole role) {
            return box.addButton(buttonText(b), role);
        };
        // Buttons that the request does not use stay null, which is why the comparisons after exec
        // also test that clicked is not null; otherwise no click at all would match an unused
        // button.
        QAbstractButton* ok = nullptr;
        QAbstractButton* yes = nullptr;
        QAbstractButton* no = nullptr;
        QAbstractButton* cancel = nullptr;
        switch (r.buttons) {
        case MsgButtons::Ok:
            ok = add(MsgButton::Ok, QMessageBox::AcceptRole);
            box.setEscapeButton(ok);
            break;
        case MsgButtons::YesNo:
            yes = add(MsgButton::Yes, QMessageBox::YesRole);
            no = add(MsgButton::No, QMessageBox::NoRole);
            // Escape or the title bar's close button counts as No here, so a Yes/No question never
            // returns mrCancel from this service.
            box.setEscapeButton(no);
            break;
        case MsgButtons::YesNoCancel:
            yes = add(MsgButton::Yes, QMessageBox::YesRole);
            no = add(MsgButton::No, QMessageBox::NoRole);
            cancel = add(MsgButton::Cancel, QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            break;
        }
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked && clicked == ok)
            return mrOk;
        if (clicked && clicked == yes)
            return mrYes;
        if (clicked && clicked == no)
            return mrNo;
        // Reached for the Cancel button, and when no button was recorded; an OK box still gives
        // mrOk then.
        return r.buttons == MsgButtons::Ok ? mrOk : mrCancel;
    }
};

RealMessages& realMessages() {
    static RealMessages real;
    return real;
}

// Not owned: whoever installs a service keeps it alive until another one replaces it.
MessageService* g_service = nullptr;

} // namespace

MessageService& messages() {
    return g_service ? *g_service : realMessages();
}

MessageService* setMessageService(MessageService* service) {
    MessageService* previous = g_service;
    g_service = service;
    return previous;
}

QString captionFor(MsgKind kind) {
    return i18n::pick(kCaptions[int(kind)], i18n::activeLanguage());
}

QString buttonText(MsgButton button) {
    return i18n::pick(kButtons[int(button)], i18n::activeLanguage());
}

ModalResult messageBox(const QString& text, MsgKind kind, MsgButtons buttons, QWidget* parent) {
    // The values fill MessageRequest in the order of its fields, so a field added or moved there
    // must be matched here and in hostMessageBox.
    return messages().show({text, kind, captionFor(kind), buttons, false, parent});
}

ModalResult hostMessageBox(const QString& text, const QString& caption, MsgKind kind,
                           MsgButtons buttons, QWidget* parent) {
    return messages().show({text, kind, caption, buttons, true, parent});
}

ScriptedMessages::ScriptedMessages() : previous_(setMessageService(this)) {}

ScriptedMessages::~ScriptedMessages() {
    // If another service was installed in the meantime, it stays in place.
    if (g_service == this)
        setMessageService(previous_);
}

ModalResult ScriptedMessages::show(const MessageRequest& request) {
    // Recorded before an answer is chosen, so unanswered questions appear in the list too.
    shown.append(request);
    if (request.buttons == MsgButtons::Ok)
        return mrOk;
    if (answers.isEmpty()) {
        ++unanswered;
        return fallback;
    }
    return answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const MessageRequest& r : shown)
        out.append(r.text);
    return out;
}

} // namespace ui
