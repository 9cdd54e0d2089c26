#include "measure/report/RhinoReportLayout.h"

#include <algorithm>

namespace RhinoReport {

int PrintedRows(const TRhinoRows& rows) {
  return 2 * static_cast<int>(std::count_if(rows.begin(), rows.end(), [](unsigned flag) { return flag != 0; }));
}

int Height(const TRhinoRows& rows, bool provoked, std::optional<int> notesHeight) {
  int height = TitleAdvance + RowHeight * PrintedRows(rows) + RowsClosing;
  if (provoked)
    height += ProvocationAdvance;
  if (notesHeight)
    height += *notesHeight + NotesMargin;
  return height + DiagramGap + DiagramHeight;
}

}  // namespace RhinoReport
