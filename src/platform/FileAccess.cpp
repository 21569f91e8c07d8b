/*
 * Opens, reads, appends to and replaces files through POSIX descriptors. Both readers start from
 * OpenRegularFd, which turns away anything but a regular file, while AppendWhole makes the same
 * test on its own descriptor. ReplaceFile leaves the temporary file and the rename to
 * CFileReplacement. The descriptor functions save errno across clean-up calls that could overwrite
 * it.
 */
#include "platform/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReplacement.h"

namespace {

// A descriptor of a regular file for reading, or -1 (errno set). O_NONBLOCK
// keeps open() of a named pipe from waiting for a writer; it is cleared again
// so that reads of the file behave as usual.
int OpenRegularFd(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // fstat looks at the descriptor, so the file tested is the one opened, even if the path
    // changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// write may take only part of the data, so the loop advances by what was taken; a call interrupted
// by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::FILE* OpenRegularFile(const std::string& path) {
    int fd = OpenRegularFd(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return file;
}

bool ReadRegularFile(const std::string& path, std::string& out, size_t limit) {
    out.clear();
    int fd = OpenRegularFd(path);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // out never exceeds limit, so the subtraction cannot wrap: with limit 10 and 8 bytes held,
        // a read of 3 exceeds the 2 left and fails with EFBIG.
        if (static_cast<size_t>(n) > limit - out.size()) {
            errno = EFBIG;
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool AppendWhole(const std::string& path, const std::string& bytes, const std::string& lineEnd) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    // One piece: the line end a hand-edited file may lack, then the bytes.
    const off_t length = st.st_size;
    std::string piece;
    char last = '\n';
    // last starts as a newline, so a failed pread adds nothing. Appending "cd" to a file holding
    // "ab" writes lineEnd and "cd" as one piece.
    if (!lineEnd.empty() && length > 0 && ::pread(fd, &last, 1, length - 1) == 1 && last != '\n')
        piece = lineEnd;
    piece += bytes;
    bool ok = ::lseek(fd, length, SEEK_SET) == length && WriteAll(fd, piece.data(), piece.size()) &&
              ::fsync(fd) == 0;
    int saved = errno;
    // A partial write may have lengthened the file, so it is cut back; errno was saved before
    // this.
    if (!ok && ::ftruncate(fd, length) == 0)
        ::fsync(fd);
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    errno = saved;
    return ok;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    CFileReplacement file;
    std::FILE* out = file.Open(path);
    if (out == nullptr) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // The result needs no test here, since Commit checks the stream's error flag.
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    return file.Commit(error);
}
