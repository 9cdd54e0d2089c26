#pragma once

// The doctors' list's view for the tests: its input window enters the
// doctors given to it, one at a time, and is cancelled when none is left.

#include "patients/DoctorList.h"

#include <deque>

class TEnteringView final : public TDoctorListView {
public:
  bool EditDoctor(TDoctorEntry& entry) override {
    if (Entries.empty())
      return false;
    entry = Entries.front();
    Entries.pop_front();
    return true;
  }
  void ProgressBegin() override {}
  void ProgressStep() override {}
  void ProgressEnd() override {}

  std::deque<TDoctorEntry> Entries;
};
