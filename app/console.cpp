// The console's commands as one table. A line is split into words once (split_words); the
// longest command whose words begin the line is run, after its word count is checked against the
// table. `print` and `expect` read the same subjects from one table, so what `expect` compares is
// exactly what `print` shows, and numbers compare by value (0.00001 matches 1e-05).
#include "app/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

#include "engine/core/compat.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "engine/ui/widgets.h"

namespace r20 {

namespace {

struct Word {
  std::string text;
  std::size_t end;  // offset just past the word (and its closing quote) in the line
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// A quote is special only at the start of a word: `a"b c` gives `a"b` and `c`. There are no
// escapes, `""` gives an empty word, and an unclosed quote runs to the end of the line.
std::vector<Word> split_words(const std::string& line) {
  std::vector<Word> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string::npos ? line.size() : close + 1;
      // For `"ab" x` the opening quote is at 0 and the closing one at 3, so two characters are
      // taken and the end offset is 4. The scan resumes there, so text right after a closing quote
      // starts a new word.
      out.push_back({line.substr(i + 1, (close == std::string::npos ? line.size() : close) - i - 1), end});
      i = end;
    } else {
      std::size_t end = i;
      while (end < line.size() && !blank(line[end])) ++end;
      out.push_back({line.substr(i, end - i), end});
      i = end;
    }
  }
  return out;
}

// One console line, split once.
struct Line {
  std::string text;
  int no = 0;
  std::vector<Word> words;

  std::size_t size() const { return words.size(); }
  // No bounds check: handlers rely on run_line having compared the word count with the table
  // before it calls them.
  const std::string& operator[](std::size_t i) const { return words[i].text; }
  // The text after the first `k` words as written (inner spaces and tabs kept), trimmed, with one
  // pair of surrounding quotes removed: the value of `expect field` and the text of `expect log`.
  std::string rest(std::size_t k) const {
    // Works from the raw line, because the split words have lost their spacing. For `expect log a
    // b` and k = 2 it starts just after `log` and returns `a  b` with both spaces. `k` must not
    // exceed the number of words.
    std::size_t b = k == 0 ? 0 : words[k - 1].end;
    std::size_t e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    std::string s = text.substr(b, e - b);
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
  }
};

bool parse_int(const std::string& s, std::int64_t& v) {
  // The whole string must be consumed, so an empty string, `12x`, `+5` and values beyond 64 bits
  // are refused. `v` may be written or left unset on failure, so read it only after true.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite number: "nan", "inf" and values beyond a double are refused.
bool parse_number(const std::string& s, double& v) {
  return read_number(s.data(), s.data() + s.size(), v) && std::isfinite(v);
}

// Whether `want` (as the script wrote it) matches `saw` (as print shows it): the same text, or
// both numbers of the same value.
bool same_value(const std::string& want, const std::string& saw) {
  if (want == saw) return true;
  std::int64_t wi, si;
  // Integers are compared exactly before the float comparison gets a chance: as floats, 16777216
  // and 16777217 would be equal. `007` still matches `7`.
  if (parse_int(want, wi) && parse_int(saw, si)) return wi == si;
  double wd, sd;
  // Printed numbers come from floats: compare at float precision, so 0.1 matches 0.1f.
  if (parse_number(want, wd) && parse_number(saw, sd))
    return static_cast<float>(wd) == static_cast<float>(sd);
  return false;
}

}  // namespace

// What a subject reads: the value `expect` compares, the whole line `print` writes, and the name
// `expect` gives it in a failure. A subject that can be missing for print only (an object that
// is not there expects as `none`) leaves `print_error` set.
struct Reading {
  std::string value, print_line, label, print_error;
};

// The handlers and readers behind both tables. They are static functions held as plain pointers,
// and Console makes this struct a friend so that they can reach its world, output and hooks.
struct ConsoleCommands {
  using Result = Console::Result;
  using Run = Result (*)(Console&, const Line&);
  // Fills `r` from the subject's words starting at line[first]; false (with `err`) when the
  // subject cannot be read at all.
  using Read = bool (*)(Console&, const Line&, std::size_t first, Reading& r, std::string& err);

  struct Command {
    const char* words;  // the command's own words: "frames", "key down", "teleport tag"
    const char* args;   // its arguments, as help shows them
    const char* help;
    // Commands whose last argument is free text use a large maximum, because each blank-separated
    // piece counts as a word.
    std::size_t min_args, max_args;  // words after the command's own
    Run run;
  };
  struct Subject {
    const char* name;
    const char* args;   // words before the value
    // Places the value for `expect`: it starts at word 2 + nargs, after `expect` and the subject's
    // name.
    std::size_t nargs;
    const char* value;  // expect's value as help shows it; nullptr: print only
    bool value_is_rest; // the value is the rest of the line (it may hold spaces)
    const char* help;
    Read read;
  };

  static const std::vector<Command>& commands();
  static const std::vector<Subject>& subjects();

  // ---- shared parts ----
  static World& world(Console& c) { return c.world_; }
  static std::ostream& out(Console& c) { return c.out_; }
  // A frame or an operation may have asked the world to quit. Passing that on as Quit makes
  // run_script stop with status 0 instead of running the remaining lines.
  static Result done(Console& c) { return c.world_.quit_requested() ? Console::Quit : Console::Ok; }
  // Prints like fail but returns ExpectFailed, so a script exits with 1 rather than 2: the line
  // was well formed, but the scene does not hold its target now.
  static Result not_found(Console& c, const Line& l, const std::string& what) {
    c.out_ << "line " << l.no << ": " << what << "\n";
    return Console::ExpectFailed;
  }

  // ---- running ----
  static Result frames(Console& c, const Line& l) {
    std::int64_t k;
    // The parse comes first in the condition, so `k` is not read when it was never set.
    if (!parse_int(l[1], k) || k < 0 || k > Console::kMaxFrames)
      return c.fail(l.no, "frames needs a count from 0 to " + std::to_string(Console::kMaxFrames) + ", not " + l[1]);
    // Quitting is checked before each frame, so a quit part-way through the count ends the command
    // early.
    for (std::int64_t i = 0; i < k && !c.world_.quit_requested(); ++i) c.frame();
    return done(c);
  }
  static Result seconds(Console& c, const Line& l) {
    double s;
    if (!parse_number(l[1], s) || s < 0 || s > Console::kMaxSeconds)
      return c.fail(l.no, "seconds needs a number from 0 to " + format_number(static_cast<float>(Console::kMaxSeconds)) +
                              ", not " + l[1]);
    // The end time is fixed once, before the loop. The 1e-9 there absorbs rounding in the summed
    // frame times: without it, a clock a hair short of the end would cost one more frame.
    const double end = c.world_.real_time() + s;
    while (c.world_.real_time() + 1e-9 < end && !c.world_.quit_requested()) c.frame();
    return done(c);
  }

  // Looks up the type, its operation and a component in turn, then converts the argument to the
  // kind the operation declares. Each check comes before the call, so a refused line leaves the
  // component untouched.
  static Result call(Console& c, const Line& l) {
    World& w = c.world_;
    const TypeInfo* t = w.registry().find(l[1]);
    if (!t) return c.fail(l.no, "unknown type " + l[1]);
    const OpInfo* op = t->op(l[2]);
    if (!op) return c.fail(l.no, "unknown operation " + l[1] + "." + l[2]);
    Component* comp = w.find_component(*t);
    if (!comp) return c.fail(l.no, "no " + l[1] + " in the scene");
    ArgValue v;
    if (op->arg == ArgKind::None) {
      // The table allows two or three arguments for `call`; only the operation found here tells
      // which is right. `call`, the type and the operation make three words.
      if (l.size() != 3) return c.fail(l.no, l[1] + "." + l[2] + " takes no argument");
    } else {
      if (l.size() != 4) return c.fail(l.no, l[1] + "." + l[2] + " needs " + arg_kind_name(op->arg));
      const std::string& s = l[3];
      std::int64_t i;
      double d;
      switch (op->arg) {
        case ArgKind::Int:
          // Parsed as 64 bits and range-checked, so the narrowing cast below cannot change the
          // value.
          if (!parse_int(s, i) || i < INT32_MIN || i > INT32_MAX) return c.fail(l.no, "not a 32-bit integer: " + s);
          v = static_cast<std::int32_t>(i);
          break;
        case ArgKind::Float:
          // A number such as 1e39 is finite as a double but not as a float, hence the second
          // check.
          if (!parse_number(s, d) || !std::isfinite(static_cast<float>(d))) return c.fail(l.no, "not a finite number: " + s);
          v = static_cast<float>(d);
          break;
        case ArgKind::Bool:
          if (s != "true" && s != "false") return c.fail(l.no, "not true or false: " + s);
          v = s == "true";
          break;
        case ArgKind::Text: v = s; break;
        case ArgKind::Object: {
          // The same lookup serves read_object, which can report an inactive object, so an
          // argument need not name an active one.
          SceneObject* o = w.find_any(s);
          if (!o) return c.fail(l.no, "no object named " + s);
          v = ObjectRef(o);
          break;
        }
        case ArgKind::None: break;
      }
    }
    op->call(*comp, v);
    return done(c);
  }

  static Result click(Console& c, const Line& l) {
    SceneObject* o = c.world_.find(l[1]);
    Button* b = o ? o->get_component<Button>() : nullptr;
    // One message covers a missing object, an object without a Button and a button that is not
    // live.
    if (!b || !b->live()) return not_found(c, l, "no active button " + l[1]);
    // The order follows a real press: down, up, then the click.
    b->pointer_down();
    b->pointer_up();
    b->click();
    return done(c);
  }

  // As a finger on a touch screen would: the on-screen driving buttons may show from the next frame.
  static Result touch(Console& c, const Line&) {
    // No console command clears this flag, so a script cannot return to the untouched state.
    Screen::of(c.world_).touched = true;
    return done(c);
  }

  // Serves `key down` and `key up`. The table lets no other second word through, so the else
  // branch below means up.
  static Result key(Console& c, const Line& l) {
    auto k = key_from_name(l[2]);
    if (!k) return c.fail(l.no, "unknown key " + l[2]);
    // As the window does: the key, and the controls that name it while the player could press them.
    if (l[1] == "down") {
      c.world_.input().press(*k);
      press_key_controls(c.world_, l[2]);
    } else {
      c.world_.input().release(*k);
      release_key_controls(c.world_, l[2]);
    }
    return done(c);
  }

  static Result autopilot(Console& c, const Line& l) {
    if (!c.hooks_.autopilot) return c.fail(l.no, "no autopilot in this run");
    // The table admits only `on` and `off` here, so a plain comparison is enough.
    c.hooks_.autopilot(l[1] == "on");
    return Console::Ok;
  }

  // `idx_word` is where the optional index stands: word 2 after `teleport TYPE`, word 3 after
  // `teleport tag TAG`. Counting starts at 0, so `teleport tag Gate 2` picks the third target
  // found.
  static Result teleport_to(Console& c, const Line& l, const std::vector<SceneObject*>& targets, std::size_t idx_word) {
    SceneObject* player = c.world_.find_with_tag("Player");
    if (!player) return c.fail(l.no, "no active object tagged Player");
    std::int64_t idx = 0;
    if (l.size() > idx_word && !parse_int(l[idx_word], idx)) return c.fail(l.no, "not an index: " + l[idx_word]);
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number. An empty target list fails here too, even for index 0.
    if (idx < 0 || static_cast<std::size_t>(idx) >= targets.size())
      return not_found(c, l, "no target number " + std::to_string(idx) + " (" + std::to_string(targets.size()) + " found)");
    SceneObject* target = targets[static_cast<std::size_t>(idx)];
    player->set_position(target->position());
    player->set_rotation(target->rotation());
    // The old motion is cleared so that the body does not carry its speed and spin into the new
    // place. A player without a RigidBody is only moved and turned.
    if (auto* rb = player->get_component<RigidBody>()) {
      rb->set_velocity(Vec3(0.0f));
      rb->set_angular_velocity(Vec3(0.0f));
    }
    return Console::Ok;
  }
  static Result teleport(Console& c, const Line& l) {
    const TypeInfo* t = c.world_.registry().find(l[1]);
    if (!t) return c.fail(l.no, "unknown type " + l[1]);
    std::vector<Component*> cs;
    c.world_.find_components(*t, cs);
    std::vector<SceneObject*> targets;
    // There is one entry per component found, so an object that turns up for two components takes
    // two index numbers.
    for (Component* comp : cs) targets.push_back(&comp->object());
    return teleport_to(c, l, targets, 2);
  }
  static Result teleport_tag(Console& c, const Line& l) {
    std::vector<SceneObject*> targets;
    // The tag is word 2, because `tag` itself is part of the command.
    c.world_.find_all_with_tag(l[2], targets);
    return teleport_to(c, l, targets, 3);
  }

  static Result set_prefs(Console& c, const Line& l) {
    std::int64_t v;
    // The key is word 2 and the value word 3, after the command's own two words. The range is
    // checked before the value is narrowed, so nothing is stored for a number that does not fit.
    if (!parse_int(l[3], v) || v < INT32_MIN || v > INT32_MAX) return c.fail(l.no, "not a 32-bit integer: " + l[3]);
    c.world_.prefs().set_int(l[2], static_cast<std::int32_t>(v));
    return Console::Ok;
  }

  static Result log_clear(Console& c, const Line&) {
    c.world_.log().clear();
    return Console::Ok;
  }
  // Ends the script through the result alone; the world is not asked to quit.
  static Result quit(Console&, const Line&) { return Console::Quit; }
  static Result help(Console& c, const Line&) {
    c.out_ << Console::help_text();
    return Console::Ok;
  }
  static Result screenshot(Console& c, const Line& l) {
    if (!c.hooks_.screenshot) return c.fail(l.no, "screenshot needs a window (not --headless)");
    c.hooks_.screenshot(l[1]);
    c.frame();  // the picture is taken as this frame is drawn
    return done(c);
  }

  // ---- print and expect ----
  static const Subject* subject(const std::string& name) {
    // The returned pointer leads into a static table, so callers may keep it.
    for (const Subject& s : subjects())
      if (name == s.name) return &s;
    return nullptr;
  }
  static std::string subject_names() {
    std::string s;
    for (const Subject& sub : subjects()) s += (s.empty() ? "" : ", ") + std::string(sub.name);
    return s;
  }

  static Result print(Console& c, const Line& l) {
    const Subject* s = subject(l[1]);
    if (!s) return c.fail(l.no, "print what? (" + subject_names() + ")");
    // Exact count: `print field TYPE FIELD` has 2 + 2 words.
    if (l.size() != 2 + s->nargs) return c.fail(l.no, "usage: print " + std::string(s->name) + " " + s->args);
    Reading r;
    std::string err;
    // Two kinds of failure: a subject that cannot be read at all, and one that has a value for
    // `expect` but nothing to print. For a missing object, `print object X` is an error while
    // `expect object X none` succeeds.
    if (!s->read(c, l, 2, r, err)) return c.fail(l.no, err);
    if (!r.print_error.empty()) return c.fail(l.no, r.print_error);
    c.out_ << r.print_line << "\n";
    c.out_.flush();  // a driver reading our output answers line by line
    return Console::Ok;
  }

  static Result expect(Console& c, const Line& l) {
    const Subject* s = subject(l[1]);
    // A subject without a value description is print only and is refused here like an unknown
    // name.
    if (!s || !s->value) return c.fail(l.no, "expect what? (" + subject_names() + ", log, no-log)");
    // `expect scene 2` must have exactly three words, while `expect field TYPE FIELD` takes five
    // or more because its value may hold blanks.
    const bool arity_ok = s->value_is_rest ? l.size() >= 3 + s->nargs : l.size() == 3 + s->nargs;
    if (!arity_ok)
      return c.fail(l.no, "usage: expect " + std::string(s->name) + (*s->args ? " " : "") + s->args + " " + s->value);
    Reading r;
    std::string err;
    if (!s->read(c, l, 2, r, err)) return c.fail(l.no, err);
    // A rest value comes from the raw line with its inner spacing kept; for `field` that is the
    // text after word four. Other values are a single word whose quotes are already gone.
    const std::string want = s->value_is_rest ? l.rest(2 + s->nargs) : l[2 + s->nargs];
    if (same_value(want, r.value)) return Console::Ok;
    c.out_ << "line " << l.no << ": expect " << r.label << ": wanted " << want << ", saw " << r.value << "\n";
    return Console::ExpectFailed;
  }

  // Handles both `log` and `no-log`: it fails exactly when what was seen differs from what was
  // wanted. The text starts after the command's two words.
  static Result expect_log(Console& c, const Line& l) {
    const std::string text = l.rest(2);
    const bool seen = c.world_.log().contains(text);
    const bool want_seen = l[1] == "log";
    if (seen == want_seen) return Console::Ok;
    if (want_seen) c.out_ << "line " << l.no << ": expect log: wanted \"" << text << "\", saw no such line\n";
    else c.out_ << "line " << l.no << ": expect no-log: \"" << text << "\" was written\n";
    return Console::ExpectFailed;
  }

  // ---- subjects ----
  static void plain(Reading& r, const std::string& label, std::string value) {
    r.label = label;
    // Built before the next line moves `value` away; swapping the two would print an empty value.
    r.print_line = label + " = " + value;
    r.value = std::move(value);
  }
  static bool read_scene(Console& c, const Line&, std::size_t, Reading& r, std::string&) {
    // The comma runs plain, which returns nothing, and then yields true as the function's result.
    return plain(r, "scene", std::to_string(c.world_.scene_index())), true;
  }
  static bool read_scale(Console& c, const Line&, std::size_t, Reading& r, std::string&) {
    return plain(r, "scale", format_number(c.world_.time_scale())), true;
  }
  static bool read_volume(Console& c, const Line&, std::size_t, Reading& r, std::string&) {
    return plain(r, "volume", format_number(c.world_.master_volume())), true;
  }
  static bool read_prefs(Console& c, const Line& l, std::size_t a, Reading& r, std::string&) {
    return plain(r, "prefs " + l[a], std::to_string(c.world_.prefs().get_int(l[a]))), true;
  }

  // TYPE FIELD of the first script of that type (or the class-wide value).
  static bool field_of(Console& c, const std::string& type, const std::string& field, const FieldInfo*& f,
                       const Component*& comp, std::string& err) {
    const TypeInfo* t = c.world_.registry().find(type);
    if (!t) return err = "unknown type " + type, false;
    f = t->field(field);
    if (!f) return err = "unknown field " + type + "." + field, false;
    // A class-wide field needs no component, so it can be read with no such script in the scene,
    // and `comp` is then null. For other fields a missing component is an error.
    comp = f->is_static ? nullptr : c.world_.find_component(*t);
    if (!f->is_static && !comp) return err = "no " + type + " in the scene", false;
    return true;
  }
  static bool read_field(Console& c, const Line& l, std::size_t a, Reading& r, std::string& err) {
    const FieldInfo* f;
    const Component* comp;
    if (!field_of(c, l[a], l[a + 1], f, comp, err)) return false;
    return plain(r, l[a] + "." + l[a + 1], f->print(comp)), true;
  }
  static bool read_count(Console& c, const Line& l, std::size_t a, Reading& r, std::string& err) {
    const FieldInfo* f;
    const Component* comp;
    if (!field_of(c, l[a], l[a + 1], f, comp, err)) return false;
    const int k = f->count(comp);
    // A negative count marks a field that is not a list; an empty list gives 0 and is a valid
    // reading.
    if (k < 0) return err = l[a] + "." + l[a + 1] + " is not a list", false;
    r.value = std::to_string(k);
    r.label = "count " + l[a] + "." + l[a + 1];
    r.print_line = l[a] + "." + l[a + 1] + " count = " + r.value;
    return true;
  }
  static bool read_enabled(Console& c, const Line& l, std::size_t a, Reading& r, std::string& err) {
    const std::string& name = l[a];
    const TypeInfo* t = c.world_.registry().find(l[a + 1]);
    if (!t) return err = "unknown type " + l[a + 1], false;
    // The first lookup is preferred and find_any is only the fallback, so an object that `find`
    // cannot return may still be checked.
    SceneObject* o = c.world_.find(name);
    if (!o) o = c.world_.find_any(name);
    if (!o) return err = "no object named " + name, false;
    // The first component that is an instance of the type decides; later ones on the same object
    // are not looked at.
    for (const auto& comp : o->components())
      if (t->is_instance(*comp)) return plain(r, "enabled " + name + " " + l[a + 1], comp->enabled() ? "true" : "false"), true;
    return err = name + " has no " + l[a + 1], false;
  }
  static bool read_object(Console& c, const Line& l, std::size_t a, Reading& r, std::string&) {
    SceneObject* o = c.world_.find_any(l[a]);
    r.label = "object " + l[a];
    // A missing object still returns true, with the value `none`, so a script can expect its
    // absence. Only `print` turns `print_error` into a failure.
    if (!o) {
      r.value = "none";
      r.print_error = "no object named " + l[a];
      return true;
    }
    r.value = o->active_in_hierarchy() ? "active" : "inactive";
    r.print_line = o->name() + " " + r.value + " tag=" + o->tag() + " position=" + FieldTraits<Vec3>::print(o->position());
    // The kinematic part is added only for objects with a RigidBody, so a reader of this line must
    // not count on it.
    if (auto* rb = o->get_component<RigidBody>()) r.print_line += std::string(" kinematic=") + (rb->is_kinematic() ? "true" : "false");
    return true;
  }
  static bool read_rect(Console& c, const Line& l, std::size_t a, Reading& r, std::string& err) {
    std::string v;
    // A run without the hook and a control that was not drawn end in the same error.
    if (!c.hooks_.rect || !c.hooks_.rect(l[a], v)) return err = "no drawn control named " + l[a] + " (needs a window)", false;
    return plain(r, "rect " + l[a], v), true;
  }
};

const std::vector<ConsoleCommands::Command>& ConsoleCommands::commands() {
  using C = ConsoleCommands;
  // Static because the table keeps only the pointer from c_str(); a local string would leave it
  // dangling after the first call.
  static const std::string frames_help = "run N frames of 1/60 s (N at most " + std::to_string(Console::kMaxFrames) + ")";
  // Row order sets the order of the help text, not which command wins, since run_line picks the
  // longest match. Handlers index their words by these minimum counts, so lowering one means
  // checking its handler.
  static const std::vector<Command> table = {
      {"frames", "N", frames_help.c_str(), 1, 1, &C::frames},
      {"seconds", "S", "run frames until S seconds of real time have passed (S at most 3600)", 1, 1, &C::seconds},
      {"call", "TYPE OP [ARG]", "call an operation of the first active script of TYPE (an integer, number, \"text\" or object name)", 2, 3, &C::call},
      {"click", "NAME", "pointer down, pointer up and click on the active button NAME", 1, 1, &C::click},
      {"touch", "", "a finger touches the screen: the on-screen driving buttons show from then on (as set)", 0, 0, &C::touch},
      {"key down", "KEY", "press a key: Return, P, Escape, Up, Down, Left, Right, Space, a letter", 1, 1, &C::key},
      {"key up", "KEY", "release a key", 1, 1, &C::key},
      {"autopilot on", "", "let the vehicle drive the level's course itself", 0, 0, &C::autopilot},
      {"autopilot off", "", "give the wheel back", 0, 0, &C::autopilot},
      {"teleport", "TYPE [INDEX]", "put the player's vehicle on the INDEX-th (default 0) active object with a TYPE script", 1, 2, &C::teleport},
      {"teleport tag", "TAG [INDEX]", "the same for the INDEX-th active object tagged TAG", 1, 2, &C::teleport_tag},
      {"set prefs", "KEY VALUE", "write a 32-bit integer through the prefs store, as a save would", 2, 2, &C::set_prefs},
      {"print", "SUBJECT ...", "print a subject (below) as `expect` compares it", 1, 3, &C::print},
      {"expect", "SUBJECT ... VALUE", "fail (exit 1) unless the subject shows VALUE; numbers compare by value", 2, 1000, &C::expect},
      {"expect log", "TEXT", "a debug-log line equal to TEXT was written since the start or the last `log clear`", 1, 1000, &C::expect_log},
      {"expect no-log", "TEXT", "no such line was written", 1, 1000, &C::expect_log},
      {"log clear", "", "forget the debug-log lines written so far", 0, 0, &C::log_clear},
      {"screenshot", "FILE", "write a PNG of the next frame (window runs only)", 1, 1, &C::screenshot},
      {"help", "", "print this table", 0, 0, &C::help},
      {"quit", "", "end the run (exit 0)", 0, 0, &C::quit},
  };
  return table;
}

const std::vector<ConsoleCommands::Subject>& ConsoleCommands::subjects() {
  using C = ConsoleCommands;
  // The number must agree with the words in the argument text: readers such as read_field use the
  // word after `a` without a check, relying on print and expect to have compared the count with
  // it.
  static const std::vector<Subject> table = {
      {"scene", "", 0, "N", false, "the build index of the loaded scene", &C::read_scene},
      {"scale", "", 0, "V", false, "the game-time scale", &C::read_scale},
      {"volume", "", 0, "V", false, "the master volume", &C::read_volume},
      {"prefs", "KEY", 1, "V", false, "a saved integer (0 when absent)", &C::read_prefs},
      {"field", "TYPE FIELD", 2, "V", true, "a field of the first TYPE script, or a class-wide value", &C::read_field},
      {"count", "TYPE FIELD", 2, "N", false, "the number of entries of a list field", &C::read_count},
      {"enabled", "NAME TYPE", 2, "true|false", false, "whether the TYPE component on object NAME is enabled", &C::read_enabled},
      {"object", "NAME", 1, "active|inactive|none", false, "an object's state (print adds its tag, position, body)", &C::read_object},
      {"rect", "NAME", 1, "X Y W H", true, "where a control was drawn, in window pixels (window runs only)", &C::read_rect},
  };
  return table;
}

std::vector<std::string> split_command(const std::string& line) {
  std::vector<std::string> out;
  // The words are moved out, since the split result is a temporary that nobody else uses.
  for (Word& w : split_words(line)) out.push_back(std::move(w.text));
  return out;
}

std::string Console::help_text() {
  std::vector<std::pair<std::string, std::string>> rows;
  auto join = [](std::string a, const std::string& b) { return b.empty() ? a : a + " " + b; };
  // `print` and `expect` are expanded into one row per subject in place of their general rows, and
  // subjects without a value get no `expect` row. A new subject therefore shows up in the help by
  // itself.
  for (const auto& c : ConsoleCommands::commands()) {
    const std::string words = c.words;
    if (words == "print") {
      for (const auto& s : ConsoleCommands::subjects()) rows.push_back({join("print " + std::string(s.name), s.args), s.help});
    } else if (words == "expect") {
      for (const auto& s : ConsoleCommands::subjects())
        if (s.value) rows.push_back({join(join("expect " + std::string(s.name), s.args), s.value),
                        "exit 1 unless print " + std::string(s.name) + " shows " + s.value});
    } else {
      rows.push_back({join(words, c.args), c.help});
    }
  }
  // The widest first column is found before anything is written, so the descriptions line up. With
  // a widest entry of 20 characters, one of 5 is followed by 17 spaces.
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::string out;
  for (const auto& r : rows) out += r.first + std::string(width + 2 - r.first.size(), ' ') + r.second + "\n";
  return out;
}

// The world and the stream are kept as references and must outlive the console; the hooks are its
// own.
Console::Console(World& world, std::ostream& out, Hooks hooks) : world_(world), out_(out), hooks_(std::move(hooks)) {}

void Console::frame() {
  // The hook replaces the world's frame call rather than adding to it, so a hook that is set must
  // advance the world itself.
  if (hooks_.step) hooks_.step();
  else world_.frame(1.0 / 60.0);
}

Console::Result Console::fail(int line_no, const std::string& what) {
  out_ << "line " << line_no << ": " << what << "\n";
  return BadCommand;
}

Console::Result Console::run_line(const std::string& raw, int n) {
  Line l;
  l.text = raw;
  // getline removes only the newline, so a script with Windows line ends would otherwise leave a
  // carriage return in its last word.
  if (!l.text.empty() && l.text.back() == '\r') l.text.pop_back();
  l.no = n;
  const auto first = l.text.find_first_not_of(" \t");
  // `#` starts a comment only as the first character that is not blank; later in a line it is
  // ordinary text.
  if (first == std::string::npos || l.text[first] == '#') return Ok;
  l.words = split_words(l.text);

  // The longest command whose own words begin the line ("teleport tag" before "teleport").
  const ConsoleCommands::Command* best = nullptr;
  std::size_t best_words = 0;
  for (const auto& c : ConsoleCommands::commands()) {
    const std::vector<Word> own = split_words(c.words);
    // Skips commands that are longer than the line or no longer than the best so far, which makes
    // the result independent of the table's order. For `teleport tag Gate 1`, `teleport` matches
    // one word and `teleport tag` two, so the second wins.
    if (own.size() > l.size() || own.size() <= best_words) continue;
    bool match = true;
    for (std::size_t i = 0; i < own.size() && match; ++i) match = own[i].text == l[i];
    if (match) best = &c, best_words = own.size();
  }
  if (!best) return fail(n, "unknown command: " + l[0] + " (`help` lists them)");
  // Only the words after the command's own are counted: `teleport tag Gate 1` has 4 - 2 = 2
  // arguments, within its limits of 1 and 2.
  const std::size_t args = l.size() - best_words;
  if (args < best->min_args || args > best->max_args)
    return fail(n, std::string("usage: ") + best->words + (*best->args ? " " : "") + best->args);
  return best->run(*this, l);
}

// Stops at the first line that fails and returns its result as the exit status, so the numbers in
// Console::Result matter. Quit becomes 0, as does reaching the end of the input.
int Console::run_script(std::istream& in) {
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the numbers in messages match the script's own
    // lines.
    ++n;
    const Result r = run_line(line, n);
    out_.flush();  // a driver reading our output answers line by line
    if (r == Quit) return 0;
    if (r != Ok) return r;
  }
  return 0;
}

}  // namespace r20
