// Chooses the display driver by name. There is deliberately no fallback: a
// program asked to show a window that cannot be shown must say so.
#include "drivers.h"
#include "null/null_display.h"

#include <stdlib.h>

#include <cstring>

namespace {

// The drivers this build links, as platform/display/CMakeLists.txt lists them.
const LayerDriverEntry* const s_drivers[] = {
#include "linked_drivers.inc"
};

const LayerDriverEntry* s_open = nullptr;
const LayerDisplayDriver* s_current = nullptr;
std::string s_error;

// The process's choice, kept past static destruction for atexit's close.
std::string& Chosen()
{
    static std::string* s_pName = new std::string;
    return *s_pName;
}

std::string& ChosenFailure()
{
    static std::string* s_pWhy = new std::string;
    return *s_pWhy;
}

bool s_fChosen = false;
bool s_fFailed = false;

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

void LayerDisplayChoose(const char* pszName)
{
    Chosen() = pszName ? pszName : "";
    s_fChosen = pszName != nullptr;
    s_fFailed = false;
    ChosenFailure().clear();
}

// A display that cannot be opened stays missing: what to do about it is the
// process's decision.
const LayerDisplayDriver* LayerDisplayNeed(void)
{
    if (s_current)
        return s_current;
    if (!s_fChosen)
        return nullptr;
    s_fChosen = false;
    const LayerDisplayDriver* pDriver = LayerDisplayOpen(Chosen().c_str());
    if (!pDriver) {
        s_fFailed = true;
        ChosenFailure() = s_error;
        return nullptr;
    }
    atexit(LayerDisplayClose);
    return pDriver;
}

const char* LayerDisplayChosenFailure(void)
{
    return s_fFailed ? ChosenFailure().c_str() : NULL;
}

void LayerDisplayScreenSize(SIZE* psz)
{
    SIZE size = {0, 0};
    if (const LayerDisplayDriver* pDriver = LayerDisplayNeed())
        pDriver->getScreenSize(&size);
    if (size.cx <= 0 || size.cy <= 0)
        size = SIZE{LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY};
    *psz = size;
}
