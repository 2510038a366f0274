// One link's OBEX conversation with a phone that accepts, answers with fixed codes, or stays
// silent. Bytes in, answers out; the link itself belongs to the server.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "backends/sim/qmbSimInbox.h"
#include "backends/sim/qmbSimOBEXCodec.h"
#include "backends/sim/qmbSimScenario.h"

namespace qmb {

class TqmbSimOBEXSession {
 public:
  explicit TqmbSimOBEXSession(const TqmbSimPush& push);

  // Takes bytes received on the link and appends the answers they call for, in order. False when
  // the bytes cannot be framed as OBEX packets, so the link should go.
  bool Receive(std::span<const std::uint8_t> bytes, std::vector<TqmbSimBytes>& answers);

 private:
  TqmbSimBytes Answer(const TqmbSimBytes& request);
  TqmbSimBytes AnswerConnect(const TqmbSimBytes& request) const;
  // Accept mode: collects the object and stores it with the final packet.
  std::uint8_t StorePut(const TqmbSimBytes& request);

  const TqmbSimPush push_;
  TqmbSimOBEXFramer framer_;
  std::optional<TqmbSimIncoming> incoming_;
};

}  // namespace qmb
