// Files the renderer writes whole: written beside the target and moved into
// place, so a reader never sees half of one; standard output checked.
#ifndef QUORVINA5_OUTPUTFILE_H
#define QUORVINA5_OUTPUTFILE_H

#include <string>

bool WriteFileBeside(const std::string& strPath, const std::string& strData);

// All of it, flushed; false when any of it could not be written.
bool WriteStandardOutput(const std::string& strData);

bool ReadWholeFile(const std::string& strPath, std::string* pstrData);

#endif
