#pragma once

#include "framework/RecordEditor.h"

#include <QPointer>
#include <functional>
#include <memory>

class QImage;

class QPushButton;
class TF_Grupo_Icms;
class TF_Grupo_Icms_Item;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

// "Grupo Icms Detalhe": a group's code and description (bound to the browse screen's group
// query) and the list of its items, from which an item is added, changed, deleted or copied,
// and the group's check report. The item list belongs to this editor: the item editor edits its
// current row, and the checks of an item before its post are this list's.
class TF_Grupo_Icms_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms_Detalhe(TF_Grupo_Icms* owner);
    ~TF_Grupo_Icms_Detalhe() override;

    // Host settings read at every show (1 = on); the item editor and the checks read them.
    int plano_contas_unificado = 0;
    int utiliza_credito_presumido = 0;
    int utiliza_ICMS_ST_antecipado = 0;

    QWidget* Panel1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr; // CODIGO_GRUPO_ICMS
    ui::DBEdit* DBEdit2 = nullptr; // DESCRICAO
    QPushButton* b_adiciona = nullptr;
    QPushButton* b_modifica = nullptr;
    QPushButton* b_exclui = nullptr;
    fw::SpeedButton* SpeedButton2 = nullptr; // "&Copiar"
    fw::SpeedButton* SpeedButton1 = nullptr; // "&Imprime"
    QAction* Imprime1 = nullptr;
    QAction* Copiar1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;

    db::Query* Q_Item_Grupo_Icms = nullptr;
    db::DataSource* DS_Item_Grupo_Icms = nullptr;
    db::UpdateSql* Upd_Item_Grupo_Icms = nullptr;
    db::Query* Q_Relatorio = nullptr;
    db::Query* Q_R_ImpostosAgregados = nullptr;

    // The company logo of the check report, read the first time the report prints.
    std::shared_ptr<const QImage> logotipoRelatorio;
    bool logotipoCarregado = false;

    TF_Grupo_Icms* browse() const { return owner_; }

    // Closes and opens the item list for the browse screen's current group (0 for a group not
    // saved yet). Everything that reopens the list goes through here.
    void ReabreItens();

    // Handlers of the buttons and menu items.
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton2Click();
    void SpeedButton1Click();

    // Makes the copy dialog of an item; while none is installed, TF_Grupo_Icms_Detalhe_Copiar.
    using CopiarFactory = std::function<QWidget*(TF_Grupo_Icms_Detalhe& owner)>;
    static CopiarFactory& copiarFactory();

    // The data-set handlers of the item list.
    void Q_Item_Grupo_IcmsAfterInsert();
    void Q_Item_Grupo_IcmsBeforePost();

protected:
    void FormShow(QObject* sender) override;
    // Once the window may close, the item list goes too: it is read again at the next show,
    // and a list left half read would be read to its end by the next statement of the session.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    void createItemQueries();
    // Step shared by adding and changing an item: a group not saved yet is saved and taken up
    // again by its code, so the item gets the group's real key.
    void gravaGrupoNovo();
    // Creates the item editor, runs `open` on it and frees it, also when `open` fails.
    void comEditorItem(const std::function<void(TF_Grupo_Icms_Item&)>& open);
    qint64 sequencialGrupo() const;

    TF_Grupo_Icms* owner_;
    // The item editor while this editor has one open.
    QPointer<TF_Grupo_Icms_Item> itemEditor_;
};

// The item editor while one is open, and the copy dialog while it runs.
extern QPointer<TF_Grupo_Icms_Item> F_Grupo_Icms_Item;
extern QPointer<QWidget> F_Grupo_Icms_Detalhe_Copiar;
