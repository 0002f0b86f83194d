#include "platform/list/list.h"

namespace kvlist {

Element::~Element() {
  if (owner_) owner_->remove(this);
}

void List::linkBefore(Element* e, Element* before) {
  if (e->owner_) e->owner_->remove(e);
  e->owner_ = this;
  e->next_ = before;
  e->previous_ = before ? before->previous_ : last_;
  if (e->previous_)
    e->previous_->next_ = e;
  else
    first_ = e;
  if (before)
    before->previous_ = e;
  else
    last_ = e;
  ++count_;
}

void List::add(Element* e) {
  if (!e) return;
  Element* before = nullptr;
  if (compare_) {
    for (before = first_; before && compare_(before, e) <= 0; before = before->next_) {
    }
  }
  linkBefore(e, before);
}

void List::append(Element* e) {
  if (e) linkBefore(e, nullptr);
}

Element* List::remove(Element* e) {
  if (!e || e->owner_ != this) return e;
  if (e->previous_)
    e->previous_->next_ = e->next_;
  else
    first_ = e->next_;
  if (e->next_)
    e->next_->previous_ = e->previous_;
  else
    last_ = e->previous_;
  e->previous_ = e->next_ = nullptr;
  e->owner_ = nullptr;
  --count_;
  return e;
}

void List::destroyAll() {
  while (first_) delete remove(first_);
}

Element* List::get(unsigned index) const {
  Element* e = first_;
  for (unsigned i = 0; e && i < index; ++i) e = e->next_;
  return e;
}

int List::indexOf(const Element* e) const {
  int i = 0;
  for (const Element* p = first_; p; p = p->next_, ++i)
    if (p == e) return i;
  return -1;
}

}  // namespace kvlist
