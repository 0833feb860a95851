#pragma once

// The hostile table through a window's data-aware text controls, one routine for every editor:
// its code fields (the edits whose check runs when they are left) and its text fields and memos
// (the text controls with no such check).

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Value.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/FailureRecorder.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"

#include <QApplication>
#include <QTest>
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

// The edits and memos of `source` bound to a text column and running no check when left.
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
        if (sourceOf(w) == source && isText(fieldOf(w)) && !fw::exitHandler(w))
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
            if (isNumber(f) || t.unstorable) {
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

} // namespace hostile
