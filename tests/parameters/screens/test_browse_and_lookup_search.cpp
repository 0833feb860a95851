// The parameters screen as a user drives it: a search from a code field of the editor (F3 and
// the search button) through the module's search dialog; the list sorted by a column title; a
// delete the database refuses; and Filter, which has nothing to open yet.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "framework/search/SearchStatement.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Types a word into the search dialog and presses Enter, as the user does.
void searchFor(TF_PesquisaGlobal5& dialog, const QString& word) {
    dialog.Word_Search->setFocus();
    dialog.Word_Search->selectAll();
    QTest::keyClicks(dialog.Word_Search, word);
    QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
}

} // namespace

class SearchFromLookup : public ScreensDb {
protected:
    // Opens company 1 with the screen's Altera button and runs `inEditor` while the editor is
    // shown; the editor is then closed without saving.
    void
    inEditorOfCompanyOne(const std::function<void(TF_ParametrosCompraGadoDetalhe&)>& inEditor) {
        locate(1);
        runner.then([&](QWidget* w) {
            auto* editor = qobject_cast<TF_ParametrosCompraGadoDetalhe*>(w);
            ASSERT_NE(editor, nullptr);
            inEditor(*editor);
        });
        messages.answer(ui::mrNo); // "Dados alterados...": nothing is saved
        browse().B_Altera->click();
    }
};

// The transfer commitment of company 1 (stored: 1140101), searched from its field by its code's
// start: a word that finds nothing leaves the dialog open on an empty list (no failure), a
// start that finds one commitment chooses it, and the code and its description land in the row.
// (The button is locked while a company is altered, so its handler is run as the button would.)
TEST_F(SearchFromLookup, TransferCommitmentByF3AndByItsButton) {
    for (bool byF3 : {true, false}) {
        QString operatorShown;
        bool emptyAndOpen = false;
        inEditorOfCompanyOne([&](TF_ParametrosCompraGadoDetalhe& editor) {
            runner.then([&](QWidget* w) {
                ASSERT_EQ(w, search);
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
                operatorShown = search->ComboBox2->currentText();
                searchFor(*search, QStringLiteral("abc"));
                emptyAndOpen =
                    search->isVisible() && search->Query->isOpen() && search->Query->isEmpty();
                EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
                searchFor(*search, QStringLiteral("11301"));
            });
            if (byF3)
                QTest::keyClick(editor.findChild<QWidget*>("DBEdit12"), Qt::Key_F3);
            else
                editor.lookup(QStringLiteral("DBEdit12"))->ButtonClick();
            EXPECT_EQ(runner.shown.last().window, search);
            EXPECT_EQ(runner.shown.last().result, ui::mrOk);
            EXPECT_EQ(field("EMPENHO_TRANSFERENCIA").asInteger(), 1130101);
            EXPECT_EQ(field("DESCRICAO_EMPENHO_TRANSF").asString(),
                      u8("Adiantamento a Fornecedores de Gado"));
        });
        EXPECT_EQ(operatorShown, QStringLiteral("Iniciado"));
        EXPECT_TRUE(emptyAndOpen);
        EXPECT_EQ(messages.texts(), QStringList({"Dados alterados. Deseja gravar o registro?"}));
        messages.shown.clear();
        EXPECT_EQ(stored(1, "EMPENHO_TRANSFERENCIA").toLongLong(), 1140101);
    }
}

// Every code field opens the dialog on a field and an operator of that generation's list.
TEST_F(SearchFromLookup, EveryCodeFieldOpensTheSearchOnAnOperator) {
    using parametros::lookup::lookupInstances;
    int searched = 0;
    inEditorOfCompanyOne([&](TF_ParametrosCompraGadoDetalhe& editor) {
        for (const auto& instance : lookupInstances()) {
            parametros::lookup::LookupField* lookup = editor.lookup(u8(instance.field));
            if (!lookup)
                continue;
            QString shown;
            runner.then([&](QWidget*) {
                shown = search->ComboBox2->currentText();
                search->B_CancelaClick();
            });
            lookup->ButtonClick();
            const int n = int(std::size(fw::search::kOperators5));
            const int expected = instance.defaultOperator >= 1 && instance.defaultOperator <= n
                                     ? instance.defaultOperator - 1
                                     : 0;
            EXPECT_EQ(shown, u8(fw::search::kOperators5[expected])) << instance.field;
            ++searched;
        }
    });
    EXPECT_GT(searched, 10);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
}

class BrowseActions : public ScreensDb {
protected:
    QList<qint64> listed() {
        QList<qint64> codes;
        db::Query& q = row();
        for (int i = 0; i < q.recordCount(); ++i)
            codes << q.valueAt(i, q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).index())
                         .toLongLong();
        return codes;
    }
    qint64 current() { return field(QStringLiteral("CODIGO_EMPRESA")).asInteger(); }
    void clickTitle(const QString& caption) {
        QHeaderView* header = browse().DBGrid1->horizontalHeader();
        for (int s = 0; s < header->count(); ++s) {
            if (header->model()->headerData(s, Qt::Horizontal).toString() != caption)
                continue;
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(s) + 10, header->height() / 2));
            return;
        }
        FAIL() << "no title " << caption.toStdString();
    }
};

TEST_F(BrowseActions, ATitleClickSortsTheListByThatColumn) {
    // A company whose name comes first although its code is the last one listed.
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Agropecuária Taquari Ltda' "
                        "WHERE CODIGO_EMPRESA = 4"));
    ASSERT_EQ(listed(), (QList<qint64>{1, 2, 4}));
    clickTitle(QStringLiteral("Empresa"));
    EXPECT_EQ(listed(), (QList<qint64>{4, 1, 2}));
    EXPECT_EQ(row().sql().last(), QStringLiteral("ORDER BY \"RAZAO_SOCIAL\""));
    EXPECT_EQ(browse().DBGrid1->model()->index(0, 1).data().toString(),
              u8("Agropecuária Taquari Ltda"));
    // Ascending every time.
    clickTitle(QStringLiteral("Empresa"));
    EXPECT_EQ(listed(), (QList<qint64>{4, 1, 2}));
    clickTitle(u8("Código"));
    EXPECT_EQ(listed(), (QList<qint64>{1, 2, 4}));
    EXPECT_TRUE(browse().B_Altera->isEnabled());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
}

// A delete the database refuses (another table still refers to the company's parameters) shows
// the failure and leaves the list as it was: same companies, same order, the chosen one current.
TEST_F(BrowseActions, ARefusedDeleteLeavesTheListAndTheChosenCompany) {
    exec(QStringLiteral("CREATE TABLE KORVA_PEC.USO_PARAMETROS (CODIGO_EMPRESA NUMERIC(4) NOT NULL "
                        "REFERENCES KORVA_PEC.PARAMETROS (CODIGO_EMPRESA))"));
    exec(QStringLiteral("INSERT INTO KORVA_PEC.USO_PARAMETROS (CODIGO_EMPRESA) VALUES (1)"));
    browse();
    for (int attempt = 0; attempt < 2; ++attempt) {
        locate(1);
        messages.answer(ui::mrYes);
        browse().B_Exclui->click();
        EXPECT_EQ(parameterRows(), 4);
        EXPECT_EQ(listed(), (QList<qint64>{1, 2, 4}));
        EXPECT_EQ(current(), 1);
        EXPECT_EQ(browse().DBGrid1->currentIndex().row(), 0);
        EXPECT_FALSE(row().updatesPending());
    }
    // The question and the failure, twice.
    ASSERT_EQ(messages.shown.size(), 4);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(messages.shown[1].kind, ui::MsgKind::Error);

    // Company 2, which nothing refers to, still goes.
    locate(2);
    messages.answer(ui::mrYes);
    browse().B_Exclui->click();
    EXPECT_EQ(parameterRows(), 3);
    EXPECT_EQ(listed(), (QList<qint64>{1, 4}));
}

TEST_F(BrowseActions, FilterHasNothingToOpenYetAndStaysOff) {
    TF_ParametrosCompraGado& screen = browse();
    EXPECT_FALSE(screen.B_Filtro->isEnabled());
    EXPECT_FALSE(screen.Filtro1->isEnabled());
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(screen.DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}
