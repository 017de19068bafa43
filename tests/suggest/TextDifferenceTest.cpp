#include "suggest/TextDifference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The runs as the text with the differing units in brackets, easy to read in a failure.
std::u16string Marked(std::u16string_view text, const std::vector<TextRun>& runs)
{
    std::u16string marked;
    std::size_t at = 0;
    for (const TextRun& run : runs) {
        marked.append(text.substr(at, run.begin - at));
        marked += u'[';
        marked.append(text.substr(run.begin, run.length));
        marked += u']';
        at = run.begin + run.length;
    }
    marked.append(text.substr(at));
    return marked;
}

TEST(TextDifference, MarksWhatIsNewOrChangedInTheText)
{
    struct Case {
        std::u16string text, other, marked;
    };
    const Case cases[] = {
        {u"Save All", u"Save All", u"Save All"},
        {u"Save &As...", u"Save All", u"Save [&]A[s...]"},
        {u"&Open File...", u"&Open...", u"&Open[ File]..."},
        {u"Open", u"", u"[Open]"},
        {u"", u"Open", u""},
        {u"abc", u"xyz", u"[abc]"},
        {u"Close", u"close", u"[C]lose"}, // the case the user sees counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(Marked(c.text, DifferingRuns(c.text, c.other)), c.marked);
    }
}

TEST(TextDifference, NeverSplitsASurrogatePair)
{
    // Both emoji share their high surrogate; neither is in the other text as a whole.
    const std::u16string text = u"a\U0001F600b";
    const std::u16string other = u"a\U0001F601b";
    EXPECT_EQ(DifferingRuns(text, other), (std::vector<TextRun>{{1, 2}}));
}

TEST(TextDifference, TextsTooLongToAlignDifferAsAWhole)
{
    const std::u16string text(3000, u'a');
    const std::u16string other(2000, u'a');
    EXPECT_EQ(DifferingRuns(text, other), (std::vector<TextRun>{{0, 3000}}));
    const std::u16string shorter(1000, u'a');
    EXPECT_EQ(DifferingRuns(text, shorter), (std::vector<TextRun>{{1000, 2000}}));
}

} // namespace
