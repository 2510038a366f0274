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

// Whether a status vector names a lost connection, a shut-down server or database, or a file
// that cannot be read or written, anywhere in its chain of errors.
bool ShowsAnOutage(const ISC_STATUS* vector);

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

// Owns an interface until it goes out of scope, then lets it go with `LetGo`.
template <typename Interface, typename LetGo>
class Owned {
 public:
  explicit Owned(Interface* object = nullptr) : object_(object) {}
  ~Owned() {
    if (object_) LetGo{}(object_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Interface* operator->() const { return object_; }
  Interface* Get() const { return object_; }
  // The object was ended (closed, freed, ...), which let it go already.
  void Forget() { object_ = nullptr; }

 private:
  Interface* object_;
};

struct ReleaseCall {
  template <typename Interface>
  void operator()(Interface* object) const {
    object->release();
  }
};
struct DisposeCall {
  template <typename Interface>
  void operator()(Interface* object) const {
    object->dispose();
  }
};

// A reference-counted interface, released at the end of the scope.
template <typename Interface>
using Released = Owned<Interface, ReleaseCall>;
// A disposable object such as a parameter-block builder, disposed at the end of the scope.
template <typename Interface>
using Disposed = Owned<Interface, DisposeCall>;

// Ends `object` with `end(object, status)` (detach, rollback, close, free), which also releases
// it on success. When the server refuses, this process's reference is given up all the same.
template <typename Interface, typename End>
void EndOrRelease(Interface* object, End end) noexcept {
  if (!object) return;
  try {
    Guarded([&](Firebird::ThrowStatusWrapper* status) { end(object, status); });
  } catch (const DatabaseError&) {
    object->release();
  }
}

}  // namespace olvenar::db::detail
