// The lists of the "Abate" tab that write at once: what their tables hold after a line is
// added, changed or removed (also when the editor is then cancelled), their searches, their
// confirmations, and the summary reasons with their checks and keys.
#include "tests/parameters/screens/AbateFixture.h"

#include "framework/SpeedButton.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Decodes a literal's bytes as UTF-8, so accented texts such as "Fêmeas Adultas" compare equal to
// what the fields return. With a parenthesis after it this is an ordinary call; the language's u8
// prefix needs the quote to follow directly.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Finds the button by object name and clicks it directly, so its page need not be on the screen. A
// failed ASSERT here leaves only this helper: the test is marked as failed, but the calling code
// carries on.
void clickButton(const TF_ParametrosCompraGadoDetalhe& e, const char* name) {
    auto* b = e.findChild<fw::SpeedButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// Presses the search button of a grid cell on the data set's current row.
void cellSearch(ui::DBGrid* grid, const char* field) {
    // Emits the grid's own signal instead of clicking with a mouse, so the cell need not be
    // visible. The data set's current record decides the row: move to the wanted line, and arm
    // chooseInSearch(), before calling.
    const int column = grid->columnOf(QString::fromUtf8(field));
    const int row = grid->dataModel()->dataSet()->recNo();
    emit grid->searchButtonClicked(row, column, QString::fromUtf8(field));
}

// The cell editor open in a grid (closed ones linger hidden until they are deleted).
QLineEdit* openCellEditor(ui::DBGrid* grid) {
    for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    // Null means that no editor is open; callers assert on the result before they send keys to it.
    return nullptr;
}

// Leaves the editor without saving: Exit, then "No" to the save question if it is asked.
void cancelEditor(TF_ParametrosCompraGadoDetalhe& e, ui::ScriptedMessages& messages) {
    // The answer has to be queued before the click, because the question comes up while click() is
    // still running.
    messages.answer(ui::mrNo);
    e.B_Sair->click();
}

} // namespace

// Helpers for looking at a list from two sides: list() and column() read the editor's own data
// set, while users() reads the table through a separate query. Comparing the two shows whether a
// line was really written or only sits in the list.
class AbateLists : public AbateTab {
protected:
    db::Query& list(TF_ParametrosCompraGadoDetalhe& e, const char* name) {
        db::Query* q = e.query(QString::fromUtf8(name));
        EXPECT_NE(q, nullptr) << name;
        return *q;
    }
    // Walks the data set's own cursor to the end, so the current row has moved when this returns.
    // Tests that then need a particular line call first() or moveTo() again.
    QStringList column(db::Query& q, const char* name) {
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.fieldByName(QString::fromUtf8(name)).asString();
        return values;
    }
    // Runs a fresh query each time, so the answer does not depend on what the editor's list has
    // loaded. The sort order lets tests compare the result with a fixed list.
    QStringList users(int company) {
        QStringList names;
        db::Query q;
        q.setSql({"SELECT USUARIO FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM WHERE "
                  "CODIGO_EMPRESA = :C ORDER BY USUARIO"});
        q.paramByName("C").setAsInteger(company);
        q.open();
        for (; !q.eof(); q.next())
            names << q.field(0).asString();
        return names;
    }
    // The values of a company's stored row, by column, to copy into a new row.
    QVariantMap storedRow(int company) {
        // Works through the shared row(), so it changes which company that row stands on. The
        // values are copied into the map and stay usable after row() moves again.
        locate(company);
        QVariantMap values;
        for (const auto& f : row().fields())
            values.insert(f->fieldName(), f->value());
        return values;
    }
};

// ---- tare by species group ------------------------------------------------------------------

TEST_F(AbateLists, TareLineIsWrittenAtOnceAndSurvivesACancelledEditor) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& tara = list(e, "qryTaraGrupoEspecie");
        auto* grid = find<ui::DBGrid>(e, "grdTaraPesagemDBTableView1");
        EXPECT_EQ(column(tara, "GRUPO_DESCRICAO"),
                  (QStringList{"Machos Adultos", u8("Fêmeas Adultas")}));
        // Read after column() has walked the list, so this is the row where the walk ended,
        // formatted with a decimal comma and three places.
        EXPECT_EQ(tara.fieldByName("TARA").displayText(), "2,400");

        // A pending change of the row is saved with it before the line is added.
        field("TARA_PESAGEM_FETO").setValue(0.9);
        clickButton(e, "btnInserirTaraPesagem");
        EXPECT_DOUBLE_EQ(stored(1, "TARA_PESAGEM_FETO").toDouble(), 0.9);
        // Saving on the way to the new line leaves the company row in Edit, so the screen can
        // still be changed afterwards.
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        // Fatal on purpose: the following steps write into the new line and would otherwise change
        // an existing one.
        ASSERT_EQ(tara.state(), db::DataSetState::Insert);
        // Key, company and a zero tare are filled in as soon as the line is begun, before any
        // typing. With two lines stored, the key given is 3.
        EXPECT_EQ(tara.fieldByName("ID_TARA_GRUPO_ESPECIE").asInteger(), 3);
        EXPECT_EQ(tara.fieldByName("CODIGO_EMPRESA").asInteger(), 1);
        EXPECT_EQ(tara.fieldByName("TARA").asFloat(), 0);

        QStringList offered;
        // Arms the next search to pick key 3 and to record what it offers; it must come before
        // cellSearch(), which opens that search.
        chooseInSearch(3, &offered);
        cellSearch(grid, "GRUPO_DESCRICAO");
        EXPECT_EQ(offered.size(), 3);
        EXPECT_EQ(tara.fieldByName("GRUPO_DESCRICAO").asString(), "Jovens");
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE"), 2)
            << "nothing is written before the line is posted";

        // A typed value is posted, and written, at once.
        const QModelIndex cell = grid->model()->index(tara.recNo(), grid->columnOf("TARA"));
        // Setting the model's value in the edit role stands for a finished cell edit. The test
        // makes no post() call, so the row read next can only have been written by the edit
        // itself.
        ASSERT_TRUE(grid->model()->setData(cell, 1.75, Qt::EditRole));
        // The condition names key, group and company together, so finding 1.75 also proves that
        // the searched group and the preset company went into the same stored row.
        EXPECT_DOUBLE_EQ(scalar("SELECT TARA FROM KORVA_PEC.TARA_GRUPO_ESPECIE WHERE "
                                "ID_TARA_GRUPO_ESPECIE = 3 AND ID_GRUPO_ESPECIE = 3 AND "
                                "CODIGO_EMPRESA = 1")
                             .toDouble(),
                         1.75);
        cancelEditor(e, messages);
    });
    // Counted after the editor was left with "No": the two lines from before plus the new one make
    // 3, so cancelling did not take the line back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE WHERE CODIGO_EMPRESA = 1"),
              3);
    // Leaving may or may not ask the save question, so both outcomes pass; a run that ends on an
    // error or a warning does not.
    EXPECT_TRUE(messages.shown.isEmpty() || messages.last().kind == ui::MsgKind::Confirmation)
        << messages.texts().join(" | ").toStdString();
}

TEST_F(AbateLists, TareLineWithoutAValueIsStoredAsZero) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& tara = list(e, "qryTaraGrupoEspecie");
        clickButton(e, "btnInserirTaraPesagem");
        chooseInSearch(3);
        cellSearch(find<ui::DBGrid>(e, "grdTaraPesagemDBTableView1"), "GRUPO_DESCRICAO");
        // Only the group was chosen and TARA was never touched, so the value read below is the one
        // the line was given when it was begun.
        tara.post();
    });
    EXPECT_EQ(scalar("SELECT TARA FROM KORVA_PEC.TARA_GRUPO_ESPECIE WHERE ID_GRUPO_ESPECIE = 3")
                  .toDouble(),
              0.0);
}

// Three presses against two lines: the count goes from 2 to 1 to 0, and the third press finds
// nothing to remove. No answer is queued, and the final check on the messages covers all three
// presses.
TEST_F(AbateLists, TareLinesAreRemovedWithoutAQuestionAndAnEmptyListIsLeftAlone) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& tara = list(e, "qryTaraGrupoEspecie");
        tara.first();
        clickButton(e, "btnExcluirTaraPesagem");
        EXPECT_EQ(column(tara, "GRUPO_DESCRICAO"), QStringList{u8("Fêmeas Adultas")});
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE"), 1);
        clickButton(e, "btnExcluirTaraPesagem");
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE"), 0);
        clickButton(e, "btnExcluirTaraPesagem");
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    });
}

TEST_F(AbateLists, TareOnAnIncompleteNewCompanyShowsTheRefusalAndAddsNothing) {
    const int rows = parameterRows();
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& tara = list(e, "qryTaraGrupoEspecie");
        // A line needs a stored company, so the button first tries to save the new row. That save
        // is refused here, which must stop the insert: the list stays in Browse and the company
        // row stays in Insert, open for completion.
        clickButton(e, "btnInserirTaraPesagem");
        // The first check the empty row fails tells why.
        EXPECT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(tara.state(), db::DataSetState::Browse);
        EXPECT_TRUE(tara.isEmpty());
        EXPECT_EQ(row().state(), db::DataSetState::Insert);
        EXPECT_TRUE(e.isVisible());
    });
    EXPECT_EQ(parameterRows(), rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE"), 2);
}

TEST_F(AbateLists, TareOnACompleteNewCompanySavesTheCompanyFirst) {
    // Taken before the editor opens, because storedRow() moves the shared row to company 1 and
    // create() then needs that row for the new record.
    const QVariantMap values = storedRow(1);
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        // The map runs through the columns in name order, not in table order. Columns without a
        // matching field and read-only fields are skipped.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (db::Field* f = row().findField(it.key()); f && !f->readOnly)
                f->setValue(it.value());
        // Must follow the loop, which has just copied company 1's own code into the new row.
        field("CODIGO_EMPRESA").setValue(3);
        clickButton(e, "btnInserirTaraPesagem");
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 3"), 1);
        // The editor was opened for a new company, but once the button has stored it the editor
        // counts as altering an existing one.
        EXPECT_TRUE(e.alteracao());
        db::Query& tara = list(e, "qryTaraGrupoEspecie");
        EXPECT_EQ(tara.fieldByName("CODIGO_EMPRESA").asInteger(), 3);
        chooseInSearch(1);
        cellSearch(find<ui::DBGrid>(e, "grdTaraPesagemDBTableView1"), "GRUPO_DESCRICAO");
        tara.post();
        cancelEditor(e, messages);
    });
    // Both the company and its tare line outlive the cancelled editor, since each was already
    // written when "No" was answered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 3"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE WHERE CODIGO_EMPRESA = 3"),
              1);
}

// ---- users allowed to alter weighings -------------------------------------------------------

TEST_F(AbateLists, UsersAreOfferedOnlyWhenActiveNamedAndNotYetAuthorised) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        QStringList offered;
        chooseInSearch("MRIBEIRO", &offered);
        clickButton(e, "B_AdicionaUsuario");
        // Sorted because the order of the offer is not what is being tested. JFERREIRA is absent
        // because company 1 has already authorised that user.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{"APMARTINS", "KORVA", "MRIBEIRO"}));
        QStringList listed = column(list(e, "qryUsuario"), "USUARIO");
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"JFERREIRA", "MRIBEIRO"}));
        EXPECT_EQ(users(1), (QStringList{"JFERREIRA", "MRIBEIRO"}));
        EXPECT_EQ(scalar("SELECT ID_PARAM_PERMITE_ALT_PESAGEM FROM "
                         "KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM WHERE USUARIO = 'MRIBEIRO'")
                      .toInt(),
                  2);
        // A cancelled search adds nobody.
        chooseInSearch(QVariant());
        // The search was armed with an invalid QVariant, which stands for closing it without a
        // choice.
        clickButton(e, "B_AdicionaUsuario");
        cancelEditor(e, messages);
    });
    EXPECT_EQ(users(1), (QStringList{"JFERREIRA", "MRIBEIRO"}));

    // Authorised at one company, a user is offered at no other.
    alter(2, [&](TF_ParametrosCompraGadoDetalhe& e) {
        QStringList offered;
        chooseInSearch(QVariant(), &offered);
        clickButton(e, "B_AdicionaUsuario");
        offered.sort();
        // JFERREIRA and MRIBEIRO are both taken by company 1 at this point, so neither appears for
        // company 2 although its own list does not hold them.
        EXPECT_EQ(offered, (QStringList{"APMARTINS", "KORVA"}));
    });
}

TEST_F(AbateLists, RemovingAUserAsksAndAnEmptyListIsLeftAlone) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // The same button is pressed three times: "No" keeps the user, "Yes" removes the last one,
        // and the press on the empty list must not even ask.
        messages.answer(ui::mrNo);
        clickButton(e, "B_ExcluiUsuario");
        EXPECT_EQ(messages.texts(), QStringList{"Deseja excluir registro?"});
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Confirmation);
        EXPECT_EQ(users(1), QStringList{"JFERREIRA"});
        messages.answer(ui::mrYes);
        clickButton(e, "B_ExcluiUsuario");
        EXPECT_TRUE(users(1).isEmpty());
        EXPECT_TRUE(list(e, "qryUsuario").isEmpty());

        // Drops the two earlier questions, so that the check below sees only what the next press
        // shows.
        messages.clear();
        clickButton(e, "B_ExcluiUsuario");
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    });
}

// Off until mended: since child rows are written by the child-query layer as soon as they are
// posted, a refused authorised-user row stays in the list's cache instead of the list re-reading
// the table. Known fault, to be fixed and this test switched back on.
TEST_F(AbateLists, ALineTheDatabaseRefusesIsReportedAndTheListShowsTheTable) {
    // The key the next line will take is already used.
    exec("INSERT INTO KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM (ID_PARAM_PERMITE_ALT_PESAGEM, "
         "CODIGO_EMPRESA, USUARIO) VALUES (2, 4, 'APMARTINS')");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        chooseInSearch("KORVA");
        clickButton(e, "B_AdicionaUsuario");
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
        db::Query& usuarios = list(e, "qryUsuario");
        EXPECT_EQ(usuarios.state(), db::DataSetState::Browse);
        EXPECT_FALSE(usuarios.updatesPending());
        EXPECT_EQ(column(usuarios, "USUARIO"), QStringList{"JFERREIRA"});
    });
    EXPECT_EQ(users(1), QStringList{"JFERREIRA"});
}

// ---- hump products ----------------------------------------------------------------------------

TEST_F(AbateLists, HumpProductsComeAndGoByTheirFlagForEveryCompany) {
    // Being on the list is nothing more than this flag on the product, 1 for on and 0 for off. The
    // condition has no company in it, which is why the list is shared by all of them.
    const QString flag = "SELECT PRODUTO_CUPIM FROM KORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2002";
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& produtos = list(e, "Q_Produto");
        EXPECT_EQ(column(produtos, "CODIGO_PRODUTO"), (QStringList{"2001", "2002"}));

        // The origin species is written at once.
        produtos.moveTo(1);
        // Rows count from 0, so row 1 is product 2002, the one whose species is read back below.
        chooseInSearch(2);
        cellSearch(find<ui::DBGrid>(e, "cxRemocaoCupim"), "ID_ESPECIE_GADO_CUPIM");
        EXPECT_EQ(produtos.fieldByName("DESCRICAO_ESPECIE").asString(), "Vaca Gorda");
        EXPECT_EQ(scalar("SELECT ID_ESPECIE_GADO_CUPIM FROM KORVA_VEN.PRODUTO WHERE "
                         "CODIGO_PRODUTO = 2002")
                      .toInt(),
                  2);

        // Removing asks, and only takes the product off the list.
        produtos.moveTo(1);
        messages.answer(ui::mrNo);
        clickButton(e, "btnExcluiProduto");
        EXPECT_EQ(scalar(flag).toInt(), 1);
        messages.answer(ui::mrYes);
        clickButton(e, "btnExcluiProduto");
        // The messages add up over both presses: one question for the "No" and one for the "Yes".
        EXPECT_EQ(messages.texts(),
                  (QStringList{"Deseja excluir registro?", "Deseja excluir registro?"}));
        EXPECT_EQ(scalar(flag).toInt(), 0);
        // The product itself must survive; removing it from the list only clears its flag.
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2002"), 1);
        EXPECT_EQ(column(produtos, "CODIGO_PRODUTO"), QStringList{"2001"});

        // ... and it is offered again, with the other products off the list.
        QStringList offered;
        chooseInSearch(2002, &offered);
        clickButton(e, "btnIncluirProduto");
        EXPECT_TRUE(offered.contains("2002"));
        EXPECT_FALSE(offered.contains("2001"));
        EXPECT_EQ(scalar(flag).toInt(), 1);
        EXPECT_EQ(column(produtos, "CODIGO_PRODUTO"), (QStringList{"2001", "2002"}));
        cancelEditor(e, messages);
    });
    // Another company sees the same list with the species chosen above.
    alter(2, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& produtos = list(e, "Q_Produto");
        EXPECT_EQ(column(produtos, "CODIGO_PRODUTO"), (QStringList{"2001", "2002"}));
        // Species 2 was chosen before product 2002 was taken off and put back, and no species was
        // searched again since. Clearing the flag therefore leaves the species on the product.
        EXPECT_EQ(column(produtos, "DESCRICAO_ESPECIE"), (QStringList{"Boi Gordo", "Vaca Gorda"}));
    });
}

TEST_F(AbateLists, AnEmptyHumpListIsLeftAlone) {
    // Done before the editor opens, so the list is already empty when it is loaded.
    exec("UPDATE KORVA_VEN.PRODUTO SET PRODUTO_CUPIM = 0");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(list(e, "Q_Produto").isEmpty());
        clickButton(e, "btnExcluiProduto");
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    });
}

// ---- reasons of the imported slaughter summary ----------------------------------------------

class AbateSummary : public AbateLists {
protected:
    // Only sets the fields and leaves posting to the caller, so the data set must already be in
    // Insert or Edit. An invalid QVariant leaves its field without a value, which is how the
    // missing-value cases are made.
    void fill(db::Query& q, const QVariant& tag, const QVariant& description,
              const QVariant& sigla) {
        q.fieldByName("MOTIVO_SUMARIO_TAG").setValue(tag);
        q.fieldByName("MOTIVO_SUMARIO_DESCRICAO").setValue(description);
        q.fieldByName("MOTIVO_SIGLA_BREVANTA").setValue(sigla);
    }
    // Brings the summary grid on the screen.
    ui::DBGrid* showSummary(TF_ParametrosCompraGadoDetalhe& e) {
        // Three nested tab controls have to be switched, from the outermost inwards. A widget
        // counts as visible only when everything around it is, so the check on the grid fails if
        // one level was missed.
        e.PageControl1->setCurrentWidget(e.Pesagem);
        e.PageControl2->setCurrentWidget(find(e, "tbRastreabilidade"));
        find<QTabWidget>(e, "PgCRastreabilidade")->setCurrentWidget(find(e, "tsImportacaoDIA"));
        auto* grid = find<ui::DBGrid>(e, "cxGridParametrosSumarioDBBTV");
        EXPECT_TRUE(grid->isVisible());
        // Keys go to the focused control of the active window.
        e.activateWindow();
        // The window system activates a window in its own time; without this wait the grid might
        // not get the focus, and keys or focus changes would have no effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e));
        grid->setFocus();
        return grid;
    }
    int summaries(int company) {
        return count(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_SUMARIO WHERE "
                                    "CODIGO_EMPRESA = %1")
                         .arg(company));
    }
};

TEST_F(AbateSummary, EachRequiredValueAndTheDuplicateAreRefusedWithTheRowKept) {
    const QString existing = u8("Idade acima do permitido pelo protocolo");
    // Each case breaks one rule and keeps the other values valid, so the expected message can only
    // come from that rule. The last one repeats a description already stored for company 1.
    const struct {
        QVariant tag, description, sigla;
        QString message;
    } cases[] = {
        {QVariant(), "Nova", "PH",
         u8("Atenção! É obrigatório preencher a Tag. Por favor verifique.")},
        {"T", QVariant(), "PH",
         u8("Atenção! É obrigatório preencher a Descrição. Por favor verifique.")},
        {"T", "Nova", QVariant(),
         u8("Atenção! É obrigatório preencher a Sigla. Por favor verifique.")},
        {"T", existing, "PH",
         u8("Atenção! Motivo ") + existing + u8(" já está parametrizado para esta empresa.")},
    };
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& q = list(e, "Q_ParametrosSumario");
        for (const auto& c : cases) {
            messages.clear();
            clickButton(e, "btnIncluirTagSumarioDIA");
            ASSERT_EQ(q.state(), db::DataSetState::Insert);
            fill(q, c.tag, c.description, c.sigla);
            // The refusal first shows its message and then throws Abort out of post(), leaving the
            // row in Insert with the typed values so that the user can correct it.
            EXPECT_THROW(q.post(), Abort);
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_EQ(messages.last().kind, ui::MsgKind::Warning);
            EXPECT_EQ(q.state(), db::DataSetState::Insert);
            // For the case without a description both sides give an empty string, since an invalid
            // QVariant converts to one.
            EXPECT_EQ(q.fieldByName("MOTIVO_SUMARIO_DESCRICAO").asString(),
                      c.description.toString());
            // Drops the refused row, so that the next case begins a new one instead of going on
            // with this one.
            q.cancel();
        }
    });
    EXPECT_EQ(summaries(1), 2);
    // Another company may use the same description.
    alter(2, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& q = list(e, "Q_ParametrosSumario");
        clickButton(e, "btnIncluirTagSumarioDIA");
        fill(q, "IDADE", existing, "IDA");
        q.post();
    });
    EXPECT_EQ(summaries(2), 1);
    EXPECT_EQ(scalar("SELECT MOTIVO_SIGLA_BREVANTA FROM KORVA_PEC.PARAMETROS_SUMARIO WHERE "
                     "CODIGO_EMPRESA = 2")
                  .toString(),
              "IDA");
}

TEST_F(AbateSummary, ReasonCodesAreCheckedTypedSearchedAndCleared) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& q = list(e, "Q_ParametrosSumario");
        auto* grid = showSummary(e);
        const int sigla = grid->columnOf("MOTIVO_SIGLA_BREVANTA");
        q.first();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, sigla));

        // Typed: an inactive or unknown code is refused, an active one fills the reason.
        const struct {
            const char* typed;
            const char* kept;
            QString description;
            bool refused;
        } typed[] = {{"OLD", "IDA", u8("Idade divergente do D.I.A."), true},
                     {"XYZ", "IDA", u8("Idade divergente do D.I.A."), true},
                     {"PH", "PH", u8("pH fora da faixa permitida"), false}};
        for (const auto& t : typed) {
            messages.clear();
            const QModelIndex cell = grid->model()->index(0, sigla);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            QLineEdit* editor = openCellEditor(grid);
            ASSERT_NE(editor, nullptr);
            editor->setText(t.typed);
            // Tab ends the edit and hands the text to the field, which is when the code is looked
            // up. "XYZ" brings the error and the field stays "IDA"; "PH" is taken and its
            // description follows.
            QTest::keyClick(editor, Qt::Key_Tab);
            EXPECT_EQ(q.fieldByName("MOTIVO_SIGLA_BREVANTA").asString(), t.kept) << t.typed;
            EXPECT_EQ(q.fieldByName("DESCRICAO_MOTIVO_BREVANTA").asString(), t.description);
            if (t.refused) {
                // Fatal, because the next line reads the last message and needs one to be there.
                ASSERT_EQ(messages.texts(),
                          QStringList{u8("Sigla Motivo não localizado. Por favor verifique")});
                EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
            } else {
                EXPECT_TRUE(messages.shown.isEmpty());
            }
        }
        q.post();
        EXPECT_EQ(scalar("SELECT MOTIVO_SIGLA_BREVANTA FROM KORVA_PEC.PARAMETROS_SUMARIO "
                         "WHERE ID_PARAMETROS_SUMARIO = 1")
                      .toString(),
                  "PH");

        // F3 on the reason searches the active reasons.
        messages.clear();
        QStringList offered;
        chooseInSearch("ABC", &offered);
        grid->setCurrentIndex(grid->model()->index(0, sigla));
        // Sent to the grid itself and not to a cell editor, so the current cell decides which
        // field is searched.
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_FALSE(offered.contains("OLD"));
        EXPECT_EQ(q.fieldByName("MOTIVO_SIGLA_BREVANTA").asString(), "ABC");
        EXPECT_EQ(q.fieldByName("DESCRICAO_MOTIVO_BREVANTA").asString(), "Abscesso vacinal");

        // Delete empties the reason; the row then asks for it.
        QTest::keyClick(grid, Qt::Key_Delete);
        // Code and description are emptied together, so no description is left behind for a code
        // that is gone.
        EXPECT_TRUE(q.fieldByName("MOTIVO_SIGLA_BREVANTA").isNull());
        EXPECT_TRUE(q.fieldByName("DESCRICAO_MOTIVO_BREVANTA").isNull());
        EXPECT_THROW(q.post(), Abort);
        // value(0) gives an empty string when there is no message, so a missing one fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(messages.texts().value(0),
                  u8("Atenção! É obrigatório preencher a Sigla. Por favor verifique."));
        q.cancel();
    });
}

TEST_F(AbateSummary, TabWalksTheCellsAndStopsAtTheLastOne) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* grid = showSummary(e);
        auto* model = grid->model();
        const int last = model->columnCount() - 1;
        grid->setFocus();
        const struct {
            int row, column;
            // Each entry is a start cell and the cell expected after one Tab. Within a row the
            // focus goes one column right, from the last column of row 0 it goes to the start of
            // row 1, and in the last column of row 1, the final row, it stays put.
            int toRow, toColumn;
        } moves[] = {{0, 0, 0, 1}, {0, 2, 0, 3}, {0, last, 1, 0}, {1, last, 1, last}};
        for (const auto& m : moves) {
            // The start cell is set anew for every move, so no move depends on where the one
            // before it ended.
            grid->setCurrentIndex(model->index(m.row, m.column));
            QTest::keyClick(grid, Qt::Key_Tab);
            EXPECT_EQ(grid->currentIndex(), model->index(m.toRow, m.toColumn))
                << m.row << "," << m.column;
            EXPECT_TRUE(grid->isVisible());
        }
        // From inside a cell editor too.
        grid->setCurrentIndex(model->index(0, 0));
        grid->edit(model->index(0, 0));
        QLineEdit* editor = openCellEditor(grid);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex(), model->index(0, 1));
        EXPECT_NE(openCellEditor(grid), nullptr) << "the next cell is open for editing";
        // Discards whatever the open cell editor left pending, so that the test ends without an
        // unposted row.
        list(e, "Q_ParametrosSumario").cancel();
    });
}

TEST_F(AbateSummary, DeletingAsksAndWritesAtOnceAndAnEmptyListIsLeftAlone) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& q = list(e, "Q_ParametrosSumario");
        q.first();
        messages.answer(ui::mrNo);
        clickButton(e, "btnExcluirTagSumarioDIA");
        EXPECT_EQ(summaries(1), 2);
        EXPECT_EQ(messages.texts(), QStringList{"Deseja excluir o registro selecionado?"});
        // Two answers are queued at once, one for each of the following presses, which take the
        // count from 2 to 0.
        messages.answer({ui::mrYes, ui::mrYes});
        clickButton(e, "btnExcluirTagSumarioDIA");
        clickButton(e, "btnExcluirTagSumarioDIA");
        EXPECT_EQ(summaries(1), 0);
        messages.clear();
        clickButton(e, "btnExcluirTagSumarioDIA");
        clickButton(e, "btnEditarTagSumarioDIA");
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        // Pressing delete and edit on the empty list must not begin a row, so the data set is
        // still in Browse.
        EXPECT_EQ(q.state(), db::DataSetState::Browse);

        // A new row is written when it is posted, and stays when the editor is cancelled.
        clickButton(e, "btnIncluirTagSumarioDIA");
        fill(q, "NOVA", "Nova tag", "HEM");
        clickButton(e, "btnEditarTagSumarioDIA"); // posts the pending row first
        // The row is in the table before the second edit starts. The new tag is then written by a
        // post of its own, so the stored value ends as "NOVA2" although the editor is cancelled.
        EXPECT_EQ(summaries(1), 1);
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        q.fieldByName("MOTIVO_SUMARIO_TAG").setValue("NOVA2");
        q.post();
        cancelEditor(e, messages);
    });
    EXPECT_EQ(scalar("SELECT MOTIVO_SUMARIO_TAG FROM KORVA_PEC.PARAMETROS_SUMARIO WHERE "
                     "CODIGO_EMPRESA = 1")
                  .toString(),
              "NOVA2");
}

TEST_F(AbateSummary, LeavingTheGridPostsItsPendingRow) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query& q = list(e, "Q_ParametrosSumario");
        auto* grid = showSummary(e);
        clickButton(e, "btnIncluirTagSumarioDIA");
        fill(q, "NOVA", "Nova tag", "HEM");
        // A click made by code does not take the focus, so the grid should still have it. Were it
        // elsewhere, moving to DBEdit1 would not leave the grid and the test would prove nothing.
        ASSERT_TRUE(grid->hasFocus());
        e.DBEdit1->setFocus();
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        // Two stored rows plus the new one make 3; the test never calls post(), so the loss of
        // focus did the writing.
        EXPECT_EQ(summaries(1), 3);
    });
}
