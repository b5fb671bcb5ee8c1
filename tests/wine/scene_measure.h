// The scene read back from files: BMP files the renderers write and X window
// dumps of the program, measured the same way for either system.
#ifndef QV_TESTS_WINE_SCENE_MEASURE_H
#define QV_TESTS_WINE_SCENE_MEASURE_H

#include <string>

#include "scene_image.h"

// An uncompressed 24- or 32-bit BMP file, either row order.
bool ReadBmpFile(const std::string& strPath, Image* pImg, std::string* pstrError);
// A window dump (xwd) of a 24-bit TrueColor visual at 32 bits a pixel.
bool ImageFromXwd(const std::string& strDump, Image* pImg);

struct SceneGeometry {
    Axes axes;
    Box cell;  // the yellow background
    Box ink;   // every glyph pixel off the axes, whether or not a cell is drawn
};
std::ostream& operator<<(std::ostream& os, const SceneGeometry& g);

SceneGeometry MeasureScene(const Image& img);

// The glyph pixels off the axes within box, or the whole image when box is empty.
int CountInkOffAxes(const Image& img, const Axes& axes, const Box& box);

#endif
