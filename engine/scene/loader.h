#pragma once
// Scene and prefab files (JSON). A scene is {"objects": [...]}; an object is
//   {"id": "menu", "name": "Main_Menu", "tag": "Player", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "survive": false, "components": [{"type": "Main_Menu", "enabled": true, FIELD: VALUE...}],
//    "children": [...]}
// or a prefab instance {"prefab": "prefabs/gate.json", "id": "g1", "name", "tag", "active",
//    "position", "rotation", "scale", "set": {"#local:Type": {FIELD: VALUE}}}
// or an include {"include": "levels/level01.json"}, whose objects are spliced in its place.
// References: "#id" (an object), "#id:Type" (a component on it). Inside a prefab instance "#x"
// means the instance's own object x first. Every error names the file, the JSON path and what
// was expected; a bad file is never half-loaded into the running game.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"

namespace r20 {

class World;
class SceneObject;
struct Prefab;

class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string path, std::string expected);
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

 private:
  std::string file_, path_;
};

// Loads a scene file into the world (objects are woken in scene order). Throws SceneError.
void load_scene_file(World& world, const std::filesystem::path& file);
// A copy of a prefab, placed at the given pose, woken like a scene object.
SceneObject* instantiate(World& world, const Prefab& prefab, const Vec3& position, const Quat& rotation);

}  // namespace r20
