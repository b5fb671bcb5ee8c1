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

void ModelTextCell(const TextCellInput& input, TextCellModel* pModel)
{
    // On a y-down page a counter-clockwise baseline runs (cos, -sin) and the
    // cell's downward side (sin, cos).
    double rCos, rSin;
    CosSin(input.nEscapement, &rCos, &rSin);
    MeasurePoint ptAlong = {rCos, -rSin};
    MeasurePoint ptDown = {rSin, rCos};
    double rHeight = input.tmAscent + input.tmDescent;
    double rTop = 0;
    if (input.align == VALIGN_BASELINE)
        rTop = -input.tmAscent;
    else if (input.align == VALIGN_BOTTOM)
        rTop = -rHeight;
    double rgAlong[4] = {0, input.cxExtent, input.cxExtent, 0};
    double rgDown[4] = {rTop, rTop, rTop + rHeight, rTop + rHeight};
    for (int i = 0; i < 4; i++) {
        MeasurePoint ptLogical;
        ptLogical.x = input.ptRef.x + rgAlong[i] * ptAlong.x + rgDown[i] * ptDown.x;
        ptLogical.y = input.ptRef.y + rgAlong[i] * ptAlong.y + rgDown[i] * ptDown.y;
        pModel->rgptCell[i] = PageToDevice(input.page, WorldToPage(input.world, ptLogical));
    }
    pModel->ptCrossing = PageToDevice(input.page, input.ptRef);
}

PixelBox ModelPixelBox(const TextCellModel& model)
{
    double xMin = model.rgptCell[0].x, xMax = xMin, yMin = model.rgptCell[0].y, yMax = yMin;
    for (const MeasurePoint& pt : model.rgptCell) {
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

struct InkCandidate {
    int x, y;
    bool fAxisColour;
};

void MeasureScene(const PixelImage& image, const SceneColors& colors, const MeasurePoint* rgptModel, double margin,
                  SceneMeasurement* pMeasurement)
{
    *pMeasurement = SceneMeasurement();
    const uint32_t rgbFace = colors.rgbFace & 0xFFFFFF, rgbCell = colors.rgbCell & 0xFFFFFF;
    const uint32_t rgbAxis = colors.rgbAxis & 0xFFFFFF;
    // Runs of the axis colour: per column the row where its run last grew,
    // so that only axis-coloured pixels cost a store.
    std::vector<int> rgcColumnRun(image.cx > 0 ? image.cx : 0, 0), rgyColumnLast(image.cx > 0 ? image.cx : 0, -2);
    int cBestRowRun = 0, cBestColumnRun = 0;
    std::vector<InkCandidate> rgInk;
    for (int y = 0; y < image.cy; y++) {
        const uint32_t* pRow = image.pFirstRow + (ptrdiff_t)y * image.cStride;
        int cRowRun = 0, xRowLast = -2;
        for (int x = 0; x < image.cx; x++) {
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            // The face, most of the surface, is passed over at once.
            if (rgb == rgbFace)
                continue;
            if (rgb == rgbAxis) {
                cRowRun = xRowLast == x - 1 ? cRowRun + 1 : 1;
                xRowLast = x;
                if (cRowRun > cBestRowRun) {
                    cBestRowRun = cRowRun;
                    pMeasurement->yAxisRow = y;
                }
                rgcColumnRun[x] = rgyColumnLast[x] == y - 1 ? rgcColumnRun[x] + 1 : 1;
                rgyColumnLast[x] = y;
                if (rgcColumnRun[x] > cBestColumnRun) {
                    cBestColumnRun = rgcColumnRun[x];
                    pMeasurement->xAxisColumn = x;
                }
            }
            if (rgb == rgbCell) {
                AddToBox(&pMeasurement->cell, x, y);
                if (rgptModel != nullptr && IsNearQuad(rgptModel, MeasurePoint{x + 0.5, y + 0.5}, margin))
                    pMeasurement->cCellInside++;
            } else if (IsInkPixel(rgb, colors)) {
                rgInk.push_back(InkCandidate{x, y, rgb == rgbAxis});
            }
        }
    }
    if (cBestRowRun < c_cMinAxisRun)
        pMeasurement->yAxisRow = -1;
    if (cBestColumnRun < c_cMinAxisRun)
        pMeasurement->xAxisColumn = -1;
    for (const InkCandidate& ink : rgInk) {
        if (ink.fAxisColour && (ink.y == pMeasurement->yAxisRow || ink.x == pMeasurement->xAxisColumn))
            continue;
        AddToBox(&pMeasurement->ink, ink.x, ink.y);
        if (rgptModel != nullptr && IsNearQuad(rgptModel, MeasurePoint{ink.x + 0.5, ink.y + 0.5}, margin))
            pMeasurement->cInkInside++;
    }
    if (rgptModel != nullptr && pMeasurement->cell.cPixels > 0)
        pMeasurement->rCellInside = (double)pMeasurement->cCellInside / pMeasurement->cell.cPixels;
    if (rgptModel != nullptr && pMeasurement->ink.cPixels > 0)
        pMeasurement->rInkInside = (double)pMeasurement->cInkInside / pMeasurement->ink.cPixels;
}
