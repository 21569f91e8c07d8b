/*
 * Writes a new file beside its target and renames it into place. Open creates the temporary file
 * and hands out its stream, Finish forces the data to disk and closes the stream, and Commit
 * finishes if needed and renames. A non-empty m_strTemp means a temporary file still awaits its
 * rename or removal; the name is cleared once that is settled.
 */
#include "platform/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::FILE* CFileReplacement::Open(const std::string& path) {
    Discard();
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st;
    if (name.empty() || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        errno = EISDIR;
        return nullptr;
    }
    // The temporary file shares the target's directory, so the rename stays within one file
    // system.
    std::string pattern = dir + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return nullptr;
    // The new file takes the old one's permissions, or the usual ones for a new file.
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so the old mask is put back at once. A mask of 022
        // gives a new file 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_pFile = ::fdopen(fd, "wb");
    if (m_pFile == nullptr) {
        int saved = errno;
        ::close(fd);
        ::unlink(buffer.data());
        errno = saved;
        return nullptr;
    }
    m_strPath = path;
    m_strTemp = buffer.data();
    return m_pFile;
}

bool CFileReplacement::Finish(std::string* error) {
    if (m_pFile == nullptr) {
        if (error)
            *error = "no file is open";
        return false;
    }
    std::FILE* file = m_pFile;
    m_pFile = nullptr;
    // An error flag left by an earlier write sets no errno here, so 0 selects the text "write
    // error".
    errno = 0;
    bool ok = std::ferror(file) == 0 && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    int saved = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        if (error)
            *error = saved != 0 ? std::strerror(saved) : "write error";
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    return ok;
}

bool CFileReplacement::Commit(std::string* error) {
    // After a separate Finish the stream is gone but m_strTemp is still set, so the rename follows
    // directly.
    if (m_pFile != nullptr && !Finish(error))
        return false;
    if (m_strTemp.empty()) {
        if (error && error->empty())
            *error = "no file is open";
        return false;
    }
    bool ok = ::rename(m_strTemp.c_str(), m_strPath.c_str()) == 0;
    if (!ok) {
        if (error)
            *error = std::strerror(errno);
        ::unlink(m_strTemp.c_str());
    }
    m_strTemp.clear();
    return ok;
}

void CFileReplacement::Discard() {
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTemp.empty()) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
}
