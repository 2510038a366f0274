/*
 * Answers one link's OBEX requests according to the phone's push mode. Receive frames the incoming
 * bytes and answers each complete request in order. PUT packets are collected into an incoming
 * object that outlives the request and is stored on the final packet. Oversized requests, bad
 * requests, DISCONNECT and ABORT drop any partial object, whose destructor removes its temporary
 * file.
 */
#include "backends/sim/qmbSimOBEXSession.h"

namespace qmb {

TqmbSimOBEXSession::TqmbSimOBEXSession(const TqmbSimPush& push) : push_(push) {}

bool TqmbSimOBEXSession::Receive(std::span<const std::uint8_t> bytes,
                                 std::vector<TqmbSimBytes>& answers) {
  // A silent phone swallows every byte and never answers, yet keeps the link.
  if (push_.Mode == TqmbSimPushMode::Silent) return true;
  std::vector<TqmbSimBytes> requests;
  const bool framed = framer_.Take(bytes, requests);
  // Requests framed before a framing failure are still answered.
  for (const TqmbSimBytes& request : requests)
    answers.push_back(Answer(request));
  return framed;
}

TqmbSimBytes TqmbSimOBEXSession::Answer(const TqmbSimBytes& request) {
  const std::uint8_t opcode = request[0];
  // CONNECT is answered before the size check, whatever its length.
  if (opcode == QMB_SIM_OBEX_CONNECT) return AnswerConnect(request);
  // The phone announced how much it takes in one packet.
  if (request.size() > push_.MaxPacket) {
    incoming_.reset();
    return qmbSimOBEXResponse(QMB_SIM_OBEX_ENTITY_TOO_LARGE);
  }
  switch (opcode) {
    case QMB_SIM_OBEX_PUT:
    // 0x02 is a PUT with more packets to come; 0x82 is the final one.
    case QMB_SIM_OBEX_PUT | QMB_SIM_OBEX_FINAL:
      // Respond mode answers with its fixed code and stores nothing.
      return qmbSimOBEXResponse(push_.Mode == TqmbSimPushMode::Respond ? push_.PutResponse
                                                                       : StorePut(request));
    case QMB_SIM_OBEX_DISCONNECT:
    case QMB_SIM_OBEX_ABORT:
      incoming_.reset();
      return qmbSimOBEXResponse(QMB_SIM_OBEX_SUCCESS);
    default:
      return qmbSimOBEXResponse(QMB_SIM_OBEX_NOT_IMPLEMENTED);
  }
}

TqmbSimBytes TqmbSimOBEXSession::AnswerConnect(const TqmbSimBytes& request) const {
  // Shorter than 7 bytes, it cannot carry the version, flags and maximum packet length.
  if (request.size() < QMB_SIM_OBEX_CONNECT_PREFIX) {
    return qmbSimOBEXResponse(QMB_SIM_OBEX_BAD_REQUEST);
  }
  const std::uint8_t code =
      push_.Mode == TqmbSimPushMode::Respond ? push_.ConnectResponse : QMB_SIM_OBEX_SUCCESS;
  // Only a success carries the connection's parameters.
  if (code != QMB_SIM_OBEX_SUCCESS) return qmbSimOBEXResponse(code);
  return qmbSimOBEXConnectResponse(code, push_.MaxPacket);
}

std::uint8_t TqmbSimOBEXSession::StorePut(const TqmbSimBytes& request) {
  const auto headers = qmbSimOBEXHeaders(request, QMB_SIM_OBEX_PREFIX);
  if (!headers) {
    incoming_.reset();
    return QMB_SIM_OBEX_BAD_REQUEST;
  }
  // Made on the first PUT packet and kept across non-final ones, so Name and Body may arrive in
  // any packet; a later Name replaces an earlier one.
  if (!incoming_) incoming_.emplace(push_.Inbox);
  for (const TqmbSimOBEXHeader& header : *headers) {
    if (header.Id == QMB_SIM_OBEX_NAME) {
      const auto name = qmbSimOBEXNameText(header.Payload);
      if (!name || !incoming_->SetName(*name)) {
        incoming_.reset();
        return QMB_SIM_OBEX_BAD_REQUEST;
      }
    } else if (header.Id == QMB_SIM_OBEX_BODY || header.Id == QMB_SIM_OBEX_END_OF_BODY) {
      if (!incoming_->Append(header.Payload)) {
        incoming_.reset();
        return QMB_SIM_OBEX_INTERNAL_ERROR;
      }
    }
  }
  // A non-final packet keeps the object open for the next PUT.
  if ((request[0] & QMB_SIM_OBEX_FINAL) == 0) return QMB_SIM_OBEX_CONTINUE;
  std::uint8_t code = QMB_SIM_OBEX_BAD_REQUEST;
  // A final packet that has had no Name header is refused, and its bytes are discarded.
  if (incoming_->HasName()) {
    code = incoming_->Commit() ? QMB_SIM_OBEX_SUCCESS : QMB_SIM_OBEX_INTERNAL_ERROR;
  }
  incoming_.reset();
  return code;
}

}  // namespace qmb
