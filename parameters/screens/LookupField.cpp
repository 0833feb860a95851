/*
 * Joins a code column of the current row to its description through a row of controls set up from
 * a LookupInstance. Leaving the edit runs Exit, which reads the code back from the data set, looks
 * it up and writes the description. ButtonClick searches, stores the chosen code and then calls
 * Exit too, so typed and chosen codes pass the same check. KeyF3 leads to one or the other. The
 * methods share no cached code or key: the row of the context's data source is the state they work
 * on, so a code must be in the row before Exit runs.
 */
#include "parameters/screens/LookupField.h"

#include "framework/FieldExit.h"
#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace parametros::lookup {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

bool editing(const db::Query* q) {
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// Gives null when the container already has a layout of another kind; the constructor then leaves
// the row as a plain child, placed by no layout.
QVBoxLayout* columnLayoutOf(QWidget* container) {
    if (auto* v = qobject_cast<QVBoxLayout*>(container->layout()))
        return v;
    if (container->layout())
        return nullptr;
    auto* v = new QVBoxLayout(container);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    return v;
}

} // namespace

QString LookupInstance::labelName() const {
    return QStringLiteral("Label_") + u8(field);
}

// A code of 12 gives "12", 12.5 gives "12.500000" and null gives "0". The 1e15 limit keeps the
// cast inside qint64 and within the whole numbers a double holds exactly.
QString companyCodeText(const db::Field& company) {
    if (company.isNull())
        return QStringLiteral("0");
    const double code = company.asFloat();
    // Company codes are whole numbers; anything else is written as the number it is.
    if (std::floor(code) == code && std::abs(code) < 1e15)
        return QString::number(qint64(code));
    return QString::number(code, 'f', 6);
}

// The text opens with a comma and brings its own WHERE, so the statement before it must end inside
// its FROM list and have a source aliased x with a "Código" column. The company code is pasted in
// unquoted, twice, hence the need for companyCodeText.
QString unifiedChartFilter(const QString& companyCode) {
    return QStringList{
        QStringLiteral("     ,korva_fis.conta_contabil cc"),
        QStringLiteral("      WHERE x.\"Código\" = cc.conta"),
        QStringLiteral("        AND ((cc.codigo_empresa = ") + companyCode + QStringLiteral(") OR"),
        QStringLiteral("            (       codigo_empresa IN (SELECT e.codigo_empresa"),
        QStringLiteral("                                         FROM korva_fis.filial e"),
        QStringLiteral("                                        WHERE e.codigo_empresa_filial = ") +
            companyCode + QStringLiteral(")))"),
        QStringLiteral(
            "        AND korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) "
            "= 0")}
        .join('\n');
}

QVariant searchWithDialog(const QString& sql, int defaultField, int defaultOperator) {
    if (!F_PesquisaGlobal5) {
        // The library creates the dialog at start-up; a window used on its own makes one.
        auto* dialog = new TF_PesquisaGlobal5(nullptr);
        // The dialog has no parent to delete it, so its end is tied to the application's.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return F_PesquisaGlobal5->Open(sql, 1, defaultField, defaultOperator, pgWordSearch, QString());
}

// The instance is kept by reference and must outlive this object; one taken from a vector returned
// by value needs that vector kept alive.
LookupField::LookupField(const LookupInstance& instance, LookupContext context, QWidget* parent)
    : QObject(nullptr), instance_(instance), context_(std::move(context)) {
    row_ = new QWidget(parent);
    row_->setObjectName(QStringLiteral("Row_") + u8(instance.field));
    // The row does not exist when the base class is constructed, so ownership is set here:
    // deleting the row deletes this object along with the controls.
    setParent(row_);
    auto* h = new QHBoxLayout(row_);
    h->setContentsMargins(0, 0, 0, 0);
    if (instance.label) {
        label_ = new QLabel(u8(instance.label), row_);
        label_->setObjectName(instance.labelName());
        label_->setMinimumWidth(170);
        h->addWidget(label_);
    }
    edit_ = new ui::DBEdit(row_);
    edit_->setObjectName(u8(instance.field));
    edit_->setDataSource(context_.dataSource);
    edit_->setDataField(u8(instance.column));
    edit_->setMaximumWidth(110);
    h->addWidget(edit_);
    button_ = new fw::SpeedButton(row_);
    button_->setObjectName(u8(instance.button));
    button_->setText(QStringLiteral("..."));
    // Clicking the button does not take the focus, so the click alone does not make the edit lose
    // it.
    button_->setFocusPolicy(Qt::NoFocus);
    if (instance.buttonHint)
        button_->setToolTip(u8(instance.buttonHint));
    h->addWidget(button_);
    description_ = new ui::DBText(row_);
    description_->setObjectName(instance.descriptionControl
                                    ? u8(instance.descriptionControl)
                                    : QStringLiteral("Desc_") + u8(instance.field));
    description_->setDataSource(context_.dataSource);
    description_->setDataField(u8(instance.description));
    description_->setMinimumWidth(240);
    if (instance.variants & HiddenDescription)
        description_->setVisible(false);
    h->addWidget(description_, 1);
    if (auto* column = columnLayoutOf(parent))
        column->addWidget(row_);

    // The handlers call through this when the event comes, so a derived class's ButtonClick and
    // Exit are used although the hooks are set in the base constructor.
    fw::onClick(button_, row_, [this] { ButtonClick(); });
    fw::setExitHandler(edit_, [this](QWidget*) { Exit(); });
    ui::onF3(edit_, [this] { KeyF3(); });
}

db::Field& LookupField::fieldNamed(const char* name) const {
    db::Query* q = context_.dataSource ? context_.dataSource->dataSet() : nullptr;
    if (!q)
        throw db::DatabaseError(QStringLiteral("%1: no data set").arg(u8(instance_.field)));
    return q->fieldByName(u8(name));
}

db::Field& LookupField::codeField() const {
    return fieldNamed(instance_.column);
}

QString LookupField::searchStatement() const {
    const QString base = u8(instance_.searchSql);
    switch (instance_.searchKind) {
    case SearchKind::Fixed:
        return base;
    case SearchKind::WithCompany:
        // The code is appended directly, so the statement must end where a number fits: "... = "
        // becomes "... = 12", or "... = 0" for an empty company.
        return base + companyCodeText(fieldNamed("CODIGO_EMPRESA"));
    case SearchKind::Commitment:
        // A switch that was not supplied counts as off, and the search stays unnarrowed.
        if (context_.planoContasUnificado && context_.planoContasUnificado() == 1)
            return base + '\n' + unifiedChartFilter(companyCodeText(fieldNamed("CODIGO_EMPRESA")));
        return base;
    }
    return base;
}

void LookupField::ButtonClick() {
    if (instance_.focusFirst && edit_->isVisible())
        edit_->setFocus();
    const QString sql = searchStatement();
    const QVariant chosen =
        searchWithDialog(sql, instance_.defaultField, instance_.defaultOperator);
    if (!chosen.isValid() || chosen.isNull())
        return; // cancelled: nothing changes
    codeField().setValue(chosen);
    // The target is read only when choiceReturned is set, so the two are filled in as a pair.
    if (instance_.choiceReturned)
        fieldNamed(instance_.choiceTarget)
            .setValue(BuscaCampo(u8(instance_.table), u8(instance_.choiceReturned),
                                 u8(instance_.key), chosen));
    // Exit may throw Abort for a refused code, which then leaves this method as well.
    Exit();
}

// With NumericKey, 7.0 is bound as the integer 7, 2.5 stays a double and null becomes 0; without
// it the code goes as text, or as a null value.
QVariant LookupField::keyValue() const {
    db::Field& code = codeField();
    if (!(instance_.variants & NumericKey))
        return code.isNull() ? QVariant() : QVariant(code.asString());
    if (code.isNull())
        return QVariant(qlonglong(0));
    const double v = code.asFloat();
    if (std::floor(v) == v && std::abs(v) < 1e15)
        return QVariant(qlonglong(v));
    return QVariant(v);
}

void LookupField::writeDescription(const QVariant& value) {
    fieldNamed(instance_.description)
        .setValue(value.isNull() ? QVariant() : QVariant(value.toString()));
}

// True means the user has already been told and Exit must stop before its lookup.
bool LookupField::layoutInactive() {
    if (!(instance_.variants & LayoutCheck) || codeField().isNull())
        return false;
    if (instance_.layoutCheckNeeds && fieldNamed(instance_.layoutCheckNeeds).isNull())
        return false;
    if (LayoutExportacaoAtivo(codeField().asFloat()) != 0)
        return false;
    ui::showError(QStringLiteral("O Layout (") + codeField().asString() +
                  QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return true;
}

// Never returns. The message comes first, then both columns are cleared, and Abort ends the
// handler so that nothing after the call in Exit runs.
void LookupField::refuse() {
    const QString text = u8(instance_.notFoundMessage);
    if (instance_.notFoundKind == MessageKind::Error)
        ui::showError(text);
    else
        ui::showWarning(text);
    codeField().clear();
    writeDescription({});
    throw Abort();
}

// The order of the tests matters: EmptySkips wins over EmptyClears. With neither of them nor
// EditingOnly, an empty code goes on to the lookup, as 0 or null, and Checked can refuse it.
void LookupField::Exit() {
    db::Field& code = codeField();
    if ((instance_.variants & EmptySkips) && code.isNull())
        return;
    if (instance_.variants & EditingOnly) {
        if (!editing(code.dataSet()))
            return;
        if (code.isNull() || code.asFloat() == 0) {
            writeDescription({});
            return;
        }
    }
    if ((instance_.variants & EmptyClears) && code.isNull()) {
        writeDescription({});
        return;
    }
    if (layoutInactive())
        return; // refused: the old description stays and the user may go on

    const QString table = u8(instance_.table);
    const QString key = u8(instance_.key);
    if (instance_.secondReturned) {
        // Two columns of one row: the description and the stored key.
        const auto found =
            BuscaCampos(table, u8(instance_.returned) + ',' + u8(instance_.secondReturned), key,
                        keyValue(), instance_.condition);
        db::Field& target = fieldNamed(instance_.secondTarget);
        // Description and stored key are cleared together, so the key never stays behind from an
        // earlier code. This branch returns before the Checked test.
        if (!found) {
            writeDescription({});
            target.clear();
            return;
        }
        // The indexes follow the column list passed above: returned is 0, secondReturned is 1.
        writeDescription((*found)[0].value);
        target.setValue((*found)[1].value);
        return;
    }
    const QVariant description =
        BuscaCampo(table, u8(instance_.returned), key, keyValue(), instance_.condition);
    // Only the null result is tested, so a row whose description is null is refused just like a
    // missing one.
    if (description.isNull() && (instance_.variants & Checked))
        refuse();
    // An unknown code without Checked stays in the row, and its null result wipes the old
    // description.
    writeDescription(description);
}

void LookupField::KeyF3() {
    switch (instance_.f3) {
    case F3Rule::Always:
        ButtonClick();
        return;
    case F3Rule::IfEnabled:
        if (button_->isEnabled())
            ButtonClick();
        return;
    case F3Rule::IfEnabledAndVisible:
        // isVisibleTo also fails when a container between the row and the window is hidden, such
        // as a tab page that is not in front.
        if (button_->isEnabled() && button_->isButtonVisible() && row_->isVisibleTo(row_->window()))
            ButtonClick();
        return;
    case F3Rule::RunsCheck:
        // Exit reads the row, not the edit, so text still being typed must be handed over first or
        // the previous code would be checked.
        fw::writePendingValue(edit_);
        Exit();
        return;
    }
}

} // namespace parametros::lookup
