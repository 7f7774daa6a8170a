// Display back-end and WebKitGTK drawing-mode variables, chosen before GDK,
// GTK or WebKitGTK start and read their environment.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/utf8.hpp"

namespace zorv {

// Access to a process environment, so the rules below can run against a fake.
class EnvAccess {
 public:
  virtual ~EnvAccess() = default;
  // The raw bytes of a variable, or nullopt when it is unset.
  virtual std::optional<std::string> get(const char* name) const = 0;
  // Sets a variable, overwriting any earlier value.
  virtual void set(const char* name, const char* value) = 0;
  virtual void unset(const char* name) = 0;
};

// The real environment of this process (getenv/setenv/unsetenv). Only safe
// while the process has a single thread.
class ProcessEnv final : public EnvAccess {
 public:
  std::optional<std::string> get(const char* name) const override;
  void set(const char* name, const char* value) override;
  void unset(const char* name) override;
};

// A variable read as text: nullopt when unset or not valid UTF-8.
std::optional<std::string> read_env_text(const EnvAccess& env, const char* name);

// The text exists and is not empty once white space is trimmed.
bool is_non_blank(const std::optional<std::string>& text);

// Trimmed and ASCII-lower-cased, the text is one of "0", "false", "off",
// "no", "native", "disabled".
bool env_value_means_off(std::string_view text);

// niri: NIRI_SOCKET is non-blank, or one of the desktop names, split at
// ':', ';', ',' and ' ' (empty pieces kept, pieces not trimmed), has a piece
// equal to "niri" ignoring ASCII case.
bool is_niri_session(const std::optional<std::string>& niri_socket,
                     std::span<const std::optional<std::string>> desktop_names);

// Sets or removes GDK_BACKEND and the WebKitGTK drawing variables for this
// process, given the run-time WebKitGTK version.
void configure_display_environment(EnvAccess& env, int webkit_major, int webkit_minor);

}  // namespace zorv
