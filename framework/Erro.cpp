/*
 * Turns failures into messages for the user. Once installed as the error handler, the window gets
 * each reported failure in Translate, which sends accounting inconsistencies to a window of their
 * own and has the database translate the rest before showing itself modally. The technical text is
 * kept next to the displayed one so that both can be copied together. The free functions at the
 * end do the database work: translating a message, and recording, listing and clearing
 * inconsistencies.
 */
#include "framework/Erro.h"

#include "framework/LostSession.h"
#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "framework/SpeedButton.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <memory>

namespace {

// A failure whose text contains this mark, in exactly this letter case, takes the accounting path.
const QString kAccountingMark = QStringLiteral("CTB_ONLINE");

// Anonymous blocks are written as their lines joined with nothing between them.
void runBlock(const QStringList& lines) {
    db::Query block;
    block.setSql({lines.join(QString())});
    block.execSql();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Fills the whole window, so it follows setFixedSize. It is created first, which keeps the
    // later widgets stacked above it.
    Image1->setGeometry(rect());
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image2->setGeometry(16, 12, 32, 32);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(16, 52, 447, 110);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);

    SpeedButton1 = new fw::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    SpeedButton1->setGeometry(200, 170, 79, 26);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // The menu belongs to the memo: its shortcut works while the memo has the focus.
    Fechar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Memo1->addAction(Copiarinformaestcnicas1);
    Memo1->addAction(Fechar1);
    // Without this policy the memo would open its own standard menu instead of asking for
    // PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    ui::connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                       &TF_Erro::Copiarinformaestcnicas1Click);
}

// The handler holds a plain pointer to this window, which therefore has to live as long as the
// handler can be called.
void TF_Erro::installAsErrorHandler() {
    ui::setErrorHandler([this](std::exception_ptr failure) { Translate(nullptr, failure); });
}

// The accounting mark is tested first: such a failure is neither translated nor shown here, and
// sMensagemTecnica keeps the text of the failure before it.
void TF_Erro::Translate(QObject*, std::exception_ptr E) {
    const QString message = ui::failureText(E);
    if (message.contains(kAccountingMark, Qt::CaseSensitive)) {
        ProcessarContabilizacaoInconsistencia(parentWidget());
        return;
    }
    // Stored before the window opens, because the copy action reads it while the window is
    // showing.
    sMensagemTecnica = message;
    showTranslated(message);
}

// Chooses between three texts: the fixed one for a lost session, the database's translation, or
// the raw message when translating fails with the session still alive.
void TF_Erro::showTranslated(const QString& message) {
    QString userMessage;
    if (fw::sessionLost()) {
        // The host cannot be asked any more; its answer would be this one.
        userMessage = fw::lostSessionMessage();
    } else {
        try {
            userMessage = mensagemErro(message);
        } catch (...) {
            // Asked a second time because the failed translation is itself a database call and may
            // be what revealed that the session is gone.
            if (!fw::sessionLost()) {
                // The host could not translate it: the user gets the raw text in a plain
                // error box rather than no message at all.
                ui::showError(message);
                return;
            }
            userMessage = fw::lostSessionMessage();
        }
    }
    Memo1->setPlainText(userMessage);
    ui::execModal(this);
}

// Serves both the OK button and the Fechar item; the result set here ends the modal run started in
// showTranslated.
void TF_Erro::SpeedButton1Click() {
    ui::setModalResult(this, ui::mrOk);
}

QString TF_Erro::supportText() const {
    const QStringList lines = {QStringLiteral("****** Mensagem Exibida ******"),
                               Memo1->toPlainText(), QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& line : lines) {
        QString l = line;
        // Line ends are first reduced to \n and then widened, so mixed input comes out uniform.
        // Widening \r\n directly would give \r\r\n.
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        l.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        text += l + QStringLiteral("\r\n");
    }
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    ui::copyToClipboard(supportText());
}

// The raw text travels as a bound parameter, so quotes inside it cannot break the statement. A
// failure here reaches the caller, and showTranslated handles it.
QString mensagemErro(const QString& rawText) {
    db::Query q;
    q.setSql({QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual")});
    q.paramByName(QStringLiteral("1")).setAsString(rawText);
    q.open();
    return q.fieldByName(QStringLiteral("mensagem")).asString();
}

void gravaInconsistencia() {
    // As runBlock adds no separators, the leading spaces keep BEGIN apart from the call: the text
    // sent starts with BEGIN  KORVA_FIS.
    runBlock({QStringLiteral("BEGIN"),
              QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});
}

// Both steps share one block, so an error in the procedure keeps the DELETE from running.
void zeraInconsistencia() {
    runBlock({QStringLiteral("BEGIN"),
              QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
              QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"),
              QStringLiteral("END;")});
}

// Records the inconsistencies, shows them if there are any, and then clears them. The recording
// stands outside the try block: if it fails, nothing is cleared and the error goes straight to the
// caller.
void ProcessarContabilizacaoInconsistencia(QWidget* parent) {
    gravaInconsistencia();
    try {
        auto window = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parent);
        // Closing first makes the open read the rows just recorded, even if the query was already
        // open.
        window->Q_Inconsistencia->close();
        window->Q_Inconsistencia->open();
        if (!window->Q_Inconsistencia->isEmpty())
            ui::execModal(window.get());
    } catch (...) {
        // Clears on failure too, then passes the error on. Should the clearing itself fail, its
        // error replaces the first one.
        zeraInconsistencia();
        throw;
    }
    // Reached once the user has closed the window, or at once when there was nothing to list. The
    // window and its query are already destroyed by then, at the end of the try block.
    zeraInconsistencia();
}
