// Reading a phone's "push" field, the behaviour of its Object Push server:
//   "push": { "mode": "accept", "inbox": "inbox/nokia", "maxPacket": 4096,
//             "connectResponse": "0xA0", "putResponse": "0xA0", "requireAuth": false,
//             "dropAfterBytes": null, "delayMs": 0, "forward": null }
// Every member is optional and these are the defaults, except the inbox, which defaults to
// "inbox/" followed by the phone's address digits ("inbox/001A2B3C4D5E"). Paths are relative to
// the scenario's folder. Only a phone with an Object Push record (class 0x1105) has a server; it
// serves on that record's channel, in "accept" mode when the phone gives no "push".
//   mode        "accept" stores each pushed object in the inbox under its name; "respond" answers
//               CONNECT with connectResponse and PUT with putResponse; "silent" never answers;
//               "refuse" refuses the RFCOMM connection; "forward" relays the link byte for byte
//               to "host:port", which must be a loopback address
//   maxPacket   the largest packet the phone takes, announced in its CONNECT answer
//   requireAuth a link that asks for no authentication is refused until the phone is paired
//   dropAfterBytes  the phone drops the link after receiving that many bytes
//   delayMs     every answer leaves that much later
#pragma once

#include <filesystem>
#include <optional>

#include "backends/sim/qmbSimScenario.h"
#include "backends/sim/qmbSimScenarioField.h"

namespace qmb {

std::optional<TqmbSimPush> qmbReadSimPush(const TqmbSimField& phone,
                                          const TqmbSimPhoneProfile& profile,
                                          const std::filesystem::path& baseFolder);

}  // namespace qmb
