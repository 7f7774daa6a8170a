// Errors travel as values: every fallible operation returns Result<T>, whose
// error is an Error. A caller that needs an error of its own (more than a
// kind and a text) names it: Result<T, E>.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zorv {

// The kind of an I/O-style error; callers decide whether to log, drop or end.
enum class ErrorKind {
  NotFound,
  InvalidData,
  InvalidInput,
  PermissionDenied,
  AlreadyExists,
  NotADirectory,
  Other,
};

struct Error {
  ErrorKind kind = ErrorKind::Other;
  std::string message;

  Error() = default;
  Error(ErrorKind k, std::string m) : kind(k), message(std::move(m)) {}
  explicit Error(std::string m) : message(std::move(m)) {}

  // An error from an errno value, with the system's text.
  static Error from_errno(int err);
};

ErrorKind error_kind_from_errno(int err);

inline Error Error::from_errno(int err) { return Error(error_kind_from_errno(err), std::strerror(err)); }

inline ErrorKind error_kind_from_errno(int err) {
  switch (err) {
    case ENOENT: return ErrorKind::NotFound;
    case EACCES:
    case EPERM: return ErrorKind::PermissionDenied;
    case EEXIST: return ErrorKind::AlreadyExists;
    case ENOTDIR: return ErrorKind::NotADirectory;
    case EINVAL: return ErrorKind::InvalidInput;
    default: return ErrorKind::Other;
  }
}

// A value, or the error E that stands in its place. T and E must be
// different types, so that either converts into a Result implicitly.
template <class T, class E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::decay_t<T>, std::decay_t<E>>, "a result's value and error need their own types");

 public:
  using error_type = E;
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const& { return std::get<1>(v_); }
  E& error() & { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

struct Unit {};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using error_type = E;
  Result() = default;
  Result(E error) : err_(std::move(error)) {}
  bool ok() const { return !err_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *err_; }

 private:
  std::optional<E> err_;
};

}  // namespace zorv
