/*
 * Saves and restores the address of the main window's page in last-url.txt in the per-user data
 * directory. save_last_url filters the main window's address through last_url_text and writes it
 * atomically. restore_last_url first clears leftovers of an interrupted save, then
 * restore_last_url_from reads the file, checks it and serialises it again. Either way only http
 * and https addresses of at most kMaxLastUrlLength bytes pass; failures give none or a logged
 * line.
 */
#include "features/windows/last_url.hpp"

#include <glib.h>

#include <cerrno>
#include <cstdio>

#include "base/files.hpp"
#include "base/log.hpp"
#include "core/url.hpp"
#include "core/windows.hpp"

namespace zorv {

namespace {

bool is_web_scheme(const std::string& s) { return s == "http" || s == "https"; }

}  // namespace

std::optional<std::string> last_url_text(const std::string& address) {
  auto parsed = Url::parse(address);
  // Unparsable text and any scheme but http and https, such as file or about, give none.
  if (!parsed || !is_web_scheme(parsed->scheme())) return std::nullopt;
  // A user name and password in the address are credentials: they are not
  // written to disk.
  std::string text = parsed->without_credentials().href();
  // The length is checked on the serialised form, after the credentials are gone.
  if (text.size() > kMaxLastUrlLength) return std::nullopt;
  return text;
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
    log_line("Could not save the last URL: {}", dir.error());
    return;
  }
  std::string path = *dir + "/" + kLastUrlFileName;
  auto text = last_url_text(*address);
  // The text is checked before the directory is created, so a rejected address leaves the disk
  // untouched.
  if (!text) return;
  if (g_mkdir_with_parents(dir->c_str(), 0777) != 0) {
    log_line("Could not save the last URL: {}", g_strerror(errno));
    return;
  }
  // Through a temporary file and a rename: whatever is at the path (a link
  // somewhere else among them) is replaced, never written through.
  if (auto r = write_file_atomically(path, *text, 0666); !r) log_line("Could not save the last URL: {}", r.error());
}

std::optional<std::string> restore_last_url_from(const std::string& path) {
  auto read = read_regular_file(path, kLastUrlFileLimit);
  if (!read) {
    // A missing file is the normal first start and is not logged.
    if (read.error().kind != ErrorKind::NotFound) log_line("Could not read the last URL: {}", read.error());
    return std::nullopt;
  }
  const std::string& text = *read;
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    log_line("Could not read the last URL: {}", "stream did not contain valid UTF-8");
    return std::nullopt;
  }
  auto url = Url::parse(text);
  if (!url || !is_web_scheme(url->scheme())) return std::nullopt;
  // The parser's serialisation is returned, not the file's raw text.
  std::string href = url->href();
  if (href.size() > kMaxLastUrlLength) return std::nullopt;
  return href;
}

std::optional<std::string> restore_last_url(const shell::App& app) {
  auto dir = app.app_data_dir();
  if (!dir) {
    log_line("Could not locate the last URL: {}", dir.error());
    return std::nullopt;
  }
  const std::string path = *dir + "/" + kLastUrlFileName;
  remove_stale_temp_files(path);
  return restore_last_url_from(path);
}

}  // namespace zorv
