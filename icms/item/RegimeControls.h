#pragma once

#include "platform/db/Field.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QWidget;
class TF_Grupo_Icms_Item;

namespace db {
class DataSource;
}
namespace fw {
class SpeedButton;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
} // namespace ui

// Small pieces the item editor's tab units and its two child editors share: building bound
// controls on a grid, the two looks of a field, F3 on a code field, the search dialogs and a
// one-value read.
namespace icms::item {

QString u8(const char* text);
using db::isNull;

// Enabled in the window colour, or disabled in the button-face colour.
void pinta(QWidget* control, bool enabled);
// Editable in the window colour, or read-only in the menu colour (the control stays enabled
// when it is a text field).
void habilita(QWidget* control, bool editable);

// The first search dialog with word search off; the chosen row's column, or Null.
QVariant pesquisaSimples(const QString& sql, int resultField);
// The second search dialog with word search, first operator, second column.
QVariant pesquisaPalavra(const QString& sql, int resultField);
// The third search dialog with word search.
QVariant pesquisaTerceira(const QString& sql, int resultField, int defaultField,
                          int defaultOperator);

struct Param {
    const char* name;
    db::FieldKind kind;
    QVariant value;
};
// The single value a lookup statement yields (its first row's first column), Null when it
// finds no row.
QVariant primeiroValor(const QStringList& sql, std::initializer_list<Param> params);

// The units' page actions live no longer than the units, which go before the editor's
// controls: a page change signalled while those controls are taken down must find nothing
// connected. Each unit calls this when it goes.
void desligaTrocaDeAba(TF_Grupo_Icms_Item* editor);

// A tab page's content inside a scroll area, so that a tall page does not make the whole
// window taller; the controls go on the returned widget.
QWidget* conteudoRolavel(QWidget* page);

// Lays bound controls out on a grid: a caption in one column, the control in the next.
class Form {
public:
    Form(QWidget* parent, db::DataSource* source);
    QWidget* parent() const { return parent_; }
    QGridLayout* grid() const { return grid_; }

    ui::DBEdit* edit(const char* name, const char* column, int width = 90);
    ui::DBCheckBox* check(const char* name, const char* caption, const char* column);
    ui::DBMemo* memo(const char* name, const char* column, int maxLength);
    ui::DBRadioGroup* radio(const char* name, const char* caption, const char* column,
                            const QStringList& captions, const QStringList& values);
    ui::DBText* text(const char* name, const char* column);
    fw::SpeedButton* button(const char* name);
    QLabel* label(const char* text, const char* name = nullptr);

    // One line: caption, control, and what follows (a unit label, a button, a description).
    void row(const char* caption, QWidget* control, std::initializer_list<QWidget*> after = {});
    void span(QWidget* control);
    void finish();

private:
    QWidget* parent_;
    db::DataSource* source_;
    QGridLayout* grid_;
    int row_ = 0;
};

} // namespace icms::item
