// Chooses the display driver by name. There is deliberately no fallback: a
// program asked to show a window that cannot be shown must say so.
#include "drivers.h"

#include <cstring>

namespace {

// The drivers this build links, as platform/display/CMakeLists.txt lists them.
const LayerDriverEntry* const s_drivers[] = {
#include "linked_drivers.inc"
};

const LayerDriverEntry* s_open = nullptr;
const LayerDisplayDriver* s_current = nullptr;
std::string s_error;

}  // namespace

const LayerDisplayDriver* LayerDisplayOpen(const char* pszName)
{
    LayerDisplayClose();
    s_error.clear();
    const char* name = pszName ? pszName : "";
    for (const LayerDriverEntry* entry : s_drivers) {
        if (std::strcmp(entry->name, name) != 0)
            continue;
        const LayerDisplayDriver* driver = entry->open(&s_error);
        if (!driver) {
            if (s_error.empty())
                s_error = std::string("the ") + name + " display driver failed to start";
            return nullptr;
        }
        s_open = entry;
        s_current = driver;
        return driver;
    }
    s_error = std::string("there is no display driver named \"") + name + "\"";
    return nullptr;
}

void LayerDisplayClose(void)
{
    if (s_open)
        s_open->close();
    s_open = nullptr;
    s_current = nullptr;
}

const LayerDisplayDriver* LayerDisplayCurrent(void)
{
    return s_current;
}

const char* LayerDisplayError(void)
{
    return s_error.c_str();
}
