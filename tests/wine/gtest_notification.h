// GoogleTest's Notification for mingw-w64's win32 thread model, which has no
// std::mutex or std::condition_variable for the one GoogleTest defines: a
// manual-reset event does the same. GTEST_HAS_NOTIFICATION_ is GoogleTest's
// own switch for a Notification supplied from outside.
#ifndef QV_TESTS_WINE_GTEST_NOTIFICATION_H
#define QV_TESTS_WINE_GTEST_NOTIFICATION_H

#ifdef __cplusplus
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : m_hEvent(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
    ~Notification() { CloseHandle(m_hEvent); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(m_hEvent); }
    void WaitForNotification() { WaitForSingleObject(m_hEvent, INFINITE); }

private:
    HANDLE m_hEvent;
};

}  // namespace internal
}  // namespace testing
#endif

#endif
