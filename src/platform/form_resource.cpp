/*
 * Reads and writes the text form of a component tree. Parser reads the text one trimmed line at a
 * time. parseObject creates each component through createComponent and recurses into nested
 * objects. Each property is only parsed into a PropertyValue and queued; Parse sets the queued
 * properties once the whole tree exists. loadFormResource then lists the root in the registry by
 * its class. saveFormResource goes the other way through writeObject and formatValue, writing the
 * same layout the parser reads.
 */
#include "platform/form_resource.h"

#include <cctype>
#include <map>
#include <vector>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// A function-local static, so the map exists before any registerComponentClass call, even one made
// during static initialisation of another file.
std::map<std::string, ComponentFactory>& factories() {
  static std::map<std::string, ComponentFactory> all;
  return all;
}

std::unique_ptr<Component> createComponent(const std::string& className) {
  // The two container classes are checked before the factories, so registering either name has no
  // effect here; an unknown class gives null, which parseObject reports with its line.
  if (className == "TForm" || className == "TDataModule") return std::make_unique<Container>(className);
  auto it = factories().find(className);
  if (it == factories().end()) return nullptr;
  return it->second();
}

// A property may name a component of another form or data module
// ("DataModule1.Customers"): a dotted list of names.
bool isValidReference(std::string_view v) {
  // Checks the part before each dot in turn, then the part after the last dot; the first part that
  // is not an identifier ends the loop with false.
  for (std::size_t start = 0;;) {
    std::size_t dot = v.find('.', start);
    if (!isValidIdent(v.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The text is read one logical line at a time; a {hex} value may span lines.
class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text) {}

  std::unique_ptr<Component> Parse() {
    std::string line = nextLine();
    auto root = parseObject(line);
    // Only blank lines may follow the root's end, because nextLine returns an empty string only
    // once the text is used up.
    if (!nextLine().empty()) fail("testo dopo la fine dell'oggetto principale");
    // The properties are set only here, after every component exists. m_lineNo is put back to each
    // property's own line, so that fail names the line the property was written on.
    for (auto& [component, name, value, lineNo] : m_pending) {
      m_lineNo = lineNo;
      try {
        if (!component->SetProperty(name, value)) fail("proprietà sconosciuta " + name);
      } catch (const Error& e) {
        // An Error that already carries the resource prefix, such as the one fail throws just
        // above, is rethrown as is. Any other Error from SetProperty is wrapped once with the
        // line.
        if (std::string(e.what()).rfind("Risorsa del modulo", 0) == 0) throw;
        fail(e.what());
      }
    }
    return root;
  }

 private:
  // One queued assignment: Target points into the tree under construction, and LineNo is where the
  // property was written.
  struct Pending {
    Component* Target;
    std::string Name;
    PropertyValue Value;
    int LineNo;
  };

  // Every parse error passes through here, so each message starts with the same prefix and the
  // current line; Parse relies on that prefix to avoid wrapping a message twice.
  [[noreturn]] void fail(const std::string& what) const {
    throw Error("Risorsa del modulo non valida, riga " + std::to_string(m_lineNo) + ": " + what);
  }

  // Returns the next non-blank line, trimmed, counting every line it passes, blank ones included.
  // A last line without '\n' is read too, and m_pos then steps past the end, which ends the loop.
  std::string nextLine() {
    while (m_pos < m_text.size()) {
      std::size_t end = m_text.find('\n', m_pos);
      if (end == std::string_view::npos) end = m_text.size();
      std::string line = trim(m_text.substr(m_pos, end - m_pos));
      m_pos = end + 1;
      ++m_lineNo;
      if (!line.empty()) return line;
    }
    return {};
  }

  std::unique_ptr<Component> parseObject(const std::string& header) {
    // object Name: Class
    if (header.rfind("object ", 0) != 0) fail("atteso \"object\"");
    // 7 is the length of "object "; "object Form1: TForm" gives the name "Form1" and the class
    // "TForm".
    std::string rest = header.substr(7);
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) fail("atteso \"Nome: Classe\"");
    std::string name = trim(rest.substr(0, colon));
    std::string className = trim(rest.substr(colon + 1));
    auto component = createComponent(className);
    if (!component) fail("classe sconosciuta " + className);
    try {
      // An Error from SetName is reported again with the current line.
      component->SetName(name);
    } catch (const Error& e) {
      fail(e.what());
    }
    for (;;) {
      std::string line = nextLine();
      if (line.empty()) fail("manca \"end\"");
      if (line == "end") return component;
      if (line.rfind("object ", 0) == 0) {
        // A nested object is parsed whole, down to its own end, before this object reads its next
        // line.
        auto child = parseObject(line);
        try {
          component->InsertComponent(std::move(child));
        } catch (const Error& e) {
          fail(e.what());
        }
        continue;
      }
      std::size_t eq = line.find('=');
      if (eq == std::string::npos) fail("atteso \"Proprietà = valore\"");
      std::string prop = trim(line.substr(0, eq));
      // Saved before parseValue, because a {hex} value may read further lines and move m_lineNo.
      int lineNo = m_lineNo;
      PropertyValue value = parseValue(trim(line.substr(eq + 1)));
      // component.get() stays usable after the unique_ptr moves into a parent or out as the root,
      // because moving a unique_ptr does not move the component it owns.
      m_pending.push_back({component.get(), prop, std::move(value), lineNo});
    }
  }

  // The first character picks the kind. Quotes, braces and brackets come first; True and False are
  // checked before identifiers, so they never become identifiers.
  PropertyValue parseValue(std::string v) {
    if (v.empty()) fail("valore mancante");
    if (v[0] == '\'') return PropertyValue::string(parseQuoted(v));
    if (v[0] == '{') return PropertyValue::binary(parseHex(v));
    if (v[0] == '[') return PropertyValue::set(parseSet(v));
    if (v == "True" || v == "False") return PropertyValue::boolean(v == "True");
    // "-7" gives -7. "12px" fails because stoll stops after 2 of its 4 characters. A lone "-" or
    // an out-of-range number makes stoll throw, which is reported the same way.
    if (v[0] == '-' || std::isdigit(static_cast<unsigned char>(v[0]))) {
      std::size_t used = 0;
      long long n = 0;
      try {
        n = std::stoll(v, &used);
      } catch (const std::exception&) {
        fail("numero non valido " + v);
      }
      if (used != v.size()) fail("numero non valido " + v);
      return PropertyValue::integer(n);
    }
    // Anything else must be a name or a dotted reference, kept as text for SetProperty to resolve.
    if (!isValidReference(v)) fail("valore non valido " + v);
    return PropertyValue::identifier(v);
  }

  // Starts after the opening quote at v[0]. A doubled quote gives one quote and a single quote
  // closes the text, so 'it''s' gives it's, while 'a'b fails because of the text after the closing
  // quote.
  std::string parseQuoted(const std::string& v) {
    std::string out;
    std::size_t i = 1;
    for (;; ++i) {
      if (i >= v.size()) fail("testo senza apice di chiusura");
      if (v[i] != '\'') {
        out += v[i];
        continue;
      }
      if (i + 1 < v.size() && v[i + 1] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      break;
    }
    if (i + 1 != v.size()) fail("testo dopo l'apice di chiusura");
    return fromUtf8(out);
  }

  // Joins the following lines until the text holds a '}', so the data may span lines. The brace
  // must end the joined text, and blanks are dropped before the digits are paired. {0A ff} gives
  // the two bytes 0x0A and 0xFF; {ABC} fails with an odd length.
  std::string parseHex(std::string v) {
    while (v.find('}') == std::string::npos) {
      std::string more = nextLine();
      if (more.empty()) fail("dati senza parentesi di chiusura");
      v += more;
    }
    if (v.back() != '}') fail("testo dopo i dati");
    std::string digits;
    for (char c : v.substr(1, v.size() - 2))
      if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() % 2) fail("dati esadecimali di lunghezza dispari");
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      auto hex = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        fail("cifra esadecimale non valida");
      };
      out += static_cast<char>(hex(digits[i]) * 16 + hex(digits[i + 1]));
    }
    return out;
  }

  // Empty items are skipped, so [] gives no items and [a, , b] gives a and b.
  std::vector<std::string> parseSet(const std::string& v) {
    if (v.back() != ']') fail("insieme senza parentesi di chiusura");
    std::vector<std::string> items;
    std::string body = v.substr(1, v.size() - 2);
    std::size_t start = 0;
    // The comparison uses <= so that the text after the last comma is read too; start then passes
    // the end and stops the loop.
    while (start <= body.size()) {
      std::size_t comma = body.find(',', start);
      if (comma == std::string::npos) comma = body.size();
      std::string item = trim(body.substr(start, comma - start));
      if (!item.empty()) {
        if (!isValidIdent(item)) fail("elemento non valido " + item);
        items.push_back(item);
      }
      start = comma + 1;
    }
    return items;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_lineNo = 0;
  std::vector<Pending> m_pending;
};

// The inverse of parseQuoted: converts the text with toUtf8, then doubles each quote inside it.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : toUtf8(text)) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// Writes each kind in the form parseValue reads back. A Boolean is held in Int, and an Identifier
// or Set item is written without quotes.
std::string formatValue(const PropertyValue& v, const std::string& indent) {
  switch (v.Type) {
    case PropertyValue::Kind::Integer: return std::to_string(v.Int);
    case PropertyValue::Kind::String: return quote(v.Text);
    case PropertyValue::Kind::Boolean: return v.Int ? "True" : "False";
    case PropertyValue::Kind::Identifier: return v.Text;
    case PropertyValue::Kind::Set: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.Items.size(); ++i) out += (i ? ", " : "") + v.Items[i];
      return out + "]";
    }
    case PropertyValue::Kind::Binary: {
      static const char* digits = "0123456789ABCDEF";
      std::string out = "{";
      // A new line, two spaces deeper than the property, starts before every 32 bytes. 40 bytes
      // give one line of 64 digits and one of 16; no bytes give {}.
      for (std::size_t i = 0; i < v.Text.size(); ++i) {
        if (i % 32 == 0) out += "\n" + indent + "  ";
        auto b = static_cast<unsigned char>(v.Text[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
      }
      return out + "}";
    }
  }
  return {};
}

// Writes the properties first, then each owned component two spaces deeper, then end, which is the
// order parseObject accepts.
void writeObject(const Component& c, const std::string& indent, std::string& out) {
  out += indent + "object " + c.Name() + ": " + c.ClassName() + "\n";
  PropertyList props;
  c.GetProperties(props);
  for (const auto& [name, value] : props) out += indent + "  " + name + " = " + formatValue(value, indent + "  ") + "\n";
  for (int i = 0; i < c.ComponentCount(); ++i) writeObject(*c.Components(i), indent + "  ", out);
  out += indent + "end\n";
}

}  // namespace

// A later registration of the same name replaces the earlier factory.
void registerComponentClass(const std::string& className, ComponentFactory create) {
  factories()[className] = std::move(create);
}

std::unique_ptr<Component> loadFormResource(std::string_view text) {
  auto root = Parser(text).Parse();
  // Only a root of class TDataModule or TForm is listed; a root of any other registered class is
  // returned without being listed.
  if (root->ClassName() == "TDataModule") registry().AddDataModule(*root);
  else if (root->ClassName() == "TForm") registry().AddForm(*root);
  return root;
}

std::string saveFormResource(const Component& root) {
  std::string out;
  writeObject(root, "", out);
  return out;
}

}  // namespace bevaro
