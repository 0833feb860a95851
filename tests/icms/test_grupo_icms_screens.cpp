// The ICMS group screens: the browse screen and its one group editor, the group code that must
// stay unique, the item list's actions (add on a group not saved yet, change on an empty list,
// delete, copy), and the item editor's defaults, locks and visibility by country and branch.
#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "icms/ItemGrupoIcmsRecord.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "tests/icms/IcmsFixture.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The expected texts hold accented letters in UTF-8; fromLatin1 would turn each of them into two
// characters.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The tests compare the whole text, so the blank before the exclamation mark and the missing full
// stop count too.
QString duplicateMessage(int code) {
    return QStringLiteral("Atenção já existe Grupo de ICMS com o código %1 ! Por favor verifique")
        .arg(code);
}

// Asks about the tab's header and not about its page: outside Brazil the Geral page is the current
// one while its header is hidden. A page that is not in the tab widget gives index -1 and counts
// as not shown.
bool tabShown(const TF_Grupo_Icms_Item& e, QWidget* page) {
    return e.PageControl1->isTabVisible(e.PageControl1->indexOf(page));
}

} // namespace

class GrupoIcmsScreens : public IcmsDb {
protected:
    // Counts rows in the table, not in the browse list, so it tells what was really written.
    int groups() { return count("KORVA_VEN.GRUPO_ICMS"); }
    // Takes the group's key, not its code: 2 for the group with code 20.
    int items(qint64 group) {
        return count("KORVA_VEN.ITEM_GRUPO_ICMS",
                     QStringLiteral("SEQUENCIAL_GRUPO_ICMS = %1").arg(group));
    }
    db::Field& groupField(const char* name) {
        return browse().Q_Grupo_Icms->fieldByName(QString::fromLatin1(name));
    }
};

TEST_F(GrupoIcmsScreens, BrowseListsTheGroupsAndKeepsOneEditorForItsLife) {
    TF_Grupo_Icms& b = browse();
    EXPECT_EQ(b.windowTitle(), "Grupo Icms");
    EXPECT_EQ(b.objectName(), "F_Grupo_Icms");
    EXPECT_EQ(F_Grupo_Icms.data(), &b);
    EXPECT_EQ(b.DBGrid1->columns().at(0).caption, "Grupo Icms");
    EXPECT_EQ(b.DBGrid1->columns().at(1).caption, u8("Descrição"));
    EXPECT_FALSE(b.Permisses1->isVisible());
    EXPECT_EQ(b.Q_Grupo_Icms->recordCount(), 3);
    TF_Grupo_Icms_Detalhe* editor = F_Grupo_Icms_Detalhe;
    // The editor exists before anything has opened it, because it is made together with the browse
    // screen.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Grupo Icms Detalhe");

    locateGroup(20);
    withGroupEditor(false, [](TF_Grupo_Icms_Detalhe& g) {
        EXPECT_EQ(g.DBEdit1->text(), "20");
        EXPECT_EQ(g.Q_Item_Grupo_Icms->recordCount(), 3);
        EXPECT_EQ(g.SpeedButton1->text(), "&Imprime");
        EXPECT_EQ(g.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        EXPECT_EQ(g.b_adiciona->text(), "A&diciona");
        EXPECT_EQ(g.b_modifica->text(), "M&odifica");
        EXPECT_EQ(g.b_exclui->text(), "E&xclui");
        EXPECT_EQ(g.SpeedButton2->text(), "&Copiar");
    });
    // No new locateGroup is needed, as the browse query still stands on group 20. Comparing
    // addresses proves that the second opening shows the same object.
    withGroupEditor(false, [editor](TF_Grupo_Icms_Detalhe& g) { EXPECT_EQ(&g, editor); });
    EXPECT_EQ(runner.shown.size(), 2);
    // The item list is let go with the window (it is read again at the next show).
    EXPECT_FALSE(editor->Q_Item_Grupo_Icms->isOpen());

    // The editor goes with the screen.
    QPointer<TF_Grupo_Icms_Detalhe> watch = editor;
    // Called by hand so that the deletion can be watched: the QPointer turns null when the editor
    // is destroyed with the browse screen.
    TearDown();
    EXPECT_TRUE(watch.isNull());
    // Builds the fixture again, since gtest calls TearDown once more after the body.
    SetUp();
}

TEST_F(GrupoIcmsScreens, NewGroupWithAUsedCodeIsRefusedAndNothingIsWritten) {
    const int before = groups();
    withGroupEditor(true, [&](TF_Grupo_Icms_Detalhe& g) {
        // Leaving the code field accepts 20 although the code is taken: the check for duplicates
        // belongs to the save, and the message appears only after B_Grava.
        ASSERT_TRUE(type(g.DBEdit1, "20"));
        ASSERT_TRUE(type(g.DBEdit2, "Repetido"));
        g.B_Grava->click();
        EXPECT_EQ(messages.texts(), QStringList{duplicateMessage(20)});
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Information);
        EXPECT_TRUE(g.isVisible()) << "the editor stays open";
        EXPECT_EQ(g.DBEdit2->text(), "Repetido");
        // Ends the window as cancelled, so the refused values are dropped and the count below
        // stays the same.
        ui::setModalResult(&g, ui::mrCancel);
    });
    EXPECT_EQ(groups(), before);

    // The shown messages pile up over the whole test; without this the refusal above would still
    // be in the list that has to be empty below.
    messages.clear();
    withGroupEditor(true, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit1, "40");
        type(g.DBEdit2, "Grupo novo");
        g.B_Grava->click();
    });
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // `before` still holds, because the refused group wrote nothing: three groups at the start,
    // four now.
    EXPECT_EQ(groups(), before + 1);
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 40"),
              "Grupo novo");
}

TEST_F(GrupoIcmsScreens, ChangingAGroupToAnotherGroupsCodeIsRefusedToo) {
    locateGroup(10);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit1, "30");
        g.B_Grava->click();
        EXPECT_EQ(messages.texts(), QStringList{duplicateMessage(30)});
        ui::setModalResult(&g, ui::mrCancel);
    });
    // One row is group 30 itself; a second would mean that the refused change had been written.
    EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS", "CODIGO_GRUPO_ICMS = 30"), 1);
    EXPECT_EQ(scalar("SELECT CODIGO_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE "
                     "SEQUENCIAL_GRUPO_ICMS = 1"),
              10);

    // Its own code, or a free one, is fine.
    messages.clear();
    locateGroup(10);
    // Saves with the code unchanged, so the duplicate check must not take the group's own row for
    // another group's.
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit2, "Compra de Gado");
        g.B_Grava->click();
    });
    locateGroup(10);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit1, "11");
        g.B_Grava->click();
    });
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT CODIGO_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE "
                     "SEQUENCIAL_GRUPO_ICMS = 1"),
              11);
}

// An item needs the key of its group, so the add button has to save the new group before the item
// editor opens. The checks run inside that editor, at the moment when the group must already be
// stored.
TEST_F(GrupoIcmsScreens, AddingAnItemToAnUnsavedGroupSavesTheGroupFirst) {
    // Declared outside both steps: the innermost one reads the key, and the checks after the
    // windows have closed need it.
    qint64 newKey = 0;
    withGroupEditor(true, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit1, "77");
        type(g.DBEdit2, "Grupo com item");
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            // The group is in the database already, and the item carries its key.
            newKey = scalar("SELECT SEQUENCIAL_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE "
                            "CODIGO_GRUPO_ICMS = 77")
                         .toLongLong();
            ASSERT_GT(newKey, 0);
            EXPECT_EQ(e.item().state(), db::DataSetState::Insert);
            EXPECT_EQ(e.item().fieldByName("SEQUENCIAL_GRUPO_ICMS").asInteger(), newKey);
            EXPECT_EQ(F_Grupo_Icms_Item.data(), &e);
            // Typed in small letters and expected as 'GO' in the table at the end.
            type(e.DBEdit4, "go");
            type(e.DBEdit1, "1");
            type(e.DBEdit2, "5.101");
            type(e.DBEdit3, "000");
            type(e.DBEdit5, "12");
            e.B_Grava->click();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        });
        // Returns only after the item editor has closed, so the lines after it see the group
        // editor with the item already saved.
        g.b_adiciona->click();
        EXPECT_TRUE(F_Grupo_Icms_Item.isNull()) << "the item editor is freed";
        // The browse query is back on the group, in edit.
        EXPECT_EQ(g.MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(g.MainTable->fieldByName("CODIGO_GRUPO_ICMS").asInteger(), 77);
        EXPECT_EQ(g.Q_Item_Grupo_Icms->recordCount(), 1);
        // The group was inserted by the add button and is now in edit, so this save has a row to
        // update and not a second one to insert.
        g.B_Grava->click();
    });
    ASSERT_GT(newKey, 0);
    EXPECT_EQ(items(newKey), 1);
    EXPECT_EQ(scalar("SELECT DESTINO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = "
                     ":g",
                     {{"g", newKey}}),
              "GO");
    // The browse list shows the new group.
    bool listed = false;
    db::Query& q = *browse().Q_Grupo_Icms;
    // Runs over the whole list and keeps a hit once found, wherever the new group was sorted in.
    for (q.first(); !q.eof(); q.next())
        listed = listed || q.fieldByName("CODIGO_GRUPO_ICMS").asInteger() == 77;
    EXPECT_TRUE(listed);
}

// The same path as above with a code already in use: the group cannot be saved, so the click must
// stop before any item editor appears.
TEST_F(GrupoIcmsScreens, AddingToAnUnsavedGroupWithAUsedCodeOpensNoItemEditor) {
    const int before = groups();
    withGroupEditor(true, [&](TF_Grupo_Icms_Detalhe& g) {
        type(g.DBEdit1, "10");
        // A trap and not an expected step: it runs only if a window opens, and then fails the
        // test.
        nextItemEditor([](TF_Grupo_Icms_Item&) { ADD_FAILURE() << "item editor opened"; });
        g.b_adiciona->click();
        EXPECT_EQ(messages.texts(), QStringList{duplicateMessage(10)});
        // The trap was not used, so it is taken out of the queue; otherwise it would be waiting
        // for the next window.
        runner.steps.clear();
        ui::setModalResult(&g, ui::mrCancel);
    });
    EXPECT_EQ(groups(), before);
}

TEST_F(GrupoIcmsScreens, ModifyOnAGroupWithoutItemsStartsANewItem) {
    locateGroup(30);
    // Deleted straight in the table after the browse screen was opened. The item list is read when
    // the group editor is shown, so the editor finds it empty.
    exec("DELETE FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 3");
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        ASSERT_TRUE(g.Q_Item_Grupo_Icms->isEmpty());
        nextItemEditor([](TF_Grupo_Icms_Item& e) {
            // With no row to change, the change button behaves like the add button: the record is
            // an insert, and it carries the key 3 of group 30.
            EXPECT_EQ(e.item().state(), db::DataSetState::Insert);
            EXPECT_EQ(e.item().fieldByName("SEQUENCIAL_GRUPO_ICMS").asInteger(), 3);
        });
        g.b_modifica->click();
    });
}

TEST_F(GrupoIcmsScreens, DeleteAsksAndDeletesOnlyTheCurrentItem) {
    locateGroup(30);
    exec("DELETE FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 3");
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        // An empty list: the question, then nothing to delete.
        messages.answer(ui::mrYes);
        // The question comes even when there is no row, and a Yes must then do no harm: no further
        // message, and the list still open.
        g.b_exclui->click();
        EXPECT_EQ(messages.texts(), QStringList{"Deseja excluir registro?"});
        EXPECT_TRUE(g.Q_Item_Grupo_Icms->isOpen());
    });
    // Counted after group 30 lost its only item, so the starting point for the deletes below is
    // five items.
    const int total = count("KORVA_VEN.ITEM_GRUPO_ICMS");

    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        g.Q_Item_Grupo_Icms->first();
        // Read before the delete, because the list is on another row afterwards; it lets the test
        // check that this very item went and no other.
        const qint64 key =
            g.Q_Item_Grupo_Icms->fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger();
        messages.answer(ui::mrNo);
        // Goes through the menu action, while the Yes below goes through the button: both must
        // ask, and No must leave the table as it was.
        g.Exclui1->trigger();
        EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS"), total);
        messages.answer(ui::mrYes);
        g.b_exclui->click();
        EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS"), total - 1);
        EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS",
                        QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS = %1").arg(key)),
                  0);
        EXPECT_EQ(g.Q_Item_Grupo_Icms->recordCount(), 2) << "the list is read again";
    });
}

// Tries no row, two rows and one row. The first two give the same message, which is why it is
// expected twice.
TEST_F(GrupoIcmsScreens, CopyNeedsExactlyOneSelectedRow) {
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        QItemSelectionModel* selection = g.DBGrid1->selectionModel();
        // Showing the window may have selected a row, so the test starts from none.
        selection->clearSelection();
        g.SpeedButton2->click();
        // Spans the columns from first to last, so the row is selected as a whole.
        const auto row = [&](int r) {
            return QItemSelection(
                g.DBGrid1->model()->index(r, 0),
                g.DBGrid1->model()->index(r, g.DBGrid1->model()->columnCount() - 1));
        };
        selection->select(row(0), QItemSelectionModel::Select);
        // Select adds to what is selected already, so rows 0 and 1 are both selected here.
        selection->select(row(1), QItemSelectionModel::Select);
        g.Copiar1->trigger();
        EXPECT_EQ(messages.texts(),
                  (QStringList{"Selecione um registro!!!", "Selecione um registro!!!"}));

        // With one row: the copy dialog.
        messages.clear();
        selection->clearSelection();
        selection->select(row(0), QItemSelectionModel::Select);

        QPointer<QWidget> made;
        // A plain window takes the place of the real copy dialog, so the test covers only how the
        // dialog is opened, published through the global pointer and freed.
        TF_Grupo_Icms_Detalhe::copiarFactory() = [&](TF_Grupo_Icms_Detalhe& owner) {
            auto* dialog = new QWidget(&owner, Qt::Window);
            dialog->setObjectName("F_Grupo_Icms_Detalhe_Copiar");
            made = dialog;
            return dialog;
        };
        runner.then([](QWidget* w) { EXPECT_EQ(F_Grupo_Icms_Detalhe_Copiar.data(), w); });
        g.SpeedButton2->click();
        // The factory is static and its lambda refers to locals of this step, so it must be
        // emptied before they go out of scope; otherwise a later copy would call into them.
        TF_Grupo_Icms_Detalhe::copiarFactory() = nullptr;
        EXPECT_TRUE(made.isNull()) << "the dialog is freed";
        EXPECT_TRUE(F_Grupo_Icms_Detalhe_Copiar.isNull());
    });
}

// ---- the item editor -------------------------------------------------------------------------

class ItemEditor : public GrupoIcmsScreens {};

TEST_F(ItemEditor, ANewItemStartsWithItsDefaultsAndItsFlagsFree) {
    const QVariantMap defaults = {
        {"REDUCAO", 0},
        {"MOTREDADREM", 9},
        {"TIPO_FUNDO_POBREZA_DIFAL", "G"},
        {"TIPO_DOCUMENTO_ICMSST_ANTEC", "G"},
        {"FORMA_DIFAL_NAO_CONTRIBUINTE", "U"},
        {"FORMA_DIFAL_CONSUMIDOR_FINAL", "N"},
        {"GERA_COMISSAO", 0},
        {"GERA_CONTAS_RECEBER", 0},
        {"GERA_SAIDA_ESTOQUE", 0},
        {"REGIME_RICMS_DECRETO_49113", 0},
        {"DESCONTA_ICMS_ISENTO", 0},
        {"POSSUI_EXCECAO_BASE_PIS_COFINS", 0},
        {"POSSUI_EXCEC_SIMPLES_NACIONAL", 0},
        {"GERAR_TITULO_PAGAR_FUNDERSUL", 0},
        {"GERAR_TITULO_PAGAR_RETENCAO", 0},
        {"ALIQUOTA_DESTINO", 0},
        {"ADREMICMSRET", 0},
        {"ICMS_DIFERIDO", 0},
        {"DESCONTO_SUFRAMA", 0},
    };
    // Asking the sequence uses up a value, so the editor's own draw comes out one higher: if this
    // gets 41, the new item must get 42. Nothing may draw from the sequence in between.
    const qint64 nextKey =
        scalar("SELECT KORVA_VEN.SQ_ITEM_GRUPO_ICMS.NEXTVAL FROM DUAL").toLongLong() + 1;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            db::Query& item = e.item();
            EXPECT_EQ(item.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger(), nextKey);
            EXPECT_EQ(item.fieldByName("SEQUENCIAL_GRUPO_ICMS").asInteger(), 2);
            // Both sides are compared as texts, so numbers and letter codes go through the same
            // loop.
            for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
                EXPECT_EQ(item.fieldByName(it.key()).asString(), it.value().toString())
                    << it.key().toStdString();
            // Columns without a default are empty.
            for (const char* c : {"DESTINO", "ALIQUOTA", "MARGEM_LUCRO", "CODIGO_DAE"})
                EXPECT_TRUE(item.fieldByName(c).isNull()) << c;
            // These are the four boxes that an existing item keeps locked.
            for (QWidget* flag : {e.AdrockDBCheckBox1, e.AdrockDBCheckBox2, e.AdrockDBCheckBox3,
                                  e.AdrockDBCheckBox4})
                EXPECT_TRUE(flag->isEnabled()) << flag->objectName().toStdString();
            EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
            EXPECT_EQ(e.windowTitle(), "Item Grupo Icms ");
        });
        g.b_adiciona->click();
    });
}

// The counterpart of the test above: the record is in edit and not in insert, and that alone locks
// the four boxes.
TEST_F(ItemEditor, AnExistingItemLocksItsFourFlags) {
    withItem(20, 3, [](TF_Grupo_Icms_Item& e) {
        EXPECT_EQ(e.item().state(), db::DataSetState::Edit);
        for (QWidget* flag :
             {e.AdrockDBCheckBox1, e.AdrockDBCheckBox2, e.AdrockDBCheckBox3, e.AdrockDBCheckBox4})
            EXPECT_FALSE(flag->isEnabled()) << flag->objectName().toStdString();
        EXPECT_EQ(e.DBEdit4->text(), "GO");
        EXPECT_EQ(e.DBEdit3->text(), "020");
    });
}

// One row per kind of company, with what the item editor must look like. In the four rows country
// 55 brings the Geral header and the ordinary tab style, branch FRIG brings the price-list tab,
// and 5860 in the configuration takes the whole tab area away.
struct Visibility {
    const char* name;
    // The company's country, set through setCountry; configCountry is the separate value in the
    // host configuration.
    int country;
    const char* branch;
    int configCountry;
    // Speaks for two headers, Geral and the aggregated taxes, which come and go together.
    bool geralHeader;
    bool pautaHeader;
    bool buttons;
    // When false, the Suframa panel goes as well, the Inciso field appears and is enabled, and the
    // window gets shorter by the height of the tab area.
    bool tabAreaShown;
    const char* label7;
};

class ItemVisibility : public ItemEditor, public ::testing::WithParamInterface<Visibility> {};

TEST_P(ItemVisibility, TabsFollowTheCompanysCountryAndBranch) {
    // The three settings are made before withItem, which creates the browse screen and opens the
    // editors that read them.
    const Visibility& v = GetParam();
    setCountry(v.country);
    setBranch(QString::fromLatin1(v.branch));
    configure("codigo_pais_empresa", v.configCountry);
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        EXPECT_EQ(tabShown(e, e.TabSheet1), v.geralHeader);
        EXPECT_EQ(tabShown(e, e.tsImpostosAgregados), v.geralHeader);
        EXPECT_EQ(tabShown(e, e.tsPauta), v.pautaHeader);
        EXPECT_EQ(e.PageControl1->property("tabStyle").toString(), v.buttons ? "buttons" : "tabs");
        // Geral ends up the active page even with its header hidden.
        EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
        // isVisibleTo asks whether the widget would show inside this window, so the answer does
        // not hang on the window itself being on screen.
        EXPECT_EQ(e.PageControl1->isVisibleTo(&e), v.tabAreaShown);
        EXPECT_EQ(e.pnlSuframa->isVisibleTo(&e), v.tabAreaShown);
        EXPECT_EQ(e.Label7->text(), u8(v.label7));
        EXPECT_EQ(e.DBEditInciso->isVisibleTo(&e), !v.tabAreaShown);
        EXPECT_EQ(e.DBEditInciso->isEnabled(), !v.tabAreaShown);
        // The height is expected to the pixel. The minimum size is printed with a failure because
        // a layout that needs more room would keep the window from shrinking.
        EXPECT_EQ(e.height(), v.tabAreaShown ? 666 : 666 - e.PageControl1->height())
            << "minimum " << e.minimumSizeHint().height();
        // Tabs that are never shown.
        for (QWidget* page :
             {e.tsCreditoPresumidoMS, e.tsCreditoPresumidoMT, e.tsBeneficioFiscalIcms})
            EXPECT_FALSE(tabShown(e, page));
        // Tabs that come and go leave the active page where it is.
        type(e.DBEdit4, "GO");
        type(e.DBEdit2, "5.101");
        EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
    });
}

// The second and third rows each change one setting of the first, the branch and then the country,
// so each effect is seen alone. Only the last row changes the configured country.
INSTANTIATE_TEST_SUITE_P(PaisRamo, ItemVisibility,
                         ::testing::Values(Visibility{"Brasil_FRIG", 55, "FRIG", 1058, true, true,
                                                      false, true, "Situação Tributária"},
                                           Visibility{"Brasil_outroRamo", 55, "CO", 1058, true,
                                                      false, false, true, "Situação Tributária"},
                                           Visibility{"outroPais_FRIG", 595, "FRIG", 1058, false,
                                                      true, true, true, "Situação Tributária"},
                                           Visibility{"Rubro_5860", 595, "CO", 5860, false, false,
                                                      true, false, "Rubro"}),
                         [](const ::testing::TestParamInfo<Visibility>& info) {
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must be unique, so a new row needs a name of that form.
                             return std::string(info.param.name);
                         });

// Outside Brazil the active page's header is hidden. Leaving the destination for a field of
// that page (a click) shows or hides the DIFAL tab, which made the tab widget switch pages for
// a moment and the focus go out and back into the destination's exit check, again and again,
// until the stack ran out. The check runs once and the focus stays where the user put it.
TEST_F(ItemEditor, LeavingTheDestinationForAFieldOfTheActivePageRunsItsCheckOnce) {
    // A country other than 55 is needed, since only then is the header of the active page hidden.
    setCountry(595);
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // Focus moves for real here, unlike in type(), and a widget gets the keyboard focus only
        // in the active window.
        QApplication::setActiveWindow(&e);
        ASSERT_FALSE(tabShown(e, e.TabSheet1));
        int checks = 0;
        const fw::ExitHandler check = fw::exitHandler(e.DBEdit4);
        // Puts a counter around the original handler, which was fetched first because this call
        // replaces it. The counter lives in this step, so the editor is closed before the step
        // ends.
        fw::setExitHandler(e.DBEdit4, [&](QWidget* w) {
            ++checks;
            check(w);
        });
        // The order makes the tab change both ways: DIFAL is shown for GO, hidden for DE and shown
        // again for MT.
        for (const char* destino : {"GO", "DE", "MT"}) {
            SCOPED_TRACE(destino);
            checks = 0;
            e.DBEdit4->setFocus();
            e.DBEdit4->selectAll();
            QTest::keyClicks(e.DBEdit4, destino);
            // The mouse reason makes this arrive as a click on the field would.
            e.dbeFundeinfra->setFocus(Qt::MouseFocusReason);
            // Lets focus changes that are still queued happen before counting, so a repeated check
            // would be seen.
            QApplication::processEvents();
            EXPECT_EQ(checks, 1);
            EXPECT_EQ(QApplication::focusWidget(), e.dbeFundeinfra);
            EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
            EXPECT_EQ(tabShown(e, e.tsDifal), QLatin1String(destino) != "DE");
        }
        // The item was changed, so leaving it asks a question; No drops the changes.
        messages.answer({ui::mrNo});
        e.B_Sair->click();
    });
}

TEST_F(ItemEditor, SpecialTabsFollowTheHostSwitchesDestinationAndNature) {
    configure("utiliza_icms_st_antecipado", 1);
    configure("utiliza_fundersul", 1);
    // Item 4 has the nature 6.101. The DIEF tab hangs on the nature being an outgoing one of type
    // 'DE', so the row is given both values whatever it held.
    exec("UPDATE KORVA_MAT.NATUREZA_OPERACAO SET OPERACAO = 'S', TIPO_NATUREZA = 'DE' WHERE "
         "CODIGO_NATUREZA_OPERACAO = 6.101");
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        EXPECT_TRUE(tabShown(e, e.TabSheet2));
        EXPECT_TRUE(tabShown(e, e.TBS_Fundersul));
        EXPECT_TRUE(tabShown(e, e.tsDief));
        EXPECT_TRUE(tabShown(e, e.tsDifal));
        // Destination "DE" hides DIFAL and zeroes its rates.
        e.item().fieldByName("ALIQUOTA_INTERNA_DEST_DIFAL").setValue(12);
        // The rate was set to 12 just before, so the 0 checked below can only come from this
        // change of destination.
        type(e.DBEdit4, "DE");
        EXPECT_FALSE(tabShown(e, e.tsDifal));
        EXPECT_EQ(e.item().fieldByName("ALIQUOTA_INTERNA_DEST_DIFAL").asFloat(), 0);
        EXPECT_EQ(e.item().fieldByName("DESCRICAO_DESTINO").asString(), "Dentro do Estado");
        // A nature that is not an outgoing 'DE' one hides DIEF.
        type(e.DBEdit2, "5.101");
        EXPECT_FALSE(tabShown(e, e.tsDief));
    });
    // The browse screen stays the same for both openings, so the second one shows that the
    // switches are read each time the item editor opens.
    configure("utiliza_icms_st_antecipado", 0);
    configure("utiliza_fundersul", 0);
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        EXPECT_FALSE(tabShown(e, e.TabSheet2));
        EXPECT_FALSE(tabShown(e, e.TBS_Fundersul));
    });
}

// ---- tax situation and reductions ------------------------------------------------------------

struct Situacao {
    // The code that is typed; the flags below tell what must be enabled or visible after leaving
    // the field.
    const char* cst;
    bool rateEnabled;
    bool reductionEnabled;
    bool discountEnabled;
    // Covers the group box and DBEdit7 inside it, which must agree.
    bool substitutionGroup;
    bool retainedBox;
    bool deferredEnabled;
    // Also decides on the reason for the reduction, the destination rate and the caption of the
    // rate. Code 061 is monophasic too, but has no search button.
    bool monophasic;
    // The rate after 12 was typed and the situation chosen. Only 040 and 061 take it back to 0;
    // 002, 015 and 053 lock the field but leave the 12 in it.
    double rateAfter;
};

class TaxSituation : public ItemEditor, public ::testing::WithParamInterface<Situacao> {};

TEST_P(TaxSituation, EnablesFieldsByItsTypesAndCode) {
    const Situacao& s = GetParam();
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            // The rate is typed before the situation, while the field is still free. Typed
            // afterwards, it could not show which situations clear it.
            type(e.DBEdit5, "12");
            type(e.DBEdit6, "");
            // Stops here when the code is refused, since the checks below would then describe the
            // situation before.
            ASSERT_TRUE(type(e.DBEdit3, QString::fromLatin1(s.cst)))
                << messages.texts().join('|').toStdString();
            EXPECT_EQ(e.DBEdit5->isEnabled(), s.rateEnabled);
            EXPECT_EQ(e.DBEdit6->isEnabled(), s.reductionEnabled);
            EXPECT_EQ(e.dbcheckDescontaIcmsIsento->isEnabled(), s.discountEnabled);
            EXPECT_EQ(e.gbSubstituicaoTributaria->isEnabled(), s.substitutionGroup);
            EXPECT_EQ(e.DBEdit7->isEnabled(), s.substitutionGroup);
            EXPECT_EQ(e.cxCalculaICMSRetido->isEnabled(), s.retainedBox);
            EXPECT_EQ(e.dbIcmsDiferidoGeral->isEnabled(), s.deferredEnabled);
            EXPECT_EQ(e.SpB_TributacaoMonofasica->isVisibleTo(&e),
                      s.monophasic && QLatin1String(s.cst) != "061");
            EXPECT_EQ(e.RdG_MotivoReducao->isVisibleTo(&e), s.monophasic);
            EXPECT_EQ(e.Edt_AliquotaDestino->isVisibleTo(&e), s.monophasic);
            EXPECT_EQ(e.lblAliquota->text(), s.monophasic ? "Valor ad rem ICMS" : u8("Alíquota"));
            // The unit label moves to the right only when the search button stands beside the
            // rate: 328 with the button, 311 without it, as for 061.
            EXPECT_EQ(e.lblUnidadeAliquota->x(),
                      s.monophasic && QLatin1String(s.cst) != "061" ? 328 : 311);
            EXPECT_EQ(e.item().fieldByName("ALIQUOTA").asFloat(), s.rateAfter);
            // The reduction was left empty, so it reads as 0 in every case, also where the field
            // is enabled.
            EXPECT_EQ(e.item().fieldByName("REDUCAO").asFloat(), 0);
            EXPECT_FALSE(e.item().fieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").isNull());
        });
        g.b_adiciona->click();
    });
}

// Three rows enable the substitution group (060, 010 and 015), but only 060 enables the box for
// the retained tax, so the two flags cannot be tied together.
INSTANTIATE_TEST_SUITE_P(
    Cst, TaxSituation,
    ::testing::Values(
        //        cst    rate   red    disc   ST     ret    dif    mono   rate after
        Situacao{"000", true, false, false, false, false, false, false, 12},
        Situacao{"020", true, true, false, false, false, false, false, 12},
        Situacao{"040", false, false, true, false, false, false, false, 0}, // taxation type 2
        Situacao{"220", true, true, true, false, false, false, false, 12},  // reduction type 2
        Situacao{"330", true, true, true, false, false, true, false, 12},   // type 3, deferral
        Situacao{"060", true, false, false, true, true, false, false, 12},
        Situacao{"010", true, false, false, true, false, false, false, 12},
        Situacao{"002", false, false, false, false, false, false, true, 12},
        Situacao{"015", false, true, false, true, false, false, true, 12},
        Situacao{"053", false, false, false, false, false, true, true, 12},
        Situacao{"061", false, false, false, false, false, false, true, 0}),
    [](const ::testing::TestParamInfo<Situacao>& info) {
        return std::string("cst_") + info.param.cst;
    });

TEST_F(ItemEditor, MonophasicFieldsAndTheAdRemReason) {
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            type(e.DBEdit3, "015");
            // A new item starts with 0 here, so the value was filled in by the choice of the
            // situation.
            EXPECT_DOUBLE_EQ(e.item().fieldByName("ALIQUOTA_DESTINO").asFloat(), 0.3333);
            EXPECT_TRUE(e.Edt_AliquotaDestino->isEnabled());
            EXPECT_FALSE(e.Edt_AliquotaIcmsRetido->isEnabled());
            EXPECT_EQ(e.lblReducao->text(), u8("Redução ad rem ICMS"));
            EXPECT_EQ(e.lblUnidadeAliquota->text(), "Por Litro");
            // The reason of an ad rem reduction only with a reduction.
            EXPECT_FALSE(e.RdG_MotivoReducao->isEnabled());
            // Typing 10 and then 0 shows that the reason follows the value and not merely whether
            // the field was filled.
            type(e.DBEdit6, "10");
            EXPECT_TRUE(e.RdG_MotivoReducao->isEnabled());
            type(e.DBEdit6, "0");
            EXPECT_FALSE(e.RdG_MotivoReducao->isEnabled());

            type(e.DBEdit3, "061");
            // The reverse of 015: the retained rate opens and the destination rate closes, so
            // going from one code to the other must switch both.
            EXPECT_TRUE(e.Edt_AliquotaIcmsRetido->isEnabled());
            EXPECT_FALSE(e.Edt_AliquotaDestino->isEnabled());

            // The monophasic value search writes the rate.
            type(e.DBEdit3, "002");
            // Each search needs its own step queued before its click. This first one only looks at
            // the list, which is empty because of the unit.
            runner.then([](QWidget* w) {
                auto* dialog = qobject_cast<TF_PesquisaGlobal*>(w);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->Query->recordCount(), 0) << "unit 'LT' is not 'L'";
            });
            e.SpB_TributacaoMonofasica->click();
            // With the unit changed in the table, the same search finds rows; it is read again at
            // the second click.
            exec("UPDATE KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC SET UNIDADE_TRIBUTAVEL = 'L'");
            runner.then([](QWidget* w) {
                auto* dialog = qobject_cast<TF_PesquisaGlobal*>(w);
                dialog->Query->first();
                dialog->B_OKClick();
            });
            e.SpB_TributacaoMonofasica->click();
            // The value of the row that was chosen replaces the rate of the item.
            EXPECT_DOUBLE_EQ(e.item().fieldByName("ALIQUOTA").asFloat(), 1.0635);
        });
        g.b_adiciona->click();
    });
}

TEST_F(ItemEditor, ClearingTheTaxSituationFreesRateAndReduction) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& e) {
        // Both values are set to something other than zero first, so that clearing the situation
        // has something to reset.
        e.item().fieldByName("DESCONTA_ICMS_ISENTO").setValue(1);
        e.item().fieldByName("ICMS_DIFERIDO").setValue(5);
        // Goes through 040 because it locks the rate; the field being free afterwards is then the
        // work of clearing and not its state from the start.
        type(e.DBEdit3, "040");
        EXPECT_FALSE(e.DBEdit5->isEnabled());
        type(e.DBEdit3, "");
        EXPECT_TRUE(e.DBEdit5->isEnabled());
        EXPECT_TRUE(e.DBEdit6->isEnabled());
        // Clearing does not free everything: rate and reduction open, while the deferral and the
        // discount box are reset and stay locked.
        EXPECT_FALSE(e.dbIcmsDiferidoGeral->isEnabled());
        EXPECT_EQ(e.item().fieldByName("ICMS_DIFERIDO").asFloat(), 0);
        EXPECT_FALSE(e.dbcheckDescontaIcmsIsento->isChecked());
        EXPECT_FALSE(e.dbcheckDescontaIcmsIsento->isEnabled());
        EXPECT_TRUE(e.item().fieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").isNull());
    });
}

TEST_F(ItemEditor, AnUnknownTaxSituationIsRefusedWhenLeavingIt) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // The exit handler refuses the code, so type() gives false. The situation is the only one
        // of the four lookups here that is an error on leaving the field.
        EXPECT_FALSE(type(e.DBEdit3, "999"));
        EXPECT_EQ(messages.texts(),
                  QStringList{u8("Situação Tributária do ICMS informada não encontrada!")});
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
        // Unknown destination, category or nature only leave their description empty.
        messages.clear();
        EXPECT_TRUE(type(e.DBEdit4, "ZZ"));
        EXPECT_TRUE(type(e.DBEdit1, "99"));
        EXPECT_TRUE(type(e.DBEdit2, "9.999"));
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(e.item().fieldByName("DESCRICAO_DESTINO").isNull());
        EXPECT_TRUE(e.item().fieldByName("DESCRICAO_CATEGORIA").isNull());
        EXPECT_TRUE(e.item().fieldByName("NOME").isNull());
        // The inactive category has no description either: it is checked on save.
        EXPECT_TRUE(type(e.DBEdit1, "5"));
        EXPECT_TRUE(e.item().fieldByName("DESCRICAO_CATEGORIA").isNull());
        // An active category does get its description, so the empty one above is due to category 5
        // being inactive and not to a lookup that never fills.
        EXPECT_TRUE(type(e.DBEdit1, "2"));
        EXPECT_EQ(e.item().fieldByName("DESCRICAO_CATEGORIA").asString(), "Venda de Couro Salgado");
    });
}

TEST_F(ItemEditor, LettersInANumericFieldAreRefusedByTheField) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // Fails while the text is being written into the field, so no exit handler is needed for
        // the refusal.
        EXPECT_FALSE(type(e.DBEdit5, "doze"));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.last().text.contains("doze")) << messages.last().text.toStdString();
        // The refused text has left the stored rate of item 4 untouched.
        EXPECT_DOUBLE_EQ(e.item().fieldByName("ALIQUOTA").asFloat(), 12);
    });
}

TEST_F(ItemEditor, PisCofinsExceptionCopiesTheCompanysSettingsByName) {
    // Each of the company's four settings differs from its neighbours, so a crossed copy shows.
    exec("UPDATE KORVA_FIS.EMPRESA SET DEDUZ_ICMS_PIS = 1, DEDUZ_ICMS_COFINS = 0, "
         "DEDUZ_FECP_BASE_PIS = 0, DEDUZ_FECP_BASE_COFINS = 1 WHERE CODIGO_EMPRESA = 1");
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        EXPECT_FALSE(e.DBCB_DEDUZ_ICMS_BASE_PIS->isEnabled());
        // Ticking the box copies the company's values into item fields with slightly different
        // names: DEDUZ_ICMS_PIS goes to DEDUZ_ICMS_BASE_PIS, for example. With 1, 0, 0, 1 a swap
        // of tax or of base would change the result.
        e.DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS->click();
        db::Query& item = e.item();
        EXPECT_EQ(item.fieldByName("DEDUZ_ICMS_BASE_PIS").asInteger(), 1);
        EXPECT_EQ(item.fieldByName("DEDUZ_ICMS_BASE_COFINS").asInteger(), 0);
        EXPECT_EQ(item.fieldByName("DEDUZ_FECP_BASE_PIS").asInteger(), 0);
        EXPECT_EQ(item.fieldByName("DEDUZ_FECP_BASE_COFINS").asInteger(), 1);
        EXPECT_TRUE(e.DBCB_DEDUZ_FECP_BASE_COFINS->isEnabled());
        EXPECT_TRUE(e.DBCB_DEDUZ_FECP_BASE_COFINS->isChecked());
        // Unchecking zeroes the four.
        e.DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS->click();
        for (const char* c : {"DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                              "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"})
            EXPECT_EQ(item.fieldByName(c).asInteger(), 0) << c;
        // The boxes are locked again, as they were before the exception was ticked.
        EXPECT_FALSE(e.DBCB_DEDUZ_ICMS_BASE_PIS->isEnabled());
    });
}

// Saves the same new item three times from one window: two refusals for different reasons, then a
// save that goes through. Only the last may write, so the table grows by exactly one row.
TEST_F(ItemEditor, ARefusedSaveKeepsTheEditorOpenWithTheValuesAndWritesNothing) {
    const int before = count("KORVA_VEN.ITEM_GRUPO_ICMS");
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            type(e.DBEdit4, "MT");
            type(e.DBEdit1, "1");
            // This situation opens the substitution group, where the internal ICMS is then
            // required; leaving it empty causes the first refusal.
            type(e.DBEdit3, "010");
            type(e.DBEdit5, "18");
            e.B_Grava->click();
            EXPECT_EQ(messages.texts(),
                      QStringList{u8("Atenção! O campo \"ICMS Interno do Destino\" do grupo "
                                     "\"Parâmetros Substituição Tributária\" da aba \"Geral\" "
                                     "deve ser informado.")});
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.item().state(), db::DataSetState::Insert);
            EXPECT_EQ(e.DBEdit4->text(), "MT");
            EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS"), before);

            // A destination rate of 100.01 is refused the same way.
            messages.clear();
            // Fills the missing value, so the next refusal can only come from the destination
            // rate. The same 17 is looked for in the table at the end.
            type(e.DBEdit10, "17");
            // Just above the upper limit of 100, and set directly in the field, so the check on
            // save is the one that catches it.
            e.item().fieldByName("ALIQUOTA_INTERNA_DEST_DIFAL").setValue(100.01);
            e.B_Grava->click();
            EXPECT_EQ(messages.texts(),
                      QStringList{u8("O valor do campo alíquota interna destino deve ser entre 0 "
                                     "e 100!")});
            EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS"), before);

            messages.clear();
            e.item().fieldByName("ALIQUOTA_INTERNA_DEST_DIFAL").setValue(18);
            e.B_Grava->click();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        });
        g.b_adiciona->click();
    });
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS"), before + 1);
    EXPECT_EQ(scalar("SELECT ICMS_INTERNO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE DESTINO = 'MT'")
                  .toDouble(),
              17);
}

TEST_F(ItemEditor, SavingAnExistingItemWritesThroughTheModifyStatement) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // The comma is the decimal sign as the user types it; 11.5 must arrive in the table.
        type(e.DBEdit5, "11,5");
        // Leaves the margin null in the record, so the 0 read below is put in on the way to the
        // table.
        e.item().fieldByName("MARGEM_LUCRO").clear();
        e.B_Grava->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    });
    // Read with a query of its own and not from the editor's field, so it shows what was stored.
    EXPECT_DOUBLE_EQ(
        scalar(
            "SELECT ALIQUOTA FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
            .toDouble(),
        11.5);
    // An empty margin is stored as 0.
    EXPECT_DOUBLE_EQ(scalar("SELECT MARGEM_LUCRO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                            "SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
                         .toDouble(),
                     0);
}

// The new button of the item editor is a save followed by a fresh insert, all without closing the
// window, so one step sees both items.
TEST_F(ItemEditor, NovoSavesTheItemAndStartsTheNextOneInTheSameWindow) {
    const int before = count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS = 2");
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            // No nature is typed, and the save still goes through without a message.
            type(e.DBEdit4, "MS");
            type(e.DBEdit1, "1");
            type(e.DBEdit3, "000");
            type(e.DBEdit5, "7");
            // Kept before the click, because afterwards the record in the editor is already the
            // next item.
            const qint64 first = e.item().fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger();
            e.B_Novo->click();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS",
                            QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS = %1").arg(first)),
                      1);
            // The next item, with its own key and the defaults, the show handler run again.
            EXPECT_EQ(e.item().state(), db::DataSetState::Insert);
            // Only a higher key is asked for, not the very next one, as a sequence may skip
            // values.
            EXPECT_GT(e.item().fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger(), first);
            EXPECT_EQ(e.item().fieldByName("MOTREDADREM").asInteger(), 9);
            EXPECT_TRUE(e.DBEdit4->text().isEmpty());
            EXPECT_TRUE(e.AdrockDBCheckBox1->isEnabled());
            EXPECT_EQ(e.focusWidget(), e.DBEdit4);
        });
        g.b_adiciona->click();
    });
    // One row more and not two: the second item was started but never saved.
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS = 2"), before + 1);
}
