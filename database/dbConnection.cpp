/*
 * Turns a database name or login into ConnectionSettings and holds one Firebird attachment built
 * from them. DatabaseLocation splits a name into server and path with ServerColon, and
 * DatabaseName joins them back. CommandLineLogin adds the user and a password taken from the
 * environment or a credential file. The Connection constructor builds two parameter blocks: one
 * for the requested mode, used once, and a plain attach block kept in parameters_ for Reattach.
 * The destructor detaches whatever attachment_ holds, and a successful Drop clears it first.
 */
#include "dbConnection.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dbFirebird.h"

namespace olvenar::db {

namespace {

using Buffer = std::vector<unsigned char>;

// In seconds; it goes into the parameter block only when a server is named.
constexpr int kServerConnectTimeoutSeconds = 15;

// The database parameter block. A local path goes to the embedded engine only, so a file that
// cannot be opened is reported as such instead of being retried through a server.
Buffer DatabaseParameters(const ConnectionSettings& settings, OpenMode mode) {
  // Guarded turns a failure in any builder call into DatabaseError. The builder is disposed when
  // dpb leaves scope, which happens after its bytes have been copied out.
  return detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    detail::Disposed<Firebird::IXpbBuilder> dpb(
        detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(status, isc_dpb_user_name, settings.UserName.c_str());
    dpb->insertString(status, isc_dpb_password, settings.Password.c_str());
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    if (settings.Server.empty()) {
      dpb->insertString(status, isc_dpb_config, "Providers=Engine12");
    } else {
      // An unreachable host must not hold up the caller for the system's minutes.
      dpb->insertInt(status, isc_dpb_connect_timeout, kServerConnectTimeoutSeconds);
    }
    // The character set and dialect apply only to creation. That is why the constructor builds a
    // separate Attach block for Reattach, which must not try to create.
    if (mode == OpenMode::CreateNew) {
      dpb->insertString(status, isc_dpb_set_db_charset, "UTF8");
      dpb->insertInt(status, isc_dpb_sql_dialect, SQL_DIALECT_V6);
    }
    const unsigned char* bytes = dpb->getBuffer(status);
    // The bytes are copied into a vector because the builder's buffer goes away with the builder.
    return Buffer(bytes, bytes + dpb->getBufferLength(status));
  });
}

// Where the server part of NAME ends: the colon after "host", "host/port", "host/service" or
// "[IPv6 address]/port", or npos for a local file. One letter before the colon is a drive name.
std::size_t ServerColon(const std::string& name) {
  // For a bracketed IPv6 host the searches start at the closing bracket, so the colons inside the
  // address are skipped. An unclosed bracket makes the whole name a local file.
  const std::size_t hostEnd = name.starts_with('[') ? name.find(']') : 0;
  if (hostEnd == std::string::npos) return std::string::npos;
  const std::size_t colon = name.find(':', hostEnd);
  // A colon at index 0 or 1 is never a server split, so "C:\data\x.fdb" (colon at 1) stays local,
  // while "db:/x.fdb" (colon at 2) splits.
  if (colon == std::string::npos || colon < 2) return std::string::npos;
  const std::size_t slash = name.find('/', hostEnd);
  // No slash before the colon, npos included, means a plain "host:path".
  if (slash > colon) return colon;
  // Exactly one slash between host and colon is a port or service. In "host/3051:/data/x.fdb" the
  // slash is at 4 and the colon at 9, with no further slash before 9, so the name splits at 9. In
  // "/data/x:y" the slash is at 0, so it stays local.
  const bool hostAndPort = slash > 0 && slash + 1 < colon && name.find('/', slash + 1) > colon;
  return hostAndPort ? colon : std::string::npos;
}

std::string CommandLinePassword() {
  // The variable wins over the credential, and a variable set to an empty text still counts as
  // set.
  if (const char* password = std::getenv(kPasswordVariable)) return password;
  const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
  if (!credentials) return {};
  // A missing or unreadable file leaves password empty, because getline on a failed stream reads
  // nothing. Only the first line is kept, without its newline.
  std::ifstream file(std::filesystem::path(credentials) / kPasswordCredential);
  std::string password;
  std::getline(file, password);
  return password;
}

}  // namespace

std::string DatabaseName(const ConnectionSettings& settings) {
  return settings.Server.empty() ? settings.Path : settings.Server + ":" + settings.Path;
}

ConnectionSettings DatabaseLocation(const std::string& name) {
  ConnectionSettings settings;
  const std::size_t colon = ServerColon(name);
  if (colon != std::string::npos) {
    settings.Server = name.substr(0, colon);
    settings.Path = name.substr(colon + 1);
  } else {
    // An empty name stays empty; any other local path is made absolute against this process's
    // working directory.
    settings.Path = name.empty() ? name : std::filesystem::absolute(name).string();
  }
  return settings;
}

ConnectionSettings CommandLineLogin(const std::string& name, const std::string& user) {
  ConnectionSettings settings = DatabaseLocation(name);
  settings.UserName = user;
  settings.Password = CommandLinePassword();
  return settings;
}

// Members initialise in declaration order, so name_ is ready before Attach reads it. parameters_
// always gets the Attach block, so a database created here is later reattached without the create
// options.
Connection::Connection(const ConnectionSettings& settings, OpenMode mode)
    : name_(DatabaseName(settings)),
      parameters_(DatabaseParameters(settings, OpenMode::Attach)),
      attachment_(Attach(DatabaseParameters(settings, mode), mode)) {}

Firebird::IAttachment* Connection::Attach(const Buffer& dpb, OpenMode mode) const {
  const std::string verb = mode == OpenMode::CreateNew ? "create" : "open";
  // The context makes failures read like "Cannot open the database host:/x.fdb: ", followed by the
  // server's text.
  return detail::Guarded(
      [&](Firebird::ThrowStatusWrapper* status) {
        // The dispatcher reference is released when provider leaves scope. The attachment it
        // returns is separate, and this Connection owns it.
        detail::Released<Firebird::IProvider> provider(detail::Master()->getDispatcher());
        const auto length = static_cast<unsigned>(dpb.size());
        return mode == OpenMode::CreateNew
                   ? provider->createDatabase(status, name_.c_str(), length, dpb.data())
                   : provider->attachDatabase(status, name_.c_str(), length, dpb.data());
      },
      "Cannot " + verb + " the database " + name_ + ": ");
}

void Connection::Reattach() {
  // The new attachment is made before the old one is touched. If Attach throws, exchange never
  // runs and attachment_ keeps the broken handle.
  Firebird::IAttachment* const broken =
      std::exchange(attachment_, Attach(parameters_, OpenMode::Attach));
  // If detaching the broken attachment fails, EndOrRelease just releases the reference, so no
  // error leaves Reattach once the new attachment exists.
  detail::EndOrRelease(broken, [](auto* attachment, auto* status) { attachment->detach(status); });
}

Connection::~Connection() {
  detail::EndOrRelease(attachment_,
                       [](auto* attachment, auto* status) { attachment->detach(status); });
}

// If dropDatabase throws, attachment_ keeps its value and the destructor still detaches it. Only
// after a successful drop, which ends the attachment, is the pointer cleared.
void Connection::Drop() {
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) { attachment_->dropDatabase(status); });
  attachment_ = nullptr;
}

}  // namespace olvenar::db
