// Every message key of the application with its English default text. The keys name the entries
// of existing language files, so each key and text stays letter for letter as it is.
#pragma once

// X(key, default text) for each message; "%s" is filled in by the caller.
#define OLVENAR_MESSAGE_KEYS(X)                                                                   \
  X(STR_CONFIG_DATABASE,                                                                          \
    "Unable to connect to the database. Do you want to configure the database connection "        \
    "settings?")                                                                                  \
  X(STR_RESTART_TO_APPLY, "You must restart the application to apply the changes.")               \
  X(STR_CLOSE_APP, "Are you sure you want to close the application?")                             \
  X(STR_DISCARD_CHANGES,                                                                          \
    "All the changes that you made will be discarded. Are you sure you want to discard all the "  \
    "changes?")                                                                                   \
  X(STR_DELETE_DEVICE, "Are you sure you want to delete selected device(s)?")                     \
  X(STR_UNABLE_DICOVER, "Unale to start searching for remote devices.")                           \
  X(STR_CAMPAIGN_NAME, "You must provide a valid campaign name.")                                 \
  X(STR_FILE_NAME, "You must provide a valid file name.")                                         \
  X(STR_SCHED_CONT, "Continuous")                                                                 \
  X(STR_SCHED_TIME, "Date and time")                                                              \
  X(STR_SCHED_DAYS, "Days of the week")                                                           \
  X(STR_SCHED_UNKNWON, "Unknown")                                                                 \
  X(STR_TYPE_FILE, "File")                                                                        \
  X(STR_TEXT, "vCard")                                                                            \
  X(STR_PROMO, "Promotion")                                                                       \
  X(STR_TYPE_UNKNOWN, "Unknown")                                                                  \
  X(STR_UNSUPPORTED_CAMP_TYPE, "Unknown or Unsupported campaign type.")                           \
  X(STR_DELETE_CAMPAIGN, "Are you sure you want to delete the campaign?")                         \
  X(STR_IMAGE, "You must provide a valid image for this type of campaign.")                       \
  X(STR_NEXT, "&Next >>")                                                                         \
  X(STR_FINISH, "&Finish")                                                                        \
  X(STR_ENUM_RADIOS_ERROR,                                                                        \
    "Unable to enumerate the Bluetooth dongles. Please check your hardware.")                     \
  X(STR_NO_RADIOS, "No Bluetooth dongles were found.")                                            \
  X(STR_UNABLE_START, "Unable to Start Sender.")                                                  \
  X(STR_UNABLE_ADD_CMPAIGN, "Unable to create a new campaign. Please check the campaign fields.") \
  X(STR_UNABLE_UPD_CMPAIGN, "Unable to update the campaign. Please check the campaign fields.")   \
  X(STR_INVALID_CODE, "Invalid code was entered.")                                                \
  X(STR_COUPON_NOT_FOUND, "Coupon was not found.")                                                \
  X(STR_SELECT_DEVICE, "Select Device")                                                           \
  X(STR_SELECT_FILE, "Select File")                                                               \
  X(STR_CAMPAIGN_RUNNING, "The Campaign is running")                                              \
  X(STR_NOT_DETECTED, "Not Detected")                                                             \
  X(STR_STOPPED, "Stopped")                                                                       \
  X(STR_RUNNING, "Running")                                                                       \
  X(STR_DISCOVERING, "Searching for Devices")                                                     \
  X(STR_SLEEPPING, "Busy")                                                                        \
  X(STR_PROCESSING_CAMPAIGN, "Sending Campaign %s")                                               \
  X(STR_NO_ACTIVE_CAMPAIGN, "No Active Campaign")                                                 \
  X(STR_CAMPAIGN_FILE_EMPTY, "Campaign %s not sent: its file is empty")                           \
  X(STR_CAMPAIGN_PICTURE_UNREADABLE, "Campaign %s not sent: its picture is not a readable JPEG")  \
  X(STR_CAMPAIGN_TYPE_UNKNOWN, "Campaign %s not sent: its type is unknown")                       \
  X(STR_STATUS_ACCEPTED, "Found")                                                                 \
  X(STR_STATUS_SENDING, "Sending")                                                                \
  X(STR_STATUS_OK, "Success")                                                                     \
  X(STR_STATUS_REJECTED, "Rejected")                                                              \
  X(STR_STATUS_IGNORED, "Ignored")                                                                \
  X(STR_STATUS_UNKNOWN, "Unknown")                                                                \
  X(STR_STATUS_BUSY, "Mobile phone is Busy")                                                      \
  X(STR_STATUS_BLACK_LIST, "In Black List")                                                       \
  X(STR_STATUS_WHITE_LITS, "Not in White List")                                                   \
  X(STR_STATUS_TEMP_BL, "Temporarily Blacklisted")                                                \
  X(STR_STATUS_ALREADY_SENT, "Already Processed")                                                 \
  X(STR_CAMPAING_NAME, "Campaign Name")                                                           \
  X(STR_DEVICE_MAC, "Device MAC")                                                                 \
  X(STR_DEVICE_NAME, "Device Name")                                                               \
  X(STR_SEND_TIME, "Sent Date & Time")                                                            \
  X(STR_VALID_TILL, "Valid Until")                                                                \
  X(STR_EXPIRED, "Expired")                                                                       \
  X(STR_USED, "Already Used")                                                                     \
  X(STR_CONNECTING, "Connecting")                                                                 \
  X(STR_UNABLE_CONNECT, "Unable to Connect: %s")                                                  \
  X(STR_UNABLE_SEND, "Unable to send a file: %s")                                                 \
  X(STR_SENDING, "Sending file...")                                                               \
  X(STR_SEND_COMPLETE, "Sending has successfully completed.")                                     \
  X(STR_SENDER_STOPPED, "Sender has Stopped")                                                     \
  X(STR_SENDER_RUNNING, "Sender is now Running")                                                  \
  X(STR_YES, "Yes")                                                                               \
  X(STR_NO, "No")                                                                                 \
  X(STR_STATUS_TOTAL, "Total")                                                                    \
  X(STR_DETECTED, "Detected")                                                                     \
  X(STR_SIMULATED, "Simulated")                                                                   \
  X(STR_SIMULATED_RADIOS, "Demo with simulated radios")                                           \
  X(STR_WINDOW_NOT_AVAILABLE, "This window is not part of this version of Olvenar yet.")          \
  X(STR_WAITING_FOR_DATABASE, "Waiting for the Database")                                         \
  X(STR_DATABASE_LOST, "The database cannot be reached: phones are served again once it is back") \
  X(STR_DATABASE_BACK, "The database can be reached again")                                       \
  X(STR_NOT_USED, "Not Used")                                                                     \
  X(STR_RADIO_NOT_SWITCHED_ON, "Cannot switch the radio on: %s")                                  \
  X(STR_CREATE_DATABASE, "The database file %s does not exist. Do you want to create it now?")    \
  X(STR_SETTINGS_NOT_SAVED, "The settings could not be saved. Check that %s can be written. %s")  \
  X(STR_FILE_NOT_WRITTEN, "Unable to write the file %s: %s")
