#pragma once

// Generation styles. The framework has two generations of every base window; what tells them
// apart (border, white strip, Enter rule, hints, shortcuts, translated texts, when the pending
// field check runs and which control gets the focus back) is written here as data. Each class
// built on a base hands the base its style; the bases themselves never ask which generation
// they are.

#include "framework/KeyRules.h"

#include <QKeyCombination>
#include <optional>
#include <span>

class QWidget;

namespace fw {

enum class Border { Fixed, Sizeable };

// Layout and keyboard of a window.
struct WindowStyle {
    bool whiteStrip = false; // Panel_Separator_1 closes the tool bar
    Border border = Border::Fixed;
    std::optional<EnterRule> enterRule; // none: Enter is left to the controls
    bool keyPreview = false;            // the rule sees a key before the focused control does
};

// One text of a window in Portuguese, Spanish and English (where the Spanish or English cell is
// empty, Portuguese is shown), and the elements that show it: objectNames separated by blanks, or
// the id of a message the window reads itself ("IDS_0").
struct TextRow {
    const char* names;
    const char* portuguese;
    const char* spanish;
    const char* english;
    bool message = false;
};
// Which rows of a table a window takes.
enum class TextScope {
    Everything,
    MenuItemsOnly, // the captions of the window's menu items, nothing else
};
// Registers the rows with the language dispatcher (nothing for an empty table).
void registerTexts(QWidget* window, std::span<const TextRow> rows,
                   TextScope scope = TextScope::Everything);

// The single-record dialogs.
struct SingleFormStyle {
    WindowStyle window;
    const char* sairHint;
    const char* sairItemCaption;
};

// Which report a browse screen lists a plain data grid with.
enum class GridReport { Listagem5, Listagem };

// The browse screens.
struct BrowseStyle {
    WindowStyle window;
    const char* sairHint;
    bool printOffAtStart;        // the screen switches Imprime on when it has something to list
    bool translatedListingTitle; // the listing's title starts with the text "IDS_0"
    GridReport dataGridReport;
    std::span<const TextRow> texts;
};

// When the pending check of the focused field runs before a save.
enum class ExitCheckAt {
    Buttons, // New and Save run it, then save
    Save,    // the save runs it first, whoever asked for the save
};
// Which focused control the pending check takes the focus from and gives it back to.
enum class CheckedControl { Any, DataEditOnly };

// The record editors.
struct EditorStyle {
    WindowStyle window;
    const char* novoHint;
    const char* gravaHint;
    const char* sairHint;
    QKeyCombination modificaShortcut;
    ExitCheckAt exitCheckAt;
    bool exitCheckOnClose; // closing runs the pending check before the save question
    CheckedControl checkedControl;
    // After ConsultaRegistro, Save and New get back the state they had (false: both are
    // simply enabled again).
    bool consultaRestoresStates;
    TextScope texts; // which rows of kEditorTexts the editor takes
};

namespace styles {

using enum EnterAction;

// ---- texts ----------------------------------------------------------------------------------

// clang-format off
inline constexpr TextRow kBrowseTexts5[] = {
    {"B_Novo Novo1", "&Novo", "&Nuevo", "&New"}, {"B_Altera Altera1", "&Altera", "&Edita", "&Edit"},
    {"B_Exclui Exclui1", "&Exclui", "&Borra", "&Delete"}, {"B_Localiza", "&Localiza", "En&contra", "&Find"},
    {"B_Filtro Filtro1", "&Filtro", "&Filtro", "&Filter"}, {"B_Print Imprime1", "&Imprime", "&Imprime", "&Print"},
    {"B_Sair Sair1", "&Sair", "&Salir", "E&xit"}, {"IDS_0", "Listagem ", "Listado", "Report", true},
};

// The editors' texts. Generation 2 takes only the rows of its menu items (TextScope).
inline constexpr TextRow kEditorTexts[] = {
    {"Novo1 B_Novo", "&Novo", "&Nuevo", "&New"}, {"Sair1 B_Sair", "&Sair", "&Salir", "E&xit"},
    {"Adiciona1", "&Adiciona", "&Añade", "&Adds"}, {"Exclui1", "&Exclui", "&Borra", "&Delete"},
    {"Grava1 B_Grava", "&Grava", "", ""}, {"Modifica1", "&Modifica", "", ""},
    {"IDS_0", "Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?", true},
    {"IDS_1", "Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?", true},
};
// clang-format on

// ---- windows --------------------------------------------------------------------------------

inline constexpr WindowStyle kGlobalForm{false, Border::Fixed, std::nullopt, false};
inline constexpr WindowStyle kGlobalForm5{true, Border::Fixed, std::nullopt, false};

inline constexpr SingleFormStyle kSingleForm{
    {false, Border::Sizeable, EnterRule{NextColumn, MoveOn, MoveOn, MoveOn}, true},
    "Cerra la pantalla",
    "&Salir"};
inline constexpr SingleFormStyle kSingleForm5{
    {true, Border::Sizeable, EnterRule{NextColumn, PassOn, PassOn, MoveOn}, true},
    "Fechar a tela",
    "&Sair"};

inline constexpr BrowseStyle kEntryGrid5{
    {true, Border::Sizeable, EnterRule{NextColumn, MoveOn, MoveOn, MoveOn}, false},
    "Fechar a janela",
    false,
    true,
    GridReport::Listagem5,
    kBrowseTexts5};
inline constexpr BrowseStyle kEntryGrid2{
    {false, Border::Sizeable, EnterRule{MoveOn, MoveOn, MoveOn, MoveOn}, true},
    "Fechar a tela",
    true,
    false,
    GridReport::Listagem,
    {}};

inline constexpr EditorStyle kDetailGrid5{
    {true, Border::Fixed, EnterRule{NextColumn, PassOn, MoveOn, MoveOn}, true},
    "Gravar e inserir um registro",
    "Gravar e fechar a tela",
    "Fechar a janela",
    QKeyCombination(Qt::Key_Return),
    ExitCheckAt::Buttons,
    true,
    CheckedControl::Any,
    true,
    TextScope::Everything};
inline constexpr EditorStyle kDetailGrid2{
    {false, Border::Sizeable, EnterRule{NextColumn, PassOn, MoveOn, MoveOn}, true},
    "Grava e insere um novo registro",
    "Grava e fecha a tela",
    "Fechar a tela",
    QKeyCombination(Qt::ALT, Qt::Key_Return),
    ExitCheckAt::Save,
    false,
    CheckedControl::DataEditOnly,
    false,
    TextScope::MenuItemsOnly};

} // namespace styles

} // namespace fw
