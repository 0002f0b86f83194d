// The recalculation chain: a formula comes after every formula cell it
// refers to. The order is that of repeated passes over the formula cells in
// the order they were written, each pass placing every cell whose formula
// cells are already placed (those placed before it in the same pass
// included); cells on or behind a circle of references follow in that
// order, each reported. The pass of every cell is found in one walk over
// the references instead of pass after pass.
#include <algorithm>
#include <map>
#include <queue>

#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksms/formula_tables.h"
#include "sheets/lotus/wksms/writer.h"

namespace {

constexpr uint32_t SEQUENCE_STEP = 20;
constexpr const char* CIRCULAR_TEXT = "Warning: Circular Formula Reference found at ";

struct Ref {
  int r1, c1, r2, c2;
};

// The cells and ranges a token string refers to; the rows and columns are
// where they point, whether relative or absolute.
std::vector<Ref> referencesOf(const std::string& t) {
  std::vector<Ref> out;
  auto at = [&](size_t k) { return static_cast<uint8_t>(t[k]); };
  auto rowOf = [&](size_t k) { return ((at(k) << 8 | at(k + 1)) & 0x3FFF) - 1; };
  size_t k = 0;
  while (k < t.size()) {
    uint8_t code = at(k);
    if (code == WMSS_T_END) break;
    if (code == WMSS_T_NUMBER) {
      if (k + 1 >= t.size()) break;
      k += size_t(at(k + 1)) + 12;
    } else if (code == WMSS_T_FUNCTION) {
      k += 2;
    } else if (code == WMSS_T_CELL) {
      if (k + 4 > t.size()) break;
      int r = rowOf(k + 1), c = at(k + 3);
      out.push_back({r, c, r, c});
      k += 4;
    } else if (code == WMSS_T_RANGE) {
      if (k + 7 > t.size()) break;
      int r1 = rowOf(k + 1), c1 = at(k + 3), r2 = rowOf(k + 4), c2 = at(k + 6);
      out.push_back({std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)});
      k += 7;
    } else {
      ++k;
    }
  }
  return out;
}

void putCell(uint8_t* out, int row, int column) {
  out[0] = static_cast<uint8_t>((row + 1) >> 8);
  out[1] = static_cast<uint8_t>(row + 1);
  out[2] = static_cast<uint8_t>(column);
}

}  // namespace

WmssChain wmssBuildChain(const WmssWriter& w) {
  WmssChain chain;
  std::vector<size_t> cells;  // the living formula cells, in list order
  for (size_t i = 0; i < w.formulas.size(); ++i)
    if (w.formulas[i].alive) cells.push_back(i);
  size_t n = cells.size();
  if (n == 0) return chain;

  // Formula cells by row, then column, to find those inside a range.
  std::map<int, std::vector<std::pair<int, size_t>>> byRow;
  for (size_t k = 0; k < n; ++k) {
    const WmssFormulaCell& f = w.formulas[cells[k]];
    byRow[f.row].push_back({f.column, k});
  }
  for (auto& [row, list] : byRow) std::sort(list.begin(), list.end());

  std::vector<std::vector<size_t>> dependents(n);
  std::vector<size_t> waiting(n, 0);
  for (size_t k = 0; k < n; ++k) {
    std::vector<size_t> deps;
    for (const Ref& r : referencesOf(w.formulas[cells[k]].tokens))
      for (auto it = byRow.lower_bound(r.r1); it != byRow.end() && it->first <= r.r2; ++it) {
        auto& list = it->second;
        for (auto c = std::lower_bound(list.begin(), list.end(), std::make_pair(r.c1, size_t{0}));
             c != list.end() && c->first <= r.c2; ++c)
          deps.push_back(c->second);
      }
    std::sort(deps.begin(), deps.end());
    deps.erase(std::unique(deps.begin(), deps.end()), deps.end());
    waiting[k] = deps.size();
    for (size_t d : deps) dependents[d].push_back(k);
  }

  // A cell's pass: one more than a formula cell after it in the list, the
  // same as one before it.
  std::vector<uint32_t> pass(n, 1);
  std::vector<bool> placed(n, false);
  std::queue<size_t> ready;
  for (size_t k = 0; k < n; ++k)
    if (waiting[k] == 0) ready.push(k);
  while (!ready.empty()) {
    size_t k = ready.front();
    ready.pop();
    placed[k] = true;
    for (size_t j : dependents[k]) {
      pass[j] = std::max(pass[j], pass[k] + (k > j ? 1u : 0u));
      if (--waiting[j] == 0) ready.push(j);
    }
  }
  std::vector<size_t> order;
  for (size_t k = 0; k < n; ++k)
    if (placed[k]) order.push_back(k);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pass[a] < pass[b]; });
  for (size_t k = 0; k < n; ++k) {
    if (placed[k]) continue;
    chain.circular = true;
    const WmssFormulaCell& f = w.formulas[cells[k]];
    char name[16];
    wmssCellName(f.row, f.column, name);
    wmssSendText((std::string(CIRCULAR_TEXT) + name).c_str());
    order.push_back(k);
  }

  uint32_t sequence = 0;
  WmssChainLink* previous = nullptr;
  for (size_t i = 0; i < order.size(); ++i) {
    const WmssFormulaCell& f = w.formulas[cells[order[i]]];
    WmssChainLink& link = chain.links[wmssCellKey(f.row, f.column)];
    if (previous) {
      std::copy(chain.last, chain.last + 3, link.previous);
      putCell(previous->next, f.row, f.column);
    } else {
      putCell(chain.first, f.row, f.column);
    }
    putCell(chain.last, f.row, f.column);
    sequence += SEQUENCE_STEP;
    link.sequence = sequence;
    previous = &link;
  }
  return chain;
}
