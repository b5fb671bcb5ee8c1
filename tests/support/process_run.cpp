#include "process_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace {

std::vector<std::string> EnvironmentFor(const ProcessOptions& options)
{
    auto fNamed = [](const std::string& strEntry, const std::string& strName) {
        return strEntry.size() > strName.size() && strEntry.compare(0, strName.size(), strName) == 0 &&
               strEntry[strName.size()] == '=';
    };
    std::vector<std::string> rgstrEnv;
    for (char** ppsz = environ; *ppsz; ppsz++) {
        std::string strEntry = *ppsz;
        bool fDrop = false;
        for (const std::string& strName : options.rgstrUnset)
            fDrop = fDrop || fNamed(strEntry, strName);
        for (const std::string& strSet : options.rgstrSet)
            fDrop = fDrop || fNamed(strEntry, strSet.substr(0, strSet.find('=')));
        if (!fDrop)
            rgstrEnv.push_back(strEntry);
    }
    rgstrEnv.insert(rgstrEnv.end(), options.rgstrSet.begin(), options.rgstrSet.end());
    return rgstrEnv;
}

std::vector<char*> PointersTo(std::vector<std::string>& rgstr)
{
    std::vector<char*> rgpsz;
    for (std::string& str : rgstr)
        rgpsz.push_back(&str[0]);
    rgpsz.push_back(nullptr);
    return rgpsz;
}

// Reads both pipes until both end or the deadline passes; false at the deadline.
bool ReadUntilEnd(int fdOut, int fdErr, ProcessRun* pRun, std::chrono::steady_clock::time_point until)
{
    struct pollfd rgpfd[2] = {{fdOut, POLLIN, 0}, {fdErr, POLLIN, 0}};
    std::string* rgpstr[2] = {&pRun->strOut, &pRun->strErr};
    int cOpen = 2;
    while (cOpen > 0) {
        auto msLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (msLeft <= 0)
            return false;
        int n = poll(rgpfd, 2, (int)msLeft);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true;
        for (int i = 0; i < 2; i++) {
            if (rgpfd[i].fd < 0 || !(rgpfd[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char rgch[4096];
            ssize_t cb = read(rgpfd[i].fd, rgch, sizeof(rgch));
            if (cb > 0) {
                rgpstr[i]->append(rgch, (size_t)cb);
            } else if (cb == 0 || errno != EINTR) {
                rgpfd[i].fd = -1;
                cOpen--;
            }
        }
    }
    return true;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options)
{
    ProcessRun run;
    if (rgstrArgv.empty()) {
        run.strErr = "no program to run";
        return run;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.msTimeout);
    int rgfdOut[2], rgfdErr[2];
    if (pipe2(rgfdOut, O_CLOEXEC) != 0) {
        run.strErr = std::string("pipe: ") + strerror(errno);
        return run;
    }
    if (pipe2(rgfdErr, O_CLOEXEC) != 0) {
        run.strErr = std::string("pipe: ") + strerror(errno);
        close(rgfdOut[0]);
        close(rgfdOut[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, rgfdOut[1], 1);
    posix_spawn_file_actions_adddup2(&actions, rgfdErr[1], 2);
    std::vector<std::string> rgstrArgs = rgstrArgv, rgstrEnv = EnvironmentFor(options);
    std::vector<char*> rgpszArgs = PointersTo(rgstrArgs), rgpszEnv = PointersTo(rgstrEnv);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, rgpszArgs[0], &actions, nullptr, rgpszArgs.data(), rgpszEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(rgfdOut[1]);
    close(rgfdErr[1]);
    if (err != 0) {
        close(rgfdOut[0]);
        close(rgfdErr[0]);
        run.strErr = "cannot run " + rgstrArgv[0] + ": " + strerror(err);
        return run;
    }
    bool fEnded = ReadUntilEnd(rgfdOut[0], rgfdErr[0], &run, until);
    close(rgfdOut[0]);
    close(rgfdErr[0]);
    // A process may close both pipes and go on.
    int status = -1;
    pid_t pidEnded = 0;
    while (fEnded && (pidEnded = waitpid(pid, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= until)
            fEnded = false;
        else
            usleep(2000);
    }
    if (!fEnded) {
        run.fTimedOut = true;
        kill(pid, SIGKILL);
    }
    while (pidEnded != pid && (pidEnded = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.nExit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.nSignal = WTERMSIG(status);
    return run;
}

ProcessRun RunShell(const std::string& strCommand, const ProcessOptions& options)
{
    return RunProcess({"/bin/sh", "-c", strCommand}, options);
}
