// A window's pixels from an X window dump (what `xwd` writes), every field
// of the dump checked against its size, and a window's dump taken through
// xwd.
#ifndef QV_TESTS_SUPPORT_XWD_DUMP_H
#define QV_TESTS_SUPPORT_XWD_DUMP_H

#include <stdint.h>

#include <string>
#include <vector>

struct XwdImage {
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> rgPixels;  // 0x00RRGGBB, top row first

    uint32_t At(int x, int y) const { return rgPixels[(size_t)y * (size_t)cx + (size_t)x]; }
};

// A ZPixmap dump of a 24-bit TrueColor visual (red, green and blue in the
// low three bytes; DirectColor as Xvfb has it too) at 32 or 24 bits a
// pixel, in either byte order. False, with *pImg left as it was, for
// anything else or a dump cut short.
bool ImageFromXwd(const std::string& strDump, XwdImage* pImg);

// The window strXid of the X server of DISPLAY, dumped by xwd within
// msTimeout; false, with *pImg left as it was, when xwd gave no dump that
// ImageFromXwd reads.
bool DumpWindow(const std::string& strXid, XwdImage* pImg, int msTimeout = 20000);

#endif
