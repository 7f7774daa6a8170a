/*
 * Saves the main window's http or https address to a file in the app data directory and reads it
 * back. Saving strips any credentials and replaces the file's contents. Restoring reads the file
 * through GLib, requires valid UTF-8 and an http or https address, and returns the parser's href.
 * I/O failures are printed to stderr; a missing file, window or usable address just yields none.
 */
#include "app/window/last_url.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/window/build.hpp"
#include "util/url.hpp"

namespace zorv {

namespace {

bool is_web_scheme(const std::string& s) { return s == "http" || s == "https"; }

// Loops because a write may store fewer bytes than asked; an interrupted write (EINTR) is retried.
Result<void> write_whole(const std::string& path, const std::string& text) {
  // O_TRUNC makes the new text replace the old one completely; the mode is subject to the umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Error::from_errno(errno);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is copied before close, which could overwrite it.
      int err = errno;
      ::close(fd);
      return Error::from_errno(err);
    }
    done += static_cast<size_t>(n);
  }
  // A failing close is reported too, since buffered data may not have been written.
  if (::close(fd) != 0) return Error::from_errno(errno);
  return {};
}

}  // namespace

std::optional<std::string> last_url_text(const std::string& address) {
  auto parsed = Url::parse(address);
  if (!parsed || !is_web_scheme(parsed->scheme())) return std::nullopt;
  // A user name and password in the address are credentials: they are not
  // written to disk. Otherwise the engine's own text is kept as it is.
  if (parsed->has_credentials()) {
    return parsed->without_credentials().href();
  }
  // Without credentials the engine's text is kept unchanged, not normalised.
  return address;
}

std::optional<std::string> current_url(const shell::WindowHandle& window) {
  auto url = window.url();
  if (!url) return std::nullopt;
  return *url;
}

void save_last_url(shell::App& app) {
  auto main = app.get_window(kMainWindowLabel);
  if (!main) return;
  auto address = current_url(*main);
  if (!address) return;
  auto dir = app.app_data_dir();
  if (!dir) {
    std::fprintf(stderr, "[Zorv] Could not save the last URL: %s\n", dir.error().message.c_str());
    return;
  }
  // The file is named in the app data directory itself, next to other app data.
  std::string path = *dir + "/" + kLastUrlFileName;
  auto text = last_url_text(*address);
  if (!text) return;
  // Creates the directory and any missing parents before the open; an existing directory is not an
  // error.
  if (g_mkdir_with_parents(dir->c_str(), 0777) != 0) {
    std::fprintf(stderr, "[Zorv] Could not save the last URL: %s\n", g_strerror(errno));
    return;
  }
  if (auto r = write_whole(path, *text); !r)
    std::fprintf(stderr, "[Zorv] Could not save the last URL: %s\n", r.error().message.c_str());
}

std::optional<std::string> restore_last_url_from(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* err = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &err)) {
    // Only a missing file stays silent; every other read error is printed.
    bool missing = g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    if (!missing) std::fprintf(stderr, "[Zorv] Could not read the last URL: %s\n", err->message);
    g_error_free(err);
    return std::nullopt;
  }
  std::string text(contents, length);
  g_free(contents);
  // Text that is not valid UTF-8 is refused before parsing.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    std::fprintf(stderr, "[Zorv] Could not read the last URL: %s\n", "stream did not contain valid UTF-8");
    return std::nullopt;
  }
  auto url = Url::parse(text);
  // A saved address that no longer parses, or is not http or https, falls back to the configured
  // address.
  if (!url || !is_web_scheme(url->scheme())) return std::nullopt;
  // The parser's href is returned, not the raw file text.
  return url->href();
}

std::optional<std::string> restore_last_url(const shell::App& app) {
  auto dir = app.app_data_dir();
  if (!dir) {
    std::fprintf(stderr, "[Zorv] Could not locate the last URL: %s\n", dir.error().message.c_str());
    return std::nullopt;
  }
  // The same file name as save_last_url, in the same app data directory.
  return restore_last_url_from(*dir + "/" + kLastUrlFileName);
}

}  // namespace zorv
