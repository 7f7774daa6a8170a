// Windows that pages open ("zorv-popup-N"): window.open, and links with a
// new-window target that the page scripts let through.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/configuration.hpp"
#include "core/windows.hpp"
#include "platform/app.hpp"

namespace zorv {

// about:blank, whatever its query or fragment: the scheme "about" and the
// path exactly "blank".
bool is_about_blank(const std::string& url);

// Whether a page's request for a window is admitted whatever it asks of the
// window: with new_window every request is, without it only about:blank.
// Any other request needs a requested size.
bool admits_popup_without_size(bool new_window, const std::string& url);

// Whether the one who asked for a window may have one. The service's own
// documents (of its sites, wherever they stand) may ask at any time
// (sign-in and compose windows open after an await as well as on a click,
// forms are submitted by script, links opened with the keyboard); another
// site's document only with a user activation of its own, which the
// request took (a click elsewhere in the page is not one); a request that
// no document of the page can be found to have made is nobody's.
bool popup_requester_admitted(const shell::PopupRequest& request);

// Whether a link's request for a window goes back to the page's own link
// routing instead (the page's link, in a closed shadow root of its markup,
// was one that routing could not see; seen, it would never have asked):
// without new_window, a link (not a form, nor window.open) of the service's
// document in the opener's top frame, other than about:blank. The engine
// then gets no window.
bool routed_by_page(bool new_window, const shell::PopupRequest& request);

// The script that hands such a link to the page: its address and the
// browsing context it named, for the main page script's
// routeUnseenNewTabLink.
std::string unseen_link_script(const std::string& url, const std::string& target);

// Requests for windows of each window that asks: a few at once, then a few
// a second; more are refused. A person opens windows more slowly than that
// by clicking, a page's loop does not.
class PopupRate {
 public:
  static constexpr int kBurst = 4;
  static constexpr std::int64_t kRefillMicros = 500'000;  // two a second

  // Takes one request of the window `opener` at `now` (monotonic µs).
  bool take(const std::string& opener, std::int64_t now);
  // Whether a refusal of `opener` at `now` is worth a line (one every 10 s).
  bool should_report(const std::string& opener, std::int64_t now);

 private:
  struct Bucket {
    double tokens = kBurst;
    std::int64_t at = 0;
    std::int64_t reported_at = 0;
    bool reported = false;
  };
  Bucket& bucket(const std::string& opener, std::int64_t now);
  std::map<std::string, Bucket> buckets_;
};

// The engine's "create" for a page's window request (main thread): numbers
// the popup from `numbers` and builds it from the first window
// configuration, related to the opener, titled with its address's host. Refused (none) when the requester
// may not have one (popup_requester_admitted), when the page routes it
// (routed_by_page: handed to the opener's page), beyond the rate, while 20
// popups are open or when it cannot be built; a request without new_window
// that is not about:blank is kept only when the page asked for a size.
std::optional<shell::PopupAnswer> handle_new_window_request(shell::App& app, const Configuration& config,
                                                            WindowNumbers& numbers, PopupRate& rate,
                                                            const shell::PopupRequest& request);

}  // namespace zorv
