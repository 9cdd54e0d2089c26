/*
 * Builds the message shown for a work file or provocation stage file that cannot be read. It names
 * the kind by its caption without the accelerator mark, then the file and the fault. When the file
 * was set aside, it also gives the whole folder and the name it is kept under. Damaged picks one
 * of four message forms, depending on whether a stage is given and whether `keptAs` is set.
 */
#include "records/WorkFileTexts.h"

#include "common/KindTraits.h"
#include "platform/basekit/Message.h"

namespace {

constexpr int DamagedWorkFile = 9935;       // %1 kind, %2 file, %3 fault
constexpr int DamagedStageFile = 9936;      // %1 kind, %2 stage, %3 file, %4 fault
constexpr int KeptWorkFile = 9937;          // %1 kind, %2 file, %3 fault, %4 folder, %5 kept as
constexpr int KeptStageFile = 9938;         // %1 kind, %2 stage, %3 file, %4 fault, %5 folder, %6 kept as

}  // namespace

std::string WorkFileTexts::KindName(const TMessage& texts, short kind) {
  std::string name = texts.LoadStringA(KindTraits(kind).CaptionText);
  // Captions carry '&' before their accelerator letter; erasing every '&' leaves the name as a
  // sentence would use it.
  std::erase(name, '&');
  return name;
}

std::string WorkFileTexts::FolderOf(const std::filesystem::path& file) {
  std::error_code ec;
  // lexically_normal drops "." and ".." without touching the disk. If absolute fails, the parent
  // path as given is shown instead, so the message still names a folder.
  const std::filesystem::path folder = std::filesystem::absolute(file.parent_path(), ec).lexically_normal();
  std::string shown = (ec ? file.parent_path() : folder).string();
  // "/tmp/lab/" and "/tmp/lab" are one folder; the message names it once.
  if (shown.size() > 1 && shown.ends_with('/'))
    shown.pop_back();
  return shown;
}

std::string WorkFileTexts::Damaged(const TMessage& texts, short kind, std::optional<int> stage,
                                   const std::filesystem::path& file, std::string_view fault,
                                   const std::optional<std::filesystem::path>& keptAs) {
  const std::string name = KindName(texts, kind);
  const std::string why(fault);
  // Without `keptAs` the file was not set aside, so the forms without folder and kept name are
  // used. Stages count from 0 but are shown from 1: stage 0 reads as "1".
  if (!keptAs)
    return stage ? texts.Format(DamagedStageFile, {name, std::to_string(*stage + 1), file.string(), why})
                 : texts.Format(DamagedWorkFile, {name, file.string(), why});
  // The folder and the kept name both come from `keptAs`, not from `file`, since the kept copy may
  // lie elsewhere.
  const std::string folder = FolderOf(*keptAs);
  const std::string kept = keptAs->filename().string();
  return stage ? texts.Format(KeptStageFile, {name, std::to_string(*stage + 1), file.string(), why, folder, kept})
               : texts.Format(KeptWorkFile, {name, file.string(), why, folder, kept});
}
