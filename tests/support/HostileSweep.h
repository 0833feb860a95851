#pragma once

// The hostile table through a window's data-aware text controls, one routine for every editor:
// its code fields (the edits whose check runs when they are left) and its text fields and memos
// (the text controls with no such check).

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Value.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/FailureRecorder.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"

#include <QApplication>
#include <QMap>
#include <QSet>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace hostile {

inline bool isNumber(const db::Field& f) {
    return f.kind() == db::FieldKind::Integer || f.kind() == db::FieldKind::Float;
}

inline bool isText(const db::Field* f) {
    return f && (f->kind() == db::FieldKind::String || f->kind() == db::FieldKind::Memo);
}

inline db::Field* fieldOf(const QWidget* control) {
    if (auto* w = qobject_cast<const ui::DBEdit*>(control))
        return w->field();
    if (auto* w = qobject_cast<const ui::DBMemo*>(control))
        return w->field();
    if (auto* w = qobject_cast<const ui::DBRichEdit*>(control))
        return w->field();
    return nullptr;
}

inline db::DataSource* sourceOf(const QWidget* control) {
    if (auto* w = qobject_cast<const ui::DBEdit*>(control))
        return w->dataSource();
    if (auto* w = qobject_cast<const ui::DBMemo*>(control))
        return w->dataSource();
    if (auto* w = qobject_cast<const ui::DBRichEdit*>(control))
        return w->dataSource();
    return nullptr;
}

// The edits of `source` whose check runs when they are left.
inline QList<ui::DBEdit*> codeFieldsOf(QWidget& window, const db::DataSource* source) {
    QList<ui::DBEdit*> fields;
    for (ui::DBEdit* edit : window.findChildren<ui::DBEdit*>())
        if (edit->dataSource() == source && fw::exitHandler(edit))
            fields << edit;
    return fields;
}

inline bool isReadOnly(const QWidget* control) {
    if (auto* w = qobject_cast<const QLineEdit*>(control))
        return w->isReadOnly();
    if (auto* w = qobject_cast<const QPlainTextEdit*>(control))
        return w->isReadOnly();
    if (auto* w = qobject_cast<const QTextEdit*>(control))
        return w->isReadOnly();
    return false;
}

// The edits and memos of `source` bound to a text column and running no check when left; a
// control that only shows a text (read-only) is left out.
inline QList<QWidget*> textControlsOf(QWidget& window, const db::DataSource* source) {
    QList<QWidget*> controls;
    QList<QWidget*> candidates;
    for (QWidget* w : window.findChildren<ui::DBEdit*>())
        candidates << w;
    for (QWidget* w : window.findChildren<ui::DBMemo*>())
        candidates << w;
    for (QWidget* w : window.findChildren<ui::DBRichEdit*>())
        candidates << w;
    for (QWidget* w : candidates)
        if (sourceOf(w) == source && isText(fieldOf(w)) && !fw::exitHandler(w) && !isReadOnly(w))
            controls << w;
    return controls;
}

struct CodeSweep {
    int fields = 0;
    int numeric = 0;
    int withSearch = 0;
    int answeredWithAMessage = 0; // texts a lookup answered with its own message ("not found")
};

// Pastes every text of the table into each code field and leaves it with Tab. A field bound to
// a number refuses each text once, with the layer's message naming it, the focus and the
// pasted text kept and its value unchanged. A field bound to a text takes it as the control
// holds it (or empties it, when its check refuses the code) with at most one message of the
// check's own; a text no engine stores is refused as a number field refuses. Nothing else
// reaches the error handler. Each field is put back as it was afterwards.
inline CodeSweep sweepCodeFields(QWidget& window, const QList<ui::DBEdit*>& fields,
                                 testui::FailureRecorder& failures,
                                 ui::ScriptedMessages& messages) {
    using Problem = db::ValueError::Problem;
    CodeSweep figures;
    for (ui::DBEdit* edit : fields) {
        SCOPED_TRACE(edit->objectName().toStdString());
        reach(edit);
        db::Field& f = *edit->field();
        const QVariant stored = f.value();
        ++figures.fields;
        figures.numeric += isNumber(f);
        figures.withSearch += edit->parentWidget() &&
                              !edit->parentWidget()
                                   ->findChildren<fw::SpeedButton*>(Qt::FindDirectChildrenOnly)
                                   .isEmpty();
        for (const Text& t : texts()) {
            SCOPED_TRACE(t.name);
            const QVariant prior = f.value();
            {
                // Only this field's check is under test, not that of the control the last Tab
                // went to.
                fw::ExitChecksHeld held(&window);
                edit->setFocus();
                QApplication::processEvents();
            }
            pasteOver(edit, t.text);
            if (QApplication::focusWidget() != edit) {
                ADD_FAILURE() << "the field cannot take the focus";
                return figures;
            }
            const QString held = edit->text();
            failures.clear();
            messages.clear();
            QTest::keyClick(edit, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(failures.rawTexts(), "");
            // A text the control itself made storable (capitals turn a lone surrogate into a
            // replacement character) is looked up as any other.
            const bool unstorable = !db::storableText(held);
            if (isNumber(f) || unstorable) {
                if (failures.refusals.size() != 1) {
                    ADD_FAILURE() << "refusals: " << failures.refusalTexts().toStdString();
                    continue;
                }
                EXPECT_EQ(failures.refusals[0].first == Problem::NotStorable, !isNumber(f))
                    << failures.refusalTexts().toStdString();
                EXPECT_TRUE(failures.refusals[0].second.contains(f.fieldName()))
                    << failures.refusalTexts().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), edit);
                EXPECT_EQ(edit->text(), held);
                EXPECT_TRUE(db::sameValue(f.value(), prior));
                EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
            } else {
                EXPECT_EQ(failures.refusalTexts().toStdString(), "");
                EXPECT_TRUE(f.isNull() || f.asString() == held)
                    << shown(f.asString()) << " for " << shown(held);
                EXPECT_LE(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
                figures.answeredWithAMessage += !messages.shown.isEmpty();
            }
        }
        edit->link()->refresh();
        f.setValue(stored);
    }
    return figures;
}

// ---- texts that are saved -------------------------------------------------------------------

// The texts of the table an engine can store, in order.
inline std::vector<Text> storableTexts() {
    std::vector<Text> list;
    for (const Text& t : texts())
        if (!t.unstorable)
            list.push_back(t);
    return list;
}

inline Text named(const char* name) {
    for (const Text& t : texts())
        if (QLatin1String(t.name) == QLatin1String(name))
            return t;
    ADD_FAILURE() << "no hostile text named " << name;
    return Text{name, QString()};
}

// Pastes `text` into every control in turn and gives back what each took, by its column's name
// in capitals.
inline QMap<QString, QString> pasteIntoAll(const QList<QWidget*>& controls, const QString& text) {
    QMap<QString, QString> taken;
    for (QWidget* control : controls) {
        reach(control);
        pasteOver(control, text);
        taken.insert(fieldOf(control)->fieldName().toUpper(), textOf(control));
    }
    return taken;
}

// The one row a query gives, column by column (names in capitals); empty when there is none
// or more than one.
inline QVariantMap storedRow(db::Connection& c, const QString& sql) {
    QVariantMap values;
    const auto rows = c.select(sql);
    if (rows.size() != 1)
        return values;
    const auto cursor = c.stream(sql, {});
    const auto& columns = cursor->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        values.insert(columns[i].name.toUpper(), rows[0].value(int(i)));
    return values;
}

// Each column holds exactly what its control took (an empty text is Null).
inline void expectStoredAsTaken(const QVariantMap& row, const QMap<QString, QString>& taken) {
    for (auto it = taken.begin(); it != taken.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(row.contains(it.key())) << "no such column";
        const QString stored = row.value(it.key()).toString();
        EXPECT_EQ(stored, it.value())
            << "stored " << shown(stored) << "\ntyped  " << shown(it.value());
    }
}

// Every column but those typed into holds what it held in `baseline`.
inline void expectTheRestAsBefore(const QVariantMap& row, const QVariantMap& baseline,
                                  const QSet<QString>& typed) {
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!typed.contains(it.key())) {
            EXPECT_EQ(db::plainText(it.value()), db::plainText(baseline.value(it.key())))
                << it.key().toStdString();
        }
}

// An unstorable text pasted into each control in turn, then `save`: each save is refused once,
// before anything is written, with the layer's message naming the control's column; the window
// stays open with the pasted text. The control is emptied again before the next. A control
// that itself turns the text into one an engine can store (an edit that writes capitals makes
// a lone surrogate a replacement character) is left out. Gives the number of refusals.
inline int expectEachRefusedOnSave(const QList<QWidget*>& controls, const Text& t,
                                   const std::function<void()>& save, QWidget& window,
                                   testui::FailureRecorder& failures,
                                   ui::ScriptedMessages& messages) {
    int refused = 0;
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        reach(control);
        pasteOver(control, t.text);
        const QString held = textOf(control);
        if (db::storableText(held)) {
            pasteOver(control, QString());
            continue;
        }
        failures.clear();
        messages.clear();
        save();
        QApplication::processEvents();
        EXPECT_EQ(failures.rawTexts(), "");
        EXPECT_EQ(messages.texts().join(" | ").toStdString(), "");
        if (failures.refusals.size() != 1) {
            ADD_FAILURE() << "refusals: " << failures.refusalTexts().toStdString();
            return refused;
        }
        EXPECT_EQ(failures.refusals[0].first, db::ValueError::Problem::NotStorable);
        EXPECT_TRUE(failures.refusals[0].second.contains(fieldOf(control)->fieldName()))
            << failures.refusals[0].second.toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(textOf(control), held);
        ++refused;
        pasteOver(control, QString());
    }
    return refused;
}

} // namespace hostile
