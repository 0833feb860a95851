#pragma once

#include "platform/ui/Messages.h"

#include <QStringList>

namespace korvacheck {

// Keeps the texts of the message boxes instead of showing them; a question is answered No.
class MessageLog : public ui::MessageService {
public:
    MessageLog();
    ~MessageLog() override;
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    ui::ModalResult show(const ui::MessageRequest& request) override;
    QStringList take();

private:
    QStringList texts_;
    ui::MessageService* previous_ = nullptr;
};

} // namespace korvacheck
