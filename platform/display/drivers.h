// The drivers the registry knows; each opens once and closes everything it made.
#ifndef QV_DISPLAY_DRIVERS_H
#define QV_DISPLAY_DRIVERS_H
#include <layer/display.h>
#include <string>

struct LayerDriverEntry {
    const char* name;
    // Returns the driver's table, or nullptr with *pError set to one line.
    const LayerDisplayDriver* (*open)(std::string* pError);
    void (*close)();
};

extern const LayerDriverEntry g_layerNullDriver;
extern const LayerDriverEntry g_layerSdlDriver;

#endif
