// An ordered doubly linked list of elements that the list owns.
#pragma once

namespace kvlist {

class List;

// Base of every list item; deleting an element through this base runs the
// derived destructor.
class Element {
 public:
  Element() = default;
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  Element* next() const { return next_; }
  Element* previous() const { return previous_; }
  List* owner() const { return owner_; }

 private:
  friend class List;
  Element* previous_ = nullptr;
  Element* next_ = nullptr;
  List* owner_ = nullptr;
};

// Negative when a sorts before b, 0 when equal, positive after.
using CompareFunction = int (*)(const Element* a, const Element* b);

class List {
 public:
  explicit List(CompareFunction order = nullptr) : compare_(order) {}
  ~List() { destroyAll(); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  // With a comparison the element goes after every element that does not
  // sort after it; without one it is appended. The list takes ownership.
  void add(Element* e);
  // Always at the end, whatever the comparison.
  void append(Element* e);
  // Unlinks the element without deleting it; ownership returns to the caller.
  Element* remove(Element* e);
  // Deletes every element.
  void destroyAll();

  unsigned count() const { return count_; }
  Element* first() const { return first_; }
  Element* last() const { return last_; }
  Element* get(unsigned index) const;   // null when out of range
  int indexOf(const Element* e) const;  // -1 when not on this list
  CompareFunction compare() const { return compare_; }

 private:
  void linkBefore(Element* e, Element* before);
  CompareFunction compare_;
  Element* first_ = nullptr;
  Element* last_ = nullptr;
  unsigned count_ = 0;
};

}  // namespace kvlist
