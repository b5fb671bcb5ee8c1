// The instrument's own file writes, on the files they may meet.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "OutputFile.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class NewFileTest : public ScratchDirTest {};

TEST_F(NewFileTest, ANewNameGetsTheBytesWhole)
{
    std::string strData(200000, '\0');
    for (size_t i = 0; i < strData.size(); i++)
        strData[i] = (char)(i * 7);
    ASSERT_TRUE(WriteNewFile(PathOf("case-0001.bmp"), strData));
    std::string strRead;
    ASSERT_TRUE(ReadWholeFile(PathOf("case-0001.bmp"), &strRead));
    EXPECT_EQ(strRead, strData);
}

// Whatever already stands under the name fails the write and is left as it
// was: a file, a link to a file elsewhere, a link to nothing.
TEST_F(NewFileTest, AnythingStandingThereFailsTheWriteAndStays)
{
    const std::string strOld = "old bytes";
    ASSERT_TRUE(WriteNewFile(PathOf("file"), strOld));
    ASSERT_TRUE(WriteNewFile(PathOf("elsewhere"), strOld));
    fs::create_symlink("elsewhere", dir / "link");
    fs::create_symlink("nothing", dir / "dangling");
    for (const char* pszName : {"file", "link", "dangling"}) {
        SCOPED_TRACE(pszName);
        EXPECT_FALSE(WriteNewFile(PathOf(pszName), "new bytes"));
    }
    std::string strRead;
    ASSERT_TRUE(ReadWholeFile(PathOf("file"), &strRead));
    EXPECT_EQ(strRead, strOld);
    ASSERT_TRUE(ReadWholeFile(PathOf("elsewhere"), &strRead));
    EXPECT_EQ(strRead, strOld);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "nothing"));
}

TEST_F(NewFileTest, AMissingFolderFailsTheWrite)
{
    EXPECT_FALSE(WriteNewFile(PathOf("no-such-folder/case-0001.bmp"), "bytes"));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

}  // namespace
