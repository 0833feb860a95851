#pragma once

#include <QWidget>
#include <exception>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QAction;

namespace fw {
class SpeedButton;
}

// The module's answer to every failure no handler catches: the host database turns the raw
// text into the user's message, which this small borderless window shows; the raw text is kept
// so that both can be copied for support. Failures of the host's online accounting list the
// accounting inconsistencies instead.
class TF_Erro : public QWidget {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    fw::SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The application-wide failure handler (installed by DBSync).
    void Translate(QObject* Sender, std::exception_ptr E);
    // Installs Translate as the handler of every failure of a user action.
    void installAsErrorHandler();

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The raw message of the last failure shown.
    QString mensagemTecnica() const { return sMensagemTecnica; }
    // The support text: the shown message and the raw one, CR LF after every line.
    QString supportText() const;

private:
    void showTranslated(const QString& message);
    QString sMensagemTecnica;
};

// The accounting path: the host records the inconsistencies, the list is shown when it has
// rows, and the host's table is emptied whatever happened.
void ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

// The message the host gives the user for a raw failure text (may be several lines).
// Failures go on to the caller.
QString mensagemErro(const QString& rawText);
// The host's accounting inconsistencies of the session's company: recorded into
// KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, and that table emptied again.
void gravaInconsistencia();
void zeraInconsistencia();
