/*
 * Keeps each storage's children sorted by compareNames, so a lookup is a binary search and an
 * insertion goes where that search ends.
 */
#include "platform/storage/node.h"

#include <algorithm>

namespace kvstg {

Node* findChild(const Node& parent, std::u16string_view name, size_t* index) {
  auto it = std::lower_bound(
      parent.children.begin(), parent.children.end(), name,
      [](const std::unique_ptr<Node>& n, std::u16string_view key) { return compareNames(n->name, key) < 0; });
  if (index) *index = static_cast<size_t>(it - parent.children.begin());
  if (it != parent.children.end() && compareNames((*it)->name, name) == 0) return it->get();
  return nullptr;
}

Node* findChildOfKind(const Node& parent, std::u16string_view name, bool storage) {
  size_t index = 0;
  findChild(parent, name, &index);
  Node* best = nullptr;
  // The search stops at the first equal name, so duplicates follow it side by side. An exact
  // spelling wins at once; otherwise the first of the right kind is kept.
  for (size_t i = index; i < parent.children.size() && compareNames(parent.children[i]->name, name) == 0; ++i) {
    Node* n = parent.children[i].get();
    if (n->isStorage() != storage) continue;
    if (n->name == name) return n;
    if (!best) best = n;
  }
  return best;
}

Node* insertChild(Node& parent, std::unique_ptr<Node> child) {
  size_t index;
  findChild(parent, child->name, &index);
  child->parent = &parent;
  child->depth = parent.depth + 1;
  // The raw pointer is taken before the move below empties child; the parent's vector then owns
  // the node.
  Node* n = child.get();
  parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return n;
}

bool anyOpen(const Node& node) {
  if (node.opened) return true;
  // Recursion goes one level per storage, so its depth is bounded by the tree's.
  for (const auto& c : node.children)
    if (anyOpen(*c)) return true;
  return false;
}

ElementInfo infoOf(const Node& node) {
  ElementInfo info;
  info.name = node.name;
  info.type = node.type;
  info.size = node.isStorage() ? 0 : node.size;
  info.classId = node.classId;
  info.stateBits = node.stateBits;
  info.created = node.created;
  info.modified = node.modified;
  return info;
}

}  // namespace kvstg
