// The grid over a data set on both engines: rows read in batches as the view scrolls, the
// current row shared with the data set, check-box, read-only and search-button cells, display
// formats, posting at once, title clicks, bands and the footer count.
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Runs the grid against a real query on a fresh database that holds one small table. A test seeds
// rows with fill(), hands the grid its columns and the data source, then opens the query. It then
// acts on one end, the grid's model or widgets or the query, and checks what the other end shows.
// Errors passed to the handler are collected as texts in failures, so a refused value can be
// checked without stopping the test.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = db::Connection::open(testdb::freshEmptyUrl());
        session->execNative("CREATE TABLE estado (uf VARCHAR(4) PRIMARY KEY, nome VARCHAR(30), "
                            "imprime NUMERIC(1), tara NUMERIC(15,3), valor NUMERIC(15,2))");
        database.setDatabaseName("Data_Base");
        database.adopt(session.get());
        q.setSql({"SELECT uf, nome, imprime, tara, valor FROM estado ORDER BY uf"});
        q.setCachedUpdates(true);
        source.setDataSet(&q);
        // The handler captures this fixture, so it must not stay installed once the fixture is
        // gone. The one it replaces is kept in errors for TearDown().
        errors = setErrorHandler([this](std::exception_ptr e) { failures << failureText(e); });
    }
    // The earlier handler goes back first, then the query closes while its database still has the
    // session, and the database lets go of it last.
    void TearDown() override {
        setErrorHandler(errors);
        q.close();
        database.detach();
    }
    // Keys are zero-padded to four digits, so the text order of ORDER BY uf matches the number
    // order and grid row i holds seed i: row 1 is "0001", "Estado 1", ticked because 1 % 2 is 1,
    // with tara 1235.5. Ten thousand rows is the limit before a key outgrows VARCHAR(4).
    void fill(int rows) {
        session->begin();
        for (int i = 0; i < rows; ++i)
            session->exec("INSERT INTO estado VALUES (:uf, :nome, :imp, :tara, :valor)",
                          {{"uf", QString("%1").arg(i, 4, 10, QChar('0'))},
                           {"nome", QString("Estado %1").arg(i)},
                           {"imp", i % 2},
                           {"tara", 1234.5 + i},
                           {"valor", 1234567.891}});
        session->commit();
    }
    // The tests address cells by position in this list: 0 UF, 1 NOME, 2 IMPRIME, 3 TARA, 4 VALOR.
    // Changing the order means changing those indexes too.
    QList<GridColumn> columns() {
        GridColumn uf{"UF", "UF"};
        uf.readOnly = true;
        GridColumn nome{"NOME", "Descrição"};
        nome.kind = CellKind::SearchButton;
        GridColumn imprime{"IMPRIME", "Imprimir"};
        imprime.kind = CellKind::CheckBox;
        GridColumn tara{"TARA", "Tara"};
        tara.displayFormat = "0.000";
        GridColumn valor{"VALOR", "Valor"};
        valor.displayFormat = "##,###,##0.00";
        return {uf, nome, imprime, tara, valor};
    }
    // data() without a role asks for the display role, so this is the formatted text and not the
    // field's value.
    QString cell(int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order, so declaring the session first keeps the connection
    // alive until the grid, the query and the database that took its raw pointer are gone.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    db::Query q{nullptr, "Q_Imprime_GTA"};
    db::DataSource source{nullptr, "DS_Imprime_GTA"};
    QStringList failures;
    ErrorHandler errors;
    ScriptedMessages msgs;
    GridPanel panel;
    // Declared after panel because initialisers run in declaration order; the grid is fetched from
    // a panel that already exists.
    DBGrid* grid = panel.grid();
};

TEST_F(GridTest, AThousandRowsShowWithoutReadingThemAll) {
    fill(1000);
    // Both batch sizes are far below the 1000 seeded rows, so a grid that read everything at
    // opening would fail the bounds below.
    q.setBatchSize(20);
    grid->dataModel()->setBatchSize(50);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    panel.resize(400, 300);
    panel.show();
    // Gives the event loop time to show the panel and lay out the view, which is what decides how
    // many rows are asked for.
    QTest::qWait(20);
    const int shown = grid->model()->rowCount();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 200);
    EXPECT_FALSE(q.allFetched());
    EXPECT_EQ(shown, q.fetchedCount());
    // Scrolling to the end asks for one more batch, not for the rest.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QTest::qWait(20);
    EXPECT_GT(grid->model()->rowCount(), shown);
    // The margin is two model batches of 50, loose enough for layout differences but far short of
    // the 1000 rows.
    EXPECT_LE(grid->model()->rowCount(), shown + 100);
    EXPECT_FALSE(q.allFetched());
    EXPECT_EQ(grid->model()->rowCount(), q.fetchedCount());
    // The data set reading ahead by itself (moving past the rows read) reaches the view.
    q.moveTo(500);
    EXPECT_EQ(grid->model()->rowCount(), q.fetchedCount());
    // Record numbers count from 0, as grid rows do, so record 500 is row 500 and at least 501 rows
    // must have been read.
    EXPECT_EQ(grid->currentIndex().row(), 500);
}

TEST_F(GridTest, DisplayFormatsAndCheckBoxes) {
    fill(2);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    // The mask is written with a point for decimals, while the shown text uses a comma. No
    // thousands separator appears because this mask has none.
    EXPECT_EQ(cell(0, 3), "1234,500");
    EXPECT_EQ(cell(1, 3), "1235,500");
    EXPECT_EQ(cell(0, 4), "1.234.567,89");
    EXPECT_EQ(cell(0, 2), ""); // a check column shows no text
    auto* m = grid->model();
    EXPECT_EQ(m->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST(GridText, FormatsByKindAndMask) {
    struct Case {
        QVariant value;
        QString mask, expected;
    };
    // Null gives an empty text even with a mask, and a date-time at midnight shows the date alone,
    // while 08:30 adds the time with seconds.
    const Case cases[] = {
        {QVariant(), "0.000", ""},
        {1.5, "", "1,5"},
        {QVariant::fromValue<qlonglong>(42), "", "42"},
        {0.5, "0.000", "0,500"},
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "", "02/01/2024"},
        {QDateTime(QDate(2024, 1, 2), QTime(8, 30)), "", "02/01/2024 08:30:00"},
        {QString("texto"), "", "texto"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridText(c.value, c.mask), c.expected) << c.expected.toStdString();
}

TEST_F(GridTest, TickingWritesOneAndZeroAndCanPostAtOnce) {
    fill(3);
    auto cols = columns();
    grid->setColumns(cols);
    grid->setDataSource(&source);
    q.open();
    auto* m = grid->model();
    // Row 0 is seeded with 0, so ticking it is a real change. It leaves the record in Edit,
    // waiting for the post() below.
    ASSERT_TRUE(m->setData(m->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(q.fieldByName("IMPRIME").asInteger(), 1);
    q.post();

    cols[2].postAtOnce = true;
    grid->setColumns(cols);
    // Row 1 is seeded with 1, so this writes 0. With postAtOnce set, the data set is back in
    // Browse without a call to post() here.
    ASSERT_TRUE(m->setData(m->index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(q.fieldByName("IMPRIME").asInteger(), 0);
    EXPECT_EQ(m->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(GridTest, ReadOnlyColumnsAndGridsRefuseEdits) {
    fill(2);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    auto* m = grid->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), "XX", Qt::EditRole));
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsUserCheckable);
    // The grid's switch overrides columns that are editable by themselves: NOME loses its editable
    // flag and IMPRIME its checkable one.
    grid->setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsUserCheckable);
    // The refused setData() above must not have put the record into Edit.
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
}

TEST_F(GridTest, TypedCellGoesToTheFieldAndTheRowShowsIt) {
    fill(2);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    auto* m = grid->model();
    // The query stands on another record after opening, so the write has to move it to record 1
    // before the field is changed.
    ASSERT_TRUE(m->setData(m->index(1, 1), "Goiás", Qt::EditRole));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Goiás");
    EXPECT_EQ(cell(1, 1), "Goiás"); // the unposted value
    q.cancel();
    EXPECT_EQ(cell(1, 1), "Estado 1");
}

// A cell is typed into through an edit box holding the value's edit text, as the edit controls
// do: a number keeps every decimal it has when the cell is left unchanged (a spin box would cut
// it to two), a text that is no number is refused with the field's message and changes
// nothing, and a text cell takes no more than its column holds.
TEST_F(GridTest, CellEditorIsAnEditBoxThatTheFieldReadsBack) {
    fill(1);
    // Runs before the query opens, so the value is read with it. Three decimals fill the column's
    // scale, and losing one would show.
    session->exec("UPDATE estado SET tara = 12.345");
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    QAbstractItemDelegate* delegate = grid->itemDelegate();
    // Opens an editor as the view would and loads the cell into it. The caller owns the editor
    // through the unique_ptr although the viewport is its parent; deleting it first also removes
    // it from the parent. A different kind of widget gives null, which the caller's ASSERT_TRUE
    // stops on.
    auto edit = [&](int column) {
        const QModelIndex cell = grid->model()->index(0, column);
        auto* editor = qobject_cast<QLineEdit*>(
            delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        EXPECT_NE(editor, nullptr) << column;
        if (editor)
            delegate->setEditorData(editor, cell);
        return std::unique_ptr<QLineEdit>(editor);
    };
    auto commit = [&](QLineEdit* editor, int column) {
        delegate->setModelData(editor, grid->model(), grid->model()->index(0, column));
    };

    auto tara = edit(3);
    ASSERT_TRUE(tara);
    commit(tara.get(), 3);
    EXPECT_DOUBLE_EQ(q.fieldByName("TARA").asFloat(), 12.345);
    tara->setText("12,5 kg");
    commit(tara.get(), 3);
    // The refusal arrives through the error handler and not as an exception here, and its message
    // quotes the typed text.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("12,5 kg")) << failures[0].toStdString();
    EXPECT_DOUBLE_EQ(q.fieldByName("TARA").asFloat(), 12.345);
    tara->setText("7,25");
    commit(tara.get(), 3);
    EXPECT_DOUBLE_EQ(q.fieldByName("TARA").asFloat(), 7.25);

    auto nome = edit(1);
    ASSERT_TRUE(nome);
    // The limit matches the VARCHAR(30) of nome.
    EXPECT_EQ(nome->maxLength(), 30);
    nome->selectAll();
    // With everything selected, insert() replaces the old text and is cut at the maximum length,
    // so 30 of the 40 characters remain.
    nome->insert(QString(40, QChar('x')));
    commit(nome.get(), 1);
    EXPECT_EQ(q.fieldByName("NOME").asString(), QString(30, QChar('x')));
    q.cancel();
}

TEST_F(GridTest, CurrentRowIsSharedBothWays) {
    fill(5);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    q.moveTo(3);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    // Goes to a row that is neither the first nor the one just set, so a current row that failed
    // to move cannot pass.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_EQ(q.recNo(), 1);
}

TEST_F(GridTest, TitlesAndSearchButtonsSignalTheirField) {
    fill(2);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    panel.resize(600, 300);
    panel.show();
    // The clicks below are aimed by real header and cell geometry, so the panel must be shown and
    // laid out first.
    QTest::qWait(1);
    QSignalSpy titles(grid, &DBGrid::titleClicked);
    QSignalSpy searches(grid, &DBGrid::searchButtonClicked);
    auto* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0][1].toString(), "TARA");

    const QRect cellRect = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      GridDelegate::buttonRect(cellRect).center());
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches[0][0].toInt(), 1);
    EXPECT_EQ(searches[0][2].toString(), "NOME");
    // The click on the button also makes its row the current record.
    EXPECT_EQ(q.recNo(), 1);
    // A click on the text part of the cell is no search.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect.topLeft() + QPoint(3, 3));
    EXPECT_EQ(searches.size(), 1);
}

TEST_F(GridTest, BandsAndFooterCount) {
    fill(130);
    auto cols = columns();
    // Columns 2 and 4 get no band, which is why the caption of column 2 is expected to be empty.
    cols[0].band = 0;
    cols[1].band = 0;
    cols[3].band = 1;
    cols[0].footerCount = true;
    grid->setColumns(cols);
    grid->setDataSource(&source);
    panel.setBands({{"Estado"}, {"Pesagem"}});
    panel.setFooterVisible(true);
    q.open();
    EXPECT_EQ(panel.bandCaptionOf(1), "Estado");
    EXPECT_EQ(panel.bandCaptionOf(3), "Pesagem");
    EXPECT_EQ(panel.bandCaptionOf(2), "");
    EXPECT_EQ(panel.footerText(0), "Total: 130");
    EXPECT_EQ(panel.footerText(1), "");
    q.close();
    // Closing keeps the footer label and brings the count to zero.
    EXPECT_EQ(panel.footerText(0), "Total: 0");
}

TEST_F(GridTest, ReopeningAndClosingResetTheRows) {
    fill(3);
    grid->setColumns(columns());
    grid->setDataSource(&source);
    q.open();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    q.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Deletes through the session, past the closed query, so the change shows on reopening: two
    // rows are left and "0001" moves up to row 0.
    session->exec("DELETE FROM estado WHERE uf = '0000'");
    q.open();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "0001");
}

} // namespace
