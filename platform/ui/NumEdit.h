#pragma once

// TNumEdit: a one-line edit for numbers. Focused, the user edits the plain number; unfocused,
// it shows the value rounded to its decimal places, grouped by thousands when asked. Typed
// characters go through a filter that only lets a valid number be typed, "-" toggles the sign, the
// count of decimals is kept, and the focus can be refused while the value is out of range.
//
// The class keeps its name without a namespace: routines that treat numeric edits apart from
// other line edits recognise it by its class name.

#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
public:
    enum class TAlignment { LeftJustify, RightJustify, Center };

    explicit TNumEdit(QWidget* parent = nullptr);

    // The number: reading parses the text (digits and the first decimal separator; a leading
    // "-" makes it negative), writing replaces the text with the value in fixed notation.
    double Value() const;
    void setValue(double value);

    // Digits after the decimal separator; changing it rewrites the current value.
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // Alignment of the text, while editing too (hides QLineEdit's own setter).
    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);

    // Thousands separators in the unfocused drawing.
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    // Allowed range; both 0 means any value.
    double MinValue() const { return minValue_; }
    void setMinValue(double v) { minValue_ = v; }
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double v) { maxValue_ = v; }
    bool inRange() const;

    // Runs instead of the beep when the focus leaves with the value out of range.
    std::function<void(QObject* sender)> OnOutOfRange;

    // What the control draws now: the raw text while focused, the formatted value otherwise.
    QString shownText() const;

    // The separators of the user's number settings.
    static QChar decimalSeparator();
    static QChar thousandsSeparator();
    // The value in fixed notation, with or without thousands separators.
    static QString formatFixed(double value, int decimals, bool thousands);
    // The number a text holds, read as Value reads it.
    static double parseNumber(const QString& text);

signals:
    // The control refused something with a beep.
    void beeped();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The character a key press types, or a null QChar for keys that type nothing (arrows,
    // Enter, Delete ...). Copy, paste, cut and backspace give their control characters.
    static QChar typedCharacter(const QKeyEvent* e);
    // The filter: true when `key` (possibly replaced) is still to be typed.
    bool filter(QChar& key);
    void toggleSign();
    void type(QChar key);
    void beep();

    int decimals_ = 2;
    TAlignment alignment_ = TAlignment::RightJustify;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool selectOnMouse_ = false;
};
