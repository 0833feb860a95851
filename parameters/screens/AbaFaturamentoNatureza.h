#pragma once

// What the files of the billing pages for natures of operation, payables, reversal notes,
// reimbursement and dead animals share: a few short forms over the row being edited, the list
// of further entry categories, and the simple code fields of these pages.
#include "parameters/screens/AbaFaturamento.h"

#include <QString>
#include <QVariant>
#include <vector>

class QWidget;
class TF_ParametrosCompraGadoDetalhe;

namespace db {
class Field;
class Query;
} // namespace db
namespace parametros::lookup {
struct LookupInstance;
}

namespace parametros::editor {

using Editor = TF_ParametrosCompraGadoDetalhe;

namespace faturamento {

// Sets a column of the row being edited, only when it changes.
void store(const Editor& e, const char* name, const QVariant& value);
// The same for a value the window writes only to normalise what it read (see
// db::Field::setValueAsRead): the row does not count as altered for it.
void storeAsRead(const Editor& e, const char* name, const QVariant& value);
// Enables an edit with the window colour or disables it with the button-face colour.
void enableEdit(QWidget* edit, bool on);
QWidget* widget(const Editor& e, const char* name);
bool ticked(const Editor& e, const char* check);

} // namespace faturamento

// "Outras Operações": the grid over the further entry categories and its three buttons.
void buildOutrasOperacoes(Editor& e);

} // namespace parametros::editor
