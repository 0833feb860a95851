// How a refusal reaches the user: the message box, the pages of the editor, the focus and the
// cleared columns, then the silent abort; the window glue finds pages and controls by name.
#include "parameters/validation/EditorValidacao.h"
#include "parameters/validation/Registro.h"
#include "platform/db/Errors.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace parametros::validacao;

namespace {

// A row held in a map, as a check over stored rows would hold it.
class MapRow : public Registro {
public:
    // QVariantMap::value gives an invalid QVariant for a missing key, so a column the test did not
    // set reads as null.
    QVariant value(const QString& column) const override { return values.value(column); }
    QVariant oldValue(const QString& column) const override { return old.value(column); }
    void setValue(const QString& column, const QVariant& v) override { values[column] = v; }
    bool inserting() const override { return false; }
    // setValue changes `values` and leaves `old` alone, so the two maps can differ as they do in
    // an edited row.
    QVariantMap values, old;
};

// The editor's tabs as far as a refusal needs them: PageControl1 with "Geral" and
// "Faturamento", and inside "Faturamento" the billing tabs with "Funrural" and
// "Ressarcimento", which holds the local company's field.
struct EditorWindow {
    // The object names matter here, because the editor finds its pages and controls by them. The
    // first tab added to a QTabWidget becomes the current one, so "Geral" is showing at the start
    // and "Faturamento" is hidden.
    EditorWindow() {
        window.setObjectName("F_ParametrosCompraGadoDetalhe");
        auto* layout = new QVBoxLayout(&window);
        main = new QTabWidget(&window);
        main->setObjectName("PageControl1");
        layout->addWidget(main);
        auto* geral = new QWidget;
        geral->setObjectName("TabSheet2");
        geralField = new QLineEdit(geral);
        geralField->setObjectName("DBEdit12");
        main->addTab(geral, "Geral");
        auto* faturamento = new QWidget;
        faturamento->setObjectName("TabSheet1");
        auto* inner = new QVBoxLayout(faturamento);
        billing = new QTabWidget(faturamento);
        billing->setObjectName("PageControl3");
        inner->addWidget(billing);
        auto* funrural = new QWidget;
        funrural->setObjectName("PgCFunrural");
        billing->addTab(funrural, "Funrural");
        auto* ressarcimento = new QWidget;
        ressarcimento->setObjectName("tsRessarcimento");
        localField = new QLineEdit(ressarcimento);
        localField->setObjectName("Edt_CodigoEmpresaLocal");
        billing->addTab(ressarcimento, "Ressarcimento");
        main->addTab(faturamento, "Faturamento");
        // Child widgets do not count as visible until their window is shown, and a control that is
        // not visible cannot take the focus.
        window.show();
    }
    QWidget window;
    // These pointers own nothing; the widgets belong to the window through their Qt parents.
    QTabWidget* main = nullptr;
    QTabWidget* billing = nullptr;
    QLineEdit* geralField = nullptr;
    QLineEdit* localField = nullptr;
};

// Goes through the reasons for a no: the control is on a page not showing, no control has that
// name, or the control is disabled.
TEST(EditorJanela, ControlOnAPageNotShowingCannotTakeTheFocus) {
    EditorWindow w;
    EditorJanela editor(&w.window, [] { return 0; }, {});
    EXPECT_TRUE(editor.canTakeFocus("DBEdit12"));
    EXPECT_FALSE(editor.canTakeFocus("Edt_CodigoEmpresaLocal"));
    EXPECT_FALSE(editor.canTakeFocus("edtNotBuiltYet"));
    w.geralField->setEnabled(false);
    EXPECT_FALSE(editor.canTakeFocus("DBEdit12"));
}

// Follows one refusal through all its effects. The exception comes last: the box, the pages, the
// focus and the cleared column are all checked after it was caught.
TEST(EditorJanela, FailureShowsItsPagesFocusesClearsAndAborts) {
    EditorWindow w;
    // This object is not handed to the editor, yet it collects the boxes shown while it exists, so
    // it must be created before the refusal.
    ui::ScriptedMessages messages;
    EditorJanela editor(&w.window, [] { return 1; }, {});
    MapRow row;
    row.values = {{"CODIGO_EMPRESA_LOCAL", 3}, {"TIPO_IMPOSTO_SENAR", 12}};
    Failure f;
    f.message = "É necessário informar a Empresa Local do Ressarcimento!";
    f.kind = ui::MsgKind::Information;
    f.field = "Edt_CodigoEmpresaLocal";
    // Pages run from the outer tab to the inner one. Both must be turned before the field is
    // visible and can take the focus.
    f.pages = {paginas::Faturamento, paginas::Ressarcimento};
    f.cleared = {"TIPO_IMPOSTO_SENAR"};

    EXPECT_THROW(editor.applyFailure(f, row), Abort);

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, f.message);
    EXPECT_EQ(messages.last().kind, ui::MsgKind::Information);
    EXPECT_FALSE(messages.last().hostBox);
    EXPECT_EQ(w.main->currentWidget()->objectName(), "TabSheet1");
    EXPECT_EQ(w.billing->currentWidget()->objectName(), "tsRessarcimento");
    // QWidget::focusWidget remembers the child last given the focus, so the check does not need
    // the window to be the active one.
    EXPECT_EQ(w.window.focusWidget(), w.localField);
    EXPECT_TRUE(row.isNull("TIPO_IMPOSTO_SENAR"));
    // The company was not in the cleared list, so its value stays.
    EXPECT_EQ(row.asInteger("CODIGO_EMPRESA_LOCAL"), 3);
}

TEST(EditorJanela, FocusStaysWhereItWasWhenTheFieldIsNotShowing) {
    EditorWindow w;
    ui::ScriptedMessages messages;
    EditorJanela editor(&w.window, {}, {});
    // Gives the focus a known place first, so that the check can tell "not moved" from "nowhere".
    w.geralField->setFocus();
    MapRow row;
    Failure f;
    f.message = "Categoria a Prazo informada não está ativa! ";
    f.kind = ui::MsgKind::Error;
    f.field = "DBEdit6"; // its tab is not built
    EXPECT_THROW(editor.applyFailure(f, row), Abort);
    EXPECT_EQ(w.window.focusWidget(), w.geralField);
    // The failure names no pages, so the tab that was showing stays.
    EXPECT_EQ(w.main->currentWidget()->objectName(), "TabSheet2");
}

// A caption is what makes the box a host box. The kind was not set on the failure, so Warning is
// what it carries by default.
TEST(EditorValidacao, HostBoxCarriesItsCaption) {
    ui::ScriptedMessages messages;
    EditorSemJanela editor;
    MapRow row;
    Failure f;
    f.message = "O campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes valores:";
    f.hostCaption = ".:: Advertência ::.";
    EXPECT_THROW(editor.applyFailure(f, row), Abort);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.last().hostBox);
    EXPECT_EQ(messages.last().caption, ".:: Advertência ::.");
    EXPECT_EQ(messages.last().kind, ui::MsgKind::Warning);
}

// A failure without a message shows no box but must still throw, or the post would go on.
TEST(EditorValidacao, RefusalWithoutMessageAbortsSilently) {
    ui::ScriptedMessages messages;
    EditorSemJanela editor;
    // A control is ready to take the focus, so an empty `focused` shows that the failure asked for
    // none.
    editor.focusable = {"DBEdit6"};
    MapRow row;
    EXPECT_THROW(editor.applyFailure(Failure(), row), Abort);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(editor.focused.isEmpty());
    EXPECT_TRUE(editor.pagesShown.isEmpty());
}

// Null reads as 0 and as blank, while two spaces are blank but not null. 2.6 as an integer gives
// 3, rounded and not cut. Text that is no number raises an error instead of passing as 0.
TEST(Registro, ReadsNullAsEmptyAndZero) {
    MapRow row;
    row.values = {{"A", QVariant()}, {"B", "  "}, {"C", 2.6}, {"D", "x"}};
    EXPECT_TRUE(row.isNull("A"));
    EXPECT_TRUE(row.isBlank("A"));
    EXPECT_EQ(row.asInteger("A"), 0);
    EXPECT_EQ(row.asFloat("A"), 0.0);
    EXPECT_FALSE(row.isNull("B"));
    EXPECT_TRUE(row.isBlank("B"));
    EXPECT_EQ(row.asInteger("C"), 3);
    EXPECT_EQ(row.asString("C"), "2.6");
    EXPECT_THROW(row.asInteger("D"), db::DatabaseError);
}

} // namespace
