#pragma once
// The result files' XML as the tests read it, through libxml2: a document
// that is not well-formed XML 1.0 in UTF-8 (bytes that are not UTF-8,
// characters XML does not allow, unbalanced or badly nested elements,
// unquoted or repeated attributes, a '<' or a bare '&' in text or in a
// value, text outside the root) is refused with libxml2's message;
// otherwise the element tree, with the references of text and values
// resolved. Nothing is fetched from the network.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korva::xml {

struct Element {
  std::string name;  // with its prefix, as written
  std::map<std::string, std::string> attributes;
  // Pieces before, between and after children are joined, so <a>x<b/>y</a> gives "xy" and the
  // place of <b/> is lost.
  std::string text;  // the character data directly inside, references resolved
  std::vector<Element> children;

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
  // The text of this element and of every element below it, in document
  // order, each child's joined to what comes before by `separator` (the
  // lines of a wrapped SVG text are its <tspan> children).
  std::string all_text(const std::string& separator = " ") const {
    std::string t = text;
    for (const Element& c : children) {
      const std::string part = c.all_text(separator);
      if (part.empty()) continue;
      t += t.empty() ? part : separator + part;
    }
    return t;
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

inline std::string text_of(const xmlChar* t) {
  return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

inline std::string qualified(const xmlChar* name, const xmlNs* ns) {
  return ns != nullptr && ns->prefix != nullptr ? text_of(ns->prefix) + ":" + text_of(name)
                                                : text_of(name);
}

inline void take(const xmlNode* node, Element& e) {
  e.name = qualified(node->name, node->ns);
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
    e.attributes.emplace(qualified(a->name, a->ns), text_of(value));
    xmlFree(value);
  }
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      e.children.emplace_back();
      take(c, e.children.back());
    } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      e.text += text_of(c->content);
    }
  }
}

}  // namespace detail

inline Document parse(const std::string& bytes) {
  Document d;
  const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(),
                                                                          xmlFreeParserCtxt);
  if (context == nullptr) {
    d.error = "libxml2 has no parser context";
    return d;
  }
  // The first error is kept: the parser goes on after it and reports what
  // follows from it. (The handler takes `auto`: libxml2 2.12 made the error
  // a pointer to const.)
  context->_private = &d.error;
  context->sax->serror = [](void* ctx, auto e) {
    auto& first = *static_cast<std::string*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    if (!first.empty() || e == nullptr || e->level < XML_ERR_ERROR) return;
    first = "line " + std::to_string(e->line) + ": " + (e->message != nullptr ? e->message : "?");
    for (char& c : first) {
      if (c == '\n') c = ' ';
    }
    while (!first.empty() && first.back() == ' ') first.pop_back();
  };
  // UTF-8 whatever the declaration says: the result files are written so.
  // Without XML_PARSE_RECOVER a document that is not well formed gives none.
  const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), "result.xml",
                        "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (doc == nullptr || xmlDocGetRootElement(doc.get()) == nullptr) {
    if (d.error.empty()) d.error = "not well formed";
    return d;
  }
  // A well-formed document can still have had an error the parser let pass.
  if (!d.error.empty()) return d;
  detail::take(xmlDocGetRootElement(doc.get()), d.root);
  return d;
}

}  // namespace korva::xml
