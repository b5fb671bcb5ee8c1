// The ANSI string routines. NULL arguments fail quietly, as they do on
// Windows, where the routines catch the access fault.
#include <windows.h>

#include <limits.h>

LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return NULL;
    return strcpy(lpString1, lpString2);
}

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
{
    if (!lpString1 || !lpString2)
        return NULL;
    if (iMaxLength <= 0)
        return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; i++)
        lpString1[i] = lpString2[i];
    lpString1[i] = '\0';
    return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return NULL;
    return strcat(lpString1, lpString2);
}

int WINAPI lstrlenA(LPCSTR lpString)
{
    return lpString ? (int)strlen(lpString) : 0;
}

static int FoldCase(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
}

// Windows compares with the user locale's word sort, not byte values: letters
// compare without case first, and only an otherwise equal pair is ordered
// lower case before upper case. Other characters keep their byte order.
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return lpString1 ? 1 : (lpString2 ? -1 : 0);
    const unsigned char* p1 = (const unsigned char*)lpString1;
    const unsigned char* p2 = (const unsigned char*)lpString2;
    int iCaseOrder = 0;
    for (; *p1 && *p2; p1++, p2++) {
        int c1 = FoldCase(*p1), c2 = FoldCase(*p2);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (iCaseOrder == 0 && *p1 != *p2)
            iCaseOrder = *p1 > *p2 ? -1 : 1;
    }
    if (*p1 || *p2)
        return *p1 ? 1 : -1;
    return iCaseOrder;
}

// Rounds half away from zero; a zero divisor or a result outside int gives -1.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    long long llProduct = (long long)nNumber * nNumerator;
    long long llDen = nDenominator;
    bool fNegative = (llProduct < 0) != (llDen < 0);
    unsigned long long ullNum = llProduct < 0 ? 0ULL - (unsigned long long)llProduct : (unsigned long long)llProduct;
    unsigned long long ullDen = llDen < 0 ? (unsigned long long)-llDen : (unsigned long long)llDen;
    unsigned long long ullQuot = (ullNum + ullDen / 2) / ullDen;
    if (fNegative) {
        if (ullQuot > (unsigned long long)INT_MAX + 1)
            return -1;
        return (int)(0LL - (long long)ullQuot);
    }
    if (ullQuot > (unsigned long long)INT_MAX)
        return -1;
    return (int)ullQuot;
}
