#include "app/console.h"

#include <charconv>
#include <istream>
#include <ostream>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/reachable.h"
#include "engine/ui/widgets.h"

namespace r20 {

std::vector<std::string> split_command(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      out.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

namespace {
bool parse_int(const std::string& s, std::int64_t& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool parse_float(const std::string& s, float& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// The text after the first `skip` words of the line, as written (for log lines with spaces).
std::string rest_of_line(const std::string& line, int skip) {
  std::size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  std::string s = line.substr(i);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}
}  // namespace

Console::Console(World& world, std::ostream& out, Hooks hooks) : world_(world), out_(out), hooks_(std::move(hooks)) {}

void Console::frame() {
  if (hooks_.step) hooks_.step();
  else world_.frame(1.0 / 60.0);
}

Console::Result Console::fail(int line_no, const std::string& what) {
  out_ << "line " << line_no << ": " << what << "\n";
  return BadCommand;
}

Console::Result Console::expect(int line_no, const std::string& what, const std::string& want, const std::string& saw) {
  if (want == saw) return Ok;
  out_ << "line " << line_no << ": expect " << what << ": wanted " << want << ", saw " << saw << "\n";
  return ExpectFailed;
}

// Reads TYPE FIELD at args[first], args[first+1] into the printed value.
bool Console::value_of(const std::vector<std::string>& a, std::size_t first, std::string& out, std::string& err) {
  if (a.size() < first + 2) {
    err = "needs TYPE FIELD";
    return false;
  }
  const TypeInfo* t = world_.registry().find(a[first]);
  if (!t) {
    err = "unknown type " + a[first];
    return false;
  }
  const FieldInfo* f = t->field(a[first + 1]);
  if (!f) {
    err = "unknown field " + a[first] + "." + a[first + 1];
    return false;
  }
  const Component* c = f->is_static ? nullptr : world_.find_component(*t);
  if (!f->is_static && !c) {
    err = "no " + a[first] + " in the scene";
    return false;
  }
  out = f->print(c);
  return true;
}

// Entries of the list field TYPE.FIELD (of the first script of that type, or class-wide).
bool Console::count_of(const std::string& type, const std::string& field, int& out, std::string& err) {
  const TypeInfo* t = world_.registry().find(type);
  const FieldInfo* f = t ? t->field(field) : nullptr;
  const Component* c = t && f && !f->is_static ? world_.find_component(*t) : nullptr;
  if (!f || (!f->is_static && !c)) {
    err = "unknown field or no such script: " + type + "." + field;
    return false;
  }
  out = f->count(c);
  if (out < 0) err = type + "." + field + " is not a list";
  return out >= 0;
}

// Whether the first component of `type` on the object named `name` is enabled.
bool Console::enabled_of(const std::string& name, const std::string& type, std::string& out, std::string& err) {
  const TypeInfo* t = world_.registry().find(type);
  if (!t) {
    err = "unknown type " + type;
    return false;
  }
  SceneObject* o = world_.find(name);
  if (!o) o = world_.find_any(name);
  if (!o) {
    err = "no object named " + name;
    return false;
  }
  for (const auto& c : o->components())
    if (t->is_instance(*c)) {
      out = c->enabled() ? "true" : "false";
      return true;
    }
  err = name + " has no " + type;
  return false;
}

Console::Result Console::run_line(const std::string& raw, int n) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return Ok;
  const std::vector<std::string> a = split_command(line);
  const std::string& cmd = a[0];
  auto need = [&](std::size_t k) { return a.size() >= k; };

  if (cmd == "frames" && a.size() == 2) {
    std::int64_t k;
    if (!parse_int(a[1], k) || k < 0) return fail(n, "frames needs a count");
    for (std::int64_t i = 0; i < k && !world_.quit_requested(); ++i) frame();
    return world_.quit_requested() ? Quit : Ok;
  }
  if (cmd == "seconds" && a.size() == 2) {
    float s;
    if (!parse_float(a[1], s) || s < 0) return fail(n, "seconds needs a number");
    const double end = world_.real_time() + s;
    while (world_.real_time() + 1e-9 < end && !world_.quit_requested()) frame();
    return world_.quit_requested() ? Quit : Ok;
  }
  if (cmd == "call" && need(3) && a.size() <= 4) {
    const TypeInfo* t = world_.registry().find(a[1]);
    if (!t) return fail(n, "unknown type " + a[1]);
    const OpInfo* op = t->op(a[2]);
    if (!op) return fail(n, "unknown operation " + a[1] + "." + a[2]);
    Component* c = world_.find_component(*t);
    if (!c) return fail(n, "no " + a[1] + " in the scene");
    ArgValue v;
    if (op->arg != ArgKind::None) {
      if (a.size() != 4) return fail(n, a[1] + "." + a[2] + " needs " + arg_kind_name(op->arg));
      const std::string& s = a[3];
      std::int64_t i;
      float f;
      switch (op->arg) {
        case ArgKind::Int:
          if (!parse_int(s, i) || i < INT32_MIN || i > INT32_MAX) return fail(n, "not an integer: " + s);
          v = static_cast<std::int32_t>(i);
          break;
        case ArgKind::Float:
          if (!parse_float(s, f)) return fail(n, "not a number: " + s);
          v = f;
          break;
        case ArgKind::Bool:
          if (s != "true" && s != "false") return fail(n, "not true or false: " + s);
          v = s == "true";
          break;
        case ArgKind::Text: v = s; break;
        case ArgKind::Object: {
          SceneObject* o = world_.find_any(s);
          if (!o) return fail(n, "no object named " + s);
          v = ObjectRef(o);
          break;
        }
        case ArgKind::None: break;
      }
    } else if (a.size() != 3) {
      return fail(n, a[1] + "." + a[2] + " takes no argument");
    }
    op->call(*c, v);
    return world_.quit_requested() ? Quit : Ok;
  }
  if (cmd == "click" && a.size() == 2) {
    SceneObject* o = world_.find(a[1]);
    Button* b = o ? o->get_component<Button>() : nullptr;
    if (!b || !b->live()) {
      out_ << "line " << n << ": no active button " << a[1] << "\n";
      return ExpectFailed;
    }
    b->pointer_down();
    b->pointer_up();
    b->click();
    return world_.quit_requested() ? Quit : Ok;
  }
  if (cmd == "key" && a.size() == 3 && (a[1] == "down" || a[1] == "up")) {
    auto k = key_from_name(a[2]);
    if (!k) return fail(n, "unknown key " + a[2]);
    // As the window does: the key, and the controls that name it while the player could press them.
    if (a[1] == "down") {
      world_.input().press(*k);
      press_key_controls(world_, a[2]);
    } else {
      world_.input().release(*k);
      release_key_controls(world_, a[2]);
    }
    return world_.quit_requested() ? Quit : Ok;
  }
  if (cmd == "autopilot" && a.size() == 2 && (a[1] == "on" || a[1] == "off")) {
    if (!hooks_.autopilot) return fail(n, "no autopilot in this run");
    hooks_.autopilot(a[1] == "on");
    return Ok;
  }
  if (cmd == "teleport" && need(2) && a.size() <= 4) {
    SceneObject* player = world_.find_with_tag("Player");
    if (!player) return fail(n, "no active object tagged Player");
    std::vector<SceneObject*> targets;
    std::size_t idx_arg = 2;
    if (a[1] == "tag") {
      if (a.size() < 3) return fail(n, "teleport tag needs a TAG");
      world_.find_all_with_tag(a[2], targets);
      idx_arg = 3;
    } else {
      const TypeInfo* t = world_.registry().find(a[1]);
      if (!t) return fail(n, "unknown type " + a[1]);
      std::vector<Component*> cs;
      world_.find_components(*t, cs);
      for (Component* c : cs) targets.push_back(&c->object());
    }
    std::int64_t idx = 0;
    if (a.size() > idx_arg && !parse_int(a[idx_arg], idx)) return fail(n, "not an index: " + a[idx_arg]);
    if (idx < 0 || static_cast<std::size_t>(idx) >= targets.size()) {
      out_ << "line " << n << ": no target number " << idx << " (" << targets.size() << " found)\n";
      return ExpectFailed;
    }
    SceneObject* target = targets[static_cast<std::size_t>(idx)];
    player->set_position(target->position());
    player->set_rotation(target->rotation());
    if (auto* rb = player->get_component<RigidBody>()) {
      rb->set_velocity(Vec3(0.0f));
      rb->set_angular_velocity(Vec3(0.0f));
    }
    return Ok;
  }
  if (cmd == "set" && a.size() == 4 && a[1] == "prefs") {
    std::int64_t v;
    if (!parse_int(a[3], v) || v < INT32_MIN || v > INT32_MAX) return fail(n, "not a 32-bit integer: " + a[3]);
    world_.prefs().set_int(a[2], static_cast<std::int32_t>(v));
    return Ok;
  }
  if (cmd == "log" && a.size() == 2 && a[1] == "clear") {
    world_.log().clear();
    return Ok;
  }
  if (cmd == "quit" && a.size() == 1) return Quit;
  if (cmd == "screenshot" && a.size() == 2) {
    if (!hooks_.screenshot) return fail(n, "screenshot needs a window (not --headless)");
    hooks_.screenshot(a[1]);
    frame();  // the picture is taken as this frame is drawn
    return Ok;
  }

  if (cmd == "print" && need(2)) {
    const std::string& what = a[1];
    std::string v, err;
    if (what == "scene" && a.size() == 2) out_ << "scene = " << world_.scene_index() << "\n";
    else if (what == "scale" && a.size() == 2) out_ << "scale = " << format_number(world_.time_scale()) << "\n";
    else if (what == "volume" && a.size() == 2) out_ << "volume = " << format_number(world_.master_volume()) << "\n";
    else if (what == "prefs" && a.size() == 3) out_ << "prefs " << a[2] << " = " << world_.prefs().get_int(a[2]) << "\n";
    else if (what == "field" && a.size() == 4) {
      if (!value_of(a, 2, v, err)) return fail(n, err);
      out_ << a[2] << "." << a[3] << " = " << v << "\n";
    } else if (what == "count" && a.size() == 4) {
      int k = 0;
      if (!count_of(a[2], a[3], k, err)) return fail(n, err);
      out_ << a[2] << "." << a[3] << " count = " << k << "\n";
    } else if (what == "enabled" && a.size() == 4) {
      if (!enabled_of(a[2], a[3], v, err)) return fail(n, err);
      out_ << "enabled " << a[2] << " " << a[3] << " = " << v << "\n";
    } else if (what == "rect" && a.size() == 3) {
      std::string r;
      if (!hooks_.rect || !hooks_.rect(a[2], r)) return fail(n, "no drawn control named " + a[2] + " (needs a window)");
      out_ << "rect " << a[2] << " = " << r << "\n";
      out_.flush();
    } else if (what == "object" && a.size() == 3) {
      SceneObject* o = world_.find_any(a[2]);
      if (!o) return fail(n, "no object named " + a[2]);
      const Vec3 p = o->position();
      out_ << o->name() << " " << (o->active_in_hierarchy() ? "active" : "inactive") << " tag=" << o->tag()
           << " position=" << FieldTraits<Vec3>::print(p);
      if (auto* rb = o->get_component<RigidBody>()) out_ << " kinematic=" << (rb->is_kinematic() ? "true" : "false");
      out_ << "\n";
    } else return fail(n, "unknown print: " + line);
    return Ok;
  }
  if (cmd == "expect" && need(2)) {
    const std::string& what = a[1];
    std::string v, err;
    if (what == "scene" && a.size() == 3) return expect(n, "scene", a[2], std::to_string(world_.scene_index()));
    if (what == "scale" && a.size() == 3) return expect(n, "scale", a[2], format_number(world_.time_scale()));
    if (what == "volume" && a.size() == 3) return expect(n, "volume", a[2], format_number(world_.master_volume()));
    if (what == "prefs" && a.size() == 4)
      return expect(n, "prefs " + a[2], a[3], std::to_string(world_.prefs().get_int(a[2])));
    if (what == "field" && a.size() >= 5) {
      if (!value_of(a, 2, v, err)) return fail(n, err);
      return expect(n, a[2] + "." + a[3], rest_of_line(line, 4), v);
    }
    if (what == "count" && a.size() == 5) {
      int k = 0;
      if (!count_of(a[2], a[3], k, err)) return fail(n, err);
      return expect(n, "count " + a[2] + "." + a[3], a[4], std::to_string(k));
    }
    if (what == "enabled" && a.size() == 5) {
      std::string v2;
      if (!enabled_of(a[2], a[3], v2, err)) return fail(n, err);
      return expect(n, "enabled " + a[2] + " " + a[3], a[4], v2);
    }
    if (what == "object" && a.size() == 4) {
      SceneObject* o = world_.find_any(a[2]);
      return expect(n, "object " + a[2], a[3], !o ? "none" : o->active_in_hierarchy() ? "active" : "inactive");
    }
    if (what == "log" || what == "no-log") {
      const std::string text = rest_of_line(line, 2);
      const bool seen = world_.log().contains(text);
      if (what == "log" && !seen) {
        out_ << "line " << n << ": expect log: wanted \"" << text << "\", saw no such line\n";
        return ExpectFailed;
      }
      if (what == "no-log" && seen) {
        out_ << "line " << n << ": expect no-log: \"" << text << "\" was written\n";
        return ExpectFailed;
      }
      return Ok;
    }
    return fail(n, "unknown expect: " + line);
  }
  return fail(n, "unknown command or bad arguments: " + line);
}

int Console::run_script(std::istream& in) {
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const Result r = run_line(line, n);
    out_.flush();  // a driver reading our output answers line by line
    if (r == Quit) return 0;
    if (r != Ok) return r;
  }
  return 0;
}

}  // namespace r20
