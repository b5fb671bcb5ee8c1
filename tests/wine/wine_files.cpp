#include "wine_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

std::vector<char*> Argv(const std::vector<std::string>& rgstrArgs)
{
    std::vector<char*> rgpsz;
    for (const std::string& str : rgstrArgs)
        rgpsz.push_back(const_cast<char*>(str.c_str()));
    rgpsz.push_back(nullptr);
    return rgpsz;
}

std::string ReadAll(const std::string& strPath)
{
    std::ifstream is(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

}  // namespace

pid_t StartProcess(const std::vector<std::string>& rgstrArgs)
{
    std::vector<char*> rgpsz = Argv(rgstrArgs);
    pid_t pid = 0;
    if (posix_spawnp(&pid, rgpsz[0], nullptr, nullptr, rgpsz.data(), environ) != 0)
        return 0;
    return pid;
}

int WaitExit(pid_t pid, int msTimeout)
{
    auto tUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    for (;;) {
        int nStatus = 0;
        if (waitpid(pid, &nStatus, WNOHANG) == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -2;
        if (std::chrono::steady_clock::now() >= tUntil)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

ProcessResult RunProcess(const std::vector<std::string>& rgstrArgs, int msTimeout)
{
    ProcessResult result;
    // Files, not pipes: nothing blocks however much the process prints.
    TempDir dir;
    std::string strOut = dir.PathOf("stdout"), strErr = dir.PathOf("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> rgpsz = Argv(rgstrArgs);
    pid_t pid = 0;
    int nError = posix_spawnp(&pid, rgpsz[0], &actions, nullptr, rgpsz.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0) {
        result.strErr = "cannot start " + rgstrArgs[0];
        return result;
    }
    result.nStatus = WaitExit(pid, msTimeout);
    result.strOut = ReadAll(strOut);
    result.strErr = ReadAll(strErr);
    return result;
}

std::string Shell(const std::string& strCmd)
{
    std::string strOut;
    FILE* pf = popen(strCmd.c_str(), "r");
    if (!pf)
        return strOut;
    char rgch[4096];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pf)) > 0)
        strOut.append(rgch, cb);
    pclose(pf);
    return strOut;
}

std::string WinePath(const std::string& strPath)
{
    std::string str = "Z:" + std::filesystem::absolute(strPath).string();
    for (char& ch : str)
        if (ch == '/')
            ch = '\\';
    return str;
}

TempDir::TempDir()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "qv-wine-XXXXXX").string();
    if (mkdtemp(&strTemplate[0]) != nullptr)
        m_strPath = strTemplate;
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!m_strPath.empty())
        std::filesystem::remove_all(m_strPath, ec);
}

bool FileExists(const std::string& strPath)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0;
}
