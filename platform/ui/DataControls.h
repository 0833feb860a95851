#pragma once

// Data-aware controls. Each shows one field of a data source, follows the data set (open,
// closed, row, state) and writes the typed value back when the user leaves it and when the data
// set asks before a post.
//
// Kinds of control, one C++ class each, so that routines which act on "exactly this kind"
// (compare metaObject() with X::staticMetaObject) and routines which act on "this kind and its
// subclasses" (qobject_cast / inherits) can tell them apart:
//
//   class            base            kind of the host toolkit
//   QLineEdit        -               plain text edit
//   DBEdit           QLineEdit       data-bound text edit
//   QPlainTextEdit   -               plain memo
//   DBMemo           QPlainTextEdit  data-bound memo
//   DBStyledMemo     QPlainTextEdit  data-bound memo of the grid library (background style)
//   DBRichEdit       QTextEdit       data-bound rich text box (kept as plain text)
//   DateEdit         QDateEdit       plain date edit of the grid library
//   DBDateEdit       QDateEdit       data-bound date edit of the grid library
//   DBToolDateEdit   QDateEdit       data-bound date edit of the tool library
//   DBTimeEdit       QTimeEdit       data-bound time edit
//   DBSpinEdit       QDoubleSpinBox  data-bound spin edit
//   DBCalcEdit       QDoubleSpinBox  data-bound calculator edit (accepts + - * / and brackets)
//   DBCheckBox       QCheckBox       data-bound check box (stores "1" / "0" by default)
//   DBRadioGroup     QGroupBox       data-bound radio group (a value per item)
//   DBComboBox       QComboBox       data-bound combo box (stores the item, or a value per item)
//   DBLookupComboBox QComboBox       data-bound lookup combo box (list from another data source)
//   DBText           QLabel          data-bound label
//
// None of these classes derives from another (families share plain C++ bases without a meta
// object of their own: DataControl, MemoControl, DateControl, NumberControl, ComboControl), so
// an exact-class check and a subclass check agree on them; screens subclass them only to change
// behaviour, and such subclasses are then no longer "exactly" the kind.
//
// Every control has setReadOnly(bool)/isReadOnly() (refuses typing, never disables), and the
// editable / read-only looks of Look.h.

#include "platform/ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>
#include <utility>

class QButtonGroup;

namespace ui {

// The part every data-aware control shares: its field link, bound with setDataSource /
// setDataField, and the "showing" guard that tells a value the control is given by the link
// from one the user gives. Each control says only how it shows its field and how it writes its
// value back; leaving the control writes it (see FieldLink).
template <typename Widget> class DataControl : public Widget {
public:
    explicit DataControl(QWidget* parent) : Widget(parent) { attach(); }
    // For the widgets that take their text first (check box, group box).
    DataControl(const QString& text, QWidget* parent) : Widget(text, parent) { attach(); }
    ~DataControl() override {
        link_->show = nullptr;
        link_->write = nullptr;
    }
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    void setDataSource(db::DataSource* source) { link_->setDataSource(source); }
    db::DataSource* dataSource() const { return link_->dataSource(); }
    void setDataField(const QString& name) { link_->setDataField(name); }
    const QString& dataField() const { return link_->dataField(); }
    db::Field* field() const { return link_->field(); }
    FieldLink* link() const { return link_; }

protected:
    // Shows the field's value (nullptr: there is no field; show nothing).
    virtual void showField(db::Field* field) = 0;
    // Writes the control's value into the field. A control that only shows writes nothing.
    virtual void writeField(db::Field&) {}

    // Runs `step` as showing: changes of the control's value it makes are not the user's.
    template <typename Step> void whileShowing(Step&& step) {
        struct Restore {
            bool& flag;
            bool was;
            ~Restore() { flag = was; }
        } restore{showing_, std::exchange(showing_, true)};
        step();
    }
    bool showing() const { return showing_; }
    // The user changed the value (ignored while showing).
    void userChanged() {
        if (!showing_)
            link_->userChanged();
    }

    void focusInEvent(QFocusEvent* e) override {
        Widget::focusInEvent(e);
        link_->entered();
    }
    void focusOutEvent(QFocusEvent* e) override {
        Widget::focusOutEvent(e);
        link_->left(e->reason());
    }

    FieldLink* const link_ = new FieldLink(this);

private:
    void attach() {
        link_->show = [this](db::Field* f) { whileShowing([&] { showField(f); }); };
        link_->write = [this](db::Field& f) { writeField(f); };
    }
    bool showing_ = false;
};

class DBEdit : public DataControl<QLineEdit> {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void dropSplitCharacter();
};

// Memos: plain text; a maximum length (0 = the field's size for text fields, or none).
template <typename Widget> class MemoControl : public DataControl<Widget> {
public:
    explicit MemoControl(QWidget* parent);
    void setMaxLength(int n) { maxLength_ = n; }

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;

private:
    void cutToLimit();
    int maxLength_ = 0;
};

class DBMemo : public MemoControl<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
};

class DBStyledMemo : public MemoControl<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit DBStyledMemo(QWidget* parent = nullptr);
};

class DBRichEdit : public MemoControl<QTextEdit> {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);
};

// A date edit that can be empty: an empty date shows as blank and reads as a null date; Delete
// empties it.
class NullableDateEdit : public QDateEdit {
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);
    // A null QDate clears it.
    void setNullableDate(const QDate& d);
    QDate nullableDate() const;
    bool isEmpty() const { return !nullableDate().isValid(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class DateEdit : public NullableDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
};

// The data-bound date edits: the date of the field (a Null field shows blank).
class DateControl : public DataControl<NullableDateEdit> {
public:
    explicit DateControl(QWidget* parent);

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;
};

class DBDateEdit : public DateControl {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
};

class DBToolDateEdit : public DateControl {
    Q_OBJECT
public:
    explicit DBToolDateEdit(QWidget* parent = nullptr);
};

// Hours and minutes. Written into the field's date (or 30/12/1899 when it has none).
class DBTimeEdit : public DataControl<QTimeEdit> {
    Q_OBJECT
public:
    explicit DBTimeEdit(QWidget* parent = nullptr);

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;
};

// The data-bound number boxes: a Null field shows blank, and emptying the box writes Null.
// Numbers are written with the session language's separators.
class NumberControl : public DataControl<QDoubleSpinBox> {
public:
    explicit NumberControl(QWidget* parent);

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;
    QString textFromValue(double v) const override;

private:
    bool null_ = true;
};

// A number with up/down buttons; whole numbers unless setDecimals says otherwise.
class DBSpinEdit : public NumberControl {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget* parent = nullptr);
};

// A number typed directly or as a small calculation ("12,5*2"); the result is stored.
class DBCalcEdit : public NumberControl {
    Q_OBJECT
public:
    explicit DBCalcEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
};

// Evaluates "1,5 + 2*(3-1)" (comma or point as the decimal separator). Sets *ok.
double evaluateExpression(const QString& text, bool* ok);

// Ticked when the field holds valueChecked; writes valueChecked / valueUnchecked at once when
// the user toggles it.
class DBCheckBox : public DataControl<QCheckBox> {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);
    QString valueChecked = QStringLiteral("1");
    QString valueUnchecked = QStringLiteral("0");
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

protected:
    void nextCheckState() override;
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;

private:
    bool readOnly_ = false;
};

// Radio buttons, one per item; the field holds the chosen item's value (the item's text when
// no values are given). A value that is no item's leaves every button clear.
class DBRadioGroup : public DataControl<QGroupBox> {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& title, QWidget* parent = nullptr);
    void setItems(const QStringList& captions, const QStringList& values = {});
    QStringList items() const { return captions_; }
    QStringList values() const { return values_; }
    void setColumns(int n);
    // Writes the chosen value and posts the row at once.
    void setPostAtOnce(bool on) { postAtOnce_ = on; }
    int itemIndex() const;
    // Chooses an item as the user would (writes the field); -1 clears.
    void setItemIndex(int index);
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }
    QList<QAbstractButton*> buttons() const;

signals:
    void itemChanged(int index);

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;

private:
    void rebuild();
    void check(int index);
    void choose(int index);
    QString valueAt(int index) const;
    QStringList captions_, values_;
    int columns_ = 1;
    bool postAtOnce_ = false;
    bool readOnly_ = false;
    QButtonGroup* group_ = nullptr;
};

// The data-bound combo boxes: read-only refuses the list, the keys that change the choice and
// the wheel; a choice the user makes is written at once.
class ComboControl : public DataControl<QComboBox> {
public:
    explicit ComboControl(QWidget* parent);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool readOnly_ = false;
};

// A combo box over a list of texts; the field holds the chosen text, or the item's value when
// values are given. Editable (the user may type) or a drop-down list.
class DBComboBox : public ComboControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void setItems(const QStringList& texts, const QStringList& values = {});

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;

private:
    QString valueOf(int index) const;
    QStringList values_;
};

// A drop-down of the rows of another data source: shows listField, stores keyField.
class DBLookupComboBox : public ComboControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return listSource_; }
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    // The key of the chosen row (null when none).
    QVariant keyValue() const;
    // Reads the list again.
    void reloadList();

protected:
    void showField(db::Field* f) override;
    void writeField(db::Field& f) override;

private:
    QPointer<db::DataSource> listSource_;
    QMetaObject::Connection listLink_;
    QString keyField_, listField_;
};

class DBText : public DataControl<QLabel> {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

protected:
    void showField(db::Field* f) override;
};

} // namespace ui
