/*
 * Helps the Wine tests with paths, a scratch folder and a check that a run is possible at all.
 */
#include "wine_files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

std::string WinePath(const std::string& strPath)
{
    // Made absolute first, since a path after Z: has to start at the root: /tmp/a becomes
    // Z:\tmp\a.
    std::string str = "Z:" + std::filesystem::absolute(strPath).string();
    for (char& ch : str)
        if (ch == '/')
            ch = '\\';
    return str;
}

TempDir::TempDir()
{
    // mkdtemp fills in the X's in place; on failure m_strPath stays empty and the destructor
    // removes nothing.
    std::string strTemplate = (std::filesystem::temp_directory_path() / "qv-wine-XXXXXX").string();
    if (mkdtemp(&strTemplate[0]) != nullptr)
        m_strPath = strTemplate;
}

TempDir::~TempDir()
{
    // With ec, a file that can't be removed does not throw out of the destructor.
    std::error_code ec;
    if (!m_strPath.empty())
        std::filesystem::remove_all(m_strPath, ec);
}

bool FileExists(const std::string& strPath)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0;
}

std::string WindowsBuildFile(const std::string& strName)
{
    return std::string(QV_WIN32_DIR) + "/" + strName;
}

std::string WineRunFault(const std::string& strExe)
{
    if (!FileExists(strExe))
        return strExe + " is missing: build it with scripts/build-windows.sh";
    if (getenv("WINEPREFIX") == nullptr)
        return "run through tests/wine/with_wine.sh";
    return "";
}
