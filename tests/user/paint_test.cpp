/*
 * Checks how invalidation, erasing and WM_PAINT work together on a dialog and its controls, and
 * how DCs and FillRect behave. The dialog procedure writes each paint into a shared log and then
 * leaves its DC altered, so that the next paint shows whether it got a fresh one. Most dialog
 * tests first show and update the window to start with nothing invalid, then invalidate a part and
 * look at the update rectangle, the log or captured pixels. The log must be reset before the
 * dialog is created, since messages may reach the procedure from then on.
 */
#include "dib_canvas.h"
#include "recording_dialog.h"

namespace {

// A dialog procedure that paints and checks the DC it gets each time.
struct PaintLog {
    int cPaints = 0;
    // Each paint ANDs its result into this, so a single altered DC keeps it false for the rest of
    // the test. The rectangle and erase flag below, in contrast, describe the last paint only.
    bool fDefaultState = true;
    RECT rcPaint = {0, 0, 0, 0};
    BOOL fErase = FALSE;
    // Counts WM_ERASEBKGND messages, whereas fErase tells whether BeginPaint left the erasing to
    // the painter.
    int cErase = 0;
};
PaintLog s_log;

bool IsDefaultState(HDC hdc)
{
    POINT pt;
    SIZE size;
    GetWindowOrgEx(hdc, &pt);
    bool fOrigin = pt.x == 0 && pt.y == 0;
    GetViewportOrgEx(hdc, &pt);
    fOrigin = fOrigin && pt.x == 0 && pt.y == 0;
    GetWindowExtEx(hdc, &size);
    bool fExtent = size.cx == 1 && size.cy == 1;
    // Stock objects can be compared by handle, because GetStockObject returns the same handle for
    // the same index.
    return fOrigin && fExtent && GetMapMode(hdc) == MM_TEXT && GetGraphicsMode(hdc) == GM_COMPATIBLE &&
           GetTextColor(hdc) == RGB(0, 0, 0) && GetBkColor(hdc) == RGB(255, 255, 255) && GetBkMode(hdc) == OPAQUE &&
           GetTextAlign(hdc) == 0 && GetCurrentObject(hdc, OBJ_BRUSH) == GetStockObject(WHITE_BRUSH) &&
           GetCurrentObject(hdc, OBJ_FONT) == GetStockObject(SYSTEM_FONT);
}

INT_PTR CALLBACK PaintingDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    if (uMsg == WM_ERASEBKGND)
        s_log.cErase++;
    // Returning FALSE for WM_ERASEBKGND after counting it leaves the erasing to the dialog
    // manager. TRUE for WM_INITDIALOG lets it set the default focus.
    if (uMsg != WM_PAINT)
        return uMsg == WM_INITDIALOG;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return TRUE;
    s_log.cPaints++;
    s_log.rcPaint = ps.rcPaint;
    s_log.fErase = ps.fErase;
    s_log.fDefaultState = s_log.fDefaultState && IsDefaultState(hdc);
    // Drawn before the mapping is changed, so it lands on device pixel (2, 2) only if the DC
    // arrived with default mapping.
    SetPixel(hdc, 2, 2, RGB(255, 0, 0));
    // Leave the DC in a state no later paint may see.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 2, 2, NULL);
    SetWindowOrgEx(hdc, -5, -5, NULL);
    SetTextColor(hdc, RGB(255, 0, 0));
    SetBkMode(hdc, 1);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    EndPaint(hwnd, &ps);
    return TRUE;
}

class Paint : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_log = PaintLog();
        m_hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, PaintingDialogProc, 0);
        ASSERT_NE((HWND)NULL, m_hDlg);
    }
    void TearDown() override { DestroyWindow(m_hDlg); }
    HWND m_hDlg = NULL;
};

}  // namespace

TEST_F(Paint, HiddenDialogHasNothingToPaint)
{
    InvalidateRect(m_hDlg, NULL, TRUE);
    RECT rc;
    // A hidden window collects no update region, so the invalidation is lost and UpdateWindow has
    // nothing to send.
    EXPECT_FALSE(GetUpdateRect(m_hDlg, &rc, FALSE));
    UpdateWindow(m_hDlg);
    EXPECT_EQ(0, s_log.cPaints);
}

TEST_F(Paint, InvalidateWithEraseFillsTheFaceColourThenPaints)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    ASSERT_EQ(1, s_log.cPaints);
    EXPECT_TRUE(s_log.fDefaultState);
    EXPECT_FALSE(s_log.fErase);  // the dialog manager erased
    // The right and bottom edges are exclusive: a client area 574 by 539 ends at pixel (573, 538),
    // the last one probed below.
    EXPECT_EQ(574, s_log.rcPaint.right);
    EXPECT_EQ(539, s_log.rcPaint.bottom);
    RECT rc;
    EXPECT_FALSE(GetUpdateRect(m_hDlg, &rc, FALSE));

    WindowCapture cap(m_hDlg);
    ASSERT_TRUE(cap.Ok());
    // Everywhere the face colour, except what the paint drew and the controls,
    // whose fields (edt1, cmb1) show the window colour.
    const POINT rgpt[] = {{1, 1}, {300, 100}, {573, 538}};
    for (POINT pt : rgpt)
        EXPECT_EQ(RGB(240, 240, 240), cap.At(pt.x, pt.y)) << pt.x << "," << pt.y;
    for (POINT pt : {POINT{340, 480}, POINT{10, 515}})
        EXPECT_EQ(RGB(255, 255, 255), cap.At(pt.x, pt.y)) << pt.x << "," << pt.y;
    EXPECT_EQ(RGB(255, 0, 0), cap.At(2, 2));
}

TEST_F(Paint, EveryPaintGetsAFreshDefaultDC)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    for (int i = 0; i < 3; i++) {
        InvalidateRect(m_hDlg, NULL, TRUE);
        UpdateWindow(m_hDlg);
    }
    // One paint from showing the dialog and three from the loop.
    EXPECT_EQ(4, s_log.cPaints);
    EXPECT_TRUE(s_log.fDefaultState);
    // Had the last paint's mapping survived, the pixel would have moved.
    WindowCapture cap(m_hDlg);
    ASSERT_TRUE(cap.Ok());
    EXPECT_EQ(RGB(255, 0, 0), cap.At(2, 2));
    // A surviving origin of -5 and extent of 2 would map 2 to (2 + 5) / 2 = 3.5, so a misplaced
    // pixel would show at 3 or 4.
    EXPECT_EQ(RGB(240, 240, 240), cap.At(3, 3));
    EXPECT_EQ(RGB(240, 240, 240), cap.At(4, 4));
}

TEST_F(Paint, UpdateRegionAccumulatesItsBoundsAndTheEraseFlag)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    // Showing the dialog has already erased it, so the count starts over here.
    s_log.cErase = 0;
    RECT rc1 = {10, 20, 30, 40}, rc2 = {100, 5, 110, 25};
    InvalidateRect(m_hDlg, &rc1, FALSE);
    // The bounds are the least left and top and the greatest right and bottom of both rectangles:
    // 10, 5, 110, 40. One TRUE is enough to ask for erasing, although the first call passed FALSE.
    InvalidateRect(m_hDlg, &rc2, TRUE);
    RECT rc;
    ASSERT_TRUE(GetUpdateRect(m_hDlg, &rc, FALSE));
    EXPECT_EQ(10, rc.left);
    EXPECT_EQ(5, rc.top);
    EXPECT_EQ(110, rc.right);
    EXPECT_EQ(40, rc.bottom);
    UpdateWindow(m_hDlg);
    EXPECT_EQ(1, s_log.cErase);
    EXPECT_EQ(10, s_log.rcPaint.left);
    EXPECT_EQ(5, s_log.rcPaint.top);

    InvalidateRect(m_hDlg, &rc1, FALSE);
    UpdateWindow(m_hDlg);
    EXPECT_EQ(1, s_log.cErase);  // no erase asked this time
}

TEST_F(Paint, ValidateRectRemovesWhatItCovers)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    // Saved after the first paint, so that the comparison at the end sees only paints caused by
    // the invalidation.
    int cPaints = s_log.cPaints;
    RECT rcPart = {0, 0, 50, 50}, rcAll = {0, 0, 574, 539};
    InvalidateRect(m_hDlg, &rcPart, TRUE);
    ValidateRect(m_hDlg, &rcAll);
    RECT rc;
    EXPECT_FALSE(GetUpdateRect(m_hDlg, &rc, FALSE));
    UpdateWindow(m_hDlg);
    EXPECT_EQ(cPaints, s_log.cPaints);
}

TEST_F(Paint, PaintMessagesComeFromTheQueueUntilAllIsValid)
{
    ShowWindow(m_hDlg, SW_SHOW);
    MSG msg;
    int cPaintMessages = 0;
    // WM_PAINT is generated as long as some window has an update region, so the loop ends only
    // when the dialog and its controls are all valid.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        ASSERT_EQ((UINT)WM_PAINT, msg.message);
        // Stops the test if a window never validates itself, which would otherwise keep the loop
        // running forever.
        ASSERT_LT(++cPaintMessages, 50);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(1, s_log.cPaints);
    EXPECT_GE(cPaintMessages, 1);  // the dialog's, then each control's
}

TEST(PaintBrush, CtlColorDlgBrushErasesTheDialog)
{
    g_rec = Recorder();
    g_rec.hbrCtlColorDlg = CreateSolidBrush(RGB(10, 20, 30));
    HWND hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
    ASSERT_NE((HWND)NULL, hDlg);
    ShowWindow(hDlg, SW_SHOW);
    UpdateWindow(hDlg);
    {
        // The inner scope ends the capture before its window is destroyed.
        WindowCapture cap(hDlg);
        ASSERT_TRUE(cap.Ok());
        EXPECT_EQ(RGB(10, 20, 30), cap.At(100, 100));
        EXPECT_EQ(RGB(10, 20, 30), cap.At(0, 0));
    }
    DestroyWindow(hDlg);
    // The brush goes after the dialog that erases with it, and the recorder is then reset so that
    // no later test finds the deleted handle.
    DeleteObject(g_rec.hbrCtlColorDlg);
    g_rec = Recorder();
}

TEST(ScreenDC, HasThirtyTwoBitsPerPixel)
{
    HDC hdc = GetDC(NULL);
    ASSERT_NE((HDC)NULL, hdc);
    EXPECT_EQ(32, GetDeviceCaps(hdc, BITSPIXEL));
    EXPECT_EQ(1, ReleaseDC(NULL, hdc));
    EXPECT_EQ(0, ReleaseDC(NULL, hdc));  // already released
}

TEST(FillRect, PaintsWithTheBrushAndSystemColourIndices)
{
    DibCanvas canvas(8, 8);
    HDC hdc = canvas.Dc();
    RECT rc = {0, 0, 8, 8};
    // A system colour index plus one may stand in for a brush handle; the one keeps index 0 from
    // looking like null.
    FillRect(hdc, &rc, (HBRUSH)(COLOR_HIGHLIGHT + 1));
    RECT rcPart = {2, 2, 4, 4};
    HBRUSH hbr = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(hdc, &rcPart, hbr);
    EXPECT_EQ(RGB(0, 120, 215), GetPixel(hdc, 0, 0));
    EXPECT_EQ(RGB(1, 2, 3), GetPixel(hdc, 2, 2));
    EXPECT_EQ(RGB(1, 2, 3), GetPixel(hdc, 3, 3));
    EXPECT_EQ(RGB(0, 120, 215), GetPixel(hdc, 4, 4));  // right and bottom edges excluded
    DeleteObject(hbr);
}

TEST_F(Paint, InvalidatingTheDialogReachesTheControlsUnderTheArea)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    HWND hEdit = GetDlgItem(m_hDlg, edt1);
    RECT rcEdit;
    GetWindowRect(hEdit, &rcEdit);
    // The RECT is passed as two points, its corners, and goes from screen to dialog client
    // coordinates.
    MapWindowPoints(NULL, m_hDlg, (LPPOINT)&rcEdit, 2);

    RECT rcAway = {0, 0, 20, 20};
    InvalidateRect(m_hDlg, &rcAway, TRUE);
    EXPECT_FALSE(GetUpdateRect(hEdit, NULL, FALSE));
    // Reaches 3 pixels across and 4 down into the edit's window. Less the edge of 2, that leaves
    // the 1 by 2 pixels expected below.
    RECT rcCorner = {rcEdit.left - 5, rcEdit.top - 5, rcEdit.left + 3, rcEdit.top + 4};
    InvalidateRect(m_hDlg, &rcCorner, TRUE);
    RECT rc;
    ASSERT_TRUE(GetUpdateRect(hEdit, &rc, FALSE));
    // In the edit's client coordinates, inside its two-pixel sunken edge.
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(1, rc.right);
    EXPECT_EQ(2, rc.bottom);

    // RDW_NOCHILDREN keeps the controls out; RDW_UPDATENOW paints at once.
    UpdateWindow(m_hDlg);
    // Without RDW_UPDATENOW this only marks the area; the count taken afterwards shows that the
    // next call does the painting.
    RedrawWindow(m_hDlg, NULL, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
    EXPECT_FALSE(GetUpdateRect(hEdit, NULL, FALSE));
    int cPaints = s_log.cPaints;
    RedrawWindow(m_hDlg, NULL, NULL, RDW_UPDATENOW);
    EXPECT_EQ(cPaints + 1, s_log.cPaints);
    EXPECT_FALSE(GetUpdateRect(m_hDlg, NULL, FALSE));
}

TEST_F(Paint, HidingAControlUncoversTheDialogBelowIt)
{
    ShowWindow(m_hDlg, SW_SHOW);
    UpdateWindow(m_hDlg);
    HWND hBox = GetDlgItem(m_hDlg, chx2);
    RECT rcBox;
    GetWindowRect(hBox, &rcBox);
    MapWindowPoints(NULL, m_hDlg, (LPPOINT)&rcBox, 2);
    ShowWindow(hBox, SW_HIDE);
    RECT rc;
    // The dialog was fully painted before, so this rectangle can come only from hiding the box and
    // must match it exactly.
    ASSERT_TRUE(GetUpdateRect(m_hDlg, &rc, FALSE));
    EXPECT_EQ(rcBox.left, rc.left);
    EXPECT_EQ(rcBox.top, rc.top);
    EXPECT_EQ(rcBox.right, rc.right);
    EXPECT_EQ(rcBox.bottom, rc.bottom);
}
