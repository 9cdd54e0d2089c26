#include "testing/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <sstream>
#include <string_view>

std::string Poppler(const char* program, const std::filesystem::path& pdf, const QStringList& options) {
  QProcess process;
  QStringList arguments = QStringList(options) << QString::fromStdString(pdf.string());
  if (std::string_view(program) == "pdftotext")
    arguments << "-";
  process.start(program, arguments);
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return "<" + std::string(program) + " failed>";
  return process.readAllStandardOutput().toStdString();
}

std::string LineOf(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, name.size() + 1, name + " ") == 0)
      return line.substr(start);
  }
  return {};
}

bool PdfPageToPng(const std::filesystem::path& pdf, int dpi) {
  std::filesystem::path stem = pdf;
  stem.replace_extension();
  QProcess process;
  process.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-singlefile", QString::fromStdString(pdf.string()),
                             QString::fromStdString(stem.string())});
  return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0 && std::filesystem::exists(stem.string() + ".png");
}

std::vector<TPdfWord> PdfWords(const std::filesystem::path& pdf) {
  const QString boxes = QString::fromStdString(Poppler("pdftotext", pdf, {"-bbox"}));
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<TPdfWord> words;
  int page = 0;
  for (auto it = tag.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    // pdftotext writes its words as XML: the five entities back.
    QString text = m.captured(5);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
    words.push_back({text.toStdString(), page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return words;
}

const TPdfWord* FindWord(const std::vector<TPdfWord>& words, std::string_view text, int page) {
  for (const TPdfWord& word : words)
    if (word.Page == page && word.Text == text)
      return &word;
  return nullptr;
}
