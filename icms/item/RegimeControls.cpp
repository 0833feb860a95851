/*
 * Helpers for building and driving the item editor's pages: data-bound controls, their enabled
 * look, search dialogs and one-value queries. A page is normally wrapped first by conteudoRolavel,
 * whose returned widget can then be the parent of a Form. The Form's factory methods create and
 * bind controls without placing them; row and span put them on the grid from top to bottom, and
 * finish comes last. The searches reuse one dialog per type, so each call sets its own SQL before
 * opening.
 */
#include "icms/item/RegimeControls.h"

#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "framework/search/PesquisaGlobal2.h"
#include "framework/search/PesquisaGlobal5.h"
#include "icms/item/GrupoIcmsItem.h"
#include "module/ControlState.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace icms::item {

// For captions, which may hold accented text in UTF-8; object and column names go through
// fromLatin1 instead.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Sets state and colour together, so a disabled control takes the button face colour and gets the
// editable look back when enabled.
void pinta(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    if (enabled)
        ui::setLook(control, ui::Look::Editable);
    else
        ui::setBackground(control, ui::buttonFaceColor());
}

void habilita(QWidget* control, bool editable) {
    HabilitaCampo(control, editable);
}

namespace {

// The library creates the dialogs at start-up; a window used on its own makes them.
template <typename Dialog> Dialog& dialogo(QPointer<Dialog>& instance) {
    // The new dialog is not assigned here, yet instance is dereferenced below, so the dialog's
    // constructor has to store itself in that pointer.
    if (!instance) {
        auto* dialog = new Dialog(nullptr);
        // The dialog has no parent to delete it, so the end of the application does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return *instance;
}

} // namespace

QVariant pesquisaSimples(const QString& sql, int resultField) {
    TF_PesquisaGlobal& dialog = dialogo(F_PesquisaGlobal);
    // The dialog is reused, so an earlier search may have left its query open.
    dialog.Query->close();
    dialog.Query->setSql({sql});
    dialog.ResultField = resultField;
    dialog.WordSearch = false;
    return dialog.Open();
}

QVariant pesquisaPalavra(const QString& sql, int resultField) {
    return dialogo(F_PesquisaGlobal2).Open(sql, resultField, 2, 1, pgWordSearch);
}

QVariant pesquisaTerceira(const QString& sql, int resultField, int defaultField,
                          int defaultOperator) {
    return dialogo(F_PesquisaGlobal5)
        .Open(sql, resultField, defaultField, defaultOperator, pgWordSearch, QString());
}

QVariant primeiroValor(const QStringList& sql, std::initializer_list<Param> params) {
    db::Query q;
    q.setSql(sql);
    for (const Param& p : params)
        q.paramByName(QString::fromLatin1(p.name)).setValue(p.kind, p.value);
    q.open();
    // An invalid QVariant means that no row was found; otherwise the first column of the first row
    // is returned, even if that is null.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

void desligaTrocaDeAba(TF_Grupo_Icms_Item* editor) {
    // The null signal and slot match every connection from the tab control to the editor, not just
    // the page change; other receivers stay connected.
    if (editor && editor->PageControl1)
        QObject::disconnect(editor->PageControl1, nullptr, editor, nullptr);
}

// The page needs its object name beforehand and no layout yet: "tsDifal" gives "tsDifal_Rolagem"
// and "tsDifal_Conteudo". Controls belong in the returned widget, not in the page.
QWidget* conteudoRolavel(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("_Rolagem"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport and the layout it receives later.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("_Conteudo"));
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return content;
}

// ---- Form ------------------------------------------------------------------------------------

Form::Form(QWidget* parent, db::DataSource* source)
    : parent_(parent), source_(source), grid_(new QGridLayout(parent)) {
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setVerticalSpacing(2);
}

ui::DBEdit* Form::edit(const char* name, const char* column, int width) {
    auto* e = new ui::DBEdit(parent_);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataSource(source_);
    e->setDataField(QString::fromLatin1(column));
    e->setMaximumWidth(width);
    return e;
}

ui::DBCheckBox* Form::check(const char* name, const char* caption, const char* column) {
    auto* b = new ui::DBCheckBox(u8(caption), parent_);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataSource(source_);
    b->setDataField(QString::fromLatin1(column));
    return b;
}

ui::DBMemo* Form::memo(const char* name, const char* column, int maxLength) {
    auto* m = new ui::DBMemo(parent_);
    m->setObjectName(QString::fromLatin1(name));
    m->setDataSource(source_);
    m->setDataField(QString::fromLatin1(column));
    // Zero or less leaves the control's own limit in place.
    if (maxLength > 0)
        m->setMaxLength(maxLength);
    m->setFixedHeight(48);
    return m;
}

ui::DBRadioGroup* Form::radio(const char* name, const char* caption, const char* column,
                              const QStringList& captions, const QStringList& values) {
    auto* r = new ui::DBRadioGroup(u8(caption), parent_);
    r->setObjectName(QString::fromLatin1(name));
    // Captions and values pair up by position; one column per caption puts the choices on a single
    // line.
    r->setItems(captions, values);
    r->setColumns(int(captions.size()));
    r->setDataSource(source_);
    r->setDataField(QString::fromLatin1(column));
    return r;
}

ui::DBText* Form::text(const char* name, const char* column) {
    auto* t = new ui::DBText(parent_);
    t->setObjectName(QString::fromLatin1(name));
    t->setDataSource(source_);
    t->setDataField(QString::fromLatin1(column));
    t->setMinimumWidth(200);
    return t;
}

fw::SpeedButton* Form::button(const char* name) {
    auto* b = new fw::SpeedButton(parent_);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    // A click must not take the focus from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(21, 21);
    return b;
}

QLabel* Form::label(const char* text, const char* name) {
    auto* l = new QLabel(u8(text), parent_);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// With a caption, an edit and then a button and a text, the columns are 0, 1, 2 and 3. A null
// caption leaves column 0 empty, so the controls stay aligned.
void Form::row(const char* caption, QWidget* control, std::initializer_list<QWidget*> after) {
    if (caption)
        grid_->addWidget(label(caption), row_, 0);
    grid_->addWidget(control, row_, 1);
    int column = 2;
    for (QWidget* w : after)
        grid_->addWidget(w, row_, column++);
    ++row_;
}

void Form::span(QWidget* control) {
    grid_->addWidget(control, row_++, 0, 1, 6);
}

void Form::finish() {
    // row_ is now the first unused row, which absorbs the spare height and keeps the rows above
    // together; a row added afterwards would land in it.
    grid_->setRowStretch(row_, 1);
    grid_->setColumnStretch(5, 1);
}

} // namespace icms::item
