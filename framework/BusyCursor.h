#pragma once

#include <QApplication>

namespace fw {

// Shows the busy cursor for as long as the object lives, and puts the normal one back also when
// the work it covers fails.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace fw
