/*
 * Turns the bytes of a document into a tree of elements, or into an error text. parse() first
 * decodes all bytes to code points, then checks each of them against the characters XML allows,
 * and only then lets the Reader build the tree. The Reader walks the code points with one position
 * and keeps the first error; its methods return after a failure, and their callers must look at
 * error_ before going on.
 */
#pragma once
// A small XML 1.0 reader for the tests of the result files: it refuses a
// document that is not well formed (bytes that are not UTF-8, characters
// XML does not allow, unbalanced or badly nested elements, unquoted or
// repeated attributes, a '<' or a bare '&' in text or in a value, text
// outside the root) and otherwise gives the element tree, with the entity
// and character references of text and values resolved. Written for the
// tests so that they need no XML tool on the machine; no DTDs, no CDATA.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korva::xml {

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  // Pieces before, between and after children are joined, so <a>x<b/>y</a> gives "xy" and the
  // place of <b/> is lost.
  std::string text;  // the character data directly inside, references resolved
  std::vector<Element> children;

  // A missing attribute and an empty one both give an empty string.
  std::string attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  // The child of that name, or null.
  const Element* child(const std::string& n) const {
    for (const Element& c : children) {
      if (c.name == n) return &c;
    }
    return nullptr;
  }
  // Every element below (and including) this one with that name and, when
  // given, that class attribute, in document order.
  std::vector<const Element*> find(const std::string& n, const std::string& cls = "") const {
    std::vector<const Element*> out;
    collect(n, cls, out);
    return out;
  }

 private:
  void collect(const std::string& n, const std::string& cls,
               std::vector<const Element*>& out) const {
    // Adding the element before going down to its children is what gives document order.
    if (name == n && (cls.empty() || attribute("class") == cls)) out.push_back(this);
    for (const Element& c : children) c.collect(n, cls, out);
  }
};

struct Document {
  std::string error;  // empty: well formed
  // After an error this may hold the part read so far, so check error first.
  Element root;
};

namespace detail {

inline bool xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes the document into code points; false on bytes that are not UTF-8.
inline bool decode(const std::string& s, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    // A continuation byte or 0xF8 and above cannot start a sequence, and a sequence must not run
    // past the end, as the loop below reads n bytes unchecked.
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3Fu);
    }
    // Smallest code point that needs n bytes, indexed by n; entry 0 is filler. C0 AF decodes to
    // 0x2F, below the 0x80 for two bytes, and is refused as overlong.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += n;
  }
  return true;
}

// Does not check its argument: callers pass code points that were decoded or have passed xml_char.
// For example 0xE9 gives C0|3 and 80|29 (hex), the bytes C3 A9.
inline void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::vector<std::uint32_t> c) : c_(std::move(c)) {}

  std::string read(Element& root) {
    skip_prolog();
    if (!error_.empty()) return error_;
    // Also the answer for an empty document and for text before the root.
    if (!at('<')) return "no root element";
    element(root, 0);
    if (!error_.empty()) return error_;
    skip_misc();
    if (!error_.empty()) return error_;
    if (p_ < c_.size()) return "content after the root element";
    return {};
  }

 private:
  bool at(std::uint32_t ch) const { return p_ < c_.size() && c_[p_] == ch; }
  // False when the input ends before the string does, so it can be asked at any position.
  bool at(const char* s) const {
    std::size_t k = p_;
    for (; *s != '\0'; ++s, ++k) {
      if (k >= c_.size() || c_[k] != static_cast<unsigned char>(*s)) return false;
    }
    return true;
  }
  void fail(const std::string& why) {
    // Keeps the first error, so messages added while the calls unwind do not hide the cause. The
    // position counts code points from 0, not bytes.
    if (error_.empty()) error_ = why + " (at character " + std::to_string(p_) + ")";
  }
  static bool space(std::uint32_t ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
  }
  void skip_space() {
    while (p_ < c_.size() && space(c_[p_])) ++p_;
  }
  static bool name_start(std::uint32_t ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == ':' ||
           ch >= 0xC0;
  }
  static bool name_char(std::uint32_t ch) {
    return name_start(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 0xB7;
  }
  std::string name() {
    std::string n;
    // On failure nothing is consumed and the name is empty; the error is what tells the caller.
    if (p_ >= c_.size() || !name_start(c_[p_])) {
      fail("a name expected");
      return n;
    }
    while (p_ < c_.size() && name_char(c_[p_])) append_utf8(n, c_[p_++]);
    return n;
  }
  // Skips "<!-- ... -->" or "<? ... ?>" at the position.
  bool skip_comment_or_pi() {
    const char* end = at("<!--") ? "-->" : at("<?") ? "?>" : nullptr;
    if (end == nullptr) return false;
    p_ += 2;
    while (p_ < c_.size() && !at(end)) ++p_;
    if (p_ >= c_.size()) {
      fail(std::string("unclosed ") + (end[0] == '-' ? "comment" : "processing instruction"));
      // True means that something was found here, even if it was unclosed, so callers must check
      // error_ too.
      return true;
    }
    p_ += std::string(end).size();
    return true;
  }
  void skip_prolog() {
    if (at("<?xml")) skip_comment_or_pi();
    skip_misc();
  }
  // Stops at the first thing that is neither blank, comment nor processing instruction. A
  // "<!DOCTYPE" before the root stays in place and is refused in element(), where '!' cannot start
  // a name.
  void skip_misc() {
    for (;;) {
      skip_space();
      if (!skip_comment_or_pi()) return;
      if (!error_.empty()) return;
    }
  }
  // A reference after '&', resolved into out.
  void reference(std::string& out) {
    ++p_;
    std::string r;
    while (p_ < c_.size() && c_[p_] != ';' && r.size() < 12) append_utf8(r, c_[p_++]);
    // The scan above gives up after about 12 bytes, so a stray '&' does not take in text up to
    // some distant ';'.
    if (!at(';')) return fail("a bare '&'");
    ++p_;
    static const std::map<std::string, char> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    if (const auto it = named.find(r); it != named.end()) {
      out += it->second;
      return;
    }
    if (r.size() < 2 || r[0] != '#') return fail("unknown entity &" + r + ";");
    const bool hex = r[1] == 'x';
    const std::string digits = r.substr(hex ? 2 : 1);
    // Checked before std::stoul, which throws when there are no digits and would quietly read
    // "12z" as 12. For "#xE9" the digits are "E9", giving 233.
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
      return fail("bad character reference &" + r + ";");
    const unsigned long v = std::stoul(digits, nullptr, hex ? 16 : 10);
    // parse() has only seen the raw characters, so "&#1;" would otherwise bring in a control
    // character.
    if (!xml_char(static_cast<std::uint32_t>(v)))
      return fail("reference to a character XML does not allow");
    append_utf8(out, static_cast<std::uint32_t>(v));
  }
  // Expects the position at '<' and leaves it after the end tag or "/>". The root has depth 0, and
  // the limit bounds the recursion.
  void element(Element& e, int depth) {
    if (depth > 200) return fail("nesting too deep");
    ++p_;  // '<'
    e.name = name();
    for (;;) {
      if (!error_.empty()) return;
      // Noted before the blanks are skipped: <a/> and <a /> are both fine, but x="1"y="2" needs a
      // blank between the two.
      const bool had_space = p_ < c_.size() && space(c_[p_]);
      skip_space();
      if (at("/>")) {
        p_ += 2;
        return;
      }
      if (at('>')) {
        ++p_;
        break;
      }
      if (!had_space) return fail("no blank before an attribute of <" + e.name + ">");
      const std::string key = name();
      if (!error_.empty()) return;
      skip_space();
      if (!at('=')) return fail("attribute " + key + " without a value");
      ++p_;
      skip_space();
      if (!at('"') && !at('\'')) return fail("unquoted attribute " + key);
      // The value ends only at the same kind of quote, so the other kind may stand inside it.
      const std::uint32_t quote = c_[p_++];
      std::string value;
      while (p_ < c_.size() && c_[p_] != quote) {
        if (c_[p_] == '<') return fail("'<' in attribute " + key);
        if (c_[p_] == '&') {
          reference(value);
          if (!error_.empty()) return;
        } else {
          append_utf8(value, c_[p_++]);
        }
      }
      if (p_ >= c_.size()) return fail("unclosed attribute " + key);
      ++p_;
      // emplace does not overwrite: on a repeated key it keeps the first value and reports false.
      if (!e.attributes.emplace(key, value).second)
        return fail("attribute " + key + " given twice");
    }
    // Content up to the matching end tag.
    for (;;) {
      if (p_ >= c_.size()) return fail("unclosed <" + e.name + ">");
      // The order of these tests matters: end tags, CDATA, DTDs and comments also begin with '<'
      // and must be told apart before the plain '<' opens a child.
      if (at("</")) {
        p_ += 2;
        const std::string n = name();
        skip_space();
        if (!at('>')) return fail("bad end tag </" + n);
        ++p_;
        // In <a><b></a></b> the inner call for b meets </a> and fails here.
        if (n != e.name) return fail("<" + e.name + "> closed by </" + n + ">");
        return;
      }
      if (at("<![CDATA[") || at("<!D")) return fail("CDATA and DTDs are not read");
      if (at("<!--") || at("<?")) {
        skip_comment_or_pi();
      } else if (at('<')) {
        e.children.emplace_back();
        // The reference stays valid during the recursion, since deeper calls add to the child's
        // own vector and not to this one.
        element(e.children.back(), depth + 1);
      } else if (at('&')) {
        reference(e.text);
      } else {
        if (at("]]>")) return fail("']]>' in text");
        append_utf8(e.text, c_[p_++]);
      }
      // Passes an error up through all levels. Without it, a child refused for its depth would be
      // tried again forever, as the position is still at its '<'.
      if (!error_.empty()) return;
    }
  }

  std::vector<std::uint32_t> c_;
  std::size_t p_ = 0;
  std::string error_;
};

}  // namespace detail

inline Document parse(const std::string& bytes) {
  Document d;
  std::vector<std::uint32_t> chars;
  if (!detail::decode(bytes, chars)) {
    d.error = "not UTF-8";
    return d;
  }
  // Covers the whole document up front, so the Reader can copy raw characters into names, values
  // and text without testing them again.
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (!detail::xml_char(chars[i])) {
      d.error = "character " + std::to_string(chars[i]) + " is not allowed in XML";
      return d;
    }
  }
  d.error = detail::Reader(std::move(chars)).read(d.root);
  return d;
}

}  // namespace korva::xml
