#pragma once

// How the messages name a work file or a provocation stage's file that
// cannot be read: by the kind of test it holds, the file and the fault, and
// where it is kept when it is set aside rather than read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class TMessage;

namespace WorkFileTexts {

// A kind as a sentence names it: its caption without the menu's
// accelerator mark ("FVC", "Body plethysmography", "Rhinomanometry").
std::string KindName(const TMessage& texts, short kind);

// The folder a file is kept in, as the messages name it: whole, from the
// root, so that it can be found from anywhere.
std::string FolderOf(const std::filesystem::path& file);

// The file of `kind` (a work file, or the file of provocation stage
// `stage` 0 to 2) is damaged: named with the fault; with `keptAs`, nothing
// of it is restored and it is kept under that name.
std::string Damaged(const TMessage& texts, short kind, std::optional<int> stage, const std::filesystem::path& file,
                    std::string_view fault, const std::optional<std::filesystem::path>& keptAs = std::nullopt);

}  // namespace WorkFileTexts
