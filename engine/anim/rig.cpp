/*
 * Parses a rig file into a list of bones and looks bones up by name. Bones are read in file order
 * and a bone joins the list after its checks, so name, parent and humanoid lookups made while
 * parsing see earlier bones alone. humanoid_map turns the finished list into a table from humanoid
 * bone to rig bone name.
 */
#include "engine/anim/rig.hpp"

#include "engine/anim/json_reader.hpp"

namespace engine::anim {

Rig Rig::parse(std::string_view json_text, std::string file) {
    detail::JsonReader r(std::move(file));
    const detail::Json root = r.parse(json_text);
    // The format is checked before the keys, so a file of another kind is reported as that and not
    // as an unknown key.
    r.expect_format(root, "rig");
    r.expect_object(root, {"format", "bones"});
    Rig rig;
    auto s = r.at("bones");
    const detail::Json& bones = r.array(r.member(root, "bones"));
    if (bones.empty()) r.fail("a rig needs at least one bone");
    for (size_t i = 0; i < bones.size(); ++i) {
        auto si = r.at(i);
        const detail::Json& b = bones[i];
        r.expect_object(b, {"name", "parent", "position", "rotation", "human", "limb"});
        RigBone bone;
        {
            // The braces end this step before the next member is read; otherwise the path would
            // grow to /bones/0/name/parent.
            auto sn = r.at("name");
            bone.name = r.string(r.member(b, "name"));
            if (bone.name.empty()) r.fail("empty bone name");
            if (rig.find(bone.name) >= 0) r.fail("second bone named \"" + bone.name + "\"");
        }
        // A null parent counts as absent. The first bone cannot name one, since no bone is stored
        // yet and find gives -1. Later bones must, so bone 0 is the single root and a parent's
        // index is lower than its child's, which lets one forward pass compose the skeleton.
        if (const detail::Json* p = r.find(b, "parent"); p && !p->is_null()) {
            auto sp = r.at("parent");
            const std::string parent = r.string(*p);
            bone.parent = rig.find(parent);
            if (bone.parent < 0) r.fail("parent \"" + parent + "\" is not an earlier bone");
        } else if (i > 0) {
            r.fail("only the first bone has no parent");
        }
        if (const detail::Json* p = r.find(b, "position")) {
            auto sp = r.at("position");
            bone.position = r.vec3(*p);
        }
        if (const detail::Json* q = r.find(b, "rotation")) {
            auto sq = r.at("rotation");
            bone.rotation = r.rotation(*q);
        }
        if (const detail::Json* h = r.find(b, "human")) {
            auto sh = r.at("human");
            const std::string name = r.string(*h);
            bone.human = human_bone_from_name(name);
            if (!bone.human) r.fail("unknown humanoid bone \"" + name + "\"");
            // The current bone is not in the list yet, so it cannot clash with itself.
            for (const auto& other : rig.bones_)
                if (other.human == bone.human) r.fail("humanoid bone \"" + name + "\" mapped twice");
        }
        if (const detail::Json* l = r.find(b, "limb")) {
            auto sl = r.at("limb");
            r.expect_object(*l, {"shape", "size", "offset"});
            {
                // The shape comes before the size because the z check depends on it: [0.1, 0.4, 0]
                // is valid for a capsule but not for a box.
                auto ss = r.at("shape");
                const std::string shape = r.string(r.member(*l, "shape"));
                if (shape == "box")
                    bone.shape = LimbShape::box;
                else if (shape == "capsule")
                    bone.shape = LimbShape::capsule;
                else
                    r.fail("unknown shape \"" + shape + "\" (box, capsule)");
            }
            {
                auto ss = r.at("size");
                bone.size = r.vec3(r.member(*l, "size"));
                if (bone.size.x <= 0.0f || bone.size.y <= 0.0f ||
                    (bone.shape == LimbShape::box && bone.size.z <= 0.0f))
                    r.fail("limb sizes must be greater than 0");
            }
            if (const detail::Json* o = r.find(*l, "offset")) {
                auto so = r.at("offset");
                bone.limb_offset = r.vec3(*o);
            }
        }
        rig.bones_.push_back(std::move(bone));
    }
    return rig;
}

int Rig::find(std::string_view bone_name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == bone_name) return static_cast<int>(i);
    return -1;
}

HumanoidMap Rig::humanoid_map() const {
    HumanoidMap m;
    for (const auto& b : bones_)
        if (b.human) m.set_object_name(*b.human, b.name);
    return m;
}

}  // namespace engine::anim
