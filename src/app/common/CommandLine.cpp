/*
 * Turns the program's arguments into a CommandLine record, chooses the log level and holds the
 * help text. ParseCommandLine walks the arguments once, storing values as it goes, and stops at
 * the first mistake, which it reports in the error field and not by an exception. Rules on
 * combinations follow the walk, so they hold whatever order the options came in, and they leave an
 * earlier message in place. A record with an error may be half filled, so error has to be looked
 * at before the other fields are used. ChosenLogLevel then works on the finished record.
 */
#include "app/common/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "app/common/ExitCodes.h"

namespace zurlings {

namespace {
// Taps a second of the built-in player in a boss duel: at 60 frames a second a tap
// (a press and a lift) takes two frames at the least.
constexpr float kFewestDuelTaps = 0.1f;
// 60 frames a second at two frames a tap make 30.
constexpr float kMostDuelTaps = 30.0f;

// Reads the whole text as one number, or returns false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars is content with a number at the start of the text, so the ptr test is what refuses
  // 12abc. In that case out already holds 12, so callers must go by the result. Empty text, a
  // leading space or plus sign, and a value too large for T fail through ec.
  return ec == std::errc() && ptr == end;
}
}  // namespace

// args must not include the program's name: the first element is read as an option like the rest
// and would be refused as unknown.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns the argument after the option and moves i onto it, so the loop does not read it as
    // an option next. It takes whatever stands there: --record --bot records to a file named
    // --bot. At the end of the list it sets the error and returns null, which is why the branches
    // below test v before using it.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        cl.error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    // Parsing goes on after this, so a mistake later in the line still sets the error alongside
    // help.
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--bot") {
      cl.bot = true;
    } else if (a == "--autoplay") {
      // When the value is missing, v is null and the test below is skipped, which keeps the
      // message about the missing value.
      const std::string* v = value("--autoplay");
      if (v && (!ParseNumber(*v, cl.autoplayLevels) || cl.autoplayLevels < 1))
        cl.error = "--autoplay takes a number of levels, 1 or more";
      cl.bot = true;
    } else if (a == "--duel-taps") {
      const std::string* v = value("--duel-taps");
      // The lower bound is written as a negated >= because from_chars also reads nan for a
      // floating-point number. Comparisons with it are false, so a plain < would let it through.
      if (v && (!ParseNumber(*v, cl.duelTapsPerSecond) || !(cl.duelTapsPerSecond >= kFewestDuelTaps) ||
                cl.duelTapsPerSecond > kMostDuelTaps))
        cl.error = "--duel-taps takes taps a second, 0.1 to 30";
    } else if (a == "--record") {
      if (const std::string* v = value("--record")) cl.record = *v;
    } else if (a == "--replay") {
      if (const std::string* v = value("--replay")) cl.replay = *v;
    } else if (a == "--level-figures") {
      if (const std::string* v = value("--level-figures")) cl.levelFigures = *v;
    } else if (a == "--report") {
      if (const std::string* v = value("--report")) cl.report = *v;
    } else if (a == "--runs") {
      const std::string* v = value("--runs");
      if (v && (!ParseNumber(*v, cl.runs) || cl.runs < 1 || cl.runs > 1000))
        cl.error = "--runs takes a number of campaigns, 1 to 1000";
    } else if (a == "--frames") {
      const std::string* v = value("--frames");
      // Zero is a valid number of frames, unlike the counts for --autoplay and --runs, which start
      // at 1.
      long n = 0;
      if (v && (!ParseNumber(*v, n) || n < 0)) cl.error = "--frames takes a whole number of frames, 0 or more";
      if (v) cl.frames = n;
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (v && !ParseNumber(*v, cl.seed)) cl.error = "--seed takes a whole number";
    } else if (a == "--log-level") {
      const std::string* v = value("--log-level");
      engine::LogLevel level = engine::LogLevel::Info;
      if (v && !engine::ParseLogLevel(*v, level)) cl.error = "--log-level takes debug or info";
      // Stored just when the option was given, so that ChosenLogLevel can tell a chosen level from
      // none and turn to the environment.
      if (v) cl.logLevel = level;
    } else if (a == "--screenshot") {
      if (const std::string* v = value("--screenshot")) cl.screenshot = *v;
    } else if (a == "--window-size") {
      const std::string* v = value("--window-size");
      // Splits at the first x: 540x960 gives 540 and 960, while 540x960x2 leaves 960x2 as the
      // height, which ParseNumber refuses. The npos test has to come first: x + 1 would wrap round
      // to 0, and a bare 540 would be taken as both width and height.
      const size_t x = v ? v->find('x') : std::string::npos;
      if (v && (x == std::string::npos || !ParseNumber(v->substr(0, x), cl.windowWidth) ||
                !ParseNumber(v->substr(x + 1), cl.windowHeight) || cl.windowWidth < 64 || cl.windowHeight < 64 ||
                cl.windowWidth > 8192 || cl.windowHeight > 8192))
        cl.error = "--window-size takes WIDTHxHEIGHT in pixels, 64 to 8192 each (for example 540x960)";
    } else if (a == "--data-dir") {
      if (const std::string* v = value("--data-dir")) cl.dataDir = *v;
    } else if (a == "--assets") {
      if (const std::string* v = value("--assets")) cl.assetDir = *v;
    } else {
      cl.error = "unknown option '" + a + "'";
    }
    // Stopping here makes the message name the first mistake; a later one would overwrite it.
    if (!cl.error.empty()) break;
  }
  // Testing bot covers --autoplay too, since that option sets bot as well.
  if (cl.error.empty() && cl.replay && (cl.bot || cl.record))
    cl.error = "--replay feeds the recorded input; it goes with neither --bot, --autoplay nor --record";
  // RunBalanceReport takes the length of its campaigns from autoplayLevels, so a report cannot do
  // without it.
  if (cl.error.empty() && cl.report && cl.autoplayLevels < 1)
    cl.error = "--report plays campaigns of --autoplay N levels; give N";
  // The report starts child processes and gives each its own --level-figures file, so a path given
  // here would have no run to belong to.
  if (cl.error.empty() && cl.report && (cl.replay || cl.record || cl.levelFigures))
    cl.error = "--report runs campaigns of its own; it goes with neither --replay, --record nor --level-figures";
  // Runs that play by themselves need no window, unless their last frame is to be drawn.
  if (!cl.screenshot && (cl.autoplayLevels > 0 || cl.record || cl.replay)) cl.headless = true;
  // This has to follow the line above, which sets headless just when no screenshot is wanted. So
  // --autoplay 3 with --screenshot passes, and an explicit --headless is what fails here.
  if (cl.error.empty() && cl.headless && cl.screenshot)
    cl.error = "--screenshot draws in a hidden window and cannot be combined with --headless";
  return cl;
}

// The option wins over the environment variable, and the variable over the default of info.
engine::LogLevel ChosenLogLevel(const CommandLine& options) {
  if (options.logLevel) return *options.logLevel;
  engine::LogLevel level = engine::LogLevel::Info;
  // getenv returns null for an unset variable, which leaves the level at info. The result of the
  // parse is not looked at, so a setting it cannot read reports no error here, unlike a bad
  // --log-level.
  if (const char* setting = std::getenv("ZURLINGS_LOG_LEVEL")) engine::ParseLogLevel(setting, level);
  return level;
}

// The ranges and defaults in this text are typed by hand, so a change to a check above, such as
// 0.1 to 30 taps or 1 to 1000 runs, needs the same change here and in its error message. The exit
// codes are appended from ExitCodeHelp and need no copy.
std::string UsageText() {
  return "Usage: zurlings [options]\n"
         "  --frames N      run N frames and exit (headless: of 1/60 s each, default 3600,\n"
         "                  one minute of play; in the window: unlimited)\n"
         "  --headless      run without a window, with fixed time steps\n"
         "                  (without a display the game always runs so, with the built-in player)\n"
         "  --screenshot F  run as headless (--frames N, default 60, or the length of --replay or\n"
         "                  --autoplay) in a hidden window and write the last frame to the PNG\n"
         "                  file F (needs a display, e.g. xvfb-run)\n"
         "  --window-size WxH  pixels of the window's view (default 540x960)\n"
         "  --bot           let the built-in player play headless (until --frames run out)\n"
         "  --autoplay N    let the built-in player play N levels headless, a line per level,\n"
         "                  then stop (--frames still caps the run)\n"
         "  --duel-taps R   taps a second the built-in player gives a boss duel, 0.1 to 30\n"
         "                  (default 4; below about 1.7 a second it loses the duel)\n"
         "  --record FILE   write the run's input, frame by frame, to FILE (headless)\n"
         "  --replay FILE   feed the run the input recorded in FILE, with its seed (headless);\n"
         "                  a broken recording stops the game before anything is stored\n"
         "  --level-figures FILE  write one line of figures per finished level to FILE\n"
         "                  (JSON lines: level, won, coins earned, crowd, reinforcements, seconds)\n"
         "  --report FILE   with --autoplay N: play --runs R (default 8) campaigns of N levels,\n"
         "                  seeds S to S+R-1, across the machine's cores, and write a balance\n"
         "                  report page (HTML with plots) to FILE\n"
         "  --runs R        campaigns of a --report, 1 to 1000\n"
         "  --seed S        seed of the game's random source (default 1)\n"
         "  --log-level L   info (default) or debug: debug adds the game's own tracing lines\n"
         "                  (default $ZURLINGS_LOG_LEVEL, else info)\n"
         "  --data-dir DIR  where progress and logs are kept\n"
         "                  (default $ZURLINGS_DATA_DIR, else $XDG_DATA_HOME/zurlings,\n"
         "                   else ~/.local/share/zurlings)\n"
         "  --assets DIR    folder of the authored content (default: the built-in assets)\n"
         "  --help          show this text\n" +
         ExitCodeHelp();
}

}  // namespace zurlings
