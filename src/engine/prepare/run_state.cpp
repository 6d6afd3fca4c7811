#include "engine/prepare/run_state.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "engine/report_messages.h"

namespace bevaro {

namespace {

/// Pages added in a row without a record read or a band printed before the run gives up.
constexpr int kBarrenPageLimit = 5;

}  // namespace

RunState::RunState(TbvReport& report) : Report(report) {}

RunState::~RunState() = default;

RunState* currentRun() { return engine().Run; }

bool runTerminated() { return engine().Run && engine().Run->Terminated; }

void RunState::Warn(const std::string& text) {
  if (std::find(m_warnings.begin(), m_warnings.end(), text) == m_warnings.end()) m_warnings.push_back(text);
}

void RunState::PageAdded(const TbvPage& page, const TbvBand* band) {
  if (++m_barrenPages < kBarrenPageLimit || engine().ErrorFlag) return;
  // The error names the band that keeps asking for room, on its own page.
  EngineContext& e = engine();
  if (band) e.CurBand = const_cast<TbvBand*>(band);
  e.CurView = nullptr;
  for (int i = 0; i < Report.Pages.Count(); ++i)
    if (&Report.Pages.Pages(i) == &page) e.CurTemplatePage = i + 1;
  ReportPreparationError(msg::runawayPreparation(kBarrenPageLimit));
}

}  // namespace bevaro
