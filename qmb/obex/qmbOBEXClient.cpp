/*
 * Drives the client side of an OBEX session over the inherited connection, one operation at a
 * time. Each public call checks the connection, session_ and operation_, builds its request with
 * the qmbOBEX helpers and writes it. HandleData cuts received bytes into whole packets, and
 * HandlePacket routes each by operation_ to a handler that sends the next packet or finishes
 * through Complete, CompleteGet or CompleteFolderListing. Only connect and put answers are timed,
 * by one sink timer checked against answerDue_.
 */
#include "obex/qmbOBEXClient.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/qmbErrors.h"
#include "obex/qmbOBEXPacket.h"
#include "obex/qmbOBEXResponses.h"

namespace qmb {

namespace {

// A Length header sizes a received object for progress only; memory follows the
// bytes that come.
constexpr std::size_t kMostReservedAhead = 1 << 20;

// Names equal to the folder-up or root markers are refused wherever a call acts on an object;
// ChangeFolder alone accepts them.
bool IsFolderMove(const std::string& name) {
  return name == QMB_OBEX_FOLDER_UP || name == QMB_OBEX_FOLDER_ROOT;
}

// Clears a flag when the scope ends, also through an exception from an event
// handler.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::optional<std::uint64_t> qmbStreamSize(std::istream& stream) {
  // Clearing first lets a stream that already hit end of file be measured. Seeking back to 0 means
  // a put always sends from the start. An unseekable stream yields no size, and its error state is
  // cleared.
  stream.clear();
  const std::streamoff end = stream.seekg(0, std::ios::end).tellg();
  stream.seekg(0);
  if (end < 0 || !stream) {
    stream.clear();
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(end);
}

TqmbCustomOBEXClient::TqmbCustomOBEXClient() {
  IrDAParams()->SetNineWire(false);
}

TqmbCustomOBEXClient::~TqmbCustomOBEXClient() {
  Disconnect();
}

void TqmbCustomOBEXClient::SetOBEXParams(const TqmbClientOBEXParams* value) {
  CheckParamsChange(value, "OBEXParams object is not valid.");
  obexParams_.Assign(value);
}

TqmbBytes TqmbCustomOBEXClient::ApplicationParameters(TqmbOBEXOperation) const {
  return {};
}

std::int32_t TqmbCustomOBEXClient::CheckOperation() const {
  // Checks run connection, then session, then operation; callers treat any nonzero code as the
  // refusal to return.
  if (!IsConnected()) return QMB_NOT_CONNECTED;
  if (session_ != ssConnected) return QMB_OBEX_SESSION_NOT_ACTIVE;
  if (operation_ != opNone) return QMB_OBEX_OPERATION_IN_PROGRESS;
  return QMB_SUCCESS;
}

TqmbOBEXRequestContext TqmbCustomOBEXClient::Context(TqmbOBEXOperation operation) const {
  return {connectionId_, ApplicationParameters(operation)};
}

std::int32_t TqmbCustomOBEXClient::Send(std::span<const std::uint8_t> packet) {
  return Write(packet.data(), packet.size());
}

std::int32_t TqmbCustomOBEXClient::SendRequest(TqmbOBEXOperation operation,
                                               const std::optional<TqmbBytes>& request) {
  // A request builder that failed gives no request and leaves the client state alone; a failed
  // write below frees the client for the next operation.
  if (!request) return QMB_INVALID_ARGUMENT;
  operation_ = operation;
  const std::int32_t written = Send(*request);
  if (written != QMB_SUCCESS) operation_ = opNone;
  return written;
}

TqmbBytes TqmbCustomOBEXClient::WhoBytes() const {
  return qmbOBEXIdentifierBytes(obexParams_.Who(), obexParams_.WhoAsString());
}

std::int32_t TqmbCustomOBEXClient::SendTimed(std::span<const std::uint8_t> packet) {
  // The deadline is set before writing. If no timer can be armed nothing is sent, and a failed
  // write stops the timer again.
  if (!AwaitAnswer()) return QMB_OUT_OF_RESOURCES;
  const std::int32_t written = Send(packet);
  if (written != QMB_SUCCESS) StopResponseTimer();
  return written;
}

bool TqmbCustomOBEXClient::AwaitAnswer() {
  const TqmbSinkPtr sink = Sink();
  if (!sink) return false;
  const Milliseconds timeout(obexParams_.Timeout());
  answerDue_ = sink->Loop().now() + timeout;
  // A running timer is reused rather than restarted. With a 5000 ms timeout, a timer armed at 0
  // and the next answer expected from 1200, the timer fires at 5000; HandleResponseTimer then sees
  // the deadline of 6200 is still ahead and rearms for 1200 ms.
  return responseTimer_ != 0 || ArmResponseTimer(timeout);
}

bool TqmbCustomOBEXClient::ArmResponseTimer(Milliseconds delay) {
  const TqmbSinkPtr sink = Sink();
  if (!sink) return false;
  responseTimer_ = sink->StartTimer(delay, [this] {
    // The id is cleared before the handler runs, so the handler can arm a fresh timer in its
    // place.
    responseTimer_ = 0;
    HandleResponseTimer();
  });
  return responseTimer_ != 0;
}

// The timer was armed for an earlier answer; a later one may still have time.
void TqmbCustomOBEXClient::HandleResponseTimer() {
  // No deadline means the awaited answer came and none is pending, so the lapsed timer is simply
  // dropped.
  if (!answerDue_) return;
  const TimePoint now = Sink()->Loop().now();
  if (now < *answerDue_) {
    // Rounded up so the rearmed timer never fires just short of the deadline.
    ArmResponseTimer(std::chrono::ceil<Milliseconds>(*answerDue_ - now));
    return;
  }
  answerDue_.reset();
  HandleResponseTimeout();
}

void TqmbCustomOBEXClient::StopResponseTimer() {
  answerDue_.reset();
  if (responseTimer_ == 0) return;
  if (const TqmbSinkPtr sink = Sink()) sink->KillTimer(responseTimer_);
  responseTimer_ = 0;
}

void TqmbCustomOBEXClient::HandleResponseTimeout() {
  // Only connect and put arm the timer, so only they can time out. A connect that times out ends
  // the session before its event, and then the connection is closed.
  if (operation_ == opConnect) {
    session_ = ssClosing;
    EndSession();
    Complete(opConnect, QMB_TIMEOUT);
    Disconnect();
  } else if (operation_ == opPut) {
    Complete(opPut, QMB_TIMEOUT);
    Disconnect();
  }
}

std::int32_t TqmbCustomOBEXClient::OBEXConnect() {
  if (!IsConnected()) return QMB_NOT_CONNECTED;
  if (session_ != ssIdle) return QMB_OBEX_SESSION_ACTIVE;
  if (operation_ != opNone) return QMB_OBEX_OPERATION_IN_PROGRESS;
  const auto request = qmbOBEXConnectRequest(
      obexParams_.PacketSize(),
      qmbOBEXIdentifierBytes(obexParams_.Target(), obexParams_.TargetAsString()), WhoBytes());
  if (!request) return QMB_INVALID_ARGUMENT;
  // Session and operation are set before the write and restored if it fails.
  session_ = ssConnecting;
  operation_ = opConnect;
  const std::int32_t result = SendTimed(*request);
  if (result != QMB_SUCCESS) {
    session_ = ssIdle;
    operation_ = opNone;
  }
  return result;
}

std::int32_t TqmbCustomOBEXClient::OBEXDisconnect() {
  if (operation_ != opNone) return QMB_OBEX_OPERATION_IN_PROGRESS;
  if (session_ != ssConnected) return QMB_OBEX_SESSION_NOT_ACTIVE;
  if (!IsConnected()) return QMB_NOT_CONNECTED;
  // No timer guards the disconnect answer; ssClosing marks the wait and is undone if the write
  // fails.
  session_ = ssClosing;
  const std::int32_t written = SendRequest(opDisconnect, qmbOBEXDisconnectRequest());
  if (written != QMB_SUCCESS) session_ = ssConnected;
  return written;
}

std::int32_t TqmbCustomOBEXClient::Put(const std::string& name, std::istream* stream,
                                       const std::string& type) {
  if (const std::int32_t refused = CheckOperation()) return refused;
  if ((name.empty() && type.empty()) || IsFolderMove(name) || stream == nullptr) {
    return QMB_INVALID_ARGUMENT;
  }
  // The Length header states the size before the first byte goes.
  const auto size = qmbStreamSize(*stream);
  // The size must fit the 32-bit Length header and be above zero, so an empty stream or a 5 GB one
  // is refused before anything is sent.
  if (!size || *size == 0 || *size > std::numeric_limits<std::uint32_t>::max()) {
    return QMB_INVALID_ARGUMENT;
  }
  const auto request =
      qmbOBEXPutRequest(Context(opPut), name, type, WhoBytes(), static_cast<std::uint32_t>(*size));
  if (!request) return QMB_INVALID_ARGUMENT;
  // Put state is set only once the request is built and is rolled back if it cannot be sent. The
  // body builder takes the server's maximum packet size and the connection id from connect.
  operation_ = opPut;
  abortRequested_ = false;
  putStream_ = stream;
  putSize_ = static_cast<std::uint32_t>(*size);
  putBody_.emplace(serverMaxPacket_, connectionId_);
  finalSent_ = false;
  objectPosition_ = 0;
  const std::int32_t result = SendTimed(*request);
  if (result != QMB_SUCCESS) {
    operation_ = opNone;
    putStream_ = nullptr;
    putBody_.reset();
  }
  return result;
}

std::int32_t TqmbCustomOBEXClient::Get(const std::string& name, const std::string& type) {
  if (const std::int32_t refused = CheckOperation()) return refused;
  if ((name.empty() && type.empty()) || IsFolderMove(name)) return QMB_INVALID_ARGUMENT;
  // A failed build reaches SendRequest as no request and is refused there, after the receive
  // buffer was already reset.
  const auto request = qmbOBEXGetRequest(Context(opGet), name, type, WhoBytes());
  abortRequested_ = false;
  object_.clear();
  objectPosition_ = 0;
  announcedSize_ = 0;
  firstResponse_ = true;
  return SendRequest(opGet, request);
}

std::int32_t TqmbCustomOBEXClient::Delete(const std::string& name) {
  if (const std::int32_t refused = CheckOperation()) return refused;
  if (name.empty() || IsFolderMove(name)) return QMB_INVALID_ARGUMENT;
  return SendRequest(opDelete, qmbOBEXDeleteRequest(Context(opDelete), name));
}

std::int32_t TqmbCustomOBEXClient::ChangeFolder(const std::string& name) {
  if (const std::int32_t refused = CheckOperation()) return refused;
  if (name.empty()) return QMB_INVALID_ARGUMENT;
  return SendRequest(opChangeFolder, qmbOBEXSetPathRequest(Context(opChangeFolder), name, false));
}

std::int32_t TqmbCustomOBEXClient::CreateFolder(const std::string& name) {
  if (const std::int32_t refused = CheckOperation()) return refused;
  if (name.empty() || IsFolderMove(name)) return QMB_INVALID_ARGUMENT;
  return SendRequest(opCreateFolder, qmbOBEXSetPathRequest(Context(opCreateFolder), name, true));
}

std::int32_t TqmbCustomOBEXClient::GetFolderListing() {
  if (const std::int32_t refused = CheckOperation()) return refused;
  object_.clear();
  objectPosition_ = 0;
  return SendRequest(opFolderListing, qmbOBEXFolderListingRequest(Context(opFolderListing)));
}

std::int32_t TqmbCustomOBEXClient::Abort() {
  if (!IsConnected()) return QMB_NOT_CONNECTED;
  if (session_ != ssConnected) return QMB_OBEX_SESSION_NOT_ACTIVE;
  if (operation_ == opAbort) return QMB_OBEX_OPERATION_IN_PROGRESS;
  if (operation_ != opPut && operation_ != opGet) return QMB_OBEX_OPERATION_NOT_ACTIVE;
  // This only sets a flag. The abort packet goes out when the next continue response arrives, in
  // place of the next put packet or get continuation.
  abortRequested_ = true;
  return QMB_SUCCESS;
}

bool TqmbCustomOBEXClient::HandleData(const std::uint8_t* data, std::size_t size) {
  responses_.insert(responses_.end(), data, data + size);
  for (;;) {
    const auto length = qmbOBEXPacketLength(responses_);
    // Bytes stay buffered until a length can be read and the whole packet is in; if a packet's
    // length is 20 and 10 bytes arrived, it waits for the other 10. Packets arriving while no
    // operation runs are dropped.
    if (!length || responses_.size() < *length) break;
    const auto end = responses_.begin() + static_cast<std::ptrdiff_t>(*length);
    const TqmbBytes packet(responses_.begin(), end);
    responses_.erase(responses_.begin(), end);
    if (operation_ != opNone) HandlePacket(packet);
  }
  return true;
}

void TqmbCustomOBEXClient::HandlePacket(const TqmbBytes& packet) {
  const std::uint8_t code = packet[0];
  switch (operation_) {
    case opConnect:
      return HandleConnectResponse(packet);
    case opDisconnect:
      return HandleDisconnectResponse();
    case opPut:
      return HandlePutResponse(code);
    case opGet:
      return HandleGetResponse(packet);
    case opDelete:
    case opChangeFolder:
    case opCreateFolder:
      return Complete(operation_, qmbOBEXResult(code));
    case opFolderListing:
      return HandleFolderListingResponse(packet);
    case opAbort:
      return HandleAbortResponse();
    case opNone:
      return;
  }
}

void TqmbCustomOBEXClient::HandleConnectResponse(const TqmbBytes& packet) {
  StopResponseTimer();
  const std::uint8_t code = packet[0];
  const std::int32_t result = qmbOBEXResult(code);
  // The server's packet limit and connection id are read only from a success response.
  if (code == QMB_OBEX_RSP_SUCCESS) {
    const TqmbOBEXConnectInfo info = qmbOBEXReadConnectResponse(packet);
    serverMaxPacket_ = info.ServerMaxPacket;
    connectionId_ = info.ConnectionId;
  }
  if (result == QMB_SUCCESS) {
    session_ = ssConnected;
  } else {
    session_ = ssClosing;
    EndSession();
  }
  Complete(opConnect, result);
}

void TqmbCustomOBEXClient::HandleDisconnectResponse() {
  EndSession();
  // The disconnect answer ends the session whatever its code; the connection itself stays open.
  if (OnOBEXDisconnect) OnOBEXDisconnect(this);
}

void TqmbCustomOBEXClient::HandlePutResponse(std::uint8_t code) {
  // The timer keeps running for the next packet's answer.
  answerDue_.reset();
  // Any code but continue ends the put, success included, with its mapped result.
  if (code != QMB_OBEX_RSP_CONTINUE) return Complete(opPut, qmbOBEXResult(code));
  // Nothing is left to send after the final packet, so a receiver that still
  // asks for more cannot be answered.
  if (finalSent_) return Complete(opPut, QMB_OBEX_UNKNOWN_RESPONSE);
  if (abortRequested_) return SendAbort();
  if (OnOBEXProgress) {
    OnOBEXProgress(this, static_cast<std::uint32_t>(objectPosition_), putSize_);
    // The handler may have ended the put, for instance by disconnecting.
    if (operation_ != opPut) return;
  }
  if (!NextPutPacket()) return Complete(opPut, QMB_FILE_NOT_AVAILABLE);
  // Every answer is timed: a receiver may fall silent at any packet.
  if (!AwaitAnswer()) return Complete(opPut, QMB_OUT_OF_RESOURCES);
  // A nonzero write result ends the put with that code.
  if (const std::int32_t written = Send(putBody_->Packet())) Complete(opPut, written);
}

bool TqmbCustomOBEXClient::NextPutPacket() {
  // Each packet carries as many bytes as fit, and the call after the data runs out has count 0 and
  // marks finalSent_. For example, 1000 bytes with room for 400 go out as 400, 400, 200 and then
  // 0.
  const std::size_t count = std::min<std::size_t>(putBody_->Capacity(), putSize_ - objectPosition_);
  const std::span<std::uint8_t> room = putBody_->Next(count);
  if (count > 0) {
    putStream_->read(reinterpret_cast<char*>(room.data()), static_cast<std::streamsize>(count));
    // A short read means the stream gave fewer bytes than it was measured to hold.
    if (putStream_->gcount() != static_cast<std::streamsize>(count)) return false;
  }
  objectPosition_ += count;
  finalSent_ = count == 0;
  return true;
}

void TqmbCustomOBEXClient::AppendBody(const TqmbBytes& packet) {
  const auto body = qmbOBEXFirstBody(packet);
  // Only the first Body header of a packet is taken; objectPosition_ then counts every byte
  // received.
  if (!body) return;
  object_.insert(object_.end(), body->begin(), body->end());
  objectPosition_ = object_.size();
}

void TqmbCustomOBEXClient::HandleGetResponse(const TqmbBytes& packet) {
  const std::uint8_t code = packet[0];
  if (firstResponse_) {
    firstResponse_ = false;
    // Only the first response's Length is used, and the reservation it sizes is capped at 1 MiB;
    // an announced 50 MB object reserves 1 MiB and grows as bytes come.
    if (const auto length = qmbOBEXFindLength(packet)) {
      announcedSize_ = *length;
      object_.reserve(std::min<std::size_t>(announcedSize_, kMostReservedAhead));
    }
  }
  if (qmbOBEXFirstBody(packet)) {
    AppendBody(packet);
    if (OnOBEXProgress) {
      OnOBEXProgress(this, static_cast<std::uint32_t>(objectPosition_),
                     static_cast<std::uint32_t>(std::max(announcedSize_, object_.size())));
      if (operation_ != opGet) return;
    }
  }
  if (code != QMB_OBEX_RSP_CONTINUE) return CompleteGet(qmbOBEXResult(code));
  if (abortRequested_) return SendAbort();
  // Continuations of a get are not timed.
  if (const std::int32_t written = Send(qmbOBEXGetContinuation(connectionId_))) {
    CompleteGet(written);
  }
}

void TqmbCustomOBEXClient::HandleFolderListingResponse(const TqmbBytes& packet) {
  const std::uint8_t code = packet[0];
  AppendBody(packet);
  // A listing reports no progress and has no abort path.
  if (code != QMB_OBEX_RSP_CONTINUE) return CompleteFolderListing(qmbOBEXResult(code));
  if (const std::int32_t written = Send(qmbOBEXGetContinuation(connectionId_))) {
    CompleteFolderListing(written);
  }
}

void TqmbCustomOBEXClient::SendAbort() {
  // The interrupted operation is kept so the abort answer can complete it. A failed write puts it
  // back, and the abort flag stays set.
  savedOperation_ = operation_;
  operation_ = opAbort;
  if (Send(qmbOBEXAbortRequest(connectionId_)) != QMB_SUCCESS) operation_ = savedOperation_;
}

void TqmbCustomOBEXClient::HandleAbortResponse() {
  // Whatever the code of the abort answer, the saved get or put ends as cancelled.
  abortRequested_ = false;
  operation_ = savedOperation_;
  if (operation_ == opGet) return CompleteGet(QMB_CANCELLED_BY_USER);
  Complete(opPut, QMB_CANCELLED_BY_USER);
}

void TqmbCustomOBEXClient::Complete(TqmbOBEXOperation operation, std::int32_t error) {
  if (operation == opGet) return CompleteGet(error);
  if (operation == opFolderListing) return CompleteFolderListing(error);
  // operation_ is reset before the event fires, so its handler can start the next operation;
  // leftover received bytes are discarded.
  operation_ = opNone;
  responses_.clear();
  TqmbOBEXCompleteEvent* event = nullptr;
  switch (operation) {
    case opConnect:
      event = &OnOBEXConnect;
      break;
    case opPut:
      StopResponseTimer();
      putStream_ = nullptr;
      putBody_.reset();
      event = &OnOBEXPutComplete;
      break;
    case opDelete:
      event = &OnOBEXDeleteComplete;
      break;
    case opChangeFolder:
      event = &OnOBEXChangeFolderComplete;
      break;
    case opCreateFolder:
      event = &OnOBEXCreateFolderComplete;
      break;
    default:
      return;
  }
  if (*event) (*event)(this, error);
}

void TqmbCustomOBEXClient::CompleteGet(std::int32_t error) {
  operation_ = opNone;
  responses_.clear();
  // The object is moved out before the handler runs, so the handler may start another get. The
  // stream it receives exists only for the call.
  const TqmbBytes object = std::move(object_);
  object_.clear();
  if (!OnOBEXGetComplete) return;
  if (error != QMB_SUCCESS) return OnOBEXGetComplete(this, error, nullptr);
  std::istringstream stream(std::string(object.begin(), object.end()));
  OnOBEXGetComplete(this, error, &stream);
}

void TqmbCustomOBEXClient::CompleteFolderListing(std::int32_t error) {
  operation_ = opNone;
  responses_.clear();
  const std::string listing(object_.begin(), object_.end());
  object_.clear();
  if (!OnOBEXFolderListingComplete) return;
  if (error != QMB_SUCCESS) return OnOBEXFolderListingComplete(this, nullptr, error);
  // The listing is parsed only on success, and the parsed objects live only for the handler call.
  const auto objects = qmbReadFolderListing(listing);
  OnOBEXFolderListingComplete(this, objects.get(), error);
}

void TqmbCustomOBEXClient::EndSession() {
  // Resets all session and transfer state, including operation_, without firing any event.
  session_ = ssIdle;
  connectionId_ = 0;
  serverMaxPacket_ = 0;
  responses_.clear();
  operation_ = opNone;
  putStream_ = nullptr;
  putBody_.reset();
  object_.clear();
}

void TqmbCustomOBEXClient::Disconnect() {
  // An event below may ask for Disconnect again; this call closes everything
  // anyway.
  if (disconnecting_) return;
  FlagScope scope(disconnecting_);
  // The session counts as connected only if the OBEX connect had completed. Only then is the
  // pending operation reported as terminated and OnOBEXDisconnect fired; a pending connect,
  // disconnect or abort gets no completion here.
  const bool wasConnected = session_ == ssConnected;
  session_ = ssClosing;
  StopResponseTimer();
  const TqmbOBEXOperation pending = operation_;
  if (wasConnected && pending != opConnect && pending != opDisconnect && pending != opAbort) {
    Complete(pending, QMB_CONNECTION_TERMINATED);
  }
  EndSession();
  if (wasConnected && OnOBEXDisconnect) OnOBEXDisconnect(this);
  // The connection is closed last, after every event has run.
  TqmbCustomClientConnection::Disconnect();
}

}  // namespace qmb
