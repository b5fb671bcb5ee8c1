// Prints what the process entry handed over and exits with the status given
// as its first argument.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd)
{
    printf("instance=%d prev=%d show=%d\n", hInstance == GetModuleHandleA(NULL), hPrevInstance == NULL, nShowCmd);
    printf("args=[%s]\n", lpCmdLine);
    printf("line=[%s]\n", GetCommandLineA());
    return atoi(lpCmdLine);
}
