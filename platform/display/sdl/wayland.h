// What SDL's Wayland driver leaves to us: a check that the compositor can
// run the program at all, the loss of the connection, and pop-up windows.
#ifndef QV_SDL_WAYLAND_H
#define QV_SDL_WAYLAND_H
#include <SDL.h>

#include <string>

// False, with *pWhy set, when the compositor named by pszName lacks what SDL
// needs to start; true when it has it or cannot be reached (SDL then says why).
bool LayerWaylandCanStart(const char* pszName, std::string* pWhy);

// True once the connection of SDL's window has failed for good.
bool LayerWaylandConnectionLost(SDL_Window* pAny);

// Shows pPopup at (x, y) of pOwner's client area, above it and without taking
// its keyboard focus; false when either is no Wayland window.
bool LayerWaylandMapPopup(SDL_Window* pPopup, SDL_Window* pOwner, int x, int y);
void LayerWaylandMovePopup(SDL_Window* pPopup, int x, int y);
void LayerWaylandUnmapPopup(SDL_Window* pPopup);
// Shows the top-left cx x cy pixels of a 32-bit top-down DIB in a mapped
// pop-up; false when it is not one.
bool LayerWaylandPresentPopup(SDL_Window* pPopup, const void* pvBits, int cbStride, int cx, int cy);

// Forgets the connection's objects before SDL closes it.
void LayerWaylandClose();

#endif
