/*
 * Writes a file through a temporary one in the target's folder, which replaces the target only
 * once it is fully written and closed. Any failure deletes the temporary and leaves the old target
 * alone.
 */
#include "OutputFile.h"

#include <stdio.h>

#include <windows.h>

static std::string DirectoryOf(const std::string& strPath)
{
    // "out/a.bmp" gives "out", "a.bmp" gives ".", and "/a.bmp" keeps its "/".
    size_t iSep = strPath.find_last_of("\\/");
    if (iSep == std::string::npos)
        return ".";
    if (iSep == 0)
        return strPath.substr(0, 1);
    return strPath.substr(0, iSep);
}

static bool WriteAll(HANDLE hFile, const char* pch, size_t cb)
{
    while (cb > 0) {
        // WriteFile counts in a DWORD, so large data goes in pieces of at most 0x10000000 bytes. A
        // call that writes nothing counts as failure, or the loop would never end.
        DWORD cbChunk = cb > 0x10000000 ? 0x10000000 : (DWORD)cb;
        DWORD cbDone = 0;
        if (!WriteFile(hFile, pch, cbChunk, &cbDone, NULL) || cbDone == 0)
            return false;
        pch += cbDone;
        cb -= cbDone;
    }
    return true;
}

bool WriteFileBeside(const std::string& strPath, const std::string& strData)
{
    CHAR szTemp[MAX_PATH];
    // With 0 as the number, this call also creates the file, so each later failure has to delete
    // it.
    if (GetTempFileNameA(DirectoryOf(strPath).c_str(), "qvr", 0, szTemp) == 0)
        return false;
    HANDLE hFile =
        CreateFileA(szTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        DeleteFileA(szTemp);
        return false;
    }
    bool f = WriteAll(hFile, strData.data(), strData.size());
    if (!CloseHandle(hFile))
        f = false;
    if (f)
        f = MoveFileExA(szTemp, strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!f)
        DeleteFileA(szTemp);
    return f;
}

bool WriteStandardOutput(const std::string& strData)
{
    bool f = fwrite(strData.data(), 1, strData.size(), stdout) == strData.size();
    // The flush comes first so that it runs even after a short write.
    return fflush(stdout) == 0 && f && !ferror(stdout);
}

bool ReadWholeFile(const std::string& strPath, std::string* pstrData)
{
    pstrData->clear();
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == NULL)
        return false;
    char rgch[65536];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pFile)) > 0)
        pstrData->append(rgch, cb);
    bool f = !ferror(pFile);
    fclose(pFile);
    return f;
}
