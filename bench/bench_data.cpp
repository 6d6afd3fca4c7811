// Walking every customer and each of its orders through a master-detail pair
// of SQLite datasets, as a report's master and detail bands do. The database is
// the shared benchmark workload, large size (10,000 customers, 100,000 orders),
// made next to this program on first use.
//
//   bench_data [--benchmark_...]      peak memory: /usr/bin/time -v bench_data
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/query_data_set.h"
#include "data/sqlite_database.h"

namespace {

std::string largeDatabase() {
  const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::string path = (folder / "orders-large.sqlite").string();
  if (!std::filesystem::exists(path)) {
    const std::string command =
        "python3 " BEVARO_SHARED_DIR "/bench/make_orders_db.py " + path + " --customers 10000 --orders-per-customer 10";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot build " + path);
  }
  return path;
}

void MasterDetailWalk(benchmark::State& state) {
  const std::string path = largeDatabase();
  std::int64_t orders = 0;
  for (auto _ : state) {
    auto db = std::make_shared<bevaro::SqliteDatabase>(path);
    bevaro::QueryDataSet customers(db), details(db);
    customers.SetSQL("SELECT id, name, city, notes FROM customers ORDER BY id");
    details.SetSQL("SELECT id, day, description, qty, price FROM orders WHERE customer_id = :id ORDER BY id");
    details.SetFieldType("day", bevaro::FieldType::ftDate);
    details.SetMaster(&customers);
    customers.Open();
    details.Open();
    orders = 0;
    std::int64_t lastId = 0;
    for (customers.First(); !customers.Eof(); customers.Next()) {
      benchmark::DoNotOptimize(customers.FieldByName("name").Value());
      for (details.First(); !details.Eof(); details.Next()) {
        const std::int64_t id = details.Fields(0).Value().asInteger();
        // Orders come in id order: a repeat or a gap would show here.
        if (id != lastId + 1) state.SkipWithError("an order was read twice or skipped");
        lastId = id;
        for (int i = 1; i < details.FieldCount(); ++i) benchmark::DoNotOptimize(details.Fields(i).Value());
        ++orders;
      }
    }
  }
  state.counters["orders"] = static_cast<double>(orders);
  state.counters["orders/s"] = benchmark::Counter(static_cast<double>(orders) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(MasterDetailWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
