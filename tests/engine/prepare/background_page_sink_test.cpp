// Pages written on a thread of their own: what the sink behind makes ready
// ahead is made on the caller's thread, and a failure in either part surfaces
// in page order, with no later page written. The sink behind is a small
// recorder: the real sinks are compared byte for byte in the render tests.

#include "engine/prepare/background_page_sink.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/errors.h"

namespace bevaro {
namespace {

struct Numbered : ReadyPage {
  explicit Numbered(int n) : Number(n) {}
  int Number;
};

class RecordingSink : public PageSink {
 public:
  explicit RecordingSink(int refusedToMake, int refusedToWrite)
      : m_refusedToMake(refusedToMake), m_refusedToWrite(refusedToWrite) {}

  void PageFinished(int, const TbvEMFPage&) override { ADD_FAILURE() << "every page goes through WriteReady"; }
  std::unique_ptr<ReadyPage> MakeReady(const TbvEMFPage& page) const override {
    MadeOn.push_back(std::this_thread::get_id());
    if (page.PaperWidth == m_refusedToMake) throw Error("non pronta " + std::to_string(page.PaperWidth));
    return std::make_unique<Numbered>(page.PaperWidth);
  }
  void WriteReady(int index, const TbvEMFPage& page, const ReadyPage* ready) override {
    if (index == m_refusedToWrite) throw Error("non scritta " + std::to_string(index));
    std::lock_guard lock(Mutex);
    Written.push_back(index);
    EXPECT_EQ(static_cast<const Numbered*>(ready)->Number, page.PaperWidth);
  }
  void Finish() override { Finished = true; }

  mutable std::vector<std::thread::id> MadeOn;  // only the caller's thread makes pages ready
  std::mutex Mutex;
  std::vector<int> Written;
  bool Finished = false;

 private:
  int m_refusedToMake, m_refusedToWrite;
};

// Feeds pages 0..count-1 (each page's paper width is its index); the message
// of the first failure, empty when the sink finished.
std::string feed(BackgroundPageSink& sink, int count) {
  try {
    for (int i = 0; i < count; ++i) {
      TbvEMFPage page;
      page.PaperWidth = i;
      sink.PageFinished(i, page);
    }
    sink.Finish();
    return {};
  } catch (const Error& e) {
    return e.what();
  }
}

TEST(BackgroundPageSink, MakesPagesReadyOnTheCallersThreadAndFailsInPageOrder) {
  struct Case {
    int RefusedToMake, RefusedToWrite;
    std::string Failure;
    std::vector<int> Written;
  };
  const std::vector<Case> cases = {
      {-1, -1, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {6, -1, "non pronta 6", {0, 1, 2, 3, 4, 5}},
      {0, -1, "non pronta 0", {}},
      {6, 3, "non scritta 3", {0, 1, 2}},  // the earlier page's failure comes first
      {3, 6, "non pronta 3", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Failure);
    auto target = std::make_unique<RecordingSink>(c.RefusedToMake, c.RefusedToWrite);
    RecordingSink& recorded = *target;
    BackgroundPageSink sink(std::move(target));
    EXPECT_EQ(feed(sink, 10), c.Failure);
    // Once a failure is seen the writing thread has stopped: nothing more is written.
    EXPECT_EQ(recorded.Finished, c.Failure.empty());
    EXPECT_EQ(recorded.Written, c.Written);
    EXPECT_FALSE(recorded.MadeOn.empty());
    for (std::thread::id id : recorded.MadeOn) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace bevaro
