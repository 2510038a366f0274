// Push jobs against simulated phones whose Object Push servers run on loopback.
#include <gmock/gmock.h>

#include <memory>

#include "SimAirFixture.h"
#include "SimWireFixture.h"
#include "core/qmbErrors.h"
#include "sender/qmbProximityDevice.h"
#include "stack/qmbAPI.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The same address the installed phone carries and the "started" journal entry shows.
constexpr const char* kPhone = "(00:00:00:00:00:01)";

// Byte i is (i * 7 + 3) modulo 256, so 3, 10, 17 and so on. The content is deterministic and can
// be compared after a push.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class ProximityDeviceTest : public SimAirFixture {
 protected:
  // One Microsoft radio and one phone whose "push" object is given.
  void InstallPhone(const std::string& push, const std::string& extra = "") {
    // extra is pasted straight before "services", so it must end with ", " as at 913. push becomes
    // the value of the phone's "push" key.
    Install(R"js({"radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
                  "phones": [{"address": "(00:00:00:00:00:01)", "pin": "1234", )js" +
                extra + R"js("services": [{"uuid": "0x1105", "channel": 9}], "push": )js" + push +
                "}]}",
            folder.Path());
    ASSERT_EQ(api.Load(), QMB_SUCCESS);
    radio.Api = baMicrosoft;
  }

  // Files live under out/ in the temporary folder. The journal expects these full paths, while the
  // phone's inbox receives bare names.
  std::filesystem::path File(const std::string& relative, const Bytes& content) {
    const auto path = folder.Path() / "out" / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, content);
    return path;
  }

  // A job whose every notification lands in the journal; consecutive progress reports of one
  // file count once.
  std::unique_ptr<TqmbProximityDevice> Job(const std::vector<std::string>& files,
                                           bool secure = false) {
    TqmbBluetoothDevice device;
    device.SetAddress(kPhone);
    // The job is handed the fixture's radio, so radio.Api must be set before Start.
    auto job = std::make_unique<TqmbProximityDevice>(&device, secure, 20, files, &radio);
    job->OnJobStarted = [this](TqmbProximityDevice* j) {
      journal.push_back("started " + j->Device()->Address());
    };
    job->OnConnected = [this](TqmbProximityDevice*) { journal.push_back("connected"); };
    job->OnFileStarted = [this](TqmbProximityDevice*, const std::string& file) {
      journal.push_back("file " + file);
    };
    job->OnProgress = [this](TqmbProximityDevice*, const std::string& file, std::uint32_t,
                             std::uint32_t) {
      const std::string entry = "progress " + file;
      // Only consecutive reports of one file collapse. A file's progress still appears after the
      // previous file's entries.
      if (journal.empty() || journal.back() != entry) journal.push_back(entry);
    };
    job->OnFileComplete = [this](TqmbProximityDevice*, const std::string& file,
                                 std::int32_t error) {
      journal.push_back("file done " + file + " " + std::to_string(error));
    };
    job->OnJobComplete = [this](TqmbProximityDevice*, std::int32_t error) {
      journal.push_back("done " + std::to_string(error));
      ++completions;
    };
    return job;
  }

  // Waits up to 20 seconds for the first OnJobComplete.
  bool RunToCompletion() {
    return loop.runUntil([&] { return completions > 0; }, 20s);
  }

  TemporaryFolder folder;
  TqmbAPI api;
  TqmbBluetoothRadio radio;
  std::vector<std::string> journal;
  int completions = 0;
};

TEST_F(ProximityDeviceTest, PushesEveryFileUnderItsBareNameInOrder) {
  InstallPhone(R"js({"mode": "accept", "inbox": "inbox", "maxPacket": 1024})js");
  const Bytes first = Pattern(5000);
  const Bytes second = Pattern(10);
  const std::string promo = File("campaign 7/promo.jpg", first);
  const std::string note = File("note.txt", second);
  auto job = Job({promo, note});

  // A second Start on a running job is refused with QMB_JOB_BUSY and does not disturb the first.
  ASSERT_EQ(job->Start(), QMB_SUCCESS);
  EXPECT_EQ(job->Start(), QMB_JOB_BUSY);
  ASSERT_TRUE(RunToCompletion());
  // 5000 bytes at a 1024-byte maxPacket take several packets, but they collapse into one progress
  // entry. "campaign 7/promo.jpg" arrives as inbox/promo.jpg.
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "connected", "file " + promo,
                                   "progress " + promo, "file done " + promo + " 0", "file " + note,
                                   "progress " + note, "file done " + note + " 0", "done 0"));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox" / "promo.jpg"), first);
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox" / "note.txt"), second);
  EXPECT_FALSE(job->Busy());
}

// How a job ends when a step fails; only the first file exists unless a case says otherwise.
struct Failure {
  const char* name;
  const char* push;
  bool secondFileMissing;
  bool firstFileEmpty;
  // The F1 and F2 placeholders are replaced with the real paths before comparing.
  std::vector<std::string> tail;  // the journal after "started", "connected", with F1/F2
};

TEST_F(ProximityDeviceTest, TheFirstFailureEndsTheJobWithItsCode) {
  const std::vector<Failure> cases = {
      {"missing second file",
       R"js({"mode": "accept", "inbox": "inbox"})js",
       true,
       false,
       {"file F1", "progress F1", "file done F1 0", "file F2", "file done F2 404", "done 404"}},
      {"empty file",
       R"js({"mode": "accept", "inbox": "inbox"})js",
       false,
       true,
       {"file F1", "file done F1 5", "done 5"}},
      {"forbidden",
       R"js({"mode": "respond", "putResponse": "0xC3"})js",
       false,
       false,
       {"file F1", "file done F1 117", "done 117"}},
      {"link dropped during the put",
       R"js({"mode": "accept", "inbox": "inbox", "dropAfterBytes": 2000})js",
       false,
       false,
       {"file F1", "progress F1", "file done F1 47", "done 47"}},
      {"link dropped while the session opens",
       R"js({"mode": "accept", "inbox": "inbox", "dropAfterBytes": 3})js",
       false,
       false,
       {"done 46"}},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    InstallPhone(c.push);
    // 8000 bytes runs past a dropAfterBytes of 2000, so that drop falls inside the put after
    // progress has begun. A limit of 3 drops the link before "connected" is ever reported.
    const std::string f1 = File("one.bin", c.firstFileEmpty ? Bytes{} : Pattern(8000));
    const std::string f2 = (folder.Path() / "out" / "gone.bin").string();
    auto job =
        Job(c.secondFileMissing ? std::vector<std::string>{f1, f2} : std::vector<std::string>{f1});
    ASSERT_EQ(job->Start(), QMB_SUCCESS);
    ASSERT_TRUE(RunToCompletion());
    std::vector<std::string> expected = {"started (00:00:00:00:00:01)", "connected"};
    for (std::string entry : c.tail) {
      if (const auto at = entry.find("F1"); at != std::string::npos) entry.replace(at, 2, f1);
      if (const auto at = entry.find("F2"); at != std::string::npos) entry.replace(at, 2, f2);
      expected.push_back(entry);
    }
    // Keeps the loop running 100 ms after completion, so any notification sent after "done" would
    // show in the journal.
    loop.runUntil([] { return false; }, 100ms);
    EXPECT_THAT(journal, ElementsAreArray(expected));
    // Only the missing-second-file case leaves a file in the inbox: the first one, which was
    // pushed whole.
    EXPECT_EQ(folder.Files("inbox"), c.secondFileMissing ? std::vector<std::string>{"one.bin"}
                                                         : std::vector<std::string>{});
    std::filesystem::remove_all(folder.Path() / "inbox");

    // Each case is torn down in this order — job, journal, counters, simulation, API, stacks — so
    // the next InstallPhone starts from nothing.
    job.reset();
    journal.clear();
    completions = 0;
    air->Uninstall();
    ASSERT_EQ(api.Unload(), QMB_SUCCESS);
    qmbRemoveAllStacks();
  }
}

// The phone answers slowly on the wall clock, so the push is still under way when its window ends
// on the virtual one.
TEST_F(ProximityDeviceTest, APhoneThatWalksAwayDuringAPushEndsTheJobWithTerminated) {
  // The phone is present only in the window given by "present". Replies are held back 300 ms on
  // the wall clock, so the push is still waiting when the virtual clock passes the window's end.
  InstallPhone(R"js({"mode": "accept", "inbox": "inbox", "maxPacket": 1024, "delayMs": 300})js",
               R"js("present": [[0, 5]], )js");
  const std::string file = File("a.bin", Pattern(8000));
  auto job = Job({file});
  ASSERT_EQ(job->Start(), QMB_SUCCESS);
  ASSERT_TRUE(
      loop.runUntil([&] { return !journal.empty() && journal.back() == "progress " + file; }, 20s));
  // Moves the virtual clock 5000 ms while the put is under way. The job ends with 47 and the inbox
  // stays empty.
  loop.advance(5000ms);
  ASSERT_TRUE(RunToCompletion());
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "connected", "file " + file,
                                   "progress " + file, "file done " + file + " 47", "done 47"));
  EXPECT_THAT(folder.Files("inbox"), IsEmpty());
}

TEST_F(ProximityDeviceTest, AccessDeniedIsRetriedOnceWithAuthentication) {
  InstallPhone(R"js({"mode": "accept", "inbox": "inbox", "requireAuth": true})js");
  const std::string file = File("a.txt", Pattern(100));

  // Nobody answers the pairing: the authenticated retry is refused too, and that ends it.
  auto refused = Job({file});
  ASSERT_EQ(refused->Start(), QMB_SUCCESS);
  ASSERT_TRUE(RunToCompletion());
  // Without a handler nothing is pushed, and no "connected" is reported. The client's
  // Authentication flag shows the retry asked for authentication.
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "done 33"));
  EXPECT_TRUE(refused->Client()->BluetoothParams()->Authentication());

  journal.clear();
  completions = 0;
  // Answers every pairing request with "1234", the PIN the installed phone expects, so the
  // authenticated retry gets through.
  Radio(baMicrosoft)->SetAuthenticationHandler([](const TqmbAuthenticationRequest&) {
    return TqmbAuthenticationAnswer{"1234"};
  });
  auto paired = Job({file});
  ASSERT_EQ(paired->Start(), QMB_SUCCESS);
  ASSERT_TRUE(RunToCompletion());
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "connected", "file " + file,
                                   "progress " + file, "file done " + file + " 0", "done 0"));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox" / "a.txt"), Pattern(100));
  Radio(baMicrosoft)->SetAuthenticationHandler(nullptr);
}

TEST_F(ProximityDeviceTest, ARefusedConnectionEndsTheJobAloneWithoutARetry) {
  InstallPhone(R"js({"mode": "refuse"})js");
  auto job = Job({File("a.txt", Pattern(10))});
  ASSERT_EQ(job->Start(), QMB_SUCCESS);
  ASSERT_TRUE(RunToCompletion());
  // Unlike access denied, a refused connection ends the job without setting Authentication for a
  // retry.
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "done 46"));
  EXPECT_FALSE(job->Client()->BluetoothParams()->Authentication());
}

TEST_F(ProximityDeviceTest, StopOnABusyJobReportsTheEndOnceAndIgnoresTheRest) {
  InstallPhone(R"js({"mode": "silent"})js");
  auto job = Job({File("a.txt", Pattern(10))});
  ASSERT_EQ(job->Start(), QMB_SUCCESS);
  ASSERT_TRUE(
      loop.runUntil([&] { return !journal.empty() && journal.back() == "connected"; }, 20s));
  // The second Stop is ignored. The extra 200 ms of looping shows there is still only one "done
  // 0".
  job->Stop();
  job->Stop();
  loop.runUntil([] { return false; }, 200ms);
  EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)", "connected", "done 0"));
  EXPECT_FALSE(job->Busy());
}

TEST_F(ProximityDeviceTest, AJobThatCannotConnectStaysIdleAndReportsNothing) {
  InstallPhone(R"js({"mode": "accept", "inbox": "inbox"})js");
  TqmbBluetoothRadio missing;
  missing.Api = baToshiba;
  // No Toshiba radio is installed, so Start fails at once with QMB_STACK_NOT_AVAILABLE. The job
  // stays idle, and no notification fires.
  radio = missing;
  auto job = Job({File("a.txt", Pattern(10))});
  EXPECT_EQ(job->Start(), QMB_STACK_NOT_AVAILABLE);
  EXPECT_FALSE(job->Busy());
  EXPECT_THAT(journal, IsEmpty());
}

// A phone that offers a headset but no Object Push, seen by a radio of every stack.
class NoObjectPushTest : public ProximityDeviceTest {};

TEST_F(NoObjectPushTest, APhoneWithoutObjectPushEndsItsJobWithServiceNotFoundOnEverySlot) {
  Install(R"js({"radios": [
      {"stack": "BlueSoleil", "address": "(00:11:22:33:44:50)"},
      {"stack": "Microsoft", "address": "(00:11:22:33:44:51)"},
      {"stack": "Toshiba", "address": "(00:11:22:33:44:52)"},
      {"stack": "WidComm", "address": "(00:11:22:33:44:53)"}],
    "phones": [{"address": "(00:00:00:00:00:01)", "pin": "1234",
                "services": [{"uuid": "0x1108", "channel": 2}]}]})js",
          folder.Path());
  ASSERT_EQ(api.Load(), QMB_SUCCESS);
  const auto file = File("F1", Pattern(10));
  // The phone offers only 0x1108 and no Object Push service. Each stack's radio ends its job with
  // QMB_SERVICE_NOT_FOUND, with nothing reported between "started" and "done".
  for (TqmbBluetoothApi stack : {baBlueSoleil, baMicrosoft, baToshiba, baWidComm}) {
    SCOPED_TRACE(qmbStackName(stack));
    radio.Api = stack;
    journal.clear();
    completions = 0;
    auto job = Job({file.string()});
    ASSERT_EQ(job->Start(), QMB_SUCCESS);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_THAT(journal, ElementsAre("started (00:00:00:00:00:01)",
                                     "done " + std::to_string(QMB_SERVICE_NOT_FOUND)));
  }
}

}  // namespace
}  // namespace olvenar::testing
