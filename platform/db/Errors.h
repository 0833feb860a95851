#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the engine or by this layer. what() is the text shown to the user
// (and handed to the host's error translation); it carries the engine's own message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, const QString& engineMessage = {})
        : std::runtime_error(message.toStdString()), message_(message),
          engineMessage_(engineMessage.isEmpty() ? message : engineMessage) {}
    QString message() const { return message_; }
    QString engineMessage() const { return engineMessage_; }

private:
    QString message_;
    QString engineMessage_;
};

// A statement the translator cannot turn into the target engine's dialect.
class TranslationError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace db

// The silent abort: a check that has already told the user why throws this; the action guard
// swallows it and nothing else is reported.
struct Abort {};
