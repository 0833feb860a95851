// The hostile texts typed into the parameters editor through korva-host and the real module
// library, on both engines: pasted into a lookup code of a text column (looked up, "not found"
// shown, nothing stored), into one of a number column (refused with the field's message, the
// focus kept), and into the Funrural note memo and a text field, then saved: the database holds
// exactly what the window showed. A text no engine can store is refused on save with one
// message naming the field, and the editor stays open with it.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");

const QString kMemo = kEditor + QStringLiteral("/mmDadosFolha");
const QString kText = kEditor + QStringLiteral("/dbedt_DESCRICAO_FUNRURAL");
const QString kTextCode = kEditor + QStringLiteral("/Edt_SequencialEspecieTitulo");
const QString kNumberCode = kEditor + QStringLiteral("/edtTipoImpostoGilrat");

// One text of each kind of the table (every text of it goes through the same screens in the
// screens' own tests, without a host).
const char* const kTexts[] = {"quote closing the literal",
                              "statement after a quote",
                              "backslash before quote",
                              "like wildcards",
                              "named parameter",
                              "very long",
                              "tab, line breaks, escape",
                              "invalid UTF-8 pasted",
                              "long, outside the basic plane",
                              "nul character",
                              "lone surrogate"};

hostile::Text textNamed(const char* name) {
    for (const hostile::Text& t : hostile::texts())
        if (QLatin1String(t.name) == QLatin1String(name))
            return t;
    ADD_FAILURE() << "no hostile text named " << name;
    return {name, QString()};
}

class HostileE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    void openEditorOnCompany1(e2e::Host& host) {
        const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
        for (int r = 0; r < list.rows.size(); ++r)
            if (list.cell(r, "Código") == "1")
                host.gridSelect(kBrowse + "/DBGrid1", r, "Código");
        host.click(kBrowse + "/B_Altera");
        ASSERT_TRUE(host.waitForWindow(kEditor));
    }
    static void showPages(e2e::Host& host, const QStringList& pages) {
        for (const QString& page : pages)
            host.selectPage(kEditor + "/" + page);
    }
    // What the user was told, closed as the user would: a message box (OK), or the error
    // dialog that shows a refused value ("" when neither is up).
    static QString told(e2e::Host& host) {
        if (host.windowNames().contains("F_Erro")) {
            const QString text = host.control("F_Erro/Memo1").text;
            host.click("F_Erro/SpeedButton1");
            EXPECT_TRUE(host.waitForWindowGone("F_Erro"));
            return text;
        }
        const auto box = host.message();
        if (!box)
            return {};
        host.answer("OK");
        return box->text;
    }
    // Pastes into a code field and leaves it with Tab; gives what the user was told.
    static QString pasteAndLeave(e2e::Host& host, const QString& field, const QString& text) {
        host.setFocus(field);
        host.paste(field, text);
        host.key(field, "Tab");
        return told(host);
    }
    QVariant stored(const QString& column) {
        return database->scalar(
            QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                .arg(column));
    }

    QString url;
    std::unique_ptr<db::Connection> database;
};

TEST_F(HostileE2e, PastedTextsAreLookedUpRefusedOrSavedAsTheWindowShowsThem) {
    e2e::HostOptions options;
    options.databaseUrl = url;
    auto host = std::make_unique<e2e::Host>(options);
    ASSERT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
    const QString gilrat = stored("TIPO_IMPOSTO_GILRAT").toString();
    // The species is stored as its key; the field shows its code.
    const QString especieKey = stored("SEQUENCIAL_ESPECIE_TITULO").toString();
    const QString especie =
        database
            ->scalar("SELECT CODIGO_ESPECIE FROM KORVA_FIN.ESPECIE_TITULO WHERE "
                     "SEQUENCIAL_ESPECIE_TITULO = :k",
                     {{"k", stored("SEQUENCIAL_ESPECIE_TITULO")}})
            .toString();
    int saved = 0, refused = 0;
    for (const char* name : kTexts) {
        const hostile::Text t = textNamed(name);
        SCOPED_TRACE(t.name);
        openEditorOnCompany1(*host);

        // A code of a number column: refused with the field's message, the focus kept.
        showPages(*host, {"TabSheet1", "tsFunrural", "tsComposicaoAliquota"});
        const QString numberRefusal = pasteAndLeave(*host, kNumberCode, t.text);
        EXPECT_TRUE(numberRefusal.contains(QString::fromUtf8("não é um valor inteiro válido")))
            << numberRefusal.toStdString();
        EXPECT_TRUE(numberRefusal.contains("TIPO_IMPOSTO_GILRAT", Qt::CaseInsensitive));
        EXPECT_TRUE(host->control(kNumberCode).focused);
        EXPECT_TRUE(pasteAndLeave(*host, kNumberCode, gilrat).isEmpty());

        // A code of a text column: looked up, and found nowhere (or refused, when no engine can
        // store it).
        showPages(*host, {"TabSheet1", "tsRessarcimento"});
        const QString lookup = pasteAndLeave(*host, kTextCode, t.text);
        if (t.unstorable)
            EXPECT_TRUE(lookup.contains("CODIGO_ESPECIE_RESSARCIMENTO", Qt::CaseInsensitive) &&
                        lookup.contains(QString::fromUtf8("não pode ser gravado")))
                << lookup.toStdString();
        else
            EXPECT_EQ(lookup, QString::fromUtf8("Espécie informada não cadastrada!"));
        EXPECT_TRUE(pasteAndLeave(*host, kTextCode, especie).isEmpty());

        // A text field, left with Tab: taken, or refused when no engine can store it.
        showPages(*host, {"TabSheet1", "tsFunrural", "tsFunruralGeral"});
        host->setFocus(kText);
        host->paste(kText, t.text);
        host->key(kText, "Tab");
        const QString textRefusal = told(*host);
        if (t.unstorable) {
            EXPECT_TRUE(textRefusal.contains("DESCRICAO_FUNRURAL", Qt::CaseInsensitive) &&
                        textRefusal.contains(QString::fromUtf8("não pode ser gravado")))
                << textRefusal.toStdString();
            EXPECT_EQ(host->control(kText).text, t.text) << "the text is kept";
            host->paste(kText, QString());
            host->key(kText, "Tab");
        } else {
            EXPECT_EQ(textRefusal.toStdString(), "");
        }
        const QString textShown = host->control(kText).text;

        // The note, then Save.
        showPages(*host, {"tsDadosAdicionaisDanfe", "tsFolhaPagamento"});
        host->setFocus(kMemo);
        host->paste(kMemo, t.text);
        const QString memoShown = host->control(kMemo).text;
        host->click(kEditor + "/B_Grava");
        if (t.unstorable) {
            const QString refusal = told(*host);
            EXPECT_TRUE(refusal.contains("OBSERVACAO_FUNRURAL_FOLHA", Qt::CaseInsensitive) &&
                        refusal.contains(QString::fromUtf8("não pode ser gravado")))
                << refusal.toStdString();
            EXPECT_TRUE(host->windowNames().contains(kEditor)) << "the editor stays open";
            EXPECT_EQ(host->control(kMemo).text, t.text) << "with the user's text";
            // Leaving is refused the same way while the memo holds the text, as for any value
            // its field refuses; emptied, the editor closes without saving.
            host->click(kEditor + "/B_Sair");
            EXPECT_TRUE(told(*host).contains("OBSERVACAO_FUNRURAL_FOLHA", Qt::CaseInsensitive));
            EXPECT_TRUE(host->windowNames().contains(kEditor));
            host->paste(kMemo, QString());
            host->click(kEditor + "/B_Sair");
            if (host->message()) // "Dados alterados...", when the row holds another change
                host->answer(QString::fromUtf8("Não"));
            ASSERT_TRUE(host->waitForWindowGone(kEditor));
            EXPECT_NE(stored("OBSERVACAO_FUNRURAL_FOLHA").toString(), t.text);
            ++refused;
            continue;
        }
        EXPECT_EQ(told(*host).toStdString(), "");
        ASSERT_TRUE(host->waitForWindowGone(kEditor));
        EXPECT_EQ(stored("OBSERVACAO_FUNRURAL_FOLHA").toString(), memoShown)
            << hostile::shown(memoShown);
        EXPECT_EQ(stored("DESCRICAO_FUNRURAL").toString(), textShown) << hostile::shown(textShown);
        EXPECT_EQ(stored("TIPO_IMPOSTO_GILRAT").toString(), gilrat);
        EXPECT_EQ(stored("SEQUENCIAL_ESPECIE_TITULO").toString(), especieKey);
        ++saved;
    }
    std::printf("[ figures  ] korva-host: %d texts saved, %d refused\n", saved, refused);
    host->click(kBrowse + "/B_Sair");
    EXPECT_EQ(host->waitForExit(), 0) << host->log().toStdString();
}

} // namespace
