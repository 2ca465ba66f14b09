#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/type_info.hpp"

namespace engine {

// Plain records (field groups inside components) and enumerations, listed for --describe.
struct RecordDescription {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;  // name, kind
};
struct EnumDescription {
    std::string name;
    std::vector<std::string> members;
};

template <class T>
struct TypeSlot {
    static inline const TypeInfo* info = nullptr;
};

// Every component type by name. Types are added once at start-up (see registrar.hpp) and never removed.
class Registry {
  public:
    static Registry& instance();

    const TypeInfo* find(std::string_view name) const;
    template <class T>
    const TypeInfo& type_of() const;
    template <class T>
    bool has() const {
        return TypeSlot<T>::info != nullptr;
    }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // Internal to the registrar.
    TypeInfo* add(std::string name, std::type_index cpp_type);
    std::vector<RecordDescription> records;
    std::vector<EnumDescription> enums;

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

[[noreturn]] void unregistered_type(const char* cpp_name);

template <class T>
const TypeInfo& Registry::type_of() const {
    const TypeInfo* t = TypeSlot<T>::info;
    if (!t) unregistered_type(typeid(T).name());
    return *t;
}

}  // namespace engine
