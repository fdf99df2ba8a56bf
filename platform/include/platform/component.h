#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class TObject {
 public:
  virtual ~TObject() = default;
};

// A component belongs to its owner, which frees it; components made later
// are freed first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int ComponentCount() const { return static_cast<int>(owned_.size()); }
  TComponent* Component(int index) const { return owned_[index]; }

 protected:
  // Frees what this owns now, newest first, for owners whose own parts
  // must outlive their components.
  void DestroyComponents();

 private:
  void Remove(TComponent* component);

  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> owned_;
};

}  // namespace platform
