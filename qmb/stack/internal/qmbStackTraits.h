// What the library can observe of each stack, apart from the back-end that serves it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/qmbConsts.h"

namespace qmb {

enum TqmbServiceNotFoundRule : std::uint8_t {
  nfServiceNotFound,  // QMB_SERVICE_NOT_FOUND
  nfEmptyList,        // success with an empty list
  nfPairAndRetry,     // pair with the authenticator's PIN, then search once more
};

struct TqmbStackTraits {
  std::size_t LocalNameLimit;   // UTF-8 bytes; 0 = no limit of its own
  bool SkipsUnchangedName;      // setting the current name again does nothing
  std::int32_t SetNameFailure;  // the result code of a failed SetName
  std::size_t RemoteNameLimit;  // UTF-8 bytes, or UTF-16 units when RemoteNameInUtf16
  bool RemoteNameInUtf16;
  bool CancellableInquiry;
  bool AsynchronousInquiry;  // answers with a message instead of blocking a worker
  bool DropsZeroAddresses;
  TqmbServiceNotFoundRule ServiceNotFound;
  bool ConnectsInParallel;    // takes several connection attempts at once
  bool SharesPINSink;         // its PIN requests go to the sink it shares with other stacks
  bool TakesHandlerSilently;  // accepts an authentication handler without confirming it
};

// The traits of the stack whose behaviour the radio of that stack number shows.
const TqmbStackTraits& qmbStackTraits(TqmbBluetoothApi api);

}  // namespace qmb
