// The temporary files of the outputs: unnamed files in an output's folder, the hidden names
// (".quarlex-HOST-PID-XXXXXX") that a file carries only while a commit swaps it with an older one
// or where a folder refuses unnamed files, and the removal of hidden files that a killed run left.
#pragma once

#include <string>

namespace quarlex {

// The folder part of a path: up to and without its last '/', "/" for a file at the root and "."
// for a bare name.
std::string folderOfPath(const std::string& path);

// An unnamed file in folder, open with accessFlags (O_WRONLY or O_RDWR) and close-on-exec, which
// nothing can reach before it is linked to a name and which goes when it is closed; -1 where the
// folder or the system refuses unnamed files. withName: the file must be linkable to a name later
// (through /proc), else it is not used.
int openUnnamedFile(const std::string& folder, int accessFlags, bool withName);

// A fresh hidden name in folder, carrying this host's name and this process's id.
std::string hiddenNameIn(const std::string& folder);
// A new hidden file in folder, created with O_EXCL and recorded for the interrupt clean-up;
// returns its descriptor and sets path and slot, or -1 with errno set.
int openHiddenFile(const std::string& folder, int accessFlags, std::string& path, int& slot);

// Removes the hidden files in folder that a process of this host left when it was killed: those
// of a process that is gone, older than a minute. Files of other hosts, of living processes and
// newer ones stay.
void removeStaleHiddenFiles(const std::string& folder);

}  // namespace quarlex
