#include "SceneMeasure.h"

#include <math.h>

#include <algorithm>
#include <vector>

const int c_cMinAxisRun = 20;

MeasurePoint PageToDevice(const PageMapping& page, MeasurePoint pt)
{
    MeasurePoint ptDevice;
    ptDevice.x = (pt.x - page.xWindowOrg) * page.xViewportExt / page.xWindowExt + page.xViewportOrg;
    ptDevice.y = (pt.y - page.yWindowOrg) * page.yViewportExt / page.yWindowExt + page.yViewportOrg;
    return ptDevice;
}

MeasurePoint WorldToPage(const WorldMatrix& world, MeasurePoint pt)
{
    MeasurePoint ptPage;
    ptPage.x = pt.x * world.eM11 + pt.y * world.eM21 + world.eDx;
    ptPage.y = pt.x * world.eM12 + pt.y * world.eM22 + world.eDy;
    return ptPage;
}

// Quarter turns exactly, so that the common angles give whole corners.
static void CosSin(int nTenths, double* pCos, double* pSin)
{
    int n = nTenths % 3600;
    if (n < 0)
        n += 3600;
    static const double c_rgCos[4] = {1, 0, -1, 0};
    static const double c_rgSin[4] = {0, 1, 0, -1};
    if (n % 900 == 0) {
        *pCos = c_rgCos[n / 900];
        *pSin = c_rgSin[n / 900];
        return;
    }
    const double c_rPi = 3.14159265358979323846;
    double rRadians = n / 10.0 * c_rPi / 180.0;
    *pCos = cos(rRadians);
    *pSin = sin(rRadians);
}

namespace {

// Far beyond any surface a coordinate is kept as it is.
double RoundToPixel(double v)
{
    return fabs(v) < 1e15 ? floor(v + 0.5) : v;
}

// Carries a point given in the run's own terms -- along the baseline from
// the run's start, and down from the baseline (towards the descent) -- to
// the device.
struct RunFrame {
    const TextCellInput* pInput;
    MeasurePoint ptRef;         // logical
    MeasurePoint ptDevRef;      // the reference point on the device
    double aRef = 0, dRef = 0;  // where the reference point lies in the run's terms
    MeasurePoint ptAlong, ptDown;
    double kx = 1, ky = 1;  // GM_COMPATIBLE's device pixels per logical unit

    bool Compatible() const { return pInput->graphicsMode == TEXTGM_COMPATIBLE; }

    // In logical units for GM_ADVANCED, in device pixels for GM_COMPATIBLE.
    MeasurePoint Offset(double a, double d, MeasurePoint ptA, MeasurePoint ptD) const
    {
        double ka = Compatible() ? kx : 1, kd = Compatible() ? ky : 1;
        return MeasurePoint{a * ka * ptA.x + d * kd * ptD.x, a * ka * ptA.y + d * kd * ptD.y};
    }

    MeasurePoint Logical(MeasurePoint pt) const
    {
        if (Compatible())
            return PageToDevice(pInput->page, pt);
        return PageToDevice(pInput->page, WorldToPage(pInput->world, pt));
    }

    // (a, d) from the glyph origin at (aOrigin, 0), with the glyph's own
    // axes ptA and ptD.
    MeasurePoint Device(double aOrigin, double a, double d, MeasurePoint ptA, MeasurePoint ptD) const
    {
        MeasurePoint ptOrigin = Offset(aOrigin - aRef, -dRef, ptAlong, ptDown);
        MeasurePoint ptGlyph = Offset(a, d, ptA, ptD);
        if (Compatible())
            return MeasurePoint{ptDevRef.x + ptOrigin.x + ptGlyph.x, ptDevRef.y + ptOrigin.y + ptGlyph.y};
        return Logical(MeasurePoint{ptRef.x + ptOrigin.x + ptGlyph.x, ptRef.y + ptOrigin.y + ptGlyph.y});
    }

    MeasurePoint Device(double a, double d) const { return Device(a, 0, d, ptAlong, ptDown); }

    // The box from a0 to a1 along the run and from d0 to d1 down.
    MeasureQuad Box(double a0, double a1, double d0, double d1) const
    {
        return MeasureQuad{{Device(a0, d0), Device(a1, d0), Device(a1, d1), Device(a0, d1)}};
    }
};

// On a y-down page a counter-clockwise baseline runs (cos, -sin) and the
// cell's downward side (sin, cos).
void Axes(int nTenths, MeasurePoint* pptAlong, MeasurePoint* pptDown)
{
    double rCos, rSin;
    CosSin(nTenths, &rCos, &rSin);
    *pptAlong = MeasurePoint{rCos, -rSin};
    *pptDown = MeasurePoint{rSin, rCos};
}

// A logical length along the run as the device places it: in whole pixels,
// rPixelsPerUnit of them to a logical unit.
double WholePixels(double rLogical, double rPixelsPerUnit)
{
    if (!(rPixelsPerUnit > 0) || !isfinite(rPixelsPerUnit))
        return rLogical;
    return RoundToPixel(rLogical * rPixelsPerUnit) / rPixelsPerUnit;
}

// The distance from each cell's origin to the next, spacing included. The
// spacing is logical, transformed and rounded to the nearest pixel along
// the run.
std::vector<double> CellSteps(const TextCellInput& input, double rPixelsPerUnit)
{
    std::vector<double> rgStep;
    if (input.rgdxAdvance.empty()) {
        rgStep.push_back(input.cxExtent);
        return rgStep;
    }
    double rExtra = WholePixels(input.nCharExtra, rPixelsPerUnit);
    double rShare =
        input.nJustifyCount > 0 ? WholePixels(input.nJustifyExtra, rPixelsPerUnit) / input.nJustifyCount : 0;
    for (size_t i = 0; i < input.rgdxAdvance.size(); i++) {
        double rStep = input.rgdxAdvance[i];
        if (!input.fCallerDx) {
            rStep += rExtra;
            if (i < input.strText.size() && (unsigned char)input.strText[i] == input.chBreak)
                rStep += rShare;
        }
        rgStep.push_back(rStep);
    }
    return rgStep;
}

}  // namespace

void ModelTextRun(const TextCellInput& input, TextRunModel* pModel)
{
    *pModel = TextRunModel();
    RunFrame frame;
    frame.pInput = &input;
    frame.ptRef = input.fUpdateCp ? input.ptCurrent : input.ptRef;
    Axes(input.nEscapement, &frame.ptAlong, &frame.ptDown);
    frame.kx = fabs(input.page.xViewportExt / input.page.xWindowExt);
    frame.ky = fabs(input.page.yViewportExt / input.page.yWindowExt);
    frame.ptDevRef = frame.Logical(frame.ptRef);

    // Device pixels per logical unit along the run: GM_COMPATIBLE's x scale,
    // else the length of a logical step along the escapement on the device.
    double rPixelsPerUnit = frame.kx;
    if (!frame.Compatible()) {
        const PageMapping& page = input.page;
        const WorldMatrix& w = input.world;
        double xPage = frame.ptAlong.x * w.eM11 + frame.ptAlong.y * w.eM21;
        double yPage = frame.ptAlong.x * w.eM12 + frame.ptAlong.y * w.eM22;
        rPixelsPerUnit =
            hypot(xPage * page.xViewportExt / page.xWindowExt, yPage * page.yViewportExt / page.yWindowExt);
    }
    std::vector<double> rgStep = CellSteps(input, rPixelsPerUnit);
    double cxRun = 0;
    for (double rStep : rgStep)
        cxRun += rStep;
    pModel->cxRun = cxRun;
    if (input.halign == HALIGN_CENTER)
        frame.aRef = cxRun / 2;
    else if (input.halign == HALIGN_RIGHT)
        frame.aRef = cxRun;
    if (input.align == VALIGN_TOP)
        frame.dRef = -input.tmAscent;
    else if (input.align == VALIGN_BOTTOM)
        frame.dRef = input.tmDescent;

    pModel->cell = frame.Box(0, cxRun, -input.tmAscent, input.tmDescent);
    pModel->ptCrossing = PageToDevice(input.page, input.ptRef);
    pModel->ptReference = frame.ptDevRef;

    // GM_COMPATIBLE takes the escapement as the orientation too.
    MeasurePoint ptGlyphAlong = frame.ptAlong, ptGlyphDown = frame.ptDown;
    if (input.graphicsMode == TEXTGM_ADVANCED)
        Axes(input.nOrientation, &ptGlyphAlong, &ptGlyphDown);
    double aOrigin = 0;
    for (size_t iCell = 0; iCell < rgStep.size(); iCell++) {
        double rStep = rgStep[iCell];
        // A glyph fills its own advance from its origin, whichever way the
        // step to the next origin goes (a negative lpDx runs backwards).
        double rWidth = iCell < input.rgdxGlyph.size() ? input.rgdxGlyph[iCell] : rStep;
        pModel->rgptOrigin.push_back(frame.Device(aOrigin, 0));
        MeasureQuad glyph;
        const double rgA[4] = {0, rWidth, rWidth, 0};
        const double rgD[4] = {-input.tmAscent, -input.tmAscent, input.tmDescent, input.tmDescent};
        for (int i = 0; i < 4; i++)
            glyph.rgpt[i] = frame.Device(aOrigin, rgA[i], rgD[i], ptGlyphAlong, ptGlyphDown);
        pModel->rgGlyph.push_back(glyph);
        aOrigin += rStep;
    }
    pModel->rgptOrigin.push_back(frame.Device(aOrigin, 0));

    // A bar's position is its top edge's height above the baseline.
    if (input.underline.fOn) {
        pModel->fUnderline = true;
        pModel->underline =
            frame.Box(0, cxRun, -input.underline.position, -input.underline.position + input.underline.size);
    }
    if (input.strikeOut.fOn) {
        pModel->fStrikeOut = true;
        pModel->strikeOut =
            frame.Box(0, cxRun, -input.strikeOut.position, -input.strikeOut.position + input.strikeOut.size);
    }

    if (input.fRect) {
        // Device coordinates are whole pixels: each corner is taken to the
        // nearest, so a turned rectangle's edges lie between whole corners.
        const LogicalRect& rc = input.rect;
        const MeasurePoint rgptCorner[4] = {
            {rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}};
        MeasureQuad quad;
        for (int i = 0; i < 4; i++) {
            MeasurePoint pt = frame.Logical(rgptCorner[i]);
            quad.rgpt[i] = MeasurePoint{RoundToPixel(pt.x), RoundToPixel(pt.y)};
        }
        pModel->fOpaque = input.fOpaque;
        pModel->fClip = input.fClipped;
        pModel->opaque = pModel->clip = quad;
    }

    if (input.axisHalfLength > 0) {
        double l = input.axisHalfLength;
        pModel->fAxes = true;
        pModel->rgptHorizontalAxis[0] = PageToDevice(input.page, MeasurePoint{-l, 0});
        pModel->rgptHorizontalAxis[1] = PageToDevice(input.page, MeasurePoint{l, 0});
        pModel->rgptVerticalAxis[0] = PageToDevice(input.page, MeasurePoint{0, -l});
        pModel->rgptVerticalAxis[1] = PageToDevice(input.page, MeasurePoint{0, l});
    }

    // TA_LEFT leaves the CP at the run's end, TA_RIGHT at its start (the
    // next run goes before it), TA_CENTER where it was.
    pModel->ptCurrentAfter = input.ptCurrent;
    if (input.fUpdateCp) {
        double rMove = input.halign == HALIGN_LEFT ? cxRun : input.halign == HALIGN_RIGHT ? -cxRun : 0;
        MeasurePoint ptMove = frame.Offset(rMove, 0, frame.ptAlong, frame.ptDown);
        if (frame.Compatible()) {
            // A device displacement, taken back through the page's scales.
            ptMove.x *= input.page.xWindowExt / input.page.xViewportExt;
            ptMove.y *= input.page.yWindowExt / input.page.yViewportExt;
        }
        pModel->ptCurrentAfter = MeasurePoint{input.ptCurrent.x + ptMove.x, input.ptCurrent.y + ptMove.y};
    }
}

void ModelTextCell(const TextCellInput& input, TextCellModel* pModel)
{
    TextRunModel run;
    ModelTextRun(input, &run);
    for (int i = 0; i < 4; i++)
        pModel->rgptCell[i] = run.cell.rgpt[i];
    pModel->ptCrossing = run.ptCrossing;
}

PixelBox ModelPixelBox(const TextCellModel& model)
{
    MeasureQuad quad;
    for (int i = 0; i < 4; i++)
        quad.rgpt[i] = model.rgptCell[i];
    return QuadPixelBox(quad);
}

PixelBox QuadPixelBox(const MeasureQuad& quad)
{
    double xMin = quad.rgpt[0].x, xMax = xMin, yMin = quad.rgpt[0].y, yMax = yMin;
    for (const MeasurePoint& pt : quad.rgpt) {
        xMin = std::min(xMin, pt.x);
        xMax = std::max(xMax, pt.x);
        yMin = std::min(yMin, pt.y);
        yMax = std::max(yMax, pt.y);
    }
    PixelBox box;
    // A pixel belongs when its centre does; a box beyond any surface is
    // kept from overflowing.
    const double c_rLimit = 1e9;
    if (!(xMin > -c_rLimit && xMax < c_rLimit && yMin > -c_rLimit && yMax < c_rLimit))
        return box;
    box.left = (int)ceil(xMin - 0.5);
    box.right = (int)floor(xMax - 0.5);
    box.top = (int)ceil(yMin - 0.5);
    box.bottom = (int)floor(yMax - 0.5);
    box.fEmpty = box.left > box.right || box.top > box.bottom;
    box.cPixels = box.fEmpty ? 0 : (long)(box.right - box.left + 1) * (box.bottom - box.top + 1);
    return box;
}

static int Red(uint32_t rgb)
{
    return (int)(rgb >> 16) & 0xFF;
}

static int Green(uint32_t rgb)
{
    return (int)(rgb >> 8) & 0xFF;
}

static int Blue(uint32_t rgb)
{
    return (int)rgb & 0xFF;
}

// Each channel of rgb between the background's and the ink's (within a
// few levels), and on average at least a tenth of the way to the ink. Per
// channel, so that the coloured fringes of sub-pixel smoothing count too.
static bool IsBlendOver(uint32_t rgb, uint32_t rgbBack, uint32_t rgbInk)
{
    const int c_nLevels = 4;
    int rgnPixel[3] = {Red(rgb), Green(rgb), Blue(rgb)};
    int rgnBack[3] = {Red(rgbBack), Green(rgbBack), Blue(rgbBack)};
    int rgnInk[3] = {Red(rgbInk), Green(rgbInk), Blue(rgbInk)};
    double rCoverage = 0;
    int cChannels = 0;
    for (int i = 0; i < 3; i++) {
        int nLow = std::min(rgnBack[i], rgnInk[i]), nHigh = std::max(rgnBack[i], rgnInk[i]);
        if (rgnPixel[i] < nLow - c_nLevels || rgnPixel[i] > nHigh + c_nLevels)
            return false;
        if (nHigh - nLow >= 16) {
            rCoverage += (double)(rgnBack[i] - rgnPixel[i]) / (rgnBack[i] - rgnInk[i]);
            cChannels++;
        }
    }
    return cChannels > 0 && rCoverage / cChannels >= 0.1;
}

bool IsInkPixel(uint32_t rgb, const SceneColors& colors)
{
    rgb &= 0xFFFFFF;
    if (rgb == colors.rgbInk)
        return true;
    if (rgb == colors.rgbFace || rgb == colors.rgbCell)
        return false;
    return IsBlendOver(rgb, colors.rgbCell, colors.rgbInk) || IsBlendOver(rgb, colors.rgbFace, colors.rgbInk);
}

static void AddToBox(PixelBox* pBox, int x, int y)
{
    if (pBox->fEmpty) {
        pBox->fEmpty = false;
        pBox->left = pBox->right = x;
        pBox->top = pBox->bottom = y;
    } else {
        pBox->left = std::min(pBox->left, x);
        pBox->right = std::max(pBox->right, x);
        pBox->top = std::min(pBox->top, y);
        pBox->bottom = std::max(pBox->bottom, y);
    }
    pBox->cPixels++;
}

static double DistanceToSegment(MeasurePoint pt, MeasurePoint ptA, MeasurePoint ptB)
{
    double dx = ptB.x - ptA.x, dy = ptB.y - ptA.y;
    double rLength2 = dx * dx + dy * dy;
    double t = rLength2 > 0 ? ((pt.x - ptA.x) * dx + (pt.y - ptA.y) * dy) / rLength2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    double ex = pt.x - (ptA.x + t * dx), ey = pt.y - (ptA.y + t * dy);
    return sqrt(ex * ex + ey * ey);
}

// Inside the convex quadrilateral (either winding, even a degenerate one)
// or within the margin of one of its edges.
static bool IsNearQuad(const MeasurePoint* rgpt, MeasurePoint pt, double margin)
{
    bool fPositive = false, fNegative = false;
    for (int i = 0; i < 4; i++) {
        MeasurePoint ptA = rgpt[i], ptB = rgpt[(i + 1) % 4];
        double rCross = (ptB.x - ptA.x) * (pt.y - ptA.y) - (ptB.y - ptA.y) * (pt.x - ptA.x);
        fPositive |= rCross > 0;
        fNegative |= rCross < 0;
    }
    if (!(fPositive && fNegative) && (fPositive || fNegative))
        return true;
    for (int i = 0; i < 4; i++)
        if (DistanceToSegment(pt, rgpt[i], rgpt[(i + 1) % 4]) <= margin)
            return true;
    return false;
}

namespace {

struct InkCandidate {
    int x, y;
    bool fAxisColour;
};

// An unbroken run of the axis colour along a row (at y from first to
// last) or a column (at x).
struct AxisRun {
    int xy = -1;
    int first = -1, last = -2;  // none, and next to no pixel
    int Length() const { return last - first + 1; }
};

// The row run and the column run cross, or would at the one pixel the cell
// hides where they meet.
bool RunsMeet(const AxisRun& row, const AxisRun& column)
{
    return column.xy >= row.first - 1 && column.xy <= row.last + 1 && row.xy >= column.first - 1 &&
           row.xy <= column.last + 1;
}

// The axis pen draws lines one pixel wide; a glyph's stroke is as long but
// thicker, the axis colour beside it on one side or both. A run is a line
// when at most half of its pixels have the axis colour beside them.
bool IsLine(const PixelImage& image, uint32_t rgbAxis, const AxisRun& run, bool fRow)
{
    auto fAxis = [&](int x, int y) {
        return x >= 0 && x < image.cx && y >= 0 && y < image.cy &&
               (image.pFirstRow[(ptrdiff_t)y * image.cStride + x] & 0xFFFFFF) == rgbAxis;
    };
    int cBeside = 0;
    for (int i = run.first; i <= run.last; i++) {
        int x = fRow ? i : run.xy, y = fRow ? run.xy : i;
        int dx = fRow ? 0 : 1, dy = fRow ? 1 : 0;
        cBeside += fAxis(x - dx, y - dy) || fAxis(x + dx, y + dy) ? 1 : 0;
    }
    return 2 * cBeside <= run.Length();
}

// Finds the axes among the runs of the axis colour. The longest row run and
// the longest column run are the axes when they are lines that meet. The
// text's cell hides a part of each axis, and a glyph's stroke may outrun
// what is left of one; then the longest pair of lines that meet is taken,
// and with none each axis is the longest line its way, or none.
class AxisFinder {
public:
    explicit AxisFinder(int cx) : m_rgColumn(cx > 0 ? cx : 0) {}

    // Called for each axis-coloured pixel, rows top to bottom and each row
    // left to right.
    void Add(int x, int y)
    {
        if (m_row.xy != y || m_row.last != x - 1) {
            Keep(m_row, &m_rgRowRuns);
            m_row = AxisRun{y, x, x};
        } else {
            m_row.last = x;
        }
        if (m_row.Length() > m_bestRow.Length())
            m_bestRow = m_row;
        AxisRun& column = m_rgColumn[x];
        if (column.last != y - 1) {
            Keep(column, &m_rgColumnRuns);
            column = AxisRun{x, y, y};
        } else {
            column.last = y;
        }
        if (column.Length() > m_bestColumn.Length())
            m_bestColumn = column;
    }

    void Finish(const PixelImage& image, uint32_t rgbAxis, int* pyAxisRow, int* pxAxisColumn)
    {
        Keep(m_row, &m_rgRowRuns);
        for (const AxisRun& column : m_rgColumn)
            Keep(column, &m_rgColumnRuns);
        AxisRun row = m_bestRow, column = m_bestColumn;
        if (!(RunsMeet(row, column) && IsLine(image, rgbAxis, row, true) && IsLine(image, rgbAxis, column, false))) {
            std::vector<AxisRun> rgRowLines, rgColumnLines;
            for (const AxisRun& r : m_rgRowRuns)
                if (IsLine(image, rgbAxis, r, true))
                    rgRowLines.push_back(r);
            for (const AxisRun& c : m_rgColumnRuns)
                if (IsLine(image, rgbAxis, c, false))
                    rgColumnLines.push_back(c);
            int cBest = 0;
            for (const AxisRun& r : rgRowLines)
                for (const AxisRun& c : rgColumnLines)
                    if (r.Length() + c.Length() > cBest && RunsMeet(r, c)) {
                        cBest = r.Length() + c.Length();
                        row = r;
                        column = c;
                    }
            // No two lines meet: each axis is the longest line its way, and
            // a glyph's stroke is never taken for one.
            if (cBest == 0) {
                row = Longest(rgRowLines);
                column = Longest(rgColumnLines);
            }
        }
        *pyAxisRow = row.Length() >= c_cMinAxisRun ? row.xy : -1;
        *pxAxisColumn = column.Length() >= c_cMinAxisRun ? column.xy : -1;
    }

private:
    static AxisRun Longest(const std::vector<AxisRun>& rgRuns)
    {
        AxisRun longest;
        for (const AxisRun& run : rgRuns)
            if (run.Length() > longest.Length())
                longest = run;
        return longest;
    }
    static void Keep(const AxisRun& run, std::vector<AxisRun>* prgRuns)
    {
        if (run.Length() >= c_cMinAxisRun)
            prgRuns->push_back(run);
    }

    AxisRun m_row;
    std::vector<AxisRun> m_rgColumn;  // each column's latest run
    AxisRun m_bestRow, m_bestColumn;  // the first of the longest, in scanning order
    std::vector<AxisRun> m_rgRowRuns, m_rgColumnRuns;
};

// Where the measured pixels are expected. A null quad is not there.
struct ExpectedPlaces {
    const MeasurePoint* rgptCell = nullptr;  // null: no shares at all
    const MeasurePoint* rgptOpaque = nullptr;
    const std::vector<MeasureQuad>* pGlyphs = nullptr;
    const MeasurePoint* rgptBars[2] = {nullptr, nullptr};
    const MeasurePoint* rgptClip = nullptr;
    // The model's axis lines in pixels: a row from xAxisFirst to xAxisLast
    // and a column from yAxisFirst to yAxisLast, inclusive.
    bool fAxes = false;
    int yAxisRow = 0, xAxisFirst = 0, xAxisLast = -1;
    int xAxisColumn = 0, yAxisFirst = 0, yAxisLast = -1;
};

// Whether an axis-coloured pixel belongs to an axis: on the measured axis
// row or column, or on the model's axes.
bool IsAxisPixel(const ExpectedPlaces& places, const SceneMeasurement& scene, int x, int y)
{
    if (y == scene.yAxisRow || x == scene.xAxisColumn)
        return true;
    if (!places.fAxes)
        return false;
    return (y == places.yAxisRow && x >= places.xAxisFirst && x <= places.xAxisLast) ||
           (x == places.xAxisColumn && y >= places.yAxisFirst && y <= places.yAxisLast);
}

// A device line between two points puts its pixels at their rounded
// coordinates; a pixel more either way allows for the end's rounding.
void SetModelAxes(const TextRunModel& model, ExpectedPlaces* pPlaces)
{
    const double c_rLimit = 1e9;
    for (const MeasurePoint& pt : {model.rgptHorizontalAxis[0], model.rgptHorizontalAxis[1], model.rgptVerticalAxis[0],
                                   model.rgptVerticalAxis[1]})
        if (!(fabs(pt.x) < c_rLimit && fabs(pt.y) < c_rLimit))
            return;
    const MeasurePoint* h = model.rgptHorizontalAxis;
    const MeasurePoint* v = model.rgptVerticalAxis;
    pPlaces->fAxes = true;
    pPlaces->yAxisRow = (int)RoundToPixel(h[0].y);
    pPlaces->xAxisFirst = (int)RoundToPixel(std::min(h[0].x, h[1].x)) - 1;
    pPlaces->xAxisLast = (int)RoundToPixel(std::max(h[0].x, h[1].x)) + 1;
    pPlaces->xAxisColumn = (int)RoundToPixel(v[0].x);
    pPlaces->yAxisFirst = (int)RoundToPixel(std::min(v[0].y, v[1].y)) - 1;
    pPlaces->yAxisLast = (int)RoundToPixel(std::max(v[0].y, v[1].y)) + 1;
}

struct PlaceCounts {
    long cCellOutsideClip = 0;
    long cInkOutsideClip = 0;
    long cOpaqueOnly = 0;
};

// Rasterisers keep an edge's coordinates to a fraction of a pixel (cairo to
// 1/256), so a centre this close to a turned clip's edge may fall either way.
const double c_rClipEdgeTie = 1.0 / 64;

bool IsInsideClip(const ExpectedPlaces& places, MeasurePoint pt)
{
    return places.rgptClip == nullptr || IsNearQuad(places.rgptClip, pt, c_rClipEdgeTie);
}

bool IsExpectedCell(const ExpectedPlaces& places, MeasurePoint pt, double margin, PlaceCounts* pCounts)
{
    bool fClipped = !IsInsideClip(places, pt);
    if (fClipped && places.rgptClip != nullptr)
        pCounts->cCellOutsideClip++;
    bool fCell = IsNearQuad(places.rgptCell, pt, margin);
    bool fOpaque = places.rgptOpaque != nullptr && IsNearQuad(places.rgptOpaque, pt, 0);
    if (fOpaque && !fCell)
        pCounts->cOpaqueOnly++;
    return !fClipped && (fCell || fOpaque);
}

bool IsExpectedInk(const ExpectedPlaces& places, MeasurePoint pt, double margin, PlaceCounts* pCounts)
{
    if (!IsInsideClip(places, pt)) {
        pCounts->cInkOutsideClip++;
        return false;
    }
    if (IsNearQuad(places.rgptCell, pt, margin))
        return true;
    for (const MeasurePoint* rgpt : places.rgptBars)
        if (rgpt != nullptr && IsNearQuad(rgpt, pt, margin))
            return true;
    if (places.pGlyphs != nullptr)
        for (const MeasureQuad& glyph : *places.pGlyphs)
            if (IsNearQuad(glyph.rgpt, pt, margin))
                return true;
    return false;
}

void MeasurePlaces(const PixelImage& image, const SceneColors& colors, const ExpectedPlaces& places, double margin,
                   SceneMeasurement* pMeasurement, PlaceCounts* pCounts)
{
    *pMeasurement = SceneMeasurement();
    *pCounts = PlaceCounts();
    const bool fPlaces = places.rgptCell != nullptr;
    const uint32_t rgbFace = colors.rgbFace & 0xFFFFFF, rgbCell = colors.rgbCell & 0xFFFFFF;
    const uint32_t rgbAxis = colors.rgbAxis & 0xFFFFFF;
    // Only axis-coloured pixels cost the finder work.
    AxisFinder axes(image.cx);
    std::vector<InkCandidate> rgInk;
    for (int y = 0; y < image.cy; y++) {
        const uint32_t* pRow = image.pFirstRow + (ptrdiff_t)y * image.cStride;
        for (int x = 0; x < image.cx; x++) {
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            // The face, most of the surface, is passed over at once.
            if (rgb == rgbFace)
                continue;
            if (rgb == rgbAxis)
                axes.Add(x, y);
            if (rgb == rgbCell) {
                AddToBox(&pMeasurement->cell, x, y);
                if (fPlaces && IsExpectedCell(places, MeasurePoint{x + 0.5, y + 0.5}, margin, pCounts))
                    pMeasurement->cCellInside++;
            } else if (IsInkPixel(rgb, colors)) {
                rgInk.push_back(InkCandidate{x, y, rgb == rgbAxis});
            }
        }
    }
    axes.Finish(image, rgbAxis, &pMeasurement->yAxisRow, &pMeasurement->xAxisColumn);
    for (const InkCandidate& ink : rgInk) {
        if (ink.fAxisColour && IsAxisPixel(places, *pMeasurement, ink.x, ink.y))
            continue;
        AddToBox(&pMeasurement->ink, ink.x, ink.y);
        if (fPlaces && IsExpectedInk(places, MeasurePoint{ink.x + 0.5, ink.y + 0.5}, margin, pCounts))
            pMeasurement->cInkInside++;
    }
    if (fPlaces && pMeasurement->cell.cPixels > 0)
        pMeasurement->rCellInside = (double)pMeasurement->cCellInside / pMeasurement->cell.cPixels;
    if (fPlaces && pMeasurement->ink.cPixels > 0)
        pMeasurement->rInkInside = (double)pMeasurement->cInkInside / pMeasurement->ink.cPixels;
}

// The pixels whose centres lie inside the bar (and the clip), and which of
// them are ink; the axis lines' pixels are not the bar's.
BarMeasurement MeasureBar(const PixelImage& image, const SceneColors& colors, const MeasureQuad& bar,
                          const ExpectedPlaces& places, const SceneMeasurement& scene)
{
    BarMeasurement m;
    PixelBox box = QuadPixelBox(bar);
    if (box.fEmpty)
        return m;
    const uint32_t rgbAxis = colors.rgbAxis & 0xFFFFFF;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, image.cy - 1); y++) {
        const uint32_t* pRow = image.pFirstRow + (ptrdiff_t)y * image.cStride;
        for (int x = std::max(box.left, 0); x <= std::min(box.right, image.cx - 1); x++) {
            MeasurePoint pt{x + 0.5, y + 0.5};
            if (!IsNearQuad(bar.rgpt, pt, 0) || !IsInsideClip(places, pt))
                continue;
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            if (rgb == rgbAxis && IsAxisPixel(places, scene, x, y))
                continue;
            m.cPixels++;
            m.cInk += IsInkPixel(rgb, colors) ? 1 : 0;
        }
    }
    if (m.cPixels > 0)
        m.rInk = (double)m.cInk / m.cPixels;
    return m;
}

}  // namespace

void MeasureScene(const PixelImage& image, const SceneColors& colors, const MeasurePoint* rgptModel, double margin,
                  SceneMeasurement* pMeasurement)
{
    ExpectedPlaces places;
    places.rgptCell = rgptModel;
    PlaceCounts counts;
    MeasurePlaces(image, colors, places, margin, pMeasurement, &counts);
}

void MeasureTextRun(const PixelImage& image, const SceneColors& colors, const TextRunModel& model, double margin,
                    TextRunMeasurement* pMeasurement)
{
    *pMeasurement = TextRunMeasurement();
    ExpectedPlaces places;
    places.rgptCell = model.cell.rgpt;
    places.rgptOpaque = model.fOpaque ? model.opaque.rgpt : nullptr;
    places.pGlyphs = &model.rgGlyph;
    places.rgptBars[0] = model.fUnderline ? model.underline.rgpt : nullptr;
    places.rgptBars[1] = model.fStrikeOut ? model.strikeOut.rgpt : nullptr;
    places.rgptClip = model.fClip ? model.clip.rgpt : nullptr;
    if (model.fAxes)
        SetModelAxes(model, &places);
    PlaceCounts counts;
    MeasurePlaces(image, colors, places, margin, &pMeasurement->scene, &counts);
    pMeasurement->cCellOutsideClip = counts.cCellOutsideClip;
    pMeasurement->cInkOutsideClip = counts.cInkOutsideClip;
    pMeasurement->cOpaqueOnly = counts.cOpaqueOnly;
    if (model.fUnderline)
        pMeasurement->underline = MeasureBar(image, colors, model.underline, places, pMeasurement->scene);
    if (model.fStrikeOut)
        pMeasurement->strikeOut = MeasureBar(image, colors, model.strikeOut, places, pMeasurement->scene);
}
