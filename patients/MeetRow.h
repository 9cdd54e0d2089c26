#pragma once

// One examination of the shown patient as the index lists it: what kind of
// test it holds, when it was made and which provocation stage it is. The
// browser shows it as a line, and its copy, load plan and print read the
// fields, so that nothing reads a shown line back.

#include "platform/dbkit/Records.h"

#include <string>
#include <utility>
#include <string_view>

// The kind a list names an examination by; an examination of several kinds
// takes the first of spirometric, audiogram, posterior, anterior
// rhinomanometry.
enum class TMeetKind { None, Spiro, Audio, PosteriorRhino, AnteriorRhino };

// The provocation stage an examination is marked with; one of several
// takes the first of baseline, provoked, solvent.
enum class TMeetStage { None, Baseline, Provoked, Solvent };

struct TMeetRow {
  TMeetRow() = default;
  TMeetRow(TMeetKind kind, std::string date, std::string time, TMeetStage stage = TMeetStage::None)
      : Kind(kind), Date(std::move(date)), Time(std::move(time)), Stage(stage) {}

  TMeetKind Kind = TMeetKind::None;
  std::string Date;  // in the engine's date picture
  std::string Time;  // in the engine's time picture
  TMeetStage Stage = TMeetStage::None;
  // When its test's kept trial was measured, in the same pictures; empty
  // for rows stored before the test's moment was kept.
  std::string MeasuredDate, MeasuredTime;

  static TMeetRow Of(const MeetRecordType& meet);

  // "date@time", by which a load finds the examination; empty when the row
  // names no kind, date or time, as nothing of it can be loaded.
  std::string Key() const;
  // "date time" the row is named by: those of its test's measuring where
  // known, else the examination's.
  std::string Moment() const;
  // The line of the list: "%5s %s %c" of the kind's name, the moment and
  // the stage's mark.
  std::string Text() const;

  friend bool operator==(const TMeetRow&, const TMeetRow&) = default;
};

// "SPIRO", "AUDIO", "RINOP", "RINOA"; empty for none.
std::string_view KindName(TMeetKind kind);
// 'B', 'P', 'O'; a blank for none.
char StageMark(TMeetStage stage);
