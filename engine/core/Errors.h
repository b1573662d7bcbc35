#pragma once
// The error family thrown for broken set-up, misuse and damaged data. Normal-play failures are
// return values, not exceptions. Every type carries its message verbatim: callers and tests
// compare the texts exactly.
#include <stdexcept>
#include <string>

namespace nv1 {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Damaged, altered or misplaced data files; messages begin with a tag such as "[Nv1Data] ".
class InvalidDataError : public Error { public: using Error::Error; };
// An operation called in a state that does not allow it.
class InvalidOperationError : public Error { public: using Error::Error; };
class ArgumentError : public Error { public: using Error::Error; };
class ArgumentNullError : public ArgumentError { public: using ArgumentError::ArgumentError; };
class ArgumentOutOfRangeError : public ArgumentError { public: using ArgumentError::ArgumentError; };
class FormatError : public Error { public: using Error::Error; };
class KeyNotFoundError : public Error { public: using Error::Error; };
class NotSupportedError : public Error { public: using Error::Error; };
class IOError : public Error { public: using Error::Error; };
class TimeoutError : public Error { public: using Error::Error; };
class CryptographicError : public Error { public: using Error::Error; };
// The outcome of a task whose cancellation token fired.
class OperationCanceledError : public Error {
 public:
  OperationCanceledError() : Error("The operation was canceled.") {}
  using Error::Error;
};

}  // namespace nv1
