/*
 * Carries a refused row back to the user and ends the post. applyFailure is the shared sequence,
 * and it relies on the virtual page and focus methods that EditorJanela implements by looking up
 * widgets by objectName. The check of the settlement occurrence is also here, as a free function
 * that the editor interface calls by default.
 */
#include "parameters/validation/EditorValidacao.h"

#include "parameters/ParametrosValidacaoDados.h"
#include "parameters/validation/Registro.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace parametros::validacao {

bool EditorValidacao::ValidarOcorrenciaAcerto(double codigoOcorrencia) {
    return validacao::ValidarOcorrenciaAcerto(codigoOcorrencia);
}

void EditorValidacao::applyFailure(const Failure& failure, Registro& row) {
    if (!failure.message.isEmpty()) {
        if (failure.hostCaption.isEmpty())
            ui::messageBox(failure.message, failure.kind);
        else
            ui::hostMessageBox(failure.message, failure.hostCaption, failure.kind);
    }
    // Pages are switched before the focus test, because a control on a hidden page counts as not
    // visible and would be turned down.
    if (!failure.pages.isEmpty())
        showPages(failure.pages);
    if (!failure.field.isEmpty() && canTakeFocus(failure.field))
        focusControl(failure.field);
    for (const QString& column : failure.cleared)
        row.clear(column);
    // Reached for each failure, including one without a message, so a refused row can never go on
    // to be posted.
    throw Abort();
}

// A code of 0 is refused without a query. Otherwise the occurrence must exist and have type "D";
// each refusal shows its own message before false is returned.
bool ValidarOcorrenciaAcerto(double codigoOcorrencia) {
    const QString caption = QStringLiteral("Atenção");
    auto refuse = [&](const char* text) {
        ui::hostMessageBox(QString::fromUtf8(text), caption, ui::MsgKind::Warning);
        return false;
    };
    if (codigoOcorrencia == 0)
        return refuse("Ocorrência Acerto não informada!");
    db::Query q;
    q.setSql(ocorrenciaAcertoSql());
    q.paramByName(QStringLiteral("codigo_ocorrencia")).setAsFloat(codigoOcorrencia);
    q.open();
    if (q.isEmpty())
        return refuse("Ocorrência não cadastrada!");
    if (q.fieldByName(QStringLiteral("tipo")).asString() != QLatin1String("D"))
        return refuse("Ocorrência não permitida! Informe apenas ocorrências do tipo Débito");
    return true;
}

EditorJanela::EditorJanela(QWidget* window, std::function<int()> plano, std::function<void()> tfsa)
    : window_(window), plano_(std::move(plano)), tfsa_(std::move(tfsa)) {}

int EditorJanela::planoContasUnificado() const {
    return plano_ ? plano_() : 0;
}

void EditorJanela::postPendingTfsa() {
    if (tfsa_)
        tfsa_();
}

QWidget* EditorJanela::findWidget(const QString& name) const {
    // The QPointer is null once the window has been destroyed, so later searches find nothing
    // instead of touching freed memory.
    if (!window_ || name.isEmpty())
        return nullptr;
    // findChild searches descendants only, so the window's own name has to be compared separately.
    if (window_->objectName() == name)
        return window_;
    return window_->findChild<QWidget*>(name);
}

bool EditorJanela::canTakeFocus(const QString& control) const {
    const QWidget* w = findWidget(control);
    // Visibility is measured relative to the window, so a page that is not current fails the test
    // even though its controls are enabled.
    return w && w->isEnabled() && w->isVisibleTo(window_) && w->focusPolicy() != Qt::NoFocus;
}

void EditorJanela::showPages(const QStringList& pages) {
    for (const QString& name : pages) {
        QWidget* page = findWidget(name);
        if (!page)
            continue;
        // A tab page lives in the tab widget's own stack.
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        // For a tab page the parents run page, QStackedWidget, QTabWidget. Switching through the
        // tab widget keeps its tab bar in step; a plain stack is switched directly.
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs)
            tabs->setCurrentWidget(page);
        else if (stack)
            stack->setCurrentWidget(page);
    }
}

void EditorJanela::focusControl(const QString& control) {
    if (QWidget* w = findWidget(control))
        w->setFocus();
}

} // namespace parametros::validacao
