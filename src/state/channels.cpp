/*
 * Routes a run's text through parallel arrays indexed by unit number. Streams and record sinks are
 * held as plain pointers, so their owners must keep them alive while attached. An out-of-range or
 * unattached unit drops output and reads as end of file.
 */
#include "state/channels.hpp"

namespace korva {

namespace {
bool valid(int unit, int limit) { return unit >= 0 && unit < limit; }
}  // namespace

void Channels::attach_output(int unit, std::ostream* os) {
  if (valid(unit, kUnits)) out_[unit] = os;
}

void Channels::attach_input(int unit, std::istream* is, std::string name, int lines_before) {
  if (!valid(unit, kUnits)) return;
  in_[unit] = is;
  in_name_[unit] = std::move(name);
  // A sink set by record_input stays in force across a new attachment.
  in_line_[unit] = lines_before;
}

void Channels::put_text(int unit, std::string_view text) {
  if (!valid(unit, kUnits) || out_[unit] == nullptr) return;
  *out_[unit] << text << '\n';
}

void Channels::prompt(int unit, std::string_view text) {
  if (!valid(unit, kUnits) || out_[unit] == nullptr) return;
  *out_[unit] << text;
  // Without a line end the prompt could stay buffered while the program waits for input.
  out_[unit]->flush();
}

bool Channels::read_line(int unit, std::string& text) {
  text.clear();
  if (!valid(unit, kUnits) || in_[unit] == nullptr) return false;
  if (!std::getline(*in_[unit], text)) return false;
  if (!text.empty() && text.back() == '\r') text.pop_back();  // files from DOS
  // Failed reads return earlier, so the count stays at the last line read.
  ++in_line_[unit];
  if (in_record_[unit] != nullptr) {
    *in_record_[unit] += text;
    *in_record_[unit] += '\n';
  }
  return true;
}

int Channels::line_number(int unit) const { return valid(unit, kUnits) ? in_line_[unit] : 0; }

void Channels::record_input(int unit, std::string* sink) {
  if (valid(unit, kUnits)) in_record_[unit] = sink;
}

const std::string& Channels::input_name(int unit) const {
  static const std::string none;
  return valid(unit, kUnits) ? in_name_[unit] : none;
}

}  // namespace korva
