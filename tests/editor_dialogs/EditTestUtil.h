#pragma once
// One dialog's edit as one undo step of a history of the test's own, and the page's bytes
// before, after, undone and redone.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"
#include "tests/elements/PageTestUtil.h"

struct UndoableEdit
{
    std::string before, after, undone, redone;
    int steps = 0;
};

// Runs the edit in a recording transaction, files its record, then undoes and redoes it.
inline UndoableEdit RunUndoableEdit(CHTMLDoc& page, const std::function<void(CEditTransaction&)>& edit)
{
    UndoableEdit result;
    CUndoHistory history;
    result.before = WritePage(page);
    auto record = std::make_unique<CUndoRecord>();
    {
        CEditTransaction transaction(record.get());
        edit(transaction);
    }
    history.AddRecord(std::move(record));
    result.steps = history.GetCount();
    result.after = WritePage(page);
    if (history.CanUndo()) history.StepUndo()->Undo(nullptr);
    result.undone = WritePage(page);
    if (history.CanRedo()) history.StepRedo()->Redo(nullptr);
    result.redone = WritePage(page);
    return result;
}

// The usual checks of one such edit: one step, undo gives the bytes back, redo repeats it.
inline void ExpectOneUndoableStep(const UndoableEdit& edit, const char* what)
{
    EXPECT_EQ(edit.steps, 1) << what;
    EXPECT_NE(edit.after, edit.before) << what;
    EXPECT_EQ(edit.undone, edit.before) << what;
    EXPECT_EQ(edit.redone, edit.after) << what;
}
