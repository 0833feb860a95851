// The numeric edit: reading and writing the value with the user's separators, the drawing
// focused and unfocused, the range check when the focus leaves, and the key filter as a table of
// (text, caret or selection, key) -> (text, caret, beep).
#include "platform/ui/NumEdit.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Brazilian number settings (decimal comma, thousands point) while a test runs.
class NumEditTest : public ::testing::Test {
protected:
    // Runs before the test body, so the edits created there find these settings in place.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // Also undoes the change made by the test that switches to other settings.
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    // A default-constructed QLocale copies the current default. It is made with the fixture,
    // before SetUp changes that default, so it holds the settings to restore.
    QLocale previous_;
};

// A window holding the edit and a second control to move the focus to.
struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget has the focus only in an active window, so the focus tests depend on this wait.
        // It is an EXPECT because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    // Owned by window through Qt's parent link, like other, and deleted with it.
    TNumEdit* edit;
    QLineEdit* other;
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
Key key(Qt::Key k) {
    return {k};
}
Key ctrl(Qt::Key k) {
    return {k, Qt::ControlModifier};
}

// One press of a key and its result. Positions count characters from zero, and a selection of 0
// means a plain caret.
struct KeyCase {
    const char* name;
    const char* text;
    int caret;     // where the caret is (or the selection starts)
    int selection; // characters selected after the caret
    Key typed;
    int decimals;
    const char* after; // expected text
    int caretAfter;
    bool beeps;
};

// With two decimals, a comma after the 1 of 12345 keeps 23 behind it and drops 45, giving 1,23; in
// 1234 after the 2 nothing is lost. A 9 typed after the comma of 12,56 pushes out the 6, giving
// 12,95. Minus toggles the sign and moves the caret with its digit, from 5 to 6 and back, but a
// caret at 0 stays there. Keys that are refused leave text and caret alone and beep, whereas Enter
// changes nothing silently.
const KeyCase kKeyCases[] = {
    {"digit typed", "12", 2, 0, key(Qt::Key_5), 2, "125", 3, false},
    {"letter refused", "12", 2, 0, key(Qt::Key_A), 2, "12", 2, true},
    {"space refused", "12", 1, 0, key(Qt::Key_Space), 2, "12", 1, true},
    {"point becomes the decimal comma", "12", 2, 0, key(Qt::Key_Period), 2, "12,", 3, false},
    {"comma typed", "12", 2, 0, key(Qt::Key_Comma), 2, "12,", 3, false},
    {"separator refused without decimals", "12", 2, 0, key(Qt::Key_Period), 0, "12", 2, true},
    {"minus makes it negative", "12,50", 5, 0, key(Qt::Key_Minus), 2, "-12,50", 6, false},
    {"minus makes it positive again", "-12,50", 6, 0, key(Qt::Key_Minus), 2, "12,50", 5, false},
    {"minus keeps the caret among the digits", "12,50", 1, 0, key(Qt::Key_Minus), 2, "-12,50", 2,
     false},
    {"minus on zero changes nothing", "0,00", 2, 0, key(Qt::Key_Minus), 2, "0,00", 2, false},
    {"minus replaces a whole selection", "12,50", 0, 5, key(Qt::Key_Minus), 2, "-", 1, false},
    {"nothing before the sign", "-12", 0, 0, key(Qt::Key_5), 2, "-12", 0, true},
    {"minus at the start of a negative", "-12", 0, 0, key(Qt::Key_Minus), 2, "12", 0, false},
    {"digit after the sign", "-12", 1, 0, key(Qt::Key_5), 2, "-512", 2, false},
    {"second separator moves the caret", "12,50", 1, 0, key(Qt::Key_Comma), 2, "12,50", 3, false},
    {"separator cuts the digits beyond the decimals", "12345", 1, 0, key(Qt::Key_Comma), 2, "1,23",
     2, false},
    {"separator where the decimals fit", "1234", 2, 0, key(Qt::Key_Comma), 2, "12,34", 3, false},
    {"separator replaces a whole selection", "12,50", 0, 5, key(Qt::Key_Comma), 2, ",", 1, false},
    {"decimal typed while incomplete", "12,5", 4, 0, key(Qt::Key_6), 2, "12,56", 5, false},
    {"decimals complete: refused at the end", "12,56", 5, 0, key(Qt::Key_7), 2, "12,56", 5, true},
    {"decimals complete: backspace at the end", "12,56", 5, 0, key(Qt::Key_Backspace), 2, "12,5", 4,
     false},
    {"decimals complete: a digit among them pushes the last out", "12,56", 3, 0, key(Qt::Key_9), 2,
     "12,95", 4, false},
    {"decimals complete: the integer part still grows", "12,56", 1, 0, key(Qt::Key_9), 2, "192,56",
     2, false},
    {"decimals complete: a selection is replaced", "12,56", 3, 2, key(Qt::Key_7), 2, "12,7", 4,
     false},
    {"copy among complete decimals keeps the text", "12,56", 4, 0, ctrl(Qt::Key_C), 2, "12,56", 4,
     false},
    {"paste at the end of complete decimals refused", "12,56", 5, 0, ctrl(Qt::Key_V), 2, "12,56", 5,
     true},
    {"other control keys refused", "12", 2, 0, ctrl(Qt::Key_Z), 2, "12", 2, true},
    {"Enter types nothing", "12", 2, 0, key(Qt::Key_Return), 2, "12", 2, false},
};

TEST_F(NumEditTest, KeyFilter) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // A new edit for each case, so no text, selection or decimals carry over from the one
        // before.
        TNumEdit edit;
        // Set before the text because setDecimals rewrites the text to fit, which would alter the
        // starting text of the case.
        edit.setDecimals(c.decimals);
        edit.setText(QString::fromUtf8(c.text));
        // setSelection leaves the caret at the end of the selection, so for these cases c.caret is
        // where the selection starts.
        if (c.selection > 0)
            edit.setSelection(c.caret, c.selection);
        else
            edit.setCursorPosition(c.caret);
        // Attached after the setup, so only beeps caused by the key are counted.
        QSignalSpy beeps(&edit, &TNumEdit::beeped);
        QTest::keyClick(&edit, c.typed.key, c.typed.modifiers);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(edit.cursorPosition(), c.caretAfter);
        // The table says whether the key beeps, not how many times.
        EXPECT_EQ(beeps.count() > 0, c.beeps);
    }
}

TEST_F(NumEditTest, MinusTwiceGivesTheValueBack) {
    TNumEdit edit;
    edit.setText(QStringLiteral("12,50"));
    // The caret stands at the end, where a minus could not be inserted as a sign. The key has to
    // act on the whole number: 12,50 becomes -12,50 and then 12,50 again.
    edit.setCursorPosition(5);
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), QStringLiteral("-12,50"));
    EXPECT_DOUBLE_EQ(edit.Value(), -12.5);
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(edit.Value(), 12.5);
}

TEST_F(NumEditTest, ReadingTheValue) {
    struct Case {
        const char* text;
        double value;
    };
    // Thousands points and stray characters are skipped, so x7y reads 7. Only the first comma
    // counts, which makes 12,3,4 read as 12.34. Text without digits, a lone minus included, reads
    // as 0.
    const Case cases[] = {
        {"1.234,56", 1234.56},
        {"1234,56", 1234.56},
        {"-1.234,5", -1234.5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"12,3,4", 12.34},
        {"x7y", 7},
        {"-0,00", 0},
        {"0012", 12},
    };
    TNumEdit edit;
    for (const Case& c : cases) {
        // setText does not pass through the key filter, so text that could not be typed still
        // reaches Value().
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit.Value(), c.value) << c.text;
    }
}

TEST_F(NumEditTest, WritingTheValueAndTheDecimals) {
    TNumEdit edit;
    EXPECT_EQ(edit.Decimals(), 2);
    EXPECT_EQ(edit.Alignment(), TNumEdit::TAlignment::RightJustify);
    EXPECT_TRUE(edit.ShowSeparator());
    // A new edit holds a formatted zero, not empty text.
    EXPECT_EQ(edit.text(), QStringLiteral("0,00"));
    edit.setValue(1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1234,50")) << "no thousands separators in the text";
    // The value is rounded to the decimals in force, so -3.456 is written as -3,46.
    edit.setValue(-3.456);
    EXPECT_EQ(edit.text(), QStringLiteral("-3,46"));
    // The third decimal comes back as 0, not 6: the digit lost in rounding is not remembered.
    edit.setDecimals(3);
    EXPECT_EQ(edit.text(), QStringLiteral("-3,460"));
    // Without decimals the separator goes as well.
    edit.setDecimals(0);
    EXPECT_EQ(edit.text(), QStringLiteral("-3"));
    edit.setAlignment(TNumEdit::TAlignment::Center);
    // Asks the base class by name, to see that the edit's own alignment setting reached QLineEdit.
    EXPECT_TRUE(edit.QLineEdit::alignment() & Qt::AlignHCenter);
}

TEST_F(NumEditTest, ShownFocusedAndUnfocused) {
    Form f;
    // Moves the focus away first, so the edit is drawn in its unfocused form.
    f.other->setFocus();
    f.edit->setText(QStringLiteral("1.234,56"));
    EXPECT_DOUBLE_EQ(f.edit->Value(), 1234.56);
    EXPECT_EQ(f.edit->shownText(), QStringLiteral("1.234,56"));

    f.edit->setFocus();
    EXPECT_TRUE(f.edit->hasFocus());
    // Entering the edit rewrites the text itself without thousands points, so the user edits plain
    // digits.
    EXPECT_EQ(f.edit->text(), QStringLiteral("1234,56"));
    EXPECT_EQ(f.edit->selectedText(), QStringLiteral("1234,56")) << "all selected on entry";
    EXPECT_EQ(f.edit->shownText(), QStringLiteral("1234,56"));

    f.other->setFocus();
    // text() holds what is edited and shownText() what is drawn. On leaving, the separators return
    // in the drawing.
    EXPECT_EQ(f.edit->shownText(), QStringLiteral("1.234,56"));
    f.edit->setShowSeparator(false);
    EXPECT_EQ(f.edit->shownText(), QStringLiteral("1234,56"));
    // The value is written while separators are off. Turning them on afterwards must regroup it,
    // with the decimals filled up to two: -9.876.543,20.
    f.edit->setValue(-9876543.2);
    f.edit->setShowSeparator(true);
    EXPECT_EQ(f.edit->shownText(), QStringLiteral("-9.876.543,20"));
}

TEST_F(NumEditTest, AClickOnAnUnfocusedEditSelectsAll) {
    Form f;
    f.other->setFocus();
    f.edit->setValue(42);
    // The click lands near the left edge, where it would normally just place the caret. On an edit
    // without focus it selects everything instead.
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(3, f.edit->height() / 2));
    EXPECT_TRUE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->selectedText(), QStringLiteral("42,00"));
    // A second click, now focused, places the caret.
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(3, f.edit->height() / 2));
    EXPECT_TRUE(f.edit->selectedText().isEmpty());
}

TEST_F(NumEditTest, OutOfRangeKeepsTheFocus) {
    Form f;
    f.edit->setMinValue(1);
    f.edit->setMaxValue(10);
    // Below the minimum, yet accepted: the range is checked when the focus leaves, not when a
    // value is set.
    f.edit->setValue(0);
    f.edit->setFocus();
    QSignalSpy beeps(f.edit, &TNumEdit::beeped);

    f.other->setFocus();
    EXPECT_TRUE(f.edit->hasFocus()) << "the focus came back";
    EXPECT_EQ(beeps.count(), 1);
    // The rejected text is selected again, so typing replaces it.
    EXPECT_EQ(f.edit->selectedText(), f.edit->text());

    // A handler replaces the beep.
    QList<QObject*> senders;
    f.edit->OnOutOfRange = [&](QObject* sender) { senders << sender; };
    // Above the maximum this time, so both ends of the range are covered.
    f.edit->setText(QStringLiteral("11"));
    f.other->setFocus();
    EXPECT_TRUE(f.edit->hasFocus());
    // Still the one beep from before, since the handler took its place.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(senders, QList<QObject*>{f.edit});

    // Inside the range the focus goes.
    f.edit->setText(QStringLiteral("10"));
    f.other->setFocus();
    EXPECT_TRUE(f.other->hasFocus());
    EXPECT_EQ(senders.size(), 1);

    // Without a range any value goes.
    f.edit->setFocus();
    // A minimum and maximum that are both 0 mean no range at all, which is why -500 may leave.
    f.edit->setMinValue(0);
    f.edit->setMaxValue(0);
    f.edit->setText(QStringLiteral("-500"));
    f.other->setFocus();
    EXPECT_TRUE(f.other->hasFocus());
}

TEST_F(NumEditTest, OtherSettingsUseTheirOwnSeparators) {
    // Replaces the fixture's settings before the edit is created. TearDown restores the default
    // afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNumEdit edit;
    edit.setValue(1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1234.50"));
    EXPECT_EQ(edit.shownText(), QStringLiteral("1,234.50"));
    // Here the comma is the thousands separator and is skipped in reading, so the text gives
    // 1234.56 and not 1.23456.
    edit.setText(QStringLiteral("1,234.56"));
    EXPECT_DOUBLE_EQ(edit.Value(), 1234.56);
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    // When typed, the same comma counts as the decimal key, whatever its role in the user's
    // settings.
    QTest::keyClick(&edit, Qt::Key_Comma);
    EXPECT_EQ(edit.text(), QStringLiteral("12.")) << "a comma becomes the decimal point";
}

} // namespace
