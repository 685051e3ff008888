/*
 * Turns object trees into one-line JSON by walking them depth first. Tree writes an object's fixed
 * members, then its children, then hands each component a JsonFieldWriter that puts its Describe
 * fields in an object of their own. The ordered JSON type keeps members in the order they were
 * added, so the text does not depend on sorting by key. The FieldWriter overloads at the end
 * reduce components, templates and sprites to the objects and names that a writer can take.
 */
#include "engine/core/Snapshot.h"

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Four decimals keep traces comparable across runs without float noise.
double Rounded(float value) {
    // For example 1.23456 is scaled to 12345.6, rounds to 12346 and is written as 1.2346.
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0;
}

Json Array(Vec3 v) {
    return Json::array({Rounded(v.x), Rounded(v.y), Rounded(v.z)});
}

// Collects one component's fields in a JSON object the caller owns, which must outlive the writer.
// A name used twice keeps the later value. The using declaration makes the base class's other
// Field overloads callable here, as the overrides would hide them.
class JsonFieldWriter : public FieldWriter {
public:
    explicit JsonFieldWriter(Json& target) : out(target) {}
    void Field(std::string_view name, int value) override { out[std::string(name)] = value; }
    void Field(std::string_view name, float value) override { out[std::string(name)] = Rounded(value); }
    void Field(std::string_view name, bool value) override { out[std::string(name)] = value; }
    void Field(std::string_view name, std::string_view value) override {
        out[std::string(name)] = std::string(value);
    }
    void Field(std::string_view name, Vec2 value) override {
        out[std::string(name)] = Json::array({Rounded(value.x), Rounded(value.y)});
    }
    void Field(std::string_view name, Vec3 value) override { out[std::string(name)] = Array(value); }
    void Field(std::string_view name, Color value) override {
        out[std::string(name)] =
            Json::array({Rounded(value.r), Rounded(value.g), Rounded(value.b), Rounded(value.a)});
    }
    void Field(std::string_view name, const SceneObject* value) override {
        out[std::string(name)] = Path(value);
    }
    void Objects(std::string_view name, const std::vector<const SceneObject*>& values) override {
        Json list = Json::array();
        // A null entry is kept as JSON null, so the list has as many items as values.
        for (const SceneObject* value : values)
            list.push_back(Path(value));
        out[std::string(name)] = std::move(list);
    }
    void Names(std::string_view name, const std::vector<std::string>& values) override {
        out[std::string(name)] = values;
    }
    using FieldWriter::Field;

private:
    static Json Path(const SceneObject* value) { return value ? Json(value->Path()) : Json(nullptr); }
    Json& out;
};

Json Tree(const SceneObject& object) {
    Json node = Json::object();
    node["name"] = object.name;
    node["tag"] = object.tag;
    // The object's own flag, so it can be true under an inactive parent.
    node["active"] = object.ActiveSelf();
    node["pos"] = Array(object.localPosition);
    node["world"] = Array(object.WorldPosition());
    Json children = Json::array();
    for (const auto& child : object.Children())
        children.push_back(Tree(*child));
    node["children"] = std::move(children);
    for (const auto& component : object.Components()) {
        Json fields = Json::object();
        JsonFieldWriter writer(fields);
        component->Describe(writer);
        // With one component the member is an object, a second turns it into a list of two, and a
        // third is appended.
        std::string key = component->TypeName();
        // Two components of one class on an object show as a list.
        if (!node.contains(key))
            node[key] = std::move(fields);
        else if (node[key].is_array())
            node[key].push_back(std::move(fields));
        else
            node[key] = Json::array({std::move(node[key]), std::move(fields)});
    }
    return node;
}

// Object names may carry bytes that are not UTF-8; they must not stop the snapshot.
std::string Dump(const Json& json) {
    // An indent of -1 keeps the text on one line. The default handler would throw on bad UTF-8,
    // where replace writes U+FFFD.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string SnapshotJson(const SceneObject& root) {
    return Dump(Tree(root));
}

std::string SnapshotJson(const World& world) {
    Json trees = Json::array();
    // Scene objects come first, then the persistent ones; a world without objects gives an empty
    // array.
    for (const SceneObject* root : world.RootObjects())
        trees.push_back(Tree(*root));
    return Dump(trees);
}

void FieldWriter::Field(std::string_view name, const Component* value) {
    // A component is written as its object, so two components of one object look the same here.
    Field(name, ObjectOf(value));
}

const SceneObject* FieldWriter::ObjectOf(const Component* value) {
    return value ? &value->Object() : nullptr;
}

void FieldWriter::Field(std::string_view name, const Template& value) {
    Field(name, std::string_view(value.name));
}

void FieldWriter::Field(std::string_view name, const Sprite& value) {
    Field(name, std::string_view(value.name));
}

void FieldWriter::Field(std::string_view name, const std::vector<Template>& values) {
    std::vector<std::string> names;
    for (const Template& t : values)
        names.push_back(t.name);
    Names(name, names);
}

void FieldWriter::Field(std::string_view name, const std::vector<Sprite>& values) {
    std::vector<std::string> names;
    for (const Sprite& s : values)
        names.push_back(s.name);
    Names(name, names);
}
