#include <windows.h>
#include "program.h"
