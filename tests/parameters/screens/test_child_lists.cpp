// The child lists of the parameters editor: a new row's key from its sequence, each change
// written at once, and remove controls that leave an empty list alone.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/ChildList.h"
#include "platform/db/Errors.h"

#include <QAction>

using parametros::editor::enableWhileRows;
using parametros::editor::onRemove;

class ChildLists : public ScreensDb {
protected:
    // An editor over a company's row, its lists opened for that company.
    TF_ParametrosCompraGadoDetalhe& editorFor(int company) {
        // The browse list must stand on the company before the editor is built, since the editor
        // works on the current row.
        locate(company);
        editor_ = std::make_unique<TF_ParametrosCompraGadoDetalhe>(&browse());
        // Only the lists that take a company parameter depend on the row, so only those are opened
        // again.
        for (const parametros::ChildQuery& c : parametros::childQueries())
            if (!c.companyParam.isEmpty())
                editor_->reabreQuery(c.name);
        return *editor_;
    }
    void TearDown() override {
        // The editor is released before the base class tears down the screen and connection it was
        // built over.
        editor_.reset();
        ScreensDb::TearDown();
    }

private:
    // Holds one editor at a time: a reference returned by editorFor is valid until the next call.
    std::unique_ptr<TF_ParametrosCompraGadoDetalhe> editor_;
};

TEST_F(ChildLists, NewRowTakesItsKeyFromItsSequence) {
    TF_ParametrosCompraGadoDetalhe& editor = editorFor(1);
    int lists = 0;
    for (const parametros::ChildQuery& c : parametros::childQueries()) {
        if (c.sequence.isEmpty())
            continue;
        SCOPED_TRACE(c.name.toStdString());
        ++lists;
        db::Query* q = editor.query(c.name);
        ASSERT_TRUE(q->isOpen());
        q->append();
        // The key is there as soon as the row is appended, before any post.
        const double first = q->fieldByName(c.keyField).asFloat();
        EXPECT_GT(first, 0);
        q->cancel();
        q->insert();
        // Cancelling does not give the number back: if the first row got 41, the next one gets 42.
        // A difference of 2 would mean that a new row draws from the sequence twice.
        EXPECT_EQ(q->fieldByName(c.keyField).asFloat(), first + 1) << "one value per new row";
        q->cancel();
    }
    // Guards the loop, which would otherwise pass if every list were skipped.
    EXPECT_EQ(lists, 8);
}

TEST_F(ChildLists, PostedAndDeletedRowsAreWrittenAtOnce) {
    const QString rows = "SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA WHERE "
                         "ID_PARAMETROS_TFSA = :id AND CODIGO_EMPRESA = 1 AND TIPO = 'A'";
    db::Query* tfsa = editorFor(1).query("Q_TFSA");
    tfsa->append();
    // Kept now, because the checks after the post and the removal look the row up by it.
    const int id = tfsa->fieldByName("ID_PARAMETROS_TFSA").asInteger();
    tfsa->fieldByName("CODIGO_EMPRESA").setValue(1);
    tfsa->fieldByName("ID_ESPECIE_GADO").setValue(3);
    tfsa->fieldByName("ALIQUOTA").setValue(1.5);
    tfsa->fieldByName("TIPO").setValue("A");
    tfsa->post();
    EXPECT_EQ(scalar(rows, {{"id", id}}).toInt(), 1);
    EXPECT_FALSE(tfsa->updatesPending());

    // Acts on the current row, which is still the one just posted.
    tfsa->remove();
    EXPECT_EQ(scalar(rows, {{"id", id}}).toInt(), 0);
    EXPECT_FALSE(tfsa->updatesPending());
}

TEST_F(ChildLists, RemoveDoesNothingOnAnEmptyListAndIsDisabledWhileItIsEmpty) {
    // Company 2 starts with an empty list and company 1 with two rows, so the second case also
    // passes from filled to empty.
    const struct {
        int company;
        int rows;
    } cases[] = {{2, 0}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        TF_ParametrosCompraGadoDetalhe& editor = editorFor(c.company);
        db::Query* tfsa = editor.query("Q_TFSA");
        ASSERT_EQ(tfsa->recordCount(), c.rows);
        // A remove button and menu item as the TFSA page has them; its delete asks first.
        auto* button = new fw::SpeedButton(editor.control("tsTFSA"));
        button->setObjectName("b_Exclui");
        int removed = 0;
        auto remove = [&](db::Query& list) {
            if (ui::confirm(QStringLiteral("Deseja excluir registro?"))) {
                list.remove();
                ++removed;
            }
        };
        onRemove(button, *tfsa, remove);
        onRemove(editor.Exclui1, *tfsa, remove);

        // Clicked while empty (also when something left it enabled): nothing happens.
        button->setEnabled(true);
        editor.Exclui1->setEnabled(true);
        messages.clear();
        // More answers than the two rows need, so that a question asked wrongly on an empty list
        // would be confirmed and show in the counts.
        messages.answer({ui::mrYes, ui::mrYes, ui::mrYes, ui::mrYes});
        // One round more than there are rows, with two attempts in each. For 2 rows that makes 6
        // attempts: the first round empties the list and the other 4 must neither ask nor remove.
        for (int i = 0; i < c.rows + 1; ++i) {
            button->click();
            editor.Exclui1->trigger();
        }
        EXPECT_EQ(removed, c.rows);
        EXPECT_EQ(messages.shown.size(), c.rows) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(tfsa->recordCount(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA WHERE CODIGO_EMPRESA = :c",
                         {{"c", c.company}})
                      .toInt(),
                  0);

        // Following the list: off while it is empty, on once it has a row again.
        enableWhileRows(*tfsa, {button, editor.Exclui1});
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(editor.Exclui1->isEnabled());
        // A row that is appended but not yet posted already counts, and cancelling it makes the
        // list empty again.
        tfsa->append();
        EXPECT_TRUE(button->isEnabled());
        tfsa->cancel();
        EXPECT_FALSE(button->isEnabled());
        tfsa->close();
        EXPECT_FALSE(button->isEnabled());
        // The key is 90 plus the company, giving 92 and then 91, so the two cases do not collide.
        exec("INSERT INTO KORVA_PEC.PARAMETROS_TFSA (ID_PARAMETROS_TFSA, CODIGO_EMPRESA, "
             "ID_ESPECIE_GADO, ALIQUOTA, TIPO) VALUES (90 + :c, :c, 1, 1, 'V')",
             {{"c", c.company}});
        // Opening the closed list again must enable the controls without a second call to
        // enableWhileRows.
        editor.reabreQuery("Q_TFSA");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(editor.Exclui1->isEnabled());
    }
}
