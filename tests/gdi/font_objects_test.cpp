// Font objects: creation, GetObjectA, deletion and handle validity.
#include <gtest/gtest.h>

#include "text_canvas.h"

namespace {

// Creates logical fonts, reads them back, selects them into a DC and deletes them, checking what
// each handle is worth at every stage. This helper supplies the starting description for most
// tests; it clears the whole struct first, so that bytes behind the face name are defined and
// structs can be compared with memcmp. A font goes through create, select, deselect and delete in
// that order, except in the test that deletes it while it is selected. Stock fonts follow the same
// path but outlive deletion.
LOGFONTA ArialLogFont(LONG lHeight)
{
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = lHeight;
    lstrcpyA(lf.lfFaceName, "Arial");
    return lf;
}

TEST(FontObjects, CreateFontIndirectRejectsNull)
{
    // Clears the error so that a non-zero value afterwards must come from the failed call.
    SetLastError(0);
    EXPECT_EQ(CreateFontIndirectA(NULL), (HFONT)NULL);
    EXPECT_NE(GetLastError(), 0u);
}

TEST(FontObjects, GetObjectReturnsTheLogFontAsCreated)
{
    LOGFONTA lf = ArialLogFont(-50);
    // The angles are in tenths of a degree and lie outside one plain turn; they must come back
    // unchanged, not reduced or corrected.
    lf.lfEscapement = 123456;
    lf.lfOrientation = -7;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    HFONT hf = CreateFontIndirectA(&lf);
    ASSERT_NE(hf, (HFONT)NULL);
    EXPECT_EQ(GetObjectType(hf), (DWORD)OBJ_FONT);
    // A null buffer asks for the size needed.
    EXPECT_EQ(GetObjectA(hf, 0, NULL), (int)sizeof(LOGFONTA));
    LOGFONTA out;
    // The filler makes any byte that GetObjectA leaves unwritten show up in the comparison below.
    memset(&out, 0xCC, sizeof(out));
    ASSERT_EQ(GetObjectA(hf, sizeof(out), &out), (int)sizeof(LOGFONTA));
    EXPECT_EQ(memcmp(&out, &lf, sizeof(lf)), 0);
    // The caller's struct is copied, not referenced.
    lf.lfHeight = 99;
    ASSERT_EQ(GetObjectA(hf, sizeof(out), &out), (int)sizeof(LOGFONTA));
    EXPECT_EQ(out.lfHeight, -50);
    EXPECT_TRUE(DeleteObject(hf));
}

TEST(FontObjects, CreateFontAFillsTheSameLogFont)
{
    HFONT hf = CreateFontA(-12, 0, 900, 450, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Tahoma");
    ASSERT_NE(hf, (HFONT)NULL);
    LOGFONTA out;
    ASSERT_EQ(GetObjectA(hf, sizeof(out), &out), (int)sizeof(LOGFONTA));
    EXPECT_EQ(out.lfHeight, -12);
    // Escapement and orientation differ on purpose of the check: had one been copied over the
    // other, one of these two lines would fail.
    EXPECT_EQ(out.lfEscapement, 900);
    EXPECT_EQ(out.lfOrientation, 450);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_EQ(out.lfItalic, 1);
    EXPECT_EQ(out.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_STREQ(out.lfFaceName, "Tahoma");
    DeleteObject(hf);
}

TEST(FontObjects, FaceNameFillingAllBytesIsCutAtTheLastByte)
{
    LOGFONTA lf = ArialLogFont(-20);
    // Leaves no terminator in the 32-byte name, so the stored copy must give up its last character
    // for one, which leaves 31.
    memset(lf.lfFaceName, 'x', sizeof(lf.lfFaceName));
    HFONT hf = CreateFontIndirectA(&lf);
    ASSERT_NE(hf, (HFONT)NULL);
    LOGFONTA out;
    GetObjectA(hf, sizeof(out), &out);
    EXPECT_EQ(strlen(out.lfFaceName), (size_t)LF_FACESIZE - 1);
    // Unknown faces still give a usable font.
    TextCanvas c(64, 64);
    HGDIOBJ old = SelectObject(c.hdc, hf);
    TEXTMETRICA tm;
    EXPECT_TRUE(GetTextMetricsA(c.hdc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    // The font is deselected before it is deleted; otherwise the deletion would be put off.
    SelectObject(c.hdc, old);
    DeleteObject(hf);
}

TEST(FontObjects, DeletedHandlesAreInvalid)
{
    LOGFONTA lf = ArialLogFont(-50);
    HFONT hf = CreateFontIndirectA(&lf);
    ASSERT_TRUE(DeleteObject(hf));
    TextCanvas c(32, 32);
    EXPECT_EQ(GetObjectType(hf), 0u);
    // The struct serves as a plain output buffer here; 0 means nothing was returned for the dead
    // handle.
    EXPECT_EQ(GetObjectA(hf, sizeof(lf), &lf), 0);
    EXPECT_FALSE(DeleteObject(hf));
    EXPECT_EQ(SelectObject(c.hdc, hf), (HGDIOBJ)NULL);
    // Made-up handles too.
    EXPECT_EQ(SelectObject(c.hdc, (HGDIOBJ)(uintptr_t)0x7FFF1234), (HGDIOBJ)NULL);
    EXPECT_EQ(GetObjectType((HGDIOBJ)(uintptr_t)0x7FFF1234), 0u);
}

TEST(FontObjects, ADeletedSelectedFontStaysUsableUntilDeselected)
{
    TextCanvas c(200, 80);
    LOGFONTA lf = ArialLogFont(-20);
    HFONT hf = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.hdc, hf);
    // Succeeds although the font is selected, but the real deletion waits for the SelectObject
    // below that puts the old font back.
    EXPECT_TRUE(DeleteObject(hf));
    SetBkMode(c.hdc, TRANSPARENT);
    EXPECT_TRUE(TextOutA(c.hdc, 5, 5, "Abc", 3));
    // Ink on the canvas shows that the text was really drawn, not just that the call returned
    // TRUE.
    EXPECT_GT(c.Count(&TextCanvas::IsInk), 0);
    SelectObject(c.hdc, old);
    EXPECT_EQ(GetObjectType(hf), 0u);
}

// A paint creates and deletes its font every time; many more rounds than the
// handle table has room for must all succeed.
TEST(FontObjects, CreatingTheSameFontOverAndOverLeaksNothing)
{
    TextCanvas c(64, 64);
    LOGFONTA lf = ArialLogFont(-50);
    for (int i = 0; i < 70000; i++) {
        HFONT hf = CreateFontIndirectA(&lf);
        ASSERT_NE(hf, (HFONT)NULL) << "round " << i;
        HGDIOBJ old = SelectObject(c.hdc, hf);
        ASSERT_NE(old, (HGDIOBJ)NULL);
        // Deselecting first lets DeleteObject free the handle at once. One handle leaked per round
        // would exhaust the table before round 70000, and the message above names the round.
        SelectObject(c.hdc, old);
        ASSERT_TRUE(DeleteObject(hf));
    }
}

TEST(FontObjects, StockFontsAreFontsWithMetrics)
{
    TextCanvas c(64, 64);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                  DEFAULT_GUI_FONT}) {
        SCOPED_TRACE(i);
        HGDIOBJ h = GetStockObject(i);
        ASSERT_NE(h, (HGDIOBJ)NULL);
        EXPECT_EQ(GetObjectType(h), (DWORD)OBJ_FONT);
        LOGFONTA lf;
        EXPECT_EQ(GetObjectA(h, sizeof(lf), &lf), (int)sizeof(lf));
        EXPECT_NE(lf.lfFaceName[0], '\0');
        HGDIOBJ old = SelectObject(c.hdc, h);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
        EXPECT_GT(tm.tmHeight, 8);
        EXPECT_GT(tm.tmAveCharWidth, 2);
        SelectObject(c.hdc, old);
        // The old font is back in the DC by now, so a surviving handle is due to its being a stock
        // object and not to a deferred deletion.
        EXPECT_TRUE(DeleteObject(h));  // a no-op on stock objects
        EXPECT_EQ(GetObjectType(h), (DWORD)OBJ_FONT);
    }
}

TEST(FontObjects, ANewDcHoldsTheSystemFont)
{
    TextCanvas c(64, 64);
    // Compares handles, so it relies on GetStockObject returning the same handle on each call.
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
}

TEST(FontObjects, GetTextFaceNamesTheSelectedFace)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50, "Arial");
    char sz[LF_FACESIZE];
    // The count includes the terminator: five letters of "Arial" plus one. A null buffer just asks
    // for this length.
    EXPECT_EQ(GetTextFaceA(c.hdc, 0, NULL), 6);
    EXPECT_EQ(GetTextFaceA(c.hdc, sizeof(sz), sz), 6);
    EXPECT_STREQ(sz, "Arial");
    // A short buffer gets a terminated prefix.
    EXPECT_EQ(GetTextFaceA(c.hdc, 3, sz), 3);
    EXPECT_STREQ(sz, "Ar");
    EXPECT_EQ(GetTextFaceA((HDC)(uintptr_t)0x7FFF1234, sizeof(sz), sz), 0);
}

}  // namespace
