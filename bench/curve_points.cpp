// Points per second of VEXT-ENT-CURVEPOINTS, called from LISP as a script calls it, on a
// circle and on a degree-3 spline of 100 control points, with a tolerance of 1e-6 of the
// curve's size (the diagonal of its extents). Against it in the same run: the same
// subdivision written directly in C++ on a vector of points (no result buffers, no LISP
// list), and scipy's BSpline evaluating the same number of points (the circle as a
// rational quadratic spline), run by curve_points_scipy.py. Each figure is the ratio of
// the times per point, ours over theirs (below 1 is faster), as min/median/max over rounds
// in which the three alternate. Build optimised to get meaningful figures.
//
// What a kept point costs at the least is printed too: the curve evaluations and the middle
// tests that the halving makes for each point it keeps, and the time of those middle tests
// alone (on the very points the halving gave them) and of those curve evaluations alone (on
// the very parameters), beside scipy's time for a whole point.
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
#include "geometry/curve_subdivision.h"
#include "host_state.h"
#include "ovhost/host.h"
#include "ovwin/text.h"
#include "paired.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace {

constexpr int kRounds = 15;

// The module's halving, written plainly: the middle's law-of-cosines deviation (by the
// module's own test of it), the thirds' distance from the chord, the floor of 1e-7 of the
// size, at most 64 halvings.
// What the halving did: its curve evaluations, and the points of each middle test.
struct Counts {
  struct Middle {
    OvGePoint3d a, m, b;
  };
  std::size_t evaluations = 0;
  std::vector<double> params;  // every parameter the curve was asked for
  std::vector<Middle> middles;
  double limit = 0;  // the one limit of all of them
};

struct Direct {
  const OvDbCurve& curve;
  double limit;
  std::vector<OvGePoint3d>& out;
  Counts* counts = nullptr;

  bool deviates(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b) const {
    if (counts) {
      counts->middles.push_back({a, m, b});
      counts->limit = limit;
    }
    return vext::middleDeviationAbove(a, m, b, limit);
  }
  OvStatus at(double param, OvGePoint3d& p) const {
    if (counts) {
      ++counts->evaluations;
      counts->params.push_back(param);
    }
    return curve.curvePointAtParam(param, p);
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
    if (depth < 64 && at(pm, m) == kOvOk) {
      bool split = deviates(a, m, b);
      if (!split) {
        const double chord = a.distanceTo(b);
        for (const double pt : {pa + (pb - pa) / 3, pa + 2 * (pb - pa) / 3}) {
          OvGePoint3d p;
          if (at(pt, p) == kOvOk && offLine(a, b, chord, p) > std::fmax(limit, 1e-9 * chord)) {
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
  static std::vector<OvGePoint3d> points(const OvDbCurve& c, double tolerance,
                                         Counts* counts = nullptr) {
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
    Direct{c, std::fmax(tolerance, 1e-7 * size), out, counts}.run(a, s, b, e, 0);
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

// One figure: the ratio's min/median/max over the rounds.
void report(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("  %-44s %6.2f %6.2f %6.2f\n", what, ratios.front(), ratios[ratios.size() / 2],
              ratios.back());
}

// Seconds for the middle tests that the halving made, replayed on its own points.
double middleSeconds(const Counts& counts) {
  std::size_t splits = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (const Counts::Middle& t : counts.middles)
    splits += vext::middleDeviationAbove(t.a, t.m, t.b, counts.limit);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  volatile std::size_t kept = splits;  // so that the loop is not left out
  (void)kept;
  return seconds;
}

// Seconds for the curve evaluations that the halving made, replayed on its own parameters.
double evaluationSeconds(const OvDbCurve& curve, const Counts& counts) {
  double sum = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (const double param : counts.params) {
    OvGePoint3d p;
    curve.curvePointAtParam(param, p);
    sum += p.x;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  volatile double kept = sum;
  (void)kept;
  return seconds;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
  bench::PeerProcess scipy({"/usr/bin/python3", OV_BENCH_DIR "/curve_points_scipy.py"});
  const char* peerNames[2] = {"circle", "spline"};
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
    const std::size_t directCount = Direct::points(*curves[c], tolerance).size();
    if (directCount != n) {
      std::fprintf(stderr, "%s: the module gives %zu points, the direct halving %zu\n", names[c], n,
                   directCount);
      return 1;
    }
    Counts made;
    Direct::points(*curves[c], tolerance, &made);
    const double count = static_cast<double>(n);
    const int calls = std::max(1, static_cast<int>(400000 / n));
    const std::string request = std::string(peerNames[c]) + " " + std::to_string(n);
    // Per point, in rounds in which the three alternate.
    std::vector<double> ours, direct, theirs, floors, evaluations;
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(
          secondsOf([&] { host.eval(u"(progn (VEXT-ENT-CURVEPOINTS e tol) nil)"); }, calls) /
          count);
      direct.push_back(secondsOf([&] { Direct::points(*curves[c], tolerance); }, calls) / count);
      theirs.push_back(scipy.ask(request) / count);
      floors.push_back(middleSeconds(made) / count);
      evaluations.push_back(evaluationSeconds(*curves[c], made) / count);
    }
    std::printf("%s: %zu points, %.3g points per second (median)\n", names[c], n,
                1 / medianOf(ours));
    std::printf(
        "  per kept point: %.2f curve evaluations, %.2f middle tests;\n"
        "  ns a point (medians): ours %.0f, the C++ halving %.0f, scipy %.0f, the middle\n"
        "  tests alone %.0f, the curve evaluations alone %.0f\n",
        static_cast<double>(made.evaluations) / count,
        static_cast<double>(made.middles.size()) / count, medianOf(ours) * 1e9,
        medianOf(direct) * 1e9, medianOf(theirs) * 1e9, medianOf(floors) * 1e9,
        medianOf(evaluations) * 1e9);
    std::printf("  %-44s %6s %6s %6s\n", "time per point, ours / theirs", "min", "median", "max");
    std::vector<double> vsDirect, vsScipy;
    for (int round = 0; round < kRounds; ++round) {
      vsDirect.push_back(ours[round] / direct[round]);
      vsScipy.push_back(ours[round] / theirs[round]);
    }
    report("vs the same halving in C++ without lists", vsDirect);
    report("vs scipy's BSpline on as many points", vsScipy);
  }
  return 0;
}
