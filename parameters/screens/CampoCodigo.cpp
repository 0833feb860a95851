/*
 * Builds rows made of a bound edit, a search button and an optional description, and supplies the
 * helpers that wire them. buildCodeField returns the new widgets as plain pointers in a CodeField,
 * and the exit, search, F3 and enabling helpers then act on that value. No state is kept here
 * except through the shared search dialog, which is created on first need.
 */
#include "parameters/screens/CampoCodigo.h"

#include "framework/FieldExit.h"
#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace parametros::editor {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Accepts a horizontal box as well as a vertical one, so a container that already arranges its
// content keeps its direction; a bare container gets a vertical column.
QBoxLayout* layoutIn(QWidget* host) {
    if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
        return box;
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    return v;
}

} // namespace

// The widgets belong to the row, and the row to its container, so a CodeField may be copied freely
// but must not be used after the container is destroyed.
CodeField buildCodeField(TF_ParametrosCompraGadoDetalhe& e, const CodeFieldSpec& s) {
    QWidget* host = e.control(u8(s.host));
    // The container has to be built before its code fields. This check exists in debug builds
    // only.
    Q_ASSERT_X(host, "buildCodeField", s.host);
    CodeField f;
    f.row = new QWidget(host);
    f.row->setObjectName(QStringLiteral("Row_") + u8(s.field));
    auto* h = new QHBoxLayout(f.row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(u8(s.label), f.row);
    label->setObjectName(QStringLiteral("Label_") + u8(s.field));
    label->setMinimumWidth(150);
    h->addWidget(label);
    f.edit = new ui::DBEdit(f.row);
    f.edit->setObjectName(u8(s.field));
    f.edit->setDataSource(e.dataSource());
    f.edit->setDataField(u8(s.column));
    f.edit->setMaximumWidth(110);
    label->setBuddy(f.edit);
    h->addWidget(f.edit);
    f.button = new fw::SpeedButton(f.row);
    f.button->setObjectName(u8(s.button));
    f.button->setText(QStringLiteral("..."));
    // A click on the button leaves the focus in the edit, so opening the search does not first
    // trigger the edit's exit check on a half-typed code.
    f.button->setFocusPolicy(Qt::NoFocus);
    if (s.hint)
        f.button->setToolTip(u8(s.hint));
    h->addWidget(f.button);
    // Without a description column the pointer in the result stays null, and callers have to allow
    // for that.
    if (s.description) {
        f.description = new ui::DBText(f.row);
        f.description->setObjectName(QStringLiteral("Desc_") + u8(s.field));
        f.description->setDataSource(e.dataSource());
        f.description->setDataField(u8(s.description));
        f.description->setMinimumWidth(220);
        h->addWidget(f.description, 1);
    } else {
        h->addStretch(1);
    }
    layoutIn(host)->addWidget(f.row);
    return f;
}

void onExit(const CodeField& f, std::function<void()> check) {
    fw::setExitHandler(f.edit, [check = std::move(check)](QWidget*) { check(); });
}

void onSearch(TF_ParametrosCompraGadoDetalhe& e, const CodeField& f, std::function<void()> search) {
    fw::onClick(f.button, &e, std::move(search));
}

void onF3(const CodeField& f, std::function<void()> action) {
    ui::onF3(f.edit, std::move(action));
}

void enableCodeField(const CodeField& f, bool on) {
    f.edit->setEnabled(on);
    if (on)
        ui::setLook(f.edit, ui::Look::Editable);
    else
        ui::setBackground(f.edit, ui::buttonFaceColor());
    f.button->setEnabled(on);
}

QVariant searchCode(const QString& sql, int resultField, int defaultField, int defaultOperator,
                    bool wordSearch) {
    // The new dialog is not assigned to F_PesquisaGlobal5 here; the call below relies on the
    // constructor to set that global.
    if (!F_PesquisaGlobal5) {
        // The library creates the dialog at start-up; a window used on its own makes one.
        auto* dialog = new TF_PesquisaGlobal5(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return F_PesquisaGlobal5->Open(sql, resultField, defaultField, defaultOperator,
                                   wordSearch ? pgWordSearch : pgSingle, QString());
}

// Tries twice: at once, and again from the event loop, since a focus change still in progress
// could override the first attempt. The guarded pointer and the visibility test cover a control
// that is destroyed or hidden in between.
void focusBack(QWidget* control) {
    QPointer<QWidget> back = control;
    QTimer::singleShot(0, control, [back] {
        if (back && back->isVisible())
            back->setFocus();
    });
    if (control->isVisible())
        control->setFocus();
}

// " 12 " gives 12, while "12a", an empty text or a number too large for 64 bits gives 0. A typed 0
// therefore cannot be told from no number.
qint64 typedNumber(const ui::DBEdit* edit) {
    bool ok = false;
    const qint64 n = edit->text().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace parametros::editor
