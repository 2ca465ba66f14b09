/*
 * Writes what the component registry holds as indented plain text. An empty type name gives the
 * whole listing: type names, then records with their fields and enumerations with their members.
 * Any other name is looked up and printed in detail. The registry is read as it stands, so the
 * types must be registered before the call.
 */
#include "app/describe.hpp"

#include "engine/core/registry.hpp"

namespace app {

bool describe(std::ostream& out, const std::string& type) {
    const auto& reg = engine::Registry::instance();
    auto print_type = [&](const engine::TypeInfo& t) {
        out << t.name << "\n";
        if (!t.fields.empty()) out << "  fields:\n";
        for (const auto& f : t.fields) out << "    " << f.name << " : " << f.kind << "\n";
        if (!t.operations.empty()) out << "  operations:\n";
        // An operation without an argument prints as "name()", any other with its argument kind
        // between the brackets.
        for (const auto& o : t.operations)
            out << "    " << o.name << "("
                << (o.arg == engine::ArgKind::none ? "" : engine::arg_kind_name(o.arg)) << ")\n";
    };
    if (type.empty()) {
        out << "Component types (use --describe TYPE for fields and operations):\n";
        for (const auto& t : reg.types()) out << "  " << t->name << "\n";
        if (!reg.records.empty()) {
            out << "Records:\n";
            for (const auto& r : reg.records) {
                out << "  " << r.name << "\n";
                for (const auto& [n, k] : r.fields) out << "    " << n << " : " << k << "\n";
            }
        }
        if (!reg.enums.empty()) {
            out << "Enumerations:\n";
            for (const auto& e : reg.enums) {
                out << "  " << e.name << ":";
                for (const auto& m : e.members) out << " " << m;
                out << "\n";
            }
        }
        return true;
    }
    // An unknown name writes nothing to the stream, so the caller words the error.
    if (const engine::TypeInfo* t = reg.find(type)) {
        print_type(*t);
        return true;
    }
    return false;
}

}  // namespace app
