#pragma once

#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>

namespace db {

// What data-aware controls and grids bind to: a data set, whose changes it passes on.
// Several controls (and a browse screen and its editor) share one row buffer through it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr, const QString& name = {});
    void setDataSet(Query* q);
    Query* dataSet() const { return dataSet_; }

signals:
    // The data set opened, closed, scrolled, or changed its rows: show everything again.
    void dataChanged();
    // One field changed its value.
    void fieldChanged(db::Field* field);
    void stateChanged();
    void rowsFetched(int first, int last);
    void updateRecordRequested();

private:
    QPointer<Query> dataSet_;
    QList<QMetaObject::Connection> links_;
};

} // namespace db
