// The contact sheet read from lines written by hand: numbers no int can
// take stand for none, and the page is still made.
#include "ContactSheet.h"

#include <gtest/gtest.h>

#include <string>

const char c_szRenderProgram[] = "quorvina5-render";

namespace {

// Makes one JSON line of input. Both arguments are pasted in without quotes, so a caller can pass
// a number, an array or a string that brings its own quotes.
std::string Line(const std::string& strCase, const std::string& strSize)
{
    return "{\"case\":" + strCase +
           ",\"settings\":{\"escapement\":\"900\",\"align\":\"TA_TOP\",\"scale\":\"1:1\",\"origin\":\"(offset)\","
           "\"xform_box\":false,\"xform\":[\"1\",\"0\",\"0\",\"1\",\"0\",\"0\"],\"size\":" +
           strSize +
           "},\"model\":{\"cell\":[[0,0],[0,10],[10,10],[10,0]]},"
           "\"pixels\":{\"cell_inside\":0.5,\"ink_inside\":0.5},\"image\":null}\n";
}

}  // namespace

TEST(ContactSheet, CaseNumbersAndSizesBeyondAnIntStandForNone)
{
    // Two numbers are far out of range, 2147483648 is one more than the largest 32-bit int, and
    // the last is a string instead of a number. For each the page must fall back to case 0 and to
    // a 1 by 1 view box.
    for (const char* pszNumber : {"6e56", "-1e300", "2147483648", "\"7\""}) {
        std::string strPage, strError;
        ASSERT_TRUE(BuildContactSheet(Line(pszNumber, "[1e300,-5e20]"), &strPage, &strError)) << pszNumber << strError;
        EXPECT_NE(strPage.find("<figure id=\"case-0\" class=\"flag\">"), std::string::npos) << pszNumber;
        EXPECT_NE(strPage.find("<a href=\"#case-0\">0</a>"), std::string::npos) << pszNumber;
        EXPECT_NE(strPage.find("viewBox=\"0 0 1 1\""), std::string::npos) << pszNumber;
    }
    std::string strPage, strError;
    // The largest int itself is still taken as it is.
    ASSERT_TRUE(BuildContactSheet(Line("2147483647", "[640,480]"), &strPage, &strError)) << strError;
    EXPECT_NE(strPage.find("<a href=\"#case-2147483647\">"), std::string::npos);
    EXPECT_NE(strPage.find("viewBox=\"0 0 640 480\""), std::string::npos);
    EXPECT_NE(strPage.find("height:135px"), std::string::npos);  // 180 pixels wide, 4:3
}

TEST(ContactSheet, AThumbnailOfAnyShapeKeepsAHeightAnIntCanHold)
{
    std::string strPage, strError;
    ASSERT_TRUE(BuildContactSheet(Line("1", "[1,2147483647]"), &strPage, &strError)) << strError;
    EXPECT_NE(strPage.find("viewBox=\"0 0 1 2147483647\""), std::string::npos);
    // At 180 pixels wide this shape would be 180 * 2147483647 pixels high, about 386 billion, so
    // the height is expected to stop at the largest int.
    EXPECT_NE(strPage.find("height:2147483647px"), std::string::npos);
}
