/*
 * Turns the figures of single level attempts into lines of text and back, averages them by level
 * index and draws the averages as an HTML page. Records read by FromJsonLine go to
 * SummariseByLevel, and its map is what BalanceReportHtml takes. The plots and the table read that
 * map through one shared list of Figure entries, so a plot and its column show the same quantity.
 * Level indexes stay as stored in the data and are shown plus one on the page. No state is kept
 * between calls.
 */
#include "app/common/BalanceFigures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace zurlings {

std::map<int, LevelSummary> SummariseByLevel(const std::vector<LevelFigures>& attempts) {
  std::map<int, LevelSummary> byLevel;
  for (const LevelFigures& a : attempts) {
    // The first attempt at a level creates its zeroed summary. A level nobody attempted therefore
    // has no entry, and the division below has an n of at least 1.
    LevelSummary& s = byLevel[a.levelIndex];
    ++s.attempts;
    s.wins += a.won ? 1 : 0;
    // The mean fields hold plain sums until the second loop divides them: coins of 10 and 20 give
    // 30 here and 15 at the end. wins stays a count, which WinRate divides on demand.
    s.meanCoinsEarned += a.coinsEarned;
    s.meanCrowdAtBattleStart += a.crowdAtBattleStart;
    s.meanReinforcements += a.reinforcements;
    s.meanBattleSeconds += static_cast<double>(a.battleSeconds);
  }
  for (auto& [level, s] : byLevel) {
    const double n = s.attempts;
    s.meanCoinsEarned /= n;
    s.meanCrowdAtBattleStart /= n;
    s.meanReinforcements /= n;
    s.meanBattleSeconds /= n;
  }
  return byLevel;
}

std::string ToJsonLine(const LevelFigures& f) {
  // The keys must match those FromJsonLine asks for. dump() without an indent puts no line break
  // in the text, so the writer of the file adds the one that ends the line.
  return nlohmann::json{{"level", f.levelIndex},
                        {"won", f.won},
                        {"coins_earned", f.coinsEarned},
                        {"crowd", f.crowdAtBattleStart},
                        {"reinforcements", f.reinforcements},
                        {"battle_seconds", f.battleSeconds}}
      .dump();
}

LevelFigures FromJsonLine(const std::string& line) {
  // The false turns off parse exceptions, so broken text comes back as a discarded value. Valid
  // JSON that is no object, such as a bare 5, is refused by the second test.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error("not a JSON object");
  LevelFigures f;
  try {
    // at() throws on a missing key and get() on a wrong type, such as a string for a number. Both
    // exceptions derive from the one caught below, so callers see a std::runtime_error. Extra keys
    // are ignored.
    f.levelIndex = j.at("level").get<int>();
    f.won = j.at("won").get<bool>();
    f.coinsEarned = j.at("coins_earned").get<int>();
    f.crowdAtBattleStart = j.at("crowd").get<int>();
    f.reinforcements = j.at("reinforcements").get<int>();
    f.battleSeconds = j.at("battle_seconds").get<float>();
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("missing or wrong field: ") + e.what());
  }
  return f;
}

namespace {

// Text for HTML and SVG: the five characters that could open markup are escaped.
std::string Escape(const std::string& text) {
  // One pass over the input, writing to a separate string, means the ampersand that starts each
  // replacement is not itself escaped again.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Number(double value, int decimals) {
  std::ostringstream s;
  // With fixed set, the precision counts digits after the point: 12.34 with 1 decimal gives 12.3.
  // Without it the precision would count significant digits, and large values would turn to
  // exponents.
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << value;
  return s.str();
}

// One plot and one table column. value picks the number out of a level's summary, and decimals
// rounds it the same way in both places.
struct Figure {
  std::string title;
  std::string unit;
  int decimals;
  std::function<double(const LevelSummary&)> value;
  double fixedTop;  // the axis top when > 0 (win rate: 100 %); else from the data
};

// A bar chart of one figure over the level index.
std::string Plot(const Figure& figure, const std::map<int, LevelSummary>& byLevel) {
  constexpr double kWidth = 640, kHeight = 240, kLeft = 56, kRight = 16, kTop = 28, kBottom = 36;
  // The margins leave a plot area of 568 by 176 pixels: 640 - 56 - 16 and 240 - 28 - 36.
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  double top = figure.fixedTop;
  if (top <= 0) {
    for (const auto& [level, s] : byLevel) top = std::max(top, figure.value(s));
    // A tenth of headroom keeps the tallest bar off the upper edge: a largest value of 50 gives a
    // top of 55 and a bar 160 of 176 pixels high. An empty map or all zeros gives 1.0, so v / top
    // below does not divide by zero.
    top = top > 0 ? top * 1.1 : 1.0;
  }
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" role=\"img\" aria-label=\"" << Escape(figure.title)
      << "\">\n";
  svg << "<text x=\"" << kLeft << "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" << Escape(figure.title)
      << " (" << Escape(figure.unit) << ")</text>\n";
  // Axes with four grid lines.
  for (int g = 0; g <= 4; ++g) {
    // SVG y grows downwards, so the zero line (g = 0) lies at 204 and the top line (g = 4) at 28.
    const double y = kTop + plotH - plotH * g / 4.0;
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kLeft + plotW << "\" y2=\"" << y
        << "\" stroke=\"#ddd\"/>\n";
    svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" font-size=\"11\" text-anchor=\"end\">"
        << Number(top * g / 4.0, figure.decimals) << "</text>\n";
  }
  const size_t count = byLevel.size();
  // Bars are placed by their rank in the map, not by level index, so a missing level leaves no
  // gap. Four levels get slots of 142 pixels, each with a bar of 99.4 between margins of 21.3.
  const double slot = count > 0 ? plotW / static_cast<double>(count) : plotW;
  size_t i = 0;
  for (const auto& [level, s] : byLevel) {
    // A rect must not have a negative height, so a mean below zero is drawn as zero; the min on
    // the next line keeps a value above a fixed top inside the plot.
    const double v = std::max(0.0, figure.value(s));
    const double h = plotH * std::min(v / top, 1.0);
    const double x = kLeft + slot * static_cast<double>(i) + slot * 0.15;
    svg << "<rect x=\"" << x << "\" y=\"" << kTop + plotH - h << "\" width=\"" << slot * 0.7 << "\" height=\"" << h
        << "\" fill=\"#4a7bd0\"><title>level " << level + 1 << ": " << Number(v, figure.decimals)
        << "</title></rect>\n";
    // Half of the bar's width of 0.7 slots puts the label under the bar's middle.
    svg << "<text x=\"" << x + slot * 0.35 << "\" y=\"" << kTop + plotH + 14
        << "\" font-size=\"11\" text-anchor=\"middle\">" << level + 1 << "</text>\n";
    ++i;
  }
  svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 4
      << "\" font-size=\"11\" text-anchor=\"middle\">level</text>\n";
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace

std::string BalanceReportHtml(const std::map<int, LevelSummary>& byLevel, int runs, int levels,
                              int stoppedEarly) {
  // The order here is the order of the plots and of the table's columns. Win rate has a fixed top,
  // so plots of different reports can be compared by eye: 3 wins in 4 attempts always fill three
  // quarters of the height.
  const std::vector<Figure> figures = {
      {"Win rate", "%", 0, [](const LevelSummary& s) { return 100.0 * s.WinRate(); }, 100.0},
      {"Coins earned", "mean per attempt", 0, [](const LevelSummary& s) { return s.meanCoinsEarned; }, 0},
      {"Crowd at battle start", "mean Zurlings", 1, [](const LevelSummary& s) { return s.meanCrowdAtBattleStart; }, 0},
      {"Reinforcements drawn", "mean Zurlings added to rivals", 1,
       [](const LevelSummary& s) { return s.meanReinforcements; }, 0},
      {"Battle duration", "mean game seconds", 1, [](const LevelSummary& s) { return s.meanBattleSeconds; }, 0},
  };
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Zurlings balance report</title>\n"
       << "<style>body{font-family:sans-serif;margin:24px;color:#222}"
       << "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:4px 10px;text-align:right}"
       << "th{background:#eef}</style>\n</head>\n<body>\n";
  html << "<h1>Zurlings balance report</h1>\n<p>" << runs << " autoplayed campaigns of " << levels
       << " levels each; every figure is per level, over every attempt at that level.</p>\n";
  if (stoppedEarly > 0)
    html << "<p><strong>" << stoppedEarly << " of the " << runs
         << " campaigns stopped early</strong>: the built-in player found no result on a level within its "
            "time limit; the levels after it are missing from those campaigns.</p>\n";
  for (const Figure& figure : figures) html << "<figure>\n" << Plot(figure, byLevel) << "</figure>\n";
  // These three headings match the three cells written first in each row below; the headings and
  // cells after them both come from the figures list.
  html << "<table>\n<tr><th>level</th><th>attempts</th><th>wins</th>";
  for (const Figure& figure : figures) html << "<th>" << Escape(figure.title) << "</th>";
  html << "</tr>\n";
  for (const auto& [level, s] : byLevel) {
    html << "<tr><td>" << level + 1 << "</td><td>" << s.attempts << "</td><td>" << s.wins << "</td>";
    for (const Figure& figure : figures) html << "<td>" << Number(figure.value(s), figure.decimals) << "</td>";
    html << "</tr>\n";
  }
  html << "</table>\n</body>\n</html>\n";
  return html.str();
}

}  // namespace zurlings
