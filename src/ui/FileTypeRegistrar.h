// CFileTypeRegistrar: registers the record file type ".pmv" for the current
// user the freedesktop way - a MIME type for *.pmv, a desktop entry whose
// command opens the file with this program, an icon - and refreshes the
// MIME and desktop databases when their tools exist. Files go below the
// user's data directory (~/.local/share, or the test location in tests).
#pragma once

#include <QString>

class CFileTypeRegistrar {
  public:
    static const char* const kMimeType; // "application/x-pelmora"

    // Answers true when every file was written; files written before a
    // failure stay. exePath is the program to start for a record file.
    static bool RegisterFileType(const QString& exePath);

    static QString MimePackagePath();
    static QString DesktopEntryPath();
    static QString IconPath();
};
