#include "framework/RecordEditor.h"

#include "framework/FieldExit.h"
#include "framework/LostSession.h"
#include "framework/Permissions.h"
#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace fw {

namespace {

const QString kSaveQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");

bool editing(const db::Query* q) {
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// A stored row is being altered: in edit mode, or posted into the cache and not yet applied
// (a row inserted and not applied yet has no stored row).
bool altering(db::Query& q) {
    if (!q.isOpen() || q.recNo() < 0)
        return false;
    const db::UpdateStatus status = q.updateStatus();
    if (status == db::UpdateStatus::Inserted || status == db::UpdateStatus::Deleted)
        return false;
    return q.state() == db::DataSetState::Edit || status == db::UpdateStatus::Modified;
}

bool canTakeFocus(const QWidget* w, const QWidget* window) {
    return w && w->isEnabled() && w->isVisibleTo(window) && w->focusPolicy() != Qt::NoFocus;
}

// Rolls back without letting a second failure hide the first one.
void rollbackQuietly(db::Database& d) {
    try {
        if (d.inTransaction())
            d.rollback();
    } catch (...) {
    }
}

} // namespace

QString deleteQuestion() {
    return QStringLiteral("Deseja excluir registro?");
}

RecordEditor::RecordEditor(QWidget* parent, const EditorStyle& style)
    : FormBase(parent, style.window), style_(style) {
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QString::fromUtf8(style.novoHint));
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                            QString::fromUtf8(style.gravaHint));
    addToolDivider();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QString::fromUtf8(style.sairHint));

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    setWindowMenu(PopupMenu1);
    Novo1 = addMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                        QKeySequence(Qt::Key_Insert));
    Grava1 = addMenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    Sair1 = addMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                        QKeySequence(Qt::Key_Escape));
    performsClickOf(Novo1, B_Novo);
    performsClickOf(Grava1, B_Grava);
    performsClickOf(Sair1, B_Sair);

    PopupMenu2 = addPopupMenu(QStringLiteral("PopupMenu2"));
    Adiciona1 = addMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                            QKeySequence(Qt::Key_Insert));
    Modifica1 = addMenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                            QKeySequence(style.modificaShortcut));
    Exclui1 = addMenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));

    onClick(B_Novo, this, [this] { B_NovoClick(); });
    onClick(B_Grava, this, [this] { B_GravaClick(); });
    onClick(B_Sair, this, [this] { B_SairClick(); });

    registerTexts(this, styles::kEditorTexts, style.texts);
    // FormCreate: the default commit hook does nothing.
    OnCommit = [](bool) {};
}

QString RecordEditor::questionText(const char* id, const QString& portuguese) const {
    if (style_.texts != TextScope::Everything)
        return portuguese;
    const QString text = i18n::text(this, QString::fromLatin1(id));
    return text.isEmpty() ? portuguese : text;
}

int RecordEditor::askToDelete() {
    return ui::messageBox(questionText("IDS_0", deleteQuestion()), ui::MsgKind::Confirmation,
                          ui::MsgButtons::YesNo, this);
}

void RecordEditor::attachChildGridMenu(QWidget* grid) {
    for (QAction* item : PopupMenu2->actions())
        grid->addAction(item);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, PopupMenu2,
            [this, grid](const QPoint& at) { PopupMenu2->popup(grid->mapToGlobal(at)); });
}

// ---- entry operations -----------------------------------------------------------------------

void RecordEditor::readPermissions() {
    const Permissions p = fw::readPermissions();
    NO_Insert = p.noInsert;
    NO_Update = p.noUpdate;
    NO_Delete = p.noDelete;
}

void RecordEditor::runModal() {
    try {
        ui::execModal(this);
    } catch (...) {
        if (editing(MainTable))
            MainTable->cancel();
        throw;
    }
    // Whatever is still being typed when the window closes is discarded.
    if (editing(MainTable))
        MainTable->cancel();
}

void RecordEditor::NovoRegistro(db::Query* MTable) {
    enter(
        MTable, [this] { return false; }, [this] { Novo(); });
}

void RecordEditor::AlteraRegistro(db::Query* MTable) {
    enter(
        MTable, [this] { return NO_Update; }, [this] { Altera(); });
}

void RecordEditor::enter(db::Query* MTable, const std::function<bool()>& viewOnly,
                         const std::function<void()>& step) {
    MainTable = MTable;
    readPermissions();
    // Undo a view-only mode left from an earlier call before deciding again, so that the
    // states recorded next time are the real ones and not the switched-off ones.
    if (!SavedObjects.isEmpty())
        leaveViewOnlyMode();
    SaveObjectsNow = viewOnly();
    step();
    runModal();
}

void RecordEditor::ConsultaRegistro(db::Query* MTable) {
    MainTable = MTable;
    struct Kept {
        QObject* object;
        bool enabled;
    };
    const QList<Kept> kept = {{B_Grava, B_Grava->isEnabled()},
                              {B_Novo, B_Novo->isEnabled()},
                              {Grava1, Grava1->isEnabled()},
                              {Novo1, Novo1->isEnabled()}};
    for (const Kept& k : kept)
        k.object->setProperty("enabled", false);
    auto giveBack = [&] {
        for (const Kept& k : kept)
            k.object->setProperty("enabled", style_.consultaRestoresStates ? k.enabled : true);
    };
    try {
        runModal();
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

// ---- steps ----------------------------------------------------------------------------------

void RecordEditor::Novo() {
    MainTable->insert();
}

void RecordEditor::Altera() {
    MainTable->edit();
}

void RecordEditor::Grava() {
    if (style_.exitCheckAt == ExitCheckAt::Save)
        ExecutaOnExit();
    db::Query& table = *MainTable;
    applyInTransaction(
        table, false,
        [&] {
            if (StoredRow.isSet() && altering(table))
                lockAndCompare(table, StoredRow);
            if (editing(&table))
                table.post();
        },
        [&] {
            // The user's values stay: an unposted row is still being edited; a posted one
            // goes back into edit mode with its values from the cache.
            if (table.isOpen() && !editing(&table) && table.recNo() >= 0)
                table.edit();
        },
        [&] {
            if (StoredRow.isSet() && table.isOpen() && table.recNo() >= 0)
                rememberWritten(table, StoredRow);
        });
}

void RecordEditor::applyInTransaction(db::Query& table, bool deleting,
                                      const std::function<void()>& change,
                                      const std::function<void()>& undo,
                                      const std::function<void()>& beforeCommit) {
    db::Database& database = table.database();
    if (!database.inTransaction())
        database.startTransaction();
    try {
        change();
        table.applyUpdates();
        OnCommit(deleting);
        if (beforeCommit)
            beforeCommit();
        // Committed also when the transaction was already open before.
        if (database.inTransaction())
            database.commit();
    } catch (...) {
        rollbackQuietly(database);
        undo();
        throw;
    }
    table.commitUpdates();
}

void RecordEditor::Cancela() {
    MainTable->cancelUpdates();
}

void RecordEditor::ExecutaOnExit() {
    QPointer<QWidget> control = focusWidget();
    if (!control)
        return;
    const bool textEdit = qobject_cast<ui::DBEdit*>(control.data()) != nullptr;
    ExitHandler handler = textEdit ? takeExitHandler(control) : ExitHandler();
    // Which controls are left (and get the focus back afterwards) is the style's choice.
    const bool leaves = style_.checkedControl == CheckedControl::Any || textEdit;
    auto giveBack = [&] {
        if (control && handler)
            setExitHandler(control, handler);
        if (control && leaves && canTakeFocus(control, this))
            control->setFocus();
    };
    try {
        if (leaves) {
            // Leaving the control writes its text into its field (and runs no handler: the
            // handler is detached and runs below, where a refusal stops the caller).
            writePendingValue(control);
            control->clearFocus();
        }
        if (handler)
            handler(control);
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

// ---- window events --------------------------------------------------------------------------

void RecordEditor::FormShow(QObject*) {
    QWidget* first = FirstTabField;
    if (canTakeFocus(first, this))
        first->setFocus();
}

void RecordEditor::FormActivate() {
    if (!SaveObjectsNow)
        return;
    SaveObjectsNow = false;
    raise();
    activateWindow();
    enterViewOnlyMode();
}

void RecordEditor::enterViewOnlyMode() {
    if (!SavedObjects.isEmpty())
        leaveViewOnlyMode();
    TSavedObject window;
    window.SavedObject = this;
    window.SavedClass = QStringLiteral("TForm");
    window.OnShow = std::move(OnShow);
    OnShow = nullptr;
    SavedObjects.append(window);

    const QList<QObject*> components = findChildren<QObject*>();
    for (QObject* c : components) {
        const QString name = c->objectName();
        if (name.isEmpty())
            continue;
        TSavedObject entry;
        entry.SavedObject = c;
        if (c->metaObject() == &SpeedButton::staticMetaObject && name != QLatin1String("B_Sair")) {
            auto* button = static_cast<SpeedButton*>(c);
            entry.SavedClass = QStringLiteral("TSpeedButton");
            entry.Enabled = button->isEnabled();
            button->setEnabled(false);
        } else if (c->metaObject() == &QAction::staticMetaObject &&
                   name != QLatin1String("Sair1")) {
            auto* item = static_cast<QAction*>(c);
            entry.SavedClass = QStringLiteral("TMenuItem");
            entry.Enabled = item->isEnabled();
            item->setEnabled(false);
        } else if (isDataGrid(c)) {
            auto* grid = static_cast<ui::DBGrid*>(c);
            entry.SavedClass = QStringLiteral("TDBGrid");
            entry.ReadOnly = grid->isReadOnly();
            grid->setReadOnly(true);
        } else {
            continue;
        }
        SavedObjects.append(entry);
    }
}

void RecordEditor::leaveViewOnlyMode() {
    if (SavedObjects.isEmpty())
        return;
    if (SavedObjects.first().OnShow)
        OnShow = SavedObjects.first().OnShow;
    for (int i = 1; i < SavedObjects.size(); ++i) {
        const TSavedObject& entry = SavedObjects[i];
        QObject* c = entry.SavedObject;
        if (!c)
            continue;
        if (entry.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<SpeedButton*>(c)->setEnabled(entry.Enabled);
        else if (entry.SavedClass == QLatin1String("TMenuItem"))
            static_cast<QAction*>(c)->setEnabled(entry.Enabled);
        else if (entry.SavedClass == QLatin1String("TDBGrid"))
            static_cast<ui::DBGrid*>(c)->setReadOnly(entry.ReadOnly);
    }
    SavedObjects.clear();
}

bool RecordEditor::FormClose() {
    if (!MainTable || NO_Update)
        return true;
    if (sessionLost(&MainTable->database()))
        return closeOnLostSession();
    if (style_.exitCheckOnClose && editing(MainTable)) {
        try {
            ExecutaOnExit();
        } catch (...) {
            // The field's check may be what found the session gone; then nothing it says
            // matters any more, and the window must not stay open because of it.
            if (!sessionLost(&MainTable->database()))
                throw;
            return closeOnLostSession();
        }
    }
    // A row being inserted is not in the cache until it is posted: what counts for it is
    // whether anything was filled in.
    const bool inCache =
        MainTable->state() != db::DataSetState::Insert && MainTable->updatesPending();
    const bool changed = MainTable->cachedUpdates() && (inCache || RegistroAlterado(MainTable));
    if (!changed)
        return true;
    switch (ui::messageBox(questionText("IDS_1", kSaveQuestion), ui::MsgKind::Confirmation,
                           ui::MsgButtons::YesNoCancel, this)) {
    case ui::mrYes:
        Grava();
        return true;
    case ui::mrNo:
        Cancela();
        return true;
    default:
        return false;
    }
}

bool RecordEditor::closeOnLostSession() {
    // Nothing can be saved and nothing may be asked of the database: what was typed is lost,
    // and the user hears it before the window goes.
    if (RegistroAlterado(MainTable) || MainTable->updatesPending() ||
        hasPendingValue(focusWidget()))
        ui::messageBox(lostChangesMessage(), ui::MsgKind::Warning, ui::MsgButtons::Ok, this);
    Cancela();
    return true;
}

void RecordEditor::closeEvent(QCloseEvent* e) {
    bool close = false;
    ui::guard([&] { close = FormClose(); });
    if (close)
        e->accept();
    else
        e->ignore();
}

void RecordEditor::B_NovoClick() {
    if (style_.exitCheckAt == ExitCheckAt::Buttons)
        ExecutaOnExit();
    // The focused field was checked for the row being saved; the focus the new row's show
    // moves must not check it again.
    ExitChecksHeld held(this);
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

void RecordEditor::B_GravaClick() {
    if (style_.exitCheckAt == ExitCheckAt::Buttons)
        ExecutaOnExit();
    ExitChecksHeld held(this);
    Grava();
    closeWindow();
}

void RecordEditor::B_SairClick() {
    closeWindow();
}

void RecordEditor::deleteCurrentRow(db::Query* MTable) {
    MainTable = MTable;
    db::Query& table = *MainTable;
    const int chosenRow = table.recNo();
    applyInTransaction(
        table, true, [&] { table.remove(); },
        [&] {
            Cancela();
            // The row is back where it was; so is the cursor, so that a second Delete aims at
            // the row the user chose and not at its neighbour.
            if (chosenRow >= 0 && chosenRow < table.recordCount())
                table.moveTo(chosenRow);
        });
}

} // namespace fw

// ---- the two generations ----------------------------------------------------------------------

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent)
    : fw::RecordEditor(parent, fw::styles::kDetailGrid5) {
    setObjectName(QStringLiteral("F_DetailGrid5"));
}

void TF_DetailGrid5::ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno) {
    const int answer = Pergunta ? askToDelete() : Retorno;
    if (answer != ui::mrYes)
        return;
    deleteCurrentRow(MTable);
}

void TF_DetailGrid5::CliqueTitulo(ui::DBGrid* grid, int column) {
    fw::sortGridByColumn5(grid, column, QString(), fw::sortsql::WhereMarkerWhen::NoOrderByMarker);
}

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent)
    : fw::RecordEditor(parent, fw::styles::kDetailGrid2) {
    setObjectName(QStringLiteral("F_DetailGrid2"));
}

void TF_DetailGrid2::ExcluiRegistro(db::Query* MTable) {
    if (askToDelete() != ui::mrYes)
        return;
    deleteCurrentRow(MTable);
}
