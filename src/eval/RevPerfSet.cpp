/*
 * Drives ten pattern tables as one unit: a finished position goes to every table, and the tables
 * are read and written as consecutive sections of one binary file, always in type order. The set
 * adds no header or separator of its own, so each part must consume exactly what it wrote for the
 * next one to start at the right place. Loading changes the parts in place, while both writers go
 * through a replacement file that is committed only at the end.
 */
#include "eval/RevPerfSet.h"

#include <cstdio>

#include "eval/PatternShape.h"
#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/FileReplacement.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"

namespace {

void ReportOpenFailure(const std::string& path) {
    PmMessageBoxF(MB_OK, "評価値ファイル(%s)がオープンできませんでした。", path.c_str());
}

} // namespace

CRevPerfSet::CRevPerfSet() {
    for (int t = 0; t < PATTERN_TYPES; t++)
        m_aPart[t] = std::make_unique<CRevPartPerf>(t);
    m_strFile = GetProgramDir() + "data/perf.dat";
}

void CRevPerfSet::Register(const CRevBoard& board, int nResult) {
    for (int t = 0; t < PATTERN_TYPES; t++)
        for (int i = 0; i < PatternInstanceCount(t); i++)
            m_aPart[t]->Register(board, i, nResult);
}

bool CRevPerfSet::Load() {
    return LoadFile(m_strFile);
}
bool CRevPerfSet::Save() const {
    return SaveFile(m_strFile);
}

bool CRevPerfSet::WriteText() const {
    return WriteTextFile(GetProgramDir() + "data/perf.txt");
}

bool CRevPerfSet::LoadFile(const std::string& path) {
    std::FILE* file = OpenRegularFile(path);
    if (!file) {
        ReportOpenFailure(path);
        return false;
    }
    // The stream works in this array until fclose, so the file has to be closed before the
    // function returns, and setvbuf has to come before the first read.
    char buffer[4096];
    std::setvbuf(file, buffer, _IOFBF, sizeof(buffer));
    bool complete = true;
    // Declared outside the loops so the second goes on where the first stopped. If part 3 fails, t
    // is already 4: part 3 keeps what it read and parts 4-9 are cleared.
    int t = 0;
    for (; t < PATTERN_TYPES && complete; t++)
        complete = m_aPart[t]->Load(file);
    // Types after a damaged section start empty, as every section is replaced by a load.
    for (; t < PATTERN_TYPES; t++)
        m_aPart[t]->Clear();
    std::fclose(file);
    if (!complete)
        ReportOpenFailure(path);
    return complete;
}

bool CRevPerfSet::SaveFile(const std::string& path) const {
    // Written beside the file and renamed over it only when complete, so a
    // failed save leaves the old statistics intact.
    CFileReplacement replacement;
    std::FILE* file = replacement.Open(path);
    if (!file) {
        ReportOpenFailure(path);
        return false;
    }
    bool ok = true;
    for (int t = 0; t < PATTERN_TYPES && ok; t++)
        ok = m_aPart[t]->Save(file);
    // Commit is tried only when every section was written; a failed write and a failed commit both
    // end in Discard.
    if (!ok || !replacement.Commit()) {
        replacement.Discard();
        ReportOpenFailure(path);
        return false;
    }
    return true;
}

bool CRevPerfSet::WriteTextFile(const std::string& path) const {
    // Through a temporary file: a failed export keeps the old text whole.
    CFileReplacement replacement;
    std::FILE* file = replacement.Open(path);
    if (!file) {
        PmMessageBoxF(MB_OK, "評価値テキストファイル(%s)がオープンできませんでした。",
                      path.c_str());
        return false;
    }
    bool ok = true;
    for (int t = 0; t < PATTERN_TYPES && ok; t++) {
        std::string text;
        m_aPart[t]->WriteText(text);
        // Converted before writing, so the length compared is that of the converted bytes, not of
        // the UTF-8 text. An empty text passes, as 0 bytes written equals 0 wanted.
        std::string bytes = Utf8ToCp932(text);
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    if (!ok || !replacement.Commit()) {
        replacement.Discard();
        ok = false;
    }
    if (!ok)
        PmMessageBoxF(MB_OK, "評価値テキストファイル(%s)がオープンできませんでした。",
                      path.c_str());
    return ok;
}
