// Switching languages on registered windows: captions, hints, menu items, tab pages and the
// window's own texts, with empty cells keeping the Portuguese text.
#include "platform/i18n/LanguageDispatcher.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace i18n;

namespace {

// A window that counts the LanguageChange events it receives.
class Window : public QWidget {
public:
    // Public so that a test can compare it with the number of switches made.
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::LanguageChange)
            ++languageChanges;
        // The event is passed on after counting, so the base class still handles it.
        QWidget::changeEvent(e);
    }
};

// The columns are object name, property, then Portuguese, Spanish and English. "Browse" is the
// window's own name, so its caption becomes the title. The IDS rows match no widget and are
// fetched through text(). B_Grava has no translations and so shows the fallback in both other
// languages.
const Table kTable = {
    {"Browse", Property::Caption, "Parâmetros", "Parámetros", "Parameters"},
    {"B_Novo", Property::Caption, "&Novo", "&Nuevo", "&New"},
    {"B_Novo", Property::Hint, "Cria um novo registro", "", "Creates a new record"},
    {"Novo1", Property::Caption, "&Novo", "&Nuevo", "&New"},
    {"B_Grava", Property::Caption, "&Grava", "", ""},
    {"TabSheet2", Property::Caption, "Geral", "General", "General"},
    {"GroupBox1", Property::Caption, " Transferência ", "", " Transfer "},
    {"Label1", Property::Caption, "Empresa", "Empresa", "Company"},
    {"IDS_0", Property::Text, "Deseja excluir registro?", "Desea borrar el registro?",
     "Do you delete record?"},
    {"IDS_1", Property::Text, "Listagem ", "", "Report"},
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dispatcher outlives each test, so the language is set before the window is
        // registered and does not depend on what ran earlier.
        dispatcher().setLanguage(Portuguese);
        window = std::make_unique<Window>();
        window->setObjectName("Browse");
        novo = new QToolButton(window.get());
        novo->setObjectName("B_Novo");
        grava = new QToolButton(window.get());
        grava->setObjectName("B_Grava");
        action = new QAction(window.get());
        action->setObjectName("Novo1");
        tabs = new QTabWidget(window.get());
        // Created without a parent because addTab hands the page over to the tab widget.
        page = new QWidget;
        page->setObjectName("TabSheet2");
        // The caption belongs to the tab widget, not to the page, so the row for TabSheet2 has to
        // replace this "x".
        tabs->addTab(page, "x");
        // The group sits inside the page and the label inside the group, so the texts must also
        // reach nested children.
        group = new QGroupBox(page);
        group->setObjectName("GroupBox1");
        label = new QLabel(group);
        label->setObjectName("Label1");
        // Comes last: rows are matched by object name, so the elements must already exist and be
        // named.
        dispatcher().registerWindow(window.get(), kTable);
    }
    void TearDown() override { dispatcher().setLanguage(Portuguese); }

    // Owns the window, and through Qt's parent links the elements below, which are plain borrowed
    // pointers.
    std::unique_ptr<Window> window;
    QToolButton* novo;
    QToolButton* grava;
    QAction* action;
    QTabWidget* tabs;
    QWidget* page;
    QGroupBox* group;
    QLabel* label;
};

TEST_F(DispatcherTest, RegisteringAppliesTheActiveLanguage) {
    EXPECT_EQ(window->windowTitle(), "Parâmetros");
    EXPECT_EQ(novo->text(), "&Novo");
    EXPECT_EQ(novo->toolTip(), "Cria um novo registro");
    EXPECT_EQ(tabs->tabText(0), "Geral");
    EXPECT_EQ(group->title(), " Transferência ");
}

TEST_F(DispatcherTest, SwitchingRewritesEveryKindOfElement) {
    struct Case {
        int language;
        QString title, button, hint, menu, tab, group, label, grava;
    };
    // Spanish comes right after English, so a skipped empty cell would show: the hint must go from
    // "Creates a new record" back to "Cria um novo registro" and not stay in English.
    const Case cases[] = {
        {English, "Parameters", "&New", "Creates a new record", "&New", "General", " Transfer ",
         "Company", "&Grava"},
        // Empty cells keep the Portuguese text.
        {Spanish, "Parámetros", "&Nuevo", "Cria um novo registro", "&Nuevo", "General",
         " Transferência ", "Empresa", "&Grava"},
        {Portuguese, "Parâmetros", "&Novo", "Cria um novo registro", "&Novo", "Geral",
         " Transferência ", "Empresa", "&Grava"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(dispatcher().setLanguage(c.language));
        EXPECT_EQ(activeLanguage(), c.language);
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(novo->text(), c.button);
        EXPECT_EQ(novo->toolTip(), c.hint);
        EXPECT_EQ(action->text(), c.menu);
        EXPECT_EQ(tabs->tabText(0), c.tab);
        EXPECT_EQ(group->title(), c.group);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(grava->text(), c.grava);
    }
    // One event per switch in the loop; registering the window in SetUp adds none.
    EXPECT_EQ(window->languageChanges, 3);
}

TEST_F(DispatcherTest, OwnTextsFollowTheLanguage) {
    EXPECT_EQ(text(window.get(), "IDS_0"), "Deseja excluir registro?");
    dispatcher().setLanguage(English);
    EXPECT_EQ(text(window.get(), "IDS_0"), "Do you delete record?");
    dispatcher().setLanguage(Spanish);
    // The Spanish cell is empty, so the Portuguese text returns with its trailing space.
    EXPECT_EQ(text(window.get(), "IDS_1"), "Listagem ");
    EXPECT_EQ(text(window.get(), "IDS_9"), "");
    // A window that was not registered gets an empty text, the same answer as an unknown id.
    QWidget stranger;
    EXPECT_EQ(text(&stranger, "IDS_0"), "");
}

TEST_F(DispatcherTest, LanguageOutsideTheThreeIsRefused) {
    // Starting from English shows that a refused value keeps the current language and does not
    // fall back to Portuguese.
    dispatcher().setLanguage(English);
    for (int bad : {0, 4, -1}) {
        EXPECT_FALSE(dispatcher().setLanguage(bad));
        EXPECT_EQ(activeLanguage(), English);
    }
}

TEST_F(DispatcherTest, ADerivedWindowAddsAndOverridesRows) {
    // A second table for the same window is merged by name and property and applied at once.
    // B_Grava takes the new row, while B_Novo keeps its row from the first table and still
    // switches to "&New".
    dispatcher().registerWindow(window.get(),
                                {{"B_Grava", Property::Caption, "&Salvar", "", "&Save"}});
    EXPECT_EQ(grava->text(), "&Salvar");
    dispatcher().setLanguage(English);
    EXPECT_EQ(grava->text(), "&Save");
    EXPECT_EQ(novo->text(), "&New");
}

} // namespace
