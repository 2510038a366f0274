// Message numbers exchanged through sinks, counted from the first user message number.
#pragma once

#include <cstdint>

namespace qmb {

// Each message number is this base plus a fixed offset, so a receiver compares exact values. The
// offsets are not consecutive, and the numbers between the listed ones, such as 8 to 10 and 13 to
// 20, have no constant here.
constexpr std::uint32_t QMB_MSG_BASE = 1024;

// The trailing numbers must stay in step with the offsets, since they are the raw values a
// receiver sees.
constexpr std::uint32_t QMB_TRANSPORT_CHANGED = QMB_MSG_BASE + 1;           // 1025
constexpr std::uint32_t QMB_STACK_CHANGED = QMB_MSG_BASE + 2;               // 1026
constexpr std::uint32_t QMB_CONNECTION_LINK_GONE = QMB_MSG_BASE + 3;        // 1027
constexpr std::uint32_t QMB_API_UNLOADED = QMB_MSG_BASE + 4;                // 1028
constexpr std::uint32_t QMB_API_CHANGED = QMB_MSG_BASE + 5;                 // 1029
constexpr std::uint32_t QMB_DISCOVERY_STARTED = QMB_MSG_BASE + 6;           // 1030
constexpr std::uint32_t QMB_DISCOVERY_RESULT = QMB_MSG_BASE + 7;            // 1031
constexpr std::uint32_t QMB_WIDCOMM_DISCOVERY_RESULT = QMB_MSG_BASE + 11;   // 1035
constexpr std::uint32_t QMB_CONNECTION_CONNECT_RESULT = QMB_MSG_BASE + 12;  // 1036, WParam = result
constexpr std::uint32_t QMB_AUTHENTICATOR_PIN_REQUEST = QMB_MSG_BASE + 21;  // 1045
constexpr std::uint32_t QMB_DISCOVERY_FINISH = QMB_MSG_BASE + 29;           // 1053
constexpr std::uint32_t QMB_WIDCOMM_RELOAD = QMB_MSG_BASE + 30;             // 1054
constexpr std::uint32_t QMB_AUTHENTICATOR_SSP_REQUEST = QMB_MSG_BASE + 42;  // 1066, when LParam = 1

}  // namespace qmb
