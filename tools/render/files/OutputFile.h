// Files the renderer writes whole, as the bitmap saves are written: no reader
// sees half of one, a failure leaves the old content, and an existing file,
// link or device stays what it was. Standard output checked.
#ifndef QUORVINA5_OUTPUTFILE_H
#define QUORVINA5_OUTPUTFILE_H

#include <string>

bool WriteOutputFile(const std::string& strPath, const std::string& strData);

// All of it, flushed; false when any of it could not be written.
bool WriteStandardOutput(const std::string& strData);

bool ReadWholeFile(const std::string& strPath, std::string* pstrData);

#endif
