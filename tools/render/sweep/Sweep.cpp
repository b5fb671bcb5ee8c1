// --sweep DIR: every case of the setting space rendered, reported, and shown
// on one page. Large sweeps run in worker processes of this same program,
// since the window manager of this layer, like a desktop, is one per process.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "ContactSheet.h"
#include "ImageFile.h"
#include "OutputFile.h"
#include "ApplySettings.h"
#include "Sweep.h"
#include "SceneReport.h"
#include "ScenePaint.h"
#include "SweepSpace.h"

#include <commctrl.h>

#include "scene/Options.h"

namespace fs = std::filesystem;

#define SWEEP_SIDE 1000

static const char c_szLines[] = "sweep.jsonl";
static const char c_szPage[] = "index.html";

static bool IsTerminal(FILE* pFile)
{
#ifdef _WIN32
    return _isatty(_fileno(pFile)) != 0;
#else
    return isatty(fileno(pFile)) != 0;
#endif
}

static std::string PartName(int iWorker)
{
    return "sweep-part-" + std::to_string(iWorker) + ".jsonl";
}

static bool AllDigits(const std::string& str)
{
    if (str.empty())
        return false;
    for (char ch : str)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// Names only a sweep writes: its lines, its page, its images, its workers'
// parts, and the temporary files they are written through.
static bool IsSweepFileName(const std::string& str)
{
    if (str == c_szLines || str == c_szPage)
        return true;
    if (str.size() > 9 && str.compare(0, 5, "case-") == 0 &&
        (str.compare(str.size() - 4, 4, ".png") == 0 || str.compare(str.size() - 4, 4, ".bmp") == 0))
        return AllDigits(str.substr(5, str.size() - 9));
    if (str.size() > 17 && str.compare(0, 11, "sweep-part-") == 0 && str.compare(str.size() - 6, 6, ".jsonl") == 0)
        return AllDigits(str.substr(11, str.size() - 17));
    if (str.size() > 7 && str.compare(0, 3, "qvr") == 0 && str.compare(str.size() - 4, 4, ".TMP") == 0)
        return true;
    return false;
}

// Makes the folder, or checks that what it holds came from a sweep; a
// sweep's files that this one will not rewrite are removed so that the
// folder holds one sweep. Returns "" or the reason.
static std::string PrepareFolder(const std::string& strDir, bool fForce, int cCases, bool fImages)
{
    std::error_code ec;
    fs::path dir = fs::u8path(strDir);
    if (!fs::exists(dir, ec)) {
        if (!fs::create_directories(dir, ec))
            return "cannot make the folder '" + EscapeForLine(strDir) + "'";
        return "";
    }
    if (!fs::is_directory(dir, ec))
        return "'" + EscapeForLine(strDir) + "' is not a folder";
    std::vector<fs::path> rgpathStale;
    for (fs::directory_iterator it(dir, ec), itEnd; !ec && it != itEnd; it.increment(ec)) {
        std::string strName = it->path().filename().u8string();
        if (!IsSweepFileName(strName) || !it->is_regular_file()) {
            if (fForce)
                continue;
            return "the folder '" + EscapeForLine(strDir) + "' holds files a sweep did not write, such as '" +
                   EscapeForLine(strName) + "' (use --force to write there anyway)";
        }
        if (strName.compare(0, 5, "case-") == 0) {
            int nCase = atoi(strName.c_str() + 5);
            bool fKept = fImages && nCase >= 1 && nCase <= cCases &&
                         strName.compare(strName.size() - 3, 3, ImageExtension()) == 0;
            if (!fKept)
                rgpathStale.push_back(it->path());
        } else if (strName != c_szLines && strName != c_szPage) {
            rgpathStale.push_back(it->path());
        }
    }
    if (ec)
        return "cannot read the folder '" + EscapeForLine(strDir) + "'";
    for (const fs::path& path : rgpathStale)
        fs::remove(path, ec);
    return "";
}

static std::string JoinPath(const std::string& strDir, const std::string& strName)
{
    if (!strDir.empty() && (strDir.back() == '/' || strDir.back() == '\\'))
        return strDir + strName;
    return strDir + "/" + strName;
}

struct Progress {
    bool fShown;
    int cTotal;
    std::chrono::steady_clock::time_point tStart, tLast;

    // At most ten lines a second, unless fNow; fFinal ends the line.
    void Show(int cDone, bool fNow, bool fFinal = false)
    {
        if (!fShown)
            return;
        auto tNow = std::chrono::steady_clock::now();
        if (!fNow && tNow - tLast < std::chrono::milliseconds(100))
            return;
        tLast = tNow;
        double s = std::chrono::duration<double>(tNow - tStart).count();
        fprintf(stderr, "\r%s: %d/%d cases, %.1f s%s", c_szRenderProgram, cDone, cTotal, s, fFinal ? "\n" : "");
        fflush(stderr);
    }
};

// Renders cases [iFirst, iEnd) on one dialog, one report line each, and
// their images; false with *pstrError when a file could not be written.
static bool RenderCases(const RenderArgs& args, const std::vector<SweepCase>& rgCases, int iFirst, int iEnd, int cx,
                        int cy, Progress* pProgress, std::string* pstrLines, std::string* pstrError)
{
    InitCommonControls();
    HWND hDlg = CreateSceneDialog();
    if (hDlg == NULL) {
        *pstrError = "cannot create the dialog";
        return false;
    }
    SURFACE surface;
    if (!CreateSurface(&surface, cx, cy)) {
        DestroyWindow(hDlg);
        *pstrError = "cannot create a " + std::to_string(cx) + "x" + std::to_string(cy) + " bitmap";
        return false;
    }
    bool fOk = true;
    for (int i = iFirst; i < iEnd && fOk; i++) {
        ApplySettings(hDlg, CaseRenderArgs(rgCases[i]));
        if (!PaintScene(hDlg, &surface)) {
            *pstrError = "cannot paint into the bitmap";
            fOk = false;
            break;
        }
        SceneReport report;
        BuildSceneReport(hDlg, &surface, &report);
        std::string strImage = "null";
        if (!args.fNoImages) {
            std::string strName = CaseImageName(i + 1, ImageExtension());
            std::string strPath = JoinPath(args.strSweep, strName);
            const uint32_t* pTop = (const uint32_t*)surface.pBits + (ptrdiff_t)(cy - 1) * cx;
            if (!WriteImage(strPath, pTop, -(ptrdiff_t)cx, cx, cy)) {
                *pstrError = "cannot write '" + EscapeForLine(strPath) + "'";
                fOk = false;
                break;
            }
            strImage = JsonString(strName);
        }
        *pstrLines +=
            SceneReportToJson(report,
                              "\"case\":" + std::to_string(i + 1) + ",\"asked\":" + SweepCaseJson(rgCases[i], cx, cy),
                              "\"image\":" + strImage) +
            "\n";
        if (pProgress != nullptr)
            pProgress->Show(i + 1 - iFirst, false);
    }
    DestroySurface(&surface);
    DestroyWindow(hDlg);
    return fOk;
}

// Quoted so that a Windows program's command-line rules give str back.
static std::string QuoteArgument(const std::string& str)
{
    if (!str.empty() && str.find_first_of(" \t\"") == std::string::npos)
        return str;
    std::string strOut = "\"";
    size_t cBackslashes = 0;
    for (char ch : str) {
        if (ch == '\\') {
            cBackslashes++;
            continue;
        }
        if (ch == '"')
            strOut.append(cBackslashes * 2 + 1, '\\');
        else
            strOut.append(cBackslashes, '\\');
        cBackslashes = 0;
        strOut += ch;
    }
    strOut.append(cBackslashes * 2, '\\');
    return strOut + "\"";
}

static std::string JoinList(const std::vector<std::string>& rgstr, char chSeparator)
{
    std::string str;
    for (size_t i = 0; i < rgstr.size(); i++)
        str += (i ? std::string(1, chSeparator) : std::string()) + rgstr[i];
    return str;
}

template <typename T>
static std::string ChoiceList(const std::vector<int>& rgi, const T* rgChoices)
{
    std::vector<std::string> rgstr;
    for (int i : rgi)
        rgstr.push_back(rgChoices[i].pszText);
    return JoinList(rgstr, ',');
}

// The same space for a worker, with its share of the cases.
static std::string WorkerCommandLine(const std::string& strExe, const RenderArgs& args, int cx, int cy, int iWorker,
                                     int iFirst, int iEnd)
{
    std::vector<std::string> rgstr = {strExe, "--sweep", args.strSweep, "--size",
                                      std::to_string(cx) + "x" + std::to_string(cy)};
    if (args.fNoImages)
        rgstr.push_back("--no-images");
    if (!args.rgstrEscapements.empty()) {
        rgstr.push_back("--escapements");
        rgstr.push_back(JoinList(args.rgstrEscapements, ','));
    }
    if (!args.rgiAligns.empty()) {
        rgstr.push_back("--aligns");
        rgstr.push_back(ChoiceList(args.rgiAligns, c_rgAligns));
    }
    if (!args.rgiScales.empty()) {
        rgstr.push_back("--scales");
        rgstr.push_back(ChoiceList(args.rgiScales, c_rgScales));
    }
    if (!args.rgiOrigins.empty()) {
        rgstr.push_back("--origins");
        rgstr.push_back(ChoiceList(args.rgiOrigins, c_rgOrigins));
    }
    if (!args.rgXForms.empty()) {
        std::vector<std::string> rgstrXForms;
        for (const XFormChoice& choice : args.rgXForms)
            rgstrXForms.push_back(choice.fBox ? JoinList(std::vector<std::string>(choice.rgstr, choice.rgstr + 6), ',')
                                              : std::string("none"));
        rgstr.push_back("--transforms");
        rgstr.push_back(JoinList(rgstrXForms, ';'));
    }
    rgstr.push_back("--worker");
    rgstr.push_back(std::to_string(iWorker) + ":" + std::to_string(iFirst) + "-" + std::to_string(iEnd));
    std::string strLine;
    for (size_t i = 0; i < rgstr.size(); i++)
        strLine += (i ? " " : "") + QuoteArgument(rgstr[i]);
    return strLine;
}

struct Worker {
    PROCESS_INFORMATION pi;
    int iWorker;
    int iFirst;
    int iEnd;
    bool fRunning;
};

static void CloseWorker(Worker* pWorker)
{
    CloseHandle(pWorker->pi.hThread);
    CloseHandle(pWorker->pi.hProcess);
    pWorker->fRunning = false;
}

// Runs the cases in chunks, two per worker so that the progress moves and
// a slow chunk does not hold the rest; collects the parts' lines in order.
static bool RunWorkers(const RenderArgs& args, int cCases, int cx, int cy, int cJobs, Progress* pProgress,
                       std::string* pstrLines, std::string* pstrError)
{
    char szExe[MAX_PATH];
    DWORD cchExe = GetModuleFileNameA(NULL, szExe, MAX_PATH);
    if (cchExe == 0 || cchExe >= MAX_PATH) {
        *pstrError = "cannot find the program's own file to start workers";
        return false;
    }
    int cChunk = (cCases + cJobs * 2 - 1) / (cJobs * 2);
    if (cChunk < 8)
        cChunk = 8;
    int cChunks = (cCases + cChunk - 1) / cChunk;
    std::vector<Worker> rgWorkers;
    int iNextChunk = 0, cDone = 0, cRunning = 0;
    bool fOk = true;
    while (cRunning > 0 || (fOk && iNextChunk < cChunks)) {
        while (fOk && cRunning < cJobs && iNextChunk < cChunks) {
            Worker worker;
            worker.iWorker = iNextChunk;
            worker.iFirst = iNextChunk * cChunk;
            worker.iEnd = std::min(cCases, worker.iFirst + cChunk);
            std::string strLine = WorkerCommandLine(szExe, args, cx, cy, worker.iWorker, worker.iFirst, worker.iEnd);
            STARTUPINFOA si;
            ZeroMemory(&si, sizeof(si));
            si.cb = sizeof(si);
            if (!CreateProcessA(szExe, &strLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &worker.pi)) {
                *pstrError = "cannot start a worker process";
                fOk = false;
                break;
            }
            worker.fRunning = true;
            rgWorkers.push_back(worker);
            iNextChunk++;
            cRunning++;
        }
        for (Worker& worker : rgWorkers) {
            if (!worker.fRunning || WaitForSingleObject(worker.pi.hProcess, 0) != WAIT_OBJECT_0)
                continue;
            DWORD dwExit = 1;
            GetExitCodeProcess(worker.pi.hProcess, &dwExit);
            CloseWorker(&worker);
            cRunning--;
            if (dwExit != 0 && fOk) {
                // The worker has said why on standard error.
                *pstrError = "a worker failed (exit status " + std::to_string(dwExit) + ")";
                fOk = false;
            }
            cDone += worker.iEnd - worker.iFirst;
            pProgress->Show(cDone, false);
        }
        if (cRunning > 0)
            Sleep(2);
    }
    for (int i = 0; i < iNextChunk; i++) {
        std::string strPath = JoinPath(args.strSweep, PartName(i)), strPart;
        if (fOk && !ReadWholeFile(strPath, &strPart)) {
            *pstrError = "cannot read '" + EscapeForLine(strPath) + "'";
            fOk = false;
        }
        *pstrLines += strPart;
        DeleteFileA(strPath.c_str());
    }
    return fOk;
}

static int DefaultJobs(void)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    int c = (int)si.dwNumberOfProcessors;
    return c < 1 ? 1 : c > 64 ? 64 : c;
}

int RunSweep(const RenderArgs& args)
{
    int cx = args.cx != 0 ? args.cx : SWEEP_SIDE, cy = args.cy != 0 ? args.cy : SWEEP_SIDE;
    std::vector<SweepCase> rgCases = BuildSweepSpace(args);
    int cCases = (int)rgCases.size();
    std::string strError;
    if (args.fWorker) {
        std::string strLines;
        int iEnd = std::min(args.iEndCase, cCases);
        bool fOk =
            RenderCases(args, rgCases, std::min(args.iFirstCase, iEnd), iEnd, cx, cy, nullptr, &strLines, &strError);
        std::string strPart = JoinPath(args.strSweep, PartName(args.iWorker));
        if (fOk && !WriteOutputFile(strPart, strLines)) {
            strError = "cannot write '" + EscapeForLine(strPart) + "'";
            fOk = false;
        }
        if (!fOk)
            fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return fOk ? 0 : 1;
    }

    strError = PrepareFolder(args.strSweep, args.fForce, cCases, !args.fNoImages);
    if (!strError.empty()) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 2;
    }
    Progress progress;
    progress.fShown = IsTerminal(stderr);
    progress.cTotal = cCases;
    progress.tStart = progress.tLast = std::chrono::steady_clock::now();
    progress.Show(0, true);

    int cJobs = args.cJobs != 0 ? args.cJobs : DefaultJobs();
    // Each worker holds a surface; large ones run fewer at a time so that
    // the workers' surfaces stay within a few gigabytes together.
    const double c_cbSurfaces = 4.0 * 1024 * 1024 * 1024;
    double cbSurface = 4.0 * cx * cy;
    if (cJobs > 1 && cbSurface * cJobs > c_cbSurfaces)
        cJobs = std::max(1, (int)(c_cbSurfaces / cbSurface));
    std::string strLines;
    bool fOk;
    // A worker costs a start-up; below a few dozen cases one process is quicker.
    if (cJobs <= 1 || cCases < 32)
        fOk = RenderCases(args, rgCases, 0, cCases, cx, cy, &progress, &strLines, &strError);
    else
        fOk = RunWorkers(args, cCases, cx, cy, cJobs, &progress, &strLines, &strError);
    if (fOk) {
        std::string strPath = JoinPath(args.strSweep, c_szLines);
        if (!WriteOutputFile(strPath, strLines)) {
            strError = "cannot write '" + EscapeForLine(strPath) + "'";
            fOk = false;
        }
    }
    if (fOk) {
        std::string strPath = JoinPath(args.strSweep, c_szPage), strPage;
        if (!BuildContactSheet(strLines, &strPage, &strError) || !WriteOutputFile(strPath, strPage)) {
            if (strError.empty())
                strError = "cannot write '" + EscapeForLine(strPath) + "'";
            fOk = false;
        }
    }
    progress.Show(cCases, true, true);
    if (!fOk) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 1;
    }
    return 0;
}
