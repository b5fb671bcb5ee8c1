// A file of known differences as --compare --known reads it: the bytes are
// the file's text.
#include "KnownClasses.h"

#include <stdint.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    std::vector<KnownClass> rgClasses;
    int nLine = 0;
    std::string strWhy;
    ReadKnownClasses(std::string((const char*)pb, cb), &rgClasses, &nLine, &strWhy);
    return 0;
}
