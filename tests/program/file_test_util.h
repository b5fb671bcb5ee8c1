// A scratch directory per test, and reading back what was written there.
#ifndef QUORVINA5_TESTS_FILE_TEST_UTIL_H
#define QUORVINA5_TESTS_FILE_TEST_UTIL_H

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchDirTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strName = std::string("scratch-") + pInfo->test_suite_name() + "-" + pInfo->name();
        for (char& ch : strName)
            if (ch == '/')
                ch = '-';
        dir = strName;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Relative, with forward slashes, which both systems take.
    std::string PathOf(const std::string& strName) const { return (dir / strName).generic_string(); }

    std::vector<std::string> DirEntries() const
    {
        std::vector<std::string> rgstr;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            rgstr.push_back(entry.path().filename().string());
        return rgstr;
    }
};

inline std::vector<BYTE> ReadBytes(const std::string& strPath)
{
    std::ifstream is(strPath, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& strPath, const std::string& strContent)
{
    std::ofstream os(strPath, std::ios::binary);
    os << strContent;
}

#endif
