// An OBEX client on top of a client connection: one session, one request at a
// time, objects split into packets, answers watched by a response timer.
// Everything runs on the connection's owner thread; operations return at once
// and complete through events.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connections/qmbConnections.h"
#include "obex/qmbOBEXFileSystem.h"
#include "obex/qmbOBEXParams.h"
#include "obex/qmbOBEXRequests.h"
#include "obex/qmbOBEXText.h"

namespace qmb {

using TqmbOBEXCompleteEvent = std::function<void(TObject* Sender, std::int32_t Error)>;
using TqmbOBEXProgressEvent =
    std::function<void(TObject* Sender, std::uint32_t Position, std::uint32_t Size)>;
// The stream is the client's own, at position 0, valid during the event; nil on
// error.
using TqmbOBEXGetCompleteEvent =
    std::function<void(TObject* Sender, std::int32_t Error, std::istream* Stream)>;
// The list is destroyed after the event; nil on error.
using TqmbOBEXFolderListingEvent =
    std::function<void(TObject* Sender, TqmbFileSystemObjects* Objects, std::int32_t Error)>;
using TqmbOBEXNotifyEvent = std::function<void(TObject* Sender)>;

// The bytes from a stream's start to its end, the stream left at its start;
// nullopt for a stream that cannot seek.
std::optional<std::uint64_t> qmbStreamSize(std::istream& stream);

// The request whose response a client awaits.
enum TqmbOBEXOperation : std::uint8_t {
  opNone,
  opConnect,
  opDisconnect,
  opPut,
  opGet,
  opDelete,
  opChangeFolder,
  opCreateFolder,
  opFolderListing,
  opAbort,
};

// The OBEX session.
enum TqmbOBEXSessionState : std::uint8_t { ssIdle, ssConnecting, ssConnected, ssClosing };

class TqmbCustomOBEXClient : public TqmbCustomClientConnection {
 public:
  TqmbCustomOBEXClient();
  // Ends the session and closes the transport, with their events.
  ~TqmbCustomOBEXClient() override;

  // Opens the session on the connected transport: 0 (OnOBEXConnect follows),
  // 40, 100, 101, 1 or the write's code. An invalid hexadecimal Target or Who
  // raises qmbEInvalidArgument.
  std::int32_t OBEXConnect();
  // Closes the session: 0 (OnOBEXDisconnect follows), 101, 102, 40 or the
  // write's code.
  std::int32_t OBEXDisconnect();
  // Ends a pending operation with 47 and the session, then closes the
  // transport.
  void Disconnect() override;

  TqmbClientOBEXParams* OBEXParams() { return &obexParams_; }
  // Copies into the owned object; raises while the connection is in use or for
  // nil.
  void SetOBEXParams(const TqmbClientOBEXParams* value);

  TqmbOBEXCompleteEvent OnOBEXConnect;
  TqmbOBEXNotifyEvent OnOBEXDisconnect;

 protected:
  // Extra Application-parameters header bytes for a request of an operation;
  // none by default.
  virtual TqmbBytes ApplicationParameters(TqmbOBEXOperation operation) const;

  // Each returns 0 when the request was sent, else a result code and no event
  // follows. Common refusals: 40 transport not connected, 102 session not
  // connected, 101 an operation pending.
  virtual std::int32_t Delete(const std::string& name);
  virtual std::int32_t GetFolderListing();
  virtual std::int32_t Get(const std::string& name, const std::string& type);
  virtual std::int32_t CreateFolder(const std::string& name);
  // The stream is read packet by packet while the put runs: the caller keeps it
  // until OnOBEXPutComplete. Its size, at most 4 GB, is taken before anything is
  // read; a stream that cannot seek is refused with 5. A stream that ends before
  // that size ends the put with 404.
  virtual std::int32_t Put(const std::string& name, std::istream* stream, const std::string& type);
  // A folder name, ".." for one level up or "\\" for the root.
  virtual std::int32_t ChangeFolder(const std::string& name);
  // Answers the next Continue of the pending put or get with ABORT; it then
  // ends with 32.
  virtual std::int32_t Abort();

  bool HandleData(const std::uint8_t* data, std::size_t size) override;

  TqmbOBEXCompleteEvent OnOBEXDeleteComplete;
  TqmbOBEXFolderListingEvent OnOBEXFolderListingComplete;
  TqmbOBEXGetCompleteEvent OnOBEXGetComplete;
  TqmbOBEXCompleteEvent OnOBEXCreateFolderComplete;
  TqmbOBEXProgressEvent OnOBEXProgress;
  TqmbOBEXCompleteEvent OnOBEXPutComplete;
  TqmbOBEXCompleteEvent OnOBEXChangeFolderComplete;

 private:
  std::int32_t CheckOperation() const;
  TqmbOBEXRequestContext Context(TqmbOBEXOperation operation) const;
  // Writes a request for an operation that has no timer; on failure nothing
  // stays pending.
  std::int32_t SendRequest(TqmbOBEXOperation operation, const std::optional<TqmbBytes>& request);
  std::int32_t Send(std::span<const std::uint8_t> packet);
  // Writes a request whose answer is timed: 1 when the timer cannot start, else the write's code.
  std::int32_t SendTimed(std::span<const std::uint8_t> packet);
  // The Who header's payload; raises when Who is meant as hexadecimal text and is not.
  TqmbBytes WhoBytes() const;

  // Times the answer to the request about to be written. A put keeps one timer
  // running across its packets and only moves the time the answer is due, so
  // that a packet costs no timer of its own.
  bool AwaitAnswer();
  bool ArmResponseTimer(Milliseconds delay);
  void StopResponseTimer();
  void HandleResponseTimer();
  void HandleResponseTimeout();

  void HandlePacket(const TqmbBytes& packet);
  void HandleConnectResponse(const TqmbBytes& packet);
  void HandleDisconnectResponse();
  void HandlePutResponse(std::uint8_t code);
  // Reads the next body packet from the stream into the put's packet buffer, or
  // makes the final packet once the whole object has gone; false when the
  // stream ends too early.
  bool NextPutPacket();
  void HandleGetResponse(const TqmbBytes& packet);
  void HandleFolderListingResponse(const TqmbBytes& packet);
  void HandleAbortResponse();
  // Answers a Continue of a put or get with ABORT.
  void SendAbort();

  // Clears the operation and the receive buffer, then fires the operation's
  // completion event.
  void Complete(TqmbOBEXOperation operation, std::int32_t error);
  void CompleteGet(std::int32_t error);
  void CompleteFolderListing(std::int32_t error);
  // Session state 0 with nothing held.
  void EndSession();
  void AppendBody(const TqmbBytes& packet);

  TimerId responseTimer_ = 0;
  // When the awaited answer is due; none while no answer is awaited.
  std::optional<TimePoint> answerDue_;
  TqmbClientOBEXParams obexParams_{this};
  TqmbOBEXSessionState session_ = ssIdle;
  TqmbBytes responses_;
  TqmbOBEXOperation operation_ = opNone;
  TqmbOBEXOperation savedOperation_ = opNone;
  std::uint32_t connectionId_ = 0;
  std::uint16_t serverMaxPacket_ = 0;
  // The object being sent: the caller's stream, the buffer its packets are made
  // in, its size and whether the final packet has gone.
  std::istream* putStream_ = nullptr;
  std::optional<TqmbOBEXPutBody> putBody_;
  std::uint32_t putSize_ = 0;
  bool finalSent_ = false;
  // The object being received, with its announced size.
  TqmbBytes object_;
  // Bytes of the object sent or received so far.
  std::size_t objectPosition_ = 0;
  std::size_t announcedSize_ = 0;
  bool firstResponse_ = false;
  bool abortRequested_ = false;
  bool disconnecting_ = false;
};

}  // namespace qmb
