#include <windows.h>
#include <layer/extension.h>
