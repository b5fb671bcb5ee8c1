// Waiting, from outside, for a program under test to do something: a
// condition polled until a deadline, never a sleep of a guessed length.
#ifndef QV_TESTS_SUPPORT_POLL_UNTIL_H
#define QV_TESTS_SUPPORT_POLL_UNTIL_H

#include <chrono>
#include <thread>

// Polls pfn until it holds, within msTimeout; whether it did.
template <class F>
bool PollUntil(F pfn, int msTimeout)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    for (;;) {
        if (pfn())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

#endif
