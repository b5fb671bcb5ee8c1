// A sweep's lines as the comparison and the contact sheet read them: the
// bytes are sweep A's sweep.jsonl, up to a form feed, and sweep B's after
// it (without one, A is compared with itself). The comparison reads files,
// so each side is a file in memory; its table goes nowhere.
#include "Compare.h"
#include "ContactSheet.h"
#include "RenderArgs.h"
#include "Report.h"

#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>
#include <fcntl.h>

#include <string>
#include <vector>

const char c_szRenderProgram[] = "quorvina5-render";

namespace {

// A file in memory holding str, as a path the comparison can open.
std::string MemoryFile(const char* pszName, const std::string& str, int* pfd)
{
    *pfd = memfd_create(pszName, 0);
    if (*pfd < 0 || write(*pfd, str.data(), str.size()) != (ssize_t)str.size())
        __builtin_trap();
    return "/proc/self/fd/" + std::to_string(*pfd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pargc, char*** pargv)
{
    (void)pargc;
    (void)pargv;
    int fd = open("/dev/null", O_WRONLY);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
        __builtin_trap();
    close(fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    std::string str((const char*)pb, cb);
    size_t iSplit = str.find('\f');
    std::string strA = str.substr(0, iSplit), strB = iSplit == std::string::npos ? strA : str.substr(iSplit + 1);

    // The sheet takes what the reader accepted of A's lines.
    std::vector<SceneReport> rgReports;
    size_t iLine = 0;
    while (iLine < strA.size()) {
        size_t iEnd = strA.find('\n', iLine);
        std::string strLine = strA.substr(iLine, iEnd == std::string::npos ? std::string::npos : iEnd - iLine);
        iLine = iEnd == std::string::npos ? strA.size() : iEnd + 1;
        SceneReport report;
        std::string strWhy;
        if (ParseReportLine(strLine, &report, &strWhy))
            rgReports.push_back(std::move(report));
    }
    // Labels as a sweep gives them, so the grouping by varying axes runs too.
    std::vector<CaseLabels> rgLabels;
    for (const SceneReport& report : rgReports)
        rgLabels.push_back({{"escapement", report.settings.strEscapement}, {"align", report.settings.strAlign}});
    BuildContactSheet(rgReports, rgLabels);

    RenderArgs args;
    args.fCompare = true;
    int fdA, fdB;
    args.strCompareA = MemoryFile("a.jsonl", strA, &fdA);
    args.strCompareB = MemoryFile("b.jsonl", strB, &fdB);
    RunCompare(args);
    fflush(stdout);
    close(fdA);
    close(fdB);
    return 0;
}
