// Non-negative least squares: min |A x - b| subject to x >= 0, by the
// active-set method, with a Householder QR of the passive columns that is
// updated column by column instead of refactorised.
#pragma once

#include <Eigen/Core>
#include <Eigen/Householder>

class NNLS {
public:
  typedef Eigen::MatrixXf MatrixType;
  typedef Eigen::VectorXf VectorType;
  typedef Eigen::Matrix<Eigen::Index, Eigen::Dynamic, 1> IndicesType;
  // How a column enters the passive set; 0 (steepest gradient) is the only rule.
  typedef int Heuristic;
  enum { SteepestGradient = 0 };

  // A solver for A, which it reads but does not copy: A must outlive it,
  // so several solvers may share one matrix. max_iter limits the
  // least-squares solves of one solve (0 or less: no limit); eps is the
  // tolerance on the gradient. Throws std::bad_alloc when memory runs out.
  NNLS(const MatrixType &A, int max_iter, float eps);

  // True when the solution passed the stopping test, false when the
  // iteration limit came first (x is then the last iterate, every value at
  // least 0), b has the wrong size or the heuristic is not 0 (x is then 0).
  // The solution is x().
  bool solve(const VectorType &b, Heuristic heuristic = SteepestGradient);
  const VectorType &x() const { return _x; }
  int numLeastSquares() const { return _num_iter; }

  // The n × m matrix Π R⁻¹ Q₁ᵀ of the passive columns; meaningful when every
  // column is passive.
  void hat(MatrixType &out) const;
  // Whether x is optimal for b.
  bool check(const VectorType &b) const;

private:
  float _max_Z(const VectorType &w) const;
  Eigen::Index _argmax_Z(const VectorType &w) const;
  void _addToP(Eigen::Index position);
  void _solveLS_P(const VectorType &b);
  void _remFromP(Eigen::Index position);

  int _max_iter;
  int _num_iter = 0;
  Eigen::Index _Np = 0;
  float _eps;
  Eigen::Map<const MatrixType> _A;
  MatrixType _AtA;
  VectorType _x, _w, _y, _Atb;
  IndicesType _index;
  MatrixType _QR;
  VectorType _hCoeffs;
  VectorType _tempVector;
  VectorType _rhs;  // the right-hand side as the reflectors turn it
};

// Writes newColumn into column k of the packed Householder QR in mat and
// re-triangularises it with the reflectors 0..k-1 and a new reflector k.
// tempData (one float) may be null.
void nnls_householder_qr_inplace_update(Eigen::MatrixXf &mat, Eigen::VectorXf &hCoeffs,
                                        const Eigen::Ref<const Eigen::VectorXf> &newColumn,
                                        Eigen::Index k, float *tempData);
// Overwrites c[0..rank) with the least-squares solution over the first rank
// columns of the factorised matrix.
void nnls_householder_qr_inplace_solve(const Eigen::MatrixXf &mat, const Eigen::VectorXf &hCoeffs,
                                       Eigen::VectorXf &c, Eigen::Index rank);
