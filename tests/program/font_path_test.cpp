// GetFontPath: the Windows directory, "\Fonts\" and the name, in one static
// buffer of MAX_PATH characters that a longer path never overruns.
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "util/FileUtil.h"

namespace {

const char c_szWinDirVariable[] = "QUORVINA5_WINDIR";

// Starts each test from a known Windows directory and restores the variable afterwards, because it
// is shared by the whole process.
class FontPathTest : public ::testing::Test {
protected:
    std::string strSaved;
    bool fHadValue = false;

    void SetUp() override
    {
        char sz[1024];
        DWORD cch = GetEnvironmentVariableA(c_szWinDirVariable, sz, sizeof(sz));
        fHadValue = cch > 0 && cch < sizeof(sz);
        if (fHadValue)
            strSaved = sz;
        SetWinDir("C:\\Windows");
    }
    void TearDown() override { SetEnvironmentVariableA(c_szWinDirVariable, fHadValue ? strSaved.c_str() : NULL); }

    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    void SetWinDir(const std::string& str) { ASSERT_TRUE(SetEnvironmentVariableA(c_szWinDirVariable, str.c_str())); }

    // Asks the API instead of repeating the string that was set, so the expected paths also hold
    // where the variable has no effect.
    static std::string WinDir()
    {
        char sz[MAX_PATH] = "";
        UINT cch = GetWindowsDirectoryA(sz, MAX_PATH);
        EXPECT_GT(cch, 0u);
        EXPECT_LT(cch, (UINT)MAX_PATH);
        return sz;
    }
};

}  // namespace

TEST_F(FontPathTest, JoinsWindowsDirectoryFontsAndName)
{
    const char* psz = GetFontPath("arial.ttf");
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(std::string(psz), WinDir() + "\\Fonts\\arial.ttf");
}

TEST_F(FontPathTest, FollowsTheWindowsDirectory)
{
    SetWinDir("D:\\OS");
    const char* psz = GetFontPath("tahoma.ttf");
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(std::string(psz), WinDir() + "\\Fonts\\tahoma.ttf");
}

TEST_F(FontPathTest, NextCallOverwritesTheSameBuffer)
{
    const char* pszFirst = GetFontPath("arial.ttf");
    const char* pszSecond = GetFontPath("cour.ttf");
    ASSERT_NE(pszFirst, nullptr);
    // Both calls return the same address, so the first pointer now reads the second path. A caller
    // that needs a path for longer has to copy it.
    EXPECT_EQ(pszFirst, pszSecond);
    EXPECT_EQ(std::string(pszFirst), WinDir() + "\\Fonts\\cour.ttf");
}

// Total lengths around MAX_PATH - 1, the most the buffer holds.
TEST_F(FontPathTest, PathThatDoesNotFitIsRefused)
{
    // For C:\Windows the prefix has 10 + 7 = 17 characters. A total of 259 then takes a name of
    // 242, and with the NUL it fills the 260 bytes exactly; one more is refused.
    std::string strPrefix = WinDir() + "\\Fonts\\";
    struct {
        int cchTotal;
        bool fFits;
    } const rgCases[] = {{258, true}, {259, true}, {260, false}, {261, false}, {600, false}};
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.cchTotal);
        std::string strName(c.cchTotal - strPrefix.size(), 'n');
        const char* psz = GetFontPath(strName.c_str());
        if (c.fFits) {
            ASSERT_NE(psz, nullptr);
            EXPECT_EQ(std::string(psz), strPrefix + strName);
        } else {
            EXPECT_EQ(psz, nullptr);
        }
    }
}

// The layer takes its Windows directory from QUORVINA5_WINDIR; on Windows
// the variable changes nothing and every case fits.
TEST_F(FontPathTest, OverlongWindowsDirectoryIsRefused)
{
    // 252 + 7 = 259 is the longest directory that fits, and 253 is one too many. At 259 the
    // directory alone still fits its buffer, but from 260 on GetWindowsDirectoryA reports a size
    // instead of copying.
    for (size_t cch : {252u, 253u, 259u, 260u, 400u}) {
        SCOPED_TRACE(cch);
        // The three characters of the drive prefix count towards the length.
        SetWinDir("C:\\" + std::string(cch - 3, 'w'));
        char sz[MAX_PATH] = "";
        UINT cchWinDir = GetWindowsDirectoryA(sz, MAX_PATH);
        // 7 is the length of "\Fonts\". The first two conditions rule out a failed call and a
        // returned size, for which sz holds no directory.
        bool fFits = cchWinDir > 0 && cchWinDir < MAX_PATH && cchWinDir + 7 <= MAX_PATH - 1;
        // With an empty name, the directory and the folder alone decide whether the path fits.
        const char* psz = GetFontPath("");
        if (fFits) {
            ASSERT_NE(psz, nullptr);
            EXPECT_EQ(std::string(psz), std::string(sz) + "\\Fonts\\");
        } else {
            EXPECT_EQ(psz, nullptr);
        }
    }
}
