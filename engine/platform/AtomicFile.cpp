#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// `err` is the errno of the call that failed, taken before any cleanup call can change it.
bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

AtomicWriteFailPoint gFailPoint = nullptr;

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// A rename or a new name is only durable once the folder holding it is flushed.
bool SyncFolder(const std::filesystem::path& dir, std::string* error) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return Fail(error, "cannot open the folder " + dir.string(), errno);
    if (::fsync(dfd) != 0) {
        int err = errno;
        ::close(dfd);
        return Fail(error, "cannot flush the folder " + dir.string(), err);
    }
    ::close(dfd);
    return true;
}

// Writes, flushes and closes `fd`; on failure the file is closed and removed.
bool WriteAndClose(int fd, const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    auto failed = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Fail(error, what + path.string(), err);
    };
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("cannot write ");
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return failed("cannot flush ");
    // close can report a write the kernel deferred; such a file must not be used.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(path.c_str());
        return Fail(error, "cannot finish " + path.string(), err);
    }
    return true;
}

std::filesystem::path BadName(const std::filesystem::path& file, int n) {
    std::filesystem::path aside = file;
    aside += ".bad-" + std::to_string(n);
    return aside;
}

constexpr int kMaxBadNames = 1000;

}  // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& target) {
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    return tmp;
}

void SetAtomicWriteFailPoint(AtomicWriteFailPoint hook) { gFailPoint = hook; }

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    std::filesystem::path tmp = AtomicTempPath(target);
    // A link planted at the temporary name must not redirect the write somewhere else.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp.string(), errno);
    if (!WriteAndClose(fd, tmp, bytes, error)) return false;
    if (gFailPoint) gFailPoint(tmp);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return Fail(error, "cannot replace " + target.string(), err);
    }
    // Until the folder is flushed a crash may bring the old file back; the caller must not
    // take the save as done.
    return SyncFolder(FolderOf(target), error);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + file.string(), errno);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return Fail(error, "cannot read " + file.string(), err);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(bytes);
    return true;
}

std::filesystem::path KeepAside(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1; n < kMaxBadNames; ++n) {
        std::filesystem::path aside = BadName(file, n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        return ec ? std::filesystem::path() : aside;
    }
    return {};
}

std::filesystem::path KeepCopy(const std::filesystem::path& file) {
    const std::filesystem::path dir = FolderOf(file);
    // The copy has to be on disk before the replacement is, or a crash could leave neither.
    auto durable = [&](const std::filesystem::path& aside) {
        if (SyncFolder(dir, nullptr)) return aside;
        ::unlink(aside.c_str());
        return std::filesystem::path();
    };
    std::string bytes;
    bool haveBytes = false;
    for (int n = 1; n < kMaxBadNames; ++n) {
        std::filesystem::path aside = BadName(file, n);
        // A second name for the same file costs nothing and cannot be torn; the rename that
        // replaces the file later leaves this name on the old content.
        if (::link(file.c_str(), aside.c_str()) == 0) return durable(aside);
        if (errno == EEXIST) continue;
        // Folders without hard links get a real copy, never written over an existing name.
        if (!haveBytes && !ReadWholeFile(file, bytes)) return {};
        haveBytes = true;
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (!WriteAndClose(fd, aside, bytes, nullptr)) return {};
        return durable(aside);
    }
    return {};
}

}  // namespace engine
