// Plays in a real window under Xvfb: the menu opens, a real mouse click on Play (at the button's
// drawn position) opens the vehicle panel, level 1 starts, the autopilot drives it to the
// completion panel, and screenshots taken on the way show what a player would see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/desktop/png_check.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

bool have(const char* prog) {
  return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process with its standard input and output piped to us. A test that stops early (a
// failed assertion) still ends and reaps it, so no Xvfb or game outlives the test.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1;
  std::string buffered;

  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid > 0) finish(0);
    if (out >= 0) close(out);
  }

  void start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // A child that ended early makes our next write fail with EPIPE (and an assertion say so)
    // instead of killing the test without a word.
    signal(SIGPIPE, SIG_IGN);
    int to[2], from[2];
    ASSERT_EQ(pipe(to), 0);
    ASSERT_EQ(pipe(from), 0);
    pid = fork();
    if (pid == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      dup2(from[1], 2);
      close(to[1]);
      close(from[0]);
      for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in = to[1];
    out = from[0];
  }
  void send(const std::string& line) {
    const std::string l = line + "\n";
    ASSERT_EQ(write(in, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  // The next output line that starts with `prefix`, within `timeout_s` seconds; "" on timeout.
  std::string wait_for(const std::string& prefix, double timeout_s, std::string* log = nullptr) {
    return wait_line([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout_s, log);
  }
  template <class Pred>
  std::string wait_line(Pred wanted, double timeout_s, std::string* log = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < end) {
      std::size_t nl;
      while ((nl = buffered.find('\n')) != std::string::npos) {
        std::string line = buffered.substr(0, nl);
        buffered.erase(0, nl + 1);
        if (log) *log += line + "\n";
        if (wanted(line)) return line;
      }
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buf[4096];
        const ssize_t n = read(out, buf, sizeof buf);
        if (n <= 0) return "";
        buffered.append(buf, static_cast<std::size_t>(n));
      }
    }
    return "";
  }
  int finish(double timeout_s) {
    if (in >= 0) close(in);
    in = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    int st = 0;
    const pid_t p = pid;
    pid = -1;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(p, &st, WNOHANG) == p) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(p, SIGKILL);
    waitpid(p, &st, 0);
    return -1;
  }
};

std::string route20() {
  if (const char* b = std::getenv("ROUTE20_BIN")) return b;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "route20").string();
}

TEST(DesktopXvfb, PlaysLevelOneFromTheMenuInARealWindow) {
  if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // The server picks a free display and writes its number once it accepts connections, so a
  // display held by another server (or a stale socket) can neither clash nor be raced.
  Child x;
  x.start({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {});
  std::string xlog;
  const std::string number = x.wait_line(
      [](const std::string& l) { return !l.empty() && l.find_first_not_of("0123456789") == std::string::npos; }, 30,
      &xlog);
  ASSERT_NE(number, "") << "Xvfb did not start: " << xlog;
  const std::string disp = ":" + number;

  const auto data = temp_dir("xvfb");
  const auto shots = std::filesystem::path(std::getenv("R20_SHOTS") ? std::getenv("R20_SHOTS") : data.string());
  std::filesystem::create_directories(shots);
  Child game;
  game.start({route20(), "--data-dir", data.string(), "--window", "1280x720", "--script", "-"},
             {"DISPLAY=" + disp, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
  std::string log;
  auto shot = [&](const std::string& name) {
    const auto f = (shots / (name + ".png")).string();
    game.send("screenshot " + f);
    EXPECT_NE(game.wait_for("screenshot: " + f, 120, &log), "") << log;
    return f;
  };

  game.send("seconds 4.5");
  game.send("expect scene 1");
  const std::string menu = shot("menu");
  game.send("print rect PlayButton");
  const std::string rect = game.wait_for("rect PlayButton = ", 60, &log);
  ASSERT_NE(rect, "") << log;
  int rx, ry, rw, rh;
  std::istringstream(rect.substr(std::string("rect PlayButton = ").size())) >> rx >> ry >> rw >> rh;
  // A real pointer click at the button's centre, while the game keeps running frames.
  game.send("seconds 2.5");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string click = "DISPLAY=" + disp + " xdotool mousemove " + std::to_string(rx + rw / 2) + " " +
                            std::to_string(ry + rh / 2) + " click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  // xdotool returns once the server has the click; on a loaded machine the game may have run out
  // its frames before then, so it runs more until the click has been taken (or clearly never is).
  bool opened = false;
  for (int i = 0; i < 40 && !opened; ++i) {
    game.send("seconds 0.25");
    game.send("print field Main_Menu vehicleselection");
    opened = game.wait_for("Main_Menu.vehicleselection = ", 60, &log) == "Main_Menu.vehicleselection = active";
  }
  EXPECT_TRUE(opened) << "the click on Play did not open the vehicle panel\n" << log;
  game.send("expect field Main_Menu vehicleselection active");
  const std::string browser = shot("vehicle_browser");
  game.send("call Main_Menu Selectcehical");
  const std::string levels = shot("level_list");
  game.send("call Main_Menu Select_Level 1");
  game.send("seconds 3");
  game.send("expect scene 2");
  const std::string intro = shot("level1_intro");
  game.send("autopilot on");
  game.send("seconds 4.5");
  const std::string driving = shot("level1_driving");
  game.send("print rect TimeLabel");
  const std::string time_rect = game.wait_for("rect TimeLabel = ", 60, &log);
  // Drive on until the completion panel is up (a slow machine draws fewer frames a second, and
  // each frame's game time is capped, so allow well over the level's 20 s).
  bool done = false;
  for (int i = 0; i < 60 && !done; ++i) {
    game.send("seconds 1");
    game.send("print field LevelComplete complete");
    done = game.wait_for("LevelComplete.complete = ", 60, &log) == "LevelComplete.complete = active";
  }
  EXPECT_TRUE(done) << log;
  const std::string complete = shot("level1_complete");
  game.send("quit");
  EXPECT_EQ(game.finish(30), 0) << log;
  x.finish(0);

  for (const auto& f : {menu, browser, levels, intro, driving, complete}) {
    Png p;
    ASSERT_TRUE(p.load(f)) << f;
    EXPECT_GT(p.spread(0, 0, p.w, p.h), 20.0) << f << " looks blank";
  }
  Png d;
  ASSERT_TRUE(d.load(driving));
  ASSERT_NE(time_rect, "") << log;
  int tx, ty, tw, th;
  std::istringstream(time_rect.substr(std::string("rect TimeLabel = ").size())) >> tx >> ty >> tw >> th;
  EXPECT_GT(d.bright_fraction(tx, ty, tw, th), 0.02) << "the time label's digits are drawn where it belongs";
  Png m, b;
  ASSERT_TRUE(m.load(menu) && b.load(browser));
  EXPECT_GT(m.difference(b), 5.0) << "the click changed the screen";
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace r20::test
