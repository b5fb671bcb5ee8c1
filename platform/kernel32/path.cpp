// Windows paths on the host: '\' separates like '/'; drive letters and
// everything else pass through untouched.
#include "internal.h"

std::string LayerHostPath(LPCSTR pszPath)
{
    std::string str(pszPath ? pszPath : "");
    for (char& ch : str)
        if (ch == '\\')
            ch = '/';
    return str;
}
