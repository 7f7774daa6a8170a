// Running a table of page commands (core/commands/page_commands.hpp): the
// row is selected by exact name in the table's order, its arguments are
// decoded (on the calling thread for "thread" rows, inside a runtime task
// for "task" rows), and its handler answers the page through a CommandCall.
// An argument that does not decode rejects the call with the row's
// invalid-argument text, and the handler does not run.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "core/commands/page_commands.hpp"
#include "platform/invoke.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

// One page call as a handler sees it. Copyable; answered at most once.
class CommandCall {
 public:
  explicit CommandCall(std::shared_ptr<Invoke> invoke) : invoke_(std::move(invoke)) {}

  const std::string& command() const { return invoke_->command; }
  App& app() const { return *invoke_->app; }
  const WindowHandle& window() const { return invoke_->window; }

  void resolve(const nlohmann::json& value) const { invoke_->resolve(value); }
  void reject(const std::string& text) const { invoke_->reject(text); }
  // null on success, the error's text otherwise.
  void answer(const Result<void>& r) const {
    if (r)
      resolve(nullptr);
    else
      reject(r.error().message);
  }

 private:
  std::shared_ptr<Invoke> invoke_;
};

namespace detail {

template <class Row, class Handlers>
void run_row(const std::shared_ptr<Invoke>& invoke, const Handlers& handlers) {
  auto body = [invoke, handlers] {
    auto args = [&] {
      // Rows that take records also learn which keys the page repeated.
      if constexpr (requires { Row::decode(invoke->args, invoke->repeated_keys); })
        return Row::decode(invoke->args, invoke->repeated_keys);
      else
        return Row::decode(invoke->args);
    }();
    if (!args) {
      invoke->reject(args.error().message);
      return;
    }
    handlers(CommandCall(invoke), *args);
  };
  if constexpr (Row::kRuns == page_commands::RunsOn::Task)
    Runtime::get().spawn(std::move(body));
  else
    body();
}

template <class Handlers, class... Rows>
bool dispatch_rows(const std::shared_ptr<Invoke>& invoke, const Handlers& handlers, std::tuple<Rows...>*) {
  static_assert((std::is_invocable_v<const Handlers&, CommandCall, const Rows&> && ...),
                "every page command needs a handler");
  bool found = false;
  ((!found && invoke->command == Rows::kName ? (found = true, run_row<Rows>(invoke, handlers), 0) : 0), ...);
  return found;
}

}  // namespace detail

// True when a row has the call's name (it is then answered by its row);
// false for every other name, leaving the call unanswered.
template <class Table, class Handlers>
bool dispatch_page_command(const std::shared_ptr<Invoke>& invoke, const Handlers& handlers) {
  return detail::dispatch_rows(invoke, handlers, static_cast<Table*>(nullptr));
}

}  // namespace zorv::shell
