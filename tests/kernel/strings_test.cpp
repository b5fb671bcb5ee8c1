/*
 * Checks MulDiv, the lstr string functions and the last-error value against tables and fixed
 * buffers. The string tests fill their buffers with a known character first where it matters which
 * bytes a call leaves alone. Each test sets up what it reads, so their order does not matter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <thread>

struct MulDivCase {
    int nNumber, nNumerator, nDenominator, nExpected;
};

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne)
{
    // The product is formed in more than 32 bits and just the quotient must fit an int. 65536 *
    // 65536 is 2^32: divided by 4 it gives 2^30, but divided by 2 it gives 2^31, one more than
    // INT_MAX, so the call fails. INT_MIN * -1 fails for the same reason.
    const MulDivCase cases[] = {
        {9, 96, 72, 12},   // the dialog font's 9 points at 96 DPI
        {10, 7, 4, 18},    // 17.5 rounds up
        {-10, 7, 4, -18},  // and -17.5 away from zero
        {10, -7, 4, -18},
        {-10, -7, -4, -18},
        {5, 14, 8, 9},  // 8.75
        {3, 1, 3, 1},
        {2, 1, 3, 1},  // 0.67
        {1, 1, 3, 0},  // 0.33
        {0, 5, 7, 0},
        {7, 3, 0, -1},                         // division by zero
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product may exceed 32 bits
        {INT_MAX, 2, 1, -1},                   // the result may not
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {65536, 65536, 2, -1},
        {65536, 65536, 4, 1 << 30},
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(c.nExpected, MulDiv(c.nNumber, c.nNumerator, c.nDenominator))
            << c.nNumber << " * " << c.nNumerator << " / " << c.nDenominator;
}

TEST(Strings, LengthCopyAndConcatenateToleratesNull)
{
    EXPECT_EQ(0, lstrlenA(NULL));
    EXPECT_EQ(0, lstrlenA(""));
    EXPECT_EQ(7, lstrlenA("ABCabc,"));

    char sz[32] = "";
    EXPECT_EQ(sz, lstrcpyA(sz, "C:\\Windows"));
    EXPECT_EQ(sz, lstrcatA(sz, "\\Fonts"));
    EXPECT_STREQ("C:\\Windows\\Fonts", sz);
    EXPECT_EQ(NULL, lstrcpyA(NULL, "x"));
    // A NULL source makes the call return NULL and leaves the destination as it was, which the
    // next line confirms.
    EXPECT_EQ(NULL, lstrcatA(sz, NULL));
    EXPECT_STREQ("C:\\Windows\\Fonts", sz);
}

TEST(Strings, CopyNTruncatesAndAlwaysTerminates)
{
    char sz[8];
    memset(sz, 'x', sizeof(sz));
    // The count includes the terminator: four characters and the NUL fill sz[0] to sz[4], and
    // sz[5] must keep its filler.
    lstrcpynA(sz, "abcdefghij", 5);
    EXPECT_STREQ("abcd", sz);
    EXPECT_EQ('x', sz[5]);

    lstrcpynA(sz, "ab", 8);
    EXPECT_STREQ("ab", sz);

    lstrcpynA(sz, "zz", 1);
    EXPECT_STREQ("", sz);

    memset(sz, 'x', sizeof(sz));
    // With a count of 0 there is no room even for the NUL, so nothing may be written.
    lstrcpynA(sz, "zz", 0);
    EXPECT_EQ('x', sz[0]);
}

// Reduces a comparison result to -1, 0 or 1, because callers of lstrcmpA may rely on its sign but
// not on its size.
static int Sign(int n)
{
    return (n > 0) - (n < 0);
}

TEST(Strings, CompareOrdersLettersWithoutCaseFirst)
{
    // Case decides only between strings that are otherwise equal, and NULL sorts before any text
    // but equals another NULL.
    struct {
        const char* psz1;
        const char* psz2;
        int nSign;
    } cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"a", "B", -1},  // byte order would say 'a' > 'B'
        {"B", "a", 1},     {"a", "A", -1},                      // equal but for case: lower case first
        {"Ab", "ab", 1},   {"ab", "abc", -1},  {"", "a", -1},  {NULL, "a", -1}, {NULL, NULL, 0}, {"a", NULL, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nSign, Sign(lstrcmpA(c.psz1, c.psz2)))
            << (c.psz1 ? c.psz1 : "NULL") << " vs " << (c.psz2 ? c.psz2 : "NULL");
}

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_DISK_FULL);
    DWORD dwOther = 12345;
    // A new thread starts with its last error at 0, whatever the creating thread has set. The
    // start value 12345 shows that the lambda ran, and join makes dwOther readable here.
    std::thread([&] {
        dwOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    }).join();
    EXPECT_EQ(ERROR_SUCCESS, dwOther);
    EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
}
