// The renderer's command line: the bytes split at NUL into an argument
// vector for the option parser; parsing only, nothing painted or written.
#include "RenderArgs.h"

#include <stdint.h>

#include <string>
#include <vector>

const char c_szRenderProgram[] = "quorvina5-render";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    std::vector<std::string> rgstr(1, c_szRenderProgram);
    rgstr.emplace_back();
    for (size_t i = 0; i < cb; i++) {
        if (pb[i])
            rgstr.back() += (char)pb[i];
        else
            rgstr.emplace_back();
    }
    std::vector<char*> rgpsz;
    for (std::string& str : rgstr)
        rgpsz.push_back(&str[0]);
    rgpsz.push_back(nullptr);
    RenderArgs args;
    std::string strWhy = ParseRenderArgs((int)rgstr.size(), rgpsz.data(), &args);
    EscapeForLine(strWhy);
    return 0;
}
