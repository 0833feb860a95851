/*
 * Runs the dialog that copies one item of an ICMS group. The constructor builds a panel bound to
 * the item list and a panel of entry fields, and FormShow fills the entry fields from the list's
 * current row. Leaving a field, or choosing a row in its search, looks up the description of the
 * code for the label beside it. SpeedButton5Click checks the codes again, looks for a duplicate,
 * then has icms::copia::insereCopia write the copy and reread the list in one transaction. The
 * list belongs to the opening window and must stand on the row to copy.
 */
#include "icms/copia/GrupoIcmsDetalheCopiar.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "icms/copia/CopiaItem.h"
#include "module/Conversions.h"
#include "module/DbRoutines.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumEdit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QValidator>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Turns the text of a field into upper case. It answers Acceptable for whatever it gets, so it
// never refuses input; whether the code exists is checked elsewhere.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// In the nature of operation a typed full stop is the decimal comma of the host's number format.
class StopAsComma : public QObject {
public:
    // The field is also the parent, so the filter lives as long as the field and nobody has to
    // keep a pointer to it.
    explicit StopAsComma(QLineEdit* field) : QObject(field) { field->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only a key press whose text is exactly "." is replaced. Pasted text keeps its full
        // stops, which naturezaComoNumero reads just as well.
        if (e->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(e)->text() != QLatin1String("."))
            return false;
        static_cast<QLineEdit*>(watched)->insert(QStringLiteral(","));
        // Reporting the event as handled keeps the full stop itself out of the field: typing
        // "5.101" leaves "5,101".
        return true;
    }
};

TF_PesquisaGlobal& pesquisaGlobal() {
    if (!F_PesquisaGlobal) {
        // The library creates the dialog at start-up; a window used on its own makes one.
        auto* dialog = new TF_PesquisaGlobal(nullptr);
        // The dialog has no parent to delete it, so its deletion is tied to the end of the
        // application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    // Relies on the new dialog having put itself into F_PesquisaGlobal, since the local pointer is
    // not stored there.
    return *F_PesquisaGlobal;
}

// The first search dialog over a statement of ours, the list without its search panel; the
// second column of the chosen row.
QVariant pesquisa(const char* sql) {
    // The dialog is shared, so the statement and both options are set anew on each call.
    // Statements passed in must select the description first and the code second, because the
    // second column is what comes back.
    TF_PesquisaGlobal& dialog = pesquisaGlobal();
    dialog.Query->close();
    dialog.Query->setSql({u8(sql)});
    dialog.ResultField = 2;
    dialog.WordSearch = false;
    return dialog.Open();
}

using db::isNull;

// Looks up the normalized code, the same form the insert stores, so a typed "go" is found as "GO".
QVariant descricaoDestino(const QString& destino) {
    return BuscaCampo(QStringLiteral("korva_fis.regiao_uf"), QStringLiteral("descricao"),
                      QStringLiteral("codigo_regiao_uf"), icms::copia::destinoNormalizado(destino));
}

// The extra condition leaves out inactive categories: their code finds no description here, even
// though the row exists.
QVariant descricaoCategoria(double categoria) {
    return BuscaCampo(QStringLiteral("korva_ven.categoria_pedido"), QStringLiteral("descricao"),
                      QStringLiteral("sequencial_categoria_pedido"), categoria, " ativa = 1 ");
}

// Text that is no number gives Null without a query, which the copy treats like a code that is not
// in the table.
QVariant nomeNatureza(const QString& natureza) {
    double codigo = 0;
    if (!icms::copia::naturezaComoNumero(natureza, &codigo))
        return {};
    return BuscaCampo(QStringLiteral("korva_mat.natureza_operacao"), QStringLiteral("nome"),
                      QStringLiteral("codigo_natureza_operacao"), codigo);
}

// Trimmed as the insert trims it, so the code checked is the code written.
QVariant descricaoSituacao(const QString& situacao) {
    return BuscaCampo(QStringLiteral("korva_fis.situacao_tributaria"), QStringLiteral("descricao"),
                      QStringLiteral("codigo_situacao_tributaria"), situacao.trimmed());
}

} // namespace

// The base class is initialized before origem_, so origem.owner is read before the structure is
// moved from. After that only origem_ may be used.
TF_Grupo_Icms_Detalhe_Copiar::TF_Grupo_Icms_Detalhe_Copiar(OrigemCopiaItem origem)
    : TF_Single_Form(origem.owner), origem_(std::move(origem)) {
    // Having an owner would otherwise embed the form in it; the flag makes it a window of its own.
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("F_Grupo_Icms_Detalhe_Copiar"));
    setWindowTitle(QStringLiteral("Copiar Item Grupo ICMS"));
    SpeedButton5 = addToolButton(QStringLiteral("SpeedButton5"), QStringLiteral("&Copiar"),
                                 QStringLiteral("Copiar item"), B_Sair);
    auto* outer = new QVBoxLayout(ClientArea);
    outer->setContentsMargins(6, 6, 6, 6);
    // Both builders have to run before the panels are added below, because they create PanelOrigem
    // and PanelDestino.
    buildOrigem();
    buildDestino();
    outer->addWidget(PanelOrigem);
    outer->addWidget(PanelDestino);
    outer->addStretch(1);
    fw::onClick(SpeedButton5, this, [this] { SpeedButton5Click(); });
    resize(560, 420);
}

void TF_Grupo_Icms_Detalhe_Copiar::buildOrigem() {
    auto* box = new QGroupBox(QStringLiteral("Origem"), ClientArea);
    box->setObjectName(QStringLiteral("PanelOrigem"));
    PanelOrigem = box;
    auto* grid = new QGridLayout(box);
    // One line of the panel: a null description means the list has no text column to show beside
    // the code.
    struct Row {
        const char* caption;
        const char* code;
        const char* description;
    };
    const Row rows[] = {
        {"Grupo ICMS", "SEQUENCIAL_ITEM_GRUPO_ICMS", nullptr},
        {"Destino", "DESTINO", "DESCRICAO_DESTINO"},
        {"Categoria Pedido", "SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO_CATEGORIA"},
        {"Natureza Operação", "CODIGO_NATUREZA_OPERACAO", "NOME"},
        {"Situação Tributária", "CODIGO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_TRIBUTARIA"},
        {"Alíquota", "ALIQUOTA", nullptr},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(u8(row.caption), box), r, 0);
        for (int c = 0; c < 2; ++c) {
            // Pass 0 puts the code in grid column 1, pass 1 puts the description in grid column 2.
            const char* column = c == 0 ? row.code : row.description;
            if (!column)
                continue;
            auto* text = new ui::DBText(box);
            text->setObjectName(QStringLiteral("Origem_") + QString::fromLatin1(column));
            text->setDataSource(origem_.dsItens);
            text->setDataField(QString::fromLatin1(column));
            grid->addWidget(text, r, 1 + c);
        }
        // Two rows have no description: "Grupo ICMS" at r = 0 and "Alíquota" at r = 5. The test on
        // r leaves the percent sign to the rate alone.
        if (!row.description && r > 0)
            grid->addWidget(new QLabel(QStringLiteral("%"), box), r, 2);
        ++r;
    }
    grid->setColumnStretch(2, 1);
}

void TF_Grupo_Icms_Detalhe_Copiar::buildDestino() {
    auto* box = new QGroupBox(QStringLiteral("Destino"), ClientArea);
    box->setObjectName(QStringLiteral("PanelDestino"));
    PanelDestino = box;
    auto* grid = new QGridLayout(box);
    const auto button = [&](const char* name) {
        auto* b = new fw::SpeedButton(box);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        // Without a focus policy a click leaves the focus where it is, and the Tab key goes from
        // field to field past the buttons.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const auto description = [&](const char* name) {
        auto* l = new QLabel(box);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(220);
        return l;
    };
    const auto line = [&](const char* name) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(100);
        return e;
    };
    const auto number = [&](const char* name, int decimals) {
        auto* e = new TNumEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimals(decimals);
        e->setShowSeparator(true);
        e->setMaximumWidth(100);
        return e;
    };

    Edit1 = line("Edit1");
    Edit1->setValidator(new UpperCase(Edit1));
    B_Destino = button("B_Destino");
    LblDestino = description("LblDestino");
    nEdit2 = number("nEdit2", 0);
    B_Categoria = button("B_Categoria");
    LblCategoria = description("LblCategoria");
    // A plain line edit, unlike nEdit2 and nEdit5: the code is kept as text with its comma and
    // only turned into a number for the lookup and the insert.
    nEdit3 = line("nEdit3");
    nEdit3->setValidator(new UpperCase(nEdit3));
    B_Natureza = button("B_Natureza");
    LblNatureza = description("LblNatureza");
    Edit2 = line("Edit2");
    B_Situacao = button("B_Situacao");
    LblSituacao = description("LblSituacao");
    nEdit5 = number("nEdit5", 2);

    // Ties a field to its search button, its label and the two methods that serve it, so the loop
    // below can wire the four rows alike.
    struct Row {
        const char* caption;
        QLineEdit* field;
        fw::SpeedButton* button;
        QLabel* description;
        void (TF_Grupo_Icms_Detalhe_Copiar::*exit)();
        void (TF_Grupo_Icms_Detalhe_Copiar::*search)();
    };
    using T = TF_Grupo_Icms_Detalhe_Copiar;
    const Row rows[] = {
        {"Destino", Edit1, B_Destino, LblDestino, &T::Edit1Exit, &T::B_DestinoClick},
        {"Categoria Pedido", nEdit2, B_Categoria, LblCategoria, &T::nEdit2Exit,
         &T::B_CategoriaClick},
        {"Natureza Operação", nEdit3, B_Natureza, LblNatureza, &T::nEdit3Exit, &T::B_NaturezaClick},
        {"Situação Tributária", Edit2, B_Situacao, LblSituacao, &T::Edit2Exit, &T::B_SituacaoClick},
    };
    int r = 0;
    QWidget* previous = nullptr;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(u8(row.caption), box), r, 0);
        grid->addWidget(row.field, r, 1);
        grid->addWidget(row.button, r, 2);
        grid->addWidget(row.description, r, 3);
        ui::f3Presses(row.field, row.button);
        if (row.field == nEdit3)
            new StopAsComma(row.field);
        // The method pointers are copied out of the row because the handlers run long after this
        // local array is gone.
        const auto exit = row.exit;
        fw::setExitHandler(row.field, [this, exit](QWidget*) { (this->*exit)(); });
        const auto search = row.search;
        fw::onClick(row.button, this, [this, search] { (this->*search)(); });
        // The first row has no predecessor. The chain becomes Edit1, nEdit2, nEdit3, Edit2 and,
        // after the loop, nEdit5.
        if (previous)
            setTabOrder(previous, row.field);
        previous = row.field;
        ++r;
    }
    // r is 4 here, the grid line after the four table rows. The rate stands apart because it has
    // no search, label or exit handler.
    grid->addWidget(new QLabel(u8("Alíquota"), box), r, 0);
    grid->addWidget(nEdit5, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), box), r, 2);
    setTabOrder(previous, nEdit5);
    grid->setColumnStretch(3, 1);
}

// ---- showing ---------------------------------------------------------------------------------

void TF_Grupo_Icms_Detalhe_Copiar::FormShow(QObject* sender) {
    TF_Single_Form::FormShow(sender);
    // The entry fields start as an exact copy of the source row. Its destination and category are
    // already taken by that row itself, so the duplicate check refuses the copy until one of the
    // two is changed.
    db::Query& source = *origem_.itens;
    const auto text = [&source](const char* column) {
        return korva::variantToText(source.fieldByName(QString::fromLatin1(column)).value());
    };
    Edit1->setText(text("DESTINO"));
    LblDestino->setText(text("DESCRICAO_DESTINO"));
    nEdit2->setValue(source.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat());
    LblCategoria->setText(text("DESCRICAO_CATEGORIA"));
    // The column's text may carry a decimal point; "5.101" is shown as "5,101", the form the user
    // types.
    nEdit3->setText(text("CODIGO_NATUREZA_OPERACAO").replace(QLatin1Char('.'), QLatin1Char(',')));
    LblNatureza->setText(text("NOME"));
    Edit2->setText(text("CODIGO_SITUACAO_TRIBUTARIA"));
    LblSituacao->setText(text("DESCRICAO_SITUACAO_TRIBUTARIA"));
    nEdit5->setValue(source.fieldByName(QStringLiteral("ALIQUOTA")).asFloat());
}

// ---- descriptions on leaving a field ---------------------------------------------------------

void TF_Grupo_Icms_Detalhe_Copiar::Edit1Exit() {
    // Also called directly after a search, since setting the text from code does not count as
    // leaving the field.
    LblDestino->setText(korva::variantToText(descricaoDestino(Edit1->text())));
}

void TF_Grupo_Icms_Detalhe_Copiar::nEdit2Exit() {
    // Zero stands for no category: nothing is looked up and the label keeps its text.
    if (nEdit2->Value() == 0)
        return;
    LblCategoria->setText(korva::variantToText(descricaoCategoria(nEdit2->Value())));
}

void TF_Grupo_Icms_Detalhe_Copiar::nEdit3Exit() {
    const QString text = nEdit3->text();
    // Only an empty text or exactly "0" skips the lookup; other text that is no number goes on and
    // comes back as Null.
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    LblNatureza->setText(korva::variantToText(nomeNatureza(text)));
}

void TF_Grupo_Icms_Detalhe_Copiar::Edit2Exit() {
    LblSituacao->setText(korva::variantToText(descricaoSituacao(Edit2->text())));
}

// ---- searches --------------------------------------------------------------------------------

void TF_Grupo_Icms_Detalhe_Copiar::B_DestinoClick() {
    const QVariant v = pesquisa(
        "Select descricao \"Descrição\", codigo_regiao_uf \"Região UF\" from korva_fis.regiao_uf");
    // Null means nothing was chosen, and the field and its label stay as they were. The other
    // searches follow the same rule.
    if (isNull(v))
        return;
    Edit1->setText(korva::variantToText(v));
    Edit1Exit();
}

void TF_Grupo_Icms_Detalhe_Copiar::B_CategoriaClick() {
    nEdit2->setFocus();
    // Offers active categories only, the same condition descricaoCategoria applies, so a chosen
    // row also finds its description.
    const QVariant v =
        pesquisa("Select descricao \"Descrição\", sequencial_categoria_pedido "
                 "\"Categoria Pedido\" from korva_ven.categoria_pedido where ativa = 1");
    if (isNull(v))
        return;
    nEdit2->setValue(v.toDouble());
    nEdit2Exit();
}

void TF_Grupo_Icms_Detalhe_Copiar::B_NaturezaClick() {
    const QVariant v =
        pesquisa("Select nome \"Descrição\", codigo_natureza_operacao \"Natureza Operação\" from "
                 "korva_mat.natureza_operacao");
    if (isNull(v))
        return;
    // Same change of decimal sign as in FormShow, so a chosen code looks like a typed one.
    nEdit3->setText(korva::variantToText(v).replace(QLatin1Char('.'), QLatin1Char(',')));
    nEdit3Exit();
}

void TF_Grupo_Icms_Detalhe_Copiar::B_SituacaoClick() {
    const QVariant v = pesquisa("Select descricao \"Descrição\", codigo_situacao_tributaria "
                                "\"Situação Tributária\" from korva_fis.situacao_tributaria");
    if (isNull(v))
        return;
    Edit2->setText(korva::variantToText(v));
    Edit2Exit();
}

// ---- the copy --------------------------------------------------------------------------------

void TF_Grupo_Icms_Detalhe_Copiar::exigeCodigoConhecido(QWidget* field, bool known,
                                                        const char* message) {
    // The exception, not a return value, is what stops SpeedButton5Click: it leaves that method
    // before the insert, so callers need no test of their own.
    if (known)
        return;
    ui::messageBox(u8(message), ui::MsgKind::Warning);
    field->setFocus();
    throw Abort();
}

void TF_Grupo_Icms_Detalhe_Copiar::SpeedButton5Click() {
    const double categoria = nEdit2->Value();
    // Only the focus is set here before giving up; the codes are not looked at until the category
    // has passed.
    if (!CategoriaPedidoAtiva(categoria)) {
        nEdit2->setFocus();
        return;
    }
    // A code the description lookup did not find would be written as it stands: the copy is
    // refused until every code is known.
    exigeCodigoConhecido(Edit1, !isNull(descricaoDestino(Edit1->text())),
                         "Destino não cadastrado! Por favor, verifique!");
    // nomeNatureza is Null for text that is no number too, so a copy made from this dialog does
    // not reach the null binding in bindCopy.
    exigeCodigoConhecido(nEdit3, !isNull(nomeNatureza(nEdit3->text())),
                         "Natureza de Operação não cadastrada! Por favor, verifique!");
    exigeCodigoConhecido(Edit2, !isNull(descricaoSituacao(Edit2->text())),
                         "Situação Tributária não cadastrada! Por favor, verifique!");

    db::Query& source = *origem_.itens;
    // The copy stays in the group of the source row; the dialog has no field for another one.
    const double grupo = source.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asFloat();
    if (icms::copia::existeItem(grupo, categoria, Edit1->text())) {
        ui::messageBox(u8("Item Grupo ICMS já existe! Por favor, verifique!"),
                       ui::MsgKind::Information);
        return;
    }
    // Filled by position, so the values must follow the order of the members of Destino.
    const icms::copia::Destino destino{Edit1->text(), categoria, nEdit3->text(), Edit2->text(),
                                       nEdit5->Value()};
    try {
        // The list is read again inside the copy's transaction: a failure there undoes the
        // copy, so the dialog never closes on a copy the user was told had failed.
        icms::copia::insereCopia(source, destino, [this] { origem_.reabreItens(); });
    } catch (...) {
        // The list shows what the table holds again; the dialog stays open with the values.
        try {
            // The failed attempt may have left the list closed or showing a row that was undone,
            // so it is read once more outside that transaction.
            origem_.reabreItens();
        } catch (...) {
            // The copy's own failure is the one reported.
        }
        // Passes on the exception of the copy, even when the second reading failed as well.
        throw;
    }
    // Reached only when both the insert and the rereading succeeded.
    closeWindow();
}
