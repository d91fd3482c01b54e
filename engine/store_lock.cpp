#include "engine/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {
namespace {

class FileLock : public StoreLock {
public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() override { close(fd_); }  // closing drops the lock

private:
    int fd_;
};

StoreLockResult LockFile(const std::string& storePath, double waitSeconds) {
    StoreLockResult r;
    const std::string path = storePath + ".lock";
    // Never through a symbolic link: a dangling one would make the game create its target
    // wherever it points.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        // A lock file that cannot be written (read-only, immutable) still takes a lock when
        // opened for reading: flock needs no write access.
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        const int why = errno;
        r.error = why == ELOOP ? "the lock file " + path + " is a symbolic link; remove it and start again"
                               : "cannot open the lock file " + path + ": " + std::strerror(why);
        return r;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            r.outcome = StoreLockResult::Outcome::Taken;
            r.lock = std::make_unique<FileLock>(fd);
            return r;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            r.error = "cannot lock " + path + ": " + std::strerror(errno);
            close(fd);
            return r;
        }
        if (std::chrono::steady_clock::now() >= until) {
            r.outcome = StoreLockResult::Outcome::Busy;
            close(fd);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

StoreLockProvider& Provider() {
    static StoreLockProvider p;
    return p;
}

}  // namespace

StoreLockResult LockStore(const std::string& storePath, double waitSeconds) {
    if (Provider()) return Provider()(storePath, waitSeconds);
    return LockFile(storePath, waitSeconds);
}

void SetStoreLockProvider(StoreLockProvider provider) { Provider() = std::move(provider); }

}  // namespace engine
