// The active-set solver and its in-place QR column updates.
#include "NNLS.h"

#include <float.h>
#include <math.h>

#include <Eigen/Dense>

using Eigen::Index;

// Solves min |A x - b| with x >= 0 by moving columns between a passive set, whose values are free,
// and a rest held at 0. The first _Np entries of _index name the passive columns, and column k of
// _QR factors column _index(k) of A, so the order of _index and the QR must change together.
// solve() adds the column with the steepest gradient, solves over the passive set and drops
// columns until every passive value is positive. The two free functions do the QR work in place:
// reflectors lie below the diagonal, R on and above it.
void nnls_householder_qr_inplace_update(Eigen::MatrixXf &mat, Eigen::VectorXf &hCoeffs,
                                        const Eigen::Ref<const Eigen::VectorXf> &newColumn,
                                        Index k, float *tempData)
{
  const Index rows = mat.rows();
  eigen_assert(k < mat.cols() && "k < mat.cols()");
  eigen_assert(k < rows && "k < rows");
  eigen_assert(hCoeffs.size() == mat.cols() && "hCoeffs.size() == mat.cols()");
  eigen_assert(newColumn.size() == rows && "newColumn.size() == rows");
  float workspace;
  float *temp = tempData ? tempData : &workspace;
  mat.col(k) = newColumn;
  // The new column must pass through the earlier reflectors in the order they were made; only then
  // are its first k entries the column of R that belongs to them.
  for (Index j = 0; j < k; j++)
    mat.block(j, k, rows - j, 1)
        .applyHouseholderOnTheLeft(mat.col(j).tail(rows - j - 1), hCoeffs(j), temp);
  float beta;
  // The reflector's tail replaces the entries below the diagonal, its implied leading 1 is not
  // stored, and beta goes on the diagonal as R(k, k).
  mat.col(k).tail(rows - k).makeHouseholderInPlace(hCoeffs(k), beta);
  mat(k, k) = beta;
}

void nnls_householder_qr_inplace_solve(const Eigen::MatrixXf &mat, const Eigen::VectorXf &hCoeffs,
                                       Eigen::VectorXf &c, Index rank)
{
  const Index rows = mat.rows();
  eigen_assert(mat.rows() == c.size() && "mat.rows() == c.size()");
  eigen_assert(mat.cols() == hCoeffs.size() && "mat.cols() == hCoeffs.size()");
  eigen_assert(mat.cols() >= rank && "mat.cols() >= rank");
  float workspace;
  // Turns c into Qᵀc one reflector at a time; back substitution on R then leaves the solution in
  // its first rank entries.
  for (Index j = 0; j < std::min(rank, rows); j++)
    c.tail(rows - j).applyHouseholderOnTheLeft(mat.col(j).tail(rows - j - 1), hCoeffs(j),
                                               &workspace);
  mat.topLeftCorner(rank, rank).triangularView<Eigen::Upper>().solveInPlace(c.head(rank));
}

NNLS::NNLS(const MatrixType &A, int max_iter, float eps)
    : _max_iter(max_iter), _eps(eps), _A(A.data(), A.rows(), A.cols())
{
  const Index m = A.rows(), n = A.cols();
  _x.resize(n);
  _w.resize(n);
  _y.resize(n);
  _hCoeffs.resize(n);
  _tempVector.resize(n);
  _index.resize(n);
  _QR.resize(m, n);
  _rhs.resize(m);
  // Formed once, so each gradient in solve() costs n × n products instead of a pass over all m
  // rows.
  _AtA.noalias() = _A.transpose() * _A;
}

float NNLS::_max_Z(const VectorType &w) const
{
  float best = -FLT_MAX;
  for (Index i = _Np; i < _index.size(); i++)
    best = std::max(best, w(_index(i)));
  return best;
}

Index NNLS::_argmax_Z(const VectorType &w) const
{
  Index best = _Np;
  for (Index i = _Np + 1; i < _index.size(); i++)
    if (w(_index(i)) > w(_index(best)))
      best = i;
  return best;
}

void NNLS::_addToP(Index position)
{
  // The entering column takes the first slot after the passive ones, so the existing factorisation
  // stays valid and only column k is computed.
  std::swap(_index(position), _index(_Np));
  const Index k = _Np++;
  nnls_householder_qr_inplace_update(_QR, _hCoeffs, _A.col(_index(k)), k, _tempVector.data());
}

void NNLS::_remFromP(Index position)
{
  // The last passive column fills the gap. Each reflector depends on those before it, so all
  // columns from position on are rebuilt: with 5 passive columns and position 2, columns 0 and 1
  // stay and 2 and 3 are redone.
  std::swap(_index(position), _index(_Np - 1));
  _Np--;
  for (Index k = position; k < _Np; k++)
    nnls_householder_qr_inplace_update(_QR, _hCoeffs, _A.col(_index(k)), k, _tempVector.data());
}

void NNLS::_solveLS_P(const VectorType &b)
{
  // The solve overwrites its right-hand side, so b is copied. The result is in passive order and
  // is scattered back to A's column order, with 0 for columns outside the set.
  _rhs = b;
  nnls_householder_qr_inplace_solve(_QR, _hCoeffs, _rhs, _Np);
  _y.setZero();
  for (Index i = 0; i < _Np; i++)
    _y(_index(i)) = _rhs(i);
  _num_iter++;
}

bool NNLS::solve(const VectorType &b, Heuristic heuristic)
{
  const Index m = _A.rows(), n = _A.cols();
  _num_iter = 0;
  _x.setZero();
  for (Index i = 0; i < n; i++)
    _index(i) = i;
  _Np = 0;
  // Only the steepest-gradient rule adds columns: any other would leave the
  // passive set empty for its first solve.
  if (heuristic != SteepestGradient || b.size() != m)
    return false;
  _Atb.noalias() = _A.transpose() * b;
  for (;;) {
    // This is Aᵀ(b - A x), the negative gradient: a positive entry means that raising that value
    // from 0 lowers the error.
    _w = _Atb - _AtA * _x;
    if (_Np == n)
      return true;
    if (_max_Z(_w) - _eps < 0)
      return true;
    // No more independent columns than rows.
    if (_Np == m)
      return false;
    _addToP(_argmax_Z(_w));
    for (;;) {
      if (_max_iter > 0 && _num_iter >= _max_iter) {
        // Columns that just reached 0 by a step may lie a rounding error
        // below it; the iterate handed back is the feasible one.
        _x = _x.cwiseMax(0.0f);
        return false;
      }
      _solveLS_P(b);
      // The longest step that keeps every passive value non-negative; the
      // first column in passive order to reach 0 leaves.
      float alpha = FLT_MAX;
      Index leaving = -1;
      for (Index i = 0; i < _Np; i++) {
        const Index j = _index(i);
        if (_y(j) > 0)
          continue;
        // The share of the way from x to y at which the value reaches 0: x = 0.6 and y = -0.2 give
        // 0.6 / 0.8 = 0.75, and 0.6 - 0.75 * 0.8 = 0.
        float t = -_x(j) / (_y(j) - _x(j));
        if (std::isnan(t))
          t = 0;  // at 0 and not moving
        if (leaving < 0 || t < alpha) {
          alpha = t;
          leaving = i;
        }
      }
      if (leaving < 0) {
        _x = _y;
        break;
      }
      for (Index i = 0; i < _Np; i++) {
        const Index j = _index(i);
        _x(j) = (_y(j) - _x(j)) * alpha + _x(j);
      }
      // One column leaves per round; another that reached 0 in the same step stays passive and
      // leaves in a later round if its solution is still not positive.
      _remFromP(leaving);
    }
  }
}

void NNLS::hat(MatrixType &out) const
{
  const Index m = _A.rows(), n = _A.cols(), p = std::min(n, m);
  // The first n rows of Qᵀ are the transpose of Q's first n columns.
  Eigen::HouseholderSequence<MatrixType, VectorType> q(_QR, _hCoeffs);
  q.setLength(p);
  MatrixType thinQ = MatrixType::Identity(m, n);
  thinQ.applyOnTheLeft(q);
  MatrixType rows = thinQ.transpose();
  _QR.topLeftCorner(n, n).triangularView<Eigen::Upper>().solveInPlace(rows);
  out.resize(n, m);
  // Row i belongs to the column in passive position i, so it is written to that column's own row
  // in A's order.
  for (Index i = 0; i < n; i++)
    out.row(_index(i)) = rows.row(i);
}

bool NNLS::check(const VectorType &b) const
{
  if ((_x.array() < 0).any())
    return false;
  // At the optimum each column has either value 0 or gradient 0, so the residual is orthogonal to
  // A x; eps bounds how far their product may be from 0.
  const VectorType v = _A * _x;
  return _eps >= std::fabs((v - b).dot(v));
}
