// Threads of the C++ run-time where it has them; on Windows those of the
// system, which the cross-compiler's win32 thread model offers where
// std::thread is missing.
#include <algorithm>
#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <system_error>
#include <thread>
#endif

#include "Parallel.h"

namespace {

// More threads than this only contend for the disk.
const unsigned c_cMaxThreads = 32;

struct Shared {
    std::atomic<size_t> iNext{0};
    size_t c = 0;
    const std::function<void(size_t)>* pfn = nullptr;

    void Work()
    {
        for (size_t i; (i = iNext.fetch_add(1)) < c;)
            (*pfn)(i);
    }
};

unsigned Processors(void)
{
#ifdef _WIN32
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    unsigned c = si.dwNumberOfProcessors;
#else
    unsigned c = std::thread::hardware_concurrency();
#endif
    return c < 1 ? 1 : c > c_cMaxThreads ? c_cMaxThreads : c;
}

#ifdef _WIN32
DWORD WINAPI ThreadProc(LPVOID pv)
{
    static_cast<Shared*>(pv)->Work();
    return 0;
}
#endif

}  // namespace

void ForEachInParallel(size_t c, const std::function<void(size_t)>& fn)
{
    Shared shared;
    shared.c = c;
    shared.pfn = &fn;
    size_t cThreads = std::min<size_t>(Processors(), c);
#ifdef _WIN32
    std::vector<HANDLE> rgh;
    for (size_t i = 1; i < cThreads; i++) {
        HANDLE h = CreateThread(NULL, 0, ThreadProc, &shared, 0, NULL);
        if (h != NULL)  // fewer threads only take longer
            rgh.push_back(h);
    }
    shared.Work();
    for (HANDLE h : rgh) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
#else
    std::vector<std::thread> rgThreads;
    for (size_t i = 1; i < cThreads; i++) {
        try {
            rgThreads.emplace_back([&shared] { shared.Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads only take longer
        }
    }
    shared.Work();
    for (std::thread& thread : rgThreads)
        thread.join();
#endif
}
