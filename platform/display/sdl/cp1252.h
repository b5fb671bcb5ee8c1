// Text between the desktop's UTF-8 and the layer's code page 1252.
#ifndef QV_SDL_CP1252_H
#define QV_SDL_CP1252_H
#include <string>

// Each code point with a 1252 byte becomes that byte; any other one (and each
// byte of malformed UTF-8) becomes chReplacement, or is dropped when it is 0.
std::string LayerUtf8ToCp1252(const char* pszUtf8, char chReplacement);
// The five bytes 1252 leaves undefined map to the C1 controls of the same
// value, as Windows converts them.
std::string LayerCp1252ToUtf8(const char* psz);

#endif
