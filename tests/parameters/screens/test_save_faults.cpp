// A fault at every statement of the parameters editor's save (the row and its notes, altered
// or new) and of each write of a sub-grid: after each failure the tables are as they were, the
// editor is still open with what the user typed, and one message was shown. Then the save goes
// through.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "platform/ui/ActionGuard.h"
#include "tests/support/FaultSweep.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

const QStringList kParametros = {QStringLiteral("KORVA_PEC.PARAMETROS")};
const QStringList kNaturezas = {QStringLiteral("KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO")};

} // namespace

class SaveFaults : public ScreensDb {
protected:
    // After a failed run: nothing written, the window open, one message.
    void expectNothingWritten(quint64 k, const QStringList& tables, const QString& before,
                              QWidget& editor) {
        SCOPED_TRACE(QStringLiteral("fault at statement %1").arg(k).toStdString());
        EXPECT_EQ(testdb::dump(*conn, tables), before);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
        messages.clear();
    }
};

TEST_F(SaveFaults, EditorSaveOfTheRowAndItsNotesIsAllOrNothing) {
    const struct {
        const char* name;
        bool novo;
    } cases[] = {{"AlteredRow", false}, {"NewRow", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QVariantMap model = companyValues(1);
        const QString before = testdb::dump(*conn, kParametros);
        const int company = c.novo ? 3 : 1;
        testdb::SweepFigures figures;
        withEditor(c.novo ? browse().B_Novo : browse().B_Altera,
                   [&](TF_ParametrosCompraGadoDetalhe& editor) {
                       QApplication::setActiveWindow(&editor);
                       if (c.novo) {
                           fillLike(model);
                           field("CODIGO_EMPRESA").setValue(company);
                       }
                       field("DIAS_LIMITE_ABATE").setValue(77);
                       auto* note = editor.findChild<QPlainTextEdit*>("mmDadosFolha");
                       ASSERT_NE(note, nullptr);
                       note->setPlainText(QStringLiteral("Nota da folha gravada com a linha"));
                       figures = testdb::sweepFaults(
                           *conn, [&] { editor.B_Grava->click(); },
                           [&](quint64 k) {
                               expectNothingWritten(k, kParametros, before, editor);
                               EXPECT_EQ(field("DIAS_LIMITE_ABATE").asInteger(), 77);
                               EXPECT_EQ(note->toPlainText(),
                                         QStringLiteral("Nota da folha gravada com a linha"));
                           });
                       EXPECT_FALSE(editor.isVisible());
                   });
        std::printf("[ figures  ] parameters save, %s: %llu statements, %llu faults\n", c.name,
                    static_cast<unsigned long long>(figures.statements),
                    static_cast<unsigned long long>(figures.faults));
        EXPECT_GT(figures.faults, 2u);
        EXPECT_EQ(figures.faults, figures.statements);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(company, "DIAS_LIMITE_ABATE").toInt(), 77);
        EXPECT_EQ(stored(company, "OBSERVACAO_FUNRURAL_FOLHA").toString(),
                  QStringLiteral("Nota da folha gravada com a linha"));
    }
}

// The natures-of-operation list writes each change at once: a new row, a changed one and a
// deleted one, each with a fault at each of its statements.
TEST_F(SaveFaults, EachWriteOfASubGridIsAllOrNothing) {
    exec("DELETE FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO WHERE "
         "SEQUENCIAL_CATEGORIA_ENTRADA = 11");
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        db::Query* natures = editor.query("Q_Paramentros_Natureza_Operacao");
        ASSERT_TRUE(natures && natures->isOpen());
        auto findOurs = [&] {
            for (natures->first(); !natures->eof(); natures->next())
                if (natures->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger() == 11)
                    return true;
            return false;
        };
        const struct {
            const char* name;
            std::function<void()> change; // the user's change, without its write
            std::function<void()> write;  // what the grid does to write it
            std::function<void()> kept;   // the user's change still shown
        } writes[] = {
            {"NewRow",
             [&] {
                 natures->append();
                 natures->fieldByName("CODIGO_EMPRESA").setValue(1);
                 natures->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(11);
                 natures->fieldByName("NATUREZA_DENTRO_ESTADO").setValue(1.101);
                 natures->fieldByName("NATUREZA_FORA_ESTADO").setValue(2.101);
                 natures->fieldByName("GERA_FINANCEIRO").setValue(0);
             },
             [&] { natures->post(); },
             [&] {
                 EXPECT_TRUE(natures->updatesPending());
                 EXPECT_EQ(natures->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger(), 11);
             }},
            {"ChangedRow",
             [&] {
                 ASSERT_TRUE(findOurs());
                 natures->edit();
                 natures->fieldByName("GERA_FINANCEIRO").setValue(1);
             },
             [&] { natures->post(); },
             [&] {
                 // A fault in the row's own checks leaves it in edit; one in its write leaves
                 // the change waiting for the save.
                 EXPECT_TRUE(natures->updatesPending() ||
                             natures->state() == db::DataSetState::Edit);
                 EXPECT_EQ(natures->fieldByName("GERA_FINANCEIRO").asInteger(), 1);
             }},
            {"DeletedRow", [&] { ASSERT_TRUE(findOurs()); }, [&] { natures->remove(); },
             [&] { EXPECT_TRUE(natures->updatesPending()); }},
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.name);
            messages.clear();
            const QString before = testdb::dump(*conn, kNaturezas);
            const testdb::SweepFigures figures = testdb::sweepFaults(
                *conn, [&] { ui::guard(w.write); },
                [&](quint64 k) {
                    expectNothingWritten(k, kNaturezas, before, editor);
                    w.kept();
                },
                [&] {
                    // The grid starts again from the stored rows, as after closing and
                    // opening the editor, and the user makes the change again.
                    natures->cancelUpdates();
                    w.change();
                });
            std::printf("[ figures  ] natures list, %s: %llu statements, %llu faults\n", w.name,
                        static_cast<unsigned long long>(figures.statements),
                        static_cast<unsigned long long>(figures.faults));
            EXPECT_GE(figures.faults, 1u);
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
            EXPECT_FALSE(natures->updatesPending());
            EXPECT_NE(testdb::dump(*conn, kNaturezas), before) << "the write went through";
        }
        editor.B_Sair->click();
    });
}
