/*
 * Reads the computer's local clock into a plain moment, and decides whether a calibration still
 * holds against an interval given in hours.
 */
#include "measure/core/CalibrationClock.h"

#include <QDate>
#include <QDateTime>

TLocalMoment LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

bool CalibrationStillValid(int intervalHours, const TLocalMoment& last, const TLocalMoment& now) {
  if (intervalHours == 0)
    return true;
  const int days = intervalHours / 24;
  const int rest = intervalHours - 24 * days;
  // A stored date that is no calendar date cannot prove a calibration.
  const QDate stored(last.Year, last.Month, last.Day);
  if (!stored.isValid())
    return false;
  const QDate due = stored.addDays(days);
  const QDate today(now.Year, now.Month, now.Day);
  if (today < due)
    return true;
  if (today > due)
    return false;
  // On the due day only the hours count, never the minutes. Interval 30 gives one day and 6 hours,
  // so a calibration at hour 9 holds until 15:59 the next day.
  return now.Hour - last.Hour <= rest;
}
