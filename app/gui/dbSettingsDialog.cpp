/*
 * A dialog that collects the campaign database's server, path, user name and password, builds its
 * form in code and translates it with LocalizeForm. The fields first get the built-in defaults,
 * and then any stored values, which replace only the parts that are present. Restore default
 * applies the stored defaults the same way. On OK, a local path that does not exist yet can be
 * created first, and the login is written through AppSettings. The dialog closes with Accepted
 * only when both steps succeed, and its caller takes that as the signal to try connecting again.
 */
#include "dbSettingsDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "campaignDatabase.h"
#include "databaseLogin.h"
#include "localizeForm.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar {

namespace {

// The object name is what LocalizeForm builds the key from, so lbServer is translated under
// fmDbSettings_lbServer.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// With auto-default off, a button that gets focus does not take over Enter, so Enter in any edit
// still presses btOK, the one explicit default.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfmDbSettings::TfmDbSettings(AppSettings& settings, TStrings& strings, MessageBoxes& boxes,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), strings_(strings), boxes_(boxes) {
  setObjectName(QStringLiteral("fmDbSettings"));
  // This English title is the fallback for the key fmDbSettings_Caption.
  setWindowTitle(QStringLiteral("Configure Database Settings"));

  lbHeading = NewLabel(this, "lbHeading", QStringLiteral("Enter the correct database settings"));
  lbServer = NewLabel(this, "lbServer", QStringLiteral("Server:"));
  edServer = NewEdit(this, "edServer");
  lbServerNote = NewLabel(this, "lbServerNote", QStringLiteral("(leave empty for local)"));
  lbPath = NewLabel(this, "lbPath", QStringLiteral("Path:"));
  edPath = NewEdit(this, "edPath");
  lbUserName = NewLabel(this, "lbUserName", QStringLiteral("User name:"));
  edUserName = NewEdit(this, "edUserName");
  lbPassword = NewLabel(this, "lbPassword", QStringLiteral("Password:"));
  edPassword = NewEdit(this, "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  lbPasswordStore = new QLabel(this);  // no name: its text names a path, not a translation
  lbPasswordStore->setWordWrap(true);
  btOK = NewButton(this, "btOK", QStringLiteral("&OK"));
  btOK->setDefault(true);
  btCancel = NewButton(this, "btCancel", QStringLiteral("&Cancel"));
  btRestoreDefault = NewButton(this, "btRestoreDefault", QStringLiteral("Restore default"));
  // The buddy is the edit that a label's access key moves focus to, when the label's text carries
  // one.
  for (auto [label, edit] : {std::pair{lbServer, edServer}, std::pair{lbPath, edPath},
                             std::pair{lbUserName, edUserName}, std::pair{lbPassword, edPassword}})
    label->setBuddy(edit);

  // Grid columns are label, edit and note. The path, user and password edits span columns 1 and 2,
  // so they reach as far as the server edit plus its note. Column 1 alone stretches.
  auto* fields = new QGridLayout;
  fields->addWidget(lbServer, 0, 0);
  fields->addWidget(edServer, 0, 1);
  fields->addWidget(lbServerNote, 0, 2);
  fields->addWidget(lbPath, 1, 0);
  fields->addWidget(edPath, 1, 1, 1, 2);
  fields->addWidget(lbUserName, 2, 0);
  fields->addWidget(edUserName, 2, 1, 1, 2);
  fields->addWidget(lbPassword, 3, 0);
  fields->addWidget(edPassword, 3, 1, 1, 2);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btRestoreDefault);
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbHeading);
  layout->addLayout(fields);
  layout->addWidget(lbPasswordStore);
  layout->addLayout(buttons);
  setMinimumWidth(460);

  connect(btOK, &QPushButton::clicked, this, &TfmDbSettings::OKClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btRestoreDefault, &QPushButton::clicked, this, &TfmDbSettings::RestoreDefaultClick);

  // Translates the title, labels and buttons set above. Line edits are not among the kinds
  // LocalizeForm changes, so their values can be filled in afterwards.
  LocalizeForm(this, strings);
  lbPasswordStore->setText(settings_.Secrets().Where());

  // The built-in defaults come first. The server stays empty, which means local.
  edPath->setText(AppSettings::DefaultDatabasePath());
  edUserName->setText(QString::fromLatin1(olvenar::db::kDefaultUserName));
  edPassword->setText(settings_.ReadDefaultLogin().Password);
  // Stored values then replace only the fields they hold. For example, a stored path alone keeps
  // the default user name and password shown here.
  if (settings_.HasSettingsKey()) ApplyStored(settings_.ReadStoredLogin());
}

// An absent optional field leaves whatever the edit shows now.
void TfmDbSettings::ApplyStored(const StoredLogin& stored) {
  if (stored.UserName) edUserName->setText(*stored.UserName);
  if (stored.Password) edPassword->setText(*stored.Password);
  if (stored.Path) edPath->setText(*stored.Path);
  if (stored.Server) edServer->setText(*stored.Server);
}

// The operator's edits survive in any field for which the stored default has no value.
void TfmDbSettings::RestoreDefaultClick() {
  ApplyStored(settings_.ReadStoredDefaultLogin());
}

// Returns true, letting OK go on, when a server is named, the path is empty, the file exists, or
// the operator declines to create it. It returns false only when creation throws. For example,
// Server "" and a missing Path ask first, then create the file.
bool TfmDbSettings::CreateMissingDatabase(const DatabaseLogin& login) {
  if (!login.Server.isEmpty() || login.Path.isEmpty() || QFileInfo::exists(login.Path)) return true;
  const QString question =
      FillIn(strings_.STR_CREATE_DATABASE(), {QDir::toNativeSeparators(login.Path)});
  if (!boxes_.AskYesNo(this, QMessageBox::Question, question)) return true;
  try {
    CreateCampaignDatabase(LoginToConnection(login));
  } catch (const std::exception& error) {
    boxes_.ShowError(this, QString::fromStdString(error.what()));
    return false;
  }
  return true;
}

// Server and path are trimmed of surrounding spaces, while the user name and password are taken
// exactly as typed.
void TfmDbSettings::OKClick() {
  const DatabaseLogin login{edServer->text().trimmed(), edPath->text().trimmed(),
                            edUserName->text(), edPassword->text()};
  // The database is created before the settings are written, so a failed creation leaves the
  // stored settings as they were and the dialog open.
  if (!CreateMissingDatabase(login)) return;
  if (!settings_.WriteLogin(login)) {
    boxes_.ShowError(
        this, FillIn(strings_.STR_SETTINGS_NOT_SAVED(),
                     {QDir::toNativeSeparators(settings_.IniFile()), settings_.Secrets().Where()}));
    return;
  }
  // exec then returns Accepted, which the caller's editSettings reports as true.
  accept();
}

}  // namespace olvenar
