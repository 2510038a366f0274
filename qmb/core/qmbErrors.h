// Result codes of the library and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace qmb {

constexpr std::int32_t QMB_SUCCESS = 0;
constexpr std::int32_t QMB_OUT_OF_RESOURCES = 1;
constexpr std::int32_t QMB_INTERNAL_ERROR = 2;
constexpr std::int32_t QMB_NOT_IMPLEMENTED = 3;
constexpr std::int32_t QMB_NOT_SUPPORTED = 4;
constexpr std::int32_t QMB_INVALID_ARGUMENT = 5;
constexpr std::int32_t QMB_API_ALREADY_LOADED = 10;
constexpr std::int32_t QMB_API_OTHER_INSTANCE = 11;
constexpr std::int32_t QMB_API_NOT_LOADED = 12;
constexpr std::int32_t QMB_TRANSPORT_NOT_AVAILABLE = 13;
constexpr std::int32_t QMB_STACK_NOT_AVAILABLE = 14;
constexpr std::int32_t QMB_DISCOVERY_NOT_STARTED = 20;
constexpr std::int32_t QMB_DISCOVERY_ACTIVE = 21;
constexpr std::int32_t QMB_ALREADY_PAIRED = 30;
constexpr std::int32_t QMB_AUTHENTICATION_FAILED = 31;
constexpr std::int32_t QMB_CANCELLED_BY_USER = 32;
constexpr std::int32_t QMB_ACCESS_DENIED = 33;
constexpr std::int32_t QMB_NOT_CONNECTED = 40;
constexpr std::int32_t QMB_CONNECTION_ACTIVE = 41;
constexpr std::int32_t QMB_CONNECTION_EXISTS = 42;
constexpr std::int32_t QMB_TIMEOUT = 43;
constexpr std::int32_t QMB_SERVICE_NOT_FOUND = 44;
constexpr std::int32_t QMB_UNABLE_CONNECT = 45;
constexpr std::int32_t QMB_CONNECTION_REJECTED = 46;
constexpr std::int32_t QMB_CONNECTION_TERMINATED = 47;
constexpr std::int32_t QMB_OBEX_SESSION_ACTIVE = 100;
constexpr std::int32_t QMB_OBEX_OPERATION_IN_PROGRESS = 101;
constexpr std::int32_t QMB_OBEX_SESSION_NOT_ACTIVE = 102;
constexpr std::int32_t QMB_OBEX_OPERATION_NOT_ACTIVE = 104;
// A response code the client has no meaning for, or a response it cannot act on.
constexpr std::int32_t QMB_OBEX_UNKNOWN_RESPONSE = 199;
constexpr std::int32_t QMB_SENDER_ALREADY_STARTED = 400;
// A proximity device refuses a second job with the sender's "already started".
constexpr std::int32_t QMB_JOB_BUSY = QMB_SENDER_ALREADY_STARTED;
constexpr std::int32_t QMB_SENDER_RUNNING = 401;
constexpr std::int32_t QMB_SEND_RADIO_MISSING = 402;
constexpr std::int32_t QMB_DISCOVERY_RADIO_MISSING = 403;
constexpr std::int32_t QMB_FILE_NOT_AVAILABLE = 404;

// The text of a result code: empty for 0, "Unknown error" for codes not in the table.
std::string qmbErrorText(std::int32_t code);

}  // namespace qmb
