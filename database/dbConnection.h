// One attachment to a campaign database.
#pragma once

#include <string>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace olvenar::db {

struct ConnectionSettings {
  std::string Server;  // empty: the local file through the embedded engine
  std::string Path;
  std::string UserName;
  std::string Password;
};

// "server:path" when a server is configured, otherwise the path alone.
std::string DatabaseName(const ConnectionSettings& settings);
// The other way round, without user and password: "server:path" names a database on a server,
// where the server may carry a port or service ("host/3051:path") or be an IPv6 address in
// brackets; anything else is a local file, made absolute because the embedded engine would
// resolve it against its own folder. A one-letter drive name such as "C:" stays part of the path.
ConnectionSettings DatabaseLocation(const std::string& name);

// The database administrator, the user a new installation logs in as.
inline constexpr const char* kDefaultUserName = "SYSDBA";
// Where the command-line programs take the password from: never from their arguments, which
// other users of the machine can read.
inline constexpr const char* kPasswordVariable = "OLVENAR_DB_PASSWORD";
// Where a system service takes it from when the variable is not set: the credential of this name
// that the service manager hands it in $CREDENTIALS_DIRECTORY, readable by the service alone.
inline constexpr const char* kPasswordCredential = "db-password";

// The login a command-line program uses: DatabaseLocation(name), the user, and the password from
// the environment variable, else from the credential's first line (empty without either).
ConnectionSettings CommandLineLogin(const std::string& name, const std::string& user);

enum class OpenMode {
  Attach,
  CreateNew,  // a new, empty database whose default character set is UTF8
};

// Attaches with the user, the password and the UTF8 connection character set; detaches on
// destruction. Transactions and statements on it must end before it does.
class Connection {
 public:
  // Raises DatabaseError "Cannot open the database NAME: ..." (or "Cannot create ...") with the
  // server's reason.
  explicit Connection(const ConnectionSettings& settings, OpenMode mode = OpenMode::Attach);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Deletes the database file and ends the attachment.
  void Drop();
  // Attaches again with the same login, after the connection broke. The old attachment is let go
  // only once the new one is there, so a failed attempt leaves everything as it was; transactions
  // of this connection start again on the new attachment. Raises DatabaseError as the
  // constructor does.
  void Reattach();

  const std::string& Name() const { return name_; }
  Firebird::IAttachment* Handle() const { return attachment_; }

 private:
  Firebird::IAttachment* Attach(const std::vector<unsigned char>& parameters, OpenMode mode) const;

  std::string name_;
  std::vector<unsigned char> parameters_;
  Firebird::IAttachment* attachment_ = nullptr;
};

}  // namespace olvenar::db
