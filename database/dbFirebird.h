// The module's own access to the client library: the master interface and calls whose failures
// leave as DatabaseError. Not included by the public headers.
#pragma once

#include <firebird/Interface.h>

#include <string_view>
#include <utility>

#include "dbError.h"

namespace olvenar::db::detail {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// The server's message, prefixed with `context` when there is one.
DatabaseError ToDatabaseError(Firebird::IStatus* status, std::string_view context);

// A throwing status for one call sequence.
class Status {
 public:
  Status() : wrapper_(Master()->getStatus()) {}
  ~Status() { wrapper_.dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

 private:
  Firebird::ThrowStatusWrapper wrapper_;
};

// Runs `call` with a fresh status; a Firebird error becomes a DatabaseError.
template <typename Call>
decltype(auto) Guarded(Call&& call, std::string_view context = {}) {
  Status status;
  try {
    return std::forward<Call>(call)(&status);
  } catch (const Firebird::FbException& error) {
    throw ToDatabaseError(error.getStatus(), context);
  }
}

// Releases a reference-counted interface when it goes out of scope.
template <typename Interface>
class Released {
 public:
  explicit Released(Interface* object = nullptr) : object_(object) {}
  ~Released() {
    if (object_) object_->release();
  }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;

  Interface* operator->() const { return object_; }
  Interface* Get() const { return object_; }

 private:
  Interface* object_;
};

}  // namespace olvenar::db::detail
