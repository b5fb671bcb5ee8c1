// A dialog made from template 1 with the program's DialogProc, as the
// renderer makes it, driven through user input and painted through the
// renderer's paint path.
#ifndef QUORVINA5_TESTS_SCENE_FIXTURE_H
#define QUORVINA5_TESTS_SCENE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "scene_image.h"
#include "ScenePaint.h"
#include "UserInput.h"
#include "scene/Options.h"

class SceneTest : public ::testing::Test {
protected:
    HWND hDlg = NULL;

    void SetUp() override
    {
        hDlg = CreateSceneDialog();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // for NULL.
        ASSERT_NE(hDlg, (HWND)NULL);
    }
    void TearDown() override
    {
        if (hDlg != NULL)
            DestroyWindow(hDlg);
    }

    HWND Item(int id) const { return GetDlgItem(hDlg, id); }
    std::string ItemText(int id) const
    {
        char sz[256] = "";
        GetDlgItemTextA(hDlg, id, sz, sizeof(sz));
        return sz;
    }
    SIZE ClientSize() const
    {
        RECT rc = {0, 0, 0, 0};
        GetClientRect(hDlg, &rc);
        return SIZE{rc.right, rc.bottom};
    }

    void TypeEscapement(const char* psz) { ReplaceComboText(Item(cmb1), psz); }
    void ChooseAlign(int i) { ChooseComboItem(Item(cmb2), i); }
    void ChooseScale(int i) { ChooseComboItem(Item(cmb3), i); }
    void ChooseOrigin(int i) { ChooseComboItem(Item(cmb4), i); }
    void TypeXForm(const char* const rgpsz[6])
    {
        // Relies on the six edit controls having consecutive ids from edt1, in XFORM order: eM11,
        // eM12, eM21, eM22, eDx, eDy.
        for (int i = 0; i < CXFORMFIELDS; i++)
            ReplaceEditText(Item(edt1 + i), rgpsz[i]);
    }
    // A click toggles the box, so a second call undoes the first.
    void ClickXForm() { ClickButton(Item(chx1)); }

    // The client area unless a larger surface is asked for.
    Image Render(int cx = 0, int cy = 0)
    {
        // A zero cx alone selects the client size, and then cy is replaced too, whatever was
        // passed.
        if (cx == 0) {
            SIZE size = ClientSize();
            cx = size.cx;
            cy = size.cy;
        }
        SURFACE surface;
        if (!CreateSurface(&surface, cx, cy)) {
            // This failure is not fatal, so the calling test goes on with an empty Image.
            ADD_FAILURE() << "no " << cx << "x" << cy << " surface";
            return Image();
        }
        EXPECT_TRUE(PaintScene(hDlg, &surface));
        // The pixels belong to the surface, so they have to be copied into the Image before
        // DestroySurface.
        Image img = ImageFromBits(surface.pBits, cx, cy);
        DestroySurface(&surface);
        return img;
    }
};

#endif
