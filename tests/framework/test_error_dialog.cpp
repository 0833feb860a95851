/*
 * Tests what the user sees after a failure: the TF_Erro window, which has the database host turn a
 * raw driver text into a readable message, or the list of accounting inconsistencies for a text
 * with the accounting mark. Failures arrive through ui::guard with the window installed as error
 * handler, or by a direct call to Translate. The fixture records windows in runner and plain
 * messages in messages, so checking both shows which way a failure went. The error handler, the
 * print function and the default grid looks are shared state, and the tests that set them put them
 * back.
 */
#include "framework/Erro.h"
#include "framework/LostSession.h"
#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "framework/SpeedButton.h"
#include "module/DataModuleLibrary.h"
#include "module/DbRoutines.h"
#include "platform/db/Errors.h"
#include "platform/ui/ActionGuard.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Wraps the text as an exception pointer, the form Translate takes, without a throw and catch in
// each test.
std::exception_ptr failure(const QString& text) {
    return std::make_exception_ptr(db::DatabaseError(text));
}

// Used purely as input text, so it serves on either engine; no test breaks a constraint to get it.
const QString kUnique = QStringLiteral("UNIQUE constraint failed: demo_item.codigo");

class ErrorDialog : public FrameworkDb {
protected:
    // Asks the host for its own translation, so the expected text is not written out here and
    // follows the host's wording.
    QString hostMessage(const QString& raw) {
        return conn
            ->scalar(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                     {{QStringLiteral("1"), raw}})
            .toString();
    }
    // A table name cannot be a bound parameter, so it is put into the statement's text; the
    // callers pass literals.
    int rows(const char* table) {
        return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }
    TF_Erro erro;
};

TEST_F(ErrorDialog, ShowsTheHostsMessageAndKeepsTheRawText) {
    const QString expected = hostMessage(kUnique);
    ASSERT_FALSE(expected.isEmpty());
    QString shown;
    // Has to be registered before the failure, because the window opens and closes inside the
    // guard call. The memo is read while the window is still up.
    runner.then([&](QWidget* w) {
        shown = erro.Memo1->toPlainText();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Return must reach the window with the focus in the memo, the place where a text editor
        // could swallow the key.
        erro.Memo1->setFocus();
        QTest::keyClick(erro.Memo1, Qt::Key_Return); // Fechar1
    });
    erro.installAsErrorHandler();
    ui::guard([] { throw db::DatabaseError(kUnique); });
    // The handler uses erro, which dies with the fixture, so it is removed as soon as the guard
    // returns.
    ui::setErrorHandler({});
    ASSERT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(runner.shown[0].className, QStringLiteral("TF_Erro"));
    EXPECT_EQ(runner.shown[0].result, ui::mrOk);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(erro.mensagemTecnica(), kUnique);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ErrorDialog, CopiesTheSupportTextLineByLine) {
    // The host separates its lines with a line feed, while the copied text uses CR LF, so both are
    // split into lines before they are compared.
    const QStringList hostLines = hostMessage(kUnique).split('\n');
    ASSERT_GE(hostLines.size(), 2) << "the host gives a message of several lines for this one";
    erro.Translate(nullptr, failure(kUnique));
    erro.Copiarinformaestcnicas1->trigger();
    const QString copied = QApplication::clipboard()->text();
    ASSERT_TRUE(copied.endsWith(QStringLiteral("\r\n")));
    QStringList lines = copied.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the final CR LF
    // The layout is the heading, the host's lines, an empty line, the second heading and the raw
    // text.
    QStringList expected = {QStringLiteral("****** Mensagem Exibida ******")};
    expected << hostLines << QString() << QStringLiteral("****** Mensagem Técnica ******")
             << kUnique;
    EXPECT_EQ(lines, expected);
}

TEST_F(ErrorDialog, SilentAbortShowsNothing) {
    erro.installAsErrorHandler();
    // The guard still returns false for an abort, but the handler adds nothing: the warning given
    // before the throw stays the only message.
    EXPECT_FALSE(ui::guard([] {
        ui::showWarning(QStringLiteral("Atenção! Informe o código."));
        throw Abort();
    }));
    ui::setErrorHandler({});
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList({"Atenção! Informe o código."}));
}

TEST_F(ErrorDialog, UntranslatableFailureFallsBackToThePlainText) {
    // Without the session the host cannot be asked, so the raw text comes as a plain message and
    // no window opens.
    database->detach();
    erro.Translate(nullptr, failure(QStringLiteral("falha qualquer")));
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList({"falha qualquer"}));
}

// Once the server has ended the session the host cannot translate anything: the dialog shows
// the short message of a lost session, and the driver's text stays only in the support text.
TEST_F(ErrorDialog, LostSessionShowsTheShortMessage) {
    if (testdb::engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a database file has no session a server could end";
    endSessionOnServer();
    QString raw;
    try {
        // The loss shows up only when a statement is next sent, so this update is here to fail and
        // to supply the driver's text.
        database->connection().exec(QStringLiteral("UPDATE demo_item SET obs = 'x'"));
    } catch (const db::DatabaseError& e) {
        raw = e.message();
    }
    ASSERT_FALSE(raw.isEmpty());
    // The short message depends on the session being known as lost, so the test stops here if it
    // is not.
    ASSERT_TRUE(database->sessionLost());
    erro.Translate(nullptr, failure(raw));
    ASSERT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(runner.shown[0].className, QStringLiteral("TF_Erro"));
    EXPECT_EQ(erro.Memo1->toPlainText(), fw::lostSessionMessage());
    EXPECT_EQ(erro.mensagemTecnica(), raw);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
}

// A database opened read-only refuses the write with the host's short message.
TEST_F(ErrorDialog, ReadOnlyDatabaseShowsTheHostsMessage) {
    const bool pg = testdb::engine() == db::Engine::PostgreSQL;
    // Each engine has its own switch. PostgreSQL's applies to the transactions started after it,
    // SQLite's to the connection at once.
    conn->execNative(pg ? QStringLiteral("SET default_transaction_read_only = on")
                        : QStringLiteral("PRAGMA query_only = 1"));
    QString raw;
    try {
        database->connection().exec(QStringLiteral("UPDATE demo_item SET obs = 'x'"));
    } catch (const db::DatabaseError& e) {
        raw = e.message();
    }
    // An empty text would mean that the update went through.
    ASSERT_FALSE(raw.isEmpty());
    erro.Translate(nullptr, failure(raw));
    conn->execNative(pg ? QStringLiteral("SET default_transaction_read_only = off")
                        : QStringLiteral("PRAGMA query_only = 0"));
    // Section 0 to 0 is the first line alone; the rest of the message is not compared.
    EXPECT_EQ(erro.Memo1->toPlainText().section('\n', 0, 0),
              QStringLiteral("O banco de dados está aberto somente para leitura."))
        << raw.toStdString();
}

TEST_F(ErrorDialog, AccountingFailureWithNoInconsistencyShowsNothing) {
    conn->exec(QStringLiteral("DELETE FROM korva_fis.inconsistencia_pendente"));
    // An ordinary failure goes first, so that there is a kept text which the accounting failure
    // could wrongly overwrite.
    erro.Translate(nullptr, failure(kUnique));
    erro.Translate(nullptr, failure(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento inválido")));
    EXPECT_EQ(runner.shown.size(), 1); // only the first failure's window
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(erro.mensagemTecnica(), kUnique); // the accounting message is not kept
    EXPECT_EQ(rows("korva_fis.inconsistencia_contabilizacao"), 0);
}

TEST_F(ErrorDialog, AccountingFailureListsTheInconsistenciesThenClearsThem) {
    ASSERT_EQ(rows("korva_fis.inconsistencia_pendente"), 2);
    TF_ProcessarContabilizacaoInconsistencia* shownWindow = nullptr;
    QString footer, period, company;
    int listed = 0;
    // What the checks below need is copied out here, because the window may be used only while it
    // is open.
    runner.then([&](QWidget* w) {
        shownWindow = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
        ASSERT_NE(shownWindow, nullptr);
        listed = shownWindow->Q_Inconsistencia->recordCount();
        footer = shownWindow->cxGrid1->footerText(0);
        period = shownWindow->sPeriodoContabil;
        company = shownWindow->sEmpresaContabil;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(shownWindow->B_Imprime->text(), QStringLiteral("&Imprime"));
        EXPECT_EQ(shownWindow->cxGrid1->grid()->model()->headerData(5, Qt::Horizontal).toString(),
                  QStringLiteral("Descrição"));
    });
    ProcessarContabilizacaoInconsistencia();
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(footer.startsWith(QStringLiteral("Total:"))) << footer.toStdString();
    EXPECT_TRUE(footer.endsWith(QStringLiteral("2"))) << footer.toStdString();
    const QString today = DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    // The period runs from today to today by the server's clock, which can differ from the
    // client's near midnight.
    EXPECT_EQ(period, today + QStringLiteral(" a ") + today);
    EXPECT_EQ(company, NomeDaEmpresa(1));
    // Two empty names would also compare equal, so the name must be there.
    EXPECT_FALSE(company.isEmpty());
    // Both tables have to end up empty, or the next accounting failure would list the same rows
    // again.
    EXPECT_EQ(rows("korva_fis.inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(rows("korva_fis.inconsistencia_pendente"), 0);
}

TEST_F(ErrorDialog, InconsistencyPrintStaysOffUntilAPrinterIsInstalled) {
    using Window = TF_ProcessarContabilizacaoInconsistencia;
    // Resets the shared print function even when an ASSERT leaves the test early, as it refers to
    // the locals below.
    struct Uninstall {
        ~Uninstall() { Window::printReport() = nullptr; }
    } uninstall;
    Window window;
    window.show();
    EXPECT_FALSE(window.B_Imprime->isEnabled());

    int printed = 0;
    Window::printReport() = [&](Window& w) {
        EXPECT_EQ(&w, &window);
        ++printed;
    };
    // The button looks for a printer at show, so the window has to be shown again after one is
    // installed.
    window.hide();
    window.show();
    ASSERT_TRUE(window.B_Imprime->isEnabled());
    window.B_Imprime->click();
    EXPECT_EQ(printed, 1);
}

// The inconsistency list is a view of the grid library: it is drawn with the shared table
// sheet (Verdana 8, grey titles and totals, blue highlighted row).
TEST_F(ErrorDialog, InconsistencyListTakesTheSharedTableSheet) {
    korva::GridStyleRepository repository;
    // The defaults are set before the window is built; the grid already has its look without being
    // shown.
    ui::setDefaultGridLooks(repository.look(*repository.sheet(QStringLiteral("Default"))),
                            repository.look(*repository.sheet(QStringLiteral("Default2"))));
    struct Forget {
        ~Forget() { ui::setDefaultGridLooks(std::nullopt, std::nullopt); }
    } forget;
    TF_ProcessarContabilizacaoInconsistencia window;
    ui::DBGrid* grid = window.cxGrid1->grid();
    ASSERT_TRUE(grid->look().has_value());
    EXPECT_EQ(grid->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(grid->font().pointSize(), 8);
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Highlight),
              QColor(0x0A, 0x24, 0x6A));
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::HighlightedText),
              QColor(Qt::white));
    EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::Button),
              QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ErrorDialog, AccountingMarkIsCaseSensitive) {
    // In lower case the text does not carry the mark, so it goes to the ordinary window and the
    // two pending rows stay untouched.
    erro.Translate(nullptr, failure(QStringLiteral("ctb_online em minúsculas")));
    EXPECT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(runner.shown[0].className, QStringLiteral("TF_Erro"));
    EXPECT_EQ(rows("korva_fis.inconsistencia_pendente"), 2);
}

} // namespace
