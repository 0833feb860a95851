#pragma once

#include "platform/db/DataSource.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The tie between one data-aware control and one field of a data source. It tells the control
// when to show the field again (the data set opened, closed, scrolled, changed state, or the
// field changed) and writes the control's value back when asked: on leaving the control, and
// when the data set asks before a post (updateRecordRequested).
//
// Auto edit: when the user starts changing a value while the data set browses, the link puts
// it into edit, unless the data source carries the dynamic property "autoEdit" = false; then,
// as for a closed data set or a read-only field, the change is refused and the control shows
// the field again.
//
// Leaving: a value the field refuses keeps the typed text and brings the focus back to the
// control, with one message for each time the user leaves it. The focus going to another window
// (a message box, a menu) does not leave the control.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* control);
    ~FieldLink() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setDataField(const QString& name);
    const QString& dataField() const { return fieldName_; }

    db::Query* dataSet() const;
    // The bound field of the open data set, or nullptr.
    db::Field* field() const;
    // True while the data set edits or inserts a row.
    bool editing() const;

    // Called by the control when the user starts to change its value. Returns false when the
    // value may not change (the control then shows the field again).
    bool beginChange();
    // The user changed the control's value: the first change enters edit; a refused one shows
    // the field again.
    void userChanged();
    // The control holds a value the user typed that the field does not have yet.
    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    // Writes a modified value into the field. Throws what the field throws (validation).
    void commit();
    // The same inside the action guard; false when it failed (the control keeps the typed
    // value and stays modified).
    bool commitGuarded();

    // The control got or lost the focus.
    void entered();
    void left(Qt::FocusReason reason);

    // Shows the field again (or nothing when there is no field) and forgets any typed value.
    void refresh();

    // Set by the control.
    std::function<void(db::Field* field)> show;
    std::function<void(db::Field& field)> write;

private:
    void connectSource();
    void onStateChanged();
    void keepFocus();

    QWidget* control_;
    QPointer<db::DataSource> source_;
    QString fieldName_;
    QList<QMetaObject::Connection> links_;
    bool modified_ = false;
    bool beginning_ = false;
    // The field refused the typed value as the focus was leaving, and that refusal is on its
    // way to the user: the control's own exit must not write (and report) it a second time.
    bool refusedOnLeave_ = false;
};

} // namespace ui
