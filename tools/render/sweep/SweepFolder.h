// A sweep's folder: a sweep is made in a staging folder beside it and put in
// its place whole, under a lock that keeps a second sweep out meanwhile.
#ifndef QUORVINA5_SWEEPFOLDER_H
#define QUORVINA5_SWEEPFOLDER_H

#include <string>

struct SweepFolder {
    std::string strShown;  // the folder as the user named it, for messages
    std::string strDir;    // its full name on this system
    std::string strStaging;
    std::string strAside;  // where the old sweep waits where no exchange is had
    bool fForce = false;
    bool fStaged = false;
    bool fLocked = false;
#ifdef _WIN32
    void* hLock = nullptr;
#else
    int fdLock = -1;
#endif
};

// Locks the folder, puts right what a killed sweep left, checks what the
// folder holds (files a sweep did not write only with fForce) and makes the
// staging folder. Returns "" or the one-line reason with *pnExit: 2 when the
// folder is refused, 1 when it cannot be written.
std::string OpenSweepFolder(const std::string& strDir, bool fForce, SweepFolder* pFolder, int* pnExit);

// Puts the staging folder in the folder's place, with the files a sweep did
// not write carried over, and removes the old sweep. "" or the reason.
std::string CommitSweepFolder(SweepFolder* pFolder);

// Removes what is left of the staging folder and unlocks.
void CloseSweepFolder(SweepFolder* pFolder);

// A worker's folder: one that exists and, unless fForce, holds only a
// sweep's files. "" or the reason.
std::string CheckWorkerFolder(const std::string& strDir, bool fForce);

// A message about a file in the staging folder, naming it in the folder.
std::string InFolderTerms(const SweepFolder& folder, const std::string& strMessage);

#endif
