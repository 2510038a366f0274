/*
 * Maps stack numbers, CHECK_DEVICE statuses, sender error codes and campaign faults to what the
 * controller shows and what it books. Each function builds its result from its arguments alone,
 * with TStrings supplying the wording in the current language wherever a text is translated.
 */
#include "senderControllerTexts.h"

#include "core/qmbConsts.h"
#include "core/qmbErrors.h"
#include "dbSender.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar {
namespace {

// OBEX answers of a phone that will not take the object.
constexpr std::int32_t kObexBadRequest = 114;
constexpr std::int32_t kObexUnauthorized = 115;
constexpr std::int32_t kObexForbidden = 117;

}  // namespace

QString InterfaceName(int stackKind) {
  constexpr int kLastStack = qmb::QMB_STACK_COUNT - 1;
  // Any kind below zero or at or above kLastStack reads as kLastStack; with a count of 5, kinds 4,
  // 7 and -1 all name stack 4, while kind 2 names stack 2.
  const int stack = stackKind >= 0 && stackKind < kLastStack ? stackKind : kLastStack;
  return QString::fromLatin1(qmb::qmbStackName(static_cast<qmb::TqmbBluetoothApi>(stack)));
}

QString RadioName(qmb::TqmbBluetoothApi stack) {
  // A radio with only its Api set and every other field at its default, so DisplayName is derived
  // from the stack number alone.
  qmb::TqmbBluetoothRadio radio;
  radio.Api = stack;
  return QString::fromStdString(radio.DisplayName());
}

QString DeviceStatusText(TStrings& strings, std::optional<std::int16_t> status) {
  using namespace olvenar::db;
  // A missing status is looked up as -1; every value not listed below gives the unknown text.
  switch (status.value_or(-1)) {
    case dsBusy:
      return strings.STR_STATUS_BUSY();
    case dsBlackListed:
      return strings.STR_STATUS_BLACK_LIST();
    case dsNotWhiteListed:
      return strings.STR_STATUS_WHITE_LITS();
    case dsTemporarilyBlackListed:
      return strings.STR_STATUS_TEMP_BL();
    case dsAlreadyServed:
      return strings.STR_STATUS_ALREADY_SENT();
    case dsAccepted:
      return strings.STR_STATUS_ACCEPTED();
    default:
      return strings.STR_STATUS_UNKNOWN();
  }
}

// The result follows the header's codes: 0 only for QMB_SUCCESS, 2 for the six refusal codes
// below, and 1 for every other error.
PushOutcome PushOutcomeOf(TStrings& strings, std::int32_t error) {
  switch (error) {
    case qmb::QMB_SUCCESS:
      return {strings.STR_STATUS_OK(), 0};
    // The phone or its user refused or broke off the push.
    case qmb::QMB_CANCELLED_BY_USER:
    case qmb::QMB_CONNECTION_REJECTED:
    case qmb::QMB_CONNECTION_TERMINATED:
    case kObexBadRequest:
    case kObexUnauthorized:
    case kObexForbidden:
      return {strings.STR_STATUS_REJECTED(), 2};
    default:
      return {strings.STR_STATUS_IGNORED(), 1};
  }
}

QString CampaignActionText(TStrings& strings, const QString& campaignName, ContentFault fault) {
  // Stays empty for a fault value outside the four cases, so FillIn then gets an empty text.
  QString text;
  switch (fault) {
    case ContentFault::None:
      text = strings.STR_PROCESSING_CAMPAIGN();
      break;
    case ContentFault::EmptyFile:
      text = strings.STR_CAMPAIGN_FILE_EMPTY();
      break;
    case ContentFault::UnreadablePicture:
      text = strings.STR_CAMPAIGN_PICTURE_UNREADABLE();
      break;
    case ContentFault::UnknownType:
      text = strings.STR_CAMPAIGN_TYPE_UNKNOWN();
      break;
  }
  // The campaign name goes into the first placeholder of whichever text the fault chose.
  return FillIn(text, {campaignName});
}

}  // namespace olvenar
