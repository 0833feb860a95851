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
// None of these classes derives from another, so an exact-class check and a subclass check
// agree on them; screens subclass them only to change behaviour, and such subclasses are then
// no longer "exactly" the kind.
//
// Every control has setReadOnly(bool)/isReadOnly() (refuses typing, never disables), and the
// editable / read-only looks of Look.h.

#include "platform/ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>

class QButtonGroup;

namespace ui {

// Shared by every data-aware control: its link, bound with setDataSource / setDataField.
#define KORVA_DATA_CONTROL                                                                         \
public:                                                                                            \
    void setDataSource(db::DataSource* source) {                                                   \
        link_->setDataSource(source);                                                              \
    }                                                                                              \
    db::DataSource* dataSource() const {                                                           \
        return link_->dataSource();                                                                \
    }                                                                                              \
    void setDataField(const QString& name) {                                                       \
        link_->setDataField(name);                                                                 \
    }                                                                                              \
    const QString& dataField() const {                                                             \
        return link_->dataField();                                                                 \
    }                                                                                              \
    db::Field* field() const {                                                                     \
        return link_->field();                                                                     \
    }                                                                                              \
    FieldLink* link() const {                                                                      \
        return link_;                                                                              \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    FieldLink* link_ = new FieldLink(this);

class DBEdit : public QLineEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showField(db::Field* f);
};

// Memos: plain text; a maximum length (0 = the field's size for text fields, or none).
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setMaxLength(int n) { maxLength_ = n; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int maxLength_ = 0;
    bool showing_ = false;
};

class DBStyledMemo : public QPlainTextEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBStyledMemo(QWidget* parent = nullptr);
    void setMaxLength(int n) { maxLength_ = n; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int maxLength_ = 0;
    bool showing_ = false;
};

class DBRichEdit : public QTextEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBRichEdit(QWidget* parent = nullptr);
    void setMaxLength(int n) { maxLength_ = n; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int maxLength_ = 0;
    bool showing_ = false;
};

// A date edit that can be empty: an empty date shows as blank and reads as a null date.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // A null QDate clears it.
    void setNullableDate(const QDate& d);
    QDate nullableDate() const;
    bool isEmpty() const { return !nullableDate().isValid(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class DBDateEdit : public QDateEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    QDate nullableDate() const;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool showing_ = false;
};

class DBToolDateEdit : public QDateEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBToolDateEdit(QWidget* parent = nullptr);
    QDate nullableDate() const;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool showing_ = false;
};

// Hours and minutes. Written into the field's date (or 30/12/1899 when it has none).
class DBTimeEdit : public QTimeEdit {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBTimeEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool showing_ = false;
};

// A number with up/down buttons; whole numbers unless setDecimals says otherwise. A Null field
// shows blank.
class DBSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBSpinEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    QString textFromValue(double v) const override;

private:
    bool showing_ = false;
    bool null_ = true;
};

// A number typed directly or as a small calculation ("12,5*2"); the result is stored.
class DBCalcEdit : public QDoubleSpinBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBCalcEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double v) const override;

private:
    bool showing_ = false;
    bool null_ = true;
};

// Evaluates "1,5 + 2*(3-1)" (comma or point as the decimal separator). Sets *ok.
double evaluateExpression(const QString& text, bool* ok);

// Ticked when the field holds valueChecked; writes valueChecked / valueUnchecked at once when
// the user toggles it.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);
    QString valueChecked = QStringLiteral("1");
    QString valueUnchecked = QStringLiteral("0");
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

protected:
    void nextCheckState() override;

private:
    void showField(db::Field* f);
    bool readOnly_ = false;
};

// Radio buttons, one per item; the field holds the chosen item's value (the item's text when
// no values are given). A value that is no item's leaves every button clear.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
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

private:
    void rebuild();
    void showField(db::Field* f);
    void choose(int index);
    QString valueAt(int index) const;
    QStringList captions_, values_;
    int columns_ = 1;
    bool postAtOnce_ = false;
    bool readOnly_ = false;
    bool showing_ = false;
    QButtonGroup* group_ = nullptr;
};

// A combo box over a list of texts; the field holds the chosen text, or the item's value when
// values are given. Editable (the user may type) or a drop-down list.
class DBComboBox : public QComboBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void setItems(const QStringList& texts, const QStringList& values = {});
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showField(db::Field* f);
    QString valueOf(int index) const;
    QStringList values_;
    bool readOnly_ = false;
    bool showing_ = false;
};

// A drop-down of the rows of another data source: shows listField, stores keyField.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return listSource_; }
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // The key of the chosen row (null when none).
    QVariant keyValue() const;
    // Reads the list again.
    void reloadList();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void showField(db::Field* f);
    QPointer<db::DataSource> listSource_;
    QMetaObject::Connection listLink_;
    QString keyField_, listField_;
    bool readOnly_ = false;
    bool showing_ = false;
};

class DBText : public QLabel {
    Q_OBJECT
    KORVA_DATA_CONTROL
public:
    explicit DBText(QWidget* parent = nullptr);
};

#undef KORVA_DATA_CONTROL

} // namespace ui
