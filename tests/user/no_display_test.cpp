// A process whose display cannot be opened: USER fails to create its
// top-level windows, as Windows does without a desktop, and leaves what to
// do about it to the process.
#include <windows.h>

#include <layer/user_display.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts all messages the dialog procedure gets, so zero proves that not even WM_INITDIALOG
// arrived. It is shared by the tests of the process, hence the reset in SetUp.
int s_cDialogMessages = 0;

INT_PTR CALLBACK CountingDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    ++s_cDialogMessages;
    return FALSE;
}

class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_cDialogMessages = 0;
        LayerUseDisplay("nosuch");
    }
    // Null takes back the name set in SetUp, so that tests which run later can create windows
    // again.
    void TearDown() override { LayerUseDisplay(nullptr); }
};

TEST_F(NoDisplay, TopLevelWindowsAreNotCreated)
{
    EXPECT_EQ(nullptr, LayerDisplayFailure()) << "nothing has needed the display yet";
    // Cleared so that the error read below must come from this CreateWindowExA and not from an
    // earlier call.
    SetLastError(0);
    HWND hwnd = CreateWindowExA(0, "STATIC", "top", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    EXPECT_EQ(nullptr, hwnd);
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    // An ASSERT, because building a std::string from a null pointer is undefined.
    ASSERT_NE(nullptr, LayerDisplayFailure());
    std::string strWhy = LayerDisplayFailure();
    EXPECT_NE(std::string::npos, strWhy.find("nosuch")) << strWhy;
    EXPECT_EQ(std::string::npos, strWhy.find('\n')) << strWhy;
    // Hidden windows need the desktop as much as shown ones, every time.
    EXPECT_EQ(nullptr, CreateWindowExA(0, "STATIC", "hidden", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
}

TEST_F(NoDisplay, DialogsFailAsDocumented)
{
    EXPECT_EQ(nullptr, CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, CountingDialogProc, 0));
    // The modal call reports failure as -1, not null, since 0 may be a result given to EndDialog.
    EXPECT_EQ(-1, DialogBoxParamA(NULL, MAKEINTRESOURCEA(1), NULL, CountingDialogProc, 0));
    EXPECT_EQ(0, s_cDialogMessages) << "a dialog that was never created gets no message";
}

TEST_F(NoDisplay, NamingADriverAgainStartsAfresh)
{
    // This failed creation is needed first: without it no failure would be on record, and the null
    // check after the new name would prove nothing.
    EXPECT_EQ(nullptr, CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL));
    LayerUseDisplay("null");
    EXPECT_EQ(nullptr, LayerDisplayFailure());
    HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    EXPECT_NE(nullptr, hwnd);
    DestroyWindow(hwnd);
}

TEST(NoDisplayNamed, WindowsAreCreatedUnseen)
{
    LayerUseDisplay(nullptr);
    HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    EXPECT_NE(nullptr, hwnd);
    EXPECT_EQ(nullptr, LayerDisplayFailure());
    DestroyWindow(hwnd);
}

}  // namespace
