// The instrument's own scene: the dialog's axes and text, drawn for any
// combination of the dialog's settings and the knobs, with TextOutA or
// ExtTextOutA. On the dialog's own settings it makes the paint the dialog
// makes, so its pixels and its report are the dialog's; the dialog's
// program stays as it is and carries none of the knobs.
#ifndef QUORVINA5_TEXTSCENE_H
#define QUORVINA5_TEXTSCENE_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "RenderArgs.h"
#include "ScenePaint.h"
#include "TextKnobs.h"

// The dialog's settings as its controls would hold them, and the knobs.
struct TextScene {
    std::string strEscapement = "lfEscapement";
    int iAlign = 0;  // -1: no item selected, as in the dialog's boxes
    int iScale = 0;
    int iOrigin = 0;
    XFormChoice xform;  // fBox false: unchecked, the fields at their defaults
    TextKnobs knobs;
};

// The scene the dialog would show after the arguments' clicks and keys,
// from the state it opens in, with the arguments' knobs.
TextScene TextSceneOfArgs(const RenderArgs& args);

// What GDI answered while the scene was drawn, on the paint's own device
// context. A call's result is none when the scene did not make the call.
struct TextSceneCall {
    const char* pszName;
    std::optional<bool> fOk;
};

struct TextSceneAnswers {
    std::vector<TextSceneCall> rgCalls;
    std::optional<bool> fWorldTransform;  // SetWorldTransform's, none when not called
    bool fFont = false;
    TEXTMETRICA tm;
    SIZE sizeExtent = {0, 0};
    std::string strFace;
    // GetTextExtentExPointA's partial extents, asked before the character
    // extra and the justification are set: the font's own advances.
    std::optional<std::vector<int>> rgnCharExtents;
    bool fOutline = false;
    int nUnderlinePosition = 0, nUnderlineSize = 0, nStrikeoutPosition = 0, nStrikeoutSize = 0;
    POINT ptBefore = {0, 0}, ptAfter = {0, 0};  // GetCurrentPositionEx around the text's call
    // The page mapping, world transform, mode and alignment the device
    // context held when the text was drawn, for the model.
    POINT ptWindowOrg = {0, 0}, ptViewportOrg = {0, 0};
    SIZE sizeWindowExt = {1, 1}, sizeViewportExt = {1, 1};
    int nGraphicsMode = GM_COMPATIBLE;
    XFORM xfWorld = {1, 0, 0, 1, 0, 0};
    UINT uAlign = 0;
    LOGFONTA lf;
};

// Erases the surface with the dialog's face colour and draws the scene on
// a fresh memory device context; fills *pAnswers when not null.
BOOL PaintTextScene(const TextScene& scene, const SURFACE* pSurface, TextSceneAnswers* pAnswers);

#endif
