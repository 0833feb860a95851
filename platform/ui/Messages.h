#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Results of message boxes and modal windows, with the host's numbering (callers compare
// against 6 and 7 the way the host does).
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class MsgKind { Warning, Error, Information, Confirmation };
enum class MsgButtons { Ok, YesNo, YesNoCancel };

// One message box as the service is asked to show it. `caption` is the text of the title bar
// as it will appear (already translated); `hostBox` marks the host application's own box,
// whose caption the caller chose (".:: Advertência ::.", "Atenção").
struct MessageRequest {
    QString text;
    MsgKind kind = MsgKind::Information;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    bool hostBox = false;
    QWidget* parent = nullptr;
};

// The one place every message box goes through. The real service uses QMessageBox; tests
// install ScriptedMessages.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual ModalResult show(const MessageRequest& request) = 0;
};

// The installed service (the real one unless something else was installed).
MessageService& messages();
// Installs a service (nullptr puts the real one back) and returns the one it replaces.
MessageService* setMessageService(MessageService* service);

// The module's message box: caption and button texts follow the active language.
ModalResult messageBox(const QString& text, MsgKind kind, MsgButtons buttons = MsgButtons::Ok,
                       QWidget* parent = nullptr);
// The host application's message box, with a caption of the caller's own.
ModalResult hostMessageBox(const QString& text, const QString& caption, MsgKind kind,
                           MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr);

// Short forms.
inline void showWarning(const QString& text) {
    messageBox(text, MsgKind::Warning);
}
inline void showError(const QString& text) {
    messageBox(text, MsgKind::Error);
}
inline void showInformation(const QString& text) {
    messageBox(text, MsgKind::Information);
}
// A confirmation with Yes/No; true on Yes.
inline bool confirm(const QString& text) {
    return messageBox(text, MsgKind::Confirmation, MsgButtons::YesNo) == mrYes;
}

// Texts of the module's boxes in the active language (an empty cell of the table keeps the
// Portuguese text).
QString captionFor(MsgKind kind);
enum class MsgButton { Ok, Yes, No, Cancel };
QString buttonText(MsgButton button);

// A service for tests: records every box and answers questions from a queue, so nothing ever
// blocks. Boxes with only an OK button answer mrOk without taking from the queue. A question
// asked with an empty queue answers `fallback` and counts in `unanswered`.
// Installs itself while it exists (and puts the previous service back when destroyed).
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    ModalResult show(const MessageRequest& request) override;

    // Queues answers for the next questions, in order.
    void answer(ModalResult r) { answers.append(r); }
    void answer(std::initializer_list<ModalResult> rs) {
        for (auto r : rs)
            answers.append(r);
    }
    // The texts shown, in order.
    QStringList texts() const;
    const MessageRequest& last() const { return shown.last(); }
    void clear() {
        shown.clear();
        answers.clear();
        unanswered = 0;
    }

    QList<MessageRequest> shown;
    QList<ModalResult> answers;
    ModalResult fallback = mrCancel;
    int unanswered = 0;

private:
    MessageService* previous_ = nullptr;
};

} // namespace ui
