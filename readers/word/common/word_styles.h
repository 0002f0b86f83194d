// Style inheritance of the Word family: a style's properties are its
// based-on style's with its own exceptions applied, down a chain that ends
// at a style without base. The chain is walked here once for every reader,
// so that a chain that loops (a style based on itself or on a descendant)
// ends where it would repeat.
#pragma once
#include <cstdint>
#include <vector>

// The chain of istd, from the style with no base (or the last before a
// repeat) down to istd itself. baseOf(i) gives the based-on istd of i;
// noBase ends the chain, as does any istd at or beyond count.
template <class BaseOf>
std::vector<int32_t> wordBasedOnChain(int32_t istd, int32_t count, int32_t noBase, BaseOf&& baseOf) {
  std::vector<int32_t> chain;
  std::vector<bool> seen(static_cast<size_t>(count > 0 ? count : 0), false);
  for (int32_t i = istd; i >= 0 && i < count && i != noBase && !seen[static_cast<size_t>(i)]; i = baseOf(i)) {
    seen[static_cast<size_t>(i)] = true;
    chain.push_back(i);
  }
  return {chain.rbegin(), chain.rend()};
}
