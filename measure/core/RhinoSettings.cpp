/*
 * Reads and writes the rhinomanometry algorithm and the table rows in the ini file. Each value
 * that cannot be taken as it stands goes into the caller's problem list, together with the value
 * used instead.
 */
#include "measure/core/RhinoSettings.h"

#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ProfileBatch.h"

#include <cmath>
#include <optional>

namespace {

// Builds keys such as Anterior50 from the group and the row's pressure cast to int.
std::string RowKey(std::string_view group, std::size_t row) {
  return std::string(group) + std::to_string(static_cast<int>(RhinoPressures[row]));
}

void ReadGroup(const TProfile& profile, std::string_view group, TRhinoRows& rows, const TRhinoRows& defaults,
               std::vector<TRhinoSettingProblem>& problems) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string key = RowKey(group, row);
    const std::string text = profile.GetString(key, "");
    rows[row] = defaults[row];
    // A missing key reads as "", and a blank or white-space text counts as missing: the default
    // stays and nothing is reported.
    if (text.find_first_not_of(" \t") == std::string::npos)
      continue;
    // A whole number is a flag as the tables have always read it: shown
    // when it is not 0. One other than 0 and 1 is named; a text that is no
    // whole number ("abc", "1.5") takes the row's default and is named.
    const std::optional<double> read = BoundedSetting::Parse(text);
    // isfinite rules out infinity and NaN before the trunc test. A negative whole number such as
    // -1 counts as nonzero, so that row is shown and reported.
    if (read && std::isfinite(*read) && *read == std::trunc(*read)) {
      rows[row] = *read != 0.0 ? 1u : 0u;
      if (*read != 0.0 && *read != 1.0)
        problems.push_back({std::string(RhinoRowsSection), key, text, 1});
      continue;
    }
    problems.push_back({std::string(RhinoRowsSection), key, text, static_cast<int>(defaults[row])});
  }
}

}  // namespace

short ReadRhinoAlgorithm(std::string_view iniFile, std::vector<TRhinoSettingProblem>& problems) {
  const TProfile profile(RhinoAlgorithmSection, iniFile);
  constexpr int Default = 1;
  std::vector<TReplacedSetting> replaced;
  const int algorithm =
      BoundedSetting::Whole(profile, "Algorithm", Default, 0, rhinomanometry::CycleAlgorithmCount - 1, replaced);
  // Each key that Whole lists as replaced is reported with the default, 1, as the value taken.
  for (const TReplacedSetting& r : replaced)
    problems.push_back({std::string(RhinoAlgorithmSection), r.Key, r.Read, Default});
  return static_cast<short>(algorithm);
}

bool WriteRhinoAlgorithm(std::string_view iniFile, short algorithm) {
  TProfile profile(RhinoAlgorithmSection, iniFile);
  return profile.WriteInt("Algorithm", algorithm);
}

// Only queues the write in the batch; nothing is returned because the caller commits the batch.
void WriteRhinoAlgorithm(TProfileBatch& settings, short algorithm) {
  settings.In(RhinoAlgorithmSection).WriteInt("Algorithm", algorithm);
}

void ReadRhinoRows(std::string_view iniFile, TRhinoRows& anterior, TRhinoRows& posterior,
                   std::vector<TRhinoSettingProblem>& problems) {
  const TProfile profile(RhinoRowsSection, iniFile);
  ReadGroup(profile, "Anterior", anterior, DefaultAnteriorRows, problems);
  ReadGroup(profile, "Posterior", posterior, DefaultPosteriorRows, problems);
}

bool WriteRhinoRows(std::string_view iniFile, const TRhinoRows& anterior, const TRhinoRows& posterior) {
  TProfile profile(RhinoRowsSection, iniFile);
  bool written = true;
  for (std::size_t row = 0; row < anterior.size(); ++row) {
    // The write comes before &&, so one failed key does not skip the others; the result is false
    // if any write failed.
    written = profile.WriteInt(RowKey("Anterior", row), static_cast<int>(anterior[row])) && written;
    written = profile.WriteInt(RowKey("Posterior", row), static_cast<int>(posterior[row])) && written;
  }
  return written;
}
