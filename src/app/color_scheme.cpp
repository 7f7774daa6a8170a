#include "app/color_scheme.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "base/log.hpp"
#include "core/desktop/color_scheme.hpp"
#include "platform/desktop.hpp"
#include "platform/portal_settings.hpp"

namespace zorv {

void apply_portal_color_scheme(shell::App&, std::optional<std::uint32_t> value, bool first_read) {
  // "No preference" arrives as ThemeChoice::System: GTK 3 cannot hand the
  // decision back to the desktop, so set_app_theme restores the preference
  // the desktop's own GTK settings gave at start (the configured default).
  if (auto theme = color_scheme_theme(value, first_read)) shell::set_app_theme(*theme);
}

void follow_color_scheme(shell::AppHandle app) {
  auto unavailable = [](const Error& e) { log_line("Desktop color scheme is unavailable: {}", e); };
  auto portal = shell::PortalSettings::connect();
  if (!portal) return unavailable(portal.error());
  auto& settings = **portal;
  if (auto subscribed = settings.subscribe(kAppearanceNamespace); !subscribed) return unavailable(subscribed.error());

  auto value = settings.read("ReadOne", kAppearanceNamespace, kColorSchemeKey);
  if (!value) value = settings.read("Read", kAppearanceNamespace, kColorSchemeKey);
  if (!value) return unavailable(value.error());
  apply_portal_color_scheme(*app, color_scheme_number(value->get()), true);

  // A malformed signal (one only the portal itself can send us) is skipped;
  // the first is reported, later ones are not, so a portal that keeps
  // sending them cannot flood standard error.
  bool reported_malformed = false;
  while (true) {
    auto change = settings.next_change();
    if (!change) {
      if (!reported_malformed) log_line("Ignoring a malformed desktop color scheme change: {}", change.error());
      reported_malformed = true;
      continue;
    }
    if (!*change) return;  // the bus connection ended
    const auto& c = **change;
    if (c.name_space != kAppearanceNamespace || c.key != kColorSchemeKey) continue;
    apply_portal_color_scheme(*app, color_scheme_number(c.value.get()), false);
  }
}

void start_color_scheme_follower(shell::AppHandle app) {
  try {
    std::thread thread([app] {
      // Thread names are at most 15 characters here.
      pthread_setname_np(pthread_self(), "zorv-color-sche");
      follow_color_scheme(app);
    });
    thread.detach();
  } catch (const std::system_error& e) {
    log_line("Failed to start the color scheme listener: {}", e.what());
  }
}

}  // namespace zorv
