#pragma once

#include "platform/report/Page.h"

#include <QDateTime>
#include <memory>

namespace report {

// A report laid out into pages, one page at a time, as they are asked for: the first page of a
// long listing is ready long before the last one is laid out. The report (and its data set) must
// outlive the document and stay unchanged while it lays out.
//
// Layout reads the data set's rows in place and runs the report's hooks; a failure there (a
// database error while reading more rows) propagates to the caller and ends the document at the
// pages laid out so far.
class Document {
public:
    explicit Document(Report& report);
    // Pages a report of another kind laid out itself: the document is complete from the start,
    // and `report` gives only the paper and the title.
    Document(Report& report, std::vector<Page> pages);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Report& report() const;
    // Pages laid out so far; complete once the last one is.
    int pagesReady() const;
    bool complete() const;
    // Page `number` (from 1), laying pages out up to it when needed; null past the last page.
    const Page* page(int number);
    // Lays out one more page; false when every page already was.
    bool layoutNextPage();
    // Lays out every page and returns how many there are.
    int pageCount();
    // When the report started printing (the "print date" of its pages).
    QDateTime printedAt() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace report
