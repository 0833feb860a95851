#include "platform/ui/FieldLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"

#include <QTimer>
#include <QWidget>
#include <utility>

namespace ui {

FieldLink::FieldLink(QObject* control)
    : QObject(control), control_(qobject_cast<QWidget*>(control)) {}

FieldLink::~FieldLink() {
    for (const auto& c : links_)
        disconnect(c);
}

void FieldLink::setDataSource(db::DataSource* source) {
    if (source_ == source)
        return;
    source_ = source;
    connectSource();
    refresh();
}

void FieldLink::setDataField(const QString& name) {
    fieldName_ = name;
    refresh();
}

void FieldLink::connectSource() {
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    if (!source_)
        return;
    links_ << connect(source_, &db::DataSource::dataChanged, this, &FieldLink::refresh);
    links_ << connect(source_, &db::DataSource::stateChanged, this, &FieldLink::onStateChanged);
    links_ << connect(source_, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && f == field())
            refresh();
    });
    // Runs inside the data set's post: a refused value must stop the post, so it throws.
    links_ << connect(source_, &db::DataSource::updateRecordRequested, this, &FieldLink::commit);
    links_ << connect(source_, &QObject::destroyed, this, &FieldLink::refresh,
                      Qt::QueuedConnection);
}

db::DataSource* FieldLink::dataSource() const {
    return source_;
}

db::Query* FieldLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

db::Field* FieldLink::field() const {
    db::Query* q = dataSet();
    if (!q || !q->isOpen() || fieldName_.isEmpty())
        return nullptr;
    return q->findField(fieldName_);
}

bool FieldLink::editing() const {
    db::Query* q = dataSet();
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

bool FieldLink::beginChange() {
    db::Field* f = field();
    if (!f || f->readOnly)
        return false;
    if (editing())
        return true;
    const QVariant autoEdit = source_->property("autoEdit");
    if (autoEdit.isValid() && !autoEdit.toBool())
        return false;
    // Entering edit runs the data set's handlers, which may refuse; the typed key is then lost.
    beginning_ = true;
    const bool ok = guard([&] { dataSet()->edit(); });
    beginning_ = false;
    return ok && editing();
}

void FieldLink::userChanged() {
    refusedOnLeave_ = false;
    if (modified_)
        return;
    if (beginChange())
        modified_ = true;
    else
        QTimer::singleShot(0, this, [this] { refresh(); });
}

void FieldLink::commit() {
    if (!modified_)
        return;
    db::Field* f = field();
    if (!f) {
        modified_ = false;
        return;
    }
    if (!editing() && !beginChange())
        return refresh();
    if (write) {
        try {
            write(*f);
        } catch (...) {
            refusedOnLeave_ = control_ && !control_->hasFocus();
            throw;
        }
    }
    modified_ = false;
}

bool FieldLink::commitGuarded() {
    return guard([this] { commit(); });
}

void FieldLink::entered() {
    refusedOnLeave_ = false;
}

void FieldLink::left(Qt::FocusReason reason) {
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // An exit handler of the window may have written the value on this same focus change and
    // had its refusal reported; the control then only takes the focus back.
    const bool reported = std::exchange(refusedOnLeave_, false);
    if (reported || !commitGuarded()) {
        refusedOnLeave_ = false;
        keepFocus();
    }
}

void FieldLink::keepFocus() {
    if (!control_)
        return;
    QTimer::singleShot(0, control_, [w = control_] { w->setFocus(); });
}

void FieldLink::refresh() {
    modified_ = false;
    if (show)
        show(field());
}

void FieldLink::onStateChanged() {
    // Entering edit because the user typed keeps what the user typed.
    if (beginning_)
        return;
    refresh();
}

} // namespace ui
