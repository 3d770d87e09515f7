#pragma once
#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tessvane::framework {

// Application states registered once by their type and looked up by it from any
// thread; the states bring their own locks.
class StateMap {
 public:
  template <class T>
  void manage(std::shared_ptr<T> state) {
    states_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(state)));
  }
  template <class T>
  T& get() const {
    return *static_cast<T*>(states_.at(std::type_index(typeid(T))).get());
  }
  template <class T>
  bool has() const {
    return states_.contains(std::type_index(typeid(T)));
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tessvane::framework
