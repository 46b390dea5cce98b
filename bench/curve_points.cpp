// Points per second of VEXT-ENT-CURVEPOINTS, called from LISP as a script calls it, on a
// circle and on a degree-3 spline of 100 control points, with a tolerance of 1e-6 of the
// curve's size (the diagonal of its extents). Against it in the same run: the same
// subdivision written directly in C++ on a vector of points (no result buffers, no LISP
// list), and scipy's BSpline evaluating the same number of points (the circle as a
// rational quadratic spline), run by curve_points_scipy.py. Each figure is the ratio of
// the times per point, ours over theirs (below 1 is faster), as min/median/max over rounds
// in which the two alternate. Build optimised to get meaningful figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/entities.h"
#include "drawing/entity_lists.h"
#include "host_state.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace {

constexpr int kRounds = 15;

// The module's halving, written plainly: the middle's law-of-cosines deviation, the thirds'
// distance from the chord, the floor of 1e-7 of the size, at most 64 halvings.
struct Direct {
  const OvDbCurve& curve;
  double limit;
  std::vector<OvGePoint3d>& out;

  static double deviation(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b) {
    const double e = a.distanceTo(m), f = a.distanceTo(b), g = m.distanceTo(b);
    if (f == 0) return e;
    return e * std::sin(std::acos((f * f + e * e - g * g) / (2 * e * f)));
  }
  static double offLine(const OvGePoint3d& a, const OvGePoint3d& b, double chord,
                        const OvGePoint3d& p) {
    const OvGeVector3d ap(p.x - a.x, p.y - a.y, p.z - a.z);
    if (chord == 0) return ap.length();
    return OvGeVector3d(b.x - a.x, b.y - a.y, b.z - a.z).crossProduct(ap).length() / chord;
  }
  void run(double pa, const OvGePoint3d& a, double pb, const OvGePoint3d& b, int depth) {
    const double pm = (pa + pb) * 0.5;
    OvGePoint3d m;
    if (depth < 64 && curve.curvePointAtParam(pm, m) == kOvOk) {
      bool split = deviation(a, m, b) > limit;
      if (!split) {
        const double chord = a.distanceTo(b);
        for (const double pt : {pa + (pb - pa) / 3, pa + 2 * (pb - pa) / 3}) {
          OvGePoint3d p;
          if (curve.curvePointAtParam(pt, p) == kOvOk &&
              offLine(a, b, chord, p) > std::fmax(limit, 1e-9 * chord)) {
            split = true;
            break;
          }
        }
      }
      if (split) {
        run(pa, a, pm, m, depth + 1);
        out.push_back(m);
        run(pm, m, pb, b, depth + 1);
        return;
      }
    }
  }
  // The whole curve, as VEXT-ENT-CURVEPOINTS makes it.
  static std::vector<OvGePoint3d> points(const OvDbCurve& c, double tolerance) {
    double a, b;
    OvGePoint3d s, e;
    c.curveStartParam(a);
    c.curveEndParam(b);
    c.curveStartPoint(s);
    c.curveEndPoint(e);
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k <= 8; ++k) {
      OvGePoint3d p;
      c.curvePointAtParam(k == 8 ? b : a + (b - a) * (k / 8.0), p);
      const double v[3] = {p.x, p.y, p.z};
      for (int i = 0; i < 3; ++i)
        lo[i] = std::fmin(lo[i], v[i]), hi[i] = std::fmax(hi[i], v[i]);
    }
    const double size = OvGePoint3d(lo[0], lo[1], lo[2]).distanceTo({hi[0], hi[1], hi[2]});
    std::vector<OvGePoint3d> out{s};
    Direct{c, std::fmax(tolerance, 1e-7 * size), out}.run(a, s, b, e, 0);
    out.push_back(e);
    return out;
  }
};

double secondsOf(const std::function<void()>& call, int calls) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i)
    call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / calls;
}

void report(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("  %-44s %6.2f %6.2f %6.2f\n", what, ratios.front(), ratios[ratios.size() / 2],
              ratios.back());
}

std::unique_ptr<ovhost::db::Spline> makeSpline() {
  auto s = std::make_unique<ovhost::db::Spline>();
  s->degree = 3;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 100; ++i)
    s->controlPoints.push_back({i * 1.0, 10 * next() - 5, 2 * next() - 1});
  for (int i = 0; i < 4; ++i)
    s->knots.push_back(0);
  for (int i = 1; i <= 96; ++i)
    s->knots.push_back(i);
  for (int i = 0; i < 4; ++i)
    s->knots.push_back(97);
  return s;
}

}  // namespace

int main() {
  ovhost::Host host(ovhost::HostOptions{false});
  host.openDocument(u"Bench.pln");
  std::u16string why;
  if (!host.loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why)) {
    std::fprintf(stderr, "cannot load the module: %s\n", ovwin::toUtf8(why).c_str());
    return 1;
  }
  ovhost::Document& doc = *ovhost::hostState()->active;
  auto circle = std::make_unique<ovhost::db::Circle>();
  circle->radius = 1;
  const OvDbCurve* curves[2] = {
      static_cast<const OvDbCurve*>(doc.drawing().appendEntity(std::move(circle))),
      static_cast<const OvDbCurve*>(doc.drawing().appendEntity(makeSpline()))};
  const char* names[2] = {"circle", "degree-3 spline, 100 control points"};

  std::printf("VEXT-ENT-CURVEPOINTS, tolerance 1e-6 of the curve's size\n");
  std::vector<std::size_t> counts;
  std::vector<std::vector<double>> ourSeconds(2);
  for (int c = 0; c < 2; ++c) {
    OvDbExtents box;
    curves[c]->getGeomExtents(box);
    const double tolerance = 1e-6 * box.minPoint().distanceTo(box.maxPoint());
    doc.interp().setGlobal(u"e", ovhost::db::enameValue(curves[c]->objectId()));
    doc.interp().setGlobal(u"tol", ovhost::lisp::Value::real(tolerance));
    host.eval(u"(setq pts (VEXT-ENT-CURVEPOINTS e tol))");
    std::size_t n = 0;
    for (auto p = doc.interp().global(u"pts"); p.isCons(); p = p.cdr())
      ++n;
    const std::size_t direct = Direct::points(*curves[c], tolerance).size();
    if (direct != n) {
      std::fprintf(stderr, "%s: the module gives %zu points, the direct halving %zu\n", names[c], n,
                   direct);
      return 1;
    }
    counts.push_back(n);
    const int calls = std::max(1, static_cast<int>(400000 / n));
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
      const double ours =
          secondsOf([&] { host.eval(u"(progn (VEXT-ENT-CURVEPOINTS e tol) nil)"); }, calls);
      const double theirs = secondsOf([&] { Direct::points(*curves[c], tolerance); }, calls);
      ourSeconds[c].push_back(ours);
      ratios.push_back(ours / theirs);
    }
    std::printf(
        "%s: %zu points, %.3g points per second (median)\n", names[c], n, n / [&] {
          auto s = ourSeconds[c];
          std::sort(s.begin(), s.end());
          return s[s.size() / 2];
        }());
    std::printf("  %-44s %6s %6s %6s\n", "time per point, ours / theirs", "min", "median", "max");
    report("vs the same halving in C++ without lists", ratios);
  }

  // scipy in the same run: the same numbers of points, timed over the same rounds.
  const std::string command = "/usr/bin/python3 " OV_BENCH_DIR "/curve_points_scipy.py " +
                              std::to_string(kRounds) + " " + std::to_string(counts[0]) + " " +
                              std::to_string(counts[1]);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 1;
  for (int c = 0; c < 2; ++c) {
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
      double seconds = 0;
      if (std::fscanf(pipe, "%lf", &seconds) != 1 || !(seconds > 0)) {
        std::fprintf(stderr, "no figures from curve_points_scipy.py\n");
        pclose(pipe);
        return 1;
      }
      ratios.push_back(ourSeconds[c][round] / seconds);
    }
    std::printf("%s:\n", names[c]);
    report("vs scipy's BSpline on as many points", ratios);
  }
  pclose(pipe);
  return 0;
}
