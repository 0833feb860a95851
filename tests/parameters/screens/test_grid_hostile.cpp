// Every text of the hostile table typed (pasted) into each cell of the parameters editor's
// child grids that a user types into, on both engines: a text cell stores exactly what its cell
// editor took (cut to the column's size, which the editor keeps to); a reason code that does
// not exist, and any text in a number or a numeric code, is refused with a message of the
// module's and nothing is written. After each text the row is put back as it was and every
// table the lists write is compared with its state before.
//
// One database for the whole program; each grid has a test of its own.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

// Readable failures for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.left(200).toStdString() << '"';
}

namespace {

// The tables the editor's lists write at once.
const QStringList kListTables{"KORVA_PEC.PARAMETROS_SUMARIO",
                              "KORVA_PEC.TARA_GRUPO_ESPECIE",
                              "KORVA_PEC.PARAMETROS_FUNDESA",
                              "KORVA_PEC.PARAMETROS_TFSA",
                              "KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO",
                              "KORVA_PEC.PARAMETROS_FUNDEINFRA",
                              "KORVA_VEN.PRODUTO",
                              "KORVA_PEC.PARAMETROS"};

enum class Cell {
    Text,   // stored as its editor took it
    Code,   // a text code that must exist: refused, nothing written
    Number, // a number or a numeric code: refused, nothing written
};

struct GridCell {
    const char* grid;  // the grid's objectName
    const char* field; // the column typed into
    Cell cell;
    const char* table; // where the list stores its rows
    const char* key;   // the key column of that table (and of the list)
};

// Shows every page that holds the widget, as the user's clicks on the tabs do.
void showPagesOf(QWidget* w) {
    for (QWidget* page = w; page && page->parentWidget(); page = page->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
            stack->setCurrentWidget(page);
}

// The cell editor open in a grid (closed ones linger hidden until they are deleted).
QLineEdit* openCellEditor(ui::DBGrid* grid) {
    for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

bool editing(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

class GridHostile : public SharedScreensDb {
protected:
    // Opens the editor of company 1 and types every hostile text into the cell of the first
    // row of the grid, as the user does: the cell's editor opens, the text is pasted, Tab
    // commits it, and leaving the row posts it (which writes it).
    void typeEveryText(const GridCell& c) {
        const QString before = testdb::dump(*conn, kListTables);
        int typed = 0;
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& e) {
            auto* grid = e.findChild<ui::DBGrid*>(QString::fromUtf8(c.grid));
            ASSERT_NE(grid, nullptr) << c.grid;
            showPagesOf(grid);
            db::Query& list = *grid->dataModel()->dataSet();
            ASSERT_TRUE(list.isOpen() && !list.isEmpty()) << c.grid;
            const int column = grid->columnOf(QString::fromUtf8(c.field));
            ASSERT_GE(column, 0) << c.field;
            list.first();
            const QVariant key = list.fieldByName(QString::fromUtf8(c.key)).value();
            const QVariant original = storedValue(c, key);
            const int size = list.fieldByName(QString::fromUtf8(c.field)).size();
            for (const hostile::Text& t : hostile::texts()) {
                const std::string what = std::string(c.grid) + " / " + c.field + " / " + t.name;
                const QString inEditor = typeInto(grid, column, t.text);
                ++typed;
                ui::guard([&] {
                    if (editing(list))
                        list.post();
                });
                check(c, t, what, inEditor, size, original, storedValue(c, key));
                putBack(c, list, key, original);
                EXPECT_EQ(testdb::dump(*conn, kListTables), before) << what;
                messages.clear();
            }
            messages.answer(ui::mrNo); // "Dados alterados...": nothing of the row is saved
        });
        EXPECT_EQ(typed, int(hostile::texts().size()));
        EXPECT_EQ(testdb::dump(*conn, kListTables), before);
    }

    QString typeInto(ui::DBGrid* grid, int column, const QString& text) {
        const QModelIndex cell = grid->model()->index(0, column);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QLineEdit* editor = openCellEditor(grid);
        if (!editor) {
            ADD_FAILURE() << "no cell editor opened";
            return {};
        }
        QApplication::clipboard()->setText(text);
        editor->selectAll();
        editor->paste();
        const QString took = editor->text();
        QTest::keyClick(editor, Qt::Key_Tab); // commits the cell and goes to the next one
        return took;
    }

    void check(const GridCell& c, const hostile::Text& t, const std::string& what,
               const QString& inEditor, int size, const QVariant& original,
               const QVariant& stored) {
        const QStringList shown = messages.texts();
        for (const QString& m : shown)
            EXPECT_FALSE(hostile::looksLikeDriverText(m)) << what << ": " << m.toStdString();
        if (c.cell != Cell::Text) {
            // Blanks only empty the cell; anything else is refused before it is stored.
            if (!t.text.trimmed().isEmpty()) {
                EXPECT_FALSE(shown.isEmpty()) << what << ": refused without a word";
                EXPECT_EQ(stored, original) << what;
            }
            return;
        }
        if (size > 0) {
            EXPECT_LE(inEditor.size(), size) << what << ": the cell takes more than the column";
        }
        EXPECT_EQ(inEditor, t.text.left(inEditor.size())) << what;
        if (t.unstorable)
            return; // refused with words of the module's, or stored as the column takes it
        EXPECT_TRUE(shown.isEmpty()) << what << ": " << shown.join('|').left(300).toStdString();
        EXPECT_EQ(stored.toString(), inEditor) << what;
    }

    QVariant storedValue(const GridCell& c, const QVariant& key) {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                          .arg(QString::fromUtf8(c.field), QString::fromUtf8(c.table),
                               QString::fromUtf8(c.key)),
                      {{QStringLiteral("k"), key}});
    }

    // The row as it was, in the table and in the list.
    void putBack(const GridCell& c, db::Query& list, const QVariant& key,
                 const QVariant& original) {
        if (editing(list))
            list.cancel();
        if (storedValue(c, key) != original)
            exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :k")
                     .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.field),
                          QString::fromUtf8(c.key)),
                 {{QStringLiteral("v"), original}, {QStringLiteral("k"), key}});
        list.close();
        list.open();
    }
};

class EveryCell : public GridHostile, public ::testing::WithParamInterface<GridCell> {};

TEST_P(EveryCell, TakesTheTextAsTypedOrRefusesIt) {
    typeEveryText(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, EveryCell,
    ::testing::Values(
        GridCell{"cxGridParametrosSumarioDBBTV", "MOTIVO_SUMARIO_TAG", Cell::Text,
                 "KORVA_PEC.PARAMETROS_SUMARIO", "ID_PARAMETROS_SUMARIO"},
        GridCell{"cxGridParametrosSumarioDBBTV", "MOTIVO_SUMARIO_DESCRICAO", Cell::Text,
                 "KORVA_PEC.PARAMETROS_SUMARIO", "ID_PARAMETROS_SUMARIO"},
        GridCell{"cxGridParametrosSumarioDBBTV", "MOTIVO_SIGLA_BREVANTA", Cell::Code,
                 "KORVA_PEC.PARAMETROS_SUMARIO", "ID_PARAMETROS_SUMARIO"},
        GridCell{"grdTaraPesagemDBTableView1", "TARA", Cell::Number, "KORVA_PEC.TARA_GRUPO_ESPECIE",
                 "ID_TARA_GRUPO_ESPECIE"},
        GridCell{"cxGridFundesaDBTableView1", "VALOR_INDICE", Cell::Number,
                 "KORVA_PEC.PARAMETROS_FUNDESA", "ID_PARAMETROS_FUNDESA"},
        GridCell{"cxGridTFSADBTableView1", "ID_ESPECIE_GADO", Cell::Number,
                 "KORVA_PEC.PARAMETROS_TFSA", "ID_PARAMETROS_TFSA"},
        GridCell{"cxGridTFSADBTableView1", "ALIQUOTA", Cell::Number, "KORVA_PEC.PARAMETROS_TFSA",
                 "ID_PARAMETROS_TFSA"},
        GridCell{"cxGridNaturezaOperacaoDBTableView1", "SEQUENCIAL_CATEGORIA_ENTRADA", Cell::Number,
                 "KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO", "ID_PARAMETROS_NAT_OPERACAO"},
        GridCell{"cxGridNaturezaOperacaoDBTableView1", "NATUREZA_DENTRO_ESTADO", Cell::Number,
                 "KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO", "ID_PARAMETROS_NAT_OPERACAO"},
        GridCell{"cxGridNaturezaOperacaoDBTableView1", "NATUREZA_FORA_ESTADO", Cell::Number,
                 "KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO", "ID_PARAMETROS_NAT_OPERACAO"},
        GridCell{"cxRemocaoCupim", "ID_ESPECIE_GADO_CUPIM", Cell::Number, "KORVA_VEN.PRODUTO",
                 "SEQUENCIAL_PRODUTO"},
        GridCell{"cxGridFundeinfraCategoriaDBTableView1", "CATEGORIA_ENTRADA_ISENTA", Cell::Number,
                 "KORVA_PEC.PARAMETROS_FUNDEINFRA", "ID_PARAMETROS_FUNDEINFRA"},
        GridCell{"cxGridFundeinfraFornecedorDBTableView1", "CODIGO_FORNECEDOR_ISENTO", Cell::Number,
                 "KORVA_PEC.PARAMETROS_FUNDEINFRA", "ID_PARAMETROS_FUNDEINFRA"}),
    [](const ::testing::TestParamInfo<GridCell>& info) {
        return std::string(info.param.grid) + "_" + info.param.field;
    });

} // namespace
