// Result codes of the library and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace qmb {

// 0 alone is success. qmbErrorText gives it an empty text and gives each other constant a sentence
// from the table in qmbErrors.cpp, matched by number, so renumbering a constant here without
// moving its entry there yields the wrong sentence.
constexpr std::int32_t QMB_SUCCESS = 0;
// Numbers are grouped by area, with gaps inside and between groups: 1 to 5 general, 10 to 14
// loading the API and its transports and stacks, 20 and 21 discovery, 30 to 33 pairing and access,
// 40 to 47 connections, 100 to 199 OBEX, and 400 to 404 the proximity sender.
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
// 100 to 102 describe the state of the client's own OBEX session, unlike the server answers that
// follow.
constexpr std::int32_t QMB_OBEX_SESSION_ACTIVE = 100;
constexpr std::int32_t QMB_OBEX_OPERATION_IN_PROGRESS = 101;
constexpr std::int32_t QMB_OBEX_SESSION_NOT_ACTIVE = 102;
// What a server's answers other than success mean (all from 103 to 137 but 104, the client's own).
constexpr std::int32_t QMB_OBEX_NO_CONTENT = 103;
constexpr std::int32_t QMB_OBEX_OPERATION_NOT_ACTIVE = 104;
constexpr std::int32_t QMB_OBEX_RESET_CONTENT = 105;
constexpr std::int32_t QMB_OBEX_NON_AUTHORITATIVE = 106;
constexpr std::int32_t QMB_OBEX_PARTIAL_CONTENT = 107;
constexpr std::int32_t QMB_OBEX_MULTIPLE_CHOICES = 108;
constexpr std::int32_t QMB_OBEX_MOVED_PERMANENTLY = 109;
constexpr std::int32_t QMB_OBEX_MOVED_TEMPORARILY = 110;
constexpr std::int32_t QMB_OBEX_SEE_OTHER = 111;
constexpr std::int32_t QMB_OBEX_NOT_MODIFIED = 112;
constexpr std::int32_t QMB_OBEX_USE_PROXY = 113;
constexpr std::int32_t QMB_OBEX_BAD_REQUEST = 114;
constexpr std::int32_t QMB_OBEX_UNAUTHORIZED = 115;
constexpr std::int32_t QMB_OBEX_PAYMENT_REQUIRED = 116;
constexpr std::int32_t QMB_OBEX_FORBIDDEN = 117;
constexpr std::int32_t QMB_OBEX_NOT_FOUND = 118;
constexpr std::int32_t QMB_OBEX_METHOD_NOT_ALLOWED = 119;
constexpr std::int32_t QMB_OBEX_NOT_ACCEPTABLE = 120;
constexpr std::int32_t QMB_OBEX_PROXY_AUTHENTICATION_REQUIRED = 121;
constexpr std::int32_t QMB_OBEX_REQUEST_TIMEOUT = 122;
constexpr std::int32_t QMB_OBEX_CONFLICT = 123;
constexpr std::int32_t QMB_OBEX_GONE = 124;
constexpr std::int32_t QMB_OBEX_LENGTH_REQUIRED = 125;
constexpr std::int32_t QMB_OBEX_PRECONDITION_FAILED = 126;
constexpr std::int32_t QMB_OBEX_ENTITY_TOO_LARGE = 127;
constexpr std::int32_t QMB_OBEX_URL_TOO_LARGE = 128;
constexpr std::int32_t QMB_OBEX_UNSUPPORTED_MEDIA_TYPE = 129;
constexpr std::int32_t QMB_OBEX_INTERNAL_SERVER_ERROR = 130;
constexpr std::int32_t QMB_OBEX_NOT_IMPLEMENTED = 131;
constexpr std::int32_t QMB_OBEX_BAD_GATEWAY = 132;
constexpr std::int32_t QMB_OBEX_SERVICE_UNAVAILABLE = 133;
constexpr std::int32_t QMB_OBEX_GATEWAY_TIMEOUT = 134;
constexpr std::int32_t QMB_OBEX_HTTP_VERSION_NOT_SUPPORTED = 135;
constexpr std::int32_t QMB_OBEX_DATABASE_FULL = 136;
constexpr std::int32_t QMB_OBEX_DATABASE_LOCKED = 137;
// A response code the client has no meaning for, or a response it cannot act on.
constexpr std::int32_t QMB_OBEX_UNKNOWN_RESPONSE = 199;
// 400 doubles as QMB_JOB_BUSY, so qmbErrorText gives a busy job the text "ProximitySender is
// already started.".
constexpr std::int32_t QMB_SENDER_ALREADY_STARTED = 400;
// A proximity device refuses a second job with the sender's "already started".
constexpr std::int32_t QMB_JOB_BUSY = QMB_SENDER_ALREADY_STARTED;
constexpr std::int32_t QMB_SENDER_RUNNING = 401;
// 402 and 403 tell which of the sender's two radios, send or discovery, was left unset.
constexpr std::int32_t QMB_SEND_RADIO_MISSING = 402;
constexpr std::int32_t QMB_DISCOVERY_RADIO_MISSING = 403;
// One code and one text cover both a name that is not valid and a file that is not available, so a
// caller cannot tell the two apart from the code.
constexpr std::int32_t QMB_FILE_NOT_AVAILABLE = 404;

// The text of a result code: empty for 0, "Unknown error" for codes not in the table.
std::string qmbErrorText(std::int32_t code);

}  // namespace qmb
