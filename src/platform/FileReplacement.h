// CFileReplacement: a file written piece by piece that replaces its target
// only when complete. Open makes a temporary file beside the target; Commit
// flushes it to the disk and renames it over the target; anything short of a
// successful Commit (a failed write, Discard, destruction) removes the
// temporary file and leaves the target as it was. New files get the usual
// permissions, replaced ones keep theirs.
#pragma once

#include <cstdio>
#include <string>

class CFileReplacement {
  public:
    CFileReplacement() = default;
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    ~CFileReplacement() { Discard(); }

    // The stream to write to; nullptr (errno set) when no temporary file can
    // be made beside path or path is a directory.
    std::FILE* Open(const std::string& path);
    std::FILE* GetFile() const { return m_pFile; }
    const std::string& GetTempPath() const { return m_strTemp; }
    // Writes everything out to the disk and closes the temporary file, which
    // waits for Commit; false (and the temporary file gone) when a write or
    // the flush failed. Lets several files be made complete before any of
    // them replaces its target.
    bool Finish(std::string* error = nullptr);
    // Finishes when not done yet, then renames; false (target untouched) when
    // a write, the flush or the rename failed. error gets the reason.
    bool Commit(std::string* error = nullptr);
    void Discard();

  private:
    std::FILE* m_pFile = nullptr;
    std::string m_strPath;
    std::string m_strTemp;
};
