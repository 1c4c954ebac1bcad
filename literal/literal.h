#pragma once

// The algorithms of the series exactly as written: one thread, nothing
// cached, each term and each search from scratch, every named quantity
// checked as it is stored, with the project's own extended functions. The
// program's fast paths are compared bit for bit with these, in the same
// process (the x87 sine and cosine may differ in the last bit between
// processor makers, so no bits are written down).

#include <cstdint>
#include <vector>

namespace literal {

double RootFunction(double W, double L, double h);
double FindEigenvalue(std::int32_t K, double L, double h, long double eps);

double EigenvalueInfiniteH(std::int32_t K, double L);
double CoefficientGeneral(double W, double L);
double CoefficientInfiniteH(std::int32_t K);

struct Terms {
  double v, dvdx, dvdt, d2vdx2;
};
Terms SeriesTerm(double W, double a, double x, double t, double b, double D, double A0);
double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0);

struct Sums {
  double n, dndx, dndt, d2ndx2;
};
Sums StartValues(double t, double b, double A0);

// The sums of the Compute command at (x, t) after terms K = first ... N
// (the command itself starts at first = 1, from the start values), with
// the eigenvalues of the mode: EigenvalueInfiniteH, or FindEigenvalue with
// the tolerance 1e-17; CoefficientGeneral in both. Throws the first error.
Sums AddTerms(Sums sums, bool finiteH, double L, double h, double x, double t, double b, double D,
              double A0, std::int64_t first, std::int32_t N);
Sums SumAtPoint(bool finiteH, double L, double h, double x, double t, double b, double D, double A0,
                std::int32_t N);

// Term K of the Compute's sum and the sums once it is added, for each K of
// `rows` (ascending, from 1), the terms summed one after the other from
// the start values; throws the first error.
struct TermRow {
  std::int64_t K;
  Terms term;
  Sums sums;
};
std::vector<TermRow> TermRows(bool finiteH, double L, double h, double x, double t, double b,
                              double D, double A0, const std::vector<std::int64_t>& rows);

// Row K of the eigenvalue table: the Compute's eigenpair, W·L and
// exp(-D·W·W·t), each stored.
struct EigenRow {
  double W, beta, a, decay;
};
EigenRow EigenRowAt(bool finiteH, std::int32_t K, double L, double h, double D, double t);

}  // namespace literal
