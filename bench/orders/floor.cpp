// The floor of the orders benchmark: the least work that turns the orders
// database into the report's pages. It reads the same rows from the same
// SQLite file and draws the same text runs with cairo's PDF surface (text as
// text, embedded font subsets) at positions fixed in advance: band heights are
// constants, notes break after a fixed number of characters, and nothing is
// measured but the width of right-aligned texts. No templates, no expressions,
// no metafiles. Every figure of the benchmark is quoted as a ratio to it.
// With --burst it draws one document per customer (its own page numbers,
// its total as the grand total) into FOLDER/ID.pdf, and with --shard K/N
// only the customers whose position, counted from 0, is K modulo N.
//
// usage: orders_floor ORDERS.sqlite OUT.pdf
//        orders_floor ORDERS.sqlite --burst FOLDER [--shard K/N]

#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Layout pixels at 96 per inch, as the engine lays the page out.
constexpr double kPageWidth = 794, kPageHeight = 1123, kMargin = 38;
constexpr double kHeaderHeight = 34, kMasterHeight = 44, kDetailHeight = 18, kFooterHeight = 26;
constexpr double kReportFooterHeight = 44, kPageFooterHeight = 26, kNoteLineHeight = 14;
constexpr double kBottom = kPageHeight - kMargin - kPageFooterHeight;
constexpr std::size_t kNoteLineChars = 52;  // about what fits the notes' 300 pixels at 9 points

struct Order {
  std::string Day, Description, Qty, Price, Amount;
};

struct Customer {
  long Id;
  std::string Name, City, Total;
  std::vector<std::string> NoteLines;
  std::vector<Order> Orders;
  double Amount = 0;
};

// #,##0.00 with Italian separators: 1.234,50.
std::string money(double v) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.2f", std::fabs(v));
  std::string whole(digits, std::string(digits).find('.'));
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += '.';
    out += whole[i];
  }
  out += ',';
  out += std::string(digits).substr(whole.size() + 1);
  return (v < 0 && out != "0,00" ? "-" : "") + out;
}

// YYYY-MM-DD as dd/mm/yyyy.
std::string italianDate(const std::string& iso) {
  if (iso.size() < 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::vector<std::string> noteLines(const std::string& notes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < notes.size()) {
    std::size_t end = std::min(notes.size(), at + kNoteLineChars);
    if (end < notes.size()) {
      const std::size_t space = notes.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    lines.push_back(notes.substr(at, end - at));
    at = end;
    while (at < notes.size() && notes[at] == ' ') ++at;
  }
  return lines;
}

std::string column(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}

std::vector<Customer> readCustomers(sqlite3* db, double& grandTotal, long& orderCount) {
  std::vector<Customer> customers;
  sqlite3_stmt* c = nullptr;
  sqlite3_stmt* o = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, name, city, notes FROM customers ORDER BY id", -1, &c, nullptr);
  sqlite3_prepare_v2(db, "SELECT day, description, qty, price FROM orders WHERE customer_id = ? ORDER BY id",
                     -1, &o, nullptr);
  while (sqlite3_step(c) == SQLITE_ROW) {
    Customer cu{sqlite3_column_int64(c, 0), column(c, 1), column(c, 2), {}, noteLines(column(c, 3)), {}};
    double total = 0;
    sqlite3_bind_int64(o, 1, sqlite3_column_int64(c, 0));
    while (sqlite3_step(o) == SQLITE_ROW) {
      const long qty = sqlite3_column_int64(o, 2);
      const double price = sqlite3_column_double(o, 3);
      total += qty * price;
      ++orderCount;
      cu.Orders.push_back({italianDate(column(o, 0)), column(o, 1), std::to_string(qty), money(price),
                           money(qty * price)});
    }
    sqlite3_reset(o);
    cu.Amount = total;
    cu.Total = money(total);
    grandTotal += total;
    customers.push_back(std::move(cu));
  }
  sqlite3_finalize(o);
  sqlite3_finalize(c);
  return customers;
}

class Writer {
 public:
  // Without a path nothing is drawn: positions are fixed, so the first pass
  // only counts the pages.
  Writer(const char* path, int totalPages, std::string today)
      : m_total(totalPages), m_today(std::move(today)), m_dryRun(path == nullptr) {
    if (m_dryRun) return;
    m_surface = cairo_pdf_surface_create(path, kPageWidth * 0.75, kPageHeight * 0.75);
    m_cr = cairo_create(m_surface);
    cairo_scale(m_cr, 0.75, 0.75);  // layout pixels to points
    cairo_set_source_rgb(m_cr, 0, 0, 0);
  }
  ~Writer() {
    if (m_dryRun) return;
    cairo_destroy(m_cr);
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
  }

  // Opens room for a band of height h, starting a page when it does not fit.
  double Band(double h) {
    if (m_page == 0 || m_y + h > kBottom) NextPage();
    const double top = m_y;
    m_y += h;
    return top;
  }
  void Text(double x, double y, double size, bool bold, const std::string& s, double rightEdge = 0) {
    if (m_dryRun) return;
    cairo_select_font_face(m_cr, "Arial", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr, size);
    if (rightEdge > 0) {
      cairo_text_extents_t e;
      cairo_text_extents(m_cr, s.c_str(), &e);
      x = rightEdge - e.x_advance;
    }
    cairo_move_to(m_cr, x, y + size * 0.905);  // baseline: the face's ascent below the top
    cairo_show_text(m_cr, s.c_str());
  }
  void Finish() {
    if (m_page > 0) PageFooter();
  }
  int Pages() const { return m_page; }

 private:
  void NextPage() {
    if (m_page > 0) {
      PageFooter();
      if (!m_dryRun) cairo_show_page(m_cr);
    }
    ++m_page;
    m_y = kMargin;
    const double top = Band(kHeaderHeight);
    Text(40, top + 3, 19, true, "Elenco ordini per cliente");
    Text(0, top + 7, 13, false,
         "Pagina " + std::to_string(m_page) + " di " + std::to_string(m_total), 754);
  }
  void PageFooter() { Text(40, kBottom + 4, 12, false, m_today); }

  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  int m_total;
  std::string m_today;
  bool m_dryRun;
  int m_page = 0;
  double m_y = 0;
};

int draw(Writer& w, const std::vector<Customer>& customers, double grandTotal, long orderCount) {
  for (const Customer& c : customers) {
    // The notes' box grows by a line for each line past the first one that fits.
    const double notes = std::max(kMasterHeight, 28 + kNoteLineHeight * c.NoteLines.size());
    const double top = w.Band(notes);
    w.Text(40, top + 5, 13, true, c.Name);
    w.Text(382, top + 5, 13, true, c.City);
    for (std::size_t i = 0; i < c.NoteLines.size(); ++i)
      w.Text(40, top + 25 + i * kNoteLineHeight, 12, false, c.NoteLines[i]);
    for (const Order& o : c.Orders) {
      const double y = w.Band(kDetailHeight) + 2;
      w.Text(40, y, 12, false, o.Day);
      w.Text(124, y, 12, false, o.Description);
      w.Text(0, y, 12, false, o.Qty, 513);
      w.Text(0, y, 12, false, o.Price, 626);
      w.Text(0, y, 12, false, o.Amount, 752);
    }
    const double y = w.Band(kFooterHeight) + 3;
    w.Text(0, y, 12, true, "Totale cliente", 626);
    w.Text(0, y, 12, true, c.Total, 752);
  }
  const double y = w.Band(kReportFooterHeight) + 5;
  w.Text(0, y, 13, true, "Totale generale", 626);
  w.Text(0, y, 13, true, money(grandTotal), 752);
  w.Text(0, y + 20, 13, true, "Ordini: " + std::to_string(orderCount), 752);
  w.Finish();
  return w.Pages();
}

// A document drawn twice: once to count its pages, once to write them.
void writeDocument(const char* path, const std::vector<Customer>& customers, double grandTotal, long orderCount,
                   const std::string& today) {
  int pages = 0;
  {
    Writer counter(nullptr, 0, today);
    pages = draw(counter, customers, grandTotal, orderCount);
  }
  Writer w(path, pages, today);
  draw(w, customers, grandTotal, orderCount);
}

void writeEachCustomer(const std::string& folder, const std::vector<Customer>& customers, long shard, long shards,
                       const std::string& today) {
  for (std::size_t i = static_cast<std::size_t>(shard); i < customers.size(); i += static_cast<std::size_t>(shards)) {
    const Customer& c = customers[i];
    const std::string path = folder + "/" + std::to_string(c.Id) + ".pdf";
    writeDocument(path.c_str(), {c}, c.Amount, static_cast<long>(c.Orders.size()), today);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool burst = argc >= 4 && std::string(argv[2]) == "--burst";
  long shard = 0, shards = 1;
  const bool sharded = burst && argc == 6 && std::string(argv[4]) == "--shard" &&
                       std::sscanf(argv[5], "%ld/%ld", &shard, &shards) == 2 && shard >= 0 && shard < shards;
  if (!(argc == 3 && !burst) && !(burst && argc == 4) && !sharded) {
    std::fprintf(stderr, "uso: %s ORDERS.sqlite OUT.pdf\n     %s ORDERS.sqlite --burst CARTELLA [--shard K/N]\n",
                 argv[0], argv[0]);
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "database non leggibile: %s\n", argv[1]);
    return 1;
  }
  double grandTotal = 0;
  long orderCount = 0;
  const std::vector<Customer> customers = readCustomers(db, grandTotal, orderCount);
  sqlite3_close(db);

  char today[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%d/%m/%Y", std::localtime(&now));
  if (burst)
    writeEachCustomer(argv[3], customers, shard, shards, today);
  else
    writeDocument(argv[2], customers, grandTotal, orderCount, today);
  return 0;
}
