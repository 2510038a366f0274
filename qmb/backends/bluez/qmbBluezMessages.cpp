/*
 * Decodes the daemon's nested dictionaries into the structs of its header, each level built on the
 * next. readDictionary walks an array of dict entries; qmbBluezReadObjects calls
 * qmbBluezReadInterfaces, which calls qmbBluezReadProperties, which hands each entry to
 * readProperty. Only the interfaces and property names it knows are kept, and everything else is
 * skipped, so the read position always ends past the whole value. A negative errno stops the
 * reading at the first malformed part.
 */
#include "backends/bluez/qmbBluezMessages.h"

#include <cstdlib>
#include <string_view>

namespace qmb {

namespace {

// Enters a variant that holds type; a variant of any other type is stepped over and gives 0.
int enterVariant(sd_bus_message* message, const char* type) {
  // Any result but success, a mismatched type included, falls through to skipping the whole
  // variant, so an unexpected type leaves the property unset rather than failing the message.
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_VARIANT, type) > 0) return 1;
  const int r = sd_bus_message_skip(message, "v");
  return r < 0 ? r : 0;
}

template <typename Raw, typename Value>
int readVariant(sd_bus_message* message, char type, std::optional<Value>& value) {
  // The one-character type becomes the contents signature, 's' giving "s".
  const char signature[] = {type, '\0'};
  int r = enterVariant(message, signature);
  if (r <= 0) return r;
  // For 's' and 'o' raw points into the message, so Value(raw) copies it into a std::string; 'b'
  // is read as an int and converted to bool.
  Raw raw{};
  r = sd_bus_message_read_basic(message, type, &raw);
  if (r < 0) return r;
  value = Value(raw);
  return sd_bus_message_exit_container(message);
}

// Each known name is read only when its variant has the expected type. RSSI is only noted as
// present; its value, like every unknown property, is skipped.
int readProperty(sd_bus_message* message, std::string_view name, TqmbBluezProperties& properties) {
  if (name == "Address") return readVariant<const char*>(message, 's', properties.Address);
  if (name == "Alias") return readVariant<const char*>(message, 's', properties.Alias);
  if (name == "Name") return readVariant<const char*>(message, 's', properties.Name);
  if (name == "Adapter") return readVariant<const char*>(message, 'o', properties.Adapter);
  if (name == "Class") return readVariant<std::uint32_t>(message, 'u', properties.Class);
  if (name == "Powered") return readVariant<int>(message, 'b', properties.Powered);
  if (name == "RSSI") properties.HasRssi = true;
  return sd_bus_message_skip(message, "v");
}

// Runs readEntry inside each dictionary entry of an array of entries with this signature.
template <typename ReadEntry>
int readDictionary(sd_bus_message* message, const char* entrySignature, ReadEntry readEntry) {
  // "sv" gives the array contents "{sv}".
  const std::string arraySignature = std::string("{") + entrySignature + "}";
  int r = sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, arraySignature.c_str());
  if (r < 0) return r;
  // Entering returns 0 at the end of the array, ending the loop with r at 0; readEntry must
  // consume both key and value before the entry is exited.
  while ((r = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, entrySignature)) >
         0) {
    r = readEntry();
    if (r < 0) return r;
    r = sd_bus_message_exit_container(message);
    if (r < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(message);
}

}  // namespace

// Values are merged into the given struct, so a name repeated later in the message overwrites the
// earlier one.
int qmbBluezReadProperties(sd_bus_message* message, TqmbBluezProperties& properties) {
  return readDictionary(message, "sv", [&] {
    const char* name = nullptr;
    const int r = sd_bus_message_read_basic(message, 's', &name);
    return r < 0 ? r : readProperty(message, name, properties);
  });
}

int qmbBluezReadInterfaces(sd_bus_message* message, TqmbBluezInterfaces& interfaces) {
  return readDictionary(message, "sa{sv}", [&] {
    const char* name = nullptr;
    const int r = sd_bus_message_read_basic(message, 's', &name);
    if (r < 0) return r;
    const std::string_view interface = name;
    std::optional<TqmbBluezProperties>* target =
        interface == QMB_BLUEZ_ADAPTER  ? &interfaces.Adapter
        : interface == QMB_BLUEZ_DEVICE ? &interfaces.Device
                                        : nullptr;
    // Interfaces other than adapter and device are skipped whole.
    if (target == nullptr) return sd_bus_message_skip(message, "a{sv}");
    // emplace starts a fresh property set, so a repeated interface keeps only its last dictionary.
    return qmbBluezReadProperties(message, target->emplace());
  });
}

int qmbBluezReadObjects(sd_bus_message* message, TqmbBluezObjectMap& objects) {
  return readDictionary(message, "oa{sa{sv}}", [&] {
    const char* path = nullptr;
    int r = sd_bus_message_read_basic(message, 'o', &path);
    if (r < 0) return r;
    TqmbBluezInterfaces interfaces;
    r = qmbBluezReadInterfaces(message, interfaces);
    // Objects with neither interface stay out of the map, and a path seen twice keeps its last
    // interfaces.
    if (r >= 0 && (interfaces.Adapter || interfaces.Device)) objects[path] = std::move(interfaces);
    return r;
  });
}

int qmbBluezReadStrings(sd_bus_message* message, std::vector<std::string>& strings) {
  char** list = nullptr;
  // read_strv allocates the array and each string; both are freed here after copying, and the
  // positive result is returned on success.
  const int r = sd_bus_message_read_strv(message, &list);
  if (r < 0) return r;
  for (char** item = list; item != nullptr && *item != nullptr; ++item) {
    strings.emplace_back(*item);
    std::free(*item);
  }
  std::free(list);
  return r;
}

}  // namespace qmb
