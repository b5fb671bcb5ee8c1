// Reading the scene back from pixels: axes are 1-pixel black lines, the text
// cell is yellow, and the glyphs are black ink inside the cell.
#ifndef QUORVINA5_TESTS_SCENE_IMAGE_H
#define QUORVINA5_TESTS_SCENE_IMAGE_H

#include <windows.h>

#include <ostream>
#include <vector>

struct Image {
    int cx = 0;
    int cy = 0;
    std::vector<COLORREF> rgPixels;  // top-down

    COLORREF At(int x, int y) const { return rgPixels[(size_t)y * cx + x]; }
    bool operator==(const Image& other) const { return cx == other.cx && cy == other.cy && rgPixels == other.rgPixels; }
    bool operator!=(const Image& other) const { return !(*this == other); }
};

// What a failed comparison shows instead of every pixel.
void PrintTo(const Image& img, std::ostream* pos);

// Copies a bottom-up 32-bit DIB's pixels as COLORREF values.
Image ImageFromBits(const DWORD* pBits, int cx, int cy);

// Half-open box; empty when nothing was found.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
std::ostream& operator<<(std::ostream& os, const Box& box);

bool IsInk(COLORREF rgb);
bool IsYellow(COLORREF rgb);

Box YellowBox(const Image& img);
// Black pixels inside box grown by cMargin on every side, off the axes.
Box InkBox(const Image& img, const Box& box, int cMargin);
int CountInk(const Image& img, const Box& box);

// The two axes, found as the row and the column with the most black pixels
// outside the text cell. Extents are half-open and cover the black pixels of
// that row or column outside the cell, so they are exact only while the
// cell does not reach past an end of the axis.
struct Axes {
    int yHorizontal = -1, xLeft = 0, xRight = 0;
    int xVertical = -1, yTop = 0, yBottom = 0;
};
std::ostream& operator<<(std::ostream& os, const Axes& axes);
Axes FindAxes(const Image& img);

// The pixels where two images of one size differ by more than nTolerance in
// a colour channel, and their bounding box.
int CountDifferences(const Image& a, const Image& b, int nTolerance, Box* pBox);

#endif
