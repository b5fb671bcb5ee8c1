#include "OutputFile.h"

#include <stdio.h>

#include <windows.h>

#include "util/FileUtil.h"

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
    return WriteWholeFile(strPath.c_str(), "qvr", &c) != FALSE;
}

bool WriteStandardOutput(const std::string& strData)
{
    bool f = fwrite(strData.data(), 1, strData.size(), stdout) == strData.size();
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
