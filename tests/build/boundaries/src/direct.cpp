#include <windows.h>
#include "../platform/user32/internal.h"
