// Where the scene's text cell and axes belong by the documented mapping
// rules, and what a painted bitmap shows of them. Plain arithmetic on plain
// data, with no GDI call, so that any test can measure a bitmap from any
// GDI (this layer's, Windows', another's) with the same code.
#ifndef QUORVINA5_SCENEMEASURE_H
#define QUORVINA5_SCENEMEASURE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct MeasurePoint {
    double x = 0;
    double y = 0;
};

// Page to device: Dx = (Lx - xWindowOrg) * xViewportExt / xWindowExt + xViewportOrg.
struct PageMapping {
    double xWindowOrg = 0, yWindowOrg = 0;
    double xWindowExt = 1, yWindowExt = 1;
    double xViewportOrg = 0, yViewportOrg = 0;
    double xViewportExt = 1, yViewportExt = 1;
};

// World to page, row-vector form: x' = x*eM11 + y*eM21 + eDx, y' = x*eM12 + y*eM22 + eDy.
struct WorldMatrix {
    double eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

enum VerticalAlign { VALIGN_TOP, VALIGN_BASELINE, VALIGN_BOTTOM };
enum HorizontalAlign { HALIGN_LEFT, HALIGN_CENTER, HALIGN_RIGHT };

// GM_ADVANCED carries the cell through the world transform and the page
// mapping; GM_COMPATIBLE draws it upright and left to right on the device
// at the mapped reference point, only its sizes scaled. The default is the
// advanced rule, which the dialog's model always used: on the dialog's
// pages (equal positive scales, and a world transform only in GM_ADVANCED)
// the two rules put the cell in the same place.
enum TextGraphicsMode { TEXTGM_ADVANCED, TEXTGM_COMPATIBLE };

// A bar the font draws across the run: OUTLINETEXTMETRIC's position (of the
// bar's top edge, from the baseline, positive above it) and size, in
// logical units.
struct TextBarInput {
    bool fOn = false;
    double position = 0;
    double size = 0;
};

// A rectangle as ExtTextOut takes it, in logical coordinates.
struct LogicalRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A single line of text drawn at a reference point. Lengths are logical
// units, as GetTextExtentPoint32A, GetTextMetricsA and
// GetOutlineTextMetricsA give them.
struct TextCellInput {
    PageMapping page;
    WorldMatrix world;  // the transform in force: identity when none was set or it was refused
    TextGraphicsMode graphicsMode = TEXTGM_ADVANCED;
    MeasurePoint ptRef;   // TextOut's x and y
    int nEscapement = 0;  // tenths of a degree, counter-clockwise on a y-down page
    // lfOrientation: turns each glyph about its own origin, not the run;
    // GM_COMPATIBLE takes the escapement for both.
    int nOrientation = 0;
    VerticalAlign align = VALIGN_TOP;
    HorizontalAlign halign = HALIGN_LEFT;
    // TA_UPDATECP: the reference point is ptCurrent (MoveToEx's, logical)
    // and ptRef is ignored; the model says where the call leaves it.
    bool fUpdateCp = false;
    MeasurePoint ptCurrent;
    // The run's length when rgdxAdvance is empty, spacing included as
    // GetTextExtentPoint32A includes it.
    double cxExtent = 0;
    double tmAscent = 0;
    double tmDescent = 0;
    // The distance from each character cell's origin to the next: the
    // font's own advances (the differences of GetTextExtentExPointA's
    // partial extents asked with no extra and no justification), or, with
    // fCallerDx, ExtTextOut's lpDx, which replaces the spacing below.
    // Empty: the run is one cell of cxExtent.
    std::vector<double> rgdxAdvance;
    bool fCallerDx = false;
    // Each character's own advance, the font's: the width of its cell,
    // where its ink belongs, whatever step lpDx or the spacing gives it.
    // Empty: each cell is its step wide.
    std::vector<double> rgdxGlyph;
    // The characters, one per advance, to find the break characters in.
    std::string strText;
    int chBreak = ' ';      // tmBreakChar
    double nCharExtra = 0;  // SetTextCharacterExtra: added to every cell
    // SetTextJustification: nJustifyExtra spread evenly over nJustifyCount
    // break characters; the breaks of this run take a share each. Both are
    // logical and go to whole device pixels along the run.
    double nJustifyExtra = 0;
    int nJustifyCount = 0;
    TextBarInput underline;  // otmsUnderscorePosition, otmsUnderscoreSize
    TextBarInput strikeOut;  // otmsStrikeoutPosition, otmsStrikeoutSize
    // ExtTextOut's rectangle and its ETO_OPAQUE and ETO_CLIPPED options.
    bool fRect = false;
    LogicalRect rect;
    bool fOpaque = false;
    bool fClipped = false;
    // The scene's axes: lines from -axisHalfLength to +axisHalfLength
    // along each logical axis through the origin, drawn through the page
    // alone. 0: no axes.
    double axisHalfLength = 0;
};

struct TextCellModel {
    // Corners in device pixels, in the order: start of the baseline's top
    // edge, its end, the end of the bottom edge, the start of the bottom edge.
    MeasurePoint rgptCell[4];
    MeasurePoint ptCrossing;  // the logical origin through the page mapping alone
};

// Four corners in device pixels, in drawing order.
struct MeasureQuad {
    MeasurePoint rgpt[4];
};

// Everything the documented rules say a TextOutA or ExtTextOutA call puts
// on the device.
struct TextRunModel {
    // The run's box: the character cells from the run's start to its end
    // along the escapement, ascent + descent across; corners in the order
    // of TextCellModel's.
    MeasureQuad cell;
    MeasurePoint ptCrossing;   // as TextCellModel's
    MeasurePoint ptReference;  // the reference point (ptRef or the CP) on the device
    double cxRun = 0;          // the run's length, logical
    // Where each cell's origin lies on the baseline, and after them the
    // run's end.
    std::vector<MeasurePoint> rgptOrigin;
    // Each character's cell (its own advance, ascent + descent) turned
    // about its origin by the orientation: where its ink belongs.
    // One quad, the cell, when the input has no advances.
    std::vector<MeasureQuad> rgGlyph;
    bool fUnderline = false;
    MeasureQuad underline;
    bool fStrikeOut = false;
    MeasureQuad strikeOut;
    bool fOpaque = false;  // ExtTextOut's rectangle filled with the background
    MeasureQuad opaque;
    bool fClip = false;  // ExtTextOut's rectangle clipping cells, glyphs and bars
    MeasureQuad clip;
    // The current position after the call, logical: moved along the
    // escapement with TA_UPDATECP, else ptCurrent untouched.
    MeasurePoint ptCurrentAfter;
    // The axes on the device, each from its negative end to its positive.
    bool fAxes = false;
    MeasurePoint rgptHorizontalAxis[2];
    MeasurePoint rgptVerticalAxis[2];
};

MeasurePoint PageToDevice(const PageMapping& page, MeasurePoint pt);
MeasurePoint WorldToPage(const WorldMatrix& world, MeasurePoint pt);
void ModelTextRun(const TextCellInput& input, TextRunModel* pModel);
// The run's cell and the crossing of ModelTextRun.
void ModelTextCell(const TextCellInput& input, TextCellModel* pModel);

// Bounding box of the model's corners in whole pixels: the pixels whose
// centres the box covers, inclusive on every side.
struct PixelBox {
    bool fEmpty = true;
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    long cPixels = 0;
};
PixelBox ModelPixelBox(const TextCellModel& model);
PixelBox QuadPixelBox(const MeasureQuad& quad);

// Pixels as 0x00RRGGBB; pFirstRow is the top row and cStride the distance
// in pixels from one row to the next below (negative for a bottom-up DIB).
struct PixelImage {
    const uint32_t* pFirstRow = nullptr;
    ptrdiff_t cStride = 0;
    int cx = 0;
    int cy = 0;
};

struct SceneColors {
    uint32_t rgbFace = 0xF0F0F0;  // what the erase leaves
    uint32_t rgbCell = 0xFFFF00;  // the text's opaque background
    uint32_t rgbInk = 0x000000;   // the text colour
    uint32_t rgbAxis = 0x000000;  // the pen of the axis lines
};

struct SceneMeasurement {
    // The row and the column of the axes: the longest unbroken runs of the
    // axis colour, at least c_cMinAxisRun long, or, when those are not one
    // pixel wide lines that meet, the longest such lines that do; -1 when
    // no run that long shows.
    int yAxisRow = -1;
    int xAxisColumn = -1;
    PixelBox cell;  // pixels of exactly the cell colour
    PixelBox ink;   // the text colour and its blends over cell or face, axis lines excluded
    long cCellInside = 0;
    long cInkInside = 0;
    // Shares of cell and ink pixels whose centres lie inside the model's
    // cell box widened by the margin; negative when there are none.
    double rCellInside = -1;
    double rInkInside = -1;
};

extern const int c_cMinAxisRun;

// Classifies every pixel once. rgptModel may be null to skip the fractions.
void MeasureScene(const PixelImage& image, const SceneColors& colors, const MeasurePoint* rgptModel, double margin,
                  SceneMeasurement* pMeasurement);

// A bar's quad against the pixels: those whose centres lie inside it (and
// inside the clip rectangle, when there is one), and how many are ink.
struct BarMeasurement {
    long cPixels = 0;
    long cInk = 0;
    double rInk = -1;  // cInk / cPixels; negative without the bar
};

struct TextRunMeasurement {
    // The axes, the cell and the ink. Axis-coloured pixels on the model's
    // axes are the axes' and not ink, as are those on the measured axis
    // row and column, so that axes too short or too broken by the text to
    // show a run of c_cMinAxisRun (a fine mapping's) are not taken for
    // ink. The shares inside count a cell pixel
    // inside when it lies near the run's cell or inside the opaque
    // rectangle, an ink pixel when it lies near the cell, a glyph's turned
    // cell or a bar; with a clip rectangle only inside it.
    SceneMeasurement scene;
    BarMeasurement underline;
    BarMeasurement strikeOut;
    // Pixels of the cell colour and ink whose centres lie outside the clip
    // rectangle: none, by ETO_CLIPPED.
    long cCellOutsideClip = 0;
    long cInkOutsideClip = 0;
    // Cell-coloured pixels inside the opaque rectangle but away from the
    // run's cell: what ETO_OPAQUE alone paints.
    long cOpaqueOnly = 0;
};

void MeasureTextRun(const PixelImage& image, const SceneColors& colors, const TextRunModel& model, double margin,
                    TextRunMeasurement* pMeasurement);

// Whether a pixel is ink: the ink colour, or a blend of it with at least a
// tenth of coverage over one of the two backgrounds, each channel on its
// own (so sub-pixel smoothing's coloured fringes count).
bool IsInkPixel(uint32_t rgb, const SceneColors& colors);

#endif
