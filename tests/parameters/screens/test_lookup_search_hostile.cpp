// Every text of the hostile table typed as the word of the search a code field of the
// parameters editor opens with F3 (the transfer commitment), on both engines: the commitments
// listed are exactly those whose code starts with, or whose description holds, the word as
// typed; the field keeps its code when the search is cancelled; nothing is written.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "framework/search/SearchStatement.h"
#include "platform/db/Query.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/LikeMatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

namespace {

using Codes = QSet<QString>;

const QStringList kTables{"KORVA_PEC.PARAMETROS", "KORVA_GER.EMPENHO"};

// The rows a dialog lists, by the text of their first column.
QList<QStringList> rowsOf(db::Query& q) {
    QList<QStringList> rows;
    for (q.first(); !q.eof(); q.next())
        rows << QStringList{q.field(0).asString(), q.field(1).asString()};
    return rows;
}

class LookupSearchHostile : public SharedScreensDb {};

TEST_F(LookupSearchHostile, EveryTextAsTheWordOfTheCommitmentSearch) {
    const QString before = testdb::dump(*conn, kTables);
    // "Iniciado" on the code, "Contendo" on the description: the field's own start, and the
    // other way users narrow the list.
    const struct {
        int field; // from 1
        const char* op;
    } ways[] = {{1, "Iniciado"}, {2, "Contendo"}};
    int searches = 0, listing = 0;
    locate(1);
    const QVariant code = field("EMPENHO_TRANSFERENCIA").value();
    runner.then([&](QWidget* w) {
        auto* editor = qobject_cast<TF_ParametrosCompraGadoDetalhe*>(w);
        ASSERT_NE(editor, nullptr);
        QWidget* dbEdit12 = editor->findChild<QWidget*>("DBEdit12");
        ASSERT_NE(dbEdit12, nullptr);
        QList<QStringList> all;
        for (const hostile::Text& t : hostile::texts()) {
            for (const auto& way : ways) {
                const std::string what = std::string(t.name) + " / " + way.op;
                for (bool identical : {true, false}) {
                    QList<QStringList> found;
                    QString chosen;
                    bool stayed = false;
                    runner.then([&](QWidget*) {
                        if (all.isEmpty())
                            all = rowsOf(*search->Query); // the whole list, on showing
                        search->ComboBox1->setCurrentIndex(way.field - 1);
                        search->ComboBox2->setCurrentText(way.op);
                        (identical ? search->RadioIdentico : search->RadioMaiuscula)
                            ->setChecked(true);
                        search->Word_Search->setText(t.text);
                        search->B_Localiza->click();
                        stayed = search->isVisible();
                        if (stayed) {
                            found = rowsOf(*search->Query);
                            search->B_CancelaClick();
                        }
                    });
                    QTest::keyClick(dbEdit12, Qt::Key_F3);
                    ++searches;
                    for (const QString& m : messages.texts())
                        EXPECT_FALSE(hostile::looksLikeDriverText(m))
                            << what << ": " << m.toStdString();
                    if (!t.unstorable) {
                        EXPECT_TRUE(messages.shown.isEmpty())
                            << what << ": " << messages.texts().join('|').toStdString();
                    }
                    messages.clear();
                    if (!stayed) {
                        // One commitment found: it is chosen, as a click on OK would.
                        EXPECT_EQ(found.size(), 0) << what;
                        field("EMPENHO_TRANSFERENCIA").setValue(code);
                        continue;
                    }
                    EXPECT_EQ(field("EMPENHO_TRANSFERENCIA").value(), code) << what;
                    if (!identical || t.unstorable)
                        continue;
                    const QString word = t.text.trimmed();
                    const QString pattern = way.field == 1 ? word + "%" : "%" + word + "%";
                    Codes expected, listed;
                    for (const QStringList& r : all)
                        if (hostile::likeMatches(r.value(way.field - 1), pattern))
                            expected << r.value(0);
                    for (const QStringList& r : found)
                        listed << r.value(0);
                    EXPECT_EQ(listed, expected) << what;
                    listing += listed.isEmpty() ? 0 : 1;
                }
            }
        }
    });
    messages.answer(ui::mrNo); // "Dados alterados...": nothing is saved
    browse().B_Altera->click();
    EXPECT_GT(listing, 0) << "wildcards typed list commitments";
    EXPECT_EQ(searches, int(hostile::texts().size() * std::size(ways) * 2));
    EXPECT_EQ(testdb::dump(*conn, kTables), before);
}

} // namespace
