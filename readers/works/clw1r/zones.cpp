// The walk over the zones: one step of the current zone per call, the next
// zone when it is done, zones inside others (headers, footers, notes) and
// progress.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

ClwState& st() { return clw1.state; }

ClwZoneEntry* currentZone() { return clw1ZoneAt(st().currentZone); }

void reportProgress() {
  int32_t percent = static_cast<int32_t>(st().progress * 100);
  rdrReportProgress(static_cast<int16_t>(std::min(percent, 100)));
}

void endDocument() {
  ClwState& s = st();
  s.progress = 1.0;
  if (rdrProgressCallback() != nullptr) reportProgress();
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  clw1.running = false;
  clw1.ended = true;
  ++s.zonesDone;
}

}  // namespace

ClwZoneEntry* clw1ZoneAt(int32_t index) {
  if (index < 0 || index >= clw1.zonesFilled) return nullptr;
  return &clw1.zones[static_cast<size_t>(index)];
}

void clw1MarkCurrentProcessed() {
  if (ClwZoneEntry* e = currentZone()) e->processed = true;
}

void clw1ProgressAt(int32_t position) {
  if (rdrProgressCallback() == nullptr) return;
  ClwState& s = st();
  s.progress = s.fileSize > 0 ? std::min(1.0, static_cast<double>(position) / s.fileSize) : 1.0;
  reportProgress();
}

void clw1ProgressStep(double fraction) {
  if (rdrProgressCallback() == nullptr) return;
  ClwState& s = st();
  const ClwZoneEntry* e = currentZone();
  if (e == nullptr || s.fileSize <= 0 || fraction <= 0 || e->end <= e->start) return;
  s.progress = std::min(1.0, s.progress + fraction * (e->end - e->start) / s.fileSize);
  reportProgress();
}

void clw1ResumeText() {
  ClwState& s = st();
  s.pendingSheet = 0;
  s.currentKind = CLW1_ZONE_TEXT;
  s.inZone = true;
  s.inBody = s.text.paragraphsLeft != 0;
  s.zoneStart = false;
  clw1ReaderSeek(&s.reader, s.savedPosition);
  s.currentZone = s.savedZone;
}

int16_t clw1ZoneStep() {
  ClwState& s = st();
  switch (s.currentKind) {
    case CLW1_ZONE_TEXT: return clw1TextStep();
    case CLW1_ZONE_SHEET: return clw1SheetStep();
    case CLW1_ZONE_DRAWING:
    case CLW1_ZONE_DRAWING_2:
      clw1WalkBlocks(&s.reader, true);
      clw1ProgressStep(1.0);
      s.inZone = false;
      clw1MarkCurrentProcessed();
      return 0;
    default: s.inZone = false; return 0;
  }
}

int16_t clw1ProcessZone(int32_t index) {
  ClwState& s = st();
  ClwZoneEntry* e = clw1ZoneAt(index);
  if (e == nullptr) return 0;
  s.currentZone = index;
  if (e->processed) {
    clw1ReaderSeek(&s.reader, e->end);
    return 0;
  }
  // Marked first: a zone that names itself (a note inside its own text)
  // then finds itself processed instead of starting again.
  e->processed = true;
  clw1ReaderSeek(&s.reader, e->start);
  s.currentKind = e->kind;
  int32_t sum = 0;
  while (s.inZone) sum += clw1ZoneStep();
  if (sum < 0) return -1;
  ++s.zonesDone;
  return 0;
}

int16_t clw1ReadNext([[maybe_unused]] void* pointer) {
  ClwState& s = st();
  if (clw1.ended) return 0;
  clw1.running = s.zonesDone <= s.zoneCount;
  while (clw1.running) {
    // A zone under way is finished first: its notes count as zones done,
    // and its last paragraph may end at the end of the file.
    if (s.inZone) {
      if (clw1ZoneStep() != 0) return 0;
      continue;
    }
    if (s.pendingSheet <= 0 &&
        (s.zonesDone >= s.zoneCount || clw1.nextZone >= clw1.zonesFilled || s.reader.position >= s.fileSize)) {
      endDocument();
      return 0;
    }
    bool pending = s.pendingSheet > 0;
    int32_t index = pending ? s.pendingSheet : clw1.nextZone;
    if (pending) {
      s.savedZone = s.currentZone;
      s.savedPosition = s.reader.position;
    }
    ClwZoneEntry& e = clw1.zones[static_cast<size_t>(index)];
    s.currentZone = index;
    s.inZone = true;
    s.inBody = false;
    s.zoneStart = true;
    if (!clw1.firstZone && e.kind == CLW1_ZONE_TEXT) e.processed = true;
    if (!e.processed) {
      clw1ReaderSeek(&s.reader, e.start);
      s.currentKind = e.kind;
      if (clw1ZoneStep() < 0) return -1;
      // A sheet shown from a frame is not the walk's next zone: the walk
      // goes on from where it was once the text is done.
      if (!pending) ++clw1.nextZone;
      ++s.zonesDone;
      clw1.firstZone = false;
      continue;
    }
    clw1ReaderSeek(&s.reader, e.end);
    s.inZone = false;
    if (pending) {
      // A second frame of a sheet already shown: the text goes on.
      clw1ResumeText();
      continue;
    }
    ++clw1.nextZone;
    if (index != clw1ZoneIndex(static_cast<uint32_t>(s.headerZone)) &&
        index != clw1ZoneIndex(static_cast<uint32_t>(s.footerZone)))
      clw1ProgressStep(1.0);
  }
  return 0;
}
