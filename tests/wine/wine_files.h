// Files as the Windows programs under Wine see them, and a folder of the
// test's own for them.
#ifndef QV_TESTS_WINE_WINE_FILES_H
#define QV_TESTS_WINE_WINE_FILES_H

#include <string>

// A Linux path as a Windows program under Wine names it, on Wine's drive Z:.
std::string WinePath(const std::string& strPath);

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string PathOf(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

bool FileExists(const std::string& strPath);

// A file of the Windows cross-build, e.g. "quorvina5-render.exe".
std::string WindowsBuildFile(const std::string& strName);

// What keeps this test from running strExe under Wine (the executable not
// built, or the test not started through with_wine.sh); "" when nothing.
std::string WineRunFault(const std::string& strExe);

#endif
