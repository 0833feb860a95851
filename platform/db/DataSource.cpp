#include "platform/db/DataSource.h"

namespace db {

DataSource::DataSource(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

void DataSource::setDataSet(Query* q) {
    for (const auto& l : links_)
        disconnect(l);
    links_.clear();
    dataSet_ = q;
    if (q) {
        links_ << connect(q, &Query::opened, this, &DataSource::dataChanged)
               << connect(q, &Query::closed, this, &DataSource::dataChanged)
               << connect(q, &Query::scrolled, this, &DataSource::dataChanged)
               << connect(q, &Query::rowsReset, this, &DataSource::dataChanged)
               << connect(q, &Query::stateChanged, this, &DataSource::stateChanged)
               << connect(q, &Query::fieldChanged, this, &DataSource::fieldChanged)
               << connect(q, &Query::rowsFetched, this, &DataSource::rowsFetched)
               << connect(q, &Query::updateRecordRequested, this,
                          &DataSource::updateRecordRequested);
    }
    emit dataChanged();
}

} // namespace db
