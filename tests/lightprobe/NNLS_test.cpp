// The active-set solver against SciPy's nnls, its edge cases, its QR
// updates against a fresh factorisation, hat and check.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include <Eigen/Dense>

#include "NNLS.h"

namespace nnls_test {

#include "data/lightprobe/scipy_reference.inc"

using Eigen::MatrixXf;
using Eigen::VectorXf;

TEST(NNLS, MatchesSciPy)
{
  for (const NNLSReference &ref : kNNLSReference) {
    const MatrixXf A = Eigen::Map<const MatrixXf>(ref.A.data(), ref.rows, ref.cols);
    const VectorXf b = Eigen::Map<const VectorXf>(ref.b.data(), ref.rows);
    NNLS solver(A, 1000, 1e-10f);
    EXPECT_TRUE(solver.solve(b));
    for (int j = 0; j < ref.cols; j++)
      EXPECT_NEAR(solver.x()(j), ref.x[(size_t)j], 2e-4) << ref.rows << "x" << ref.cols << " " << j;
    // Bound columns are exactly 0.
    for (int j = 0; j < ref.cols; j++)
      if (ref.x[(size_t)j] == 0) {
        EXPECT_EQ(solver.x()(j), 0) << j;
      }
  }
}

TEST(NNLS, EdgeCases)
{
  // No columns: done at once.
  MatrixXf none(4, 0);
  NNLS empty(none, 1000, 1e-10f);
  EXPECT_TRUE(empty.solve(VectorXf::Ones(4)));
  EXPECT_EQ(empty.x().size(), 0);

  MatrixXf A(3, 2);
  A << 1, 0, 0, 1, 1, 1;
  NNLS solver(A, 1000, 1e-10f);
  // A zero or all-negative right-hand side moves nothing into the passive set.
  for (VectorXf b : {VectorXf(VectorXf::Zero(3)), VectorXf(-VectorXf::Ones(3))}) {
    EXPECT_TRUE(solver.solve(b));
    EXPECT_EQ(solver.x(), VectorXf::Zero(2));
    EXPECT_EQ(solver.numLeastSquares(), 0);
  }
  // One column: y = aᵀb / aᵀa.
  MatrixXf a(3, 1);
  a << 1, 2, 2;
  NNLS one(a, 1000, 1e-10f);
  EXPECT_TRUE(one.solve(VectorXf::Ones(3)));
  EXPECT_NEAR(one.x()(0), 5.0f / 9.0f, 1e-6);
  EXPECT_EQ(one.numLeastSquares(), 1);

  // A rule other than the steepest gradient, or a b of the wrong size, is refused.
  EXPECT_FALSE(solver.solve(VectorXf::Ones(3), 1));
  EXPECT_EQ(solver.x(), VectorXf::Zero(2));
  EXPECT_FALSE(solver.solve(VectorXf::Ones(2)));
}

TEST(NNLS, TiesEnterAndLeaveInPositionOrder)
{
  // Equal gradients: column 0 (the lower position) enters first, and with
  // two identical columns the second never becomes needed.
  MatrixXf A(2, 2);
  A << 1, 1, 0, 0;
  NNLS solver(A, 1000, 1e-10f);
  EXPECT_TRUE(solver.solve(VectorXf::Ones(2)));
  EXPECT_FLOAT_EQ(solver.x()(0), 1);
  EXPECT_EQ(solver.x()(1), 0);
}

TEST(NNLS, IterationLimitLeavesAFeasiblePoint)
{
  const NNLSReference &ref = kNNLSReference[3];
  const MatrixXf A = Eigen::Map<const MatrixXf>(ref.A.data(), ref.rows, ref.cols);
  const VectorXf b = Eigen::Map<const VectorXf>(ref.b.data(), ref.rows);
  NNLS limited(A, 2, 1e-10f);
  EXPECT_FALSE(limited.solve(b));
  EXPECT_EQ(limited.numLeastSquares(), 2);
  EXPECT_TRUE((limited.x().array() >= 0).all());
  NNLS full(A, 0, 1e-10f);
  EXPECT_TRUE(full.solve(b));
  for (int j = 0; j < ref.cols; j++)
    EXPECT_NEAR(full.x()(j), ref.x[(size_t)j], 2e-4) << j;
}

// Stopped by the limit right after a column left the passive set: that
// column's step ends a rounding error below 0, and the result must still be
// feasible.
TEST(NNLS, IterationLimitRightAfterARemovalIsFeasible)
{
  MatrixXf A(5, 7);
  A << 0.969427884f, 0.852996707f, 0.219098851f, 0.163640693f, 0.39829433f, 0.926088572f,
      0.846781433f, 0.926318586f, 0.262738615f, 0.107925445f, 0.0702915564f, 0.207398161f,
      0.150545523f, 0.083819367f, 0.625820875f, 0.341439426f, 0.816308141f, 0.0411626771f,
      0.226775497f, 0.53919369f, 0.755422175f, 0.88342303f, 0.570786238f, 0.00513837719f,
      0.807018459f, 0.825978994f, 0.474578798f, 0.291332126f, 0.313423157f, 0.200230718f,
      0.874195814f, 0.973060489f, 0.822713733f, 0.549006283f, 0.981131613f;
  VectorXf b(5);
  b << 1.02488923f, -0.798921227f, -0.074935995f, 1.03053582f, 0.126195863f;
  NNLS solver(A, 3, 1e-10f);
  EXPECT_FALSE(solver.solve(b));
  EXPECT_EQ(solver.numLeastSquares(), 3);
  EXPECT_GE(solver.x().minCoeff(), 0);
}

TEST(NNLS, ColumnUpdatesEqualAFreshFactorisation)
{
  const NNLSReference &ref = kNNLSReference[1];
  const MatrixXf A = Eigen::Map<const MatrixXf>(ref.A.data(), ref.rows, ref.cols);
  // Factorise columns 0..4 one by one, then replace column 1 by column 4 and
  // redo from there, as removing column 1 does.
  MatrixXf qr(A.rows(), A.cols());
  VectorXf tau(A.cols());
  std::vector<int> order = {0, 1, 2, 3, 4};
  for (int k = 0; k < 5; k++)
    nnls_householder_qr_inplace_update(qr, tau, A.col(order[(size_t)k]), k, nullptr);
  order = {0, 4, 2, 3};
  for (int k = 1; k < 4; k++)
    nnls_householder_qr_inplace_update(qr, tau, A.col(order[(size_t)k]), k, nullptr);
  MatrixXf picked(A.rows(), 4);
  for (int k = 0; k < 4; k++)
    picked.col(k) = A.col(order[(size_t)k]);
  Eigen::HouseholderQR<MatrixXf> fresh(picked);
  const MatrixXf R = qr.topLeftCorner(4, 4).triangularView<Eigen::Upper>();
  const MatrixXf Rf = fresh.matrixQR().topLeftCorner(4, 4).triangularView<Eigen::Upper>();
  EXPECT_TRUE(R.cwiseAbs().isApprox(Rf.cwiseAbs(), 1e-4f));
  // And the least-squares solution over those columns is the same.
  VectorXf c = Eigen::Map<const VectorXf>(ref.b.data(), ref.rows);
  const VectorXf expected = fresh.solve(c);
  nnls_householder_qr_inplace_solve(qr, tau, c, 4);
  EXPECT_TRUE(c.head(4).isApprox(expected, 1e-4f));
}

TEST(NNLS, HatAndCheck)
{
  // With every column passive, hat is the pseudo-inverse.
  MatrixXf A(4, 2);
  A << 1, 0, 0, 1, 1, 1, 2, 1;
  VectorXf b(4);
  b << 1, 2, 3, 4;
  NNLS solver(A, 1000, 1e-10f);
  EXPECT_TRUE(solver.solve(b));
  MatrixXf h;
  solver.hat(h);
  const MatrixXf pinv = (A.transpose() * A).inverse() * A.transpose();
  EXPECT_TRUE(h.isApprox(pinv, 1e-4f));
  EXPECT_TRUE((h * b).isApprox(solver.x(), 1e-4f));
  NNLS loose(A, 1000, 1e-3f);
  loose.solve(b);
  EXPECT_TRUE(loose.check(b));
  EXPECT_FALSE(loose.check(-b));
}

} // namespace nnls_test
