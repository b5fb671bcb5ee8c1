// The Windows renderer under Wine and the Linux renderer sweep one space,
// and --compare pairs them with the classes of known/wine.json: what the
// sweep tests share.
#ifndef QUORVINA5_WINE_COMPARE_H
#define QUORVINA5_WINE_COMPARE_H

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "process_run.h"
#include "wine_files.h"

const int c_msWineSweep = 60000;

inline ProcessRun RunBounded(const std::vector<std::string>& rgstrArgv)
{
    ProcessOptions options;
    options.msTimeout = c_msWineSweep;
    return RunProcess(rgstrArgv, options);
}

inline std::string Ended(const ProcessRun& run)
{
    return (run.fTimedOut ? "timed out; " : "") + std::string("exit ") + std::to_string(run.nExit) + ", signal " +
           std::to_string(run.nSignal) + "; " + run.strErr;
}

inline std::vector<std::string> Lines(const std::string& str)
{
    std::vector<std::string> rgstr;
    for (size_t i = 0; i < str.size();) {
        size_t iEnd = str.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = str.size();
        rgstr.push_back(str.substr(i, iEnd - i));
        i = iEnd + 1;
    }
    return rgstr;
}

// The classes' lines of a comparison's output ("   162  name (A wrong)").
inline std::vector<std::string> ClassLines(const std::string& strOut)
{
    std::vector<std::string> rgstr;
    for (const std::string& strLine : Lines(strOut))
        if (strLine.find(" wrong)") != std::string::npos)
            rgstr.push_back(strLine);
    return rgstr;
}

// The name of a class's line.
inline std::string ClassName(const std::string& strLine)
{
    size_t i = strLine.find_first_not_of(' ');
    i = strLine.find(' ', i);
    i = strLine.find_first_not_of(' ', i);
    return strLine.substr(i, strLine.find(" (", i) - i);
}

// Sweeps the space on both sides (rgstrSpace: the sweep's options for it,
// the Windows renderer's file names given as Wine sees them by
// rgstrWineSpace) and compares them: every case matched, each difference
// explained. The classes' lines are appended.
inline void CompareSpace(const std::string& strDir, const std::vector<std::string>& rgstrWineSpace,
                         const std::vector<std::string>& rgstrSpace, int cCases, const std::string& strRenderer,
                         std::vector<std::string>* prgstrClassLines)
{
    std::string strWine = strDir + "/win", strLinux = strDir + "/lin";
    std::vector<std::string> rgstrArgs = {"wine", strRenderer, "--sweep", WinePath(strWine)};
    rgstrArgs.insert(rgstrArgs.end(), rgstrWineSpace.begin(), rgstrWineSpace.end());
    ProcessRun wine = RunBounded(rgstrArgs);
    ASSERT_EQ(wine.nExit, 0) << Ended(wine);
    rgstrArgs = {QV_RENDER, "--sweep", strLinux};
    rgstrArgs.insert(rgstrArgs.end(), rgstrSpace.begin(), rgstrSpace.end());
    ProcessRun linux = RunBounded(rgstrArgs);
    ASSERT_EQ(linux.nExit, 0) << Ended(linux);

    ProcessRun compare = RunBounded({QV_RENDER, "--compare", strWine, strLinux, "--known", QV_KNOWN_FILE});
    printf("%s", compare.strOut.c_str());
    EXPECT_EQ(compare.nExit, 0) << Ended(compare) << compare.strOut;
    std::string strCount = std::to_string(cCases) + " matched, ";
    EXPECT_NE(compare.strOut.find(strCount), std::string::npos) << compare.strOut;
    EXPECT_NE(compare.strOut.find(" explained, 0 unexplained\n"), std::string::npos) << compare.strOut;
    EXPECT_EQ(compare.strOut.find("only in"), std::string::npos) << compare.strOut;
    std::vector<std::string> rgstr = ClassLines(compare.strOut);
    prgstrClassLines->insert(prgstrClassLines->end(), rgstr.begin(), rgstr.end());
}

#endif
