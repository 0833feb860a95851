#pragma once

// Records what reaches the action guard's error handler while it lives: the layer's refusals
// of a value (db::ValueError, with the message the user reads) apart from anything else (a
// driver's raw text, a failure a screen did not expect), which a test of typed texts expects
// never to see.

#include "platform/db/Value.h"
#include "platform/ui/ActionGuard.h"

#include <QList>
#include <QStringList>
#include <utility>

namespace testui {

class FailureRecorder {
public:
    FailureRecorder() {
        previous_ = ui::setErrorHandler([this](std::exception_ptr e) { record(e); });
    }
    ~FailureRecorder() { ui::setErrorHandler(previous_); }
    FailureRecorder(const FailureRecorder&) = delete;
    FailureRecorder& operator=(const FailureRecorder&) = delete;

    void clear() {
        refusals.clear();
        raw.clear();
    }
    QString refusalTexts() const {
        QStringList texts;
        for (const auto& r : refusals)
            texts << r.second;
        return texts.join(QStringLiteral(" | "));
    }
    std::string rawTexts() const { return raw.join(QStringLiteral(" | ")).toStdString(); }

    QList<std::pair<db::ValueError::Problem, QString>> refusals;
    QStringList raw;

private:
    void record(std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const db::ValueError& v) {
            refusals.append({v.problem(), v.message()});
        } catch (...) {
            raw << ui::failureText(e);
        }
    }
    ui::ErrorHandler previous_;
};

} // namespace testui
