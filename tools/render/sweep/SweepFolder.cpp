// The folder is replaced whole: the new sweep is written into
// ".NAME.sweep-new" beside it, then exchanged with it in one rename where
// the system has one (Linux), else moved in after the old folder is moved
// aside to ".NAME.sweep-old" (Windows). ".NAME.sweep-lock" beside it keeps
// a second sweep out; a sweep that was killed is put right by the next.
#include "SweepFolder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "OutputFile.h"
#include "RenderArgs.h"

namespace fs = std::filesystem;

namespace {

bool AllDigits(const std::string& str)
{
    if (str.empty())
        return false;
    for (char ch : str)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

bool EndsWith(const std::string& str, const char* pszEnd)
{
    size_t cch = strlen(pszEnd);
    return str.size() >= cch && str.compare(str.size() - cch, cch, pszEnd) == 0;
}

// Names only a sweep writes: its lines, its page, its images, its workers'
// parts, and the temporary files they are written through.
bool IsSweepFileName(const std::string& str)
{
    if (str == "sweep.jsonl" || str == "index.html")
        return true;
    if (str.size() > 9 && str.compare(0, 5, "case-") == 0 && (EndsWith(str, ".png") || EndsWith(str, ".bmp")))
        return AllDigits(str.substr(5, str.size() - 9));
    if (str.size() > 17 && str.compare(0, 11, "sweep-part-") == 0 && EndsWith(str, ".jsonl"))
        return AllDigits(str.substr(11, str.size() - 17));
    // The system chooses the temporary names' case (Wine writes ".tmp").
    if (str.size() > 7 && str.compare(0, 3, "qvr") == 0 && (EndsWith(str, ".TMP") || EndsWith(str, ".tmp")))
        return true;
    return false;
}

std::string Quoted(const std::string& str)
{
    return "'" + EscapeForLine(str) + "'";
}

// What a folder holds that a sweep did not write: the first such name, or
// "". A link, even under a sweep's name, is none of a sweep's files.
std::string FirstForeign(const fs::path& dir, bool fForce, std::string* pstrError)
{
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), itEnd; !ec && it != itEnd; it.increment(ec)) {
        std::string strName = it->path().filename().u8string();
        std::error_code ecEntry;
        fs::file_type type = it->symlink_status(ecEntry).type();
        // Another worker's temporary file may be renamed away meanwhile.
        if (type == fs::file_type::not_found)
            continue;
#ifdef _WIN32
        // The library's status sees no link on Windows; the attributes do.
        DWORD dwAttributes = GetFileAttributesW(it->path().c_str());
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            type = fs::file_type::symlink;
#endif
        bool fSweepName = IsSweepFileName(strName);
        if (fSweepName && type == fs::file_type::regular)
            continue;
        // With --force, a folder under a sweep's name would be lost with the
        // old sweep; anything else under a sweep's name (a link) is replaced.
        if (fForce && fSweepName && type == fs::file_type::directory)
            return strName;
        if (fForce)
            continue;
        return strName;
    }
    if (ec)
        *pstrError = "cannot read the folder";
    return "";
}

// Moves what in `from` a sweep did not write into `to`, where `to` has no
// entry of the name: the user's files go with the folder that stays.
bool CarryForeign(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    std::vector<fs::path> rgpath;
    for (fs::directory_iterator it(from, ec), itEnd; !ec && it != itEnd; it.increment(ec))
        if (!IsSweepFileName(it->path().filename().u8string()))
            rgpath.push_back(it->path());
    if (ec)
        return false;
    bool f = true;
    for (const fs::path& path : rgpath) {
        fs::path pathTo = to / path.filename();
        std::error_code ecTo;
        if (fs::exists(fs::symlink_status(pathTo, ecTo)))
            continue;
        fs::rename(path, pathTo, ecTo);
        f = f && !ecTo;
    }
    return f;
}

#ifdef _WIN32
bool LockFolder(SweepFolder* pFolder, const std::string& strLock, bool* pfBusy)
{
    // Nobody else may open it, and it goes when its handle closes, however
    // the process ends.
    HANDLE h = CreateFileA(strLock.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD dwError = GetLastError();
        *pfBusy = dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_ACCESS_DENIED;
        return false;
    }
    pFolder->hLock = h;
    return true;
}

void UnlockFolder(SweepFolder* pFolder, const std::string&)
{
    CloseHandle((HANDLE)pFolder->hLock);
    pFolder->hLock = nullptr;
}

// Windows has no exchange: the old folder steps aside, the new one moves
// in, and between the two there is no folder of the name.
bool Exchange(const std::string& strStaging, const std::string& strDir, const std::string& strAside,
              std::string* pstrOld)
{
    if (!MoveFileExA(strDir.c_str(), strAside.c_str(), 0))
        return false;
    if (!MoveFileExA(strStaging.c_str(), strDir.c_str(), 0)) {
        MoveFileExA(strAside.c_str(), strDir.c_str(), 0);
        return false;
    }
    *pstrOld = strAside;
    return true;
}
#else
bool LockFolder(SweepFolder* pFolder, const std::string& strLock, bool* pfBusy)
{
    // Not closed on exec: the workers hold the lock too, so it lasts while
    // any of them may still write. A lock file removed by the sweep that
    // held it may be locked by one that opened it before: such a lock is
    // taken again on the file that now has the name.
    for (int cTries = 0; cTries < 100; cTries++) {
        int fd = open(strLock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
        if (fd < 0)
            return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            *pfBusy = errno == EWOULDBLOCK;
            close(fd);
            return false;
        }
        struct stat stOpen, stNamed;
        if (fstat(fd, &stOpen) == 0 && stat(strLock.c_str(), &stNamed) == 0 && stOpen.st_dev == stNamed.st_dev &&
            stOpen.st_ino == stNamed.st_ino) {
            pFolder->fdLock = fd;
            return true;
        }
        close(fd);
    }
    return false;
}

void UnlockFolder(SweepFolder* pFolder, const std::string& strLock)
{
    unlink(strLock.c_str());
    close(pFolder->fdLock);
    pFolder->fdLock = -1;
}

// One rename swaps the two folders, so the name always holds one sweep
// whole; where the file system cannot, the two steps Windows takes.
bool Exchange(const std::string& strStaging, const std::string& strDir, const std::string& strAside,
              std::string* pstrOld)
{
    if (renameat2(AT_FDCWD, strStaging.c_str(), AT_FDCWD, strDir.c_str(), RENAME_EXCHANGE) == 0) {
        *pstrOld = strStaging;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (rename(strDir.c_str(), strAside.c_str()) != 0)
        return false;
    if (rename(strStaging.c_str(), strDir.c_str()) != 0) {
        (void)!rename(strAside.c_str(), strDir.c_str());
        return false;
    }
    *pstrOld = strAside;
    return true;
}
#endif

std::string LockName(const SweepFolder& folder)
{
    fs::path dir = fs::u8path(folder.strDir);
    return (dir.parent_path() / ("." + dir.filename().u8string() + ".sweep-lock")).u8string();
}

// A sweep killed between its two moves left no folder and the old sweep
// aside: that comes back. Then the staging and aside folders go, the
// user's files in them first carried back.
bool PutRightWhatWasLeft(const SweepFolder& folder, std::string* pstrLeft)
{
    std::error_code ec;
    fs::path dir = fs::u8path(folder.strDir), aside = fs::u8path(folder.strAside);
    if (!fs::exists(fs::symlink_status(dir, ec)) && fs::is_directory(fs::symlink_status(aside, ec)))
        fs::rename(aside, dir, ec);
    for (const std::string& str : {folder.strStaging, folder.strAside}) {
        fs::path path = fs::u8path(str);
        if (!fs::exists(fs::symlink_status(path, ec)))
            continue;
        if (fs::is_directory(fs::symlink_status(path, ec)) && fs::is_directory(fs::symlink_status(dir, ec)))
            CarryForeign(path, dir);
        fs::remove_all(path, ec);
        if (fs::exists(fs::symlink_status(path, ec))) {
            *pstrLeft = str;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string OpenSweepFolder(const std::string& strDir, bool fForce, SweepFolder* pFolder, int* pnExit)
{
    *pnExit = 2;
    pFolder->strShown = strDir;
    pFolder->fForce = fForce;
    std::error_code ec;
    fs::path dir = fs::absolute(fs::u8path(HostPath(strDir)), ec).lexically_normal();
    bool fBad = (bool)ec;
    if (!dir.has_filename())
        dir = dir.parent_path();
    // A link to a folder stands for that folder.
    if (fs::is_symlink(fs::symlink_status(dir, ec))) {
        dir = fs::canonical(dir, ec);
        if (ec)
            return Quoted(strDir) + " is a link to no folder";
    }
    if (fBad || dir == dir.root_path() || !dir.has_filename())
        return "cannot sweep into " + Quoted(strDir);
    fs::path parent = dir.parent_path();
    std::string strName = dir.filename().u8string();
    pFolder->strDir = dir.u8string();
    pFolder->strStaging = (parent / ("." + strName + ".sweep-new")).u8string();
    pFolder->strAside = (parent / ("." + strName + ".sweep-old")).u8string();

    fs::create_directories(parent, ec);
    if (!fs::is_directory(parent, ec))
        return "cannot make the folder " + Quoted(strDir);
    bool fBusy = false;
    if (!LockFolder(pFolder, LockName(*pFolder), &fBusy)) {
        if (fBusy)
            return "another sweep is writing the folder " + Quoted(strDir) + "; try again when it is done";
        *pnExit = 1;
        return "cannot write beside " + Quoted(strDir) + " (a sweep is made there and moved in)";
    }
    pFolder->fLocked = true;
    std::string strLeft;
    if (!PutRightWhatWasLeft(*pFolder, &strLeft)) {
        *pnExit = 1;
        return "cannot remove " + Quoted(strLeft) + ", which an earlier sweep left";
    }

    fs::file_status status = fs::symlink_status(dir, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status))
            return Quoted(strDir) + " is not a folder";
        std::string strError;
        std::string strForeign = FirstForeign(dir, fForce, &strError);
        if (!strError.empty())
            return strError + " " + Quoted(strDir);
        if (!strForeign.empty() && fForce)
            return "the folder " + Quoted(strDir) + " holds a folder under a sweep's file name, " + Quoted(strForeign);
        if (!strForeign.empty())
            return "the folder " + Quoted(strDir) + " holds files a sweep did not write, such as " +
                   Quoted(strForeign) + " (use --force to write there anyway)";
    }
    if (!fs::create_directory(fs::u8path(pFolder->strStaging), ec)) {
        *pnExit = 1;
        return "cannot make a folder beside " + Quoted(strDir) + " (a sweep is made there and moved in)";
    }
    pFolder->fStaged = true;
#ifndef _WIN32
    // The new folder takes the old one's permissions.
    if (fs::exists(status))
        fs::permissions(fs::u8path(pFolder->strStaging), status.permissions(), ec);
#endif
    return "";
}

std::string CommitSweepFolder(SweepFolder* pFolder)
{
    std::error_code ec;
    fs::path dir = fs::u8path(pFolder->strDir), staging = fs::u8path(pFolder->strStaging);
    std::string strFailed = "cannot put the new sweep in place of the folder " + Quoted(pFolder->strShown);
    if (!fs::exists(fs::symlink_status(dir, ec))) {
        fs::rename(staging, dir, ec);
        if (ec)
            return strFailed;
        pFolder->fStaged = false;
        return "";
    }
    // Files a sweep did not write (there with --force, or put there while
    // this one ran) stay in the folder.
    if (!CarryForeign(dir, staging))
        return strFailed;
    std::string strOld;
    if (!Exchange(pFolder->strStaging, pFolder->strDir, pFolder->strAside, &strOld))
        return strFailed;
    pFolder->fStaged = false;
    fs::remove_all(fs::u8path(strOld), ec);
    return "";
}

void CloseSweepFolder(SweepFolder* pFolder)
{
    if (pFolder->fStaged) {
        std::error_code ec;
        fs::path staging = fs::u8path(pFolder->strStaging), dir = fs::u8path(pFolder->strDir);
        if (fs::is_directory(fs::symlink_status(dir, ec)))
            CarryForeign(staging, dir);
        fs::remove_all(staging, ec);
        pFolder->fStaged = false;
    }
    if (pFolder->fLocked) {
        UnlockFolder(pFolder, LockName(*pFolder));
        pFolder->fLocked = false;
    }
}

std::string CheckWorkerFolder(const std::string& strDir, bool fForce)
{
    std::error_code ec;
    fs::path dir = fs::u8path(HostPath(strDir));
    if (!fs::is_directory(fs::symlink_status(dir, ec)))
        return Quoted(strDir) + " is not a folder a sweep made";
    std::string strError;
    std::string strForeign = FirstForeign(dir, fForce, &strError);
    if (!strError.empty())
        return strError + " " + Quoted(strDir);
    if (!strForeign.empty())
        return "the folder " + Quoted(strDir) + " holds files a sweep did not write, such as " + Quoted(strForeign);
    return "";
}

std::string InFolderTerms(const SweepFolder& folder, const std::string& strMessage)
{
    std::string strFrom = EscapeForLine(folder.strStaging), strTo = EscapeForLine(folder.strShown);
    std::string str = strMessage;
    if (strFrom.empty())
        return str;
    for (size_t i = str.find(strFrom); i != std::string::npos; i = str.find(strFrom, i + strTo.size()))
        str.replace(i, strFrom.size(), strTo);
    return str;
}
