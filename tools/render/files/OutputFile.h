// Files the renderer writes whole, as the bitmap saves are written: no reader
// sees half of one, a failure leaves the old content, and an existing file,
// link or device stays what it was. Standard output checked.
#ifndef QUORVINA5_OUTPUTFILE_H
#define QUORVINA5_OUTPUTFILE_H

#include <string>

// The one rule every name the renderer reads or writes goes through: '\'
// separates folders as '/' does, as the Win32 calls take it; on Windows the
// name is the system's already.
std::string HostPath(const std::string& strPath);

// A name the user gave for a file: a symbolic link, dangling or not, stands
// for the file it names at the end of its chain, so that a write replaces
// that file and leaves the link.
std::string FollowLinks(const std::string& strPath);

// A file the user named (-o, --report, --html): links followed.
bool WriteOutputFile(const std::string& strPath, const std::string& strData);

// A file of the renderer's own folders (a sweep's files, a page's overlays):
// written beside under a temporary name and renamed over the name, so that
// whatever stands there, a link included, is replaced itself and nothing
// outside the folder is touched.
bool WriteOwnFile(const std::string& strPath, const std::string& strData);

// A file that must not exist yet, in a folder this run made and holds for
// itself (a sweep's staging folder): created under its own name, since a
// reader of the folder comes only once it is whole. Nothing standing there
// is followed or replaced: an existing entry fails the write.
bool WriteNewFile(const std::string& strPath, const std::string& strData);

// All of it, flushed; false when any of it could not be written.
bool WriteStandardOutput(const std::string& strData);

bool ReadWholeFile(const std::string& strPath, std::string* pstrData);

#endif
