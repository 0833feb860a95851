#pragma once

#include "framework/FormBase.h"
#include "framework/RowLock.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

namespace fw {

// The delete question in Portuguese, the text an editor without translations asks.
QString deleteQuestion();

// A control that view-only mode switched off, with the state to give back afterwards.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TForm" (entry 0), "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    FormBase::ShowHandler OnShow; // entry 0 only: the window's detached show handler
};
// The window's own entry comes first, then one per control; the list has no fixed size.
using TSavedObjects = QList<TSavedObject>;

// A modal window over the current row of a query that belongs to someone else (a browse
// screen, or another editor's child list). It starts a new row or edits the current one, saves
// and deletes inside a transaction, asks before unsaved changes are lost, and lets a user
// without the right to alter look but not save. Everything the two generations do differently
// comes from the EditorStyle the subclass passes in.
class RecordEditor : public FormBase {
    Q_OBJECT
public:
    // The query being edited; it belongs to the caller and outlives the editor's use of it.
    QPointer<db::Query> MainTable;
    // Where the cursor lands when the window appears.
    QPointer<QWidget> FirstTabField;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs last inside the save's or the delete's transaction, before it commits; the flag
    // says which of the two it is. Does nothing unless a screen sets it.
    std::function<void(bool deleting)> OnCommit;
    // The stored row of the one being altered, locked and compared first thing in the save's
    // transaction (see RowLock.h). Not set: the save writes without looking.
    RowLock StoredRow;

    SpeedButton* B_Novo = nullptr;
    SpeedButton* B_Grava = nullptr;
    SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* Sair1 = nullptr;
    // For child grids: screens attach the menu (attachChildGridMenu) and the items' actions.
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // Entry operations.
    void NovoRegistro(db::Query* MTable);
    void AlteraRegistro(db::Query* MTable);
    void ConsultaRegistro(db::Query* MTable);

    // Steps.
    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    void ExecutaOnExit();

    // Makes PopupMenu2 the pop-up menu of a child grid; its shortcuts then work in that grid.
    void attachChildGridMenu(QWidget* grid);

    // State of view-only mode, for the curious (and the tests).
    int savedObjectsCount() const { return int(SavedObjects.size()); }
    bool saveObjectsNow() const { return SaveObjectsNow; }
    const TSavedObjects& savedObjects() const { return SavedObjects; }

protected:
    RecordEditor(QWidget* parent, const EditorStyle& style);

    void readPermissions();
    void runModal();
    // The delete question (translated where the style has the text); the answer.
    int askToDelete();
    // The delete of ExcluiRegistro once the answer is Yes. A delete the database refuses
    // leaves the list as it was: same rows, same order, same current row.
    void deleteCurrentRow(db::Query* MTable);

    void FormShow(QObject* sender) override;
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

private:
    // What NovoRegistro and AlteraRegistro share: take the query, read the permissions, decide
    // on view-only mode, start the row (`step`) and show the window.
    void enter(db::Query* MTable, const std::function<bool()>& viewOnly,
               const std::function<void()>& step);
    void enterViewOnlyMode();
    void leaveViewOnlyMode();
    void restoreShowHandler();
    // Runs `change` and applies the query's cache inside a transaction (started unless one is
    // open, committed either way); on failure rolls back and runs `undo` before passing the
    // failure on. `beforeCommit` runs last inside the transaction.
    void applyInTransaction(db::Query& table, bool deleting, const std::function<void()>& change,
                            const std::function<void()>& undo,
                            const std::function<void()>& beforeCommit = {});
    // The close question; false when the window must stay open.
    bool FormClose();
    // Closing once the server has ended the session: says that the changes are lost, drops
    // them, and lets the window go.
    bool closeOnLostSession();
    // A question in the active language when the style translates it, else in Portuguese.
    QString questionText(const char* id, const QString& portuguese) const;

    const EditorStyle& style_;
    TSavedObjects SavedObjects;
    bool SaveObjectsNow = false;
};

} // namespace fw

// Generation-5 record editor.
class TF_DetailGrid5 : public fw::RecordEditor {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    // Asks first when Pergunta is true; otherwise Retorno stands for the answer (6 = Yes).
    void ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno);

    // Title sort for the data grids of child queries.
    void CliqueTitulo(ui::DBGrid* grid, int column);
};

// Generation-2 record editor.
class TF_DetailGrid2 : public fw::RecordEditor {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    // Deletes the current row once the user confirms.
    void ExcluiRegistro(db::Query* MTable);
};
