#include "records/SaveRefusal.h"

#include "platform/basekit/Message.h"
#include "platform/dbkit/ResultCodes.h"
#include "records/RecordTexts.h"

namespace SaveRefusal {

std::string Why(const TMessage& texts, short result) {
  if (result == DbResult::DuplicateKey)
    return texts.LoadStringA(RecordText::SameSecond);
  return texts.Format(DbResult::TextNumber(result), {texts.LoadStringA(RecordText::TestTables)});
}

}  // namespace SaveRefusal
