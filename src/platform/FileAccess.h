// Reading the user's files and writing the program's files safely.
//
// Reading: a path may name a named pipe or a device. Opening one for reading
// would wait for a writer for ever, so every file the user names is opened
// without blocking and refused unless it is a regular file; reads then block
// as usual.
//
// Writing: a failed write (a full disk, a read-only file system) must never
// leave a damaged file. Whole files are written to a temporary file beside the
// target and renamed over it only when complete (CFileReplacement for files
// written piece by piece); appended lines are written in one piece and cut off
// again when the write fails, so no fragment stays behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A regular file opened for binary reading; nullptr (errno set) when it cannot
// be opened or is not a regular file (errno EINVAL then).
std::FILE* OpenRegularFile(const std::string& path);

// The whole of a regular file; false when it cannot be opened or read, or
// holds more than limit bytes.
bool ReadRegularFile(const std::string& path, std::string& out, size_t limit = ~size_t(0));

// Appends bytes to the end of path (created when missing) in one piece. When
// the file did not end with a line end, lineEnd is written first. On failure
// the file is cut back to its old length.
bool AppendWhole(const std::string& path, const std::string& bytes,
                 const std::string& lineEnd = "");

// Replaces path by bytes through a temporary file and a rename: on failure the
// old file is left as it was and no temporary file remains.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
