#include "base/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/glib_ptr.hpp"

namespace zorv {

namespace {

// The fixed part of the temporary suffix and the number of random characters
// that follow it.
constexpr std::string_view temp_fixed_part() {
  return kAtomicWriteTempSuffix.substr(0, kAtomicWriteTempSuffix.find('X'));
}
constexpr std::size_t temp_random_length() { return kAtomicWriteTempSuffix.size() - temp_fixed_part().size(); }
static_assert(temp_random_length() == 6, "mkstemp replaces exactly six X's");

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string dirname_of(const std::string& path) { return to_string(GCharPtr(g_path_get_dirname(path.c_str()))); }

std::string basename_of(const std::string& path) { return to_string(GCharPtr(g_path_get_basename(path.c_str()))); }

Error larger_than(std::size_t max_size) {
  return Error(ErrorKind::InvalidData, "file is larger than " + std::to_string(max_size) + " bytes");
}

Error not_regular() { return Error(ErrorKind::InvalidData, "not a regular file"); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result.
  int close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

}  // namespace

Result<void> write_file_atomically(const std::string& path, std::string_view contents, mode_t mode) {
  std::string tmp = path + std::string(kAtomicWriteTempSuffix);
  // Created new (O_EXCL): a link planted under the temporary name is not
  // followed, and the umask applies to the mode as for any new file.
  Fd fd(g_mkstemp_full(tmp.data(), O_WRONLY | O_CLOEXEC, static_cast<int>(mode)));
  if (fd.get() < 0) return Error::from_errno(errno);
  auto fail = [&](int err) -> Result<void> {
    fd.close();
    ::unlink(tmp.c_str());
    return Error::from_errno(err);
  };
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.close() != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Error::from_errno(err);
  }
  // rename() replaces the directory entry itself: a symbolic link at `path`
  // is replaced, its target untouched.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Error::from_errno(err);
  }
  return {};
}

Result<void> make_private_directory(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return Error::from_errno(errno);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Error::from_errno(errno);
  if (!S_ISDIR(st.st_mode)) return Error::from_errno(ENOTDIR);
  if (st.st_uid != ::geteuid()) return Error(ErrorKind::PermissionDenied, "the directory belongs to another user");
  return {};
}

Result<std::string> read_regular_file(const std::string& path, std::size_t max_size) {
  // Looked at before it is opened: opening a device can have effects of its
  // own, and opening a FIFO for reading waits for a writer.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Error::from_errno(errno);
  if (S_ISDIR(st.st_mode)) return Error::from_errno(EISDIR);
  if (!S_ISREG(st.st_mode)) return not_regular();
  if (static_cast<std::size_t>(st.st_size) > max_size) return larger_than(max_size);

  // Non-blocking, in case the path was swapped for a FIFO since; checked
  // again on what was actually opened.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return Error::from_errno(errno);
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno);
  if (S_ISDIR(st.st_mode)) return Error::from_errno(EISDIR);
  if (!S_ISREG(st.st_mode)) return not_regular();
  if (static_cast<std::size_t>(st.st_size) > max_size) return larger_than(max_size);

  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  while (true) {
    // At most one byte past the limit is asked for: enough to know the file
    // has grown beyond it.
    const std::size_t want = std::min(sizeof buf, max_size + 1 - out.size());
    ssize_t n = ::read(fd.get(), buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > max_size) return larger_than(max_size);
  }
  return out;
}

bool is_atomic_write_temp_name(std::string_view entry, std::string_view file_name) {
  constexpr std::string_view fixed = temp_fixed_part();
  if (file_name.empty() || entry.size() != file_name.size() + fixed.size() + temp_random_length()) return false;
  if (!entry.starts_with(file_name)) return false;
  entry.remove_prefix(file_name.size());
  if (!entry.starts_with(fixed)) return false;
  entry.remove_prefix(fixed.size());
  for (char c : entry)
    if (!is_ascii_alnum(c)) return false;
  return true;
}

std::size_t remove_stale_temp_files(const std::string& path, std::chrono::seconds min_age) {
  const std::string dir = dirname_of(path);
  const std::string name = basename_of(path);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return 0;
  }
  struct timespec now_ts;
  ::clock_gettime(CLOCK_REALTIME, &now_ts);
  const auto now = std::chrono::seconds(now_ts.tv_sec);
  std::size_t removed = 0;
  while (struct dirent* e = ::readdir(d)) {
    if (!is_atomic_write_temp_name(e->d_name, name)) continue;
    struct stat st;
    // Not followed: only a regular file of that name is ours.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto age = now - std::chrono::seconds(st.st_mtim.tv_sec);
    // A time far in the future is as stale as one far in the past.
    if (age < min_age && age > -min_age) continue;
    if (::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace zorv
