#pragma once

#include "framework/EntryGrid5.h"

#include <QPointer>
#include <functional>

class TF_ParametrosCompraGadoDetalhe;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBGrid;
}

// Granting or revoking the freight surcharge right of users.
enum TPermissaoUsuario { puIncluir, puExcluir };

// The window the module's entry point opens: a list of the companies that are configured, and
// the way into TF_ParametrosCompraGadoDetalhe to add, change or remove one of them. The list's
// query is this window's, and so is what happens around a row's life: the values a new row
// starts with, the checks before posting, the note texts stored by each save and the display
// formats.
class TF_ParametrosCompraGado : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ParametrosCompraGado(QWidget* parent = nullptr);
    ~TF_ParametrosCompraGado() override;

    ui::DBGrid* DBGrid1 = nullptr;
    db::Query* Q_Empenho = nullptr;
    db::Query* Q_validaCategoriaAtiva = nullptr;
    db::Query* Q_Empresa = nullptr;
    db::DataSource* DS_Empresa = nullptr;

    // The one handler of New, Alter, Delete and of a double click on the grid.
    void B_NovoClick(QObject* sender);
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;

    // Grants or revokes at once, whatever the editor holds, the right of a user (of every user
    // with a user name, when Username is empty) to give an additional value on freight.
    void AtualizaPermissaoUsuarioValorAdicionalFrete(const QString& Username,
                                                     TPermissaoUsuario permissao);
    // Shows the editor's reserved-lots check box exactly when the host reserves manual lots
    // and the row's lot type is manual.
    void HabilitaDesabilitaCheckLote();

    // Writes the two Funrural note texts of the row being saved. Runs inside the save's
    // transaction once the row itself is applied, so a failed save leaves neither behind.
    void GravaObservacoesFunrural();

protected:
    void FormShow(QObject* sender) override;
    void MainTableAfterOpen() override;
    void MainTableAfterPost() override;
    void MainTableAfterInsert();
    // The save rules over the row being posted; a refusal shows its message in the editor and
    // aborts the post.
    void MainTableBeforePost();
};

// The module-wide references to the browse screen and to its editor while one is open.
extern QPointer<TF_ParametrosCompraGado> F_ParametrosCompraGado;
extern QPointer<TF_ParametrosCompraGadoDetalhe> F_ParametrosCompraGadoDetalhe;
