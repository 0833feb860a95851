#pragma once

#include "framework/FormBase.h"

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

// The delete question in Portuguese (the generation-2 editor asks only this one).
QString deleteQuestion();

// One control switched off in view-only mode, and how it was before.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TForm" (entry 0), "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    FormBase::ShowHandler OnShow; // entry 0 only: the window's detached show handler
};
// Entry 0 is the window itself; the table grows with the window's controls.
using TSavedObjects = QList<TSavedObject>;

// What the two generations of record editor share: a modal window editing the current row of
// a query some other window owns, with Save / New / Exit, the entry operations, view-only mode
// for users who may not alter, the close question, and save and delete inside a transaction.
class RecordEditor : public FormBase {
    Q_OBJECT
public:
    enum class Generation { Two, Five };

    // The query whose current row is edited (never owned).
    QPointer<db::Query> MainTable;
    // The control that gets the focus when the window is shown.
    QPointer<QWidget> FirstTabField;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the transaction before the commit: true when deleting, false when saving.
    std::function<void(bool deleting)> OnCommit;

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

    Generation generation() const { return generation_; }

protected:
    RecordEditor(QWidget* parent, Generation generation);

    void readPermissions();
    void runModal();
    // The delete of ExcluiRegistro once the answer is Yes.
    void deleteCurrentRow(db::Query* MTable);

    void FormShow(QObject* sender) override;
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

    // The window's texts by language, for the dispatcher.
    void registerTexts();

private:
    void enterViewOnlyMode();
    void leaveViewOnlyMode();
    void restoreShowHandler();
    // The close question; false when the window must stay open.
    bool FormClose();

    Generation generation_;
    TSavedObjects SavedObjects;
    bool SaveObjectsNow = false;
};

} // namespace fw

// Generation-5 record editor (fixed border, translated texts).
class TF_DetailGrid5 : public fw::RecordEditor {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    // Pergunta: ask "Deseja excluir registro?"; otherwise Retorno is the answer (6 = Yes).
    void ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno);

    // Title sort for the data grids of child queries.
    void CliqueTitulo(ui::DBGrid* grid, int column);
};

// Generation-2 record editor (sizeable border, Portuguese messages).
class TF_DetailGrid2 : public fw::RecordEditor {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    // Always asks "Deseja excluir registro?".
    void ExcluiRegistro(db::Query* MTable);
};
