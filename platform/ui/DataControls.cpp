/*
 * Ties edit widgets to one field of a data source. showField() brings the field's value into the
 * widget and writeField() takes it back. Typing is announced through userChanged(), while the
 * check box, radio group and combo boxes ask link_->beginChange() first and write as soon as the
 * user chooses. Changes the program makes itself run inside whileShowing(), and signal handlers
 * test showing() so as not to mistake them for the user's.
 */
#include "platform/ui/DataControls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/WholeCharacters.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// The longest text a field takes (0: no limit known).
int fieldLimit(const db::Field* f) {
    // Only string and memo fields limit the text; a size of zero or less also counts as no limit.
    if (!f || (f->kind() != db::FieldKind::String && f->kind() != db::FieldKind::Memo))
        return 0;
    return f->size() > 0 ? f->size() : 0;
}

} // namespace

// === DBEdit =================================================================================

DBEdit::DBEdit(QWidget* parent) : DataControl(parent) {
    keepWholeCharacters(*this);
    // textEdited comes from the user's typing and not from setText(), so showing a field does not
    // count as a change.
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
}

void DBEdit::showField(db::Field* f) {
    const int limit = fieldLimit(f);
    // The limit goes in before the text, because a line edit cuts its text to the limit in force:
    // one of 10 left from an earlier field would shorten a text of 30. Without a known limit, Qt's
    // own default of 32767 applies.
    setMaxLength(limit > 0 ? limit : 32767);
    // The text to type in while focused, the display text otherwise.
    setText(!f ? QString() : hasFocus() ? f->editText() : f->displayText());
}

void DBEdit::writeField(db::Field& f) {
    f.setAsString(text());
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    // A modified edit holds typing that is not in the field yet, and replacing the text here would
    // lose it.
    if (!link_->modified()) {
        if (db::Field* f = field())
            setText(f->editText());
    }
    DataControl::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    DataControl::focusOutEvent(e);
    // Asked after the base handler has run. If the text is still waiting to be written it stays as
    // typed; otherwise the formatted display text replaces the one for editing.
    if (!link_->modified()) {
        if (db::Field* f = field())
            setText(f->displayText());
    }
}

// === memos ==================================================================================

template <typename Widget>
MemoControl<Widget>::MemoControl(QWidget* parent) : DataControl<Widget>(parent) {
    // Unlike textEdited, textChanged is also emitted when the program sets the text, hence the
    // showing() test. The cut comes before userChanged(), so that the text reported as changed
    // already fits the limit.
    QObject::connect(this, &Widget::textChanged, this, [this] {
        if (this->showing())
            return;
        cutToLimit();
        this->userChanged();
    });
}

template <typename Widget> void MemoControl<Widget>::showField(db::Field* f) {
    this->setPlainText(f ? f->asString() : QString());
}

template <typename Widget> void MemoControl<Widget>::writeField(db::Field& f) {
    f.setAsString(this->toPlainText());
}

// Longer text cannot be typed: what went beyond the limit, just before the cursor (typed or
// pasted there), is taken out again. The limit counts UTF-16 units, as the edits' does; a
// character outside the basic plane is taken out whole, never split.
template <typename Widget> void MemoControl<Widget>::cutToLimit() {
    // A positive maxLength_ takes precedence over the size of the field.
    const int limit = maxLength_ > 0 ? maxLength_ : fieldLimit(this->field());
    const QString text = this->toPlainText();
    const int excess = int(text.size()) - limit;
    if (limit <= 0 || excess <= 0)
        return;
    // With a limit of 10, pasting 5 characters at position 3 of an 8-character text gives 13
    // characters and the cursor at 8; the excess of 3 removes positions 5 to 7. The removal emits
    // textChanged again, and whileShowing() keeps that from coming back here.
    this->whileShowing([&] {
        QTextCursor cursor = this->textCursor();
        const int end = cursor.position();
        int start = std::max(0, end - excess);
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        this->setTextCursor(cursor);
    });
}

// The template's member functions are defined in this source file only, so a memo built on another
// widget class needs its own instantiation here.
template class MemoControl<QPlainTextEdit>;
template class MemoControl<QTextEdit>;

DBMemo::DBMemo(QWidget* parent) : MemoControl(parent) {}

DBStyledMemo::DBStyledMemo(QWidget* parent) : MemoControl(parent) {}

DBRichEdit::DBRichEdit(QWidget* parent) : MemoControl(parent) {
    // writeField() stores plain text, so pasted formatting is refused rather than shown and then
    // lost.
    setAcceptRichText(false);
}

// === dates and times ========================================================================

namespace {

// The smallest date stands for "no date" and shows as blank.
const QDate kNoDate(100, 1, 1);

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The minimum must be lowered before the date is set: a date edit moves earlier dates up to
    // its minimum, which is in the year 1752 by default, and kNoDate would not be kept.
    setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date. It is a space because an empty string would
    // switch the feature off.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
}

void NullableDateEdit::setNullableDate(const QDate& d) {
    // setDate() ignores an invalid date, which would leave the previous one on the screen; kNoDate
    // blanks it instead.
    setDate(d.isValid() ? d : kNoDate);
}

QDate NullableDateEdit::nullableDate() const {
    return date() == kNoDate ? QDate() : date();
}

void NullableDateEdit::keyPressEvent(QKeyEvent* e) {
    // Delete blanks the whole date at once instead of removing one character.
    if (e->key() == Qt::Key_Delete && !isReadOnly())
        setDate(kNoDate);
    else
        QDateEdit::keyPressEvent(e);
}

DateEdit::DateEdit(QWidget* parent) : NullableDateEdit(parent) {}

DateControl::DateControl(QWidget* parent) : DataControl(parent) {
    connect(this, &QDateEdit::dateChanged, this, [this] { userChanged(); });
}

void DateControl::showField(db::Field* f) {
    setNullableDate(f && !f->isNull() ? f->asDateTime().date() : QDate());
}

void DateControl::writeField(db::Field& f) {
    // A blank date is written as Null. Any other is written at midnight, replacing whatever time
    // the field held.
    const QDate d = nullableDate();
    if (!d.isValid())
        f.clear();
    else
        f.setValue(QDateTime(d, QTime(0, 0)));
}

DBDateEdit::DBDateEdit(QWidget* parent) : DateControl(parent) {}

DBToolDateEdit::DBToolDateEdit(QWidget* parent) : DateControl(parent) {}

DBTimeEdit::DBTimeEdit(QWidget* parent) : DataControl(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    connect(this, &QTimeEdit::timeChanged, this, [this] { userChanged(); });
}

void DBTimeEdit::showField(db::Field* f) {
    // Null shows as 00:00, the same as midnight.
    setTime(f && !f->isNull() ? f->asDateTime().time() : QTime(0, 0));
}

void DBTimeEdit::writeField(db::Field& f) {
    // A time alone lives on the host's day zero.
    const QDate day = f.isNull() ? QDate(1899, 12, 30) : f.asDateTime().date();
    // Only the time changes: the field keeps its day, and seconds are set to zero because the box
    // does not show them.
    f.setValue(QDateTime(day, QTime(time().hour(), time().minute())));
}

// === numbers ================================================================================

namespace {

// Number boxes write numbers the way the session language does.
void followSessionLocale(QWidget* w) {
    // Checked again each time a field is shown, so a box follows a later change of the session's
    // locale. An equal locale is not set again, which spares needless updates.
    const QLocale& session = db::sessionValueTexts().locale;
    if (w->locale() != session)
        w->setLocale(session);
}

} // namespace

NumberControl::NumberControl(QWidget* parent) : DataControl(parent) {
    followSessionLocale(this);
    // Without this the box would keep Qt's default range of 0 to 99.99 and force other values into
    // it.
    setRange(-1e15, 1e15);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (showing())
            return;
        null_ = false;
        userChanged();
    });
    QLineEdit* edit = findChild<QLineEdit*>();
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        if (showing())
            return;
        if (edit->text().trimmed().isEmpty())
            null_ = true;
        userChanged();
    });
}

void NumberControl::showField(db::Field* f) {
    followSessionLocale(this);
    // Set before the value, because textFromValue() reads it while setValue() builds the text.
    null_ = !f || f->isNull();
    const double v = null_ ? 0.0 : f->asFloat();
    // Setting another value first makes the box redraw its text (blank for Null).
    setValue(v == maximum() ? v - 1 : v + 1);
    // For Null the value goes to 1 and then back to 0. At the maximum, adding 1 would be clamped
    // to the same value and change nothing, so the detour goes down instead.
    setValue(v);
}

void NumberControl::writeField(db::Field& f) {
    // A spin box always holds a number, 0 when blank, so Null has to be tested first. Without
    // decimals the value is written as an integer rather than as a double.
    if (null_)
        f.clear();
    else if (decimals() == 0)
        f.setValue(QVariant::fromValue<qlonglong>(qRound64(value())));
    else
        f.setValue(value());
}

QString NumberControl::textFromValue(double v) const {
    return null_ ? QString() : QDoubleSpinBox::textFromValue(v);
}

DBSpinEdit::DBSpinEdit(QWidget* parent) : NumberControl(parent) {
    setDecimals(0);
}

DBCalcEdit::DBCalcEdit(QWidget* parent) : NumberControl(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(2);
    // Separators would clash with the evaluator, which reads a comma as a decimal point: 1.234,5
    // would become 1.234.5, which is not a number.
    setGroupSeparatorShown(false);
}

// A character outside the list is refused at once. An unfinished expression such as "2*(" is
// Intermediate, so typing can go on, while "2*(3+4)" and a blank text are Acceptable.
QValidator::State DBCalcEdit::validate(QString& text, int&) const {
    static const QString allowed = QStringLiteral("0123456789,.+-*/() ");
    for (QChar c : text)
        if (!allowed.contains(c))
            return QValidator::Invalid;
    bool ok = false;
    evaluateExpression(text, &ok);
    return ok || text.trimmed().isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

// A text that does not evaluate, a blank one included, counts as 0.
double DBCalcEdit::valueFromText(const QString& text) const {
    bool ok = false;
    const double v = evaluateExpression(text, &ok);
    return ok ? v : 0.0;
}

namespace {

// A small recursive-descent reader of + - * / and brackets.
class Expression {
public:
    explicit Expression(const QString& text) : s_(QString(text).remove(' ').replace(',', '.')) {}
    // Success also requires that the whole text was used: "2+3)" stops at position 3 of 4 and
    // fails. The result is stored through ok without a test, so the pointer must not be null.
    double parse(bool* ok) {
        const double v = sum();
        *ok = ok_ && pos_ == s_.size() && !s_.isEmpty();
        return v;
    }

private:
    // Works from left to right, so 10-4-3 is 6-3, which gives 3. Operands come from product(),
    // which makes * and / bind tighter: 2+3*4 adds 12 to 2.
    double sum() {
        double v = product();
        while (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
            const QChar op = s_[pos_++];
            const double r = product();
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
    double product() {
        double v = factor();
        while (pos_ < s_.size() && (s_[pos_] == '*' || s_[pos_] == '/')) {
            const QChar op = s_[pos_++];
            const double r = factor();
            // Division by zero marks the expression as failed and goes on with 0, so reading
            // continues without an infinite value.
            if (op == '/' && r == 0)
                ok_ = false;
            v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
        }
        return v;
    }
    double factor() {
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
            // A sign applies to the factor right after it and may be repeated: 2*-3 gives -6 and
            // --2 gives 2.
            const bool negative = s_[pos_++] == '-';
            const double v = factor();
            return negative ? -v : v;
        }
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            // Brackets start again at the lowest precedence, to any depth; a missing closing
            // bracket fails the expression.
            const double v = sum();
            if (pos_ < s_.size() && s_[pos_] == ')')
                ++pos_;
            else
                ok_ = false;
            return v;
        }
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == '.'))
            ++pos_;
        // An empty run of digits, as after the plus in "2+", or one with two points fails the
        // conversion and with it the whole expression.
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            ok_ = false;
        return v;
    }

    QString s_;
    int pos_ = 0;
    bool ok_ = true;
};

} // namespace

double evaluateExpression(const QString& text, bool* ok) {
    return Expression(text).parse(ok);
}

// === check box ==============================================================================

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : DataControl(text, parent) {}

void DBCheckBox::showField(db::Field* f) {
    // Whatever differs from valueChecked shows as unticked, as does having no field.
    setChecked(f && db::sameValue(f->value(), valueChecked));
}

void DBCheckBox::writeField(db::Field& f) {
    f.setAsString(isChecked() ? valueChecked : valueUnchecked);
}

void DBCheckBox::nextCheckState() {
    if (readOnly_)
        return;
    if (!field()) {
        // Not bound: an ordinary check box.
        QCheckBox::nextCheckState();
        return;
    }
    // Asked before the state flips, so a refused change leaves the tick as it was.
    if (!link_->beginChange())
        return;
    QCheckBox::nextCheckState();
    // The value goes to the field at once, so click handlers read the new value.
    link_->setModified(true);
    // When the write fails, the box is refreshed from the link instead of keeping the new tick.
    if (!link_->commitGuarded())
        link_->refresh();
}

// === radio group ============================================================================

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : DataControl(title, parent), group_(new QButtonGroup(this)) {
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing())
            return;
        // By the time idClicked arrives Qt has already ticked the button, so a read-only group has
        // to put the field's choice back.
        if (readOnly_)
            showField(field());
        else
            choose(id);
    });
}

void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values) {
    captions_ = captions;
    values_ = values;
    rebuild();
}

void DBRadioGroup::setColumns(int n) {
    columns_ = qMax(1, n);
    rebuild();
}

QList<QAbstractButton*> DBRadioGroup::buttons() const {
    return group_->buttons();
}

void DBRadioGroup::rebuild() {
    // buttons() returns a list of its own, so removing buttons from the group does not disturb the
    // loop.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounded up, and filled column by column: 5 captions in 2 columns give (5+2-1)/2 = 3 rows,
    // with items 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = (int(captions_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < captions_.size(); ++i) {
        auto* b = new QRadioButton(captions_[i], this);
        // The button's id is its caption's index; itemIndex(), check() and valueAt() rely on this.
        group_->addButton(b, i);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    // The new buttons start unticked, so the field's value is shown again.
    showField(field());
}

QString DBRadioGroup::valueAt(int index) const {
    if (index < 0 || index >= captions_.size())
        return {};
    // Items beyond the end of the value list stand for themselves: with captions A, B, C and
    // values 1, 2, index 2 gives C.
    return index < values_.size() ? values_[index] : captions_[index];
}

int DBRadioGroup::itemIndex() const {
    return group_->checkedId();
}

// Ticks the item's button alone (-1: none).
void DBRadioGroup::check(int index) {
    whileShowing([&] {
        // An exclusive group does not let its ticked button be unticked, so index -1 could not
        // clear it; exclusivity is lifted for the loop and restored after it.
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons())
            b->setChecked(group_->id(b) == index);
        group_->setExclusive(true);
    });
}

// The first item with a matching value wins. Null, or a value that is not among the items, ticks
// nothing.
void DBRadioGroup::showField(db::Field* f) {
    int index = -1;
    for (int i = 0; f && !f->isNull() && i < captions_.size() && index < 0; ++i)
        if (db::sameValue(valueAt(i), f->value()))
            index = i;
    check(index);
}

void DBRadioGroup::writeField(db::Field& f) {
    f.setAsString(valueAt(itemIndex()));
}

void DBRadioGroup::setItemIndex(int index) {
    // Without a field there is nothing to write: the tick is set and announced directly.
    if (!field()) {
        check(index);
        emit itemChanged(index);
        return;
    }
    choose(index);
}

void DBRadioGroup::choose(int index) {
    if (!link_->beginChange()) {
        showField(field());
        return;
    }
    // Writing and posting share one guard(), so a failure in either is reported once and gives
    // false.
    const bool ok = guard([&] {
        db::Field* f = field();
        if (index < 0)
            f->clear();
        else
            f->setAsString(valueAt(index));
        if (postAtOnce_)
            link_->dataSet()->post();
    });
    // The ticks are taken from the field after success and failure alike, so they match what it
    // holds. Only a success is announced.
    showField(field());
    if (ok)
        emit itemChanged(itemIndex());
}

// === combo boxes ============================================================================

ComboControl::ComboControl(QWidget* parent) : DataControl(parent) {
    // activated is emitted for a choice by the user, not for setCurrentIndex(). The box already
    // shows the new choice by then, so a refused or failed change must show the field again.
    connect(this, &QComboBox::activated, this, [this] {
        if (showing())
            return;
        if (!link_->beginChange()) {
            showField(field());
            return;
        }
        link_->setModified(true);
        if (!link_->commitGuarded())
            showField(field());
    });
}

void ComboControl::setReadOnly(bool on) {
    readOnly_ = on;
    if (isEditable())
        lineEdit()->setReadOnly(on);
}

void ComboControl::showPopup() {
    // A read-only box stays enabled, so the ways to change its choice are closed one by one: the
    // list here, keys and the mouse wheel below.
    if (!readOnly_)
        QComboBox::showPopup();
}

void ComboControl::keyPressEvent(QKeyEvent* e) {
    // Read-only: only the keys that move on, and copying the text.
    if (readOnly_) {
        switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            break;
        default:
            if (!e->matches(QKeySequence::Copy))
                return;
        }
    }
    QComboBox::keyPressEvent(e);
}

void ComboControl::wheelEvent(QWheelEvent* e) {
    if (!readOnly_)
        QComboBox::wheelEvent(e);
}

DBComboBox::DBComboBox(QWidget* parent) : ComboControl(parent) {}

void DBComboBox::setItems(const QStringList& texts, const QStringList& values) {
    // Clearing and filling the list moves the current index, which must not pass for a choice by
    // the user; showField() then selects the right item.
    whileShowing([&] {
        clear();
        addItems(texts);
        values_ = values;
    });
    showField(field());
    if (isEditable())
        connect(
            lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); },
            Qt::UniqueConnection);
}

QString DBComboBox::valueOf(int index) const {
    // An item without a value of its own uses its text. The index must not be negative.
    return index < values_.size() ? values_[index] : itemText(index);
}

void DBComboBox::showField(db::Field* f) {
    // Null and empty text both select nothing, even if an item has an empty value. An editable box
    // shows a value that is not in the list as plain text.
    const QString v = f && !f->isNull() ? f->asString() : QString();
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i)
        if (!v.isEmpty() && valueOf(i) == v)
            index = i;
    whileShowing([&] {
        setCurrentIndex(index);
        if (isEditable() && index < 0)
            setEditText(v);
    });
}

void DBComboBox::writeField(db::Field& f) {
    // While the user types, the current index can still be that of an earlier choice, so an
    // editable box looks its text up. With the text Open and the value O, typing Open writes O,
    // and typing Other, if not listed, writes Other.
    const int i = isEditable() ? findText(currentText()) : currentIndex();
    f.setAsString(i >= 0 ? valueOf(i) : isEditable() ? currentText() : QString());
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : ComboControl(parent) {}

void DBLookupComboBox::setListSource(db::DataSource* source) {
    // The former source must no longer trigger reloads of this list.
    disconnect(listLink_);
    listSource_ = source;
    if (source)
        listLink_ =
            connect(source, &db::DataSource::dataChanged, this, &DBLookupComboBox::reloadList);
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString& name) {
    // The source and both field names each reload the list, so they can be set in any order; it
    // stays empty until both fields are found in an open query.
    keyField_ = name;
    reloadList();
}

void DBLookupComboBox::setListField(const QString& name) {
    listField_ = name;
    reloadList();
}

void DBLookupComboBox::reloadList() {
    // The return inside leaves only the lambda, so showField() below still runs and an emptied
    // list ends up with no selection.
    whileShowing([&] {
        clear();
        db::Query* q = listSource_ ? listSource_->dataSet() : nullptr;
        db::Field* key = q && q->isOpen() ? q->findField(keyField_) : nullptr;
        db::Field* shown = q && q->isOpen() ? q->findField(listField_) : nullptr;
        if (!key || !shown)
            return;
        // A lookup list is short; it is read whole.
        const int rows = q->recordCount();
        for (int r = 0; r < rows; ++r)
            addItem(q->valueAt(r, shown->index()).toString(), q->valueAt(r, key->index()));
    });
    showField(field());
}

// Invalid when no item is selected.
QVariant DBLookupComboBox::keyValue() const {
    return currentData();
}

// A key that is not in the list leaves the box blank and the field untouched.
void DBLookupComboBox::showField(db::Field* f) {
    int index = -1;
    for (int i = 0; f && !f->isNull() && i < count() && index < 0; ++i)
        if (db::sameValue(itemData(i), f->value()))
            index = i;
    whileShowing([&] { setCurrentIndex(index); });
}

void DBLookupComboBox::writeField(db::Field& f) {
    f.setValue(currentData());
}

// === label ==================================================================================

DBText::DBText(QWidget* parent) : DataControl(parent) {}

void DBText::showField(db::Field* f) {
    // Uses the formatted display text, as DBEdit does without focus.
    setText(f ? f->displayText() : QString());
}

} // namespace ui
