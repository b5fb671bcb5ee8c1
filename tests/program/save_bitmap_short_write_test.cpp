// A directory that refuses the bytes part-way: the process's file-size limit
// is lowered around the one call, so a write stops short of what it was
// asked for, as on a full disk. The signal the limit raises is the layer's
// to handle, as in any program on it. Linux only.
#include <sys/resource.h>

#include "file_test_util.h"
#include "util/FileUtil.h"

namespace {

class ShortWriteTest : public ScratchDirTest, public ::testing::WithParamInterface<rlim_t> {
protected:
    BOOL SaveWithFileSizeLimit(const std::string& strPath, HBITMAP hbm, rlim_t cbLimit)
    {
        struct rlimit rlOld;
        getrlimit(RLIMIT_FSIZE, &rlOld);
        struct rlimit rlNew = rlOld;
        rlNew.rlim_cur = cbLimit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &rlNew), 0);
        BOOL f = SaveBitmapToFile(strPath.c_str(), hbm);
        setrlimit(RLIMIT_FSIZE, &rlOld);
        return f;
    }
};

}  // namespace

TEST_P(ShortWriteTest, FailureLeavesTheExistingFileAsItWas)
{
    const std::string strOld = "the picture that was there before";
    std::string strPath = PathOf("picture.bmp");
    WriteBytes(strPath, strOld);

    // 54 bytes of headers and 16,384 of pixels.
    HBITMAP hbm = CreateBitmap(64, 64, 1, 32, NULL);
    ASSERT_NE(hbm, (HBITMAP)NULL);
    EXPECT_FALSE(SaveWithFileSizeLimit(strPath, hbm, GetParam()));
    std::vector<BYTE> rgb = ReadBytes(strPath);
    EXPECT_EQ(std::string(rgb.begin(), rgb.end()), strOld);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"picture.bmp"}) << "no partial file anywhere";
    DeleteObject(hbm);
}

// In the file header, in the information header, and in the pixels.
INSTANTIATE_TEST_SUITE_P(Limits, ShortWriteTest, ::testing::Values(8, 30, 54, 1000, 16437));

TEST_F(ScratchDirTest, WriteWithinTheLimitSucceeds)
{
    std::string strPath = PathOf("picture.bmp");
    HBITMAP hbm = CreateBitmap(64, 64, 1, 32, NULL);
    ASSERT_NE(hbm, (HBITMAP)NULL);
    struct rlimit rlOld;
    getrlimit(RLIMIT_FSIZE, &rlOld);
    struct rlimit rlNew = rlOld;
    rlNew.rlim_cur = 54 + 64 * 64 * 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rlNew), 0);
    BOOL f = SaveBitmapToFile(strPath.c_str(), hbm);
    setrlimit(RLIMIT_FSIZE, &rlOld);
    EXPECT_TRUE(f);
    EXPECT_EQ(ReadBytes(strPath).size(), 54u + 64 * 64 * 4);
    DeleteObject(hbm);
}
