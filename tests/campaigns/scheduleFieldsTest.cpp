// The schedule pickers keep an end from lying before its start, whichever picker the operator
// changes and however.
#include "scheduleFields.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QTest>
#include <QTimeEdit>
#include <functional>

#include "schedulePanel.h"

namespace olvenar::testing {
namespace {

// The month and year are fixed, so each case only names a day.
QDate May(int day) {
  return QDate(2024, 5, day);
}

// In each case the start is fixed at day 10, 10:00 and the end is 09:00 on endDate. The change
// runs after Load, and the expected end date and time are checked afterwards.
struct DateTimeCase {
  const char* what;
  QDate endDate;  // the start is 10 May 10:00, the end at 09:00 on this day
  std::function<void(TScheduleDateTime&)> change;
  QDate expectedEndDate;
  QTime expectedEndTime;
};

class DateTimeCoupling : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeCoupling, KeepsTheEndAfterTheStart) {
  const DateTimeCase& test = GetParam();
  TScheduleDateTime pickers(nullptr);
  olvenar::db::CampaignRecord stored;
  stored.StartDate = ToDbDate(May(10));
  stored.StartTime = ToDbTime(QTime(10, 0));
  stored.EndDate = ToDbDate(test.endDate);
  stored.EndTime = ToDbTime(QTime(9, 0));
  // Load takes the end as stored even when it lies before the start, as it does when endDate is
  // day 10. Only a change made after Load moves the end.
  pickers.Load(stored);
  test.change(pickers);
  EXPECT_EQ(pickers.dtpEndDate->date(), test.expectedEndDate);
  EXPECT_EQ(pickers.dtpEndTime->time(), test.expectedEndTime);
}

// For example: moving the start to day 13, past an end on day 12, moves the end to day 13 at the
// start's 10:00. Moving the start to 11:00 while the days differ leaves the end at 09:00, but on a
// single day the end follows to 11:00.
INSTANTIATE_TEST_SUITE_P(
    Schedule, DateTimeCoupling,
    ::testing::Values(
        DateTimeCase{"start date past the end date takes the end along and its time too", May(12),
                     [](auto& p) { p.dtpStartDate->setDate(May(13)); }, May(13), QTime(10, 0)},
        DateTimeCase{"start date before the end date changes nothing", May(12),
                     [](auto& p) { p.dtpStartDate->setDate(May(11)); }, May(12), QTime(9, 0)},
        DateTimeCase{"end date before the start date becomes the start date", May(12),
                     [](auto& p) { p.dtpEndDate->setDate(May(9)); }, May(10), QTime(10, 0)},
        DateTimeCase{"end date on the start day pulls the end time up", May(12),
                     [](auto& p) { p.dtpEndDate->setDate(May(10)); }, May(10), QTime(10, 0)},
        DateTimeCase{"start time on different days changes nothing", May(12),
                     [](auto& p) { p.dtpStartTime->setTime(QTime(11, 0)); }, May(12), QTime(9, 0)},
        DateTimeCase{"end time earlier than the start time on one day", May(10),
                     [](auto& p) { p.dtpEndTime->setTime(QTime(8, 0)); }, May(10), QTime(10, 0)},
        DateTimeCase{"start time later than the end time on one day", May(10),
                     [](auto& p) { p.dtpStartTime->setTime(QTime(11, 0)); }, May(10), QTime(11, 0)},
        DateTimeCase{"end date typed on the keyboard", May(12),
                     [](auto& p) {
                       // Down in the focused year section steps the end back a year, before the
                       // start, so the end is expected to become the start's day 10 at 10:00.
                       p.dtpEndDate->setFocus();
                       p.dtpEndDate->setCurrentSection(QDateTimeEdit::YearSection);
                       QTest::keyClick(p.dtpEndDate, Qt::Key_Down);
                     },
                     May(10), QTime(10, 0)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct DaysCase {
  const char* what;
  std::function<void(TScheduleDays&)> change;
  QTime expectedEnd;
};

class DailyWindowCoupling : public ::testing::TestWithParam<DaysCase> {};

// The daily window is loaded as 09:00 to 17:00, and only the daily end is checked after each
// change.
TEST_P(DailyWindowCoupling, KeepsTheDailyEndAfterTheDailyStart) {
  TScheduleDays pickers(nullptr);
  olvenar::db::CampaignRecord stored;
  stored.DailyStart = ToDbTime(QTime(9, 0));
  stored.DailyEnd = ToDbTime(QTime(17, 0));
  pickers.Load(stored);
  GetParam().change(pickers);
  EXPECT_EQ(pickers.dtpEnd->time(), GetParam().expectedEnd) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Schedule, DailyWindowCoupling,
    ::testing::Values(DaysCase{"start past the end takes the end along",
                               [](auto& p) { p.dtpStart->setTime(QTime(18, 0)); }, QTime(18, 0)},
                      DaysCase{"earlier start changes nothing",
                               [](auto& p) { p.dtpStart->setTime(QTime(8, 0)); }, QTime(17, 0)},
                      DaysCase{"end before the start becomes the start",
                               [](auto& p) { p.dtpEnd->setTime(QTime(8, 0)); }, QTime(9, 0)},
                      DaysCase{"later end stays", [](auto& p) { p.dtpEnd->setTime(QTime(18, 0)); },
                               QTime(18, 0)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// From defaults at 23:30:15.400 the milliseconds are dropped, and the end is the same time on the
// next day. The daily end, one hour after the daily start, wraps to 00:30:15. No picker was
// changed, so nothing pulled it up to the start.
TEST(ScheduleDefaults, ALateEveningWindowRunsPastMidnightUntilTouched) {
  TSchedulePanel panel(nullptr);
  panel.SetDefaults(QDateTime(May(10), QTime(23, 30, 15, 400)));
  olvenar::db::CampaignRecord stored;
  panel.Store(stored);
  EXPECT_EQ(stored.Schedule, 0);
  EXPECT_EQ(stored.StartDate, ToDbDate(May(10)));
  EXPECT_EQ(stored.EndDate, ToDbDate(May(11)));
  EXPECT_EQ(stored.StartTime, ToDbTime(QTime(23, 30, 15)));
  EXPECT_EQ(stored.EndTime, stored.StartTime);
  EXPECT_EQ(stored.DailyStart, ToDbTime(QTime(23, 30, 15)));
  EXPECT_EQ(stored.DailyEnd, ToDbTime(QTime(0, 30, 15)));
  EXPECT_EQ(stored.Days, (std::array<std::int16_t, 7>{1, 1, 1, 1, 1, 1, 1}));
}

// Load shows the stored kind and the stored daily times, even the wrong way round. Only a Days
// value of exactly 1 is ticked, so the 2 stored for the third day comes back as 0.
TEST(ScheduleLoad, ShowsTheStoredKindAndTicksOnlyOnes) {
  TSchedulePanel panel(nullptr);
  olvenar::db::CampaignRecord stored;
  stored.Schedule = 2;
  stored.Days = {1, 0, 2, 1, 0, 0, 1};
  stored.DailyStart = ToDbTime(QTime(17, 0));
  stored.DailyEnd = ToDbTime(QTime(9, 0));  // as stored, even the wrong way round
  panel.Load(stored);
  EXPECT_EQ(panel.Schedule(), 2);
  EXPECT_EQ(panel.Days->dtpEnd->time(), QTime(9, 0));
  olvenar::db::CampaignRecord again;
  panel.Store(again);
  EXPECT_EQ(again.Days, (std::array<std::int16_t, 7>{1, 0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace olvenar::testing
