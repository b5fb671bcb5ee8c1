// Runs the program's dialog inside DialogBoxParamA on the headless display.
// Each step runs when the modal loop has nothing left to do (every message
// handled, every paint presented), looks at the state the previous steps
// left and injects the input of the next; when the steps run out, input
// ends and so does the loop.
#ifndef QV_TESTS_INTERACTIVE_SESSION_H
#define QV_TESTS_INTERACTIVE_SESSION_H

#include <windows.h>

#include <layer/display.h>

#include <functional>
#include <string>
#include <vector>

class DialogSession {
public:
    using Step = std::function<void(DialogSession&)>;

    DialogSession();
    ~DialogSession();

    // Adds a step; Run plays them in order.
    DialogSession& Then(Step step);
    // DialogBoxParamA's result.
    INT_PTR Run();

    HWND Dialog() const { return m_hDlg; }
    HWND Item(int id) const { return GetDlgItem(m_hDlg, id); }
    // The control that holds the focus, or 0 (a combo box's field counts as the box).
    int FocusId() const;
    std::string Text(int id) const;

    // Paints of the dialog whose update region was its whole client area,
    // which is what the program's InvalidateRect(hwnd, NULL, TRUE) asks for.
    int FullRedraws() const { return m_cFullRedraws; }
    int Paints() const { return m_cPaints; }
    // Every WM_COMMAND the dialog got, as (wParam, lParam).
    const std::vector<std::pair<WPARAM, LPARAM>>& Commands() const { return m_commands; }

    // Input as a user makes it.
    void KeyDown(UINT vk, UINT modifiers = 0);
    void KeyUp(UINT vk, UINT modifiers = 0);
    void Key(UINT vk, UINT modifiers = 0);
    void Type(const char* psz);  // characters with their keys
    void Click(int x, int y);    // dialog client coordinates
    void ClickItem(int id);      // the middle of a control
    void Close();                // the close box

    // The display window and what was presented to it.
    LayerDisplayWindow* Window() const;
    DWORD FramePixel(int x, int y) const;  // as COLORREF
    int Presents() const;
    RECT PresentedRect(int i) const;

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void OnIdle(void* pv);
    void Inject(LayerDisplayEvent ev);

    std::vector<Step> m_steps;
    size_t m_iNext = 0;
    HWND m_hDlg = NULL;
    int m_cFullRedraws = 0;
    int m_cPaints = 0;
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
};

// Where a control lies in the dialog's client area.
RECT ItemRect(HWND hDlg, int id);

#endif
