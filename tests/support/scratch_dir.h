// A fresh folder per test under the working directory, named after the
// test and removed after it; the one fixture the tests that leave files use.
#ifndef QUORVINA5_TESTS_SCRATCH_DIR_H
#define QUORVINA5_TESTS_SCRATCH_DIR_H

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

class ScratchDirTest : public ::testing::Test {
protected:
    // Relative, which both systems take; a fixture that needs the absolute
    // path makes it so after SetUp.
    std::filesystem::path dir;

    void SetUp() override
    {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strName = std::string("scratch-") + pInfo->test_suite_name() + "." + pInfo->name();
        for (char& ch : strName)
            if (ch == '/')
                ch = '_';
        dir = strName;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // With forward slashes, which both systems take.
    std::string PathOf(const std::string& strName) const { return (dir / strName).generic_string(); }

    // The names in a folder, the test's own by default.
    std::set<std::string> DirEntries(const std::filesystem::path& path = {}) const
    {
        std::set<std::string> set;
        for (const auto& entry : std::filesystem::directory_iterator(path.empty() ? dir : path))
            set.insert(entry.path().filename().string());
        return set;
    }
};

#endif
