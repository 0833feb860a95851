// Saving from the parameters editor as a user does it: with the focus still in a field, with
// "Novo" inside the editor, with pending rows in the sub-grids, and when the database refuses a
// sub-grid's write or the browse screen's alteration or deletion.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/Refusals.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Makes the window the active one, so that focus changes send their events.
void activate(QWidget* window) {
    QApplication::setActiveWindow(window);
}

// Makes the pages holding a control the current ones, so that it can take the focus.
void showPageOf(QWidget* control) {
    // A page's parent is the tab widget's page stack, whose parent is the tab widget.
    for (QWidget* page = control; page && !page->isWindow(); page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
}

// Records the state of the row at each run of a control's exit check (a control without a
// check records nothing).
struct ExitRuns {
    ExitRuns(QWidget* control, db::Query& row) {
        fw::ExitHandler check = fw::exitHandler(control);
        checked = bool(check);
        if (checked)
            fw::setExitHandler(control, [this, check, &row](QWidget* sender) {
                states.append(row.state());
                check(sender);
            });
    }
    bool checked = false;
    QList<db::DataSetState> states;
};

// The data set's current row moved to the row whose `column` holds `value`.
bool moveTo(db::Query& q, const QString& column, const QVariant& value) {
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(column).asString() == value.toString())
            return true;
    return false;
}

} // namespace

class EditorSave : public ScreensDb {
protected:
    // Scripts the next search dialog: chooses the row whose first column is `code`.
    void chooseInSearch(const QVariant& code) {
        runner.then([code](QWidget* w) {
            auto* dialog = qobject_cast<TF_PesquisaGlobal5*>(w);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(moveTo(*dialog->Query, dialog->Query->field(0).fieldName(), code))
                << code.toString().toStdString();
            dialog->B_OKClick();
        });
    }
    bool editorIsGone() {
        return !F_ParametrosCompraGadoDetalhe &&
               browse().findChildren<TF_ParametrosCompraGadoDetalhe*>().isEmpty();
    }
};

TEST_F(EditorSave, SavingWithTheFocusInAFieldChecksItOnceBeforeThePostAndReportsNoFailure) {
    const struct {
        const char* field;
        QVariant chosen; // invalid: no search, the field keeps its value
        const char* column;
        QVariant stored;
    } cases[] = {
        {"DBEdit13", "NP", "ESPECIE_TRANSFERENCIA", 2},
        {"DBEdit12", QVariant(), "EMPENHO_TRANSFERENCIA", QVariant()},
        {"DBEdit35", 103, "ID_HISTORICO", 3},
        {"DBEdit1", QVariant(), "CODIGO_EMPRESA", 1},
        // Fields without a check: a value edit and the Funrural note.
        {"DBEdit21", QVariant(), "DIAS_LIMITE_ABATE", QVariant()},
        {"mmDadosFolha", QVariant(), "OBSERVACAO_FUNRURAL_FOLHA", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        messages.clear();
        locate(1);
        const QVariant before = stored(1, c.column);
        bool closed = false;
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            activate(&editor);
            auto* control = editor.findChild<QWidget*>(c.field);
            ASSERT_NE(control, nullptr);
            if (c.field != QLatin1String("DBEdit1")) {
                showPageOf(control);
                control->setFocus();
            }
            ASSERT_EQ(QApplication::focusWidget(), control);
            ExitRuns runs(control, row());
            if (c.chosen.isValid()) {
                chooseInSearch(c.chosen);
                QTest::keyClick(control, Qt::Key_F3);
                ASSERT_EQ(QApplication::focusWidget(), control) << "the search keeps the focus";
            }
            runs.states.clear();
            editor.B_Grava->click();
            closed = !editor.isVisible();
            if (runs.checked) {
                // A code field: its check ran once, on the row still being edited.
                EXPECT_EQ(runs.states, QList<db::DataSetState>{db::DataSetState::Edit});
            }
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(1, c.column), c.stored.isValid() ? c.stored : before);
    }
}

TEST_F(EditorSave, NovoSavesTheRowInsertsANewOneAndShowsItUnlocked) {
    const QVariantMap model = companyValues(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        activate(&editor);
        ASSERT_TRUE(editor.DBEdit1->isReadOnly());
        auto* especie = editor.findChild<QWidget*>("DBEdit13");
        especie->setFocus();
        chooseInSearch("AD");
        QTest::keyClick(especie, Qt::Key_F3);
        ExitRuns runs(especie, row());

        editor.B_Novo->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(1, "ESPECIE_TRANSFERENCIA").toInt(), 6) << "the first row was saved";
        // The check ran for the saved row only, not again when the focus moved for the new one.
        EXPECT_EQ(runs.states, QList<db::DataSetState>{db::DataSetState::Edit});

        // The new row, shown again: defaults, the insert state's unlocked containers.
        EXPECT_EQ(row().state(), db::DataSetState::Insert);
        EXPECT_TRUE(field("CODIGO_EMPRESA").isNull());
        EXPECT_EQ(field("LOCAL_RECEBIMENTO_ANIMAIS").asString(), QStringLiteral("Local"));
        EXPECT_FALSE(editor.DBEdit1->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), editor.DBEdit1);
        EXPECT_FALSE(editor.findChild<ui::DBEdit*>("DBEdit12")->isReadOnly());
        EXPECT_TRUE(editor.findChild<QWidget*>("SpeedButton11")->isEnabled());
        EXPECT_TRUE(editor.findChild<QWidget*>("cmbLayoutRelatorioAcerto")->isEnabled());
        EXPECT_EQ(editor.PageControl1->currentWidget(), editor.TabSheet2);

        fillLike(model);
        QTest::keyClicks(editor.DBEdit1, "3");
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(3, "FUNCAO").toString(), model.value("FUNCAO").toString());
    EXPECT_EQ(parameterRows(), 5);
}

TEST_F(EditorSave, PendingNaturesRowIsPostedOnSaveAndOnClose) {
    const QString count = "SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO "
                          "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIAL_CATEGORIA_ENTRADA = 11";
    for (const char* how : {"Grava", "Sair"}) {
        SCOPED_TRACE(how);
        messages.clear();
        exec("DELETE FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO WHERE "
             "SEQUENCIAL_CATEGORIA_ENTRADA = 11");
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            db::Query* natures = editor.query("Q_Paramentros_Natureza_Operacao");
            ASSERT_TRUE(natures->isOpen());
            natures->append();
            natures->fieldByName("CODIGO_EMPRESA").setValue(1);
            natures->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(11);
            natures->fieldByName("NATUREZA_DENTRO_ESTADO").setValue(1.101);
            natures->fieldByName("NATUREZA_FORA_ESTADO").setValue(2.101);
            natures->fieldByName("GERA_FINANCEIRO").setValue(0);
            (QLatin1String(how) == "Grava" ? editor.B_Grava : editor.B_Sair)->click();
            EXPECT_FALSE(editor.isVisible());
            EXPECT_EQ(natures->state(), db::DataSetState::Browse);
        });
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(scalar(count).toInt(), 1);
    }
}

TEST_F(EditorSave, RefusedSubGridWriteIsReportedAndTheChangeStaysInTheGrid) {
    const struct {
        const char* grid;
        const char* query;
        const char* schema;
        const char* table;
        const char* key;
        QVariant row;
        const char* flag;
    } cases[] = {
        {"cxGrid1DBTableView1", "Q_Imprime_GTA", "KORVA_MAT", "ESTADO", "UF", "SP",
         "IMPRIME_GTA_NOTA"},
        {"cxDBLinhaProducao", "Q_LinhaProducao", "KORVA_PCP", "LINHA_PRODUCAO", "ID_LINHA_PRODUCAO",
         2, "PESAGEM_ITEM_RECEBIMENTO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        messages.clear();
        const QString refusal = QStringLiteral("Tabela %1 bloqueada").arg(c.table);
        testdb::refuseWrites(*conn, c.schema, c.table, testdb::Write::Update, refusal);
        const QString flag = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 = :k")
                                 .arg(c.flag, c.schema, c.table, c.key);
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            auto* grid = editor.findChild<ui::DBGrid*>(c.grid);
            db::Query* q = editor.query(c.query);
            ASSERT_TRUE(moveTo(*q, c.key, c.row));
            const int line = q->recNo();
            const QModelIndex cell = grid->model()->index(line, grid->columnOf(c.flag));
            grid->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);

            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_TRUE(messages.last().text.contains(refusal))
                << messages.last().text.toStdString();
            EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
            // The grid keeps the change, waiting to be written.
            EXPECT_TRUE(q->updatesPending());
            EXPECT_EQ(q->fieldByName(c.flag).asInteger(), 1);
            EXPECT_EQ(grid->model()->data(cell, Qt::CheckStateRole).toInt(), int(Qt::Checked));
            editor.B_Sair->click();
        });
        EXPECT_EQ(scalar(flag, {{"k", c.row}}).toInt(), 0);
    }
}

TEST_F(EditorSave, BrowseReleasesTheEditorWhenTheAlterationOrTheDeletionFails) {
    // The deletion: the host refuses to remove a company's parameters.
    testdb::refuseWrites(*conn, "KORVA_PEC", "PARAMETROS", testdb::Write::Delete,
                         "Parametros em uso");
    locate(2);
    messages.answer(ui::mrYes);
    EXPECT_FALSE(ui::guard([&] { browse().B_NovoClick(browse().B_Exclui); }));
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.last().text.contains("Parametros em uso"));
    EXPECT_TRUE(editorIsGone());
    EXPECT_EQ(stored(2, "CODIGO_EMPRESA").toInt(), 2);
    EXPECT_EQ(row().state(), db::DataSetState::Browse);

    // The alteration: the permission check cannot be read.
    messages.clear();
    conn->execNative(testdb::engine() == db::Engine::SQLite
                         ? "ALTER TABLE dual RENAME TO dual_fora"
                         : "ALTER TABLE public.dual RENAME TO dual_fora");
    locate(1);
    EXPECT_FALSE(ui::guard([&] { browse().B_NovoClick(browse().B_Altera); }));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(runner.shown.isEmpty()) << "the editor was never shown";
    EXPECT_TRUE(editorIsGone());
    EXPECT_EQ(row().state(), db::DataSetState::Browse);
}

TEST_F(EditorSave, NprModelGoesIntoTheRowWhenChosenAndIsStoredOnlyBySave) {
    const QVariantMap model = companyValues(1);
    for (const char* how : {"Sair", "Grava"}) {
        SCOPED_TRACE(how);
        messages.answer(ui::mrNo); // Sair: "Dados alterados..." answered No
        withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            activate(&editor);
            fillLike(model);
            field("MODELO_NPR").clear();
            QTest::keyClicks(editor.DBEdit1, "3");
            auto* modelo = editor.findChild<ui::DBRadioGroup*>("RadioGroupModeloNPR");
            ASSERT_NE(modelo, nullptr);
            modelo->buttons().at(1)->setFocus();
            QTest::keyClick(modelo->buttons().at(1), Qt::Key_Space);
            // In the row at once, while the focus stays on the choice; the row is still being
            // inserted and nothing reached the database.
            EXPECT_EQ(QApplication::focusWidget(), modelo->buttons().at(1));
            EXPECT_EQ(field("MODELO_NPR").asString(), QStringLiteral("1"));
            EXPECT_EQ(row().state(), db::DataSetState::Insert);
            EXPECT_EQ(parameterRows(), 4);
            (QLatin1String(how) == "Grava" ? editor.B_Grava : editor.B_Sair)->click();
            EXPECT_FALSE(editor.isVisible());
        });
        EXPECT_EQ(stored(3, "MODELO_NPR"),
                  QLatin1String(how) == "Grava" ? QVariant("1") : QVariant());
    }
    EXPECT_TRUE(messages.texts().filter("Erro").isEmpty());
}
