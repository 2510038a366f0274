// The air of the end-to-end run: two radios on two stacks and a phone for every way a push can
// go, with what the database must book for each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace olvenar::testing {

inline constexpr std::string_view kMicrosoftRadio = "(AA:00:00:00:00:01)";
inline constexpr std::string_view kWidCommRadio = "(AA:00:00:00:00:02)";

struct ScenarioPhone {
  std::string_view Address;
  std::string_view Inbox;              // empty: nothing may ever arrive
  std::optional<std::int16_t> Result;  // what each campaign's push books, none: never pushed
};

inline constexpr std::array<ScenarioPhone, 7> kPhones{{
    {"(00:11:22:33:00:01)", "inbox/anna", 0},  // seen by both radios
    {"(00:11:22:33:00:02)", "inbox/ben", 0},   // seen by the WidComm radio only
    {"(00:11:22:33:00:03)", "inbox/nameless", 0},
    {"(00:11:22:33:00:04)", "", 2},  // refuses the link
    {"(00:11:22:33:00:05)", "", 1},  // never answers
    {"(00:11:22:33:00:06)", "inbox/listed", std::nullopt},
    {"(00:11:22:33:00:07)", "", 1},  // offers no Object Push
}};
inline constexpr std::string_view kNamelessPhone = "(00:11:22:33:00:03)";
inline constexpr std::string_view kBlackListedPhone = "(00:11:22:33:00:06)";

inline constexpr std::string_view kScenario = R"js({
  "timeScale": 0.25,
  "radios": [
    { "stack": "Microsoft", "address": "(AA:00:00:00:00:01)", "name": "Hall" },
    { "stack": "WidComm", "address": "(AA:00:00:00:00:02)", "name": "Door" } ],
  "phones": [
    { "address": "(00:11:22:33:00:01)", "name": "Anna", "class": "0x5A020C",
      "services": [ { "uuid": "0x1105", "channel": 9 } ],
      "push": { "mode": "accept", "inbox": "inbox/anna" } },
    { "address": "(00:11:22:33:00:02)", "name": "Ben", "class": "0x5A020C", "seenBy": ["WidComm"],
      "services": [ { "uuid": "0x1105", "channel": 4 } ],
      "push": { "mode": "accept", "inbox": "inbox/ben", "maxPacket": 1024 } },
    { "address": "(00:11:22:33:00:03)", "class": "0x5A020C", "seenBy": ["Microsoft"],
      "services": [ { "uuid": "0x1105", "channel": 3 } ],
      "push": { "mode": "accept", "inbox": "inbox/nameless" } },
    { "address": "(00:11:22:33:00:04)", "name": "Private", "class": "0x5A020C",
      "services": [ { "uuid": "0x1105", "channel": 5 } ],
      "push": { "mode": "refuse" } },
    { "address": "(00:11:22:33:00:05)", "name": "Pocket", "class": "0x5A020C",
      "services": [ { "uuid": "0x1105", "channel": 6 } ],
      "push": { "mode": "silent" } },
    { "address": "(00:11:22:33:00:06)", "name": "Listed", "class": "0x5A020C",
      "services": [ { "uuid": "0x1105", "channel": 7 } ],
      "push": { "mode": "accept", "inbox": "inbox/listed" } },
    { "address": "(00:11:22:33:00:07)", "name": "Headset", "class": "0x200404",
      "services": [ { "uuid": "0x1108", "channel": 2 } ] } ]
})js";

}  // namespace olvenar::testing
