// Reading back what a test wrote into its scratch folder.
#ifndef QUORVINA5_TESTS_FILE_TEST_UTIL_H
#define QUORVINA5_TESTS_FILE_TEST_UTIL_H

#include <gtest/gtest.h>
#include <windows.h>

#include "scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A file that cannot be opened gives an empty vector, just like an empty file. Binary mode keeps
// line ends as stored.
inline std::vector<BYTE> ReadBytes(const std::string& strPath)
{
    std::ifstream is(strPath, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

// Replaces any existing content and writes the string's full length, embedded NULs included.
inline void WriteBytes(const std::string& strPath, const std::string& strContent)
{
    std::ofstream os(strPath, std::ios::binary);
    os << strContent;
}

#endif
