/*
 * Builds each OBEX request packet the client sends from a context (connection ID and application
 * parameters), names, types and Who bytes. Each builder starts a TqmbOBEXPacket, puts the
 * Connection ID header first when the ID is nonzero, adds optional headers only when they are
 * non-empty and returns Finish's result, so an oversized request comes back as nullopt.
 * TqmbOBEXPutBody instead reuses one buffer for every body packet of a put and hands back the span
 * the caller fills with object bytes.
 */
#include "obex/qmbOBEXRequests.h"

#include <algorithm>
#include <utility>

#include "obex/qmbOBEXPacket.h"

namespace qmb {

namespace {

constexpr char kFolderListingType[] = "x-obex/folder-listing";
constexpr std::uint8_t kSetPathBackUp = 0x01;
constexpr std::uint8_t kSetPathDontCreate = 0x02;
// Connection ID header: identifier plus four-byte value.
constexpr std::size_t kConnectionIdSize = 5;
// Body or End-of-Body header without payload: identifier plus 16-bit length.
constexpr std::size_t kBodyHeaderSize = 3;
// OBEX's smallest maximum packet length; it stands in for one that leaves no
// room for data.
constexpr std::uint16_t kSmallestMaxPacket = 255;

// An ID of 0 adds no header, which is how requests before or without a session are built.
TqmbOBEXPacket& WithId(TqmbOBEXPacket& packet, std::uint32_t connectionId) {
  if (connectionId != 0) packet.Int(QMB_OBEX_HI_CONNECTION_ID, connectionId);
  return packet;
}

void AddIfAny(TqmbOBEXPacket& packet, std::uint8_t id, const TqmbBytes& payload) {
  if (!payload.empty()) packet.Sequence(id, payload);
}

void AddTypeIfAny(TqmbOBEXPacket& packet, const std::string& type) {
  if (!type.empty()) packet.Sequence(QMB_OBEX_HI_TYPE, qmbOBEXTypeBytes(type));
}

void AddNameIfAny(TqmbOBEXPacket& packet, const std::string& name) {
  if (!name.empty()) packet.Sequence(QMB_OBEX_HI_NAME, qmbOBEXNameBytes(name));
}

}  // namespace

std::optional<TqmbBytes> qmbOBEXConnectRequest(std::uint16_t packetSize, const TqmbBytes& target,
                                               const TqmbBytes& who) {
  // After the frame: version, flags 0 and the client's maximum packet length, then Target and Who
  // only when given.
  TqmbOBEXPacket packet(QMB_OBEX_CONNECT);
  packet.Byte(QMB_OBEX_VERSION).Byte(0).Word(packetSize);
  AddIfAny(packet, QMB_OBEX_HI_TARGET, target);
  AddIfAny(packet, QMB_OBEX_HI_WHO, who);
  return packet.Finish();
}

TqmbBytes qmbOBEXDisconnectRequest() {
  // Dereferenced without a check because a packet of only the frame always fits.
  return *TqmbOBEXPacket(QMB_OBEX_DISCONNECT).Finish();
}

std::optional<TqmbBytes> qmbOBEXPutRequest(const TqmbOBEXRequestContext& context,
                                           const std::string& name, const std::string& type,
                                           const TqmbBytes& who, std::uint32_t objectSize) {
  TqmbOBEXPacket packet(QMB_OBEX_PUT);
  WithId(packet, context.ConnectionId);
  AddTypeIfAny(packet, type);
  AddIfAny(packet, QMB_OBEX_HI_WHO, who);
  // The Length header carries the size taken before the put starts; the body itself follows in
  // TqmbOBEXPutBody packets.
  packet.Int(QMB_OBEX_HI_LENGTH, objectSize);
  AddNameIfAny(packet, name);
  AddIfAny(packet, QMB_OBEX_HI_APP_PARAMETERS, context.AppParameters);
  return packet.Finish();
}

TqmbOBEXPutBody::TqmbOBEXPutBody(std::uint16_t serverMaxPacket, std::uint32_t connectionId)
    : connectionId_(connectionId),
      headers_(QMB_OBEX_FRAME_SIZE + (connectionId != 0 ? kConnectionIdSize : 0) +
               kBodyHeaderSize) {
  const std::size_t limit =
      serverMaxPacket > headers_ ? serverMaxPacket : std::size_t{kSmallestMaxPacket};
  capacity_ = limit - headers_;
  bytes_.reserve(limit);
}

std::span<std::uint8_t> TqmbOBEXPutBody::Next(std::size_t count) {
  const bool last = count == 0;
  // count 0 builds the final PUT with an empty End-of-Body header; any other count builds a
  // non-final PUT with a Body header of count bytes. Reusing bytes_ keeps the reserved memory
  // across packets.
  TqmbOBEXPacket packet(last ? QMB_OBEX_PUT | QMB_OBEX_FINAL : QMB_OBEX_PUT, std::move(bytes_));
  WithId(packet, connectionId_).Room(last ? QMB_OBEX_HI_END_OF_BODY : QMB_OBEX_HI_BODY, count);
  // At most the server's maximum, so it always fits a 16-bit length.
  bytes_ = *packet.Finish();
  // The span covers exactly the count bytes Room reserved; the caller writes the object data there
  // before sending bytes_. count must not exceed capacity_ for the packet to stay within the
  // server's maximum.
  return std::span(bytes_).subspan(headers_);
}

std::optional<TqmbBytes> qmbOBEXGetRequest(const TqmbOBEXRequestContext& context,
                                           const std::string& name, const std::string& type,
                                           const TqmbBytes& who) {
  TqmbOBEXPacket packet(QMB_OBEX_GET);
  WithId(packet, context.ConnectionId);
  AddTypeIfAny(packet, type);
  AddIfAny(packet, QMB_OBEX_HI_WHO, who);
  AddNameIfAny(packet, name);
  AddIfAny(packet, QMB_OBEX_HI_APP_PARAMETERS, context.AppParameters);
  return packet.Finish();
}

// A bare final GET with only the Connection ID, sent to ask for the next part of an object.
TqmbBytes qmbOBEXGetContinuation(std::uint32_t connectionId) {
  TqmbOBEXPacket packet(QMB_OBEX_GET);
  return *WithId(packet, connectionId).Finish();
}

std::optional<TqmbBytes> qmbOBEXFolderListingRequest(const TqmbOBEXRequestContext& context) {
  TqmbOBEXPacket packet(QMB_OBEX_GET);
  WithId(packet, context.ConnectionId);
  AddTypeIfAny(packet, kFolderListingType);
  // An empty Name header, sent even though it has no payload, asks for the listing of the current
  // folder.
  packet.Sequence(QMB_OBEX_HI_NAME, {});
  AddIfAny(packet, QMB_OBEX_HI_APP_PARAMETERS, context.AppParameters);
  return packet.Finish();
}

std::optional<TqmbBytes> qmbOBEXDeleteRequest(const TqmbOBEXRequestContext& context,
                                              const std::string& name) {
  // A final PUT with a Name and no body header, which is how a delete is requested.
  TqmbOBEXPacket packet(QMB_OBEX_PUT | QMB_OBEX_FINAL);
  WithId(packet, context.ConnectionId).Sequence(QMB_OBEX_HI_NAME, qmbOBEXNameBytes(name));
  AddIfAny(packet, QMB_OBEX_HI_APP_PARAMETERS, context.AppParameters);
  return packet.Finish();
}

std::optional<TqmbBytes> qmbOBEXSetPathRequest(const TqmbOBEXRequestContext& context,
                                               const std::string& folder, bool create) {
  // ".." and "\\" are special only when not creating; creating a folder with either name sends it
  // as an ordinary name.
  const bool up = !create && folder == QMB_OBEX_FOLDER_UP;
  const bool root = !create && folder == QMB_OBEX_FOLDER_ROOT;
  // Flags: create gives 0; a plain change gives 0x02; going up gives 0x03.
  std::uint8_t flags = create ? 0 : kSetPathDontCreate;
  if (up) flags |= kSetPathBackUp;
  TqmbOBEXPacket packet(QMB_OBEX_SETPATH);
  WithId(packet.Byte(flags).Byte(0), context.ConnectionId);
  // Going up sends no Name header; the root sends an empty one; any other folder sends its name.
  if (!up) packet.Sequence(QMB_OBEX_HI_NAME, root ? TqmbBytes{} : qmbOBEXNameBytes(folder));
  AddIfAny(packet, QMB_OBEX_HI_APP_PARAMETERS, context.AppParameters);
  return packet.Finish();
}

// Only the Connection ID follows the ABORT opcode; the packet always fits, so Finish is
// dereferenced directly.
TqmbBytes qmbOBEXAbortRequest(std::uint32_t connectionId) {
  TqmbOBEXPacket packet(QMB_OBEX_ABORT);
  return *WithId(packet, connectionId).Finish();
}

}  // namespace qmb
