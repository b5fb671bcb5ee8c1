/*
 * SendMessageA returns only once the control has handled the message, so each step here sees the
 * last one's effect.
 */
#include "UserInput.h"

void ClickButton(HWND hButton)
{
    SendMessageA(hButton, BM_CLICK, 0, 0);
}

void ChooseComboItem(HWND hCombo, int iItem)
{
    SendMessageA(hCombo, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < iItem; i++)
        SendMessageA(hCombo, WM_KEYDOWN, VK_DOWN, 0);
}

void ReplaceEditText(HWND hEdit, LPCSTR pszText)
{
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    SendMessageA(hEdit, EM_REPLACESEL, TRUE, (LPARAM)pszText);
}

void ReplaceComboText(HWND hCombo, LPCSTR pszText)
{
    // GW_CHILD gives the topmost child; without one, nothing is changed.
    HWND hEdit = GetWindow(hCombo, GW_CHILD);
    if (hEdit != NULL)
        ReplaceEditText(hEdit, pszText);
}
