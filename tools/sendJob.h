// What olvenar-send does once a radio is chosen: pushes files to one phone through an Object Push
// client, as the send-to-device window does, and tells how it goes line by line.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "obex/qmbOPPClient.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar {

// "result 0", or "result CODE TEXT" with the text of the result code.
std::string ResultLine(std::int32_t result);

struct SendPlan {
  qmb::TqmbBluetoothRadio Radio;
  std::string Address;
  std::vector<std::string> Files;
  std::optional<std::uint32_t> TimeoutSeconds;
};

class SendJob {
 public:
  // done runs on the owner thread once the link is closed again.
  SendJob(std::ostream& out, std::function<void()> done);

  // Checks that every file can be read and starts connecting. False when the job ended at once:
  // done does not run then.
  bool Start(const SendPlan& plan);
  // 0, or the code that ended the job.
  std::int32_t Result() const { return result_; }

 private:
  void Connected(std::int32_t error);
  void OBEXConnected(std::int32_t error);
  void PutNext();
  void Progress(std::uint32_t position, std::uint32_t size);
  void PutComplete(std::int32_t error);
  // Reports what failed with the code's text and closes the link.
  void Fail(const std::string& what, std::int32_t error);
  void LinkClosed();
  void Finish();

  std::ostream& out_;
  std::function<void()> done_;
  // The file being sent; the client reads it until the put ends, so it outlives the client.
  std::ifstream stream_;
  qmb::TqmbOPPClient client_;
  std::vector<std::string> files_;
  std::size_t next_ = 0;
  int reportedTenths_ = 0;
  std::int32_t result_ = 0;
  bool sentAll_ = false;
  bool finished_ = false;
};

}  // namespace olvenar
