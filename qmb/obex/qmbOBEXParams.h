// The OBEX parameters of an OBEX client: what CONNECT announces and how long a
// response may take.
#pragma once

#include <cstdint>
#include <string>

#include "connections/qmbConnectionParams.h"

namespace qmb {

class TqmbCustomOBEXParams : public TqmbCustomConnectionParams {
 public:
  using TqmbCustomConnectionParams::TqmbCustomConnectionParams;
  // Copies PacketSize only.
  void Assign(const TqmbCustomConnectionParams* source) override;

  // The maximum packet length announced in CONNECT; 0 raises.
  std::uint16_t PacketSize() const { return packetSize_; }
  void SetPacketSize(std::uint16_t value);
  // The Target header; empty sends none.
  const std::string& Target() const { return target_; }
  void SetTarget(const std::string& value);
  // Target as characters (true) or as hexadecimal text (false).
  bool TargetAsString() const { return targetAsString_; }
  void SetTargetAsString(bool value);
  // The Who header; empty sends none.
  const std::string& Who() const { return who_; }
  void SetWho(const std::string& value);
  bool WhoAsString() const { return whoAsString_; }
  void SetWhoAsString(bool value);

 private:
  std::uint16_t packetSize_ = 4096;
  std::string target_;
  bool targetAsString_ = false;
  std::string who_;
  bool whoAsString_ = false;
};

class TqmbClientOBEXParams : public TqmbCustomOBEXParams {
 public:
  // The owner must be an OBEX client, else qmbEInvalidArgument "Invalid params
  // owner.".
  explicit TqmbClientOBEXParams(TqmbCustomConnection* owner);

  // Milliseconds the receiver may take to answer; below 1000 raises.
  std::uint32_t Timeout() const { return timeout_; }
  void SetTimeout(std::uint32_t value);

 private:
  std::uint32_t timeout_ = 60000;
};

}  // namespace qmb
