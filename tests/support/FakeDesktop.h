// What the window tests put in place of the user's folders, the password store and the message
// boxes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "DatabaseFixture.h"
#include "FileFixture.h"
#include "messageBoxes.h"
#include "secretStore.h"

namespace olvenar::testing {

// A temporary home for the settings, the credentials, the data and the state, in place before
// anything asks for those folders, so the user's own are never touched.
struct TempHome {
  QString InFolder(const char* name) const {
    return QString::fromStdString((folder.Path() / name).string());
  }
  TempFolder folder;
  ScopedVariable config{"XDG_CONFIG_HOME",
                        QByteArray::fromStdString((folder.Path() / "config").string())};
  ScopedVariable data{"XDG_DATA_HOME",
                      QByteArray::fromStdString((folder.Path() / "data").string())};
  ScopedVariable state{"XDG_STATE_HOME",
                       QByteArray::fromStdString((folder.Path() / "state").string())};
};

class FakeSecrets : public SecretStore {
 public:
  std::optional<QString> Read(const QString& name) override {
    if (!values.contains(name)) return std::nullopt;
    return values.value(name);
  }
  bool Write(const QString& name, const QString& value) override {
    if (!writable) return false;
    values.insert(name, value);
    return true;
  }
  QString Where() const override { return QStringLiteral("Passwords are kept in the test."); }

  QMap<QString, QString> values;
  bool writable = true;
};

// Answers the Yes/No boxes from a script and remembers every box; a question the script did not
// expect fails the test.
class FakeBoxes : public MessageBoxes {
 public:
  struct Box {
    QMessageBox::Icon icon;
    QString text;
  };

  bool AskYesNo(QWidget*, QMessageBox::Icon icon, const QString& text) override {
    asked.push_back({icon, text});
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
  void ShowInformation(QWidget*, const QString& text) override { information.push_back(text); }

  QStringList Questions() const {
    QStringList texts;
    for (const Box& box : asked)
      texts << box.text;
    return texts;
  }

  std::deque<bool> answers;
  std::vector<Box> asked;
  QStringList errors;
  QStringList information;
};

}  // namespace olvenar::testing
