/*
 * Writes strings out as whole files, reads files back, and writes to standard output with its
 * errors checked. The three file writers refuse data too long for a DWORD count and share
 * WriteStringTo, but differ in what they do with an entry already under the name: WriteOutputFile
 * resolves links first and replaces their target, WriteOwnFile renames a temporary file over the
 * entry, and WriteNewFile fails. Names pass through HostPath before they reach the system, inside
 * FollowLinks for the first writer.
 */
#include "OutputFile.h"

#include <stdio.h>

#include <filesystem>

#include <windows.h>

#include "util/FileUtil.h"

namespace fs = std::filesystem;

std::string HostPath(const std::string& strPath)
{
#ifdef _WIN32
    return strPath;
#else
    std::string str = strPath;
    for (char& ch : str)
        if (ch == '\\')
            ch = '/';
    return str;
#endif
}

std::string FollowLinks(const std::string& strPath)
{
    std::error_code ec;
    fs::path path = fs::u8path(HostPath(strPath));
    // As many links as the system itself follows before it gives up.
    for (int cHops = 0; cHops < 40; cHops++) {
        // symlink_status looks at the entry itself, so a dangling link still counts as a link,
        // while a name where nothing stands yet ends the chain and is returned as it is.
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path.u8string();
        fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        // A relative target counts from the link's own folder, not the current one: /a/b/link
        // naming ../c becomes /a/b/../c.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    // A link that cannot be read, or a chain of more than 40, gives back the name first asked for.
    return HostPath(strPath);
}

// Has the shape FILECONTENT calls for, hence the untyped pointer. A short write counts as a
// failure.
static BOOL WriteStringTo(HANDLE hFile, LPVOID pv)
{
    const std::string* pstr = (const std::string*)pv;
    DWORD cb = 0;
    return WriteFile(hFile, pstr->data(), (DWORD)pstr->size(), &cb, NULL) && cb == pstr->size();
}

bool WriteOutputFile(const std::string& strPath, const std::string& strData)
{
    if (strData.size() > 0xFFFFFFFFu)
        return false;
    FILECONTENT c = {(DWORD)strData.size(), WriteStringTo, (LPVOID)&strData};
    return WriteWholeFile(FollowLinks(strPath).c_str(), "qvr", &c) != FALSE;
}

bool WriteOwnFile(const std::string& strPath, const std::string& strData)
{
    // Without this the cast to DWORD would drop the high bits: a string of 4 GiB and one byte
    // would be written as one byte and pass as complete.
    if (strData.size() > 0xFFFFFFFFu)
        return false;
    std::string strHost = HostPath(strPath);
    size_t iSep = strHost.find_last_of(
#ifdef _WIN32
        "\\/"
#else
        "/"
#endif
    );
    // The temporary file goes in the target's own folder, since MoveFileExA without
    // MOVEFILE_COPY_ALLOWED cannot cross volumes. "x" gives ".", "/x" gives "/", "a/x" gives "a".
    std::string strDir = iSep == std::string::npos ? "." : iSep == 0 ? strHost.substr(0, 1) : strHost.substr(0, iSep);
    CHAR szTemp[MAX_PATH];
    if (GetTempFileNameA(strDir.c_str(), "qvr", 0, szTemp) == 0)
        return false;
    // GetTempFileNameA, given 0 as its number, has already created the file, so it is opened as an
    // existing one.
    HANDLE hFile =
        CreateFileA(szTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    bool f = hFile != INVALID_HANDLE_VALUE && WriteStringTo(hFile, (LPVOID)&strData);
    // Closed before the rename, because a handle opened without FILE_SHARE_DELETE would block it.
    // An error on closing also keeps the old file in place.
    if (hFile != INVALID_HANDLE_VALUE && !CloseHandle(hFile))
        f = false;
    // A rename puts the file in place of a link, never through it.
    if (f)
        f = MoveFileExA(szTemp, strHost.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!f)
        DeleteFileA(szTemp);
    return f;
}

bool WriteNewFile(const std::string& strPath, const std::string& strData)
{
    if (strData.size() > 0xFFFFFFFFu)
        return false;
    std::string strHost = HostPath(strPath);
    HANDLE hFile =
        CreateFileA(strHost.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    // Returns before the DeleteFileA below, so an entry that was already there is not deleted.
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bool f = WriteStringTo(hFile, (LPVOID)&strData);
    if (!CloseHandle(hFile))
        f = false;
    // What was made of it is no file of the folder.
    if (!f)
        DeleteFileA(strHost.c_str());
    return f;
}

bool WriteStandardOutput(const std::string& strData)
{
    bool f = fwrite(strData.data(), 1, strData.size(), stdout) == strData.size();
    // The flush comes first so that it runs even after a short fwrite; buffered bytes may fail
    // only here.
    return fflush(stdout) == 0 && f && !ferror(stdout);
}

bool ReadWholeFile(const std::string& strPath, std::string* pstrData)
{
    pstrData->clear();
    FILE* pFile = fopen(HostPath(strPath).c_str(), "rb");
    if (pFile == NULL)
        return false;
    char rgch[65536];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pFile)) > 0)
        pstrData->append(rgch, cb);
    // fread gives 0 at the end and on an error alike; ferror tells them apart. After an error
    // *pstrData keeps what was read so far.
    bool f = !ferror(pFile);
    fclose(pFile);
    return f;
}
