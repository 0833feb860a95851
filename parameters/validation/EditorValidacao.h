#pragma once

#include "platform/ui/Messages.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>

class QWidget;

namespace parametros::validacao {

class Registro;

// objectNames of the editor's pages that a failure shows. The main tab control is
// PageControl1, the billing tab control inside "Faturamento" is PageControl3.
namespace paginas {
inline const QString Faturamento = QStringLiteral("TabSheet1");
inline const QString Ressarcimento = QStringLiteral("tsRessarcimento");
inline const QString NfeEstorno = QStringLiteral("tsNFeEstorno");
} // namespace paginas

// Why a check refused the row, and what the editor does about it.
struct Failure {
    int rule = 0;
    // Empty when the routine that refused has already told the user (nothing more is shown).
    QString message;
    ui::MsgKind kind = ui::MsgKind::Warning;
    // Set for the host application's message box, with this caption.
    QString hostCaption;
    // objectName of the control that takes the focus, when it can.
    QString field;
    // objectNames of the pages to show, outermost first.
    QStringList pages;
    // Columns of the row to clear.
    QStringList cleared;
};

// What the checks ask of the editor window, and how the editor shows a failure. The checks
// never touch widgets: the window implements this, and a headless one stands in for tests and
// for checks run over stored rows.
class EditorValidacao {
public:
    virtual ~EditorValidacao() = default;

    // The editor's plano_contas_unificado (1: accounts come from the single, shared chart).
    virtual int planoContasUnificado() const = 0;
    // Whether giving the control the focus would work right now (its page is the current one,
    // and it is shown and enabled). False for a name the window does not have.
    virtual bool canTakeFocus(const QString& control) const = 0;
    // Posts the TFSA sub-grid's row (Q_TFSA) when it is in edit or insert state; its own
    // checks may throw, which ends the save.
    virtual void postPendingTfsa() = 0;
    // The editor's settlement-occurrence check; the shared one unless the window has its own.
    virtual bool ValidarOcorrenciaAcerto(double codigoOcorrencia);

    // Makes the pages current, in order.
    virtual void showPages(const QStringList& pages) = 0;
    virtual void focusControl(const QString& control) = 0;

    // The message box (nothing when the failure has no message), the pages, the focus when the
    // control can take it, the cleared columns, then the silent abort (throws Abort).
    [[noreturn]] virtual void applyFailure(const Failure& failure, Registro& row);
};

// The settlement occurrence of returns must exist and be a debit occurrence. Tells the user why
// not (the host's box, caption "Atenção") and gives false; 0 means none was given.
bool ValidarOcorrenciaAcerto(double codigoOcorrencia);

// An editor without a window: answers from its settings and records what it was asked to show.
class EditorSemJanela : public EditorValidacao {
public:
    int planoContasUnificado() const override { return plano; }
    bool canTakeFocus(const QString& control) const override { return focusable.contains(control); }
    void postPendingTfsa() override {
        if (tfsa)
            tfsa();
    }
    void showPages(const QStringList& pages) override { pagesShown += pages; }
    void focusControl(const QString& control) override { focused = control; }

    int plano = 0;
    QSet<QString> focusable;
    std::function<void()> tfsa;

    QStringList pagesShown;
    QString focused;
};

// The glue for a window whose pages and controls are found by objectName: a page becomes the
// current page of the tab widget that holds it; a control can take the focus when it is
// enabled, visible in the window (so on the page showing) and accepts the focus.
class EditorJanela : public EditorValidacao {
public:
    EditorJanela(QWidget* window, std::function<int()> plano, std::function<void()> tfsa);

    int planoContasUnificado() const override;
    bool canTakeFocus(const QString& control) const override;
    void postPendingTfsa() override;
    void showPages(const QStringList& pages) override;
    void focusControl(const QString& control) override;

private:
    QWidget* findWidget(const QString& name) const;

    QPointer<QWidget> window_;
    std::function<int()> plano_;
    std::function<void()> tfsa_;
};

} // namespace parametros::validacao
