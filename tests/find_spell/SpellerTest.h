#pragma once
// Spelling tests share a speller started on the US English dictionary (hunspell), with the user's
// own words in the test's folder, and an empty undo history.

#include <gtest/gtest.h>

#include "elements/UndoHistory.h"
#include "platform/spell/Speller.h"
#include "tests/support/TestSupport.h"

class SpellerTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CUndoHistory::Get().Clear();
        ASSERT_TRUE(
            m_speller.Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", TempDir() + "dict.u"))
            << "the US English dictionary (hunspell-en-us) is missing";
    }
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    CSpeller m_speller;
};
