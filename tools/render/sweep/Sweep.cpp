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
#include "SweepFolder.h"
#include "SweepSpace.h"
#include "SweepWorkers.h"
#include "TextScene.h"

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
                        int cy, Progress* pProgress, std::vector<SceneReport>* prgReports, std::string* pstrError)
{
    InitCommonControls();
    // The text scene paints without the dialog, whose making is a good part
    // of a worker's start.
    bool fDialog = std::any_of(rgCases.begin() + iFirst, rgCases.begin() + iEnd,
                               [](const SweepCase& c) { return !(c.fKnobs || c.fTextScene); });
    HWND hDlg = fDialog ? CreateSceneDialog() : NULL;
    if (fDialog && hDlg == NULL) {
        *pstrError = "cannot create the dialog";
        return false;
    }
    SURFACE surface;
    if (!CreateSurface(&surface, cx, cy)) {
        if (hDlg != NULL)
            DestroyWindow(hDlg);
        *pstrError = "cannot create a " + std::to_string(cx) + "x" + std::to_string(cy) + " bitmap";
        return false;
    }
    bool fOk = true;
    TextSceneAnswers answers;
    for (int i = iFirst; i < iEnd && fOk; i++) {
        const SweepCase& sweepCase = rgCases[i];
        bool fTextScene = sweepCase.fKnobs || sweepCase.fTextScene;
        TextScene scene;
        if (fTextScene) {
            scene.strEscapement = sweepCase.strEscapement;
            scene.iAlign = sweepCase.iAlign;
            scene.iScale = sweepCase.iScale;
            scene.iOrigin = sweepCase.iOrigin;
            scene.xform = sweepCase.xform;
            // An unchecked box puts its fields back to their defaults.
            if (!scene.xform.fBox)
                for (int iField = 0; iField < CXFORMTEXTS; iField++)
                    scene.xform.rgstr[iField] = c_rgszXFormDefaults[iField];
            scene.knobs = sweepCase.knobs;
        } else {
            ApplySettings(hDlg, CaseRenderArgs(sweepCase));
        }
        if (!(fTextScene ? PaintTextScene(scene, &surface, &answers) : PaintScene(hDlg, &surface))) {
            *pstrError = "cannot paint into the bitmap";
            fOk = false;
            break;
        }
        SceneReport report;
        if (fTextScene)
            BuildTextSceneReport(scene, sweepCase.fKnobs, &surface, answers, &report);
        else
            BuildSceneReport(hDlg, &surface, &report);
        report.nCase = i + 1;
        report.asked = CaseAskedSettings(rgCases[i], cx, cy);
        if (!args.fNoImages) {
            std::string strName = CaseImageName(i + 1, ImageExtension());
            std::string strPath = JoinPath(args.strSweep, strName);
            const uint32_t* pTop = (const uint32_t*)surface.pBits + (ptrdiff_t)(cy - 1) * cx;
            // The folder is the sweep's own and new: each image is made under
            // its own name, without a temporary file's extra calls.
            std::string strFile;
            if (!EncodeImage(pTop, -(ptrdiff_t)cx, cx, cy, &strFile) || !WriteNewFile(strPath, strFile)) {
                *pstrError = "cannot write '" + EscapeForLine(strPath) + "'";
                fOk = false;
                break;
            }
            report.strImage = strName;
        }
        prgReports->push_back(std::move(report));
        if (pProgress != nullptr)
            pProgress->Show(i + 1 - iFirst, false);
    }
    DestroySurface(&surface);
    if (hDlg != NULL)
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

// The same space for a worker, with its share of the cases.
static std::string WorkerCommandLine(const std::string& strExe, const RenderArgs& args, int iWorker, int iFirst,
                                     int iEnd)
{
    RenderArgs argsWorker = args;
    argsWorker.fWorker = true;
    argsWorker.iWorker = iWorker;
    argsWorker.iFirstCase = iFirst;
    argsWorker.iEndCase = iEnd;
    std::string strLine = QuoteArgument(strExe);
    for (const std::string& str : RenderArgsCommandLine(argsWorker))
        strLine += " " + QuoteArgument(str);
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
    if (pWorker->fRunning && WaitForSingleObject(pWorker->pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(pWorker->pi.hProcess, 1);
    CloseHandle(pWorker->pi.hThread);
    CloseHandle(pWorker->pi.hProcess);
    pWorker->fRunning = false;
}

// The first thing the workers said: the cause, when one failed.
static std::string FirstLine(const std::string& str)
{
    size_t iEnd = str.find('\n');
    std::string strLine = str.substr(0, iEnd);
    std::string strPrefix = std::string(c_szRenderProgram) + ": ";
    if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
        strLine.erase(0, strPrefix.size());
    return strLine;
}

// A worker's part, read back as soon as the worker ends, while the others
// still run: its reports and their lines for the sweep's file.
struct Part {
    std::vector<SceneReport> rgReports;
    std::string strLines;
};

static bool ReadPart(const std::string& strDir, int iWorker, Part* pPart, std::string* pstrError)
{
    std::string strPath = JoinPath(strDir, PartName(iWorker)), strWhy;
    int nLine = 0;
    if (!ReadReportFile(strPath, &pPart->rgReports, &nLine, &strWhy)) {
        *pstrError = nLine == 0 ? "cannot read '" + EscapeForLine(strPath) + "'"
                                : EscapeForLine(strPath) + ":" + std::to_string(nLine) + ": " + strWhy;
        return false;
    }
    pPart->strLines = ReportLines(pPart->rgReports);
    return true;
}

// Runs the cases in chunks, one per worker place: a worker's start (the
// process, its libraries, its dialog) is the dearest part of a chunk where
// processes start slowly, and two per place paid it twice on the longest
// path for little balance gained. Collects the parts' reports and
// lines in order. At the first failure the other workers are stopped, so
// that the cause is told once.
static bool RunWorkers(const RenderArgs& args, const std::string& strDir, int cCases, int cJobs, Progress* pProgress,
                       std::vector<SceneReport>* prgReports, std::string* pstrLines, std::string* pstrError)
{
    char szExe[MAX_PATH];
    DWORD cchExe = GetModuleFileNameA(NULL, szExe, MAX_PATH);
    if (cchExe == 0 || cchExe >= MAX_PATH) {
        *pstrError = "cannot find the program's own file to start workers";
        return false;
    }
    WorkerErrors errors;
    if (!OpenWorkerErrors(&errors)) {
        *pstrError = "cannot start a worker process";
        return false;
    }
    RenderArgs argsWorker = args;
    argsWorker.strSweep = strDir;
    int cChunk = (cCases + cJobs - 1) / cJobs;
    if (cChunk < 8)
        cChunk = 8;
    int cChunks = (cCases + cChunk - 1) / cChunk;
    std::vector<Worker> rgWorkers;
    std::vector<Part> rgParts(cChunks);
    std::string strSaid;
    int iNextChunk = 0, cDone = 0, cRunning = 0;
    bool fOk = true;
    std::vector<int> rgFinished;  // chunks whose parts are still to be read
    auto StopAll = [&]() {
        for (Worker& other : rgWorkers)
            if (other.fRunning) {
                CloseWorker(&other);
                cRunning--;
            }
    };
    while (cRunning > 0 || (fOk && (iNextChunk < cChunks || !rgFinished.empty()))) {
        while (fOk && cRunning < cJobs && iNextChunk < cChunks) {
            Worker worker;
            worker.iWorker = iNextChunk;
            worker.iFirst = iNextChunk * cChunk;
            worker.iEnd = std::min(cCases, worker.iFirst + cChunk);
            std::string strLine = WorkerCommandLine(szExe, argsWorker, worker.iWorker, worker.iFirst, worker.iEnd);
            if (!StartWorker(szExe, strLine, &errors, &worker.pi)) {
                *pstrError = "cannot start a worker process";
                fOk = false;
                break;
            }
            worker.fRunning = true;
            rgWorkers.push_back(worker);
            iNextChunk++;
            cRunning++;
        }
        ReadWorkerErrors(&errors, &strSaid);
        for (Worker& worker : rgWorkers) {
            if (!worker.fRunning || WaitForSingleObject(worker.pi.hProcess, 0) != WAIT_OBJECT_0)
                continue;
            DWORD dwExit = 1;
            GetExitCodeProcess(worker.pi.hProcess, &dwExit);
            CloseWorker(&worker);
            cRunning--;
            if (dwExit != 0 && fOk) {
                ReadWorkerErrors(&errors, &strSaid);
                *pstrError = !strSaid.empty() && (dwExit == 1 || dwExit == 2)
                                 ? FirstLine(strSaid)
                                 : "a worker failed (exit status " + std::to_string(dwExit) + ")" +
                                       (strSaid.empty() ? std::string() : ": " + FirstLine(strSaid));
                fOk = false;
                StopAll();
                break;
            }
            rgFinished.push_back(worker.iWorker);
        }
        // One part at a time, so that a free worker's place is filled soon.
        if (fOk && !rgFinished.empty()) {
            int iPart = rgFinished.front();
            rgFinished.erase(rgFinished.begin());
            if (!ReadPart(strDir, iPart, &rgParts[iPart], pstrError)) {
                fOk = false;
                StopAll();
                continue;
            }
            cDone += (int)rgParts[iPart].rgReports.size();
            pProgress->Show(cDone, false);
        } else if (cRunning > 0) {
            Sleep(2);
        }
    }
    ReadWorkerErrors(&errors, &strSaid);
    CloseWorkerErrors(&errors);
    // What workers that succeeded said (a warning of a library's) is passed on.
    if (fOk && !strSaid.empty())
        fputs(strSaid.c_str(), stderr);
    for (int i = 0; i < iNextChunk; i++)
        DeleteFileA(JoinPath(strDir, PartName(i)).c_str());
    if (!fOk)
        return false;
    for (Part& part : rgParts) {
        for (SceneReport& report : part.rgReports)
            prgReports->push_back(std::move(report));
        *pstrLines += part.strLines;
    }
    return true;
}

static int DefaultJobs(void)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    int c = (int)si.dwNumberOfProcessors;
    return c < 1 ? 1 : c > 64 ? 64 : c;
}

static std::vector<CaseLabels> CaseLabelsOf(const std::vector<SweepCase>& rgCases)
{
    std::vector<CaseLabels> rgLabels;
    for (const SweepCase& sweepCase : rgCases)
        rgLabels.push_back(sweepCase.rgLabels);
    return rgLabels;
}

int RunSweep(const RenderArgs& args)
{
    int cx = args.cx != 0 ? args.cx : SWEEP_SIDE, cy = args.cy != 0 ? args.cy : SWEEP_SIDE;
    std::vector<SweepCase> rgCases;
    std::string strError;
    if (!BuildSweepSpace(args, &rgCases, &strError)) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 2;
    }
    int cCases = (int)rgCases.size();
    if (args.fWorker) {
        if (!WatchSweepParent())
            return 1;
        strError = CheckWorkerFolder(args.strSweep, args.fForce);
        if (!strError.empty()) {
            fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
            return 2;
        }
        std::vector<SceneReport> rgReports;
        int iEnd = std::min(args.iEndCase, cCases);
        bool fOk =
            RenderCases(args, rgCases, std::min(args.iFirstCase, iEnd), iEnd, cx, cy, nullptr, &rgReports, &strError);
        std::string strPart = JoinPath(args.strSweep, PartName(args.iWorker));
        if (fOk && !WriteOwnFile(strPart, ReportLines(rgReports))) {
            strError = "cannot write '" + EscapeForLine(strPart) + "'";
            fOk = false;
        }
        if (!fOk)
            fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return fOk ? 0 : 1;
    }

    SweepFolder folder;
    int nExit = 2;
    strError = OpenSweepFolder(args.strSweep, args.fForce, &folder, &nExit);
    if (!strError.empty()) {
        CloseSweepFolder(&folder);
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return nExit;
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
    std::vector<SceneReport> rgReports;
    bool fOk;
    // Everything is written into the staging folder, which takes the
    // folder's place once the sweep is whole.
    RenderArgs argsStaged = args;
    argsStaged.strSweep = folder.strStaging;
    // A worker costs a start-up; below a few dozen cases one process is quicker.
    std::string strLines;
    if (cJobs <= 1 || cCases < 32) {
        fOk = RenderCases(argsStaged, rgCases, 0, cCases, cx, cy, &progress, &rgReports, &strError);
        if (fOk)
            strLines = ReportLines(rgReports);
    } else {
        fOk = RunWorkers(args, folder.strStaging, cCases, cJobs, &progress, &rgReports, &strLines, &strError);
    }
    if (fOk) {
        std::string strPath = JoinPath(folder.strStaging, c_szLines);
        if (!WriteOwnFile(strPath, strLines)) {
            strError = "cannot write '" + EscapeForLine(strPath) + "'";
            fOk = false;
        }
    }
    if (fOk) {
        std::string strPath = JoinPath(folder.strStaging, c_szPage);
        if (!WriteOwnFile(strPath, BuildContactSheet(rgReports, CaseLabelsOf(rgCases)))) {
            strError = "cannot write '" + EscapeForLine(strPath) + "'";
            fOk = false;
        }
    }
    if (fOk) {
        strError = CommitSweepFolder(&folder);
        fOk = strError.empty();
    }
    CloseSweepFolder(&folder);
    progress.Show(cCases, true, true);
    if (!fOk) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, InFolderTerms(folder, strError).c_str());
        return 1;
    }
    return 0;
}
