// Long texts in the dialog's fields: typing one character at a time into the
// escapement box as the renderer's command line does, and one paste-like
// replacement of the whole text. Each keystroke should cost the same
// whatever the length of the text before it.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <dlgs.h>
#include <layer/display.h>
#include <layer/user_display.h>
#include <shell/Quorvina5.h>

#include <string>

namespace {

std::string Digits(int cch)
{
    std::string str;
    for (int i = 0; i < cch; i++)
        str += (char)('0' + i % 10);
    return str;
}

// The escapement box's field in a dialog that is never shown, as the renderer
// makes it.
class Dialog {
public:
    explicit Dialog(bool fShow = false)
    {
        LayerUseDisplay("null");
        m_hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
        m_hField = m_hDlg ? GetWindow(GetDlgItem(m_hDlg, cmb1), GW_CHILD) : NULL;
        if (m_hDlg && fShow)
            ShowWindow(m_hDlg, SW_SHOW);
    }
    ~Dialog()
    {
        if (m_hDlg)
            DestroyWindow(m_hDlg);
        LayerDisplayClose();
        LayerUseDisplay(nullptr);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    HWND Field() const { return m_hField; }

private:
    HWND m_hDlg = NULL;
    HWND m_hField = NULL;
};

// All of a text typed character by character after selecting the field's text.
void BM_EditTypeText(benchmark::State& state)
{
    Dialog dlg;
    if (!dlg.Field()) {
        state.SkipWithError("no dialog");
        return;
    }
    std::string str = Digits((int)state.range(0));
    for (auto _ : state) {
        SendMessageA(dlg.Field(), EM_SETSEL, 0, -1);
        for (char ch : str)
            SendMessageA(dlg.Field(), WM_CHAR, (WPARAM)(BYTE)ch, 0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditTypeText)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The same text in one EM_REPLACESEL, as a paste.
void BM_EditReplaceSel(benchmark::State& state)
{
    Dialog dlg;
    if (!dlg.Field()) {
        state.SkipWithError("no dialog");
        return;
    }
    std::string str = Digits((int)state.range(0));
    for (auto _ : state) {
        SendMessageA(dlg.Field(), EM_SETSEL, 0, -1);
        SendMessageA(dlg.Field(), EM_REPLACESEL, TRUE, (LPARAM)str.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditReplaceSel)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One keystroke at the end of a long text: the caret placed and the view
// scrolled, and the field painted as the dialog's loop would (the scene's
// repaint is left out).
void BM_EditKeystrokeAtEnd(benchmark::State& state)
{
    Dialog dlg(true);
    if (!dlg.Field()) {
        state.SkipWithError("no dialog");
        return;
    }
    SetWindowTextA(dlg.Field(), Digits((int)state.range(0)).c_str());
    SetFocus(dlg.Field());
    SendMessageA(dlg.Field(), EM_SETSEL, state.range(0), state.range(0));
    bool fType = true;
    for (auto _ : state) {
        SendMessageA(dlg.Field(), WM_CHAR, fType ? '7' : VK_BACK, 0);
        fType = !fType;
        UpdateWindow(dlg.Field());
    }
}
BENCHMARK(BM_EditKeystrokeAtEnd)->Arg(10)->Arg(30000);

}  // namespace
