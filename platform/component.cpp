/*
 * Keeps the ownership tree: a component joins its owner's list when built, and its destructor
 * frees what it owns, newest first, before leaving that list.
 */
#include "platform/component.h"

#include <vector>

namespace platform {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!owned_.empty()) delete owned_.back();  // unlinks itself
}

void TComponent::Remove(TComponent* component) {
  std::erase(owned_, component);
}

}  // namespace platform
