// The sender controller on a fake view, a fresh campaign database and a simulated air on the
// virtual-time loop.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CampaignFixture.h"
#include "FileFixture.h"
#include "SimWireFixture.h"
#include "backends/sim/qmbSimAir.h"
#include "contentFolders.h"
#include "core/qmbVirtualLoop.h"
#include "dbStatement.h"
#include "messageStrings.h"
#include "senderController.h"
#include "senderView.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar::testing {

// The view's texts are compared with English literals.
inline QString Q(const char* text) {
  return QString::fromUtf8(text);
}

// Keeps its own copy of the process list from the notifications alone, so the tests see what a
// window would show.
class FakeSenderView : public SenderView {
 public:
  void AppendProcessRow(const ProcessRow& row) override { rows_.push_back(row); }
  void SetProcessRowStatus(int row, const ProcessRow& changed) override {
    rows_.at(static_cast<std::size_t>(row)) = changed;
  }
  void DeleteProcessRow(int row) override {
    ASSERT_LT(static_cast<std::size_t>(row), rows_.size());
    rows_.erase(rows_.begin() + row);
  }
  const std::vector<ProcessRow>& Rows() const { return rows_; }
  void SetDongleAction(qmb::TqmbBluetoothApi stack, const QString& text) override {
    actions[stack].push_back(text);
  }
  void ReportDatabaseState(bool down, const QString& message) override {
    databaseStates.emplace_back(down, message);
  }
  void SetSenderStatus(const QString& text) override { senderStatus = text; }
  void ShowErrorBox(const QString& text) override { errorBoxes.push_back(text); }
  void ReportError(const QString& message) override { reports.push_back(message); }

  // The last Action text of a stack's row, empty when none was written.
  QString Action(qmb::TqmbBluetoothApi stack) const {
    const auto found = actions.find(stack);
    return found == actions.end() || found->second.empty() ? QString() : found->second.back();
  }

  std::map<qmb::TqmbBluetoothApi, std::vector<QString>> actions;
  QString senderStatus;
  std::vector<QString> errorBoxes;
  std::vector<QString> reports;
  std::vector<std::pair<bool, QString>> databaseStates;

 private:
  std::vector<ProcessRow> rows_;
};

// The journal of unbooked outcomes goes below a state home of the test's own.
class ScopedStateHome {
 public:
  explicit ScopedStateHome(const std::filesystem::path& home)
      : variable_("XDG_STATE_HOME", QByteArray::fromStdString(home.string())) {}

 private:
  ScopedVariable variable_;
};

// Prepared files go below a data home of the test's own.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const std::filesystem::path& home)
      : variable_("XDG_DATA_HOME", QByteArray::fromStdString(home.string())) {
    CreateRadioWorkFolders();
  }

 private:
  ScopedVariable variable_;
};

class SenderControllerTest : public CampaignDatabaseTest {
 protected:
  void TearDown() override {
    controller.reset();
    api.Unload();
    air.reset();
    qmb::qmbRemoveAllStacks();
    CampaignDatabaseTest::TearDown();
  }

  // A Microsoft radio at kRadio among the phones (a JSON list body); paths are below the folder.
  void InstallAir(const std::string& phones, const std::string& radios = RadioJson("[[0, null]]")) {
    air = std::make_unique<qmb::TqmbSimAir>(
        R"js({"radios": [)js" + radios + R"js(], "phones": [)js" + phones + "]}", folder.Path());
    air->Install();
    ASSERT_EQ(api.Load(), 0);
    controller = std::make_unique<SenderController>(*controllerTransaction, strings, view);
    // As the window does: the loader's stack changes re-detect the radios.
    api.OnChanged = [this](qmb::TObject*) { controller->RadioListChanged(); };
  }

  // A Microsoft radio at kRadio, plugged in during the given windows ("[[0, null]]": always).
  static std::string RadioJson(const std::string& present) {
    return R"js({"stack": "Microsoft", "address": ")js" + std::string(kRadio) +
           R"js(", "present": )js" + present + "}";
  }

  // A phone that takes every push into inbox/<number>.
  static std::string AcceptingPhone(int number) {
    return R"js({"address": ")js" + Phone(number) + R"js(", "name": "Phone )js" +
           std::to_string(number) +
           R"js(", "class": "0x5A020C", "services": [{"uuid": "0x1105", "channel": 9}], )js" +
           R"js("push": {"mode": "accept", "inbox": "inbox/)js" + std::to_string(number) +
           R"js("}})js";
  }

  // Short cycles: one discovery unit, one second of send delay.
  void UseQuickSettings(int maxPerDongle) {
    database->ExecuteImmediate(
        "update settings set settings_disc_timeout = 1, settings_delay = 1, "
        "settings_max_per_dongle = " +
        std::to_string(maxPerDongle));
    database->Commit();
  }

  std::int64_t CountRows(const std::string& table) {
    olvenar::db::Statement statement(*database, "select count(*) from " + table);
    olvenar::db::Cursor cursor = statement.Open();
    return cursor.Next()->Get<std::int64_t>(std::size_t{0});
  }

  // Lets virtual time run, with the real I/O of the pushes, until done holds.
  bool Reach(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    for (int step = 0; step < 600; ++step) {
      if (loop.runUntil(done, 5ms)) return true;
      loop.advance(100ms);
    }
    return done();
  }

  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  TemporaryFolder folder;
  ScopedDataHome dataHome{folder.Path() / "data"};
  ScopedStateHome stateHome{folder.Path() / "state"};
  TStrings strings{QString::fromStdString((folder.Path() / "langs.dat").string())};
  FakeSenderView view;
  qmb::TqmbAPI api;
  std::unique_ptr<qmb::TqmbSimAir> air;
  std::unique_ptr<SenderController> controller;
  // The fixture's own database, unless a test reaches its database otherwise: the controller's
  // transaction, and the one the helpers above work on.
  olvenar::db::Transaction* controllerTransaction = &transaction;
  olvenar::db::Transaction* database = &transaction;
};

}  // namespace olvenar::testing
