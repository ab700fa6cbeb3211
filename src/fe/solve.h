#pragma once
// The sparse symmetric solve both element families end in. Internal to the kit.
#include <Eigen/SparseCore>
#include <vector>

namespace kesto::fe::detail {

// Solves K·x = f by sparse Cholesky (LDLᵀ). False when K is singular or so nearly singular that a
// pivot falls below 1e-12 of the largest (an unsupported or mechanism structure).
bool solveSymmetric(const Eigen::SparseMatrix<double>& K, const Eigen::VectorXd& f, Eigen::VectorXd& x);

}  // namespace kesto::fe::detail
