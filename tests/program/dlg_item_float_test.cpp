// GetDlgItemFloat: the C run-time's atof of at most the first 63 characters,
// rounded to single precision.
#include <float.h>
#include <math.h>

#include "scene_fixture.h"
#include "scene/Scene.h"

namespace {

struct FloatCase {
    std::string strText;
    FLOAT rExpected;
};

// The quotes make leading blanks and the empty text visible in a failure message.
void PrintTo(const FloatCase& c, std::ostream* pos)
{
    *pos << "\"" << c.strText << "\"";
}

class DlgItemFloatTest : public SceneTest, public ::testing::WithParamInterface<FloatCase> {};

}  // namespace

TEST_P(DlgItemFloatTest, ParsesFieldText)
{
    const FloatCase& c = GetParam();
    ASSERT_TRUE(SetDlgItemTextA(hDlg, edt1, c.strText.c_str()));
    // The comparison is exact on purpose: the expected values are float literals, so "0.1" must
    // come out as the float nearest to 0.1, and an infinity equals itself.
    FLOAT r = GetDlgItemFloat(hDlg, edt1);
    EXPECT_EQ(r, c.rExpected);
}

// 61 zeros and "75" make 63 characters and read as 75, while 62 zeros and "25" make 64 and lose
// the 5, leaving 2. 1e39 fits a double but not a float, so it becomes infinity, and 1e-50 is too
// small for a float and becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, DlgItemFloatTest,
    ::testing::Values(FloatCase{"1", 1.0f}, FloatCase{"0", 0.0f}, FloatCase{"-2.5", -2.5f}, FloatCase{"1.5e0", 1.5f},
                      FloatCase{".5", 0.5f}, FloatCase{"+4", 4.0f}, FloatCase{"  3", 3.0f}, FloatCase{"2abc", 2.0f},
                      FloatCase{"abc", 0.0f}, FloatCase{"", 0.0f}, FloatCase{"1,5", 1.0f}, FloatCase{"0.1", 0.1f},
                      FloatCase{"1e38", 1e38f}, FloatCase{"3.4028235e38", FLT_MAX}, FloatCase{"1e39", INFINITY},
                      FloatCase{"-1e39", -INFINITY}, FloatCase{"1e-50", 0.0f},
                      // 63 characters are read whole; of 64, the last is cut.
                      FloatCase{std::string(61, '0') + "75", 75.0f}, FloatCase{std::string(62, '0') + "25", 2.0f},
                      FloatCase{"0." + std::string(70, '0') + "1", 0.0f}));

TEST_F(SceneTest, DlgItemFloatOfAMissingControlIsZero)
{
    // A missing control gives the same 0 as an empty field, so the caller cannot tell them apart.
    EXPECT_EQ(GetDlgItemFloat(hDlg, 4242), 0.0f);
}

// C99 run-times read "inf" and "nan"; older Windows ones read no number.
TEST_F(SceneTest, DlgItemFloatReadsInfinityAndNanAsTheRunTimeDoes)
{
    SetDlgItemTextA(hDlg, edt1, "inf");
    FLOAT r = GetDlgItemFloat(hDlg, edt1);
    EXPECT_TRUE(r == 0.0f || (isinf(r) && r > 0)) << r;
    SetDlgItemTextA(hDlg, edt1, "-INF");
    r = GetDlgItemFloat(hDlg, edt1);
    EXPECT_TRUE(r == 0.0f || (isinf(r) && r < 0)) << r;
    SetDlgItemTextA(hDlg, edt1, "nan");
    r = GetDlgItemFloat(hDlg, edt1);
    // A NaN is unequal to everything including itself, so it has to be tested with isnan.
    EXPECT_TRUE(r == 0.0f || isnan(r)) << r;
}
