// The filter dialogs over real lists on both engines: what the user does in them, what the
// list shows afterwards, and that nothing typed into them can change what the database holds.
#include "framework/SpeedButton.h"
#include "framework/filter/FilterSeams.h"
#include "framework/filter/FiltroGlobal.h"
#include "framework/filter/FiltroGlobal2.h"
#include "framework/filter/InputBox.h"
#include "tests/framework/FrameworkFixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A generation-5 list of slaughter lots: a number, a text and a date column.
class Lotes5 : public TF_EntryGrid5 {
public:
    Lotes5() {
        // The WHERE marker sits outside the bracketed select, so a condition written there names
        // the columns that L exposes, and the inner select stays as it is.
        MainTable->setSql({"SELECT * FROM (", "SELECT codigo, nome, abate FROM demo_lote", ") L",
                           "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
    }
};

class FilterDialogs : public FrameworkDb {
protected:
    void SetUp() override {
        FrameworkDb::SetUp();
        fw::installFilterSeams();
        conn->execNative(QStringLiteral(
            "CREATE TABLE demo_lote (codigo INTEGER PRIMARY KEY, nome VARCHAR(40), abate DATE)"));
        // The rows sit on the edges the cases need: 1 and 29 February 2024 are the first and last
        // day of a leap-year month, with 31 January and 1 March just outside it. "D'Ávila" carries
        // an apostrophe and is the one name without "Lote"; "Lote Sul 2" contains "Sul" without
        // ending in it.
        const QList<std::tuple<int, QString, QDate>> rows{{1, "Lote Sul", {2024, 2, 1}},
                                                          {2, "Lote Norte", {2024, 2, 29}},
                                                          {3, "D'Ávila", {2024, 3, 1}},
                                                          {4, "Lote Sul 2", {2024, 1, 31}}};
        // The values are bound as parameters, so the apostrophe in "D'Ávila" needs no doubling
        // here.
        for (const auto& [codigo, nome, abate] : rows)
            conn->exec(QStringLiteral("INSERT INTO demo_lote VALUES (:c, :n, :a)"),
                       {{"c", codigo}, {"n", nome}, {"a", QDateTime(abate, QTime(0, 0))}});
    }
    void TearDown() override {
        // The hooks are reached through a free function and outlive the fixture object; emptying
        // them keeps what one test installed from reaching the next.
        fw::browseHooks() = {};
        FrameworkDb::TearDown();
    }
    // The database is as the fixture left it: both tables, every row.
    void expectDatabaseUntouched() {
        EXPECT_EQ(itemCount(), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM demo_lote")).toInt(), 4);
        // The two counts would miss an UPDATE, which leaves the number of rows alone, so one known
        // value is read back as well.
        EXPECT_EQ(descricaoOf(2), QStringLiteral("Vaca"));
    }
};

// The codes come back in the list's own order, not sorted, so comparing with them checks the ORDER
// BY as well as the rows found. The code has to be the statement's first column.
QList<qlonglong> codes(db::Query& q) {
    QList<qlonglong> list;
    for (int i = 0; i < q.recordCount(); ++i)
        list << q.valueAt(i, 0).toLongLong();
    return list;
}

void choose(QComboBox* combo, const QString& text) {
    // MatchFixedString ignores case, so "CODIGO" is found whichever case the engine reports column
    // names in.
    const int i = combo->findText(text, Qt::MatchFixedString);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // Qt emits activated() only when the user picks an item, not on setCurrentIndex(), so it is
    // emitted by hand for the dialog code that listens to it.
    emit combo->activated(i);
}

// An empty conector, valor1 or valor2 means that box is left untouched, keeping what the new row
// starts with; campo and operador are chosen for every row.
struct Row {
    QString conector, campo, operador, valor1, valor2;
};

// As the user adds a criterion, then fills the boxes of the new row: the first with Insert on
// the navigator (which opens a row before the current one), the next ones after the last row.
void addCriterion(TF_FiltroGlobal2* d, const Row& r) {
    if (d->Q_Criterio->isEmpty()) {
        d->nbInsert->click();
    } else {
        // A row still being inserted or edited is posted first, so that append() starts from a
        // settled table and the previous criterion is kept.
        if (d->Q_Criterio->state() != db::DataSetState::Browse)
            d->Q_Criterio->post();
        d->Q_Criterio->append();
    }
    if (!r.conector.isEmpty())
        choose(d->DBComboBoxConector, r.conector);
    choose(d->DBComboBoxCampo, r.campo);
    // The operator has to come before the values: it decides which boxes are read-only, and keys
    // sent to a read-only box are lost. Under "IGUAL" the second box is closed, so the upper bound
    // of "ENTRE" could not be typed yet.
    choose(d->DBComboBoxOperador, r.operador);
    if (!r.valor1.isEmpty())
        QTest::keyClicks(d->DBEditValor1, r.valor1);
    if (!r.valor2.isEmpty())
        QTest::keyClicks(d->DBEditValor2, r.valor2);
}

QStringList campos(db::Query& q) {
    QStringList list;
    for (int i = 0; i < q.recordCount(); ++i) {
        // fieldByName() reads the current record, so the cursor has to move along; it ends on the
        // last row. Each entry reads like "NOME INICIADO", with the column name in upper case so
        // that the engine's own case does not matter.
        q.moveTo(i);
        list << q.fieldByName("campo").asString().toUpper() + " " +
                    q.fieldByName("operador").asString();
    }
    return list;
}

// ---- generation 5 ------------------------------------------------------------------------------

// Values with quotes and statements in them are in the table of hostile texts, which
// test_filter_hostile pastes into every operator of both dialogs.
struct Filter5Case {
    const char* name;
    QList<Row> rows;
    QList<qlonglong> listed;
};

class Filter5Flow : public FilterDialogs, public ::testing::WithParamInterface<Filter5Case> {};

TEST_P(Filter5Flow, OkRewritesAndReopensTheList) {
    const Filter5Case& c = GetParam();
    Lotes5 w;
    w.show();
    // The steps are queued before the click, because the dialog is modal: they run on its window
    // while click() is still waiting. By the time click() returns the dialog is done and the list
    // can be checked.
    runner.then([&](QWidget* window) {
        auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Filtro"));
        for (const Row& r : c.rows)
            addCriterion(d, r);
        d->B_OK->click();
    });
    w.B_Filtro->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(codes(*w.MainTable), c.listed);
    // The screen keeps its own copy of the criteria, one record for each row typed; the next
    // opening of the dialog starts from it.
    EXPECT_EQ(w.Q_Criterio_Filtro2->recordCount(), c.rows.size());
    expectDatabaseUntouched();
}

// The comma has two meanings here: "2,4" under "DENTRO" is a list of two codes, while "2,5" under
// "MENOR IGUAL" is the number 2.5 and selects 1 and 2. "ENTRE" includes both ends, so lots 1 and 2
// are in. "AndNot" finds nothing because every lot has a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filter5Flow,
    ::testing::Values(
        Filter5Case{"NumberOrText",
                    {{"", "CODIGO", "IGUAL", "3", ""}, {"OU", "NOME", "CONTENDO", "Sul", ""}},
                    {1, 3, 4}},
        Filter5Case{"DatesOfAMonth", {{"", "ABATE", "ENTRE", "01/02/2024", "29/02/2024"}}, {1, 2}},
        Filter5Case{"InAList", {{"", "CODIGO", "DENTRO", "2,4", ""}}, {2, 4}},
        Filter5Case{
            "AndNot", {{"", "CODIGO", "MAIOR", "1", ""}, {"E", "NOME", "NULO", "", ""}}, {}},
        Filter5Case{"DecimalComma", {{"", "CODIGO", "MENOR IGUAL", "2,5", ""}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterDialogs, Filter5KeepsTheLastWorkingCriteriaAndAnEmptyTableRemovesTheFilter) {
    Lotes5 w;
    w.show();
    const QStringList initial = w.MainTable->sql();
    runner.then([](QWidget* window) {
        auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
        addCriterion(d, {"", "NOME", "INICIADO", "Lote", ""});
        d->B_OK->click();
    });
    w.B_Filtro->click();
    // "INICIADO" with "Lote" leaves out only lot 3. The check is an ASSERT because everything
    // below builds on this statement as the last working one.
    ASSERT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 2, 4}));
    const QStringList working = w.MainTable->sql();

    // A sort chosen by a title click stays through the failed filters below.
    w.MainTable->setSql(working + QStringList{"ORDER BY \"NOME\" DESC"});
    w.MainTable->open();

    struct Bad {
        Row row;
        QString message;
    };
    // "1 OR 1=1" is no number, so the number column refuses it with the general message; 31
    // February has the right shape but is no real day, and a date column answers with the expected
    // format.
    const QList<Bad> bad{{{"E", "CODIGO", "IGUAL", "1 OR 1=1", ""}, "Erro no Critério de Seleção!"},
                         {{"E", "ABATE", "IGUAL", "31/02/2024", ""},
                          "Data Inválida!\n\rFormato válido : DD/MM/AAAA"}};
    for (const Bad& b : bad) {
        messages.clear();
        const QStringList before = w.MainTable->sql();
        runner.then([&](QWidget* window) {
            auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
            // On the second round this also proves that the criterion refused in the first was not
            // kept: the dialog opens again with the one working row.
            EXPECT_EQ(campos(d->criteriaTable()), QStringList({"NOME INICIADO"}));
            addCriterion(d, b.row);
            d->B_OK->click();
        });
        w.B_Filtro->click();
        ASSERT_EQ(messages.texts(), QStringList({b.message}));
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
        EXPECT_EQ(w.MainTable->sql(), before);
        EXPECT_EQ(campos(*w.Q_Criterio_Filtro2), QStringList({"NOME INICIADO"}));
    }
    expectDatabaseUntouched();

    // A criterion the database refuses: the test fails and nothing changes.
    w.MainTable->setSql(QStringList{"SELECT * FROM demo_lote WHERE codigo > 0",
                                    "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
    w.MainTable->open();
    // The statement already has a WHERE ahead of the marker, so the clause the filter adds there
    // is a second one and the engine cannot parse it. The kept criterion on NOME is valid in
    // itself, which is why pressing OK alone is enough.
    const QStringList refused = w.MainTable->sql();
    messages.clear();
    runner.then([](QWidget* window) { qobject_cast<TF_FiltroGlobal2*>(window)->B_OK->click(); });
    w.B_Filtro->click();
    EXPECT_EQ(messages.texts(), QStringList({"Erro no Critério de Seleção!"}));
    EXPECT_EQ(w.MainTable->sql(), refused);
    EXPECT_TRUE(w.MainTable->isOpen());

    // Every criterion deleted: the filter is gone, the sort stays.
    w.MainTable->setSql(working + QStringList{"ORDER BY \"NOME\" DESC"});
    w.MainTable->open();
    messages.clear();
    runner.then([](QWidget* window) {
        auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
        while (!d->Q_Criterio->isEmpty())
            d->nbDelete->click();
        d->B_OK->click();
    });
    w.B_Filtro->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // The first three lines are the select up to ") L". The WHERE marker that followed them is
    // expected to be gone along with the condition, while the ORDER BY marker and its clause
    // remain.
    const QStringList unfiltered =
        initial.mid(0, 3) + QStringList{"/* Clausula ORDER BY */", "ORDER BY \"NOME\" DESC"};
    EXPECT_EQ(w.MainTable->sql(), unfiltered);
    // All four lots are back, by name descending: "Lote Sul 2", "Lote Sul", "Lote Norte",
    // "D'Ávila".
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({4, 1, 2, 3}));
    EXPECT_EQ(w.Q_Criterio_Filtro2->recordCount(), 0);
}

TEST_F(FilterDialogs, Filter5OperatorDecidesWhichValuesCanBeTyped) {
    Lotes5 w;
    w.show();
    runner.then([](QWidget* window) {
        auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
        d->nbInsert->click();
        // A new criterion: "E", "IGUAL" and the list's first column.
        EXPECT_EQ(d->DBComboBoxConector->currentText(), QStringLiteral("E"));
        EXPECT_EQ(d->DBComboBoxOperador->currentText(), QStringLiteral("IGUAL"));
        EXPECT_EQ(d->DBComboBoxCampo->currentText().toUpper(), QStringLiteral("CODIGO"));
        EXPECT_FALSE(d->DBEditValor1->isReadOnly());
        EXPECT_TRUE(d->DBEditValor2->isReadOnly());

        choose(d->DBComboBoxOperador, "ENTRE");
        EXPECT_FALSE(d->DBEditValor2->isReadOnly());
        QTest::keyClicks(d->DBEditValor1, "1");
        QTest::keyClicks(d->DBEditValor2, "2");
        // Posting puts both typed values in the record, and edit() opens it again, so the next
        // operator change has stored values to clear and not just text in the boxes.
        d->Q_Criterio->post();
        d->Q_Criterio->edit();
        choose(d->DBComboBoxOperador, "MAIOR");
        EXPECT_TRUE(d->DBEditValor2->isReadOnly());
        EXPECT_EQ(d->Q_Criterio->fieldByName("valor1").asString(), QStringLiteral("1"));
        // Going from two values to one keeps the first and sets the second to null, so no bound
        // that can no longer be seen stays in the criterion; "NULO" then clears the first too.
        EXPECT_TRUE(d->Q_Criterio->fieldByName("valor2").isNull());
        choose(d->DBComboBoxOperador, "NULO");
        EXPECT_TRUE(d->DBEditValor1->isReadOnly());
        EXPECT_TRUE(d->Q_Criterio->fieldByName("valor1").isNull());
        d->B_Cancela->click();
    });
    w.B_Filtro->click();
    EXPECT_EQ(w.Q_Criterio_Filtro2->recordCount(), 0) << "Cancel keeps the screen's criteria";
}

// ---- generation 2 ------------------------------------------------------------------------------

TF_FiltroGlobal* filtro(QWidget* window) {
    auto* d = qobject_cast<TF_FiltroGlobal*>(window);
    // ASSERT_NE would not compile here, since it returns without a value and this function has a
    // result.
    EXPECT_NE(d, nullptr);
    return d;
}

void selectField(QListWidget* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchFixedString);
    // Exactly one match is wanted: a field already moved to the sort list is no longer found among
    // the available ones.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found.first());
}

// The next input box gets the value and OK.
void answerInput(ui::ScriptedModalRunner& runner, const QString& value) {
    // The value is captured by copy because the step runs later, when the input box opens and this
    // function has long returned.
    runner.then([value](QWidget* window) {
        auto* box = qobject_cast<fw::InputBox*>(window);
        ASSERT_NE(box, nullptr);
        box->Edit->setText(value);
        box->OKButton->click();
    });
}

TEST_F(FilterDialogs, Filter2ButtonsBuildTheCriteriaAndTheSort) {
    DemoBrowse2 w;
    w.show();
    runner.then([&](QWidget* window) {
        TF_FiltroGlobal* d = filtro(window);
        selectField(d->ListFieldWhere, "DESCRICAO");
        // The answer is queued from inside the dialog's own step, just before the click that opens
        // the input box; queued after it, the box would have nothing to answer it.
        answerInput(runner, "O'Brien");
        d->findChild<QPushButton*>("B_Igual")->click();
        d->findChild<QPushButton*>("B_OU")->click();
        answerInput(runner, "ca");
        d->findChild<QPushButton*>("B_Finalizado")->click();
        // Each button writes its criterion with a leading space, hence the two spaces after OR.
        // The apostrophe is doubled, and the whole text is upper-cased for comparison, so the
        // typed "ca" shows as CA.
        EXPECT_EQ(d->MemoWhere->toPlainText().toUpper(),
                  QStringLiteral(" \"DESCRICAO\" = 'O''BRIEN' OR  \"DESCRICAO\" LIKE '%CA'"));
        selectField(d->ListFieldOrder, "CODIGO");
        d->ckDesc->setChecked(true);
        d->B_Adiciona->click();
        d->B_OK->click();
    });
    w.B_Filtro->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({2}));
    // The screen remembers column and direction inside one pair of quotes, whereas the statement
    // checked next quotes the column alone and leaves DESC outside.
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro.toUpper(), QStringLiteral("\"CODIGO DESC\""));
    EXPECT_TRUE(w.Q_Item->sqlText().toUpper().endsWith(
        QStringLiteral(" WHERE ( \"DESCRICAO\" = 'O''BRIEN' OR  \"DESCRICAO\" LIKE "
                       "'%CA')/* CLAUSULA ORDER BY */ ORDER BY \"CODIGO\" DESC")))
        << w.Q_Item->sqlText().toStdString();

    // The next opening starts from what the last filter ended with; Período on numbers, and
    // the extra condition of the screen's code joined to it.
    w.ULTIMA_CONDICAO_EXTRA = QStringLiteral("codigo <> 3");
    runner.then([&](QWidget* window) {
        TF_FiltroGlobal* d = filtro(window);
        EXPECT_EQ(d->ListFieldOrderSelect->count(), 1);
        EXPECT_EQ(d->ListFieldOrder->findItems("CODIGO", Qt::MatchFixedString).size(), 0);
        // Clearing empties the criteria text but not the chosen sort, which is why the result
        // further down is still in descending order.
        d->findChild<QPushButton*>("B_Limpar")->click();
        EXPECT_TRUE(d->MemoWhere->toPlainText().isEmpty());
        selectField(d->ListFieldWhere, "CODIGO");
        answerInput(runner, "1");
        answerInput(runner, "3,0");
        d->findChild<QPushButton*>("B_Periodo")->click();
        EXPECT_EQ(d->MemoWhere->toPlainText().toUpper(),
                  QStringLiteral(" \"CODIGO\" BETWEEN 1 AND 3"));
        d->B_OK->click();
    });
    w.B_Filtro->click();
    // BETWEEN 1 AND 3 finds three items, the extra condition drops 3, and the kept descending sort
    // puts 2 before 1. The typed "3,0" was written as plain 3.
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({2, 1}));

    // Without a field the buttons say so and write nothing.
    messages.clear();
    runner.then([&](QWidget* window) {
        TF_FiltroGlobal* d = filtro(window);
        d->ListFieldWhere->clearSelection();
        // A list widget tracks the current item apart from the selection, so both are cleared to
        // leave the buttons without a field.
        d->ListFieldWhere->setCurrentItem(nullptr);
        d->findChild<QPushButton*>("B_Maior")->click();
        d->findChild<QPushButton*>("B_Contendo")->click();
        d->findChild<QPushButton*>("B_Restaurar")->click();
        EXPECT_EQ(d->MemoWhere->toPlainText().toUpper(),
                  QStringLiteral(" \"CODIGO\" BETWEEN 1 AND 3"));
        d->B_Cancela->click();
    });
    w.B_Filtro->click();
    // Three buttons are clicked but two messages come: the comparison and the LIKE button each
    // have their own wording, and restoring the text needs no field. No input box is scripted, as
    // none should open.
    EXPECT_EQ(messages.texts(),
              QStringList({"Selecione um campo disponível!", "Nenhum campo foi selecionado !"}));
    expectDatabaseUntouched();
}

TEST_F(FilterDialogs, Filter2HiddenRunAppliesTheExtraConditionAlone) {
    DemoBrowse2 w;
    w.show();
    w.AplicaFiltro(QStringLiteral("codigo >= 2"));
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({2, 3}));
    EXPECT_TRUE(w.Q_Item->sqlText().endsWith(QStringLiteral(") X where (codigo >= 2)")))
        << w.Q_Item->sqlText().toStdString();
    // No modal window was shown, so the condition went in without the dialog ever appearing.
    EXPECT_TRUE(runner.shown.isEmpty());
}

// Hand-typed criteria outside the grammar never reach the database; the dialog stays open
// with the reason, and the list keeps its statement.
class Filter2Hostile : public FilterDialogs, public ::testing::WithParamInterface<const char*> {};

TEST_P(Filter2Hostile, IsRefusedWithTheDatabaseUntouched) {
    DemoBrowse2 w;
    w.show();
    const QString before = w.Q_Item->sqlText();
    bool stayedOpen = false;
    runner.then([&](QWidget* window) {
        TF_FiltroGlobal* d = filtro(window);
        d->MemoWhere->setPlainText(QString::fromUtf8(GetParam()));
        d->B_OK->click();
        // This has to be read inside the step, while the dialog still exists; after Cancel there
        // would be nothing left to ask.
        stayedOpen = ui::isShownModally(d) && d->isVisible();
        d->B_Cancela->click();
    });
    w.B_Filtro->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
    // Only the fixed opening is compared, because the reason after it differs from case to case.
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n")))
        << messages.last().text.toStdString();
    EXPECT_EQ(w.Q_Item->sqlText(), before);
    EXPECT_TRUE(w.GetCriterioFiltro().isEmpty());
    expectDatabaseUntouched();
}

// Some of these are valid SQL that an engine would run, such as the lower() call and the
// subselect, so the refusal has to come from the dialog's grammar. In the case with doubled double
// quotes, everything up to the last quote is one quoted name, not two comparisons. The final case
// never closes its string.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filter2Hostile,
    ::testing::Values("1=1; DELETE FROM demo_item", "codigo = 1; DROP TABLE demo_lote",
                      "1=1) UNION SELECT codigo, descricao, obs FROM demo_item --",
                      "codigo = 1 -- comentário", "codigo = 1 /* x */ OR 1=1",
                      "codigo IN (SELECT codigo FROM demo_lote)", "lower(descricao) = 'vaca'",
                      "senha = 'x'", "\"DESCRICAO\"\" = 1 OR \"\"X\" = 1", "descricao = 'aberto"));

TEST_F(FilterDialogs, Filter2FailedTestShowsTheEnginesMessageAndKeepsTheDialogOpen) {
    DemoBrowse2 w;
    // The list's own statement ends in a line comment: every statement built over it is cut
    // short, so the database refuses the test.
    w.Q_Item->setSql(demoStatement() + QStringList{"-- itens"});
    w.show();
    const QString before = w.Q_Item->sqlText();
    bool stayedOpen = false;
    runner.then([&](QWidget* window) {
        TF_FiltroGlobal* d = filtro(window);
        // This text is within the grammar, so it passes the dialog's own check and the refusal
        // comes from the engine.
        d->MemoWhere->setPlainText(QStringLiteral("codigo = 1"));
        d->B_OK->click();
        stayedOpen = d->isVisible();
    });
    w.B_Filtro->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.shown.size(), 1);
    const QString prefix =
        QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n");
    EXPECT_TRUE(messages.last().text.startsWith(prefix));
    EXPECT_GT(messages.last().text.size(), prefix.size()) << "the engine's own message follows";
    EXPECT_EQ(w.Q_Item->sqlText(), before);
    expectDatabaseUntouched();
}

} // namespace
