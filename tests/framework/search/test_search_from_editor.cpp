// A search opened from a record editor's code field, in each generation, as the screens open
// them: F3 in the field presses its search button; the button opens the module's dialog of that
// generation with the caller's default field and operator; the user types a word and searches
// with Enter; the chosen code goes back into the row.
#include "framework/RecordEditor.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "framework/search/PesquisaGlobal2.h"
#include "framework/search/PesquisaGlobal5.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Opens a record editor modally over one order row and drives a search dialog from inside it,
// checking that product code 2 reaches the field. Each test queues two steps on one scripted
// runner, the editor's and then the dialog's, plus the answer to the closing question.
// AlteraRegistro then sets them off: the editor's step presses F3 or the button, the dialog's step
// runs nested within that press, and the editor's step resumes with the code written. The fixture
// shares the order dataset, the database session and the list of caught failures between these
// steps.
const char* const kProducts =
    " SELECT X.* FROM( Select codigo \"Código\", descricao \"Descrição\" From produto )X ";

// The order's product code with its search button, on an editor of either generation.
template <typename Editor> class OrderEditor : public Editor {
public:
    OrderEditor(db::DataSource* source, std::function<QVariant()> search) {
        // ClientArea belongs to a base that depends on the template parameter, so the name is
        // found only through this->.
        auto* layout = new QVBoxLayout(this->ClientArea);
        DBEdit12 = new ui::DBEdit(this->ClientArea);
        DBEdit12->setObjectName(QStringLiteral("DBEdit12"));
        DBEdit12->setDataSource(source);
        DBEdit12->setDataField(QStringLiteral("CODIGO_PRODUTO"));
        SpeedButton11 = new fw::SpeedButton(this->ClientArea);
        SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
        layout->addWidget(DBEdit12);
        layout->addWidget(SpeedButton11);
        ui::f3Presses(DBEdit12, SpeedButton11);
        // The handler keeps its own copy of search, but the callables passed in refer to the
        // test's local dialogs, so those must outlive the editor.
        fw::onClick(SpeedButton11, this, [this, source, search] {
            DBEdit12->setFocus();
            // A null code means nothing was chosen, and the row then keeps the code it had.
            const QVariant code = search();
            if (!code.isNull())
                source->dataSet()->fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(code);
        });
        this->FirstTabField = DBEdit12;
    }
    ui::DBEdit* DBEdit12;
    fw::SpeedButton* SpeedButton11;
};

class SearchFromEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // The editors read the routine's permissions from the host.
        session = testdb::openHost();
        session->execNative("CREATE TABLE produto (codigo NUMERIC(10) PRIMARY KEY, "
                            "descricao VARCHAR(40))");
        session->execNative("CREATE TABLE pedido (numero NUMERIC(10) PRIMARY KEY, "
                            "codigo_produto NUMERIC(10))");
        session->execNative("INSERT INTO produto VALUES (1, 'Boi gordo')");
        session->execNative("INSERT INTO produto VALUES (2, 'Vaca prenhe')");
        session->execNative("INSERT INTO produto VALUES (3, 'Novilha')");
        session->execNative("INSERT INTO produto VALUES (4, 'Vaca de corte')");
        // The order starts on product 1, so a 2 seen later can only have come from the search.
        session->execNative("INSERT INTO pedido VALUES (1, 1)");
        database.setDatabaseName("Data_Base");
        // The fixture's unique_ptr still owns the connection; TearDown detaches it before that
        // pointer is destroyed.
        database.adopt(session.get());
        // Exceptions that reach the handler are collected as text for the tests to check, and the
        // previous handler is kept so that TearDown can restore it.
        errors =
            ui::setErrorHandler([this](std::exception_ptr e) { failures << ui::failureText(e); });
        update.modifySql = {"UPDATE pedido SET codigo_produto = :codigo_produto "
                            "WHERE numero = :OLD_numero"};
        order.setSql({"SELECT numero, codigo_produto FROM pedido"});
        // Edits stay in the dataset until they are applied, so the field can show 2 while the
        // table still holds 1.
        order.setCachedUpdates(true);
        order.setUpdateObject(&update);
        order.open();
        source.setDataSet(&order);
    }
    void TearDown() override {
        // The installed handler captures this fixture, so it must not stay in place after the test
        // ends.
        ui::setErrorHandler(errors);
        order.close();
        database.closeDataSets();
        database.detach();
    }

    // The dialog's step: a word that finds nothing, searched with Enter, leaves the dialog
    // open with an empty list and no failure; a word that finds one row, then that row chosen.
    void searchTwice(QWidget* dialog, QLineEdit* word, db::Query* list,
                     const std::function<void()> choose) {
        // This only queues the step. The arguments are captured by value because searchTwice
        // returns before the dialog is shown.
        runner.then([=, this](QWidget*) {
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            word->setFocus();
            word->selectAll();
            QTest::keyClicks(word, QStringLiteral("abc"));
            QTest::keyClick(word, Qt::Key_Return);
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(list->isOpen());
            // isOpen is tested again because a failed EXPECT does not stop the step, and isEmpty
            // should be asked only of an open list.
            EXPECT_TRUE(list->isOpen() && list->isEmpty());
            word->setFocus();
            // Selecting the old word makes the typing replace it; otherwise the second search
            // would look for "abcprenhe".
            word->selectAll();
            QTest::keyClicks(word, QStringLiteral("prenhe"));
            QTest::keyClick(word, Qt::Key_Return);
            // Generation 5 closes itself on a single row found, so choose runs only for a dialog
            // that is still waiting.
            if (dialog->isVisible())
                choose();
        });
    }

    // The editor's step: the search opened by F3 (or by the button) writes code 2.
    template <typename Editor> void editWith(Editor& editor, bool byF3) {
        // The editor is captured by reference, so it must live until AlteraRegistro has returned.
        runner.then([this, &editor, byF3](QWidget* w) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            if (byF3) {
                editor.DBEdit12->setFocus();
                // The dialog runs inside this key press, so the checks below see the row after the
                // search has finished.
                QTest::keyClick(editor.DBEdit12, Qt::Key_F3);
            } else {
                editor.SpeedButton11->click();
            }
            EXPECT_EQ(order.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asInteger(), 2);
            EXPECT_EQ(editor.DBEdit12->text(), QStringLiteral("2"));
            editor.B_Sair->click();
        });
    }

    // Declared first and so destroyed last, after the database and datasets that use the
    // connection.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    db::UpdateSql update;
    db::Query order{nullptr, "Q_Pedido"};
    db::DataSource source;
    ui::ScriptedModalRunner runner;
    ui::ScriptedMessages messages;
    ui::ErrorHandler errors;
    QStringList failures;
};

TEST_F(SearchFromEditor, Generation5FromF3AndFromTheButton) {
    TF_PesquisaGlobal5 search;
    QString operatorShown;
    auto open = [&] {
        // Column 1 is the result and column 2 the one searched. Operators count from 1 in each
        // generation's own list: 3 is "Contendo" here, while generation 2 has it at 1.
        const QVariant code = search.Open(kProducts, 1, 2, 3, pgWordSearch, QString());
        operatorShown = search.ComboBox2->currentText();
        return code;
    };
    for (bool byF3 : {true, false}) {
        order.first();
        OrderEditor<TF_DetailGrid5> editor(&source, open);
        editWith(editor, byF3);
        // A single row found is chosen by the search itself.
        searchTwice(&search, search.Word_Search, search.Query, [] { FAIL() << "still open"; });
        // The answer must be queued before AlteraRegistro, which returns only once the editor has
        // closed.
        messages.answer(ui::mrNo); // closing: the new code is not saved
        editor.AlteraRegistro(&order);
        EXPECT_EQ(operatorShown, QStringLiteral("Contendo"));
        // Read through the session rather than the dataset, so it shows what was stored: still 1,
        // although the field showed 2.
        EXPECT_EQ(session->scalar("SELECT codigo_produto FROM pedido").toInt(), 1);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(messages.last().text,
                  QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
}

TEST_F(SearchFromEditor, Generation2AndGeneration1FromF3) {
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal one;
    auto chooseFirst = [](db::Query* list, fw::SpeedButton* ok) {
        return [list, ok] {
            // Puts the list on its first row before OK is pressed; "prenhe" matches only product
            // 2, so that row is the one wanted.
            list->first();
            ok->click();
        };
    };
    auto openTwo = [&] { return two.Open(kProducts, 1, 2, 1, pgWordSearch); };
    auto openOne = [&] {
        // The column is upper-cased in the statement, so it matches only because the dialog
        // upper-cases the word too: "prenhe" is compared as "PRENHE".
        one.Query->setSql({"SELECT codigo \"Código\", descricao \"Descrição\" FROM produto",
                           " WHERE upper(descricao) LIKE :WordSearch ORDER BY codigo"});
        one.ResultField = 1;
        one.WordSearch = true;
        return one.Open();
    };
    // Holds what differs between the two dialogs, whose types are unrelated here, so that one loop
    // can drive both.
    struct Case {
        std::function<QVariant()> open;
        QWidget* dialog;
        QLineEdit* word;
        db::Query* list;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {openTwo, &two, two.Word_Search, two.Query, chooseFirst(two.Query, two.B_OK)},
        {openOne, &one, one.Word_Search, one.Query, chooseFirst(one.Query, one.B_OK)},
    };
    for (const Case& c : cases) {
        order.first();
        OrderEditor<TF_DetailGrid2> editor(&source, c.open);
        editWith(editor, true);
        searchTwice(c.dialog, c.word, c.list, c.choose);
        messages.answer(ui::mrYes); // save the chosen code on closing
        editor.AlteraRegistro(&order);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(session->scalar("SELECT codigo_produto FROM pedido").toInt(), 2);
        // The first case saved 2. Without this reset the second would start on the expected code
        // and pass even if its search wrote nothing.
        session->execNative("UPDATE pedido SET codigo_produto = 1");
        // The reset went past the dataset, so it is reopened to fetch the 1 again.
        order.close();
        order.open();
    }
    EXPECT_EQ(two.ComboBox2->currentText(), QStringLiteral("Contendo"));
}

} // namespace
