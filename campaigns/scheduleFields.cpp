/*
 * Builds the two schedule panels and converts between Qt's dates and times and the database's Date
 * and Time values. TScheduleDateTime pairs a start and an end date and time; TScheduleDays pairs
 * seven day boxes with a daily window. Each panel's change handlers pull an end up to its start,
 * while SetDefaults and Load block those signals so the values they set stay as given. Store
 * writes every column, whereas Load leaves a picker alone when its column is absent.
 */
#include "scheduleFields.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>

#include "namedWidget.h"

namespace olvenar {

namespace {

constexpr std::array<const char*, 7> kDayNames{
    "cbMonday", "cbTuesday", "cbWednesday", "cbThursday", "cbFriday", "cbSaturday", "cbSunday"};
constexpr std::array<const char*, 7> kDayCaptions{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
constexpr int kTicksPerMs = 10;  // the database counts a ten-thousandth of a second

// Pickers in the system's locale, to the second.
QDateEdit* NewDatePicker(QWidget* parent, const char* name) {
  auto* picker = Named<QDateEdit>(parent, name);
  picker->setCalendarPopup(true);
  return picker;
}

QTimeEdit* NewTimePicker(QWidget* parent, const char* name) {
  auto* picker = Named<QTimeEdit>(parent, name);
  // The locale's long time format has its time-zone letter removed and is trimmed, so the picker
  // shows the long time without a zone.
  picker->setDisplayFormat(
      QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed());
  return picker;
}

// Keeps the seconds the pickers show and drops what they cannot.
QTime WholeSeconds(QTime time) {
  // Rebuilding from hour, minute and second drops milliseconds: 14:05:09.873 becomes 14:05:09, a
  // value the picker can show and edit.
  return QTime(time.hour(), time.minute(), time.second());
}

}  // namespace

olvenar::db::Date ToDbDate(QDate date) {
  return std::chrono::year_month_day{std::chrono::year{date.year()},
                                     std::chrono::month{static_cast<unsigned>(date.month())},
                                     std::chrono::day{static_cast<unsigned>(date.day())}};
}

olvenar::db::Time ToDbTime(QTime time) {
  // 13:30:00 is 48,600,000 ms since midnight, stored as 486,000,000 ticks. FromDbTime divides by
  // 10, dropping any fraction of a millisecond.
  return olvenar::db::Time{static_cast<std::int64_t>(time.msecsSinceStartOfDay()) * kTicksPerMs};
}

QDate FromDbDate(const olvenar::db::Date& date) {
  return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
               static_cast<int>(static_cast<unsigned>(date.day())));
}

QTime FromDbTime(olvenar::db::Time time) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(time.count() / kTicksPerMs));
}

TScheduleDateTime::TScheduleDateTime(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paDateTime"));
  dtpStartDate = NewDatePicker(this, "dtpStartDate");
  dtpStartTime = NewTimePicker(this, "dtpStartTime");
  dtpEndDate = NewDatePicker(this, "dtpEndDate");
  dtpEndTime = NewTimePicker(this, "dtpEndTime");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Named<QLabel>(this, "laStart", QStringLiteral("Start:")), 0, 0);
  layout->addWidget(dtpStartDate, 0, 1);
  layout->addWidget(dtpStartTime, 0, 2);
  layout->addWidget(Named<QLabel>(this, "laEnd", QStringLiteral("End:")), 1, 0);
  layout->addWidget(dtpEndDate, 1, 1);
  layout->addWidget(dtpEndTime, 1, 2);
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(2, 1);

  connect(dtpStartDate, &QDateEdit::dateChanged, this, &TScheduleDateTime::StartDateChanged);
  connect(dtpEndDate, &QDateEdit::dateChanged, this, &TScheduleDateTime::EndDateChanged);
  connect(dtpStartTime, &QTimeEdit::timeChanged, this, &TScheduleDateTime::KeepTimesInOrder);
  connect(dtpEndTime, &QTimeEdit::timeChanged, this, &TScheduleDateTime::KeepTimesInOrder);
}

void TScheduleDateTime::SetDefaults(const QDateTime& now) {
  // The blockers keep StartDateChanged, EndDateChanged and KeepTimesInOrder from running between
  // the four assignments; the values set here are already in order, with the end a day after the
  // start.
  const QSignalBlocker blockers[]{QSignalBlocker(dtpStartDate), QSignalBlocker(dtpStartTime),
                                  QSignalBlocker(dtpEndDate), QSignalBlocker(dtpEndTime)};
  dtpStartDate->setDate(now.date());
  dtpEndDate->setDate(now.date().addDays(1));
  dtpStartTime->setTime(WholeSeconds(now.time()));
  dtpEndTime->setTime(WholeSeconds(now.time()));
}

void TScheduleDateTime::Load(const olvenar::db::CampaignRecord& campaign) {
  // With signals blocked, a stored schedule loads exactly as stored, even one whose end lies
  // before its start. Absent columns leave their pickers as they were.
  const QSignalBlocker blockers[]{QSignalBlocker(dtpStartDate), QSignalBlocker(dtpStartTime),
                                  QSignalBlocker(dtpEndDate), QSignalBlocker(dtpEndTime)};
  if (campaign.StartDate) dtpStartDate->setDate(FromDbDate(*campaign.StartDate));
  if (campaign.StartTime) dtpStartTime->setTime(FromDbTime(*campaign.StartTime));
  if (campaign.EndDate) dtpEndDate->setDate(FromDbDate(*campaign.EndDate));
  if (campaign.EndTime) dtpEndTime->setTime(FromDbTime(*campaign.EndTime));
}

void TScheduleDateTime::Store(olvenar::db::CampaignRecord& campaign) const {
  campaign.StartDate = ToDbDate(dtpStartDate->date());
  campaign.StartTime = ToDbTime(dtpStartTime->time());
  campaign.EndDate = ToDbDate(dtpEndDate->date());
  campaign.EndTime = ToDbTime(dtpEndTime->time());
}

void TScheduleDateTime::StartDateChanged() {
  // Moving the start date past the end date carries the end with it: a start moved to 12 May with
  // the end on 10 May gives an end of 12 May. That setDate emits dateChanged, so EndDateChanged
  // runs as well.
  if (dtpEndDate->date() < dtpStartDate->date()) dtpEndDate->setDate(dtpStartDate->date());
  KeepTimesInOrder();
}

void TScheduleDateTime::EndDateChanged() {
  // An end date moved before the start date is put back to the start date, so the end cannot be
  // picked earlier than the start.
  if (dtpStartDate->date() > dtpEndDate->date()) dtpEndDate->setDate(dtpStartDate->date());
  KeepTimesInOrder();
}

void TScheduleDateTime::KeepTimesInOrder() {
  // Times are compared only when both dates are equal. On one day, an end of 09:00 against a start
  // of 10:00 becomes 10:00; on different dates any times stand.
  if (dtpStartDate->date() == dtpEndDate->date() && dtpEndTime->time() < dtpStartTime->time())
    dtpEndTime->setTime(dtpStartTime->time());
}

TScheduleDays::TScheduleDays(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paDays"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (std::size_t day = 0; day < Days.size(); ++day) {
    Days[day] = Named<QCheckBox>(this, kDayNames[day], QLatin1String(kDayCaptions[day]));
    // Days fill a column of four before moving right: Monday to Thursday in column 0 and Friday to
    // Sunday in column 1. Saturday (index 5) therefore sits in row 1, column 1, and the window's
    // pickers take columns 2 and 3.
    layout->addWidget(Days[day], static_cast<int>(day % 4), static_cast<int>(day / 4));
  }
  dtpStart = NewTimePicker(this, "dtpStart");
  dtpEnd = NewTimePicker(this, "dtpEnd");
  layout->addWidget(Named<QLabel>(this, "laDailyStart", QStringLiteral("From:")), 0, 2);
  layout->addWidget(dtpStart, 0, 3);
  layout->addWidget(Named<QLabel>(this, "laDailyEnd", QStringLiteral("To:")), 1, 2);
  layout->addWidget(dtpEnd, 1, 3);
  layout->setColumnStretch(3, 1);

  connect(dtpStart, &QTimeEdit::timeChanged, this, &TScheduleDays::KeepWindowInOrder);
  connect(dtpEnd, &QTimeEdit::timeChanged, this, &TScheduleDays::KeepWindowInOrder);
}

void TScheduleDays::SetDefaults(const QDateTime& now) {
  // Blocking keeps KeepWindowInOrder out of these assignments. At 23:30 the end becomes 00:30,
  // which the handler would otherwise pull up to 23:30.
  const QSignalBlocker blockers[]{QSignalBlocker(dtpStart), QSignalBlocker(dtpEnd)};
  SetAllDays(true);
  // Late in the evening the window runs past midnight until the operator touches it.
  dtpStart->setTime(WholeSeconds(now.time()));
  dtpEnd->setTime(WholeSeconds(now.time()).addSecs(3600));
}

void TScheduleDays::SetAllDays(bool ticked) {
  for (QCheckBox* day : Days)
    day->setChecked(ticked);
}

void TScheduleDays::Load(const olvenar::db::CampaignRecord& campaign) {
  const QSignalBlocker blockers[]{QSignalBlocker(dtpStart), QSignalBlocker(dtpEnd)};
  for (std::size_t day = 0; day < Days.size(); ++day)
    Days[day]->setChecked(campaign.Days[day] == 1);
  if (campaign.DailyStart) dtpStart->setTime(FromDbTime(*campaign.DailyStart));
  if (campaign.DailyEnd) dtpEnd->setTime(FromDbTime(*campaign.DailyEnd));
}

void TScheduleDays::Store(olvenar::db::CampaignRecord& campaign) const {
  for (std::size_t day = 0; day < Days.size(); ++day)
    campaign.Days[day] = Days[day]->isChecked() ? 1 : 0;
  campaign.DailyStart = ToDbTime(dtpStart->time());
  campaign.DailyEnd = ToDbTime(dtpEnd->time());
}

// Either picker changed: an end before the start moves up to the start.
void TScheduleDays::KeepWindowInOrder() {
  // Setting the end emits timeChanged again, but the two times are then equal, so the second call
  // changes nothing.
  if (dtpEnd->time() < dtpStart->time()) dtpEnd->setTime(dtpStart->time());
}

}  // namespace olvenar
