// The requests an OBEX client writes, byte for byte. Every builder gives
// nothing when the request would not fit a 16-bit packet length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "obex/qmbOBEXText.h"

namespace qmb {

// What requests of a session carry besides their own headers.
struct TqmbOBEXRequestContext {
  std::uint32_t ConnectionId = 0;  // 0: no Connection-Id header
  TqmbBytes AppParameters;         // empty: no Application-parameters header
};

// The folder names ChangeFolder treats as moves rather than folders.
constexpr const char* QMB_OBEX_FOLDER_UP = "..";
constexpr const char* QMB_OBEX_FOLDER_ROOT = "\\";

// Target and Who are header payloads; empty ones are left out.
std::optional<TqmbBytes> qmbOBEXConnectRequest(std::uint16_t packetSize, const TqmbBytes& target,
                                               const TqmbBytes& who);
TqmbBytes qmbOBEXDisconnectRequest();
// The first PUT packet: headers and the object's size, no body. Empty name or
// type: no header.
std::optional<TqmbBytes> qmbOBEXPutRequest(const TqmbOBEXRequestContext& context,
                                           const std::string& name, const std::string& type,
                                           const TqmbBytes& who, std::uint32_t objectSize);
// The body packets of one put, made one after another in a single buffer: the
// object's bytes are read straight into their place behind the headers, and
// each packet is filled up to the server's maximum packet length.
class TqmbOBEXPutBody {
 public:
  // The Connection-Id header takes room only when one is sent (not 0).
  TqmbOBEXPutBody(std::uint16_t serverMaxPacket, std::uint32_t connectionId);

  // The most object bytes one packet carries.
  std::size_t Capacity() const { return capacity_; }
  // Makes the next packet for count bytes (at most Capacity) and gives the room
  // they go into; count 0 makes the final packet with an empty End-of-Body.
  std::span<std::uint8_t> Next(std::size_t count);
  // The packet Next made, once its room has been filled.
  std::span<const std::uint8_t> Packet() const { return bytes_; }

 private:
  std::uint32_t connectionId_;
  std::size_t headers_;
  std::size_t capacity_;
  TqmbBytes bytes_;
};
std::optional<TqmbBytes> qmbOBEXGetRequest(const TqmbOBEXRequestContext& context,
                                           const std::string& name, const std::string& type,
                                           const TqmbBytes& who);
TqmbBytes qmbOBEXGetContinuation(std::uint32_t connectionId);
std::optional<TqmbBytes> qmbOBEXFolderListingRequest(const TqmbOBEXRequestContext& context);
// A PUT without body.
std::optional<TqmbBytes> qmbOBEXDeleteRequest(const TqmbOBEXRequestContext& context,
                                              const std::string& name);
// SETPATH: create (and enter) the folder, or enter it, or move up or to the
// root.
std::optional<TqmbBytes> qmbOBEXSetPathRequest(const TqmbOBEXRequestContext& context,
                                               const std::string& folder, bool create);
TqmbBytes qmbOBEXAbortRequest(std::uint32_t connectionId);

}  // namespace qmb
