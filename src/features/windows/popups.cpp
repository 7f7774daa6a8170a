/*
 * Decides what happens when a page asks for a new window, and builds the popup when it is allowed.
 * handle_new_window_request checks in a fixed order: requester admission, routing back to the
 * page's link handling, the per-opener PopupRate bucket, then the cap on open popups. Only after
 * all four checks is a number taken and the window built. PopupRate keeps one bucket per opener
 * label between calls.
 */
#include "features/windows/popups.hpp"

#include <glib.h>

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/log.hpp"
#include "base/text.hpp"
#include "core/url.hpp"
#include "core/windows.hpp"
#include "features/windows/build.hpp"

namespace zorv {

namespace {

// Popups open at once, of all pages together. A page asks for windows
// without a click (any frame of any site inside it may), and each is a
// window with a web view: without a bound one loop of window.open calls
// fills the screen and the memory. Sign-ins and pop-out views need a few.
constexpr std::size_t kMaxOpenPopups = 20;

std::size_t open_popups(const shell::App& app) {
  std::size_t n = 0;
  // A bool adds as 0 or 1, so this counts every window with a popup label, whichever page opened
  // it.
  for (const auto& w : app.windows()) n += is_popup_label(w.label());
  return n;
}

}  // namespace

bool is_about_blank(const std::string& url) {
  auto parsed = Url::parse(url);
  return parsed && parsed->scheme() == "about" && parsed->path() == "blank";
}

bool admits_popup_without_size(bool new_window, const std::string& url) { return new_window || is_about_blank(url); }

bool popup_requester_admitted(const shell::PopupRequest& request) {
  using Kind = shell::Requester::Kind;
  switch (request.requester.kind) {
    case Kind::Service:
    case Kind::Activated: return true;
    case Kind::Unactivated:
    case Kind::Unknown: return false;
  }
  // Reached only for a kind value outside the enumerators, which is refused.
  return false;
}

bool routed_by_page(bool new_window, const shell::PopupRequest& request) {
  return !new_window && request.link && request.requester.kind == shell::Requester::Kind::Service &&
         request.opener_top.service && !request.requester.origin.empty() &&
         request.requester.origin == request.opener_top.origin && !is_about_blank(request.url);
}

std::string unseen_link_script(const std::string& url, const std::string& target) {
  // As JSON with every character beyond ASCII escaped: no text of the
  // address ends the string.
  const auto quoted = [](const std::string& text) {
    // ensure_ascii is on, and invalid UTF-8 is replaced instead of throwing, so bad bytes in an
    // address cannot make dump throw.
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  };
  return "(function (route) { if (typeof route === 'function') route(" + quoted(url) + ", " + quoted(target) +
         "); })(window.routeUnseenNewTabLink);";
}

PopupRate::Bucket& PopupRate::bucket(const std::string& opener, std::int64_t now) {
  // Windows come and go: buckets that are full again are forgotten.
  if (buckets_.size() > 64) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = now - it->second.at >= kBurst * kRefillMicros ? buckets_.erase(it) : std::next(it);
  }
  auto [it, added] = buckets_.try_emplace(opener);
  // A new bucket starts full, with its refill clock at now.
  if (added) it->second.at = now;
  Bucket& b = it->second;
  if (now > b.at) {
    // Tokens refill continuously. For example, 0 tokens and 1.2 s later give 1.2 / 0.5 = 2.4
    // tokens, capped at 4. A now earlier than at refills nothing.
    b.tokens = std::min<double>(kBurst, b.tokens + static_cast<double>(now - b.at) / kRefillMicros);
    b.at = now;
  }
  return b;
}

bool PopupRate::take(const std::string& opener, std::int64_t now) {
  Bucket& b = bucket(opener, now);
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

bool PopupRate::should_report(const std::string& opener, std::int64_t now) {
  Bucket& b = bucket(opener, now);
  // The first refusal is always reported; later ones only once 10 s have passed since the last
  // report.
  if (b.reported && now - b.reported_at < 10'000'000) return false;
  b.reported = true;
  b.reported_at = now;
  return true;
}

std::optional<shell::PopupAnswer> handle_new_window_request(shell::App& app, const Configuration& config,
                                                            WindowNumbers& numbers, PopupRate& rate,
                                                            const shell::PopupRequest& request) {
  if (config.app.windows.empty()) return std::nullopt;
  const bool new_window = config.app.windows.front().new_window;
  const std::string& opener = request.opener.label();
  const std::int64_t now = g_get_monotonic_time();
  // Admission comes before the rate, so refused requesters spend no tokens.
  if (!popup_requester_admitted(request)) {
    if (!rate.should_report(opener, now)) return std::nullopt;
    if (request.requester.origin.empty())
      log_line("Refused a new window in {} that no document of its page can be found to have asked for", opener);
    else
      log_line("Refused a new window that a frame of {} in {} asked for without the user's input",
               short_prefix(request.requester.origin), opener);
    return std::nullopt;
  }
  // A routed link goes to the page and takes neither a token nor a window number.
  if (routed_by_page(new_window, request)) {
    if (auto evaluated = request.opener.eval(unseen_link_script(request.url, request.target)); !evaluated)
      log_line("Failed to route a link of {}: {}", opener, evaluated.error());
    return std::nullopt;
  }
  if (!rate.take(opener, now)) {
    if (rate.should_report(opener, now)) log_line("Refused new windows that {} asked for too quickly", opener);
    return std::nullopt;
  }
  // The cap is checked after the token is taken, so a request refused here still spends one.
  if (open_popups(app) >= kMaxOpenPopups) return std::nullopt;

  std::uint32_t n = numbers.next_window_number();
  WindowFeatures features;
  features.opener = request.opener;
  WindowRequest popup{kPopupLabelPrefix + std::to_string(n), shell::WindowUrl::external(request.url), features, true};
  auto window = build_window(app, config, popup);
  if (!window) {
    log_line("Failed to open requested window: {}", window.error());
    return std::nullopt;
  }
  auto url = Url::parse(request.url);
  // A failed set_title is ignored; an address without a host keeps the title build_window gave.
  if (url && url->has_host() && !url->host().empty()) (void)window->set_title(url->host());

  shell::PopupAnswer answer{*window, {}};
  // Without new_window, a popup other than about:blank is kept only if the engine's later features
  // request a size. Otherwise keep_if stays empty.
  if (!admits_popup_without_size(new_window, request.url))
    answer.keep_if = [](const shell::PopupFeatures& f) { return f.requests_size(); };
  return answer;
}

}  // namespace zorv
