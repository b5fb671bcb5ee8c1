// The dialog as a user meets it, through the headless display: a keystroke
// in a transform field until its frame is presented (erase, scene, controls,
// present), and the program's start to its first frame with its peak memory.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <dlgs.h>
#include <layer/display.h>
#include <layer/user_display.h>
#include <null_display.h>
#include <shell/Quorvina5.h>

#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

void Inject(LayerDisplayWindow* pWindow, LayerDisplayEventType type, UINT vk, char ch)
{
    LayerDisplayEvent ev = {};
    ev.type = type;
    ev.window = pWindow;
    ev.vk = vk;
    if (ch) {
        ev.text[0] = ch;
        ev.cchText = 1;
    }
    LayerNullInjectEvent(&ev);
}

// Runs the dialog's loop until the input is used up and the frame presented.
void RunUntilIdle(HWND hDlg)
{
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0))
        if (!IsDialogMessageA(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_KeystrokeToFrame(benchmark::State& state)
{
    LayerUseDisplay("null");
    HWND hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
    if (!hDlg) {
        state.SkipWithError("no dialog");
        return;
    }
    ShowWindow(hDlg, SW_SHOW);
    SendMessageA(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, edt1), TRUE);
    RunUntilIdle(hDlg);
    LayerDisplayWindow* pWindow = LayerNullWindowAt(0);
    std::vector<double> samples;
    bool fType = true;
    for (auto _ : state) {
        // A digit, then Backspace: each changes the text and redraws the scene.
        auto t0 = std::chrono::steady_clock::now();
        if (fType) {
            Inject(pWindow, LAYER_EVENT_KEYDOWN, '2', 0);
            Inject(pWindow, LAYER_EVENT_TEXT, 0, '2');
            Inject(pWindow, LAYER_EVENT_KEYUP, '2', 0);
        } else {
            Inject(pWindow, LAYER_EVENT_KEYDOWN, VK_BACK, 0);
            Inject(pWindow, LAYER_EVENT_KEYUP, VK_BACK, 0);
        }
        fType = !fType;
        RunUntilIdle(hDlg);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1000);
    }
    state.counters["median_ms"] = Median(samples);
    // Each keystroke redraws the whole scene, so each present is the whole client area.
    RECT rc = {0, 0, 0, 0};
    LayerNullPresentedRect(pWindow, LayerNullPresentCount(pWindow) - 1, &rc);
    state.counters["last_present_px"] = (double)(rc.right - rc.left) * (rc.bottom - rc.top);
    DestroyWindow(hDlg);
    LayerDisplayClose();
    LayerUseDisplay(nullptr);
}

// Each iteration starts the program afresh: from the spawn to the line it
// writes once its first frame is presented, on the named display.
void BM_StartToFirstFrame(benchmark::State& state, const char* pszDriver)
{
    if (strcmp(pszDriver, "sdl") == 0 && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no desktop to start on");
        return;
    }
    std::vector<double> samples;
    long kbPeak = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const char* rgszArgs[] = {QV_START_PROBE, pszDriver, nullptr};
        pid_t pid = 0;
        auto t0 = std::chrono::steady_clock::now();
        int err = posix_spawn(&pid, QV_START_PROBE, &actions, nullptr, (char* const*)rgszArgs, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char rgch[32];
        ssize_t cb = err == 0 ? read(fds[0], rgch, sizeof(rgch)) : -1;
        auto t1 = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        if (err == 0)
            waitpid(pid, &status, 0);
        if (cb <= 0) {
            state.SkipWithError("the probe presented nothing");
            return;
        }
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1000);
        rusage ru;
        if (getrusage(RUSAGE_CHILDREN, &ru) == 0)
            kbPeak = std::max(kbPeak, ru.ru_maxrss);
    }
    state.counters["median_ms"] = Median(samples);
    // The largest resident set any child of this process has had.
    state.counters["peak_MB"] = kbPeak / 1024.0;
}

}  // namespace

BENCHMARK(BM_KeystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, headless, "null")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, desktop, "sdl")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
