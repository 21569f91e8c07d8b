// CFileTypeRegistrar: registers the record file types ".pmv" and ".ggf" for
// the current user the freedesktop way - a MIME type for *.pmv and one for
// GGF game files, a desktop entry whose command opens either with this
// program, an icon - and refreshes the MIME and desktop databases when their
// tools exist. Files go below the user's data directory (~/.local/share, or
// the test location in tests).
#pragma once

#include <QString>

class CFileTypeRegistrar {
  public:
    static const char* const kMimeType;    // "application/x-pelmora"
    static const char* const kGgfMimeType; // "application/x-ggf"

    // Answers true when every file was written; files written before a
    // failure stay. exePath is the program to start for a record file.
    static bool RegisterFileType(const QString& exePath);

    static QString MimePackagePath();
    static QString DesktopEntryPath();
    static QString IconPath();
};
