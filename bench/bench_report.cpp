// The table of every speed and size goal against the figures the benchmarks measured:
//   bench_report GOALS.json RESULT.json...
// GOALS.json is bench/goals.json; each RESULT.json is a benchmark program's output written with
// --benchmark_out=FILE --benchmark_out_format=json. One line per goal: the measure, the goal,
// the figure and "met" or "missed" ("no figure" when no result holds its benchmark, or the
// benchmark failed). A goal missed is reported, not an error: the exit code is 1 only when a
// file cannot be read.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json ReadJson(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file);
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
}

// A run's name is the benchmark's, then "/" and its arguments and options.
bool Names(const json& run, const std::string& benchmark) {
  const std::string name = run.value("name", "");
  return name == benchmark || name.starts_with(benchmark + "/");
}

double Milliseconds(double value, const std::string& unit) {
  if (unit == "ns") return value / 1e6;
  if (unit == "us") return value / 1e3;
  if (unit == "s") return value * 1e3;
  return value;
}

struct Figure {
  std::optional<double> value;
  std::string problem;  // why there is none
};

// The run of the benchmark: the median of repetitions where there are some, else its only run.
Figure Find(const std::vector<json>& runs, const std::string& benchmark, const std::string& figure) {
  const json* chosen = nullptr;
  for (const json& run : runs) {
    if (!Names(run, benchmark)) continue;
    const bool median = run.value("aggregate_name", "") == "median";
    if (median || (!chosen && run.value("run_type", "iteration") == "iteration")) chosen = &run;
    if (median) break;
  }
  if (!chosen) return {std::nullopt, "not run"};
  if (chosen->value("error_occurred", false)) return {std::nullopt, "failed: " + chosen->value("error_message", "")};
  if (figure == "real_time" || figure == "cpu_time") {
    if (!chosen->contains(figure)) return {std::nullopt, "no " + figure};
    return {Milliseconds((*chosen)[figure].get<double>(), chosen->value("time_unit", "ns")), ""};
  }
  if (!chosen->contains(figure) || !(*chosen)[figure].is_number()) return {std::nullopt, "no " + figure};
  return {(*chosen)[figure].get<double>(), ""};
}

std::string Number(double v) {
  char text[32];
  if (v != 0 && (v < 0.1 && v > -0.1)) std::snprintf(text, sizeof text, "%.3f", v);
  else if (v < 10 && v > -10) std::snprintf(text, sizeof text, "%.2f", v);
  else if (v < 1000 && v > -1000) std::snprintf(text, sizeof text, "%.1f", v);
  else std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_report GOALS.json RESULT.json...\n");
    return 2;
  }
  try {
    const json goals = ReadJson(argv[1]);
    std::vector<json> runs;
    for (int i = 2; i < argc; ++i) {
      const json result = ReadJson(argv[i]);
      for (const json& run : result.value("benchmarks", json::array())) runs.push_back(run);
    }
    struct Line {
      std::string measure, goal, now, verdict;
    };
    std::vector<Line> lines;
    int met = 0, missed = 0, unmeasured = 0;
    for (const json& g : goals.at("goals")) {
      const std::string unit = g.value("unit", "");
      const bool atMost = g.contains("atMost");
      const double target = atMost ? g.at("atMost").get<double>() : g.at("atLeast").get<double>();
      Line line;
      line.measure = g.at("measure").get<std::string>();
      line.goal = std::string(atMost ? "<= " : ">= ") + Number(target) + " " + unit;
      const Figure figure = Find(runs, g.at("benchmark").get<std::string>(), g.at("figure").get<std::string>());
      if (!figure.value) {
        line.now = figure.problem;
        line.verdict = "no figure";
        ++unmeasured;
      } else {
        const double value = *figure.value * g.value("scale", 1.0);
        line.now = Number(value) + " " + unit;
        const bool ok = atMost ? value <= target : value >= target;
        line.verdict = ok ? "met" : "missed";
        ++(ok ? met : missed);
      }
      lines.push_back(std::move(line));
    }
    size_t w0 = 7, w1 = 4, w2 = 3;
    for (const Line& l : lines) {
      w0 = std::max(w0, l.measure.size());
      w1 = std::max(w1, l.goal.size());
      w2 = std::max(w2, l.now.size());
    }
    std::printf("\n%-*s  %-*s  %-*s  %s\n", int(w0), "measure", int(w1), "goal", int(w2), "now", "");
    for (const Line& l : lines)
      std::printf("%-*s  %-*s  %-*s  %s\n", int(w0), l.measure.c_str(), int(w1), l.goal.c_str(), int(w2), l.now.c_str(),
                  l.verdict.c_str());
    std::printf("%d met, %d missed, %d without a figure\n", met, missed, unmeasured);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
