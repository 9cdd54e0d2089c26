#pragma once

// How the window's spreadsheet export reaches its user and its workbook:
// the settings dialog it asks first (a window shows its own, a test
// answers in its place) and the workbook's folder.

#include <filesystem>
#include <functional>

struct TTDdeDialogStruct;

struct TSpreadsheetExport {
  std::function<bool(TTDdeDialogStruct& settings)> RunDdeDialog;
  std::filesystem::path DdeFolder;  // the workbook's folder; empty: the working folder
};
