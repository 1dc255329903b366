#include "cli/man_page.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace korva {

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Text as roff prints it literally: a backslash and every hyphen escaped (so
// that "--anode" stays two ASCII hyphens a reader can search for), and a
// line that would start with a control character made plain text.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string text_line(std::string_view text) {
  const std::string t = roff(trimmed(text));
  return (!t.empty() && (t[0] == '.' || t[0] == '\'') ? "\\&" : "") + t + "\n";
}

std::string bold(std::string_view text) { return "\\fB" + roff(text) + "\\fR"; }

// A help line "  NAME  text" split at its first run of two blanks: the
// name (without the indent) and the text (empty when the line is all name).
std::pair<std::string, std::string> name_and_text(std::string_view line, std::size_t indent) {
  line = line.substr(std::min(indent, line.size()));
  const auto gap = line.find("  ");
  if (gap == std::string_view::npos) return {trimmed(line), {}};
  return {trimmed(line.substr(0, gap)), trimmed(line.substr(gap))};
}

bool indented(std::string_view line, std::size_t by) {
  return line.size() > by && line.find_first_not_of(' ') >= by;
}

// The program's help: the usage forms (each a command and what it does,
// the text going on under it), a blank line, then the notes, where an
// indented line is an example kept as it is.
void program_sections(const std::vector<std::string>& lines, std::string& synopsis,
                      std::string& description, std::string& summary) {
  constexpr std::size_t kUsageIndent = 7;  // "usage: " and the lines under it
  std::size_t k = 0;
  for (; k < lines.size() && !trimmed(lines[k]).empty(); ++k) {
    if (indented(lines[k], kUsageIndent + 1)) {
      synopsis += text_line(lines[k]);
      continue;
    }
    const auto [command, text] = name_and_text(lines[k], kUsageIndent);
    synopsis += ".TP\n" + bold(command) + "\n";
    if (!text.empty()) synopsis += text_line(text);
  }
  bool example = false;
  for (; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (trimmed(line).empty()) {
      if (!description.empty() && !example) description += ".PP\n";
      continue;
    }
    const bool is_example = indented(line, 1);
    if (is_example != example) description += is_example ? ".RS\n.nf\n" : ".fi\n.RE\n";
    example = is_example;
    description += text_line(line);
    if (summary.empty() && !is_example) summary = trimmed(line);
  }
  if (example) description += ".fi\n.RE\n";
  // The page's one-line summary: the notes' first sentence.
  const auto stop = summary.find(". ");
  if (stop != std::string::npos) summary.resize(stop);
  if (!summary.empty() && summary.back() == '.') summary.pop_back();
  if (!summary.empty() && summary[0] >= 'A' && summary[0] <= 'Z') summary[0] = static_cast<char>(summary[0] - 'A' + 'a');
}

// The index command's help: its usage line and description, then the
// options, each group under a heading ending in ':' (the first group has
// none), an option's text starting beside it or on the next line.
std::string index_section(const std::vector<std::string>& lines) {
  std::string out;
  std::size_t k = 0;
  if (k < lines.size()) {
    std::string usage = lines[k++];
    const std::string prefix = "usage: ";
    if (usage.rfind(prefix, 0) == 0) usage.erase(0, prefix.size());
    out += bold(usage) + "\n.PP\n";
  }
  for (; k < lines.size() && !trimmed(lines[k]).empty(); ++k) out += text_line(lines[k]);
  bool in_group = false;
  for (; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (trimmed(line).empty()) continue;
    if (line[0] != ' ' && line.back() == ':') {
      out += ".SS\n" + text_line(line.substr(0, line.size() - 1));
      in_group = true;
    } else if (line.find_first_not_of(' ') == 2 && line[2] == '-') {
      if (!in_group) out += ".SS\nOptions\n";
      in_group = true;
      const auto [names, text] = name_and_text(line, 2);
      const auto blank = names.find(' ');
      out += ".TP\n" + bold(names.substr(0, blank));
      if (blank != std::string::npos) out += " \\fI" + roff(names.substr(blank + 1)) + "\\fR";
      out += "\n";
      if (!text.empty()) out += text_line(text);
    } else {
      out += text_line(line);
    }
  }
  return out;
}

}  // namespace

std::string man_page(const std::string& program_help, const std::string& index_help,
                     const std::string& version) {
  std::string synopsis, description, summary;
  program_sections(lines_of(program_help), synopsis, description, summary);
  std::string page;
  page += ".TH KORVA90 1 \"\" \"" + roff(version) + "\" \"User Commands\"\n";
  page += ".\\\" Written by korva90 --man-page from the program's help texts.\n";
  page += ".nh\n.ad l\n";
  page += ".SH NAME\nkorva90 \\- " + roff(summary) + "\n";
  page += ".SH SYNOPSIS\n" + synopsis;
  page += ".SH DESCRIPTION\n" + description;
  page += ".SH INDEX\n" + index_section(lines_of(index_help));
  page += ".SH SEE ALSO\nThe README, installed as\n.I share/doc/korva90/README.md\n";
  page += "under the installation prefix.\n";
  return page;
}

}  // namespace korva
