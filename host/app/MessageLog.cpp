/*
 * Swaps itself in as the message service for its lifetime, gathering texts until take() empties
 * the list.
 */
#include "host/app/MessageLog.h"

namespace korvacheck {

MessageLog::MessageLog() : previous_(ui::setMessageService(this)) {}

MessageLog::~MessageLog() {
    // Nested logs must end in reverse order, or a dead one is put back.
    ui::setMessageService(previous_);
}

ui::ModalResult MessageLog::show(const ui::MessageRequest& request) {
    texts_ << request.text;
    return request.buttons == ui::MsgButtons::Ok ? ui::mrOk : ui::mrNo;
}

QStringList MessageLog::take() {
    QStringList texts;
    texts.swap(texts_);
    return texts;
}

} // namespace korvacheck
