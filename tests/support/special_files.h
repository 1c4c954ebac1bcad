#pragma once

// Files that are no regular files, made by a test in its own folder: a FIFO
// with a reader, and a device node where this user may make one.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace test_support {

// A FIFO at `path` and a thread that reads it until the writer closes it.
// The read end is open before the constructor returns, so that a writer
// that does not wait for a reader finds one.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ >= 0) thread_ = std::thread([this] { Read(); });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() { Stop(); }

  bool Ready() const { return descriptor_ >= 0; }

  // What was written, once the writer has closed the FIFO, or at once
  // where no writer came.
  std::string Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    return bytes_;
  }

 private:
  // Until a writer has come, the FIFO polls as empty, not as closed; read
  // says 0 once a writer has come and gone, or while none has come.
  void Read() {
    pollfd fd{descriptor_, POLLIN, 0};
    for (bool stopping = false; !stopping;) {
      stopping = stop_;
      if (!stopping && ::poll(&fd, 1, 50) <= 0) continue;
      for (;;) {
        char buffer[4096];
        const ssize_t n = ::read(descriptor_, buffer, sizeof buffer);
        if (n == 0) return;
        if (n < 0) break;  // nothing more yet: the writer is still there
        bytes_.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }

  int descriptor_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
};

// Makes the character device `major`:`minor` at `path` (1:3 is the null
// device, 1:7 the full one); false where this user may not, or where the
// folder's file system does not open devices.
inline bool MakeDevice(const std::string& path, unsigned major, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(major, minor)) != 0) return false;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) {
    ::unlink(path.c_str());
    return false;
  }
  ::close(descriptor);
  return true;
}

// The kind of file `path` names, without following a link: S_IFIFO,
// S_IFCHR, S_IFLNK, S_IFREG…; 0 where there is none.
inline mode_t KindOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

}  // namespace test_support
