/*
 * Turns a bottom-up pixel buffer into a top-down image and measures what was drawn on it, by
 * classifying colours and growing half-open boxes around the matching pixels. FindAxes starts from
 * YellowBox so that ink inside the text cell does not compete with the axes, and InkBox calls
 * FindAxes in turn to keep the axes out of the glyphs' box. Nothing is kept between calls, so each
 * measurement scans the image again.
 */
#include "scene_image.h"

#include <stdlib.h>

#include <algorithm>

Image ImageFromBits(const DWORD* pBits, int cx, int cy)
{
    Image img;
    img.cx = cx;
    img.cy = cy;
    img.rgPixels.resize((size_t)cx * cy);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            // The source row is mirrored: with cy = 3, output row 0 reads source row 2.
            DWORD dw = pBits[(size_t)(cy - 1 - y) * cx + x];
            // The source has red in bits 16 to 23 while a COLORREF has it in the low byte, so
            // 0x00FF8000 becomes 0x000080FF. The top byte is dropped.
            img.rgPixels[(size_t)y * cx + x] = RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
        }
    return img;
}

std::ostream& operator<<(std::ostream& os, const Box& box)
{
    return os << "[" << box.left << "," << box.top << " - " << box.right << "," << box.bottom << ")";
}

std::ostream& operator<<(std::ostream& os, const Axes& axes)
{
    return os << "horizontal y=" << axes.yHorizontal << " x[" << axes.xLeft << "," << axes.xRight
              << ") vertical x=" << axes.xVertical << " y[" << axes.yTop << "," << axes.yBottom << ")";
}

bool IsInk(COLORREF rgb)
{
    return GetRValue(rgb) < 96 && GetGValue(rgb) < 96 && GetBValue(rgb) < 96;
}

bool IsYellow(COLORREF rgb)
{
    return GetRValue(rgb) > 200 && GetGValue(rgb) > 200 && GetBValue(rgb) < 100;
}

static void Extend(Box* pBox, int x, int y)
{
    // The first pixel replaces the empty box. Merging into its zeros would hold left and top at 0,
    // where pixel (5, 7) alone must give [5,7 - 6,8).
    if (pBox->Empty()) {
        *pBox = Box{x, y, x + 1, y + 1};
        return;
    }
    pBox->left = std::min(pBox->left, x);
    pBox->top = std::min(pBox->top, y);
    pBox->right = std::max(pBox->right, x + 1);
    pBox->bottom = std::max(pBox->bottom, y + 1);
}

Box YellowBox(const Image& img)
{
    Box box;
    for (int y = 0; y < img.cy; y++)
        for (int x = 0; x < img.cx; x++)
            if (IsYellow(img.At(x, y)))
                Extend(&box, x, y);
    return box;
}

static Box Grow(const Box& box, int cMargin, const Image& img)
{
    // Adding a margin to an empty box would turn it into a real area near the origin.
    if (box.Empty())
        return box;
    return Box{std::max(0, box.left - cMargin), std::max(0, box.top - cMargin), std::min(img.cx, box.right + cMargin),
               std::min(img.cy, box.bottom + cMargin)};
}

Box InkBox(const Image& img, const Box& box, int cMargin)
{
    Axes axes = FindAxes(img);
    Box within = Grow(box, cMargin, img), ink;
    // An axis that was not found is -1, which matches no pixel, so nothing is skipped for it.
    for (int y = within.top; y < within.bottom; y++)
        for (int x = within.left; x < within.right; x++)
            if (y != axes.yHorizontal && x != axes.xVertical && IsInk(img.At(x, y)))
                Extend(&ink, x, y);
    return ink;
}

int CountInk(const Image& img, const Box& box)
{
    int c = 0;
    // The box must lie within the image, since At indexes the pixels directly.
    for (int y = box.top; y < box.bottom; y++)
        for (int x = box.left; x < box.right; x++)
            c += IsInk(img.At(x, y));
    return c;
}

Axes FindAxes(const Image& img)
{
    // Antialiased glyph edges may spill a pixel or two past the cell.
    Box cell = Grow(YellowBox(img), 3, img);
    auto outside = [&](int x, int y) {
        return cell.Empty() || x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom;
    };
    std::vector<int> rgcRow(img.cy), rgcColumn(img.cx);
    for (int y = 0; y < img.cy; y++)
        for (int x = 0; x < img.cx; x++)
            if (outside(x, y) && IsInk(img.At(x, y))) {
                rgcRow[y]++;
                rgcColumn[x]++;
            }
    Axes axes;
    // On a tie max_element returns the first, so the topmost row and the leftmost column win.
    auto iRow = std::max_element(rgcRow.begin(), rgcRow.end());
    auto iColumn = std::max_element(rgcColumn.begin(), rgcColumn.end());
    if (iRow != rgcRow.end() && *iRow > 0) {
        int y = axes.yHorizontal = (int)(iRow - rgcRow.begin());
        // The minimum needs a start beyond the last column; the default 0 would stay.
        axes.xLeft = img.cx;
        for (int x = 0; x < img.cx; x++)
            if (outside(x, y) && IsInk(img.At(x, y))) {
                axes.xLeft = std::min(axes.xLeft, x);
                axes.xRight = x + 1;
            }
    }
    if (iColumn != rgcColumn.end() && *iColumn > 0) {
        int x = axes.xVertical = (int)(iColumn - rgcColumn.begin());
        axes.yTop = img.cy;
        for (int y = 0; y < img.cy; y++)
            if (outside(x, y) && IsInk(img.At(x, y))) {
                axes.yTop = std::min(axes.yTop, y);
                axes.yBottom = y + 1;
            }
    }
    return axes;
}

void PrintTo(const Image& img, std::ostream* pos)
{
    Box cell = YellowBox(img);
    *pos << img.cx << "x" << img.cy << " image, yellow " << cell << ", " << FindAxes(img);
}

static int ChannelDistance(COLORREF a, COLORREF b)
{
    return std::max(
        {abs(GetRValue(a) - GetRValue(b)), abs(GetGValue(a) - GetGValue(b)), abs(GetBValue(a) - GetBValue(b))});
}

int CountDifferences(const Image& a, const Image& b, int nTolerance, Box* pBox)
{
    *pBox = Box();
    // The -1 tells a size mismatch from 0, which means no pixel differs by more than the
    // tolerance.
    if (a.cx != b.cx || a.cy != b.cy)
        return -1;
    int c = 0;
    for (int y = 0; y < a.cy; y++)
        for (int x = 0; x < a.cx; x++)
            if (ChannelDistance(a.At(x, y), b.At(x, y)) > nTolerance) {
                Extend(pBox, x, y);
                c++;
            }
    return c;
}
