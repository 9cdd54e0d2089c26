// Every place of the program that formats a language text by its number
// gives the text the arguments it takes: a text formatted with another
// count would show as its bare number ("#8029 ..."). The calls are read
// from the program's sources (the number written out, or a constant of
// the program naming it), the placeholders from the English texts.

#include "platform/basekit/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::filesystem::path SourceRoot = HALVETRA_SOURCE_DIR;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A text that no count of arguments fills.
constexpr std::size_t NeverFilled = std::numeric_limits<std::size_t>::max();

// The number of placeholders of each English text: the count of arguments
// with which TextFormat fills it.
std::map<int, std::size_t> PlaceholderCounts() {
  std::map<int, std::size_t> counts;
  std::istringstream lines(ReadAll(SourceRoot / "resources/lang/English.txt"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) || equals == std::string::npos)
      continue;
    const std::string text = line.substr(equals + 1);
    std::size_t taken = NeverFilled;
    for (std::size_t n = 0; n <= 9; ++n) {
      const std::vector<std::string> arguments(n, "x");
      if (TextFormat::Fill(text, arguments)) {
        taken = n;
        break;
      }
    }
    counts[std::stoi(line.substr(0, equals))] = taken;
  }
  return counts;
}

// The program's sources: its tests, which also format texts of stores of
// their own, are left out.
std::vector<std::filesystem::path> ProgramSources() {
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(SourceRoot);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with('.') || name.starts_with("build") || name == "tests")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && (name.ends_with(".cpp") || name.ends_with(".h")))
      files.push_back(it->path());
  }
  return files;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of the expression that starts at `from`: the first comma (unless
// only the bracket counts) or closing bracket outside brackets and literals.
std::size_t ExpressionEnd(std::string_view code, std::size_t from, bool commaEnds = true) {
  int depth = 0;
  for (std::size_t i = from; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      for (++i; i < code.size() && code[i] != c; ++i)
        if (code[i] == '\\')
          ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth-- == 0)
        return i;
    } else if (c == ',' && depth == 0 && commaEnds) {
      return i;
    }
  }
  return code.size();
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

using TConstants = std::map<std::string, std::set<int>>;

// "Name = 1234" declared constexpr (several may share one declaration).
void CollectConstants(std::string_view code, TConstants& constants) {
  for (std::size_t at = code.find("constexpr "); at != std::string_view::npos; at = code.find("constexpr ", at + 1)) {
    std::size_t type = at + 10;
    for (const std::string_view word : {"unsigned ", "int ", "short ", "long "})
      if (code.substr(type, word.size()) == word)
        type += word.size();
    const std::size_t end = code.find(';', type);
    if (type == at + 10 || end == std::string_view::npos)
      continue;
    std::string_view declarations = code.substr(type, end - type);
    while (!declarations.empty()) {
      const std::size_t comma = declarations.find(',');
      const std::string_view one = declarations.substr(0, comma);
      const std::size_t equals = one.find_first_of("={");
      if (equals != std::string_view::npos) {
        const std::string_view name = Trimmed(one.substr(0, equals));
        std::string_view value = Trimmed(one.substr(equals + 1));
        if (value.ends_with('}'))
          value = Trimmed(value.substr(0, value.size() - 1));
        if (!value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos)
          constants[std::string(name)].insert(std::stoi(std::string(value)));
      }
      declarations = comma == std::string_view::npos ? std::string_view{} : declarations.substr(comma + 1);
    }
  }
}

struct TCall {
  std::string Where;
  std::string Number;  // as written
  std::size_t Arguments = 0;
  const TConstants* FileConstants = nullptr;
};

// Every "->Format(number, {arguments})" and ".Format(...)" whose
// arguments are written out in braces.
void CollectCalls(std::string_view code, const std::string& file, const TConstants& fileConstants,
                  std::vector<TCall>& calls) {
  for (std::size_t at = code.find("Format("); at != std::string_view::npos; at = code.find("Format(", at + 1)) {
    if (at < 2 || IsWordCharacter(code[at - 1]) || !(code[at - 1] == '.' || code.substr(at - 2, 2) == "->"))
      continue;
    const std::size_t first = at + 7;
    const std::size_t comma = ExpressionEnd(code, first);
    if (comma >= code.size() || code[comma] != ',')
      continue;
    std::size_t brace = comma + 1;
    while (brace < code.size() && std::isspace(static_cast<unsigned char>(code[brace])))
      ++brace;
    if (brace >= code.size() || code[brace] != '{')
      continue;
    const std::size_t close = ExpressionEnd(code, brace + 1, false);
    std::size_t arguments = 0;
    for (std::size_t from = brace + 1; from < close && !Trimmed(code.substr(from, close - from)).empty();) {
      ++arguments;
      from = ExpressionEnd(code, from) + 1;
    }
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(code.begin(), code.begin() + at, '\n'));
    calls.push_back({file + ":" + std::to_string(line), std::string(Trimmed(code.substr(first, comma - first))),
                     arguments, &fileConstants});
  }
}

TEST(TextArguments, EveryTextIsFormattedWithTheArgumentsItTakes) {
  const std::map<int, std::size_t> placeholders = PlaceholderCounts();
  ASSERT_GT(placeholders.size(), 500u) << "the English texts were read";
  // The constants of each file, which its calls name first, and of all.
  const std::vector<std::filesystem::path> files = ProgramSources();
  std::vector<TConstants> fileConstants(files.size());
  TConstants constants;
  std::vector<TCall> calls;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string code = ReadAll(files[i]);
    CollectConstants(code, fileConstants[i]);
    for (const auto& [name, values] : fileConstants[i])
      constants[name].insert(values.begin(), values.end());
    CollectCalls(code, std::filesystem::relative(files[i], SourceRoot).string(), fileConstants[i], calls);
  }
  std::size_t checked = 0;
  for (const TCall& call : calls) {
    // A constant is named by its last part ("RecordText::DamagedFile"):
    // the file's own, or one the program gives a single value.
    const std::size_t colon = call.Number.rfind(':');
    const std::string name = call.Number.substr(colon == std::string::npos ? 0 : colon + 1);
    std::optional<int> number;
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
      number = std::stoi(name);
    else if (const auto own = call.FileConstants->find(name); own != call.FileConstants->end() && own->second.size() == 1)
      number = *own->second.begin();
    else if (const auto found = constants.find(name); found != constants.end() && found->second.size() == 1)
      number = *found->second.begin();
    if (!number)
      continue;  // a number the program works out (DbResult::TextNumber and the like)
    ++checked;
    const auto text = placeholders.find(*number);
    if (text == placeholders.end())
      ADD_FAILURE() << call.Where << ": text " << *number << " is not in the English texts";
    else if (text->second == NeverFilled)
      ADD_FAILURE() << call.Where << ": text " << *number << " takes no arguments %1.. that Format fills";
    else
      EXPECT_EQ(call.Arguments, text->second) << call.Where << ": text " << *number << " (" << call.Number << ")";
  }
  EXPECT_GT(checked, 100u) << "the program's calls were found";
}

}  // namespace
