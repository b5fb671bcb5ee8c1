#include "../platform/user32/internal.h"
