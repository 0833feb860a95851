#pragma once

// A database on the engine under test with numbered lines and their taxes, adopted by
// "Data_Base", and helpers to read a PDF file's text.

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ReportDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines 1..n: grupo "G" + (n-1)/10, texto "Linha n", valor n * 1.5.
    void fillLines(int n);
    // A query over the lines, in order.
    std::unique_ptr<db::Query> linesQuery();

    std::unique_ptr<db::Connection> session;
    db::Database database;
    QTemporaryDir dir;
};

// The text of a PDF file (pdftotext, layout kept), or an empty text when it cannot be read.
QString pdfText(const QString& path);
// The number of pages of a PDF file (pdfinfo), -1 when it cannot be read.
int pdfPages(const QString& path);

// A simple listing over the lines: page header "Cabeçalho", a column header "Linha", the line's
// text, the page number in the footer ("Página N").
std::unique_ptr<report::Report> simpleReport(db::Query* lines);
