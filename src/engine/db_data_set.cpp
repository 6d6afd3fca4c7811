// How bands walk data sources: the record range, the filter, and putting the
// dataset back as it was found.
#include "data/data_set.h"
#include "engine/data_sources.h"
#include "engine/data_source_messages.h"
#include "expr/expr.h"
#include "platform/errors.h"

namespace bevaro {

namespace {

// The filter rejects a record whose value equals 0 (false, by the language's
// own comparison); any other value, or one that does not compare, accepts it.
bool rejects(const Variant& v) {
  try {
    return variantsEqual(v, Variant(0));
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

void TbvDataset::First() { startWalk(0); }

void TbvDataset::startWalk(int passed) {
  RecNo = 0;
  RecordsPassed = passed;
  if (OnFirst) OnFirst(*this);
}

void TbvDataset::Prior() {
  --RecNo;
  if (OnPrior) OnPrior(*this);
}

void TbvDataset::Next() {
  ++RecNo;
  ++RecordsPassed;
  if (OnNext) OnNext(*this);
}

bool TbvDataset::Eof() {
  bool eof = RangeEnd == reCount && RecNo >= RangeEndCount;
  if (OnCheckEOF) OnCheckEOF(*this, eof);
  return eof;
}

DataSet* TbvDBDataSet::GetDataSet() {
  if (!m_dataSet) {
    DataSetError = msg::datasetNotAssigned(Name());
    return nullptr;
  }
  if (m_dataSet->Active())
    DataSetError.clear();
  else if (Opened)
    DataSetError = msg::datasetClosed(m_dataSet->Name());
  return m_dataSet;
}

void TbvDBDataSet::Init() {
  // An error of an earlier walk must not outlive it.
  DataSetError.clear();
  DataSet* ds = GetDataSet();
  if (ds) {
    WasActive = ds->Active();
    if (!WasActive) {
      try {
        ds->Open();
      } catch (const std::exception& e) {
        DataSetError = msg::cannotOpenDataset(ds->Name(), e.what());
      }
    }
  }
  if (ds && DataSetError.empty()) {
    StartRecNo = ds->RecNo();
    ControlsWereDisabled = ds->ControlsDisabled();
    m_disabledControls = DisableControls && !ControlsWereDisabled;
    if (m_disabledControls) ds->DisableControls();
    ApplyFilter(true);
  }
  AtRangeEnd = false;
  Opened = true;
}

void TbvDBDataSet::Done() {
  Opened = false;
  DataSet* ds = m_dataSet;
  if (!ds) return;
  if (m_disabledControls) ds->EnableControls();
  m_disabledControls = false;
  if (!WasActive) {
    ds->Close();
    return;
  }
  try {
    ds->SetRecNo(StartRecNo);
  } catch (const Error&) {
    // The record may be gone (the data changed); the dataset stays where it is.
  }
}

// The records the filter skips to reach the first one count as passed: a filter
// that rejects everything leaves RecordsPassed at the number of records.
void TbvDBDataSet::First() {
  RecordsPassed = 0;
  if (DataSet* ds = GetDataSet()) {
    if (RangeBegin == rbFirst) {
      ds->First();
    } else {
      if (ds->Eof()) ds->Refresh();
      try {
        ds->SetRecNo(StartRecNo);
      } catch (const Error&) {
        // No such record any more: the walk starts where the dataset stands.
      }
    }
    ApplyFilter(true);
  }
  AtRangeEnd = false;
  startWalk(RecordsPassed);
}

// Next and Prior: under reCurrent the walk ends once it leaves the record it
// started from. (The dataset is not restored here: Done does that once, when
// the band lets the data source go.)
void TbvDBDataSet::move(bool forward) {
  AtRangeEnd = false;
  if (DataSet* ds = GetDataSet()) {
    if (RangeEnd == reCurrent) AtRangeEnd = ds->RecNo() == StartRecNo;
    forward ? ds->Next() : ds->Prior();
    ApplyFilter(forward);
  }
}

void TbvDBDataSet::Next() {
  move(true);
  TbvDataset::Next();
}

void TbvDBDataSet::Prior() {
  move(false);
  TbvDataset::Prior();
}

bool TbvDBDataSet::Eof() {
  if (TbvDataset::Eof()) return true;
  DataSet* ds = GetDataSet();
  return (ds && ds->Eof()) || AtRangeEnd;
}

void TbvDBDataSet::ApplyFilter(bool forward) {
  if (!Filtered) return;
  DataSet* ds = GetDataSet();
  if (!ds) return;
  try {
    while (forward ? !ds->Eof() : !ds->Bof()) {
      Variant value;
      EvaluateExpression(Filter, value);
      if (!rejects(value)) break;
      if (forward) {
        ds->Next();
        ++RecordsPassed;
      } else {
        ds->Prior();
      }
    }
  } catch (const std::exception&) {
    throw Error(msg::filterFailed);
  }
}

}  // namespace bevaro
