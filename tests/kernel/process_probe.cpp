// Started by the process tests: writes its arguments after the first three,
// one per line, to the file named first, waits the milliseconds named
// third, and exits with the status named second.
#include <windows.h>

#include <stdlib.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 100;
    std::string strOut;
    for (int i = 4; i < argc; i++)
        strOut += std::string("[") + argv[i] + "]\n";
    HANDLE hFile = CreateFileA(argv[1], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 101;
    DWORD cb = 0;
    WriteFile(hFile, strOut.data(), (DWORD)strOut.size(), &cb, NULL);
    CloseHandle(hFile);
    Sleep((DWORD)atoi(argv[3]));
    return atoi(argv[2]);
}
