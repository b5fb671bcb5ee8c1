# Writes the bytes of INPUT (a .res file) into OUTPUT, a C++ source that
# registers them with the layer before main runs.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from res/Quorvina5.rc; do not edit.
#include <layer/resources.h>

static const unsigned char s_rgbRes[${size}] = {
${bytes}
};

static const int s_fRegistered = (LayerRegisterResources(s_rgbRes, sizeof(s_rgbRes)), 1);
")
