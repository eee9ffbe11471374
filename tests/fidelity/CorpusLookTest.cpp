// Headless Chromium shows every page of the corpus after an open and save exactly as it showed the
// page. One browser draws them all, a few windows at once, and a picture is kept by what it
// depends on, so an unchanged page is drawn once and then only when the browser or its files change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/fidelity/Corpus.h"
#include "tests/fidelity/PageIo.h"
#include "tests/fidelity/Pictures.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// A few antialiased pixels at most.
constexpr long kPixelTolerance = 40;

struct PagePair
{
    std::string name;
    std::string page, saved;
    std::string pngPage, pngSaved;
    long different = -1;
};

bool Differs(const PagePair& pair)
{
    return pair.different < 0 || pair.different > kPixelTolerance;
}

void Compare(std::vector<PagePair>& pairs, bool fresh, const std::string& work, std::string& report)
{
    std::vector<pictures::Request> requests;
    for (const PagePair& pair : pairs) {
        if (!fresh || Differs(pair)) {
            requests.push_back({pair.page, pair.pngPage, fresh});
            requests.push_back({pair.saved, pair.pngSaved, fresh});
        }
    }
    if (requests.empty()) return;
    report = pictures::Draw(requests, work);
    for (PagePair& pair : pairs)
        if (!fresh || Differs(pair)) pair.different = pictures::DifferentPixels(pair.pngPage, pair.pngSaved);
}

} // namespace

class FidelityCorpusLook : public TwTest
{
};

TEST_F(FidelityCorpusLook, EverySavedPageLooksAsThePageDidInChromium)
{
    std::vector<PagePair> pairs;
    int index = 0;
    for (const std::string& name : corpus::CorpusPages()) {
        if (corpus::Waives(corpus::KnownDifference(name), 's')) continue;
        // The page and its save stand side by side, so that what they refer to resolves (or fails
        // to) alike.
        const CString folder = TempDir() + CString(std::to_string(++index).c_str()) + "/";
        PagePair pair;
        pair.name = name;
        pair.page = WriteTempFile(folder.Mid(TempDir().GetLength()) + "page.html",
                                  ReadBytes(corpus::CorpusFolder() + name.c_str()))
                        .str();
        pair.saved = (folder + "saved.html").str();
        pair.pngPage = (folder + "page.png").str();
        pair.pngSaved = (folder + "saved.png").str();
        CString error;
        ASSERT_TRUE(RoundTripFile(pair.page.c_str(), pair.saved.c_str(), &error)) << name << ": " << error.c_str();
        pairs.push_back(pair);
    }
    ASSERT_FALSE(pairs.empty());
    std::string report;
    Compare(pairs, false, TempDir().str(), report);
    // Chromium has drawn the same page's svg diagrams differently between two runs on a loaded
    // machine; a difference the save made is there in every pair of pictures, so a differing pair
    // is drawn again, from the page, before it counts.
    std::string again;
    Compare(pairs, true, TempDir().str(), again);
    for (const PagePair& pair : pairs) {
        EXPECT_GE(pair.different, 0) << pair.name << ": no picture\n" << report << "\n" << again;
        EXPECT_LE(pair.different, kPixelTolerance) << pair.name << ": pixels that differ in Chromium's picture";
    }
}

// The cache must never hand out the picture of a page whose style sheet has changed since.
TEST_F(FidelityCorpusLook, APageIsDrawnAgainWhenAFileItLoadedChanged)
{
    const std::string page =
        WriteTempFile("site/page.html", "<html><head><link rel=stylesheet href=\"look.css\"></head><body>"
                                        "<p class=x style=\"font-size:60px\">A page drawn at " +
                                            TempDir().str() + "</p></body></html>")
            .str();
    WriteTempFile("site/look.css", ".x { color: #ff0000 }");
    const std::string red = (TempDir() + "red.png").str(), red2 = (TempDir() + "red2.png").str(),
                      blue = (TempDir() + "blue.png").str();
    const std::string first = pictures::Draw({{page, red}}, TempDir().str());
    EXPECT_NE(first.find("\"cached\": false"), std::string::npos) << first;
    const std::string second = pictures::Draw({{page, red2}}, TempDir().str());
    EXPECT_NE(second.find("\"cached\": true"), std::string::npos) << second;
    EXPECT_EQ(pictures::DifferentPixels(red, red2), 0);

    WriteTempFile("site/look.css", ".x { color: #0000ff }");
    const std::string third = pictures::Draw({{page, blue}}, TempDir().str());
    EXPECT_NE(third.find("\"cached\": false"), std::string::npos) << third;
    EXPECT_GT(pictures::DifferentPixels(red, blue), 1000) << "the changed style sheet was not drawn";
}
