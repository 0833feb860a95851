#include "platform/ui/DataControls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>

namespace ui {

namespace {

// After a refused value the focus goes back to the control, as the host toolkit keeps it there.
void keepFocus(QWidget* w) {
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

void commitOnExit(QWidget* w, FieldLink* link) {
    if (!link->commitGuarded())
        keepFocus(w);
}

// The longest text a field takes (0: no limit known).
int fieldLimit(const db::Field* f) {
    if (!f || (f->kind() != db::FieldKind::String && f->kind() != db::FieldKind::Memo))
        return 0;
    return f->size() > 0 ? f->size() : 0;
}

// Two field texts name the same choice: equal texts, or equal numbers ("1" and "1.0").
bool sameValue(const QString& a, const QString& b) {
    if (a == b)
        return true;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB && x == y;
}

// User typing in a text control: the first change of a value enters edit, or is refused.
template <typename W> void noteUserChange(W* w, FieldLink* link) {
    if (link->modified())
        return;
    if (link->beginChange())
        link->setModified(true);
    else
        QTimer::singleShot(0, w, [link] { link->refresh(); });
}

// --- memos -----------------------------------------------------------------------------------

template <typename W> QString memoText(const W* w) {
    return w->toPlainText();
}

template <typename W> void bindMemo(W* w, FieldLink* link, const int* maxLength, bool* showing) {
    link->show = [w, showing](db::Field* f) {
        *showing = true;
        w->setPlainText(f ? f->asString() : QString());
        *showing = false;
    };
    link->write = [w](db::Field& f) { f.setAsString(memoText(w)); };
    QObject::connect(w, &W::textChanged, w, [w, link, maxLength, showing] {
        if (*showing)
            return;
        const int limit = *maxLength > 0 ? *maxLength : fieldLimit(link->field());
        const QString text = memoText(w);
        if (limit > 0 && text.size() > limit) {
            // Longer text cannot be typed: what went beyond the limit, just before the cursor
            // (typed or pasted there), is taken out again.
            *showing = true;
            QTextCursor cursor = w->textCursor();
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                                int(text.size()) - limit);
            cursor.removeSelectedText();
            w->setTextCursor(cursor);
            *showing = false;
        }
        noteUserChange(w, link);
    });
}

// --- dates -----------------------------------------------------------------------------------

// The smallest date stands for "no date" and shows as blank.
const QDate kNoDate(100, 1, 1);

void prepareDateEdit(QDateEdit* w) {
    w->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w->setCalendarPopup(true);
    w->setMinimumDate(kNoDate);
    w->setSpecialValueText(QStringLiteral(" "));
    w->setDate(kNoDate);
}

QDate nullableDateOf(const QDateEdit* w) {
    return w->date() == kNoDate ? QDate() : w->date();
}

// Delete clears the date.
bool clearDateOnDelete(QDateEdit* w, QKeyEvent* e) {
    if (e->key() != Qt::Key_Delete || w->isReadOnly())
        return false;
    w->setDate(kNoDate);
    return true;
}

template <typename W> void bindDateEdit(W* w, FieldLink* link, bool* showing) {
    prepareDateEdit(w);
    link->show = [w, showing](db::Field* f) {
        *showing = true;
        w->setDate(f && !f->isNull() ? f->asDateTime().date() : kNoDate);
        *showing = false;
    };
    link->write = [w](db::Field& f) {
        const QDate d = nullableDateOf(w);
        if (!d.isValid())
            f.clear();
        else
            f.setValue(QDateTime(d, QTime(0, 0)));
    };
    QObject::connect(w, &QDateEdit::dateChanged, w, [w, link, showing] {
        if (!*showing)
            noteUserChange(w, link);
    });
}

// --- numbers ---------------------------------------------------------------------------------

const QLocale& brazilian() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

template <typename W> void bindNumber(W* w, FieldLink* link, bool* showing, bool* null) {
    w->setLocale(brazilian());
    w->setRange(-1e15, 1e15);
    link->show = [w, showing, null](db::Field* f) {
        *showing = true;
        *null = !f || f->isNull();
        const double v = *null ? 0.0 : f->asFloat();
        // Setting another value first makes the box redraw its text (blank for Null).
        w->setValue(v == w->maximum() ? v - 1 : v + 1);
        w->setValue(v);
        *showing = false;
    };
    link->write = [w, null](db::Field& f) {
        if (*null)
            f.clear();
        else if (w->decimals() == 0)
            f.setValue(QVariant::fromValue<qlonglong>(qRound64(w->value())));
        else
            f.setValue(w->value());
    };
    QObject::connect(w, &QDoubleSpinBox::valueChanged, w, [w, link, showing, null] {
        if (*showing)
            return;
        *null = false;
        noteUserChange(w, link);
    });
    QLineEdit* edit = w->template findChild<QLineEdit*>();
    QObject::connect(edit, &QLineEdit::textEdited, w, [w, edit, link, showing, null] {
        if (*showing)
            return;
        if (edit->text().trimmed().isEmpty())
            *null = true;
        noteUserChange(w, link);
    });
}

// --- read-only combos ------------------------------------------------------------------------

bool comboRefusesKey(bool readOnly, QKeyEvent* e) {
    if (!readOnly)
        return false;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        // Copying the text stays possible.
        return !e->matches(QKeySequence::Copy);
    }
}

} // namespace

// === DBEdit =================================================================================

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_->show = [this](db::Field* f) { showField(f); };
    link_->write = [this](db::Field& f) { f.setAsString(text()); };
    connect(this, &QLineEdit::textEdited, this, [this] { noteUserChange(this, link_); });
}

void DBEdit::showField(db::Field* f) {
    const int limit = fieldLimit(f);
    setMaxLength(limit > 0 ? limit : 32767);
    // The edit text while focused, the display text otherwise.
    setText(!f ? QString() : hasFocus() ? f->asString() : f->displayText());
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    if (!link_->modified()) {
        if (db::Field* f = field())
            setText(f->asString());
    }
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    commitOnExit(this, link_);
    if (!link_->modified()) {
        if (db::Field* f = field())
            setText(f->displayText());
    }
}

// === memos ==================================================================================

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    bindMemo(this, link_, &maxLength_, &showing_);
}
void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}

DBStyledMemo::DBStyledMemo(QWidget* parent) : QPlainTextEdit(parent) {
    bindMemo(this, link_, &maxLength_, &showing_);
}
void DBStyledMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    bindMemo(this, link_, &maxLength_, &showing_);
}
void DBRichEdit::focusOutEvent(QFocusEvent* e) {
    QTextEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}

// === dates and times ========================================================================

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    prepareDateEdit(this);
}
void DateEdit::setNullableDate(const QDate& d) {
    setDate(d.isValid() ? d : kNoDate);
}
QDate DateEdit::nullableDate() const {
    return nullableDateOf(this);
}
void DateEdit::keyPressEvent(QKeyEvent* e) {
    if (!clearDateOnDelete(this, e))
        QDateEdit::keyPressEvent(e);
}

DBDateEdit::DBDateEdit(QWidget* parent) : QDateEdit(parent) {
    bindDateEdit(this, link_, &showing_);
}
QDate DBDateEdit::nullableDate() const {
    return nullableDateOf(this);
}
void DBDateEdit::focusOutEvent(QFocusEvent* e) {
    QDateEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}
void DBDateEdit::keyPressEvent(QKeyEvent* e) {
    if (!clearDateOnDelete(this, e))
        QDateEdit::keyPressEvent(e);
}

DBToolDateEdit::DBToolDateEdit(QWidget* parent) : QDateEdit(parent) {
    bindDateEdit(this, link_, &showing_);
}
QDate DBToolDateEdit::nullableDate() const {
    return nullableDateOf(this);
}
void DBToolDateEdit::focusOutEvent(QFocusEvent* e) {
    QDateEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}
void DBToolDateEdit::keyPressEvent(QKeyEvent* e) {
    if (!clearDateOnDelete(this, e))
        QDateEdit::keyPressEvent(e);
}

DBTimeEdit::DBTimeEdit(QWidget* parent) : QTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    link_->show = [this](db::Field* f) {
        showing_ = true;
        setTime(f && !f->isNull() ? f->asDateTime().time() : QTime(0, 0));
        showing_ = false;
    };
    link_->write = [this](db::Field& f) {
        // A time alone lives on the host's day zero.
        const QDate day = f.isNull() ? QDate(1899, 12, 30) : f.asDateTime().date();
        f.setValue(QDateTime(day, QTime(time().hour(), time().minute())));
    };
    connect(this, &QTimeEdit::timeChanged, this, [this] {
        if (!showing_)
            noteUserChange(this, link_);
    });
}
void DBTimeEdit::focusOutEvent(QFocusEvent* e) {
    QTimeEdit::focusOutEvent(e);
    commitOnExit(this, link_);
}

// === numbers ================================================================================

DBSpinEdit::DBSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(0);
    bindNumber(this, link_, &showing_, &null_);
}
void DBSpinEdit::focusOutEvent(QFocusEvent* e) {
    QDoubleSpinBox::focusOutEvent(e);
    commitOnExit(this, link_);
}
QString DBSpinEdit::textFromValue(double v) const {
    return null_ ? QString() : QDoubleSpinBox::textFromValue(v);
}

DBCalcEdit::DBCalcEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(2);
    setGroupSeparatorShown(false);
    bindNumber(this, link_, &showing_, &null_);
}
void DBCalcEdit::focusOutEvent(QFocusEvent* e) {
    QDoubleSpinBox::focusOutEvent(e);
    commitOnExit(this, link_);
}
QValidator::State DBCalcEdit::validate(QString& text, int&) const {
    static const QString allowed = QStringLiteral("0123456789,.+-*/() ");
    for (QChar c : text)
        if (!allowed.contains(c))
            return QValidator::Invalid;
    bool ok = false;
    evaluateExpression(text, &ok);
    return ok || text.trimmed().isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}
double DBCalcEdit::valueFromText(const QString& text) const {
    bool ok = false;
    const double v = evaluateExpression(text, &ok);
    return ok ? v : 0.0;
}
QString DBCalcEdit::textFromValue(double v) const {
    return null_ ? QString() : QDoubleSpinBox::textFromValue(v);
}

namespace {

// A small recursive-descent reader of + - * / and brackets.
class Expression {
public:
    explicit Expression(const QString& text) : s_(QString(text).remove(' ').replace(',', '.')) {}
    double parse(bool* ok) {
        const double v = sum();
        *ok = ok_ && pos_ == s_.size() && !s_.isEmpty();
        return v;
    }

private:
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
            if (op == '/' && r == 0)
                ok_ = false;
            v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
        }
        return v;
    }
    double factor() {
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
            const bool negative = s_[pos_++] == '-';
            const double v = factor();
            return negative ? -v : v;
        }
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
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

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    link_->show = [this](db::Field* f) { showField(f); };
    link_->write = [this](db::Field& f) {
        f.setAsString(isChecked() ? valueChecked : valueUnchecked);
    };
}

void DBCheckBox::showField(db::Field* f) {
    setChecked(f && !f->isNull() && sameValue(f->asString(), valueChecked));
}

void DBCheckBox::nextCheckState() {
    if (readOnly_)
        return;
    if (!link_->field()) {
        // Not bound: an ordinary check box.
        QCheckBox::nextCheckState();
        return;
    }
    if (!link_->beginChange())
        return;
    QCheckBox::nextCheckState();
    // The value goes to the field at once, so click handlers read the new value.
    link_->setModified(true);
    if (!link_->commitGuarded())
        link_->refresh();
}

// === radio group ============================================================================

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    new QGridLayout(this);
    link_->show = [this](db::Field* f) { showField(f); };
    link_->write = [this](db::Field& f) { f.setAsString(valueAt(itemIndex())); };
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing_)
            return;
        if (readOnly_) {
            showField(field());
            return;
        }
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
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    const int rows = (int(captions_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < captions_.size(); ++i) {
        auto* b = new QRadioButton(captions_[i], this);
        group_->addButton(b, i);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    showField(field());
}

QString DBRadioGroup::valueAt(int index) const {
    if (index < 0 || index >= captions_.size())
        return {};
    return index < values_.size() ? values_[index] : captions_[index];
}

int DBRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void DBRadioGroup::showField(db::Field* f) {
    int index = -1;
    if (f && !f->isNull()) {
        const QString v = f->asString();
        for (int i = 0; i < captions_.size() && index < 0; ++i)
            if (sameValue(valueAt(i), v))
                index = i;
    }
    showing_ = true;
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(group_->id(b) == index);
    group_->setExclusive(true);
    showing_ = false;
}

void DBRadioGroup::setItemIndex(int index) {
    if (!field()) {
        showing_ = true;
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons())
            b->setChecked(group_->id(b) == index);
        group_->setExclusive(true);
        showing_ = false;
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
    const bool ok = guard([&] {
        db::Field* f = field();
        if (index < 0)
            f->clear();
        else
            f->setAsString(valueAt(index));
        if (postAtOnce_)
            link_->dataSet()->post();
    });
    showField(field());
    if (ok)
        emit itemChanged(itemIndex());
}

// === combo boxes ============================================================================

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    link_->show = [this](db::Field* f) { showField(f); };
    link_->write = [this](db::Field& f) {
        const int i = isEditable() ? findText(currentText()) : currentIndex();
        f.setAsString(i >= 0 ? valueOf(i) : isEditable() ? currentText() : QString());
    };
    connect(this, &QComboBox::activated, this, [this] {
        if (showing_)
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

void DBComboBox::setItems(const QStringList& texts, const QStringList& values) {
    showing_ = true;
    clear();
    addItems(texts);
    values_ = values;
    showing_ = false;
    showField(field());
    if (isEditable())
        connect(
            lineEdit(), &QLineEdit::textEdited, this, [this] { noteUserChange(this, link_); },
            Qt::UniqueConnection);
}

QString DBComboBox::valueOf(int index) const {
    return index < values_.size() ? values_[index] : itemText(index);
}

void DBComboBox::showField(db::Field* f) {
    showing_ = true;
    const QString v = f && !f->isNull() ? f->asString() : QString();
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i)
        if (!v.isEmpty() && valueOf(i) == v)
            index = i;
    setCurrentIndex(index);
    if (isEditable() && index < 0)
        setEditText(v);
    showing_ = false;
}

void DBComboBox::setReadOnly(bool on) {
    readOnly_ = on;
    if (isEditable())
        lineEdit()->setReadOnly(on);
}

void DBComboBox::showPopup() {
    if (!readOnly_)
        QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* e) {
    if (comboRefusesKey(readOnly_, e))
        return;
    QComboBox::keyPressEvent(e);
}

void DBComboBox::wheelEvent(QWheelEvent* e) {
    if (!readOnly_)
        QComboBox::wheelEvent(e);
}

void DBComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    commitOnExit(this, link_);
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    link_->show = [this](db::Field* f) { showField(f); };
    link_->write = [this](db::Field& f) { f.setValue(currentData()); };
    connect(this, &QComboBox::activated, this, [this] {
        if (showing_)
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

void DBLookupComboBox::setListSource(db::DataSource* source) {
    disconnect(listLink_);
    listSource_ = source;
    if (source)
        listLink_ =
            connect(source, &db::DataSource::dataChanged, this, &DBLookupComboBox::reloadList);
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString& name) {
    keyField_ = name;
    reloadList();
}

void DBLookupComboBox::setListField(const QString& name) {
    listField_ = name;
    reloadList();
}

void DBLookupComboBox::reloadList() {
    showing_ = true;
    clear();
    db::Query* q = listSource_ ? listSource_->dataSet() : nullptr;
    db::Field* key = q && q->isOpen() ? q->findField(keyField_) : nullptr;
    db::Field* shown = q && q->isOpen() ? q->findField(listField_) : nullptr;
    if (key && shown) {
        // A lookup list is short; it is read whole.
        const int rows = q->recordCount();
        for (int r = 0; r < rows; ++r)
            addItem(q->valueAt(r, shown->index()).toString(), q->valueAt(r, key->index()));
    }
    showing_ = false;
    showField(field());
}

QVariant DBLookupComboBox::keyValue() const {
    return currentData();
}

void DBLookupComboBox::showField(db::Field* f) {
    showing_ = true;
    int index = -1;
    if (f && !f->isNull()) {
        const QString v = f->asString();
        for (int i = 0; i < count() && index < 0; ++i)
            if (sameValue(itemData(i).toString(), v))
                index = i;
    }
    setCurrentIndex(index);
    showing_ = false;
}

void DBLookupComboBox::setReadOnly(bool on) {
    readOnly_ = on;
}

void DBLookupComboBox::showPopup() {
    if (!readOnly_)
        QComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    if (comboRefusesKey(readOnly_, e))
        return;
    QComboBox::keyPressEvent(e);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* e) {
    if (!readOnly_)
        QComboBox::wheelEvent(e);
}

// === label ==================================================================================

DBText::DBText(QWidget* parent) : QLabel(parent) {
    link_->show = [this](db::Field* f) { setText(f ? f->displayText() : QString()); };
}

} // namespace ui
