#pragma once

// What the billing sub-pages of producer contributions ("Funrural", "Fundepec", "Fundeinfra",
// "Fundesa") and of TFSA, accessory expenses, bonus and freight closing share: small helpers
// over the parameters row, the code fields whose search or check is their own, the tax-type
// fields and the lists that write to their tables at once.
#include "parameters/screens/LookupField.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QHBoxLayout;
class QWidget;
class TF_ParametrosCompraGadoDetalhe;

namespace fw {
class SpeedButton;
}
namespace db {
class Field;
class Query;
} // namespace db
namespace ui {
class GridPanel;
struct GridColumn;
} // namespace ui

namespace parametros::editor::faturamento {

using Editor = TF_ParametrosCompraGadoDetalhe;

QString u8(const char* text);

// A control of the window by objectName (asserted to exist).
template <typename T = QWidget> T* w(const Editor& e, const char* name);

db::Query& row(const Editor& e);
db::Field& column(const Editor& e, const char* name);
bool editing(const db::Query& q);
bool editing(const Editor& e);
// Puts the parameters row into editing when it is only being browsed.
void beginEdit(const Editor& e);
bool isEmpty(const db::Field& f);
bool chosen(const QVariant& v);

// Before a child row is added (or edited) the parameters row is saved, with its checks, and
// opened again for editing, so the child row belongs to a stored company.
void saveRowFirst(Editor& e);

// A click on a check box or a button of the window, inside the action guard.
void onClicked(Editor& e, const char* name, std::function<void()> slot);

// A grid over one of the editor's queries, placed on `host`.
ui::GridPanel* gridPanel(Editor& e, QWidget* host, const char* panelName, const char* gridName,
                         const char* query, const QList<ui::GridColumn>& columns);

// A list button (a flat tool button) on `host`.
fw::SpeedButton* toolButton(QWidget* host, const char* name, const char* caption, const char* hint);
// A row for list buttons placed on `host`, below what it holds.
QHBoxLayout* buttonRow(QWidget* host);

// A code field trio whose search, check or both are its own.
class OwnLookup : public lookup::LookupField {
public:
    using Action = std::function<void(OwnLookup&)>;
    OwnLookup(const lookup::LookupInstance& instance, Editor& e, QWidget* parent, Action exit,
              Action search = {});
    void ButtonClick() override;
    void Exit() override;
    // The plain search of the lookup pattern (for a search that only adds to it).
    void standardSearch() { LookupField::ButtonClick(); }
    db::Field& code() const;
    db::Field& description() const;
    Editor& editor() const { return editor_; }

private:
    Editor& editor_;
    Action exit_;
    Action search_;
};

// The seven tax-type fields of the contributions (their check, their search, their F3).
void buildTiposImposto(Editor& e);
OwnLookup* tipoImposto(const Editor& e, const char* field);

// The controls of "Funrural", "Fundepec", "Fundeinfra" and "Fundesa" and the rules of their
// single controls; what the alteration lock leaves open on them.
void buildContribuicoesControles(Editor& e);
void ajustesDaTravaContribuicoes(Editor& e);

} // namespace parametros::editor::faturamento

#include "parameters/screens/ParametrosCompraGadoDetalhe.h"

template <typename T> T* parametros::editor::faturamento::w(const Editor& e, const char* name) {
    T* found = e.findChild<T*>(QString::fromUtf8(name));
    Q_ASSERT_X(found, "faturamento", name);
    return found;
}
