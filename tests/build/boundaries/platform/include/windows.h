/* The fixture's stand-in for the Win32 headers. */
#define FIXTURE_WINDOWS 1
