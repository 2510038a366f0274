/*
 * Carries out per-device operations on a remote Bluetooth device through the stack back-end of a
 * given radio, and backs the device and service lists with owning copies. Each operation that
 * talks to a stack first reaches it with qmbReachStack and returns any non-zero result unchanged,
 * then converts the stored text address to the stack's binary form. Service searches return raw
 * SDP attribute lists, which addServices parses into service objects. The stack's traits decide
 * how a search that finds nothing is answered, and one of those answers pairs first, taking the
 * PIN from an open authenticator.
 */
#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "stack/internal/qmbServiceChannel.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbStackTraits.h"
#include "stack/qmbAuthenticator.h"
#include "stack/qmbSDPParser.h"

namespace qmb {

namespace {

// Turns the raw attribute lists of a search into services: the first record of each list.
void addServices(const std::vector<std::vector<std::uint8_t>>& attributeLists,
                 TqmbBluetoothServices& services) {
  for (const auto& list : attributeLists) {
    const TqmbSDPParser parser(list.data(), list.size());
    // A list that parses to no records adds nothing, and a record that qmbServiceFromRecord cannot
    // convert is dropped, so the result can hold fewer services than there were lists.
    if (parser.Records().Count() == 0) continue;
    TqmbBluetoothService service;
    if (qmbServiceFromRecord(*parser.Records().Items(0), service)) *services.Add() = service;
  }
}

}  // namespace

void TqmbBluetoothDevice::SetAddress(const std::string& address) {
  // An unchanged address skips validation; otherwise the check runs before the assignment, so an
  // invalid text leaves the old address in place.
  if (address == address_) return;
  qmbCheckAddress(address);
  address_ = address;
}

void TqmbBluetoothDevice::Assign(const TqmbBluetoothDevice* source) {
  if (source == nullptr) throw qmbEInvalidArgument("Device parameter is not valid.");
  address_ = source->address_;
}

std::int32_t TqmbBluetoothDevice::GetClassOfDevice(const TqmbBluetoothRadio* radio,
                                                   std::uint32_t& classOfDevice) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  const auto found = backend->RemoteClass(qmbStringToAddress(address_));
  if (!found) return QMB_INTERNAL_ERROR;
  // Only the low 24 bits are kept as the class of device; for example 0x1F5A020C becomes 0x5A020C.
  classOfDevice = *found & 0xFFFFFF;
  return QMB_SUCCESS;
}

std::int32_t TqmbBluetoothDevice::GetName(const TqmbBluetoothRadio* radio,
                                          std::string& name) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  const auto found = backend->RemoteName(qmbStringToAddress(address_));
  if (!found) return QMB_INTERNAL_ERROR;
  const TqmbStackTraits& traits = qmbStackTraits(radio->Api);
  // The stack's traits decide whether the name is cut to RemoteNameLimit UTF-16 code units or to
  // RemoteNameLimit UTF-8 bytes.
  name = traits.RemoteNameInUtf16 ? qmbCutUtf16Units(*found, traits.RemoteNameLimit)
                                  : qmbCutUtf8(*found, traits.RemoteNameLimit);
  return QMB_SUCCESS;
}

std::int32_t TqmbBluetoothDevice::EnumServices(const TqmbBluetoothRadio* radio,
                                               TqmbBluetoothServices* services,
                                               const std::optional<TqmbGuid>& serviceClass) const {
  if (services == nullptr) throw qmbEInvalidArgument("Services parameter is not valid.");
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  const TqmbBdAddr address = qmbStringToAddress(address_);
  const TqmbGuid pattern = serviceClass.value_or(QMB_L2CAP_UUID);

  TqmbServiceSearch search = backend->SearchServices(address, pattern);
  if (search.Result == TqmbServiceSearch::ssNotFound) {
    switch (qmbStackTraits(radio->Api).ServiceNotFound) {
      case nfServiceNotFound:
        return QMB_SERVICE_NOT_FOUND;
      case nfEmptyList:
        // This counts as a successful search, so the caller's list is cleared and filled from
        // whatever attribute lists the search holds.
        search.Result = TqmbServiceSearch::ssFound;
        break;
      case nfPairAndRetry: {
        // Some phones show their services only to a paired peer. Without an open authenticator
        // the pairing goes without a PIN.
        std::string pin;
        // The return value is ignored because a false result leaves pin empty; the search is
        // retried only once after pairing, and anything short of ssFound fails.
        qmbAuthenticatorPin(radio->Api, address_, pin);
        if (backend->Pair(address, pin) != QMB_SUCCESS) return QMB_INTERNAL_ERROR;
        search = backend->SearchServices(address, pattern);
        if (search.Result != TqmbServiceSearch::ssFound) return QMB_INTERNAL_ERROR;
        break;
      }
    }
  }
  if (search.Result == TqmbServiceSearch::ssFailed) return QMB_INTERNAL_ERROR;
  // The caller's list is cleared only here, after every failure path, so a failed call leaves it
  // as it was.
  services->Clear();
  addServices(search.AttributeLists, *services);
  return QMB_SUCCESS;
}

std::int32_t qmbFindServiceChannel(const TqmbBluetoothRadio& radio,
                                   const TqmbBluetoothDevice& device, const TqmbGuid& serviceClass,
                                   std::uint8_t& channel) {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(&radio, backend)) return result;
  const TqmbServiceSearch search =
      backend->SearchServices(qmbStringToAddress(device.Address()), serviceClass);
  // A not-found search gets no separate case here; it ends in QMB_SERVICE_NOT_FOUND unless its
  // lists yield a service with a channel, and the first such service in search order wins.
  if (search.Result == TqmbServiceSearch::ssFailed) return QMB_INTERNAL_ERROR;
  TqmbBluetoothServices services;
  addServices(search.AttributeLists, services);
  for (int i = 0; i < services.Count(); ++i) {
    if (services.Items(i)->Channel != 0) {
      channel = services.Items(i)->Channel;
      return QMB_SUCCESS;
    }
  }
  return QMB_SERVICE_NOT_FOUND;
}

std::int32_t TqmbBluetoothDevice::Pair(const TqmbBluetoothRadio* radio,
                                       const std::string& pin) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  // The stack is reached before the PIN is checked, so an unreachable stack returns its code even
  // for an empty PIN.
  if (pin.empty()) throw qmbEInvalidArgument("\"" + pin + "\" is not valid PIN.");
  return backend->Pair(qmbStringToAddress(address_), pin);
}

std::int32_t TqmbBluetoothDevice::Unpair(const TqmbBluetoothRadio* radio) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  // Every failure code from the stack becomes QMB_INTERNAL_ERROR.
  return backend->Unpair(qmbStringToAddress(address_)) == QMB_SUCCESS ? QMB_SUCCESS
                                                                      : QMB_INTERNAL_ERROR;
}

TqmbBluetoothDevice* TqmbBluetoothDevices::Add() {
  return Items(Append(std::make_unique<TqmbBluetoothDevice>()));
}

void TqmbBluetoothDevices::Assign(const TqmbBluetoothDevices* source) {
  if (source == nullptr) throw qmbEInvalidArgument("Devices parameter is not valid.");
  // Without this check, Clear would empty the source before it was copied.
  if (source == this) return;
  Clear();
  for (int i = 0; i < source->Count(); ++i)
    Add()->Assign(source->Items(i));
}

TqmbBluetoothService* TqmbBluetoothServices::Add() {
  return Items(Append(std::make_unique<TqmbBluetoothService>()));
}

}  // namespace qmb
